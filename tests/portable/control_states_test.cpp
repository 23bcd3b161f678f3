// Storing and restoring the main window's control states through the real
// host's INI store, in a Documents folder of the test's own.
#include "settings/control_states.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "settings/control_states_by_kind.h"
#include "tests/support/memory_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {

// Everything the settings file can hold of a window, for comparing windows.
struct StoredState {
  std::map<Text, ComboState> combos;
  std::map<Text, Text> edits;
  std::map<Text, bool> checks;
  // The defaulted equality compares the three maps entry by entry, so two windows match only when
  // every control name and every stored value agree; the maps are ordered by name, so the order in
  // which a window lists its controls does not matter.
  friend bool operator==(const StoredState&, const StoredState&) = default;
};

// Googletest finds this PrintTo through the StoredState argument, so a failed comparison prints
// one control per line. Combos print in their file encoding, edit texts in brackets so that end
// blanks show, and check states as 1 or 0 because the stream has no boolalpha.
void PrintTo(const StoredState& state, std::ostream* out) {
  for (const auto& [name, combo] : state.combos) {
    *out << "\n" << name << ": " << EncodeComboValue(combo);
  }
  for (const auto& [name, text] : state.edits) *out << "\n" << name << ": [" << text << "]";
  for (const auto& [name, checked] : state.checks) *out << "\n" << name << ": " << checked;
}

namespace {

using namespace control_names;
using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;

// Takes the snapshot the tests compare. Each combo box gives its items in order with their
// numbers, then its selection and the text it shows; each edit box gives its text; each check box
// gives its state.
StoredState StateOf(const MemoryWindow& window) {
  StoredState state;
  for (const Text& name : window.ControlsOfKind(ControlKind::ComboBox)) {
    ComboState& combo = state.combos[name];
    for (int i = 0; i < window.ItemCount(name); ++i) {
      combo.items.push_back({window.ItemText(name, i), window.ItemNumber(name, i)});
    }
    combo.selection = window.Selection(name);
    combo.currentText = window.ComboText(name);
  }
  for (const Text& name : window.ControlsOfKind(ControlKind::EditBox)) {
    state.edits[name] = window.EditText(name);
  }
  for (const Text& name : window.ControlsOfKind(ControlKind::CheckBox)) {
    state.checks[name] = window.IsChecked(name);
  }
  return state;
}

// The item part that each of the six slot boxes writes: every element text followed by its number
// 0, with "<||>" between items. A stored line adds "selection<|>text" after it. For example,
// "5<|>项目名称" is index 5, which counts from 创建日期 at 0.
constexpr char kElementPieces[] =
    "创建日期<|>0<||>项目城市<|>0<||>城市首字母<|>0<||>甲方名称<|>0<||>专业名称<|>0<||>"
    "项目名称<|>0<||>自定字符<|>0<||>分隔符号<|>0<||>此项留空<|>0<||>项目编号<|>0<||>";

// Each test gets its own Documents and Desktop folders, a host rooted in them, and a main window
// dated 2023-04-01. Members are built in declaration order, so both folders exist before host_ is
// made from their paths.
class ControlStatesTest : public ::testing::Test {
 protected:
  // The tests' own idea of the settings file; DocumentsSettingsPath must produce exactly this
  // path.
  HostText SettingsFile() const { return documents_.Join("QKVA.ini"); }
  void WriteSettings(const Bytes& bytes) const { WriteTestFile(SettingsFile(), bytes); }
  // Static, so a test can build a second, untouched window with the same description and date to
  // restore into.
  static MemoryWindow FreshWindow() { return MemoryWindow(MainWindowDescription(), {2023, 4, 1}); }

