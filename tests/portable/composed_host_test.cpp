// A host made of parts hands each operation, with its arguments, to the
// part that offers it and to no other.
#include "tests/support/composed_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/forwarding_host.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::HostCall;
using testing::RecordingHost;
using testing::TempDir;
using testing::TerminationRequested;
using testing::UserStandInHost;

// The order follows the indexes of parts_ and the constructor arguments of ComposedHost. The test
// casts Part to int to pick the part that should have been called.
enum class Part { Files, Shell, Http, System };

// operation is the name RecordingHost records. first and second are the two recorded arguments,
// empty where the operation has fewer. call makes the operation on the host under test.
struct RoutingCase {
  const char* operation;
  Part part;
  // The arguments as recorded; "@" stands for the test's folder.
  const char* first;
  const char* second;
  std::function<void(HostServices&, const HostText& folder)> call;
};

// Copies pattern one character at a time and puts folder in place of each '@'. With folder "T",
// "@\\a" gives "T\a", "@" gives "T", and "" gives empty text.
HostText WithFolder(const char* pattern, const HostText& folder) {
  HostText text;
  for (const char* c = pattern; *c != '\0'; ++c) {
    if (*c == '@') {
      text += folder;
    } else {
      text += *c;
    }
  }
  return text;
}

// The four parts wrap the same inner host, so whichever part gets a call, the same host completes
// it. Only that part's recorder sees the call. Each member is initialised from the one declared
// above it, so reordering them would use an uninitialised member.
class ComposedHostTest : public ::testing::TestWithParam<RoutingCase> {
 protected:
  TempDir folder_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(folder_.path(), folder_.path());
  // No dialog, browser, program or end of the test program is real here.
  UserStandInHost standIn_{*real_};
  RecordingHost parts_[4] = {RecordingHost{standIn_}, RecordingHost{standIn_},
                             RecordingHost{standIn_}, RecordingHost{standIn_}};
  ComposedHost host_{parts_[0], parts_[1], parts_[2], parts_[3]};
};

