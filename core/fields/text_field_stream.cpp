/*
 * Fills template fields in a text file that arrives in pieces, and writes out early every byte
 * that cannot belong to a field. Start resets the per-file state, Add takes each piece, and End
 * finishes the file. Settle decides the byte-order mark, asks FindField and MatchAt where a field
 * name may stand, and hands the bytes before that place to Pass, which updates the code page 936
 * and UTF-8 trackers. From the first whole name on, bytes are held, and End fills them with
 * FillFieldsInText.
 */
#include "core/fields/text_field_stream.h"

#include <algorithm>
#include <cstring>

#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Each unit becomes two bytes in the chosen order. '{' (0x007B) becomes 7B 00 little-endian and 00
// 7B big-endian, which is why big-endian names begin with a zero byte.
std::string BytesOf(const std::u16string& units, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

bool IsEven(std::uint64_t at) { return at % 2 == 0; }

}  // namespace

TextFieldStream::TextFieldStream(const TemplateFieldValues& values) : fields_(values) {
  for (const auto& field : fields_.utf8) utf8Names_.push_back(field.name);
  for (const auto& field : fields_.cp936) cp936Names_.push_back(field.name);
  for (const auto& field : fields_.utf16) {
    utf16LeNames_.push_back(BytesOf(field.name, false));
    utf16BeNames_.push_back(BytesOf(field.name, true));
  }
}

void TextFieldStream::Start() {
  mark_ = Mark::Unknown;
  received_ = 0;
  settled_ = 0;
  secondByte_ = false;
  utf8Whole_ = true;
  utf8Missing_ = 0;
  holding_ = false;
  holdAtSecondByte_ = false;
  holdAfterUtf8_ = false;
  passing_ = false;
  head_.clear();
  // Swapping with a temporary frees held_'s storage, not only its contents, so one large file's
  // buffer is not kept for the next.
  std::string().swap(held_);
}

bool TextFieldStream::Overflowed() const { return received_ > kFieldFileLimit; }

bool TextFieldStream::Add(std::string_view piece, bool last, const Write& write) {
  received_ += piece.size();
  // On the first overflow, whichever of head_ or held_ has bytes is written unchanged. After that,
  // every piece goes straight to `write`, and End reports a default FieldFill.
  if (!passing_ && Overflowed()) {
    // Too large to be filled: everything goes as it is.
    passing_ = true;
    holding_ = false;
    const std::string& kept = held_.empty() ? head_ : held_;
    const bool written = kept.empty() || write(kept.data(), kept.size());
    head_.clear();
    std::string().swap(held_);
    if (!written) return false;
  }
  if (passing_) return piece.empty() || write(piece.data(), piece.size());
  if (holding_) {
    held_.append(piece);
    return true;
  }
  // A piece is settled where it stands; only after bytes held back is it
  // joined to them.
  const bool joined = !head_.empty();
  // Pending bytes are joined to the piece so that Settle sees them together. Example: head_ keeps
  // 4 bytes of a cut name and a 10-byte piece arrives, so Settle sees 14 bytes that start at that
  // name.
  if (joined) head_.append(piece);
  const std::string_view data = joined ? std::string_view(head_) : piece;
  const std::size_t settled = Settle(data, last);
  const bool written = settled == 0 || write(data.data(), settled);
  if (joined) {
    head_.erase(0, settled);
    if (holding_) held_.swap(head_);
  } else {
    (holding_ ? held_ : head_).assign(data.substr(settled));
  }
  return written;
}