  TempDir documents_;
  TempDir desktop_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  MemoryWindow window_ = FreshWindow();
};

TEST_F(ControlStatesTest, DocumentsSettingsPath) {
  EXPECT_EQ(DocumentsSettingsPath(*host_), SettingsFile());
}

// The city and project name boxes are filled but must not appear among the edit keys.
TEST_F(ControlStatesTest, FirstStartIsStoredInOrderWithoutCityAndProjectName) {
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  StoreSettings(*host_, *host_, window_);
  const Text elements = kElementPieces;
  // The whole file as bytes. Sections come in the order combo, edit, check, each line ends in
  // CRLF, and each section but the last is followed by an empty line. Keys follow the store's own
  // order, not a sorted one. The client box, which has no items, stores only "-1<|>": no selection
  // and an empty text.
  const Bytes expected =
      "[组合框]\r\n"
      "组合框2=" +
      elements +
      "8<|>此项留空\r\n"
      "组合框3=" +
      elements +
      "8<|>此项留空\r\n"
      "组合框6=" +
      elements +
      "5<|>项目名称\r\n"
      "组合框5=" +
      elements +
      "1<|>项目城市\r\n"
      "组合框4=" +
      elements +
      "2<|>城市首字母\r\n"
      "组合框1=" +
      elements +
      "0<|>创建日期\r\n"
      "甲方名称=-1<|>\r\n"
      "日期格式=年年月月<|>0<||>年年<|>0<||>年年月月日日<|>0<||>年年-月月<|>0<||>"
      "年年-月月-日日<|>0<||>年年年年-月月日日<|>0<||>0<|>年年月月\r\n"
      "专业名称=室内硬装<|>0<||>室内软装<|>0<||>灯光设计<|>0<||>建筑设计<|>0<||>"
      "景观设计<|>0<||>规划设计<|>0<||>0<|>\r\n"
      "\r\n"
      "[编辑框]\r\n"
      "编辑框6=\r\n"
      "编辑框5=\r\n"
      "编辑框4=\r\n"
      "编辑框7={年年年年}-{序号3}\r\n"
      "编辑框3=\r\n"
      "\r\n"
      "[选择框]\r\n"
      "复选框2=假\r\n";
  EXPECT_EQ(ReadTestFile(SettingsFile()), expected);
}

// Blanks and tabs at the ends of a value are kept too, though the reader
// trims them: the store encloses such values in quotes.
TEST_F(ControlStatesTest, StoreThenRestoreGivesBackEveryState) {
  // Every control kind gets a value unlike its default, including a quote, a tab, a line break,
  // blanks at both ends and negative item numbers, so each encoding rule is exercised in one round
  // trip.
  window_.SetSelection("组合框1", 6);
  window_.SetSelection("组合框4", 0);
  window_.SetSelection("组合框2", 7);
  window_.SetSelection(kDateFormatBox, 4);
  window_.AddItem(kClientBox, " 某\"甲\"方", 0);
  window_.AddItem(kClientBox, "乙方", 7);
  window_.SetSelection(kClientBox, 1);
  window_.SetComboText(kClientBox, "新甲方\t");
  window_.RemoveItem(kDisciplineBox, 0);
  window_.AddItem(kDisciplineBox, "室内设计", -2);
  window_.SetSelection(kDisciplineBox, 5);
  window_.SetEditText(kOutputDirectoryBox, "D:\\项目\r\n第二行");
  window_.SetEditText(kTemplateBox, "\tC:\\我的 模板\\a.zip ");
  window_.SetEditText(kCustomCharactersBox, " A B ");
  window_.SetEditText(kSeparatorBox, " ");
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kNumberFormatBox, "B1-{年年}{序号3}");
  window_.SetChecked(kRegisterCheckBox, true);
  StoredState expected = StateOf(window_);

  StoreSettings(*host_, *host_, window_);
  EXPECT_EQ(StateOf(window_), expected) << "storing changes no control";
  // The spaces in " A B " in the custom characters box are written as [kg] markers, so the
  // reader's trimming cannot lose them.
  EXPECT_NE(ReadTestFile(SettingsFile()).find("编辑框5=[kg]A[kg]B[kg]\r\n"), Bytes::npos);

  MemoryWindow restored = FreshWindow();
  RestoreSettings(*host_, *host_, restored);
  // The city is never stored, so the fresh window keeps its empty city box while every other value
  // must come back.
  expected.edits[kCityBox] = "";
  EXPECT_EQ(StateOf(restored), expected);
}

// Storing does not put the encoded "[kg]" form back into the box, so the second store encodes the
// same raw "- -" and writes identical bytes, and restoring decodes it back.
TEST_F(ControlStatesTest, StoringTwiceStoresTheEncodedBoxesUnchanged) {
  window_.SetEditText(kSeparatorBox, "- -");
  StoreSettings(*host_, *host_, window_);
  const Bytes once = ReadTestFile(SettingsFile());
  StoreSettings(*host_, *host_, window_);
  EXPECT_EQ(ReadTestFile(SettingsFile()), once);
  MemoryWindow restored = FreshWindow();
  RestoreSettings(*host_, *host_, restored);
  EXPECT_EQ(restored.EditText(kSeparatorBox), "- -");
}

