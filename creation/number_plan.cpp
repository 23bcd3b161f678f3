/*
 * Derives a request's number plan: whether any slot holds the project number, whether the register
 * gets a row, and, for a numbered name, the format's problem or the number series for the given
 * date. The two text functions turn a plan's folder-format state into the name-line remark and the
 * format box's tool tip.
 */
#include "creation/number_plan.h"

#include <algorithm>

#include "core/numbers/number_format_file.h"

namespace tarnwick {

NumberPlan PlanNumber(const CreationRequest& request, const DateValues& date) {
  NumberPlan number;
  const auto& slots = request.slotKinds;
  number.inName = std::find(slots.begin(), slots.end(), ElementKind::ProjectNumber) != slots.end();
  // A row is written even without a number in the name when every creation is to be recorded.
  number.recorded = number.inName || request.recordEveryCreation;
  number.format = request.numberFormat;
  // Both start equal; FolderFormatRemark compares them to tell whether the folder's format
  // differs.
  number.settingsFormat = request.numberFormat;
  // The format matters only to a name that holds the number.
  if (!number.inName) return number;
  number.problem = NumberFormatProblem(number.format);
  // A format with a problem leaves the series unset.
  if (number.problem.empty()) number.series = SeriesOf(number.format, date);
  return number;
}

Text FolderFormatRemark(const NumberPlan& number) {
  // The remark appears only when the folder's format is used and differs from the settings'; the
  // tool tip is shown whenever the folder's format is used.
  if (!number.formatFromFolder || number.format == number.settingsFormat) return {};
  return "（编号格式按生成路径中的" + Text(kNumberFormatFileName) + "：" + number.format + "）";
}

Text NumberFormatToolTip(const NumberPlan& number) {
  if (!number.formatFromFolder) return {};
  return "这个生成路径的编号格式由其中的" + Text(kNumberFormatFileName) + "规定：" + number.format +
         "。这里的设置在那里不起作用。";
}

}  // namespace tarnwick
