// The settings file's side of export and restart: where an export goes,
// the restart script and its delay.
#include "settings/settings_commands.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The path is quoted because start takes its first quoted argument as a window title, hence the
// empty "". The delay becomes ping's -n count, and the script ends by deleting itself.
TEST(RestartScript, IsTheTemplateWithQuotedPathAndDelay) {
  EXPECT_EQ(RestartScriptOf("C:\\Program Files\\项目 工具\\Tarnwick 2.exe", 2),
            "@echo off \r\n"
            "@ping 127.0.0.1 -n 2 >nul\r\n"
            "start \"\" \"C:\\Program Files\\项目 工具\\Tarnwick 2.exe\"\r\n"
            "del Restart.bat");
}

// Text in the path that looks like template fields comes out as it is, and the delay still lands
// in the ping line.
TEST(RestartScript, ThePathGoesInFirstAndKeepsItsOwnDelayField) {
  EXPECT_EQ(RestartScriptOf("D:\\秒数\\<文件名>.exe", 7),
            "@echo off \r\n"
            "@ping 127.0.0.1 -n 7 >nul\r\n"
            "start \"\" \"D:\\秒数\\<文件名>.exe\"\r\n"
            "del Restart.bat");
}

// Each % becomes %% so the interpreter expands no variable, such as %PATH%, inside the path.
TEST(RestartScript, PercentInThePathIsDoubledForTheInterpreter) {
  EXPECT_EQ(RestartScriptOf("D:\\100%\\%PATH%.exe", 2),
            "@echo off \r\n"
            "@ping 127.0.0.1 -n 2 >nul\r\n"
            "start \"\" \"D:\\100%%\\%%PATH%%.exe\"\r\n"
            "del Restart.bat");
}

// No value, zero or a negative value gives 2.
TEST(RestartDelay, IsTwoUnlessOneOrMoreIsGiven) {
  EXPECT_EQ(RestartDelayOf(std::nullopt), 2);
  EXPECT_EQ(RestartDelayOf(0), 2);
  EXPECT_EQ(RestartDelayOf(-5), 2);
  EXPECT_EQ(RestartDelayOf(1), 1);
  EXPECT_EQ(RestartDelayOf(30), 30);
}

struct ExportPathCase {
  const char* name;
  Text folder;
  Text expected;
};

class ExportTargetTest : public ::testing::TestWithParam<ExportPathCase> {};

TEST_P(ExportTargetTest, PutsOneBackslashBetweenFolderAndFileName) {
  EXPECT_EQ(ExportTargetPathOf(GetParam().folder), GetParam().expected);
}

// A backslash is added only when the folder does not already end in one as a whole character, and
// an empty folder gives the bare file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTargetTest,
    ::testing::Values(
        ExportPathCase{"DriveRoot", "D:\\", "D:\\Tarnwick配置文件.ini"},
        ExportPathCase{"Folder", "D:\\导出 配置", "D:\\导出 配置\\Tarnwick配置文件.ini"},
        // 淺 is 0x9C 0x5C: its second byte is no backslash.
        ExportPathCase{"TrailByteBackslash", "D:\\淺", "D:\\淺\\Tarnwick配置文件.ini"},
        ExportPathCase{"Share", "\\\\server\\share", "\\\\server\\share\\Tarnwick配置文件.ini"},
        ExportPathCase{"Empty", "", "Tarnwick配置文件.ini"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