// With no settings file, restoring leaves the window as it was and must not create the file
// either.
TEST_F(ControlStatesTest, MissingFileChangesNothing) {
  window_.SetEditText(kOutputDirectoryBox, "D:\\已有");
  const StoredState before = StateOf(window_);
  RestoreSettings(*host_, *host_, window_);
  EXPECT_EQ(StateOf(window_), before);
  EXPECT_FALSE(host_->FileExists(SettingsFile())) << "restoring writes nothing";
}

// The listener is installed before restoring, so it sees the TextChanged events that the restore
// raises. The city and project name are read from the file even though a store never writes them.
TEST_F(ControlStatesTest, CityAndProjectNameInTheFileAreRestoredAndTracked) {
  WriteSettings("[编辑框]\r\n编辑框1=上海\r\n编辑框2=某项目\r\n");
  std::vector<Text> changed;
  window_.SetEventListener([&](TextView name, ControlEvent event) {
    if (event == ControlEvent::TextChanged) changed.emplace_back(name);
  });
  RestoreSettings(*host_, *host_, window_);
  EXPECT_EQ(window_.EditText(kCityBox), "上海");
  EXPECT_EQ(window_.EditText(kProjectNameBox), "某项目");
  EXPECT_NE(std::find(changed.begin(), changed.end(), kCityBox), changed.end());
}

// Keys are matched only within their own section. 编辑框3 under the combo section, 组合框1 under the
// edit section, unknown keys such as 组合框9, 编辑框9 and 选择框1, and the whole [其它] section all leave the
// window unchanged.
TEST_F(ControlStatesTest, UnknownKeysAndSectionsAreIgnored) {
  WriteSettings(
      "[组合框]\r\n组合框9=a<|>0<||>0<|>a\r\n编辑框3=-1<|>\r\n"
      "[编辑框]\r\n编辑框9=x\r\n组合框1=-1<|>\r\n"
      "[选择框]\r\n选择框1=真\r\n[其它]\r\n编辑框3=y\r\n");
  const StoredState before = StateOf(window_);
  RestoreSettings(*host_, *host_, window_);
  EXPECT_EQ(StateOf(window_), before);
}

TEST_F(ControlStatesTest, EmptyEditValueKeepsWhatTheWindowHas) {
  // Writes "编辑框n=" lines with empty values; restoring them must not clear a box that already holds
  // text.
  StoreSettings(*host_, *host_, window_);  // every edit box empty
  MemoryWindow next = FreshWindow();
  next.SetEditText(kTemplateBox, "C:\\a.zip");
  RestoreSettings(*host_, *host_, next);
  EXPECT_EQ(next.EditText(kTemplateBox), "C:\\a.zip");
}

// A value written by hand (or by an older program) and what the box shows
// after restoring it.
struct RestoreCase {
  // Becomes the test name suffix through the instantiation's lambda, so each name must be unique
  // and usable as an identifier.
  const char* name;
  // The key written under [组合框], which is also the control whose restored state is compared.
  const char* box;
  Text line;  // the value's line in the file, as written
  ComboState expected;
};

// Derives from the fixture, so every case gets fresh folders and a fresh window.
class ComboRestoreTest : public ControlStatesTest,
                         public ::testing::WithParamInterface<RestoreCase> {};

// Only the one key is written, so every other control keeps its fresh state and only c.box is
// compared.
TEST_P(ComboRestoreTest, ShowsTheDecodedState) {
  const RestoreCase& c = GetParam();
  WriteSettings("[组合框]\r\n" + Text(c.box) + "=" + c.line + "\r\n");
  RestoreSettings(*host_, *host_, window_);
  EXPECT_EQ(StateOf(window_).combos[c.box], c.expected);
}

