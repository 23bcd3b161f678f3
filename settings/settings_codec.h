// The values of the settings file: how the state of a combo box, an edit box
// or a check box becomes one INI value and how it is read back. All texts
// are code page 936; every search and replacement starts only at character
// boundaries (core/text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text/text.h"

namespace tarnwick {

// The kinds of control whose states the settings file keeps, one section each.
enum class ControlKind { ComboBox, EditBox, CheckBox };

// The section of the settings file that holds the controls of a kind:
// "组合框", "编辑框" or "选择框".
const char* SectionNameOf(ControlKind kind);

// Escape texts and delimiters of the file format.
inline constexpr char kQuoteMarker[] = "#引号";
inline constexpr char kLineBreakMarker[] = "><br><";
inline constexpr char kSpaceMarker[] = "[kg]";
inline constexpr char kFieldDelimiter[] = "<|>";
inline constexpr char kItemDelimiter[] = "<||>";
inline constexpr char kCheckedValue[] = "真";
inline constexpr char kUncheckedValue[] = "假";

struct ComboItem {
  Text text;
  std::int32_t number = 0;
  friend bool operator==(const ComboItem&, const ComboItem&) = default;
};

// Everything a combo box's value holds. `selection` is as read from the
// file (not yet clamped to the items); -1 means nothing selected.
struct ComboState {
  std::vector<ComboItem> items;
  std::int32_t selection = -1;
  Text currentText;
  friend bool operator==(const ComboState&, const ComboState&) = default;
};

// Each item as text "<|>" number "<||>", then the state piece selection
// "<|>" current text; every double quote becomes "#引号". Delimiters inside
// the texts are not escaped.
Text EncodeComboValue(const ComboState& state);

// The reverse, for a value as the INI reader returns it. Nothing when the
// value is empty after "#引号" has become a double quote again: the box is
// then left as it is.
std::optional<ComboState> DecodeComboValue(TextView value);

// CR LF becomes "><br><", then every double quote "#引号".
Text EncodeEditValue(TextView text);
// Nothing for an empty value; otherwise "><br><" becomes CR LF and then
// "#引号" a double quote.
std::optional<Text> DecodeEditValue(TextView value);

Text EncodeCheckValue(bool checked);
// Nothing for an empty value; "假" is unchecked, anything else checked.
std::optional<bool> DecodeCheckValue(TextView value);

// The separator and custom-character boxes are stored without spaces:
// every space becomes "[kg]" and back.
Text SpacesToMarkers(TextView text);
Text MarkersToSpaces(TextView text);

// The selection a combo box ends up with when `index` is written to it:
// at or beyond the item count the last item, below -1 or without items
// nothing (-1).
int ClampedSelection(std::int64_t index, int itemCount);

}  // namespace tarnwick