bool TextFieldStream::End(const Write& write, FieldFill& outcome) {
  outcome = FieldFill();
  if (passing_) return true;
  if (!holding_) {
    // Nothing follows, so cut names cannot complete. Settle either settles all of head_ or stops
    // at a whole name and starts holding, and the rest then moves to held_.
    const std::size_t settled = Settle(head_, true);
    const bool written = settled == 0 || write(head_.data(), settled);
    if (holding_) held_.assign(head_, settled);
    head_.clear();
    if (!written) return false;
    if (!holding_) return true;
  }
  TextFileEncoding encoding = TextFileEncoding::Cp936;
  switch (mark_) {
    case Mark::Utf8:
      encoding = TextFileEncoding::Utf8WithMark;
      break;
    case Mark::Utf16Le:
      encoding = TextFileEncoding::Utf16Le;
      break;
    case Mark::Utf16Be:
      encoding = TextFileEncoding::Utf16Be;
      break;
    case Mark::Unknown:
    case Mark::None:
      // The held bytes begin with "{", which no UTF-8 character goes
      // on into: the whole is well-formed when both parts are.
      if (holdAfterUtf8_ && IsUtf8(held_)) encoding = TextFileEncoding::Utf8;
      break;
  }
  // When code page 936 is chosen and the held bytes begin with the second byte of a character
  // begun in the settled bytes, the fill is given 1 as its start.
  const std::size_t start =
      encoding == TextFileEncoding::Cp936 && holdAtSecondByte_ ? std::size_t{1} : 0;
  FieldFill fill = FillFieldsInText(held_, encoding, start, fields_);
  const std::string& content = fill.outcome == FieldFillOutcome::Filled ? fill.bytes : held_;
  const bool written = write(content.data(), content.size());
  outcome.outcome = fill.outcome;
  outcome.reason = std::move(fill.reason);
  std::string().swap(held_);
  return written;
}

std::size_t TextFieldStream::Settle(std::string_view data, bool atEnd) {
  if (mark_ == Mark::Unknown) {
    // The mark is decided once per file. Fewer than kUtf8Mark.size() bytes wait for more unless
    // the file ends there.
    if (data.size() < kUtf8Mark.size() && !atEnd) return 0;
    mark_ = data.starts_with(kUtf8Mark)      ? Mark::Utf8
            : data.starts_with(kUtf16LeMark) ? Mark::Utf16Le
            : data.starts_with(kUtf16BeMark) ? Mark::Utf16Be
                                             : Mark::None;
  }
  std::size_t partial = data.size();
  const std::size_t whole = FindField(data, partial);
  // Example: in 10 bytes whose last 4 begin a name, whole is 10 and partial is 6. So 6 bytes are
  // settled and 4 wait in head_, but at the end all 10 are settled. Holding starts only at a whole
  // name.
  const std::size_t settled = atEnd ? whole : std::min(whole, partial);
  const bool holds = whole == settled && whole < data.size();
  Pass(data.substr(0, settled), atEnd && !holds);
  if (holds) {
    holding_ = true;
    holdAtSecondByte_ = secondByte_;
    holdAfterUtf8_ = utf8Whole_ && utf8Missing_ == 0;
  }
  return settled;
}

std::size_t TextFieldStream::FindField(std::string_view data, std::size_t& partial) const {
  partial = data.size();
  // A UTF-16 big-endian name begins with the zero byte before its "{".
  const std::size_t before = mark_ == Mark::Utf16Be ? 1 : 0;
  for (std::size_t brace = data.find('{'); brace != std::string_view::npos;
       brace = data.find('{', brace + 1)) {
    if (brace < before) continue;
    const std::size_t at = brace - before;
    const Match match = MatchAt(data, at);
    if (match == Match::Whole) return at;
    if (match == Match::Cut && partial == data.size()) partial = at;
  }
  // A big-endian name cut just after its zero byte has no '{' in data yet, so a trailing zero byte
  // is also tried as a start.
  if (before == 1 && !data.empty() && data.back() == '\0' &&
      MatchAt(data, data.size() - 1) == Match::Cut) {
    partial = std::min(partial, data.size() - 1);
  }
  return data.size();
}

