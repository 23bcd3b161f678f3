// Project numbers: the number format (编号格式) the studio writes them in,
// the series a format makes on a date, and finding a series' numbers in
// folder names and register cells.
//
// A format is text with tokens: {年年年年}, {年年} and {月月} from the
// creation date, and exactly one sequence token {序号N} (N = 1 to 6 digits,
// zero-padded; {序号} is {序号3}). Everything else is kept as written, so
// "B1-{年年}{序号3}" gives "B1-26008". Numbers are counted per series: the
// format with its date tokens filled in, so a format holding the year
// starts again at 1 in a new year.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/naming/naming_values.h"

namespace tarnwick {

inline constexpr char kDefaultNumberFormat[] = "{年年年年}-{序号3}";

// A format with its date tokens filled: the text before and after the
// sequence and the sequence's width.
struct NumberSeries {
  Text before;
  Text after;
  int digits = 3;
  friend bool operator==(const NumberSeries&, const NumberSeries&) = default;
};

// Why the format cannot be used, naming 编号格式; empty when it can.
Text NumberFormatProblem(TextView format);

// The series of the format on the date; nothing when the format has a problem.
std::optional<NumberSeries> SeriesOf(TextView format, const DateValues& date);

// The number as the series writes it: zero-padded to the width; a number
// above the width's range is written with all its digits (1000 for {序号3}).
Text NumberText(const NumberSeries& series, std::uint64_t number);

// A number of the series found in a text. `wide`: written with more digits
// than the width (so never padded: "2026-1000" for {序号3}).
struct FoundNumber {
  std::uint64_t number = 0;
  bool wide = false;
  friend bool operator==(const FoundNumber&, const FoundNumber&) = default;
};

// The numbers of the series that stand as a whole in the text: the
// series' text around a run of digits that no further digit touches on
// either side ("2026-015" is found in "2026-015 某项目" and "2612BJ 2026-015",
// not in "X2026-0150"). A run must have exactly the width, or more digits
// without a leading zero; anything else is not a number of this series.
std::vector<FoundNumber> NumbersIn(TextView text, const NumberSeries& series);

// The highest number of a series among everything shown to it. A number
// wider than the series' width counts only once the series has reached
// the top of its width (999 for {序号3}): before that, a wider run of
// digits is more likely a date stamp ("2026-1231") than a number.
class HighestNumber {
 public:
  explicit HighestNumber(const NumberSeries& series);
  void Add(TextView text);
  void Add(FoundNumber found);
  std::uint64_t Value() const;
  const NumberSeries& Series() const { return series_; }

 private:
  NumberSeries series_;
  std::uint64_t top_;  // the highest number the width holds
  std::uint64_t highestInWidth_ = 0;
  std::uint64_t highestWide_ = 0;
};

}  // namespace tarnwick
