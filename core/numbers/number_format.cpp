/*
 * Turns a number format into a series and finds that series' numbers in texts. WalkFormat splits a
 * format into kept text and brace tokens. NumberFormatProblem checks those tokens. SeriesOf runs
 * only on a format with no problem and fills the date tokens into the text before or after the one
 * sequence token. NumbersIn scans a text for the series' text around a run of digits.
 * HighestNumber keeps the highest in-width number and the highest wider number apart, and lets a
 * wider one count only once the width is full.
 */
#include "core/numbers/number_format.h"

#include "core/naming/name_check.h"

namespace tarnwick {
namespace {

constexpr TextView kSequenceToken = "序号";

enum class TokenKind { Year4, Year2, Month2, Sequence, BadSequence };

struct Token {
  TokenKind kind;
  int digits = 3;
};

// The token spelled by the text between braces; nothing for text that is
// kept as written.
std::optional<Token> TokenOf(TextView inside) {
  if (inside == "年年年年") return Token{TokenKind::Year4};
  if (inside == "年年") return Token{TokenKind::Year2};
  if (inside == "月月") return Token{TokenKind::Month2};
  if (!inside.starts_with(kSequenceToken)) return std::nullopt;
  const TextView width = inside.substr(kSequenceToken.size());
  if (width.empty()) return Token{TokenKind::Sequence, 3};
  // Only a single digit from 1 to 6 counts as a width. {序号7} and {序号03} become BadSequence, which
  // NumberFormatProblem reports instead of keeping them as text.
  if (width.size() == 1 && width[0] >= '1' && width[0] <= '6') {
    return Token{TokenKind::Sequence, width[0] - '0'};
  }
  return Token{TokenKind::BadSequence};
}

// Calls `literal(text)` for the kept text and `token(token, spelling)` for
// each token, in order.
template <typename Literal, typename TokenVisitor>
void WalkFormat(TextView format, Literal&& literal, TokenVisitor&& token) {
  std::size_t start = 0;  // 0-based start of the text not yet handed out
  std::size_t from = 0;
  while (true) {
    const std::size_t open = FindInText(format, "{", from);
    if (open == TextView::npos) break;
    // A "{" with no "}" after it ends the walk, and the last call hands out everything from
    // `start` on as kept text.
    const std::size_t close = FindInText(format, "}", open + 1);
    if (close == TextView::npos) break;
    const TextView inside = format.substr(open + 1, close - open - 1);
    if (const std::optional<Token> found = TokenOf(inside)) {
      literal(format.substr(start, open - start));
      token(*found, format.substr(open, close - open + 1));
      start = close + 1;
      from = close + 1;
    } else {
      // Braces that spell no token are kept text. The search goes on just after that "{", so
      // "{x{年年}" still finds {年年}. `start` stays where it was, so the skipped "{x" goes out with
      // the next literal.
      from = open + 1;
    }
  }
  literal(format.substr(start));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives 10 to the power of `digits`, less one: 999 for a width of 3.
std::uint64_t TopOfWidth(int digits) {
  std::uint64_t top = 1;
  for (int i = 0; i < digits; ++i) top *= 10;
  return top - 1;
}

// Longer runs of digits are no number anyone hands out.
constexpr std::size_t kMaxDigits = 18;

}  // namespace

// Checks run in order: the first bad sequence token, then the count of sequence tokens, then
// forbidden characters over the whole format as written. Only the first problem found is returned.
Text NumberFormatProblem(TextView format) {
  int sequences = 0;
  Text badToken;
  WalkFormat(
      format, [](TextView) {},
      [&](const Token& token, TextView spelling) {
        if (token.kind == TokenKind::Sequence) ++sequences;
        if (token.kind == TokenKind::BadSequence && badToken.empty()) badToken = spelling;
      });
  if (!badToken.empty()) {
    return "编号格式中的“" + badToken + "”不可用：序号的位数只能是 1 到 6，如 {序号3}。";
  }
  if (sequences == 0) {
    return "编号格式中没有序号：请写入一个序号，如 {序号3}（三位，001 起；{序号} 即 {序号3}）。";
  }
  if (sequences > 1) {
    return "编号格式中只能有一个序号，现有 " + NumberToText(sequences) + " 个。";
  }
  const Text forbidden = ForbiddenCharacterProblem(format);
  if (!forbidden.empty()) return "编号格式" + forbidden + "，请修改。";
  return {};
}

std::optional<NumberSeries> SeriesOf(TextView format, const DateValues& date) {
  if (!NumberFormatProblem(format).empty()) return std::nullopt;
  NumberSeries series;
  bool afterSequence = false;
  // Kept text and date values go to `before` until the sequence token is met, and to `after` from
  // then on. "B1-{年年}{序号3}" with year2 "26" gives before "B1-26", after empty and digits 3.
  WalkFormat(
      format, [&](TextView text) { (afterSequence ? series.after : series.before).append(text); },
      [&](const Token& token, TextView) {
        Text& side = afterSequence ? series.after : series.before;
        switch (token.kind) {
          case TokenKind::Year4:
            side += date.year4;
            break;
          case TokenKind::Year2:
            side += date.year2;
            break;
          case TokenKind::Month2:
            side += date.month2;
            break;
          case TokenKind::Sequence:
            series.digits = token.digits;
            afterSequence = true;
            break;
          // Not reached, because a format with a bad token was refused above.
          case TokenKind::BadSequence:
            break;
        }
      });
  return series;
}

Text NumberText(const NumberSeries& series, std::uint64_t number) {
  Text digits = NumberToText(static_cast<std::int64_t>(number));
  // This only pads. 7 at width 3 gives "007", while 1000 keeps all four digits.
  if (digits.size() < static_cast<std::size_t>(series.digits)) {
    digits.insert(0, static_cast<std::size_t>(series.digits) - digits.size(), '0');
  }
  return series.before + digits + series.after;
}

std::vector<FoundNumber> NumbersIn(TextView text, const NumberSeries& series) {
  std::vector<FoundNumber> found;
  const auto width = static_cast<std::size_t>(series.digits);
  ForEachCharacter(text, [&](std::size_t index, std::size_t) {
    if (text.substr(index, series.before.size()) != series.before) return;
    // A digit just before the match would make it part of a longer number.
    const bool startsWithDigit = series.before.empty() || IsDigit(series.before.front());
    if (startsWithDigit && index > 0 && IsDigit(text[index - 1])) return;
    const std::size_t digitsStart = index + series.before.size();
    std::size_t run = 0;
    while (digitsStart + run < text.size() && IsDigit(text[digitsStart + run])) ++run;
    // The shortest reading that the series' text after the digits follows:
    // that text may itself begin with digits ("{序号3}{年年}" gives "00826").
    const bool endsWithDigit = series.after.empty() || IsDigit(series.after.back());
    std::size_t count = width;
    for (; count <= run && count <= kMaxDigits; ++count) {
      // A run that starts with 0 is never widened past the width. "0012" is no number of a 3-digit
      // series, but "1000" is.
      if (count > width && text[digitsStart] == '0') return;
      const std::size_t afterStart = digitsStart + count;
      if (text.substr(afterStart, series.after.size()) != series.after) continue;
      const std::size_t end = afterStart + series.after.size();
      // When `after` is empty or ends in a digit, a digit right behind it would lengthen the
      // number, so that reading is skipped.
      if (endsWithDigit && end < text.size() && IsDigit(text[end])) continue;
      break;
    }
    // The loop ran out without a fitting reading: either the run is shorter than the width, or no
    // length up to the run or 18 digits is followed by `after`.
    if (count > run || count > kMaxDigits) return;
    std::uint64_t number = 0;
    for (std::size_t i = digitsStart; i < digitsStart + count; ++i) {
      number = number * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    // For "2026-1000" with before "2026-" and width 3, length 3 fails because "0" follows. Length
    // 4 reaches the text's end and gives {1000, wide}.
    found.push_back({number, count > width});
  });
  return found;
}

HighestNumber::HighestNumber(const NumberSeries& series)
    : series_(series), top_(TopOfWidth(series.digits)) {}

void HighestNumber::Add(TextView text) {
  for (const FoundNumber& found : NumbersIn(text, series_)) Add(found);
}

void HighestNumber::Add(FoundNumber found) {
  // In-width and wider numbers are kept apart, so that Value can ignore wider ones until the width
  // is full.
  std::uint64_t& highest = found.wide ? highestWide_ : highestInWidth_;
  if (found.number > highest) highest = found.number;
}

std::uint64_t HighestNumber::Value() const {
  // Below the top of the width, wider numbers are ignored: in-width 15 with wide 1231 gives 15.
  // In-width 999 with wide 1003 gives 1003.
  if (highestInWidth_ < top_) return highestInWidth_;
  return highestWide_ > highestInWidth_ ? highestWide_ : highestInWidth_;
}

}  // namespace tarnwick
