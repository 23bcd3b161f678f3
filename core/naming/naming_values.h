// The inputs of one creation run and the texts a folder name is made of.
#pragma once

#include <array>
#include <optional>

#include "core/text/text.h"

namespace tarnwick {

// The list of the date-format box, by 0-based position.
enum class DateStampFormat {
  YearMonth = 0,             // 2304
  YearOnly = 1,              // 23
  YearMonthDay = 2,          // 230401
  YearDashMonth = 3,         // 23-04
  YearDashMonthDashDay = 4,  // 23-04-01
  FullYearDashMonthDay = 5,  // 2023-0401
};
inline constexpr int kDateStampFormatCount = 6;

// The list shared by the six slot boxes, by 0-based position. Positions
// keep their meaning in stored settings: a new element goes at the end.
enum class ElementKind {
  CreationDate = 0,
  ProjectCity = 1,
  CityInitials = 2,
  ClientName = 3,
  DisciplineName = 4,
  ProjectName = 5,
  CustomCharacters = 6,
  SeparatorItem = 7,
  LeaveBlank = 8,
  ProjectNumber = 9,  // the number the run claims in the output folder
};
inline constexpr int kElementKindCount = 10;
inline constexpr int kSlotCount = 6;

// The texts the window's lists show for the two enumerations, by position.
extern const std::array<const char*, kDateStampFormatCount> kDateStampFormatTexts;
extern const std::array<const char*, kElementKindCount> kElementKindTexts;

// A list position read from a combo box (-1 or out of range: none).
std::optional<DateStampFormat> DateStampFormatAt(int position);
std::optional<ElementKind> ElementKindAt(int position);

struct CalendarDate {
  int year = 2000;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

struct CreationRequest {
  CalendarDate date;
  Text city;
  Text projectName;
  Text clientName;
  Text disciplineName;
  Text customCharacters;
  Text separator;
  std::optional<DateStampFormat> dateFormat;
  std::array<std::optional<ElementKind>, kSlotCount> slotKinds;
  Text outputDirectory;
  Text templatePath;
  // 编号格式, the format of the project number (used when a slot holds it).
  Text numberFormat;
  // 记入项目台账: every creation gets a row in the output folder's project
  // register, not only one whose name holds a number.
  bool recordEveryCreation = false;
};

struct DateValues {
  Text year4;
  Text year2;
  Text month2;
  Text day2;
};

struct NamingValues {
  DateValues date;
  Text dateStamp;
  Text city;          // half-width
  Text cityInitials;  // upper-case pinyin initials
  Text clientName;
  Text disciplineName;
  Text projectName;
  Text customCharacters;
  // The project number, as its format writes it; empty until a run (or
  // the name line) knows the number it would take.
  Text projectNumber;
};

DateValues DeriveDateValues(const CalendarDate& date);

// The date stamp for a format; empty when no format is selected.
Text DateStampOf(const DateValues& date, std::optional<DateStampFormat> format);

// The naming values of a request. `trackedCity` is the program-wide city the
// request's city was copied from; it is replaced by its half-width form, as
// the city initials are made.
NamingValues DeriveNamingValues(const CreationRequest& request, Text& trackedCity);

}  // namespace tarnwick
