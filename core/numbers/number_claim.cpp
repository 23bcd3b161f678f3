/*
 * Picks a project number and creates the project folder that carries it, holding a lock on the
 * output folder's register file whenever a number series or a register row is involved. A new
 * number is one above the highest found in the register cells and the folder's entry names.
 * ClaimNumberAndFolder reads the register once under the lock and names the folder from each
 * candidate number. It refuses bad names and numbers that other projects hold, steps past names
 * already taken, and appends the row only once the folder exists.
 */
#include "core/numbers/number_claim.h"

#include "core/naming/name_check.h"
#include "core/text/path.h"
#include "host/path_style.h"

namespace tarnwick {
namespace {

// Names of entries that are taken although the scan did not read their
// number as a whole (a digit touching it) are stepped over; this many at
// most, then the claim gives up rather than walk on.
constexpr int kMaxTakenNames = 1000;

std::uint64_t NextNumberOf(FileHost& host, const Text& outputDirectory, const NumberSeries& series,
                           const RegisterCells& cells) {
  // A directory that cannot be listed gives no entries, so the number then rests on the register
  // alone.
  return NextNumberAmong(cells, host.ListDirectory(outputDirectory), series);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name of the folder or register row that holds the number for a
// project other than the one in `folderName`; empty when none does.
Text OtherHolderOf(FileHost& host, const Text& outputDirectory, const RegisterCells& cells,
                   const Text& number, const Text& folderName) {
  Text holder;
  // Returns true while no holder has been found. A matching row whose name cell is empty is
  // reported by its number cell.
  cells.ForEachNumberAndFolderName([&](const Text& numberCell, const Text& nameCell) {
    if ((HoldsNumber(numberCell, number) || HoldsNumber(nameCell, number)) &&
        nameCell != folderName) {
      holder = nameCell.empty() ? numberCell : nameCell;
    }
    return holder.empty();
  });
  if (!holder.empty()) return holder;
  // The folder's entries are searched only when no register row holds the number.
  if (const auto entries = host.ListDirectory(outputDirectory)) {
    for (const DirectoryEntry& entry : *entries) {
      if (entry.name != folderName && HoldsNumber(entry.name, number)) return entry.name;
    }
  }
  return {};
}

}  // namespace

bool HoldsNumber(TextView text, TextView number) {
  if (number.empty()) return false;
  for (std::size_t start = FindInText(text, number); start != TextView::npos;
       start = FindInText(text, number, start + 1)) {
    const std::size_t end = start + number.size();
    // A neighbouring digit only matters when the number's own edge is a digit. In "P0012", the
    // number "12" follows a "0" and is not held. In "7A-1", the number "A-1" is held because it
    // starts with no digit.
    const bool digitBefore = start > 0 && IsDigit(text[start - 1]) && IsDigit(number.front());
    const bool digitAfter = end < text.size() && IsDigit(text[end]) && IsDigit(number.back());
    if (!digitBefore && !digitAfter) return true;
  }
  return false;
}

Text RegisterPathIn(const Text& outputDirectory) {
  return JoinedUnchecked(outputDirectory, kRegisterFileName, kHostPathStyle);
}

Text RegisterProblemMessage(const Text& registerPath, SharedFileProblem problem,
                            const Text& reason) {
  const Text file = "项目台账“" + registerPath + "”";
  switch (problem) {
    case SharedFileProblem::Locked:
      return file +
             "正被另一台电脑或另一个程序锁定（可能正在创建项目），等待 10 秒后仍未释放。"
             "未创建任何内容，请稍后再试。";
    case SharedFileProblem::InUse:
      return file + "已在其他程序（如 Excel）中打开，无法写入。请关闭后再试。未创建任何内容。";
    case SharedFileProblem::ReadOnly:
      return file + "不能写入（只读文件或只读共享：" + reason + "）。未创建任何内容。";
    case SharedFileProblem::None:
    case SharedFileProblem::Unavailable:
      break;
  }
  return "无法打开" + file + "（" + reason + "）。未创建任何内容。";
}

std::uint64_t NextNumberAmong(const RegisterCells& cells,
                              const std::optional<std::vector<DirectoryEntry>>& entries,
                              const NumberSeries& series) {
  HighestNumber highest(series);
  cells.AddNumbers(highest);
  if (entries) {
    for (const DirectoryEntry& entry : *entries) highest.Add(entry.name);
  }
  return highest.Value() + 1;
}

std::uint64_t NextNumberIn(FileHost& host, const Text& outputDirectory,
                           const NumberSeries& series) {
  const std::optional<Bytes> bytes = host.ReadFileBytes(RegisterPathIn(outputDirectory));
  return NextNumberOf(host, outputDirectory, series,
                      bytes ? RegisterCells(*bytes) : RegisterCells());
}

NumberClaim ClaimNumberAndFolder(FileHost& host, const NumberClaimRequest& request) {
  NumberClaim claim;
  const Text registerPath = RegisterPathIn(request.outputDirectory);
  const bool needsRegister = request.series.has_value() || request.writeRow;
  LockedAppendResult locked;
  // Starts as empty bytes, so a claim that needs no register reads no file and parses an empty
  // register.
  std::optional<Bytes> registerBytes = Bytes();
  if (needsRegister) {
    locked = host.OpenLockedForAppending(registerPath, request.timeoutMilliseconds);
    if (!locked.file) {
      claim.message = RegisterProblemMessage(registerPath, locked.problem, locked.reason);
      return claim;
    }
    // Read through the locked handle, so the numbers come from the same file that the row is later
    // appended to.
    registerBytes = locked.file->ReadAll();
    if (!registerBytes) {
      claim.message =
          RegisterProblemMessage(registerPath, SharedFileProblem::Unavailable, "读取失败");
      return claim;
    }
  }

  // Read once, under the lock: the number taken follows the file as it is now.
  const RegisterCells cells(*registerBytes);
  const bool given = request.givenNumber.has_value();
  // A given number is used as it is. With neither a series nor a given number, the number stays
  // empty and only the folder name matters.
  std::uint64_t next = request.series && !given
                           ? NextNumberOf(host, request.outputDirectory, *request.series, cells)
                           : 0;
  for (int attempt = 0;; ++attempt) {
    claim.number = given            ? *request.givenNumber
                   : request.series ? NumberText(*request.series, next)
                                    : Text();
    claim.folderName = request.folderNameOf(claim.number);
    claim.folderPath = JoinedUnchecked(request.outputDirectory, claim.folderName, kHostPathStyle);
    // Checked again on each attempt, because each candidate number gives a different name.
    claim.message = request.nameProblem ? request.nameProblem(claim.folderName) : Text();
    if (!claim.message.empty()) {
      claim.status = ClaimStatus::NameRefused;
      return claim;
    }
    if (given) {
      const Text holder =
          OtherHolderOf(host, request.outputDirectory, cells, claim.number, claim.folderName);
      if (!holder.empty()) {
        claim.status = ClaimStatus::NumberTaken;
        claim.message = "项目编号“" + claim.number + "”已被“" + holder +
                        "”使用（见生成路径中的文件夹或项目台账），未创建任何内容。";
        return claim;
      }
    }
    // Without a series, or with a given number, an existing folder is reported instead of
    // renumbered. In series mode, MakeDirectory's failure is left to decide, so the loop can step
    // on.
    if ((!request.series || given) && host.IsDirectory(claim.folderPath)) {
      claim.status = ClaimStatus::FolderExisted;
      return claim;
    }
    if (host.MakeDirectory(claim.folderPath)) break;
    const Text reason = host.LastErrorMessage();
    // Something of that name is there: the number is taken, try the next.
    if (request.series && !given && host.KindOf(claim.folderPath) != FileKind::Missing &&
        attempt < kMaxTakenNames) {
      ++next;
      continue;
    }
    claim.status = ClaimStatus::FolderNotCreated;
    claim.message = "无法创建项目文件夹：" + claim.folderPath + "（" + reason + "）";
    return claim;
  }
  claim.status = ClaimStatus::Created;
  // The row is written only after the folder exists. A failed append leaves the folder and the
  // Created status in place, and asks for the row to be added by hand.
  if (request.writeRow) {
    const Bytes row =
        RegisterAppendBytes(*registerBytes, request.rowOf(claim.number, claim.folderName));
    claim.rowWritten = locked.file->Append(row);
    if (!claim.rowWritten) {
      claim.message =
          "项目文件夹已创建，但无法写入项目台账“" + registerPath + "”。请把这个项目补记到台账中。";
    }
  }
  return claim;
}

}  // namespace tarnwick
