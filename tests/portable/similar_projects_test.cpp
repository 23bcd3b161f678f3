/*
 * Table-driven cases give SimilarProjectsIn a list of folder names, the cells of a project
 * register, a project name, a city and the run's own folder name, then compare the names it
 * returns. The register text is the header the program itself writes, followed by each case's
 * rows. A last test checks SimilarProjectsText, which turns the returned list into one message.
 */
#include "core/numbers/similar_projects.h"

#include <gtest/gtest.h>

#include "core/numbers/project_register.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

struct SimilarCase {
  const char* name;
  std::vector<Text> folders;
  Text registerBytes;  // rows below the default header
  Text projectName;
  Text city;
  std::vector<Text> expected;
};

class SimilarProjectsTest : public ::testing::TestWithParam<SimilarCase> {};

TEST_P(SimilarProjectsTest, FoldersAndRowsOfTheSameProject) {
  const SimilarCase& c = GetParam();
  // Appending no rows to an empty register gives only the header; everything after its first CRLF
  // is cut off before the case's rows are added.
  Text bytes = RegisterAppendBytes("", {});
  // The header as the program writes it (UTF-8), then the case's rows.
  bytes = bytes.substr(0, bytes.find("\r\n") + 2) + Utf8FromCp936(c.registerBytes);
  EXPECT_EQ(SimilarProjectsIn(c.folders, RegisterCells(bytes), c.projectName, c.city,
                              "2026-009 北京 某项目"),
            c.expected);
}

// A match needs the name and, when a city is given, the city too. The run's own folder is never
// listed, a folder and a row with the same text are listed once, and a register row is listed by
// its second column.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimilarProjectsTest,
    ::testing::Values(
        SimilarCase{"None", {"2603BJ北京别的项目"}, "", "某项目", "北京", {}},
        SimilarCase{"AnotherMonthsFolder",
                    {"2603BJ北京某项目", "2603SH上海某项目"},
                    "",
                    "某项目",
                    "北京",
                    {"2603BJ北京某项目"}},
        SimilarCase{"TheRunsOwnFolderIsNot", {"2026-009 北京 某项目"}, "", "某项目", "北京", {}},
        SimilarCase{"ARegisterRowWithNameAndCity",
                    {},
                    "2026-003,2026-003 某项目,2026-01-05,北京,某项目\r\n"
                    "2026-004,2026-004 某项目,2026-01-05,上海,某项目\r\n",
                    "某项目",
                    "北京",
                    {"2026-003 某项目"}},
        SimilarCase{"FolderAndRowNamedOnce",
                    {"2026-003 北京 某项目"},
                    "2026-003,2026-003 北京 某项目,2026-01-05,北京,某项目\r\n",
                    "某项目",
                    "北京",
                    {"2026-003 北京 某项目"}},
        SimilarCase{
            "NoCityMatchesOnTheNameAlone", {"2604某项目"}, "", "某项目", "", {"2604某项目"}},
        SimilarCase{"ABlankNameMatchesNothing", {"2604北京"}, "", " ", "北京", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimilarProjectsText, NamesTheFirstAndCountsTheRest) {
  EXPECT_EQ(SimilarProjectsText({}), "");
  EXPECT_EQ(SimilarProjectsText({"A"}), "已有同名项目：A");
  // With three names, the first is named and the count covers all three, the first included.
  EXPECT_EQ(SimilarProjectsText({"A", "B", "C"}), "已有同名项目：A 等 3 个");
}

}  // namespace
}  // namespace tarnwick