// The state a slot box shows after restoring: the program's own element items, each with number 0,
// and the given selection. The shown text is the selected item's text, or empty for a negative
// selection; for example, 8 shows the ninth item's text.
ComboState ElementListSelecting(int selection) {
  ComboState state;
  for (const Text& item : ItemTextsOf(ItemList::Elements)) state.items.push_back({item, 0});
  state.selection = selection;
  state.currentText = selection >= 0 ? state.items[static_cast<std::size_t>(selection)].text : "";
  return state;
}

// Like ElementListSelecting but for the date formats. It has no case for a negative selection, so
// callers pass an index inside the list.
ComboState DateFormatsSelecting(int selection) {
  ComboState state;
  for (const Text& item : ItemTextsOf(ItemList::DateFormats)) state.items.push_back({item, 0});
  state.selection = selection;
  state.currentText = state.items[static_cast<std::size_t>(selection)].text;
  return state;
}

// Editable boxes take their items from the file; a selection past the end is clamped to the last
// index (5 with three items gives 2, "Z"), and one below -1 becomes -1 with an empty text. With a
// trailing "<||>", the last item piece "B<|>0" is read as the state, giving selection 0 and text
// "0". Fixed lists keep their items and take only the selection. In a slot box, 99 becomes 8
// (此项留空), while 9 still picks 项目编号. "#引号" decodes to a quote, and the full-width "９" is read as 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboRestoreTest,
    ::testing::Values(
        RestoreCase{"SelectionBeyondSelectsLast",
                    "专业名称",
                    "X<|>0<||>Y<|>0<||>Z<|>0<||>5<|>Z",
                    {{{"X", 0}, {"Y", 0}, {"Z", 0}}, 2, "Z"}},
        RestoreCase{"SelectionFarBelowSelectsNothing",
                    "专业名称",
                    "X<|>0<||>Y<|>0<||>-7<|>",
                    {{{"X", 0}, {"Y", 0}}, -1, ""}},
        RestoreCase{"StatePieceAloneEmptiesTheList", "专业名称", "-1<|>abc", {{}, -1, "abc"}},
        RestoreCase{"TrailingDelimiterLosesTheLastItem",
                    "专业名称",
                    "A<|>0<||>B<|>0<||>",
                    {{{"A", 0}}, 0, "0"}},
        // The drop-down lists keep the program's items; the file only chooses.
        RestoreCase{"FixedListTakesOnlyTheSelection", "组合框1", "X<|>0<||>Y<|>0<||>Z<|>0<||>5<|>",
                    ElementListSelecting(5)},
        // A slot past the end of the elements (a damaged file) stays blank
        // instead of taking project numbers; only a stored 9 means 项目编号.
        RestoreCase{"SlotSelectionBeyondLeavesTheSlotBlank", "组合框4", "X<|>0<||>99<|>X",
                    ElementListSelecting(8)},
        RestoreCase{"SlotStoredProjectNumber", "组合框4", "9<|>", ElementListSelecting(9)},
        RestoreCase{"OtherFixedListSelectionBeyondSelectsLast", "日期格式", "99<|>",
                    DateFormatsSelecting(static_cast<int>(kDateStampFormatTexts.size()) - 1)},
        RestoreCase{"FixedListCannotBeEmptied", "组合框1", "-1<|>abc", ElementListSelecting(-1)},
        RestoreCase{"FixedListSelectionFarBelow", "组合框6", "-7<|>", ElementListSelecting(-1)},
        RestoreCase{"DateFormatsKeepTheirItems", "日期格式", "年年<|>0<||>3<|>其它",
                    DateFormatsSelecting(3)},
        RestoreCase{
            "EditableKeepsATextNotInTheList", "甲方名称", "A<|>0<||>0<|>B", {{{"A", 0}}, 0, "B"}},
        RestoreCase{"QuoteMarkersAndNumbers",
                    "甲方名称",
                    "#引号A#引号<|>９<||>-1<|>#引号",
                    {{{"\"A\"", 9}}, -1, "\""}},
        // The reader drops blanks at both ends of the whole value.
        RestoreCase{"BlanksTrimmedAtTheEnds",
                    "甲方名称",
                    "  A <|>0<||> B <|>1<||>0<|> C  ",
                    {{{"A ", 0}, {" B ", 1}}, 0, " C"}},
        // One pair of enclosing quotes is removed by the reader; the
        // program never writes a raw quote, but a hand-made file may.
        RestoreCase{"EnclosingQuotesRemoved", "甲方名称", "\"-1<|>A\"", {{}, -1, "A"}},
        RestoreCase{"EmptyValueChangesNothing",
                    "专业名称",
                    "",
                    {{{"室内硬装", 0},
                      {"室内软装", 0},
                      {"灯光设计", 0},
                      {"建筑设计", 0},
                      {"景观设计", 0},
                      {"规划设计", 0}},
                     0,
                     ""}}),
    [](const auto& info) { return info.param.name; });

