// Reading a folder to its end, and telling a failure in the middle of it
// (a share that drops) from the end of the folder.
#include "host/directory_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

// Gives the named entries, then ends as it is told.
class ScriptedReader final : public DirectoryReader {
 public:
  ScriptedReader(std::vector<std::string> names, ListingStep last)
      : names_(std::move(names)), last_(last) {}
  ListingStep Next(DirectoryEntry& entry) override {
    if (next_ == names_.size()) return last_;
    entry.name = names_[next_++];
    entry.kind = FileKind::File;
    return ListingStep::Entry;
  }

 private:
  std::vector<std::string> names_;
  ListingStep last_;
  std::size_t next_ = 0;
};

struct ListingCase {
  const char* label;
  std::vector<std::string> names;
  ListingStep last;
  std::optional<std::vector<std::string>> expected;
};

class ReadAllEntriesTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ReadAllEntriesTest, GivesEveryEntryOrNothing) {
  ScriptedReader reader(GetParam().names, GetParam().last);
  const std::optional<std::vector<DirectoryEntry>> entries = ReadAllEntries(reader);
  ASSERT_EQ(entries.has_value(), GetParam().expected.has_value());
  if (!entries) return;
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : *entries) names.push_back(entry.name);
  EXPECT_EQ(names, *GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, ReadAllEntriesTest,
    ::testing::Values(
        ListingCase{"empty", {".", ".."}, ListingStep::End, std::vector<std::string>{}},
        ListingCase{"whole",
                    {".", "施工图", "..", "说明.txt"},
                    ListingStep::End,
                    std::vector<std::string>{"施工图", "说明.txt"}},
        ListingCase{"failsInTheMiddle", {"施工图", "说明.txt"}, ListingStep::Failed, std::nullopt},
        ListingCase{"failsAtOnce", {}, ListingStep::Failed, std::nullopt}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick
