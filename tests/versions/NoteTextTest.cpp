// The readable text of a note: its form, every byte of every caption coming
// back, and text, note, text being the identity.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "KRTFontJson.h"
#include "KRTJson.h"
#include "LMNoteDocument.h"
#include "LVNoteText.h"
#include "VersionsFixture.h"

namespace {

// Spelled exactly as WriteJson writes it, with its spacing, member order and `True`/`False`,
// because a test below compares the round trip with it byte for byte. Only the first box is bold.
// The other two have the default font and so show no font mark in the text.
const std::string kExample =
    R"({ "selectIndex" : 1, "drawStartIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [{ "caption" : "ログイン", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : True, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [{ "caption" : "メニュー", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] }] } }, { "caption" : "Sheet2", "diagram" : { "diagramType" : "pad", "rootShapes" : [{ "caption" : "初期化\r\n読込み", "font" : { "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -2147483640, "bold" : False, "italic" : False, "strikeOut" : False, "underline" : False }, "shapes" : [] }] } }] })";

TEST(NoteText, ShowsSheetsBoxesAndMarksAsAnOutline) {
  EXPECT_EQ(LVNoteToText(ReadJson(kExample)),
            "lumora note text 1\n"
            "selectIndex 1\n"
            "drawStartIndex 0\n"
            "= Sheet1\n"
            "@ kind transitionDiagram\n"
            "- ログイン\n"
            "@ bold\n"
            "\t- メニュー\n"
            "= Sheet2\n"
            "@ kind pad\n"
            "- 初期化\n"
            "  読込み\n");
}

TEST(NoteText, GivesTheExampleNoteBackByteForByte) {
  EXPECT_EQ(WriteJson(LVNoteFromText(LVNoteToText(ReadJson(kExample)))), kExample);
}

// A note with one box of this caption.
TKRTJsonValue NoteWithCaption(const std::string& ACaption) {
  // The body carries a placeholder caption, and the real one is put straight into the value tree.
  // The expected note therefore owes nothing to the text reader's unescaping, which is under test.
  TKRTJsonValue note = NoteOf("= S\n- x\n");
  *note.Find("sheets")->AsArray()[0].Find("diagram")->Find("rootShapes")->AsArray()[0].Find("caption") = ACaption;
  return note;
}

struct TCaptionCase {
  const char* Name;
  // A std::string, because a caption may hold a zero byte, where a C string would end.
  std::string Caption;
  const char* Line;  // how the box shows, after the sheet's lines
};

// gtest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const TCaptionCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class CaptionText : public ::testing::TestWithParam<TCaptionCase> {};

// Checks three things for each caption: the lines it shows as, that reading them gives an equal
// note, and that writing that note again gives the same text. The last one fails if a caption has
// two spellings and the writer is not settled on one.
TEST_P(CaptionText, ShowsReadablyAndComesBackByteForByte) {
  const TKRTJsonValue note = NoteWithCaption(GetParam().Caption);
  const std::string text = LVNoteToText(note);
  EXPECT_EQ(BodyOf(note), std::string("= S\n") + GetParam().Line);
  const TKRTJsonValue back = LVNoteFromText(text);
  EXPECT_EQ(back, note);
  EXPECT_EQ(LVNoteToText(back), text);
}

// CR LF ends a caption line, and the next one goes on a line indented by two spaces. A lone CR or
// LF is escaped instead, so the two stay distinct. "a\r\n\r\n" is three lines, a and two empty
// ones, and each empty one shows as \&. In NoUtf8, E3 81 is a three-byte sequence cut short. ED A0
// 80 would encode a surrogate, which UTF-8 forbids, so its bytes are escaped one by one.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CaptionText,
    ::testing::Values(
        TCaptionCase{"Plain", "開始", "- 開始\n"},
        TCaptionCase{"Empty", "", "-\n"},
        TCaptionCase{"TwoLines", "a\r\nb", "- a\n  b\n"},
        TCaptionCase{"EmptyLinesInside", "a\r\n\r\n", "- a\n  \\&\n  \\&\n"},
        TCaptionCase{"FirstLineEmpty", "\r\nb", "-\n  b\n"},
        TCaptionCase{"LoneCrAndLf", "a\rb\nc", "- a\\rb\\nc\n"},
        TCaptionCase{"Tab", "\tx\ty", "- \\tx\\ty\n"},
        TCaptionCase{"LeadingListMarker", "- item", "- - item\n"},
        TCaptionCase{"LeadingSpaces", "  x", "-   x\n"},
        TCaptionCase{"TrailingSpace", "x ", "- x\\x20\n"},
        TCaptionCase{"Backslash", "a\\b\\", "- a\\\\b\\\\\n"},
        TCaptionCase{"ControlBytes", std::string("a\x01\x7F", 3) + std::string(1, '\0'), "- a\\x01\\x7F\\x00\n"},
        TCaptionCase{"NoUtf8", "\xFF\xE3\x81", "- \\xFF\\xE3\\x81\n"},
        TCaptionCase{"Surrogate", "\xED\xA0\x80", "- \\xED\\xA0\\x80\n"},
        TCaptionCase{"SigilsOfOtherLines", "@ bold\r\n= S\r\n- x", "- @ bold\n  = S\n  - x\n"},
        TCaptionCase{"LoopAndLabel", "|<a> 繰返\r\n--> <b>", "- |<a> 繰返\n  --> <b>\n"}));

TEST(NoteText, MarksFontsThatAreNotTheDefaultAndKeepsThemExactly) {
  TKRTJsonValue note = NoteOf("= S\n- plain\n- bold\n@ bold\n- none\n@ nofont\n- other\n");
  // A reference into the note's own array, so the font assigned to the fourth box below changes
  // `note` itself.
  auto& boxes = note.Find("sheets")->AsArray()[0].Find("diagram")->Find("rootShapes")->AsArray();
  TKRTFont mincho;
  mincho.Name = "ＭＳ 明朝";
  mincho.Size = 12;
  mincho.Italic = true;
  *boxes[3].Find("font") = FontToJSON(mincho);
  EXPECT_EQ(BodyOf(note),
            "= S\n- plain\n- bold\n@ bold\n- none\n@ nofont\n- other\n@ font " + WriteJson(FontToJSON(mincho)) + "\n");
  // "@ nofont" stands for a box without the member, which is not the same as a box with the
  // default font: that one has the member and shows no mark.
  EXPECT_EQ(boxes[2].Find("font"), nullptr);
  EXPECT_TRUE(boxes[1].Find("font")->Get("bold").AsBoolean());
  EXPECT_EQ(LVNoteFromText(LVNoteToText(note)), note);
}

// Unknown members sit on the note, the sheet, the diagram and the box. The box also lacks a font
// and the note a drawStartIndex, so the final byte comparison would catch a reader that fills in
// defaults.
TEST(NoteText, CarriesMembersItDoesNotKnowAtEveryLevel) {
  const std::string file =
      R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "S", "diagram" : { "diagramType" : "pad", "rootShapes" : [)"
      R"({ "caption" : "a", "shapes" : [], "language" : "cpp", "source" : { "file" : "a.cpp", "line" : 3 } }], "origin" : [1, 2] }, "color" : 5 }], "version" : 2 })";
  const TKRTJsonValue note = ReadJson(file);
  const std::string text = LVNoteToText(note);
  EXPECT_NE(text.find("@ extra { \"version\" : 2 }\n"), std::string::npos) << text;
  // One search string for both lines pins their order too: the sheet's own extras come directly
  // before those of its diagram.
  EXPECT_NE(text.find("@ extra { \"color\" : 5 }\n@ diagram { \"origin\" : [1, 2] }\n"), std::string::npos) << text;
  EXPECT_NE(text.find("@ extra { \"language\" : \"cpp\", \"source\" : { \"file\" : \"a.cpp\", \"line\" : 3 } }\n"),
            std::string::npos) << text;
  EXPECT_EQ(WriteJson(LVNoteFromText(text)), file);
}

// Text that a line shows and Git compares: no control byte, nothing that is no UTF-8.
bool IsShowable(const std::string& AText) {
  for (std::size_t i = 0; i < AText.size(); ++i) {
    // Where char is signed, a byte from 0x80 up is negative and would count as below 0x20, so the
    // Japanese captions would be refused without the cast.
    const unsigned char c = static_cast<unsigned char>(AText[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
  }
  // Decoding puts replacement characters in place of invalid UTF-8, so such a text differs from
  // the original after the way through QString and back.
  return QString::fromStdString(AText).toStdString() == AText;
}

TEST(NoteText, KeepsEveryByteOfFontsAndUnknownMembersOnShowableLines) {
  // The JSON holds the raw bytes FF, 01, E9 and 7F. The font name also ends in a backslash
  // followed by x41 as plain characters, which must not come back as the letter A.
  const std::string file =
      "{ \"selectIndex\" : 0, \"sheets\" : [{ \"caption\" : \"S\", \"diagram\" : { \"rootShapes\" : [{ \"caption\" : \"a\", "
      "\"font\" : { \"name\" : \"x\xFF\x01y\\\\x41\", \"size\" : 9, \"charSet\" : 128, \"color\" : 0, \"bold\" : False, "
      "\"italic\" : False, \"strikeOut\" : False, \"underline\" : False }, \"shapes\" : [], "
      "\"source\" : \"int main() {\\n\\treturn '\xE9';\x7F }\" }] } }] }";
  const TKRTJsonValue note = ReadJson(file);
  const std::string text = LVNoteToText(note);
  EXPECT_TRUE(IsShowable(text)) << text;
  EXPECT_EQ(WriteJson(LVNoteFromText(text)), file);
  EXPECT_EQ(LVNoteToText(LVNoteFromText(text)), text);
}

// Random forests of hostile captions, fonts and sheet names, both ways round.
TEST(NoteText, RandomNotesComeBackWhole) {
  // The fixed seed makes a failure repeatable with the same standard library. The distributions
  // may draw differently in another one.
  std::mt19937 random(32);
  for (int round = 0; round < 60; ++round) {
    std::string body;
    std::uniform_int_distribution<int> sheets(1, 3), boxes(0, 25), pick(0, 9);
    for (int s = sheets(random); s > 0; --s) {
      body += "= " + LVEscapeLine(RandomCaption(random)) + "\n";
      // Two draws: half of the sheets get no kind line, and the other half is split evenly between
      // the two kinds.
      if (pick(random) < 5) body += pick(random) < 5 ? "@ kind pad\n" : "@ kind transitionDiagram\n";
      int depth = -1;  // the first box is a root
      for (int b = boxes(random); b > 0; --b) {
        // A box may be at most one level deeper than the one before it, since the reader refuses a
        // larger jump. After a box at depth 2 the draw is from 0 to 3; at the start, -1 leaves
        // only 0.
        depth = std::uniform_int_distribution<int>(0, depth + 1)(random);
        const std::string indent(std::size_t(depth), '\t');
        body += indent + "- " + LVEscapeLine(RandomCaption(random)) + "\n";
        // The two marks are drawn separately, so about one box in a hundred carries both.
        if (pick(random) == 0) body += indent + "@ bold\n";
        if (pick(random) == 1) body += indent + "@ nofont\n";
      }
    }
    const TKRTJsonValue note = NoteOf(body);
    ValidateNoteDocument(note);
    const std::string text = LVNoteToText(note);
    const TKRTJsonValue back = LVNoteFromText(text);
    ASSERT_EQ(back, note) << text;
    ASSERT_EQ(LVNoteToText(back), text);
    // A caption's bytes in the note are what the random pieces made.
    ASSERT_EQ(WriteJson(back), WriteJson(note));
  }
}

// The text of a chain grows with the square of its depth (a tab a level).
TEST(NoteText, HandlesADeepChain) {
  // The tabs alone come to 0 + 1 + ... + 2999 = 4,498,500 bytes, about 4.5 MB of text, so raising
  // the depth tenfold would need a hundred times as much.
  constexpr int kDepth = 3000;
  std::string body = "= S\n";
  for (int d = 0; d < kDepth; ++d) body += std::string(std::size_t(d), '\t') + "- x\n";
  const TKRTJsonValue note = NoteOf(body);
  EXPECT_EQ(BodyOf(note), body);
}

// The CR before a line end is not taken into the caption. Nothing is lost by that, because a CR
// that belongs to a caption is written as an escape.
TEST(NoteText, ReadsLinesEndedByCrLf) {
  EXPECT_EQ(NoteOf("= S\r\n- a\r\n  b\r\n"), NoteOf("= S\n- a\n  b\n"));
}

struct TBadText {
  const char* Name;
  const char* Text;
  // A fragment looked for anywhere in the error's message, not the whole message.
  const char* Message;
};

void PrintTo(const TBadText& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class BadNoteText : public ::testing::TestWithParam<TBadText> {};

TEST_P(BadNoteText, IsRefusedNamingTheLine) {
  try {
    LVNoteFromText(GetParam().Text);
    // Reached only when the text was accepted. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "read";
  } catch (const EKRTJsonError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadNoteText,
    ::testing::Values(
        TBadText{"Empty", "", "テキストが空です"},
        TBadText{"NoHeader", "{ \"selectIndex\" : 0 }", "ノートのテキストではありません"},
        TBadText{"NoSheet", "lumora note text 1\nselectIndex 0\n", "シートがありません"},
        TBadText{"BoxBeforeSheet", "lumora note text 1\n- a\n", "2 行目"},
        TBadText{"TooDeep", "lumora note text 1\n= S\n- a\n\t\t- b\n", "4 行目: 字下げ"},
        TBadText{"UnknownEscape", "lumora note text 1\n= S\n- a\\q\n", "3 行目: 知らないエスケープ"},
        TBadText{"ShortHex", "lumora note text 1\n= S\n- a\\x4\n", "\\x のあとには"},
        TBadText{"MarkAfterChildren", "lumora note text 1\n= S\n- a\n\t- b\n@ bold\n", "5 行目"},
        TBadText{"UnknownMark", "lumora note text 1\n= S\n- a\n@ italic\n", "4 行目: 図形のしるし"},
        TBadText{"BadFont", "lumora note text 1\n= S\n- a\n@ font 3\n", "4 行目"},
        TBadText{"FontLacksMembers", "lumora note text 1\n= S\n- a\n@ font { \"name\" : \"x\" }\n", "読めません"},
        TBadText{"SelectsNoSheet", "lumora note text 1\nselectIndex 4\n= S\n", "selectIndex"},
        TBadText{"ExtraNamesAKnownMember", "lumora note text 1\n= S\n- a\n@ extra { \"shapes\" : [] }\n", "extra には"}));

}  // namespace
