// Feeds random values to the combo-box decoder, as the INI reader might
// return them. The input buffer has exactly the fuzzer's length, so a read
// past its end is caught by AddressSanitizer; the checks below abort on a
// broken property.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settings/settings_codec.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tarnwick::TextView value(reinterpret_cast<const char*>(data), size);
  const std::optional<tarnwick::ComboState> state = tarnwick::DecodeComboValue(value);

  // Only an empty value leaves the box alone: every "#引号" decodes to a
  // quote, so nothing else can become empty.
  Require(state.has_value() == !value.empty());
  if (!state) return 0;

  // Every value has a state piece, and each "<||>" adds at most one item.
  std::size_t delimiters = 0;
  for (std::size_t at = 0; (at = tarnwick::FindInText(value, "<||>", at)) != value.npos; at += 4) {
    ++delimiters;
  }
  Require(state->items.size() <= delimiters);

  // What was read, written again, reads back the same: decoding settles a
  // value into a form the encoder reproduces.
  const tarnwick::Text encoded = tarnwick::EncodeComboValue(*state);
  Require(tarnwick::DecodeComboValue(encoded) == state);

  // The clamped selection always names an item or nothing.
  const int count = static_cast<int>(state->items.size());
  const int selection = tarnwick::ClampedSelection(state->selection, count);
  Require(selection >= -1 && selection < count);
  Require(count == 0 ? selection == -1 : (selection >= 0) == (state->selection >= 0));
  return 0;
}
