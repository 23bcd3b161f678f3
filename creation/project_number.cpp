/*
 * Works out and takes the project number of a creation run. PutNextNumberInto shows the next
 * number in the plan's name from the output folder's format file, entries and register, all read
 * without the lock. ClaimProjectFolder later claims a number and makes the folder through
 * ClaimNumberAndFolder, composing the name again for each number it tries, and writes the format
 * file after the first numbered folder. SimilarProjectsOf, SimilarProjectsQuestion and
 * NumberTakenNote turn the folder's contents and the claim into text for the user.
 */
#include "creation/project_number.h"

#include <ctime>

#include "core/naming/name_check.h"
#include "core/numbers/number_format_file.h"
#include "core/numbers/similar_projects.h"
#include "core/text/path.h"
#include "host/path_style.h"

namespace tarnwick {
namespace {

// A number of 0 to 99 as two digits.
Text TwoDigits(int number) {
  // Only the last two decimal digits are kept, so 7 gives "07" and 123 gives "23".
  return {static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
}

// The output folder's number format file, when it names a format, decides
// the plan's format.
void TakeFolderFormat(NumberPlan& number, FileHost& host, const Text& outputDirectory,
                      const DateValues& date) {
  const std::optional<Bytes> bytes = host.ReadFileBytes(NumberFormatFilePathIn(outputDirectory));
  const std::optional<Text> format = bytes ? NumberFormatInFile(*bytes) : std::nullopt;
  // An unreadable file, or one that names no format, leaves the plan's own format, series and
  // problem untouched.
  if (!format) return;
  number.format = *format;
  number.formatFromFolder = true;
  number.problem = NumberFormatProblem(*format);
  if (!number.problem.empty()) {
    // A bad format from the file is prefixed with the file's name, so the user can tell it came
    // from the output folder rather than the settings.
    number.problem = "生成路径中的" + Text(kNumberFormatFileName) + "：" + number.problem;
  }
  // With a problem there is no series, so PutNextNumberInto puts no number into the name.
  number.series = number.problem.empty() ? SeriesOf(*format, date) : std::nullopt;
}

// Writes the format into a folder that has no format file; another
// workstation's file, made meanwhile, is kept. Why it failed; empty when
// it did not.
Text WriteFolderFormat(FileHost& host, const Text& outputDirectory, const Text& format,
                       bool& written) {
  const Text path = NumberFormatFilePathIn(outputDirectory);
  std::unique_ptr<WritableFile> file = host.CreateNewForWriting(path);
  if (!file) {
    // Creation failed, but the file is there: it is taken as made by another workstation
    // meanwhile, and is kept without a message.
    if (host.FileExists(path)) return {};
    return "无法写入编号格式文件“" + path + "”（" + host.LastErrorMessage() + "）。";
  }
  const Bytes bytes = NumberFormatFileBytes(format);
  // Close runs only when Write succeeded, and `written` is false when either of them fails.
  written = file->Write(bytes.data(), bytes.size()) && file->Close();
  if (written) return {};
  return "无法写入编号格式文件“" + path + "”（" + host.LastErrorMessage() + "）。";
}

}  // namespace

Text NumberFormatFilePathIn(const Text& outputDirectory) {
  return JoinedUnchecked(outputDirectory, kNumberFormatFileName, kHostPathStyle);
}

void PutNextNumberInto(CreationPlan& plan, FileHost& host, OutputFolderContents& folder) {
  const Text& outputDirectory = plan.request.outputDirectory;
  // Without a number in the name, or with an output directory that has a problem, the plan keeps
  // the number and name it had.
  if (!plan.number.inName || !OutputDirectoryProblem(outputDirectory, kHostPathStyle).empty()) {
    return;
  }
  TakeFolderFormat(plan.number, host, outputDirectory, plan.values.date);
  if (plan.number.series) {
    // The folder was read without the lock, so the claim may take a different number later.
    const std::uint64_t next =
        NextNumberAmong(folder.Register(), folder.Entries(), *plan.number.series);
    plan.values.projectNumber = NumberText(*plan.number.series, next);
  }
  // Runs even without a series, so the name follows whatever TakeFolderFormat changed in the
  // plan's number.
  ComposeNameOf(plan);
}

Text LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // The row's time is empty when the clock cannot be converted to local time.
  if (local == nullptr) return {};
  // tm_year counts from 1900 and tm_mon from 0.
  return NumberToText(local->tm_year + 1900) + "-" + TwoDigits(local->tm_mon + 1) + "-" +
         TwoDigits(local->tm_mday) + " " + TwoDigits(local->tm_hour) + ":" +
         TwoDigits(local->tm_min) + ":" + TwoDigits(local->tm_sec);
}

RegisterRow RegisterRowOf(const CreationPlan& plan, SystemHost& system) {
  const NamingValues& values = plan.values;
  RegisterRow row;
  row.number = values.projectNumber;
  row.folderName = plan.folderName;
  // The plan's naming date, while creationTime below is the clock at the moment the row is made.
  row.creationDate = values.date.year4 + "-" + values.date.month2 + "-" + values.date.day2;
  row.city = values.city;
  row.projectName = values.projectName;
  row.clientName = values.clientName;
  row.disciplineName = values.disciplineName;
  row.customCharacters = values.customCharacters;
  row.folderPath = plan.folderPath;
  row.userName = system.UserName();
  row.computerName = system.ComputerName();
  row.creationTime = LocalTimeText();
  return row;
}

std::optional<NumberClaim> ClaimProjectFolder(FileHost& host, SystemHost& system,
                                              CreationPlan& plan,
                                              const std::optional<Text>& givenNumber) {
  // Neither recorded nor given a number: the run makes its folder without the register.
  if (!plan.number.recorded && !givenNumber) return std::nullopt;
  // An unnumbered project whose folder is there is only completed.
  if (!plan.number.inName && !givenNumber && host.IsDirectory(plan.folderPath)) {
    return std::nullopt;
  }
  // The register lives in the output folder, which is made first.
  host.MakeDirectory(plan.request.outputDirectory);
  // The plan as a number makes it: the claim asks for the name of each
  // number it tries, then whether that name can be used.
  CreationPlan numbered = plan;
  NumberClaimRequest request;
  request.outputDirectory = plan.request.outputDirectory;
  request.series = plan.number.series;
  request.givenNumber = givenNumber;
  // Each call rebuilds `numbered` from the untouched plan, so the two lambdas below, which ignore
  // their arguments, read the refusal and the row of the last number named.
  request.folderNameOf = [&](const Text& number) {
    numbered = plan;
    numbered.values.projectNumber = number;
    ComposeNameOf(numbered);
    return numbered.folderName;
  };
  request.nameProblem = [&](const Text&) { return numbered.refusal; };
  request.rowOf = [&](const Text&, const Text&) { return RegisterRowOf(numbered, system); };
  NumberClaim claim = ClaimNumberAndFolder(host, request);
  // On any other status the caller's plan keeps the name it had.
  if (claim.status == ClaimStatus::Created || claim.status == ClaimStatus::FolderExisted) {
    plan = numbered;
  }
  // Only a newly made folder writes the format file, and only when the format did not already come
  // from the folder's own file.
  if (claim.status == ClaimStatus::Created && plan.number.series && !plan.number.formatFromFolder) {
    const Text problem = WriteFolderFormat(host, plan.request.outputDirectory, plan.number.format,
                                           plan.number.formatFileWritten);
    // A failed write goes on its own line of the claim's message; the claim's status stays as it
    // was.
    if (!problem.empty()) claim.message += (claim.message.empty() ? "" : "\n") + problem;
  }
  return claim;
}

std::vector<Text> SimilarProjectsOf(const CreationPlan& plan, OutputFolderContents& folder) {
  if (IsEmptyOrBlank(plan.values.projectName)) return {};
  std::vector<Text> folders;
  // When the folder's listing is missing, only the register is searched.
  if (const auto& entries = folder.Entries()) {
    for (const DirectoryEntry& entry : *entries) {
      if (entry.kind == FileKind::Directory) folders.push_back(entry.name);
    }
  }
  return SimilarProjectsIn(folders, folder.Register(), plan.values.projectName, plan.values.city,
                           plan.folderName);
}

Text SimilarProjectsQuestion(const CreationPlan& plan) {
  return SimilarProjectsText(plan.similar) +
         "（项目名称和项目城市相同）。\n\n这可能是同一个项目。仍要创建“" + plan.folderName +
         "”吗？";
}

Text NumberTakenNote(const NumberClaim& claim, const CreationPlan& plan) {
  // A claim that holds no number gets no note.
  if (claim.number.empty()) return {};
  Text note = "项目编号：" + claim.number;
  if (claim.rowWritten) {
    note += "（已记入项目台账：" + RegisterPathIn(plan.request.outputDirectory) + "）";
  }
  const NumberPlan& number = plan.number;
  const Text file = NumberFormatFilePathIn(plan.request.outputDirectory);
  // A format file written by this run is told first; otherwise FolderFormatRemark decides whether
  // the folder's format is told as differing from the settings.
  if (number.formatFileWritten) {
    note += "\n编号格式“" + number.format + "”已写入“" + file +
            "”：此后在这个生成路径中创建的项目都按这一格式编号。";
  } else if (!FolderFormatRemark(number).empty()) {
    note += "\n编号按“" + file + "”中的格式“" + number.format + "”，不是设置中的“" +
            number.settingsFormat + "”。要改变这个生成路径的编号格式，请修改该文件。";
  }
  return note;
}

}  // namespace tarnwick