// One edit-box case: the test name suffix, the key under [编辑框], the stored value, and the text the
// box must show.
struct EditRestoreCase {
  const char* name;
  const char* box;
  Text line;
  Text expected;
};

class EditRestoreTest : public ControlStatesTest,
                        public ::testing::WithParamInterface<EditRestoreCase> {};

// The box starts as "原有", so the empty-value case can show that nothing was overwritten.
TEST_P(EditRestoreTest, ShowsTheDecodedText) {
  const EditRestoreCase& c = GetParam();
  window_.SetEditText(c.box, "原有");
  WriteSettings("[编辑框]\r\n" + Text(c.box) + "=" + c.line + "\r\n");
  RestoreSettings(*host_, *host_, window_);
  EXPECT_EQ(window_.EditText(c.box), c.expected);
}

// "><br><" decodes to CRLF and "#引号" to a quote; "[kg]" becomes a space only in 编辑框5 and 编辑框6.
// Those two boxes drop line breaks and control characters before reading markers. So "[kg\x01]x"
// loses \x01, becomes "[kg]x" and then " x", and "-><br><\t\x01[kg]\x7F_" becomes "- _".
INSTANTIATE_TEST_SUITE_P(
    Cases, EditRestoreTest,
    ::testing::Values(
        EditRestoreCase{"LineBreakAndQuote", "编辑框3", "a><br><b#引号", "a\r\nb\""},
        EditRestoreCase{"BlanksTrimmed", "编辑框3", "  a b  ", "a b"},
        EditRestoreCase{"TypedSpaceMarkerBecomesASpace", "编辑框5", "[kg]x[kg]", " x "},
        EditRestoreCase{"SpaceMarkerOnlyInTheTwoBoxes", "编辑框4", "[kg]x", "[kg]x"},
        EditRestoreCase{"OneSpaceSeparator", "编辑框6", "[kg]", " "},
        EditRestoreCase{"EmptyValueKeepsTheText", "编辑框3", "", "原有"},
        // The separator and custom characters go into names:
        // no line breaks or other control characters.
        EditRestoreCase{"SeparatorLosesControlCharacters", "编辑框6", "-><br><\t\x01[kg]\x7F_",
                        "- _"},
        EditRestoreCase{"CustomCharactersLoseLineBreaks", "编辑框5", "A><br><B", "AB"},
        EditRestoreCase{"DroppedControlLeavesNoMarker", "编辑框5", "[kg\x01]x", " x"},
        EditRestoreCase{"OtherBoxesKeepLineBreaks", "编辑框3", "A><br><B", "A\r\nB"}),
    [](const auto& info) { return info.param.name; });

// Far beyond the 10239 bytes of the profile functions.
TEST_F(ControlStatesTest, FiveHundredClientsComeBackExactly) {
  // The item numbers cycle through 0 to 6, so numbers as well as texts must survive the long
  // value.
  for (int i = 0; i < 500; ++i) {
    window_.AddItem(kClientBox, "甲方名称第" + NumberToText(i) + "号有限公司", i % 7);
  }
  window_.SetSelection(kClientBox, 437);
  window_.SetComboText(kClientBox, "正在输入的甲方");
  const StoredState expected = StateOf(window_);
  // An assertion, because restoring from a failed store would only report unrelated mismatches.
  ASSERT_TRUE(StoreSettings(*host_, *host_, window_).Stored());

  MemoryWindow restored = FreshWindow();
  EXPECT_TRUE(RestoreSettings(*host_, *host_, restored).Usable());
  EXPECT_EQ(StateOf(restored), expected);
}

