/*
 * Turns each control state into one INI value and back, and names the section that holds each
 * control kind's values. Combo states join their items and a final state piece with field and item
 * delimiters; edit texts and combo values swap double quotes, and edit texts also CR LF, for
 * marker texts, undone in reverse order when read. Every decoder gives nothing for an empty value.
 */
#include "settings/settings_codec.h"

namespace tarnwick {
namespace {

// sizeof counts the closing zero byte, hence the minus one.
constexpr std::size_t kItemDelimiterLength = sizeof(kItemDelimiter) - 1;
constexpr std::size_t kFieldDelimiterLength = sizeof(kFieldDelimiter) - 1;

// The pieces between item delimiters: each delimiter ends a piece (empty
// ones included); the rest behind the last delimiter counts only when it is
// not empty.
std::vector<TextView> SplitIntoPieces(TextView text) {
  std::vector<TextView> pieces;
  std::size_t from = 0;
  for (std::size_t found; (found = FindInText(text, kItemDelimiter, from)) != TextView::npos;) {
    pieces.push_back(text.substr(from, found - from));
    from = found + kItemDelimiterLength;
  }
  // For example "a<|>0<||>1<|>x" gives "a<|>0" and "1<|>x", while "a<||>" gives only "a".
  if (from < text.size()) pieces.push_back(text.substr(from));
  return pieces;
}

// The text before the first field delimiter; empty when there is none.
TextView BeforeFirstField(TextView piece) {
  const std::size_t first = FindInText(piece, kFieldDelimiter);
  return first == TextView::npos ? TextView() : piece.substr(0, first);
}

// The text behind the last field delimiter; empty when there is none.
TextView BehindLastField(TextView piece) {
  std::size_t last = TextView::npos;
  for (std::size_t found = FindInText(piece, kFieldDelimiter); found != TextView::npos;
       found = FindInText(piece, kFieldDelimiter, found + kFieldDelimiterLength)) {
    last = found;
  }
  return last == TextView::npos ? TextView() : piece.substr(last + kFieldDelimiterLength);
}

}  // namespace

const char* SectionNameOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::ComboBox:
      return "组合框";
    case ControlKind::EditBox:
      return "编辑框";
    case ControlKind::CheckBox:
      return "选择框";
  }
  return "";
}

Text EncodeComboValue(const ComboState& state) {
  Text value;
  for (const ComboItem& item : state.items) {
    value += item.text;
    value += kFieldDelimiter;
    value += NumberToText(item.number);
    value += kItemDelimiter;
  }
  value += NumberToText(state.selection);
  value += kFieldDelimiter;
  value += state.currentText;
  // Quotes are replaced after the whole value is built, so item texts and the current text are
  // covered alike; one item "A" numbered 0, selection 0 and text "A" give "A<|>0<||>0<|>A".
  return ReplaceAll(value, "\"", kQuoteMarker);
}

std::optional<ComboState> DecodeComboValue(TextView value) {
  // Markers become quotes before splitting, the reverse of encoding's order.
  const Text text = ReplaceAll(value, kQuoteMarker, "\"");
  if (text.empty()) return std::nullopt;
  const std::vector<TextView> pieces = SplitIntoPieces(text);
  ComboState state;
  // Every piece but the last is an item: its text before the first field delimiter, its number
  // behind the last one.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    state.items.push_back(
        {Text(BeforeFirstField(pieces[i])), TextToNumber(BehindLastField(pieces[i]))});
  }
  // A non-empty text always yields at least one piece: the state piece.
  const TextView statePiece = pieces.back();
  state.selection = TextToNumber(BeforeFirstField(statePiece));
  state.currentText = Text(BehindLastField(statePiece));
  return state;
}

Text EncodeEditValue(TextView text) {
  // Only CR LF pairs become the marker; a lone CR or LF stays.
  return ReplaceAll(ReplaceAll(text, "\r\n", kLineBreakMarker), "\"", kQuoteMarker);
}

std::optional<Text> DecodeEditValue(TextView value) {
  if (value.empty()) return std::nullopt;
  return ReplaceAll(ReplaceAll(value, kLineBreakMarker, "\r\n"), kQuoteMarker, "\"");
}

Text EncodeCheckValue(bool checked) { return checked ? kCheckedValue : kUncheckedValue; }

std::optional<bool> DecodeCheckValue(TextView value) {
  if (value.empty()) return std::nullopt;
  // For example "1" or "true" reads as checked.
  return value != kUncheckedValue;
}

Text SpacesToMarkers(TextView text) { return ReplaceAll(text, " ", kSpaceMarker); }

Text MarkersToSpaces(TextView text) { return ReplaceAll(text, kSpaceMarker, " "); }

int ClampedSelection(std::int64_t index, int itemCount) {
  // With 3 items, 7 gives 2, -1 gives -1 and -5 gives -1; with no items every index gives -1.
  if (itemCount <= 0 || index < -1) return -1;
  if (index >= itemCount) return itemCount - 1;
  return static_cast<int>(index);
}

}  // namespace tarnwick
