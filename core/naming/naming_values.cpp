/*
 * Derives the texts a folder name is made of from one creation request. The date is spelled as
 * two- and four-digit parts, and the chosen format joins them into the date stamp. The city is
 * made half-width and reduced to pinyin initials. Also maps combo-box positions to the two
 * enumerations, with the list texts in enumerator order.
 */
#include "core/naming/naming_values.h"

#include "core/naming/city_initials.h"

namespace tarnwick {

// Entries follow DateStampFormat's order; 年年 stands for two year digits and 年年年年 for four.
const std::array<const char*, kDateStampFormatCount> kDateStampFormatTexts = {
    "年年月月", "年年", "年年月月日日", "年年-月月", "年年-月月-日日", "年年年年-月月日日",
};

const std::array<const char*, kElementKindCount> kElementKindTexts = {
    "创建日期", "项目城市", "城市首字母", "甲方名称", "专业名称",
    "项目名称", "自定字符", "分隔符号",   "此项留空", "项目编号",
};

// The bounds check keeps the cast from producing a value outside the enumeration.
std::optional<DateStampFormat> DateStampFormatAt(int position) {
  if (position < 0 || position >= kDateStampFormatCount) return std::nullopt;
  return static_cast<DateStampFormat>(position);
}

std::optional<ElementKind> ElementKindAt(int position) {
  if (position < 0 || position >= kElementKindCount) return std::nullopt;
  return static_cast<ElementKind>(position);
}

namespace {

Text TwoDigits(int number) {
  Text text = NumberToText(number);
  // Pads only below 10: month 4 gives "04", while 12 stays "12".
  return number < 10 ? "0" + text : text;
}

}  // namespace

DateValues DeriveDateValues(const CalendarDate& date) {
  DateValues values;
  values.year4 = NumberToText(date.year);
  // Keeps the last two digits of the year: 2023 gives "23". A year of one or two digits is kept
  // whole.
  values.year2 =
      values.year4.size() > 2 ? values.year4.substr(values.year4.size() - 2) : values.year4;
  values.month2 = TwoDigits(date.month);
  values.day2 = TwoDigits(date.day);
  return values;
}

Text DateStampOf(const DateValues& date, std::optional<DateStampFormat> format) {
  if (!format) return {};
  switch (*format) {
    case DateStampFormat::YearMonth:
      return date.year2 + date.month2;
    case DateStampFormat::YearOnly:
      return date.year2;
    case DateStampFormat::YearMonthDay:
      return date.year2 + date.month2 + date.day2;
    case DateStampFormat::YearDashMonth:
      return date.year2 + "-" + date.month2;
    case DateStampFormat::YearDashMonthDashDay:
      return date.year2 + "-" + date.month2 + "-" + date.day2;
    case DateStampFormat::FullYearDashMonthDay:
      return date.year4 + "-" + date.month2 + date.day2;
  }
  return {};
}

NamingValues DeriveNamingValues(const CreationRequest& request, Text& trackedCity) {
  NamingValues values;
  values.date = DeriveDateValues(request.date);
  // Made from the tracked city, which CityInitialsOf turns half-width in place. The city field
  // below is made half-width from the request's own copy.
  values.cityInitials = CityInitialsOf(trackedCity);
  values.city = HalfWidthOf(request.city);
  values.clientName = request.clientName;
  values.disciplineName = request.disciplineName;
  values.projectName = request.projectName;
  values.customCharacters = request.customCharacters;
  values.dateStamp = DateStampOf(values.date, request.dateFormat);
  return values;
}

}  // namespace tarnwick