TEST_F(ControlStatesTest, EditTextOfAMebibyteComesBackWholeAndLongerIsCut) {
  // A value of exactly kIniValueLimit bytes must come back whole.
  window_.SetEditText(kOutputDirectoryBox, Text(kIniValueLimit, 'x'));
  StoreSettings(*host_, *host_, window_);
  MemoryWindow restored = FreshWindow();
  RestoreSettings(*host_, *host_, restored);
  EXPECT_EQ(restored.EditText(kOutputDirectoryBox).size(), kIniValueLimit);

  // The same window is restored again from a value 10 bytes over the limit; the reader keeps only
  // its first kIniValueLimit bytes.
  WriteSettings("[编辑框]\r\n编辑框3=" + Text(kIniValueLimit + 10, 'y') + "\r\n");
  RestoreSettings(*host_, *host_, restored);
  EXPECT_EQ(restored.EditText(kOutputDirectoryBox), Text(kIniValueLimit, 'y'));
}

// Storing writes into the file only: whatever the boxes hold, they hold it
// afterwards, and a second store writes the same file.
TEST_F(ControlStatesTest, StoringChangesNoControl) {
  // Texts with an inner blank, blanks and quotes at both ends, a bare marker and a marker inside
  // other text. Each one goes into every edit box and the client box, and is stored twice to check
  // that the window is unchanged and the file identical.
  for (const Text& text : {Text("A B"), Text(" \"x\" "), Text("[kg]"), Text("a[kg] b")}) {
    MemoryWindow window = FreshWindow();
    for (const Text& box : window.ControlsOfKind(ControlKind::EditBox)) {
      window.SetEditText(box, text);
    }
    window.SetComboText(kClientBox, text);
    const StoredState before = StateOf(window);
    StoreSettings(*host_, *host_, window);
    const Bytes once = ReadTestFile(SettingsFile());
    StoreSettings(*host_, *host_, window);
    EXPECT_EQ(StateOf(window), before) << text;
    EXPECT_EQ(ReadTestFile(SettingsFile()), once) << text;
  }
}

TEST_F(ControlStatesTest, FileLargerThanTheBoundIsNotRead) {
  Bytes file = "[编辑框]\r\n编辑框3=D:\\大\r\n";
  // The file is padded with line feeds to one byte past kIniFileLimit, so only its size makes it
  // unreadable.
  file.resize(kIniFileLimit + 1, '\n');
  WriteSettings(file);
  const StoredState before = StateOf(window_);
  const SettingsRestoreResult result = RestoreSettings(*host_, *host_, window_);
  EXPECT_EQ(result.status, IniFileContent::Status::TooLarge);
  EXPECT_EQ(StateOf(window_), before);
  EXPECT_NE(RestoreFailureMessage(result).find(SettingsFile()), Text::npos);

  // Nor is it replaced by a store: it is no file of ours.
  const SettingsStoreResult stored = StoreSettings(*host_, *host_, window_);
  EXPECT_EQ(stored.outcome, IniWriteOutcome::FileTooLarge);
  EXPECT_EQ(ReadTestFile(SettingsFile()), file);
}

TEST_F(ControlStatesTest, StoreThatWouldPassTheBoundIsRefused) {
  // Each value alone is within the value limit, but four together would make a file past the
  // bound; the store refuses before creating any file.
  window_.SetEditText(kOutputDirectoryBox, Text(kIniValueLimit, 'x'));
  window_.SetEditText(kTemplateBox, Text(kIniValueLimit, 'x'));
  window_.SetEditText(kCustomCharactersBox, Text(kIniValueLimit, 'x'));
  window_.SetEditText(kSeparatorBox, Text(kIniValueLimit, 'x'));
  const SettingsStoreResult stored = StoreSettings(*host_, *host_, window_);
  EXPECT_EQ(stored.outcome, IniWriteOutcome::ResultTooLarge);
  EXPECT_FALSE(host_->FileExists(SettingsFile()));
  EXPECT_NE(StoreFailureMessage(stored).find(SettingsFile()), Text::npos);
}

// A folder stands where the settings file should be. Both directions fail, both messages name the
// path, and the folder survives.
TEST_F(ControlStatesTest, StoreOntoAFolderIsReportedAndRestoreFromItToo) {
  ASSERT_TRUE(host_->MakeDirectory(SettingsFile()));
  const SettingsStoreResult stored = StoreSettings(*host_, *host_, window_);
  EXPECT_FALSE(stored.Stored());
  EXPECT_NE(StoreFailureMessage(stored).find(SettingsFile()), Text::npos);
  EXPECT_TRUE(host_->IsDirectory(SettingsFile()));
  const SettingsRestoreResult restored = RestoreSettings(*host_, *host_, window_);
  EXPECT_FALSE(restored.Usable());
  EXPECT_NE(RestoreFailureMessage(restored).find(SettingsFile()), Text::npos);
}