TextFieldStream::Match TextFieldStream::MatchAt(std::string_view data, std::size_t at) const {
  const auto matchIn = [&](const std::vector<std::string>& names) {
    Match found = Match::None;
    const std::string_view rest = data.substr(at);
    for (const std::string& name : names) {
      if (rest.size() >= name.size()) {
        if (rest.starts_with(name)) return Match::Whole;
      } else if (std::string_view(name).starts_with(rest)) {
        found = Match::Cut;
      }
    }
    return found;
  };
  switch (mark_) {
    case Mark::Unknown:
    case Mark::None: {
      const Match utf8 = matchIn(utf8Names_);
      // A '{' that is the second byte of a code page 936 character cannot start a name there, so
      // only the UTF-8 result counts. Otherwise std::max relies on the enum order None < Cut <
      // Whole.
      if (utf8 == Match::Whole || SecondByteAt(data, at)) return utf8;
      const Match cp936 = matchIn(cp936Names_);
      return cp936 == Match::Whole ? cp936 : std::max(utf8, cp936);
    }
    case Mark::Utf8:
      return matchIn(utf8Names_);
    case Mark::Utf16Le:
      return IsEven(settled_ + at) ? matchIn(utf16LeNames_) : Match::None;
    case Mark::Utf16Be:
      return IsEven(settled_ + at) ? matchIn(utf16BeNames_) : Match::None;
  }
  return Match::None;
}

// A byte below 0x80 is a character of its own or a second byte: after it a
// character begins. From there, bytes of 0x80 and more pair up.
bool TextFieldStream::SecondByteAt(std::string_view data, std::size_t at) const {
  std::size_t begin = at;
  while (begin > 0 && static_cast<unsigned char>(data[begin - 1]) >= 0x80) --begin;
  // Example: with no pending second byte, bytes B0 A1 7B give a run of 2 before offset 2, which is
  // even, so 7B begins a character. B0 7B gives 1, which is odd, so 7B is a second byte.
  std::size_t run = at - begin;
  if (begin == 0 && secondByte_) {
    // The first byte ends a character begun before `data`.
    if (at == 0) return true;
    --run;
  }
  return run % 2 == 1;
}

void TextFieldStream::Pass(std::string_view settled, bool lastOnes) {
  if (settled.empty()) return;
  // What the last bytes are matters only to a field after them.
  if (mark_ == Mark::None && !lastOnes) {
    // Asked at settled.size(), one past the end, this gives whether the next byte continues a
    // character. Both trackers matter only without a mark, where End chooses between UTF-8 and
    // code page 936.
    secondByte_ = SecondByteAt(settled, settled.size());
    TrackUtf8(settled);
  }
  settled_ += settled.size();
}

void TextFieldStream::TrackUtf8(std::string_view bytes) {
  std::size_t i = 0;
  // Validation resumes across pieces because utf8Missing_ and the next byte's range carry over.
  // Once a byte fails, utf8Whole_ stays false until Start.
  while (utf8Whole_ && i < bytes.size()) {
    if (utf8Missing_ > 0) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < utf8Low_ || byte > utf8High_) {
        utf8Whole_ = false;
        return;
      }
      utf8Low_ = 0x80;
      utf8High_ = 0xBF;
      --utf8Missing_;
      ++i;
      continue;
    }
    // ASCII eight bytes at a time.
    std::uint64_t word = 0;
    while (i + sizeof word <= bytes.size()) {
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += sizeof word;
    }
    if (i == bytes.size()) return;
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    utf8Low_ = 0x80;
    utf8High_ = 0xBF;
    // The lead ranges follow UTF-8's well-formedness rules. C0, C1 and F5 and above never lead. E0
    // and F0 narrow the first continuation byte against overlong forms, ED excludes surrogates,
    // and F4 caps code points at U+10FFFF. Later continuation bytes go back to 80–BF.
    if (lead < 0x80) {
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      utf8Missing_ = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      utf8Missing_ = 2;
      if (lead == 0xE0) utf8Low_ = 0xA0;
      if (lead == 0xED) utf8High_ = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      utf8Missing_ = 3;
      if (lead == 0xF0) utf8Low_ = 0x90;
      if (lead == 0xF4) utf8High_ = 0x8F;
    } else {
      utf8Whole_ = false;
    }
  }
}

}  // namespace tarnwick
