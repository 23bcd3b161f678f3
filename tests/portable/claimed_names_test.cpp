// The one rule for names that land on one name in the target, whatever
// kind of template the items come from: sequences of claims and what each
// one gets.
#include "core/writing/claimed_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick {
namespace {

using Claim = ClaimedNames::Claim;

// One call on the shared ClaimedNames and the answer expected from it.
struct Step {
  // Below the target, "\" between names. "-" first: LeaveOut, which
  // reports the folder (Granted) or not (InsideLeftOut).
  Text path;
  // Passed to ClaimName; steps that call LeaveOut do not use it.
  bool isFolder;
  // For a LeaveOut step, only whether this equals Granted is checked.
  Claim expected;
};

// `ignoreCase` is given to the ClaimedNames constructor. `steps` run in order against a single
// instance, so each claim is judged against every claim made before it.
struct ClaimCase {
  const char* label;
  bool ignoreCase;
  std::vector<Step> steps;
};

// gtest prints the case by its label in failure messages, rather than dumping the whole struct.
void PrintTo(const ClaimCase& c, std::ostream* out) { *out << c.label; }

class ClaimedNamesTest : public ::testing::TestWithParam<ClaimCase> {};

// A single ClaimedNames lives for the whole sequence. The step index goes into every failure
// message, because one case can fail at several steps.
TEST_P(ClaimedNamesTest, EachClaimGetsWhatTheRuleSays) {
  ClaimedNames names(GetParam().ignoreCase);
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& step = GetParam().steps[i];
    // The leading "-" is removed before the path is passed on, and LeaveOut's bool is compared
    // with expected == Granted.
    if (step.path.starts_with("-")) {
      EXPECT_EQ(names.LeaveOut(step.path.substr(1)), step.expected == Claim::Granted)
          << "step " << i << ": " << step.path;
      continue;
    }
    EXPECT_EQ(names.ClaimName(step.path, step.isFolder), step.expected)
        << "step " << i << ": " << step.path;
  }
}

// These make each step's isFolder argument read as a word instead of a bare bool.
constexpr bool kFolder = true;
constexpr bool kFile = false;

// AFolderLeftOutForAnotherReason shows that leaving a folder out excludes only whole names below
// it: "资料\a.txt" is InsideLeftOut, but "资料2\a.txt" is Granted. The case-ignoring case shows that
// full-width letters are not folded onto ASCII: "ＡＢＣ.txt" is Granted after "ABC.txt".
INSTANTIATE_TEST_SUITE_P(
    Sequences, ClaimedNamesTest,
    ::testing::Values(
        ClaimCase{"EqualNamesTheFirstWins",
                  false,
                  {{"某项目-进度表.xlsx", kFile, Claim::Granted},
                   {"某项目-进度表.xlsx", kFile, Claim::Taken},
                   {"某项目-进度表.xlsx", kFile, Claim::Taken}}},
        ClaimCase{
            "TheSameNameInTwoFoldersIsNoClash",
            false,
            {{"甲\\某项目.txt", kFile, Claim::Granted}, {"乙\\某项目.txt", kFile, Claim::Granted}}},
        ClaimCase{"LetterCaseCountsWhereTheTargetKeepsIt",
                  false,
                  {{"ABC.txt", kFile, Claim::Granted}, {"abc.txt", kFile, Claim::Granted}}},
        ClaimCase{"LetterCaseIsIgnoredWhereTheTargetIgnoresIt",
                  true,
                  {{"ABC.txt", kFile, Claim::Granted},
                   {"abc.txt", kFile, Claim::Taken},
                   {"ＡＢＣ.txt", kFile, Claim::Granted},
                   {"ａｂｃ.txt", kFile, Claim::Taken}}},
        ClaimCase{"TheSameFolderTwiceIsNoClash",
                  true,
                  {{"资料", kFolder, Claim::Granted}, {"资料", kFolder, Claim::Granted}}},
        ClaimCase{"AFolderInOtherLetterCaseIsLeftOutWithWhatItHolds",
                  true,
                  {{"Docs", kFolder, Claim::Granted},
                   {"docs", kFolder, Claim::Taken},
                   {"docs\\a.txt", kFile, Claim::InsideLeftOut},
                   {"Docs\\b.txt", kFile, Claim::Granted}}},
        ClaimCase{"AFolderWhereAFileIs",
                  false,
                  {{"某项目", kFile, Claim::Granted},
                   {"某项目", kFolder, Claim::Taken},
                   {"某项目\\说明.txt", kFile, Claim::InsideLeftOut},
                   {"某项目\\图纸\\a.dwg", kFile, Claim::InsideLeftOut}}},
        ClaimCase{"AFileWhereAFolderIs",
                  false,
                  {{"某项目", kFolder, Claim::Granted},
                   {"某项目\\说明.txt", kFile, Claim::Granted},
                   {"某项目", kFile, Claim::Taken}}},
        // An archive need not name the folders above its files.
        ClaimCase{"AFileAboveAnUnnamedFolder",
                  false,
                  {{"a", kFile, Claim::Granted},
                   {"a\\b\\c.txt", kFile, Claim::Taken},
                   {"a\\b\\d.txt", kFile, Claim::InsideLeftOut},
                   {"a\\e.txt", kFile, Claim::InsideLeftOut}}},
        ClaimCase{"AnUnnamedFolderThenAFileOfItsName",
                  false,
                  {{"a\\b.txt", kFile, Claim::Granted},
                   {"a", kFile, Claim::Taken},
                   {"a\\c.txt", kFile, Claim::Granted}}},
        ClaimCase{"UnnamedFoldersInOtherLetterCaseAreOneFolder",
                  true,
                  {{"A\\x.txt", kFile, Claim::Granted},
                   {"a\\y.txt", kFile, Claim::Granted},
                   {"a\\X.txt", kFile, Claim::Taken}}},
        // 0x5C as the second byte of a character is no separator.
        ClaimCase{"ABackslashInsideACharacter",
                  false,
                  {{"x\x81", kFile, Claim::Granted}, {"x\x81\x5Cy", kFile, Claim::Granted}}},
        ClaimCase{"AFolderLeftOutForAnotherReason",
                  false,
                  {{"-资料", kFolder, Claim::Granted},
                   {"-资料", kFolder, Claim::InsideLeftOut},
                   {"-资料\\深", kFolder, Claim::InsideLeftOut},
                   {"资料\\a.txt", kFile, Claim::InsideLeftOut},
                   {"资料2\\a.txt", kFile, Claim::Granted}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tarnwick