// Exclusions split at "|" and match whole names byte for byte. Only 编辑框3 and 编辑框2 match, so five
// keys are written, while the call returns 7, so its result is not the number of keys written.
TEST_F(ControlStatesTest, ExclusionsCompareWholeNamesByteForByte) {
  for (const Text& box : window_.ControlsOfKind(ControlKind::EditBox)) {
    window_.SetEditText(box, "有");
  }
  Text path = documents_.Join("其它.ini");
  // "编辑框1 " has an extra blank, and 0x81 0x7C is one character whose
  // second byte is "|": neither excludes anything.
  EXPECT_EQ(SaveControlStates(*host_, *host_, window_, ControlKind::EditBox, path,
                              "编辑框1 |编辑框3|\x81|编辑框6||编辑框2"),
            7);
  // A non-empty path is left as given; only an empty one is replaced, as the DefaultSettingsPath
  // test shows.
  EXPECT_EQ(path, documents_.Join("其它.ini"));
  const Bytes file = ReadTestFile(path);
  EXPECT_EQ(file,
            "[编辑框]\r\n编辑框6=有\r\n编辑框5=有\r\n编辑框4=有\r\n编辑框7=有\r\n编辑框1=有\r\n");
}

// The register box is the main window's one stored check box (the
// right-click entry's box shows the registry).
TEST_F(ControlStatesTest, TheRegisterBoxIsTheMainWindowsStoredCheckBox) {
  Text path = SettingsFile();
  window_.SetChecked(kRegisterCheckBox, true);
  // With no exclusions, only 复选框2 is written.
  EXPECT_EQ(SaveControlStates(*host_, *host_, window_, ControlKind::CheckBox, path, ""), 1);
  EXPECT_EQ(ReadTestFile(path), "[选择框]\r\n复选框2=真\r\n");
  WriteSettings("[选择框]\r\n复选框2=假\r\n");
  // Loading reads the file just overwritten with 假, so the box that was checked a moment before is
  // unchecked.
  EXPECT_EQ(LoadControlStates(*host_, *host_, window_, ControlKind::CheckBox, path), 1);
  EXPECT_FALSE(window_.IsChecked(kRegisterCheckBox));
}

// A settings file without the number settings (as earlier versions wrote
// them) leaves their defaults: the default format and the register box
// off. A slot stored at position 9 holds the project number.
TEST_F(ControlStatesTest, AnEarlierSettingsFileKeepsTheNumberDefaults) {
  // A file with only the slot box 组合框1 stored at selection 9 and the output folder; the number
  // format and register keys are absent, so their defaults must remain.
  WriteSettings("[组合框]\r\n组合框1=" + Text(kElementPieces) +
                "9<|>\r\n[编辑框]\r\n编辑框3=D:\\项目\r\n");
  RestoreSettings(*host_, *host_, window_);
  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), "D:\\项目");
  EXPECT_EQ(window_.Selection(kSlotBoxes[0]), static_cast<int>(ElementKind::ProjectNumber));
  EXPECT_EQ(window_.EditText(kNumberFormatBox), "{年年年年}-{序号3}");
  EXPECT_FALSE(window_.IsChecked(kRegisterCheckBox));
}

