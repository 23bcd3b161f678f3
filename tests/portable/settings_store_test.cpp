/*
 * Tests the settings store at three levels: parsing INI text into an IniDocument and reading a
 * value back through IniValueForReader, changing a document with Set and turning it back into text
 * with Serialize, and reading and writing whole files through a HostServices test host in a
 * temporary folder. The file-level tests cover size bounds, removal of leftover temporary files,
 * the lock file, and two threads storing at the same time. A forwarding host makes the lock, read
 * or replace step fail in turn, to check which outcome each failure gives and that the file on
 * disk stays byte for byte the same.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "settings/settings_store.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

// One lookup in a parsed file: the file text, the section and key asked for, and the text the
// reader should return; name becomes the test's name through the lambda at the end of the
// instantiation.
struct ReadCase {
  const char* name;
  std::string file;
  std::string section;
  std::string key;
  std::string expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsLikeTheProfileFunctions) {
  const ReadCase& c = GetParam();
  // RawValue gives an empty optional when the section or key is not found, so the reader
  // conversion, with its quote removal and length cut, runs only on a value that exists.
  const std::optional<std::string> raw = IniDocument::Parse(c.file).RawValue(c.section, c.key);
  // A lookup that finds nothing is compared as an empty string, so the cases for a missing
  // section, a missing key and a key with no "=" all expect "".
  EXPECT_EQ(raw ? IniValueForReader(*raw) : std::string(), c.expected);
}

// Traced examples: in DoubledQuotes the value ""v9"" loses only its outer pair and gives "v9" with
// its quotes; LoneQuote has no pair to remove, so the single quote stays; MixedQuotesStay keeps
// both ends because a single and a double quote do not form a pair; SectionToLastBracket takes the
// name up to the last "]" on the line, which gives "a]b".
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(ReadCase{"Plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
                      ReadCase{"BlanksTrimmed", "[s]\r\n  k \t=  v w \t\r\n", "s", "k", "v w"},
                      ReadCase{"QuotedKeepsInnerBlanks", "[s]\nk=\" v3 \"\n", "s", "k", " v3 "},
                      ReadCase{"DoubledQuotes", "[s]\nk=\"\"v9\"\"\n", "s", "k", "\"v9\""},
                      ReadCase{"InnerQuote", "[s]\nk=\"a\"b\"\n", "s", "k", "a\"b"},
                      ReadCase{"LoneQuote", "[s]\nk=\"\n", "s", "k", "\""},
                      ReadCase{"SingleQuotes", "[s]\nk='x'\n", "s", "k", "x"},
                      ReadCase{"MixedQuotesStay", "[s]\nk='x\"\n", "s", "k", "'x\""},
                      ReadCase{"CaseOfAsciiNames", "[Sec]\nKey=1\n", "sEC", "kEY", "1"},
                      ReadCase{"FirstDuplicateKeyWins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
                      ReadCase{"OnlyFirstSectionSearched", "[s]\na=1\n[s]\nb=2\n", "s", "b", ""},
                      ReadCase{"MissingSection", "[s]\nk=1\n", "t", "k", ""},
                      ReadCase{"MissingKey", "[s]\nk=1\n", "s", "x", ""},
                      ReadCase{"KeyWithoutEquals", "[s]\nk\n", "s", "k", ""},
                      ReadCase{"LoneCrEndsLine", "[s]\rk=1\rj=2", "s", "j", "2"},
                      ReadCase{"SectionToLastBracket", "[a]b] \nk=1\n", "a]b", "k", "1"},
                      ReadCase{"SectionNameTrimmed", "[ s ]\nk=1\n", "s", "k", "1"},
                      ReadCase{"HashAndSemicolonAreText", "[s]\nk=a;b#c\n", "s", "k", "a;b#c"},
                      ReadCase{"FirstEqualsSplits", "[s]\nk=a=b\n", "s", "k", "a=b"},
                      ReadCase{"ChineseNames", "[组合框]\r\n专业名称=室内<|>0<||>-1<|>\r\n",
                               "组合框", "专业名称", "室内<|>0<||>-1<|>"},
                      // 0x81 0x5A: the trail byte is "Z", which must not fold to "z".
                      ReadCase{"TrailByteNotFolded", "[s]\n\x81Z=1\n", "s", "\x81z", ""},
                      ReadCase{"TrailByteExact", "[s]\n\x81Z=1\n", "s", "\x81Z", "1"},
                      ReadCase{"KeyBeforeFirstSection", "k=1\n[s]\nk=2\n", "s", "k", "2"}),
    [](const auto& info) { return info.param.name; });

// Values the profile functions cut at 10239 bytes come back whole.
TEST(IniRead, ReadsLongValuesWhole) {
  // This value parses whole, and the next test cuts at kIniValueLimit, so both pass only while
  // kIniValueLimit is at least 200000.
  const std::string longValue(200000, 'x');
  const std::string file = "[s]\r\nk=" + longValue + "\r\n";
  EXPECT_EQ(IniValueForReader(*IniDocument::Parse(file).RawValue("s", "k")), longValue);
}

TEST(IniRead, CutsAValueAtTheReaderLimit) {
  // 50 bytes past the limit, and exactly kIniValueLimit bytes must come back, so the reader keeps
  // the first kIniValueLimit bytes and drops the rest.
  const std::string longValue(kIniValueLimit + 50, 'x');
  const std::string file = "[s]\r\nk=" + longValue + "\r\n";
  const std::string value = IniValueForReader(*IniDocument::Parse(file).RawValue("s", "k"));
  EXPECT_EQ(value, std::string(kIniValueLimit, 'x'));
}

// One Set on a parsed document: the text before it, the section, key and value passed to Set, and
// the exact text Serialize must produce.
struct WriteCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, RewritesTheFile) {
  const WriteCase& c = GetParam();
  IniDocument document = IniDocument::Parse(c.before);
  document.Set(c.section, c.key, c.value);
  // The output always ends its lines in CR LF, even where the input used bare LF, as
  // ReplacesInPlaceKeepingKeyCase shows.
  EXPECT_EQ(document.Serialize(), c.after);
}

// Traced rules: a new key goes after the last key of its section, before the blank line that ends
// it; a new section is added at the end after one blank line; leading blanks of key and value are
// dropped and trailing ones kept; a value is cut at its first CR or LF, so "a\r\n[x]\r\ny=1"
// stores only "a" and no section [x] is created; an empty section name writes above the first
// section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"NewFile", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        WriteCase{"NewKeyAtEndOfItsSection", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "c", "3",
                  "[s]\r\na=1\r\nc=3\r\n\r\n[t]\r\nb=2\r\n"},
        WriteCase{"NewSectionAtEnd", "[s]\r\na=1\r\n", "t", "b", "2",
                  "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n"},
        WriteCase{"ReplacesInPlaceKeepingKeyCase", "[s]\nKey=1\nz=2\n", "S", "key", "9",
                  "[s]\r\nKey=9\r\nz=2\r\n"},
        WriteCase{"LeadingBlanksDropped", "", "s", "  k", "  v ", "[s]\r\nk=v \r\n"},
        WriteCase{"ValueCutAtLineBreak", "", "s", "k", "a\r\n[x]\r\ny=1", "[s]\r\nk=a\r\n"},
        WriteCase{"ValueCutAtLoneLf", "", "s", "k", "a\nb", "[s]\r\nk=a\r\n"},
        WriteCase{"KeepsCommentsAndBlankLines", "; note\r\n[s]\r\n\r\nk=1\r\n", "s", "k", "2",
                  "; note\r\n[s]\r\n\r\nk=2\r\n"},
        WriteCase{"EmptySectionHead", "[s]\r\n[t]\r\n", "s", "k", "1", "[s]\r\nk=1\r\n[t]\r\n"},
        WriteCase{"KeyWithoutEqualsIsReplaced", "[s]\r\nk\r\nj=1\r\n", "s", "K", "2",
                  "[s]\r\nk=2\r\nj=1\r\n"},
        WriteCase{"NewKeyBeforeTheFirstSection", "[s]\r\na=1\r\n", "", "k", "v",
                  "k=v\r\n[s]\r\na=1\r\n"},
        WriteCase{"OnlyTheFirstSectionOfANameIsWritten", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "b",
                  "3", "[s]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n"},
        WriteCase{"NewSectionAfterTrailingBlankLine", "[s]\r\na=1\r\n\r\n", "t", "b", "2",
                  "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n"}),
    [](const auto& info) { return info.param.name; });

// dir_ is declared before host_, and members are built in the order they are declared, so the
// folder exists before host_ is made from its path; both path arguments of the host are that
// folder.
class IniFileTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(dir_.path(), dir_.path());
};

TEST_F(IniFileTest, WritesAndReadsThroughTheHost) {
  // A non-ASCII file name, so the host has to carry such paths through to the file system.
  const HostText file = dir_.Join("设置.ini");
  EXPECT_EQ(IniRead(*host_, file, "组合框", "甲方名称"), "");  // missing file
  ASSERT_TRUE(IniWrite(*host_, file, "组合框", "甲方名称", "某甲方<|>0<||>0<|>某甲方"));
  ASSERT_TRUE(IniWrite(*host_, file, "编辑框", "编辑框3", "D:\\项目"));
  EXPECT_EQ(IniRead(*host_, file, "组合框", "甲方名称"), "某甲方<|>0<||>0<|>某甲方");
  EXPECT_EQ(IniRead(*host_, file, "编辑框", "编辑框3"), "D:\\项目");
  // The written bytes: each new section comes after a blank line, and all lines end in CR LF.
  EXPECT_EQ(
      testing::ReadTestFile(file),
      "[组合框]\r\n甲方名称=某甲方<|>0<||>0<|>某甲方\r\n\r\n[编辑框]\r\n编辑框3=D:\\项目\r\n");
}

// The reader takes one pair of enclosing quotes off and trims blanks
// outside them, so a value that has quotes or blanks at its ends must come
// back with them, store after store.
TEST_F(IniFileTest, ValuesInQuotesOrBlanksComeBackAsTheyWere) {
  const HostText file = dir_.Join("a.ini");
  // Each value is stored, read back, stored again from what was read, and read once more, so the
  // stored form has to survive the reader's quote removal and blank trimming both times.
  for (const std::string value :
       {"'x'", "\"x\"", "''", "'", "'x", "x'", "'x\"", "'''']''", "\tD:\\项目", "\t\x81", " x",
        "x\t", " ", "\t", " 'x' ", "'\tx' ", "\" \"", " \"x", "x\" "}) {
    ASSERT_TRUE(IniWrite(*host_, file, "s", "k", value));
    EXPECT_EQ(IniRead(*host_, file, "s", "k"), value);
    ASSERT_TRUE(IniWrite(*host_, file, "s", "k", IniRead(*host_, file, "s", "k")));
    EXPECT_EQ(IniRead(*host_, file, "s", "k"), value) << "after a second store";
  }
}

TEST_F(IniFileTest, EmptyNamesReadAndWriteNothing) {
  const HostText file = dir_.Join("a.ini");
  // A store with an empty section or key name fails before any file is created, as the FileExists
  // check below shows.
  EXPECT_FALSE(IniWrite(*host_, file, "", "k", "v"));
  EXPECT_FALSE(IniWrite(*host_, file, "s", "", "v"));
  EXPECT_FALSE(host_->FileExists(file));
  ASSERT_TRUE(IniWrite(*host_, file, "s", "k", "v"));
  EXPECT_EQ(IniRead(*host_, file, "", "k"), "");
  EXPECT_EQ(IniRead(*host_, file, "s", ""), "");
}

// A settings file of the bound is read whole; one byte more and it is not
// read at all.
TEST_F(IniFileTest, ReadsAFileUpToTheBound) {
  const HostText file = dir_.Join("QKVA.ini");
  // Bytes is padded with newline bytes to exactly kIniFileLimit, so the file sits exactly at the
  // bound and still reads whole.
  Bytes bytes = "[s]\r\nk=v\r\n";
  bytes.resize(kIniFileLimit, '\n');
  testing::WriteTestFile(file, bytes);
  IniFileContent content = ReadIniFile(*host_, file);
  EXPECT_EQ(content.status, IniFileContent::Status::Read);
  EXPECT_EQ(content.bytes, bytes);

  // One byte over the bound gives TooLarge with no bytes, and IniRead then returns "" even though
  // k=v is in the file.
  testing::WriteTestFile(file, bytes + "\n");
  content = ReadIniFile(*host_, file);
  EXPECT_EQ(content.status, IniFileContent::Status::TooLarge);
  EXPECT_TRUE(content.bytes.empty());
  EXPECT_EQ(IniRead(*host_, file, "s", "k"), "");
}

// Several values set in one document, in the order a store sets them.
TEST(IniDocument, SetsManyValuesLikeOneAtATime) {
  // many takes every Set on one document; oneAtATime parses, sets and serializes again for each
  // entry; the two results must match.
  IniDocument many = IniDocument::Parse("[b]\r\nx=0\r\n\r\n[a]\r\nk=old\r\n");
  std::string oneAtATime = "[b]\r\nx=0\r\n\r\n[a]\r\nk=old\r\n";
  const std::vector<IniEntry> entries = {
      {"a", "k", "new"}, {"c", "n", "1"}, {"a", "j", "2"}, {"b", "y", "3"}, {"c", "n", "4"}};
  for (const IniEntry& entry : entries) {
    many.Set(entry.section, entry.key, entry.value);
    IniDocument single = IniDocument::Parse(oneAtATime);
    single.Set(entry.section, entry.key, entry.value);
    oneAtATime = single.Serialize();
  }
  EXPECT_EQ(many.Serialize(), oneAtATime);
  // Traced: "a" k is replaced in place, "c" is added once at the end and its second Set turns "1"
  // into "4", y goes after x in [b] before the blank line, and j goes after k.
  EXPECT_EQ(oneAtATime, "[b]\r\nx=0\r\ny=3\r\n\r\n[a]\r\nk=new\r\nj=2\r\n\r\n[c]\r\nn=4\r\n");
}

TEST_F(IniFileTest, LeavesNoTemporaryFilesBehind) {
  const HostText file = dir_.Join("a.ini");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(IniWrite(*host_, file, "s", "k", std::to_string(i)));
  int entries = 0;
  // Every entry in the folder is counted, so a temporary or lock file left by any of the three
  // stores makes the count exceed 1.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.fsPath())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(IniFileTest, StoreOfManyValuesWritesTheFileOnceAndLeavesNoLockFile) {
  const HostText file = dir_.Join("设置.ini");
  // The entry with an empty section and the one whose key is a single blank are skipped, and the
  // other two are written in one store.
  ASSERT_EQ(IniWrite(*host_, file,
                     {{"组合框", "甲方名称", "-1<|>"},
                      {"编辑框", "编辑框3", "D:\\x"},
                      {"", "k", "skipped"},
                      {"编辑框", " ", "skipped"}}),
            IniWriteOutcome::Written);
  EXPECT_EQ(testing::ReadTestFile(file),
            "[组合框]\r\n甲方名称=-1<|>\r\n\r\n[编辑框]\r\n编辑框3=D:\\x\r\n");
  // The lock file sits next to the settings file, named after it with ".lock" added.
  EXPECT_FALSE(host_->FileExists(file + ".lock"));
}

// Interrupted replacements of earlier runs: those of the store's own naming
// pattern that are older than a minute go; newer ones (a store running at
// this moment) and names a user may have chosen stay.
TEST_F(IniFileTest, StoreRemovesStaleTemporaryFilesOnly) {
  namespace fs = std::filesystem;
  // On Windows only names of digits, a hyphen and digits ending in ".tmp" count as leftovers;
  // elsewhere six letters or digits, with or without ".tmp". Any other length, a hyphen, or text
  // after ".tmp" keeps the file.
  const HostText file = dir_.Join("QKVA.ini");
#ifdef _WIN32
  const std::vector<std::string> stale = {"QKVA.ini.1234-5678.tmp"};
  const std::vector<std::string> kept = {"QKVA.ini.12-x.tmp", "QKVA.ini.bak",
                                         "QKVA.ini.1-2.tmp.txt"};
  const std::string fresh = "QKVA.ini.99-1.tmp";
#else
  // Six lower-case letters with the ending are ours too; without it, as
  // earlier versions wrote them, they could be a word a user chose.
  const std::vector<std::string> stale = {"QKVA.ini.aB3dE9.tmp", "QKVA.ini.abcdef.tmp",
                                          "QKVA.ini.aB3dE9", "QKVA.ini.ZZZZZZ"};
  const std::vector<std::string> kept = {"QKVA.ini.backup",     "QKVA.ini.bak",
                                         "QKVA.ini.aB3dE9x",    "QKVA.ini.aB-dE9",
                                         "QKVA.ini.aB-dE9.tmp", "QKVA.ini.aB3dE9.tmp.txt",
                                         "QKVA.ini.aB3dE.tmp"};
  const std::string fresh = "QKVA.ini.Q1w2E3.tmp";
#endif
  // Two minutes back puts these files past the one-minute age a leftover must reach before it is
  // removed.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const auto& names : {stale, kept}) {
    for (const std::string& name : names) {
      testing::WriteTestFile(dir_.Join(name), "x");
      // Files to be kept are aged as well, so only their name can keep them.
      fs::last_write_time(dir_.fsPath() / name, old);
    }
  }
  // fresh has a matching name but the current time, so only its age keeps it.
  testing::WriteTestFile(dir_.Join(fresh), "x");

  // Leftovers are removed as part of an ordinary store, not by a separate call.
  ASSERT_EQ(IniWrite(*host_, file, {{"s", "k", "v"}}), IniWriteOutcome::Written);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir_.fsPath() / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir_.fsPath() / name)) << name;
  EXPECT_TRUE(fs::exists(dir_.fsPath() / fresh));
}

// Two stores at once, each of its own keys: the lock makes one wait for
// the other, so that neither reads the file before the other has replaced it.
TEST_F(IniFileTest, ConcurrentStoresLoseNoKey) {
  constexpr int kRounds = 20;
  constexpr int kKeys = 7;
  for (int round = 0; round < kRounds; ++round) {
    // A new file each round, so every round starts from a missing file.
    const HostText file = dir_.Join(std::to_string(round).append(".ini"));
    // Each thread builds its entries, then spins until both have counted themselves ready, so the
    // two stores begin at nearly the same moment.
    std::atomic<int> ready{0};
    const auto store = [&](const std::string& prefix) {
      std::vector<IniEntry> entries;
      for (int k = 0; k < kKeys; ++k) {
        entries.push_back({"组合框", prefix + std::to_string(k), std::string(3000, 'v')});
      }
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
      EXPECT_EQ(IniWrite(*host_, file, entries), IniWriteOutcome::Written);
    };
    std::thread first(store, "a");
    std::thread second(store, "b");
    first.join();
    second.join();
    // Each thread stores 7 keys of its own; if one store read the file before the other replaced
    // it, that store's keys would be missing here.
    const IniDocument document = IniDocument::Parse(testing::ReadTestFile(file));
    for (const char* prefix : {"a", "b"}) {
      for (int k = 0; k < kKeys; ++k) {
        EXPECT_TRUE(document.RawValue("组合框", prefix + std::to_string(k)).has_value())
            << "round " << round << " key " << prefix << k;
      }
    }
  }
}

// A store that fails at one of its steps leaves the file as it was.
class FaultyStoreHost : public testing::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  // The name of the step to fail: "lock", "read" or "replace"; any other text lets every call
  // through to the wrapped host.
  std::string failing;

  std::unique_ptr<FileLock> LockExclusively(const HostText& path, int timeout) override {
    // A null lock is returned as if the lock could not be taken.
    return failing == "lock" ? nullptr : ForwardingHost::LockExclusively(path, timeout);
  }
  std::unique_ptr<ReadableFile> OpenForReading(const HostText& path) override {
    return failing == "read" ? nullptr : ForwardingHost::OpenForReading(path);
  }
  bool ReplaceFileAtomically(const HostText& path, const Bytes& bytes) override {
    // The && stops early, so when replace is the failing step the wrapped host's replace is never
    // called.
    return failing != "replace" && ForwardingHost::ReplaceFileAtomically(path, bytes);
  }
};

// A step to fail and the outcome IniWrite must report for it.
struct FaultCase {
  const char* failing;
  IniWriteOutcome expected;
};

class IniStoreFaultTest : public IniFileTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(IniStoreFaultTest, LeavesTheOldFile) {
  const HostText file = dir_.Join("QKVA.ini");
  // Seeds the file with two keys, so the failing store below has an existing file to read and
  // replace.
  ASSERT_EQ(IniWrite(*host_, file, {{"s", "a", "1"}, {"s", "b", "1"}}), IniWriteOutcome::Written);
  const Bytes before = testing::ReadTestFile(file);
  FaultyStoreHost faulty(*host_);
  faulty.failing = GetParam().failing;
  // The failing store both changes a key and adds section t, so any partial write would change the
  // bytes compared next.
  EXPECT_EQ(IniWrite(faulty, file, {{"s", "a", "2"}, {"t", "c", "2"}}), GetParam().expected);
  EXPECT_EQ(testing::ReadTestFile(file), before);
  // With failing cleared, a normal store must succeed, which it could not do while the failed
  // store still held the lock.
  faulty.failing.clear();
  EXPECT_EQ(IniWrite(faulty, file, {{"s", "a", "2"}}), IniWriteOutcome::Written)
      << "and no lock is left held";
}

// The failing step's name becomes each test's name.
INSTANTIATE_TEST_SUITE_P(Steps, IniStoreFaultTest,
                         ::testing::Values(FaultCase{"lock", IniWriteOutcome::NotLocked},
                                           FaultCase{"read", IniWriteOutcome::FileUnreadable},
                                           FaultCase{"replace", IniWriteOutcome::NotReplaced}),
                         [](const auto& info) { return std::string(info.param.failing); });

}  // namespace
}  // namespace tarnwick
