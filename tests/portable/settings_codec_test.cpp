/*
 * Tests the codec between control states and the text values of the settings file. Combo boxes are
 * written as items of text and number, followed by a piece holding the selection and current text.
 * Edit boxes carry markers for quotes and CRLF pairs, check boxes are one of two words, spaces
 * become markers, and each control kind has a section name. The decode cases fix how malformed
 * values split, and ClampedSelection keeps a restored selection inside a list.
 */
#include "settings/settings_codec.h"

#include <gtest/gtest.h>

namespace tarnwick {

// Sits in the namespace of ComboState so that googletest finds it and a failed comparison shows
// the items, selection and current text.
void PrintTo(const ComboState& state, std::ostream* out) {
  *out << "{";
  for (const ComboItem& item : state.items) *out << "[" << item.text << "|" << item.number << "] ";
  *out << "selection " << state.selection << ", text [" << state.currentText << "]}";
}

namespace {

// All six items carry number 0; the selection and current text are given.
ComboState Disciplines(std::int32_t selection, Text currentText) {
  ComboState state;
  for (const char* text :
       {"室内硬装", "室内软装", "灯光设计", "建筑设计", "景观设计", "规划设计"}) {
    state.items.push_back({text, 0});
  }
  state.selection = selection;
  state.currentText = std::move(currentText);
  return state;
}

TEST(ComboValue, DisciplineListWithTheThirdItemSelected) {
  // Each item is its text, "<|>", its number and "<||>"; the last piece is the selection, "<|>"
  // and the current text.
  EXPECT_EQ(EncodeComboValue(Disciplines(2, "灯光设计")),
            "室内硬装<|>0<||>室内软装<|>0<||>灯光设计<|>0<||>建筑设计<|>0<||>景观设计<|>0<||>"
            "规划设计<|>0<||>2<|>灯光设计");
}

// A default state has no items and selection -1, so only the state piece is left.
TEST(ComboValue, EmptyBoxIsTheStatePieceAlone) { EXPECT_EQ(EncodeComboValue({}), "-1<|>"); }

TEST(ComboValue, QuotesBecomeMarkersEverywhereAndNumbersAreSigned) {
  // Quotes turn into "#引号" in item texts and current text alike. Numbers keep their sign and the
  // full 32-bit range, and the value decodes back to an equal state.
  const ComboState state{{{"say \"hi\"", -5}, {"", 2147483647}}, 1, "\""};
  EXPECT_EQ(EncodeComboValue(state), "say #引号hi#引号<|>-5<||><|>2147483647<||>1<|>#引号");
  EXPECT_EQ(DecodeComboValue(EncodeComboValue(state)), state);
}

TEST(EditValue, LineBreakAndQuote) {
  EXPECT_EQ(EncodeEditValue("a\"b\r\nc"), "a#引号b><br><c");
  EXPECT_EQ(DecodeEditValue("a#引号b><br><c"), Text("a\"b\r\nc"));
}

TEST(EditValue, LoneCarriageReturnAndLineFeedStay) {
  // Only the CR LF pair has a marker; a lone CR, a lone LF and an LF CR pair pass unchanged.
  EXPECT_EQ(EncodeEditValue("a\rb\nc\n\r"), "a\rb\nc\n\r");
}

// nullopt leaves the control as it was.
TEST(EditValue, EmptyValueRestoresNothing) { EXPECT_EQ(DecodeEditValue(""), std::nullopt); }

TEST(EditValue, EscapeTextsTypedByTheUserComeBackAsWhatTheyStandFor) {
  // Decoding cannot tell markers the user typed from markers the encoder wrote.
  EXPECT_EQ(DecodeEditValue(EncodeEditValue("x><br><y#引号z")), Text("x\r\ny\"z"));
}

TEST(CheckValue, TrueFalseAndAnythingElse) {
  EXPECT_EQ(EncodeCheckValue(true), "真");
  EXPECT_EQ(EncodeCheckValue(false), "假");
  EXPECT_EQ(DecodeCheckValue("真"), true);
  EXPECT_EQ(DecodeCheckValue("假"), false);
  // Only "假" is false; any other non-empty text, such as "0", is true.
  EXPECT_EQ(DecodeCheckValue("0"), true);
  EXPECT_EQ(DecodeCheckValue(""), std::nullopt);
}

TEST(SpaceMarker, OneSpaceAndSpacesBetweenCharacters) {
  EXPECT_EQ(SpacesToMarkers(" "), "[kg]");
  EXPECT_EQ(SpacesToMarkers("A B"), "A[kg]B");
  EXPECT_EQ(MarkersToSpaces("A[kg]B[kg]"), "A B ");
}

TEST(SpaceMarker, NeverMatchesFromTheSecondByteOfACharacter) {
  // 0x81 0x5B is one character whose second byte is "[".
  EXPECT_EQ(MarkersToSpaces("\x81[kg]"), "\x81[kg]");
  // Here 0x81 takes the first "[" as its second byte. The "[kg]" after it is whole, so it becomes
  // a space.
  EXPECT_EQ(MarkersToSpaces("\x81[[kg]"), "\x81[ ");
}

TEST(SectionNames, OneSectionForEachKind) {
  EXPECT_STREQ(SectionNameOf(ControlKind::ComboBox), "组合框");
  EXPECT_STREQ(SectionNameOf(ControlKind::EditBox), "编辑框");
  EXPECT_STREQ(SectionNameOf(ControlKind::CheckBox), "选择框");
}

struct DecodeCase {
  const char* name;
  Text value;
  // nullopt when the value restores nothing.
  std::optional<ComboState> expected;
};

class ComboDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ComboDecodeTest, SplitsAsTheFileFormatSays) {
  EXPECT_EQ(DecodeComboValue(GetParam().value), GetParam().expected);
}

// Numbers come from their leading sign and digits, full-width ones included: "12abc" gives 12, "x"
// gives 0 and "-3.9" gives -3. A selection beyond the items is kept as read, since decoding does
// not bound it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboDecodeTest,
    ::testing::Values(
        DecodeCase{"Empty", "", std::nullopt},
        DecodeCase{"Discipline", EncodeComboValue(Disciplines(2, "灯光设计")),
                   Disciplines(2, "灯光设计")},
        DecodeCase{"StatePieceAlone", "-1<|>abc", ComboState{{}, -1, "abc"}},
        // The last item is read as the state piece: its text gives the
        // selection and its number the current text.
        DecodeCase{"TrailingItemDelimiter", "A<|>0<||>B<|>3<||>", ComboState{{{"A", 0}}, 0, "3"}},
        DecodeCase{"TrailingDelimiterNumericText", "7x<|>1<||>", ComboState{{}, 7, "1"}},
        DecodeCase{"PieceWithoutFieldDelimiter", "abc<||>0<|>x", ComboState{{{"", 0}}, 0, "x"}},
        DecodeCase{"StatePieceWithoutFieldDelimiter", "A<|>1<||>5", ComboState{{{"A", 1}}, 0, ""}},
        DecodeCase{"LeadingItemDelimiter", "<||>-1<|>", ComboState{{{"", 0}}, -1, ""}},
        DecodeCase{"AdjacentItemDelimiters", "A<|>0<||><||>-1<|>",
                   ComboState{{{"A", 0}, {"", 0}}, -1, ""}},
        DecodeCase{"OnlyAnItemDelimiter", "<||>", ComboState{{}, 0, ""}},
        // An item text is cut before its first field delimiter, the number
        // comes from behind the last; the current text from behind the last.
        DecodeCase{"FieldDelimitersInsideTexts", "a<|>b<|>4<||>1<|>x<|>y",
                   ComboState{{{"a", 4}}, 1, "y"}},
        DecodeCase{"ItemDelimiterInsideAText", EncodeComboValue({{{"a<||>b", 0}}, 0, ""}),
                   ComboState{{{"", 0}, {"b", 0}}, 0, ""}},
        DecodeCase{"NumbersAreConverted", "A<|>12abc<||>B<|>x<||>-3.9<|>",
                   ComboState{{{"A", 12}, {"B", 0}}, -3, ""}},
        DecodeCase{"FullWidthNumbers", "A<|>－２<||>１<|>", ComboState{{{"A", -2}}, 1, ""}},
        DecodeCase{"QuoteMarkersFirst", "#引号a#引号<|>0<||>0<|>#引号",
                   ComboState{{{"\"a\"", 0}}, 0, "\""}},
        // A value that is only a quote marker is not empty after decoding.
        DecodeCase{"OnlyAQuoteMarker", "#引号", ComboState{{}, 0, ""}},
        DecodeCase{"SelectionOutOfRangeIsKept", "A<|>0<||>5<|>", ComboState{{{"A", 0}}, 5, ""}}),
    [](const auto& info) { return info.param.name; });

struct ClampCase {
  const char* name;
  // 64-bit, so that values beyond int, such as 1 << 40, can be tried.
  std::int64_t index;
  int count;
  int expected;
};

class ClampedSelectionTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampedSelectionTest, StaysWithinTheItems) {
  EXPECT_EQ(ClampedSelection(GetParam().index, GetParam().count), GetParam().expected);
}

// An index at or past count gives the last item, count - 1: with three items, 5 or 3 give 2, and
// with two items, 1 << 40 gives 1. Any negative index, and any index when there are no items,
// gives -1.
INSTANTIATE_TEST_SUITE_P(Cases, ClampedSelectionTest,
                         ::testing::Values(ClampCase{"InRange", 1, 3, 1},
                                           ClampCase{"BeyondSelectsLast", 5, 3, 2},
                                           ClampCase{"AtCountSelectsLast", 3, 3, 2},
                                           ClampCase{"MinusOneIsNone", -1, 3, -1},
                                           ClampCase{"FarBelowIsNone", -7, 3, -1},
                                           ClampCase{"NoItems", 0, 0, -1},
                                           ClampCase{"Huge", 1LL << 40, 2, 1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