TEST_P(ComposedHostTest, HandsTheOperationToItsPartOnly) {
  const RoutingCase& routing = GetParam();
  // File "a" exists before every operation, so those that read, copy, rename, lock or stamp it
  // find a real file.
  testing::WriteTestFile(folder_.Join("a"), "bytes");
  // An operation may end in TerminationRequested instead of returning. It is caught so that the
  // recorded calls can still be checked.
  try {
    routing.call(host_, folder_.path());
  } catch (const TerminationRequested&) {
  }
  // All four parts are checked. The named part must hold exactly this one call, and each other
  // part must hold none, so a call also sent to a second part fails.
  for (int part = 0; part < 4; ++part) {
    std::vector<HostCall> expected;
    if (part == static_cast<int>(routing.part)) {
      // The expected call is built with '@' replaced, because the real folder is known only at run
      // time.
      expected.push_back({routing.operation, WithFolder(routing.first, folder_.path()),
                          WithFolder(routing.second, folder_.path())});
    }
    std::vector<HostCall> calls = parts_[part].Calls();
    // The answer of LastErrorMessage is the system's own words.
    if (std::string(routing.operation) == "LastErrorMessage" && !calls.empty()) {
      // Only the answer text is cleared. The operation name and the empty second argument are
      // still compared.
      calls.front().first.clear();
    }
    EXPECT_EQ(calls, expected) << "part " << part;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ComposedHostTest,
    ::testing::
        Values(RoutingCase{"IsSameItem", Part::Files, "@\\a", "@\\b",
                           [](HostServices& h, const HostText& d) {
                             // Two paths are passed, so both are recorded, in the order given.
                             h.IsSameItem(d + "\\a", d + "\\b");
                           }},
               RoutingCase{
                   "MakeDirectory", Part::Files, "@\\new", "",
                   [](HostServices& h, const HostText& d) { h.MakeDirectory(d + "\\new"); }},
               RoutingCase{
                   "WriteFileBytes", Part::Files, "@\\w", "",
                   [](HostServices& h, const HostText& d) { h.WriteFileBytes(d + "\\w", "x"); }},
               RoutingCase{"ReadFileBytes", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.ReadFileBytes(d + "\\a"); }},
               RoutingCase{"ReplaceFileAtomically", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) {
                             // The new contents "y" are not among the recorded arguments. Only the
                             // path is compared.
                             h.ReplaceFileAtomically(d + "\\a", "y");
                           }},
               RoutingCase{
                   "CopyFileTo", Part::Files, "@\\a", "@\\c",
                   [](HostServices& h, const HostText& d) { h.CopyFileTo(d + "\\a", d + "\\c"); }},
               RoutingCase{"DeleteFileAt", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.DeleteFileAt(d + "\\a"); }},
               RoutingCase{"FileExists", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.FileExists(d + "\\a"); }},
               RoutingCase{"IsDirectory", Part::Files, "@", "",
                           [](HostServices& h, const HostText& d) { h.IsDirectory(d); }},
               RoutingCase{
                   "SetNormalAttributes", Part::Files, "@\\a", "",
                   [](HostServices& h, const HostText& d) { h.SetNormalAttributes(d + "\\a"); }},
               RoutingCase{"OpenForReading", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.OpenForReading(d + "\\a"); }},
               RoutingCase{
                   "CreateForWriting", Part::Files, "@\\w", "",
                   [](HostServices& h, const HostText& d) { h.CreateForWriting(d + "\\w"); }},
               RoutingCase{"ShortPathOf", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.ShortPathOf(d + "\\a"); }},
               RoutingCase{"LastErrorMessage", Part::Files, "", "",
                           [](HostServices& h, const HostText&) { h.LastErrorMessage(); }},
               RoutingCase{
                   "CreateNewForWriting", Part::Files, "@\\n", "",
                   [](HostServices& h, const HostText& d) { h.CreateNewForWriting(d + "\\n"); }},
               RoutingCase{"KindOf", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.KindOf(d + "\\a"); }},
               RoutingCase{"FreeSpaceAt", Part::Files, "@", "",
                           [](HostServices& h, const HostText& d) { h.FreeSpaceAt(d); }},
               RoutingCase{"NamesIgnoreCase", Part::Files, "@", "",
                           [](HostServices& h, const HostText& d) { h.NamesIgnoreCase(d); }},
               RoutingCase{"ListDirectory", Part::Files, "@", "",
                           [](HostServices& h, const HostText& d) { h.ListDirectory(d); }},
               RoutingCase{"FileTimesOf", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.FileTimesOf(d + "\\a"); }},
               RoutingCase{"FileStampOf", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) { h.FileStampOf(d + "\\a"); }},
               RoutingCase{"RenameFile", Part::Files, "@\\a", "@\\r",
                           [](HostServices& h, const HostText& d) {
                             // The final bool is not recorded. Only the source and target paths
                             // are compared.
                             h.RenameFile(d + "\\a", d + "\\r", false);
                           }},
               RoutingCase{
                   "LockExclusively", Part::Files, "@\\a", "",
                   [](HostServices& h, const HostText& d) { h.LockExclusively(d + "\\a", 0); }},
               RoutingCase{"RemoveStaleTemporaries", Part::Files, "@\\a", "",
                           [](HostServices& h, const HostText& d) {
                             // The 60 passed here is not recorded, so only the path is compared.
                             h.RemoveStaleTemporaries(d + "\\a", 60);
                           }},
               RoutingCase{"OpenLockedForAppending", Part::Files, "@\\r.csv", "",
                           [](HostServices& h, const HostText& d) {
                             // The 0 is not recorded. The expected first argument is the path with
                             // its ".csv" name.
                             h.OpenLockedForAppending(d + "\\r.csv", 0);
                           }},
               RoutingCase{"PickFolder", Part::Shell, "title", "@",
                           [](HostServices& h, const HostText& d) { h.PickFolder("title", d); }},
               RoutingCase{"PickOpenFile", Part::Shell, "title", "",
                           [](HostServices& h, const HostText&) {
                             // Only the first field of the request is recorded, so the three empty
                             // fields leave no trace.
                             h.PickOpenFile({"title", "", "", ""});
                           }},
               RoutingCase{"OpenInBrowser", Part::Shell, "http://example.invalid/", "",
                           [](HostServices& h, const HostText&) {
                             h.OpenInBrowser("http://example.invalid/");
                           }},
               RoutingCase{"LaunchCommand", Part::Shell, "cmd", "",
                           [](HostServices& h, const HostText&) {
                             // Only the command text is recorded. The bool and the
                             // ShowMode::Hidden setting are not compared.
                             h.LaunchCommand("cmd", false, ShowMode::Hidden);
                           }},
               RoutingCase{"CreateShortcut", Part::Shell, "@\\link", "@\\a",
                           [](HostServices& h, const HostText& d) {
                             // Both paths are recorded, in the order given: the link first, then
                             // the file it points to.
                             h.CreateShortcut(d + "\\link", d + "\\a");
                           }},
               RoutingCase{
                   "ShortcutTarget", Part::Shell, "@\\link", "",
                   [](HostServices& h, const HostText& d) { h.ShortcutTarget(d + "\\link"); }},
               RoutingCase{
                   "HttpGet", Part::Http, "http://127.0.0.1:1/", "",
                   [](HostServices& h, const HostText&) { h.HttpGet("http://127.0.0.1:1/"); }},
               RoutingCase{"SpecialFolderPath", Part::System, "1", "",
                           [](HostServices& h, const HostText&) {
                             // An enum argument is recorded as text, so this case expects "1"
                             // rather than a path.
                             h.SpecialFolderPath(SpecialFolder::Documents);
                           }},
               RoutingCase{"ProgramDirectory", Part::System, "", "",
                           [](HostServices& h, const HostText&) { h.ProgramDirectory(); }},
               RoutingCase{"ProgramFileName", Part::System, "", "",
                           [](HostServices& h, const HostText&) { h.ProgramFileName(); }},
               RoutingCase{"TerminateSelf", Part::System, "", "",
                           [](HostServices& h, const HostText&) { h.TerminateSelf(); }}),
    [](const auto& info) { return std::string(info.param.operation); });

}  // namespace
}  // namespace tarnwick
