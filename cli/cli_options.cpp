/*
 * Turns the tool's arguments into CliOptions. One scan sorts each argument into --help or
 * --version, a flag found by FindFlag, a value option from the ValueOptions table, or the command
 * word; each option's setter both stores and checks its value. The first problem is kept while the
 * scan goes on, so --help or --version still wins. Only after the scan are a missing command and
 * ConflictOf's rules checked. SetCliOption reuses the same table for single option values,
 * ParseIsoDate serves --date, and CliUsage holds the help text describing all of them.
 */
#include "cli/cli_options.h"

#include <functional>

#include "core/naming/name_check.h"
#include "core/numbers/number_format.h"

namespace tarnwick {
namespace {

// A whole text of decimal digits (at most four) as a number.
std::optional<int> SmallNumberOf(TextView text) {
  // More than four digits is refused, which also keeps the result at most 9999, so the running sum
  // cannot overflow: "0042" gives 42, while an empty text or "4a" gives nothing.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 for the table index; ParseIsoDate checks that before calling.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads exactly kSlotCount comma-separated kinds, each below kElementKindCount. With six slots,
// "0,1,2,3,4,5" fills every slot. "0,1,2" is refused at its third field, which has no comma after
// it though it is not the last. A seventh field is refused because the last slot still finds a
// comma. The same kind may stand in several slots; nothing here refuses that.
std::optional<std::array<int, kSlotCount>> SlotsOf(TextView text) {
  std::array<int, kSlotCount> slots{};
  std::size_t start = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::size_t comma = text.find(',', start);
    const bool last = slot == kSlotCount - 1;
    // Six fields exactly: a comma after each but the last, none after it.
    if (last != (comma == TextView::npos)) return std::nullopt;
    // An empty field, as in "0,,2,3,4,5", gives an empty text, which SmallNumberOf refuses.
    const auto kind = SmallNumberOf(text.substr(start, last ? TextView::npos : comma - start));
    if (!kind || *kind >= kElementKindCount) return std::nullopt;
    slots[slot] = *kind;
    start = comma + 1;
  }
  return slots;
}

using ValueSetter = std::function<bool(CliOptions&, const Text&)>;

// One value option: its command-line name, a setter that stores into CliOptions and says whether
// the value is acceptable, and the text reported after the name when it is not.
struct ValueOption {
  const char* name;
  ValueSetter set;      // false: the value is not acceptable
  const char* problem;  // what a refused value is told
};

// One setter per optional text field, chosen by the member-pointer template argument; these accept
// any text, which is why their problem texts are empty.
template <std::optional<Text> CliOptions::*field>
bool SetText(CliOptions& options, const Text& value) {
  options.*field = value;
  return true;
}

// Built once on first use. FindValueOption searches it by exact name, so an option listed here is
// accepted both on the command line and through SetCliOption.
const std::vector<ValueOption>& ValueOptions() {
  static const std::vector<ValueOption> options = {
      {"--date",
       [](CliOptions& o, const Text& v) { return (o.date = ParseIsoDate(v)).has_value(); },
       "expects a date YYYY-MM-DD"},
      {"--city", SetText<&CliOptions::city>, ""},
      {"--project", SetText<&CliOptions::projectName>, ""},
      {"--out", SetText<&CliOptions::outputDirectory>, ""},
      {"--template", SetText<&CliOptions::templatePath>, ""},
      {"--client", SetText<&CliOptions::clientName>, ""},
      {"--discipline", SetText<&CliOptions::disciplineName>, ""},
      {"--custom", SetText<&CliOptions::customCharacters>, ""},
      {"--separator", SetText<&CliOptions::separator>, ""},
      {"--date-format",
       [](CliOptions& o, const Text& v) {
         // Accepts a number below kDateStampFormatCount. A refused text leaves any earlier
         // dateFormat in place, whereas a refused --date resets date to nothing.
         const auto format = SmallNumberOf(v);
         if (!format || *format >= kDateStampFormatCount) return false;
         o.dateFormat = *format;
         return true;
       },
       "expects a number from 0 to 5"},
      {"--slots", [](CliOptions& o, const Text& v) { return (o.slots = SlotsOf(v)).has_value(); },
       "expects six element positions from 0 to 9, separated by commas"},
      {"--number-format",
       [](CliOptions& o, const Text& v) {
         // The text is stored before it is checked, so a refused format still sits in options; the
         // false return is what makes the parse, or SetCliOption, fail.
         o.numberFormat = v;
         return NumberFormatProblem(v).empty();
       },
       "expects a number format with one {序号N}, such as {年年年年}-{序号3}"},
      {"--number",
       [](CliOptions& o, const Text& v) {
         o.number = v;
         // Refused when empty, or when NameComponentProblem finds something in it; like
         // --number-format, the text is stored either way.
         return !v.empty() && NameComponentProblem(v).empty();
       },
       "expects a project number that can stand in a folder name"},
      {"--settings",
       [](CliOptions& o, const Text& v) {
         o.settingsPath = v;
         // Only an empty name is refused here; the file itself is not looked at.
         return !v.empty();
       },
       "expects a file name"},
      {"--batch",
       [](CliOptions& o, const Text& v) {
         o.batchFile = v;
         return !v.empty();
       },
       "expects a file name"},
  };
  return options;
}

// A linear search by exact name. It returns null for a flag as well as for an unknown name, so
// callers try FindFlag first.
const ValueOption* FindValueOption(TextView name) {
  for (const ValueOption& option : ValueOptions()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Returns the address of the matching bool inside options, so the caller sets it in place; any
// other name, value options included, gives null.
bool* FindFlag(CliOptions& options, TextView name) {
  if (name == "--shortcut") return &options.shortcut;
  if (name == "--open") return &options.openFileManager;
  if (name == "--save") return &options.saveSettings;
  if (name == "--json") return &options.json;
  if (name == "--tree") return &options.tree;
  if (name == "--keep-going") return &options.keepGoing;
  return nullptr;
}

// Why the options cannot go together, or empty when they can. `given` are
// the names of the value options on the command line.
Text ConflictOf(const CliOptions& options, CliCommand command, const std::vector<Text>& given) {
  // The flags are checked in the order save, shortcut, open, so when several are given only the
  // first of them is reported.
  if (command == CliCommand::Preview) {
    for (const auto& [flag, name] :
         {std::pair{options.saveSettings, "--save"}, std::pair{options.shortcut, "--shortcut"},
          std::pair{options.openFileManager, "--open"}}) {
      if (flag) return Text(name) + " makes no sense with preview, which changes nothing";
    }
  }
  if (command == CliCommand::Create && options.tree) {
    return "--tree makes no sense with create: use it with preview";
  }
  // Without --batch, the only remaining conflict is --keep-going.
  if (options.batchFile.empty()) {
    if (options.keepGoing) return "--keep-going makes no sense without --batch";
    return {};
  }
  // Reported in column order, not command-line order: with --project and --city both given, --city
  // is named because it comes first in kCliBatchColumns. column + 2 skips the two dashes, so
  // "--city" yields "city".
  for (const char* column : kCliBatchColumns) {
    for (const Text& name : given) {
      if (name == column) {
        return name + " makes no sense with --batch: the file's " + (column + 2) +
               " column gives it";
      }
    }
  }
  // --save and --number are checked only after the column options, so a column conflict is the one
  // reported.
  if (options.saveSettings) return "--save makes no sense with --batch: no one row is the settings";
  if (options.number) return "--number makes no sense with --batch: every row takes its own number";
  return {};
}

}  // namespace

// Answers for one option as the command line would. An unknown name and a refused value both
// return false, each with its own problem text; --number-format and --number store even a refused
// value.
bool SetCliOption(CliOptions& options, TextView name, const Text& value, Text& problem) {
  const ValueOption* option = FindValueOption(name);
  if (option == nullptr) {
    problem = "is not an option";
    return false;
  }
  if (option->set(options, value)) return true;
  problem = option->problem;
  return false;
}

std::optional<CalendarDate> ParseIsoDate(TextView text) {
  // The separators must sit at positions 4 and 7 of a ten-character text, so "2024-3-05" is
  // refused by its length.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = SmallNumberOf(text.substr(0, 4));
  const auto month = SmallNumberOf(text.substr(5, 2));
  const auto day = SmallNumberOf(text.substr(8, 2));
  // The || chain stops at the first failed test, so DaysInMonth only ever sees a month from 1 to
  // 12. "2023-02-29" fails on the day, and "0999-01-01" on the year.
  if (!year || !month || !day || *year < 1000 || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return CalendarDate{*year, *month, *day};
}

CliParseResult ParseCliArguments(const std::vector<Text>& arguments) {
  CliOptions options;
  std::optional<CliCommand> command;
  bool help = false;
  bool version = false;
  std::vector<Text> given;  // the value options given
  Text error;               // the first problem; the scan goes on for --help and --version
  // Keeps only the first problem; later ones are dropped but the scan continues.
  const auto fail = [&error](Text problem) {
    if (error.empty()) error = std::move(problem);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Text& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument.starts_with("--")) {
      // A value may follow the first "="; name is the text before it, or the whole argument when
      // there is no "=", because substr runs to npos.
      const std::size_t equals = argument.find('=');
      const Text name = argument.substr(0, equals);
      if (bool* flag = FindFlag(options, name)) {
        // A flag given a value is a problem, yet the flag is still set and the scan goes on.
        if (equals != Text::npos) fail(name + " takes no value");
        *flag = true;
        continue;
      }
      const ValueOption* option = FindValueOption(name);
      if (option == nullptr) {
        fail("unknown option " + name);
        continue;
      }
      // Without "=", the next argument is the value whatever it looks like, so "--city --json"
      // sets city to "--json"; an option that is last on the line has no value.
      Text value;
      if (equals != Text::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        fail(name + " needs a value");
        continue;
      }
      // The name is recorded even when its value is refused. given only feeds ConflictOf, which
      // runs only when no problem was found.
      given.push_back(name);
      if (!option->set(options, value)) fail(name + " " + option->problem + ": " + value);
    } else if (!command && argument == "preview") {
      command = CliCommand::Preview;
    } else if (!command && argument == "create") {
      command = CliCommand::Create;
    } else {
      fail(command ? "unexpected argument " + argument : "unknown command " + argument);
    }
  }
  // Help wins over version when both are given, and either returns options even when the scan
  // found a problem.
  if (help || version) {
    options.command = help ? CliCommand::Help : CliCommand::Version;
    return {options, {}};
  }
  // Past this line an empty error means a command was seen, so *command in the ConflictOf call
  // always has a value.
  if (error.empty() && !command) error = "no command: use preview or create";
  if (error.empty()) error = ConflictOf(options, *command, given);
  if (!error.empty()) return {std::nullopt, error};
  options.command = *command;
  return {options, {}};
}

// Describes the options of ValueOptions and FindFlag, the rules of ConflictOf and the shell-verb
// command of RunShellVerbCli; a change to those needs a matching change here.
Text CliUsage() {
  return "Usage: tarnwick preview|create [options]\n"
         "       tarnwick preview|create --batch FILE.csv [--keep-going] [options]\n"
         "       tarnwick shell-verb add [--program PATH] | remove | status\n"
         "\n"
         "Creates a project folder as the Tarnwick window does: the window's stored\n"
         "settings, then the options below, give the folder name.\n"
         "\n"
         "  preview               print the folder name and path, and the project number\n"
         "                        a creation would take now; change nothing\n"
         "  create                create the folder from the template; print its path\n"
         "                        (and the number it took, under the output folder's\n"
         "                        项目台账.csv lock)\n"
         "\n"
         "  --date YYYY-MM-DD     creation date (default: today)\n"
         "  --city TEXT           project city\n"
         "  --project TEXT        project name\n"
         "  --out DIR             output directory (a relative one is taken from the\n"
         "                        current directory)\n"
         "  --template PATH       template of your own, a ZIP archive or a folder (default:\n"
         "                        the built-in one)\n"
         "  --client TEXT         client name\n"
         "  --discipline TEXT     discipline name\n"
         "  --custom TEXT         custom characters\n"
         "  --separator TEXT      separator between the name's elements\n"
         "  --date-format N       0 YYMM, 1 YY, 2 YYMMDD, 3 YY-MM, 4 YY-MM-DD, 5 YYYY-MMDD\n"
         "  --slots K1,...,K6     the element of each of the six slots: 0 date, 1 city,\n"
         "                        2 city initials, 3 client, 4 discipline, 5 project,\n"
         "                        6 custom characters, 7 separator item, 8 leave blank,\n"
         "                        9 project number\n"
         "  --number-format TEXT  the project number's format (编号格式), e.g.\n"
         "                        {年年年年}-{序号3} or B1-{年年}{序号3}; a folder whose\n"
         "                        项目编号格式.txt names one uses that instead\n"
         "  --number TEXT         file the project under this number instead of the next\n"
         "                        one (refused when a folder or the register has it for\n"
         "                        another project)\n"
         "  --settings FILE       settings file (default: QKVA.ini in Documents)\n"
         "  --shortcut            also put a shortcut on the desktop (create only)\n"
         "  --open                also open the folder in the file manager (create only)\n"
         "  --save                store the settings back, as the window does (create only)\n"
         "  --tree                preview: also list what the template would create, after\n"
         "                        its fields (\"!\" marks an entry that would be refused)\n"
         "  --json                print one JSON object: name, path, status, exit, messages,\n"
         "                        number (when the name holds one), similar (projects\n"
         "                        with the same name and city, when there are), and\n"
         "                        after create: existed, added, kept\n"
         "                        (with --batch: rows, each with its row number)\n"
         "  --batch FILE.csv      one project per row of a CSV file (UTF-8 or GBK) whose\n"
         "                        header row names its columns: date, city, project,\n"
         "                        client, discipline, custom, out, template; a cell, even\n"
         "                        empty, replaces the stored setting (an empty date is\n"
         "                        today); those options are then not accepted, nor --save.\n"
         "                        Every row is checked first; nothing is created when a\n"
         "                        row is refused\n"
         "  --keep-going          with --batch: create the rows that are not refused\n"
         "  --help, --version\n"
         "\n"
         "Exit status:\n"
         "  0  done\n"
         "  1  refused before anything was written (the message says why)\n"
         "  2  usage error: unknown option, bad value, options that do not go together\n"
         "  3  the project folder could not be created\n"
         "  4  the folder was created, but the template was not extracted in full\n"
         "  5  the folder was created and filled, but a step asked for failed: the\n"
         "     shortcut (--shortcut) or storing the settings (--save)\n"
         "A batch ends with the status of its first row that did not succeed.\n"
         "Messages go to standard error, one line each.\n"
         "\n"
         "shell-verb adds, removes or shows the right-click entry \"在此创建项目\" of\n"
         "folders and folder backgrounds for the current user (Windows only; no\n"
         "administrator needed). add: the entry starts PATH, else the Tarnwick.exe\n"
         "beside this tool or one folder up. Exit status 0 done (status: registered),\n"
         "1 not done (status: not registered in every place), 2 usage error.\n"
         "\n"
         "TARNWICK_DOCUMENTS and TARNWICK_DESKTOP, when set, replace the Documents\n"
         "and desktop folders.\n";
}

}  // namespace tarnwick