TEST_F(ControlStatesTest, CheckBoxesOfAnotherWindow) {
  // A window with three check boxes and no other controls, to show that check boxes are stored by
  // their own names for any window.
  WindowDescription description{.title = "t", .width = 100, .height = 100, .collapsedWidth = 100};
  for (const char* name : {"选择框1", "选择框2", "选择框3"}) {
    description.controls.push_back({.name = name, .type = ControlType::CheckBox});
  }
  MemoryWindow window(description, CalendarDate{});
  window.SetChecked("选择框2", true);
  Text path = documents_.Join("选择.ini");
  // 选择框3 is excluded, so two keys are written while the call returns 3.
  EXPECT_EQ(SaveControlStates(*host_, *host_, window, ControlKind::CheckBox, path, "选择框3"), 3);
  EXPECT_EQ(ReadTestFile(path), "[选择框]\r\n选择框1=假\r\n选择框2=真\r\n");

  WriteTestFile(path, "[选择框]\r\n选择框1=是\r\n选择框2=假\r\n选择框3=\r\n");
  window.SetChecked("选择框3", true);
  EXPECT_EQ(LoadControlStates(*host_, *host_, window, ControlKind::CheckBox, path), 3);
  EXPECT_TRUE(window.IsChecked("选择框1")) << "anything but 假 checks";
  EXPECT_FALSE(window.IsChecked("选择框2"));
  EXPECT_TRUE(window.IsChecked("选择框3")) << "an empty value changes nothing";
}

// The default file lies in the test program's own folder; the fixture
// removes what it made there.
class DefaultSettingsPathTest : public ControlStatesTest {
 protected:
  // Records whether the data folder existed before the test, so the destructor removes only what
  // the test made. host_ is usable here because the base fixture is fully built first.
  DefaultSettingsPathTest()
      : dataDir_(host_->ProgramDirectory() + "\\data"),
        dataDirExisted_(host_->IsDirectory(dataDir_)) {}
  // Uses the error_code overloads, so a file or folder that was never made raises no exception
  // during destruction.
  ~DefaultSettingsPathTest() override {
    std::error_code ignored;
    std::filesystem::remove(testing::FsPath(dataDir_ + "\\setsoft.ini"), ignored);
    if (!dataDirExisted_) std::filesystem::remove(testing::FsPath(dataDir_), ignored);
  }

  HostText dataDir_;
  bool dataDirExisted_;
};

// Both calls take an empty path variable and must fill it with ProgramDirectory\data\setsoft.ini,
// creating the data folder on save.
TEST_F(DefaultSettingsPathTest, EmptyPathBecomesTheDefaultInTheCallersVariable) {
  window_.SetEditText(kOutputDirectoryBox, "D:\\默认");
  Text path;
  EXPECT_EQ(SaveControlStates(*host_, *host_, window_, ControlKind::EditBox, path, ""), 7);
  EXPECT_EQ(path, host_->ProgramDirectory() + "\\data\\setsoft.ini");
  EXPECT_TRUE(host_->IsDirectory(dataDir_));

  MemoryWindow restored = FreshWindow();
  Text loadPath;
  EXPECT_EQ(LoadControlStates(*host_, *host_, restored, ControlKind::EditBox, loadPath), 7);
  EXPECT_EQ(loadPath, path);
  EXPECT_EQ(restored.EditText(kOutputDirectoryBox), "D:\\默认");
}

// The chain splits at backslash bytes but not at a second byte of a double-byte character. Listing
// 一 must find a single level named 昞, not a split one.
TEST_F(ControlStatesTest, DirectoryChainCreatesEveryMissingLevel) {
  // The second byte of 昞 is a backslash byte; it does not end a level.
  const HostText deepest = documents_.Join("一\\昞\\三");
  CreateDirectoryChain(*host_, deepest);
  EXPECT_TRUE(host_->IsDirectory(deepest));
  std::vector<std::filesystem::path> levels;
  for (const auto& entry :
       std::filesystem::directory_iterator(testing::FsPath(documents_.Join("一")))) {
    levels.push_back(entry.path().filename());
  }
  EXPECT_EQ(levels, std::vector<std::filesystem::path>{testing::FsPath("昞")});

  // A trailing backslash and levels that already exist must neither fail nor change the result.
  CreateDirectoryChain(*host_, deepest + "\\");  // existing levels are no obstacle
  EXPECT_TRUE(host_->IsDirectory(deepest));
}

// "甲乙" is relative to the current folder. If it is made, it is removed before the assertion so the
// working folder is not left changed.
TEST_F(ControlStatesTest, DirectoryChainLeavesPathsOfFewerThanThreeCharactersAlone) {
  // Two characters in four bytes, relative to the current folder.
  CreateDirectoryChain(*host_, "甲乙");
  const bool made = host_->IsDirectory("甲乙");
  if (made) std::filesystem::remove(testing::FsPath("甲乙"));
  EXPECT_FALSE(made);
}

}  // namespace
}  // namespace tarnwick
