// Comparing two versions of a note: real edits, reported as a person made them.
#include <gtest/gtest.h>

#include <string>

#include "LVNoteDiff.h"
#include "VersionsFixture.h"

namespace {

// Checks the exact report that LVNoteDifferences gives for two notes. Each case holds two bodies
// that NoteOf turns into notes, and the report is compared as one string, so the order of its
// lines, the indentation and the wording all count. Equal notes give an empty report. The last
// test builds its notes from whole texts with LVNoteFromText, because the values it varies stand
// before the sheets.
struct TDiffCase {
  const char* Name;
  const char* Old;  // note text bodies
  const char* New;
  const char* Report;
};

// GoogleTest finds this through the namespace of TDiffCase and prints the case's name instead of
// its raw bytes.
void PrintTo(const TDiffCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class NoteDiff : public ::testing::TestWithParam<TDiffCase> {};

TEST_P(NoteDiff, ReportsTheEditsAsMade) {
  EXPECT_EQ(LVNoteDifferences(NoteOf(GetParam().Old), NoteOf(GetParam().New)), GetParam().Report);
}

// Added and changed boxes are named by their path in the new note, removed ones by their path in
// the old. Where X becomes X2 and goes under Y, the report has one line for the caption and one
// for the move; x1 and x2 went along and are not mentioned. In the reorder only c is reported,
// from place 3 to 1, although a and b shift too.
INSTANTIATE_TEST_SUITE_P(
    Edits, NoteDiff,
    ::testing::Values(
        TDiffCase{"Nothing", "= S\n- a\n\t- b\n", "= S\n- a\n\t- b\n", ""},
        TDiffCase{"CaptionOfALeaf", "= S\n- a\n\t- b\n\t- z\n", "= S\n- a\n\t- c\n\t- z\n",
                  "シート \"S\":\n  変更: a › c: 見出し \"b\" → \"c\"\n"},
        TDiffCase{"AddedLeaf", "= S\n- a\n\t- b\n", "= S\n- a\n\t- b\n\t- c\n", "シート \"S\":\n  追加: a › c\n"},
        TDiffCase{"RemovedSubtree", "= S\n- a\n\t- b\n\t\t- c\n\t\t- d\n\t- e\n", "= S\n- a\n\t- e\n",
                  "シート \"S\":\n  削除: a › b (ほか 2 個の図形を含む)\n"},
        TDiffCase{"CaptionChangedAndSubtreeMoved",
                  "= S\n- r\n\t- X\n\t\t- x1\n\t\t- x2\n\t- Y\n",
                  "= S\n- r\n\t- Y\n\t\t- X2\n\t\t\t- x1\n\t\t\t- x2\n",
                  "シート \"S\":\n  変更: r › Y › X2: 見出し \"X\" → \"X2\"\n  移動: r › X → r › Y › X2\n"},
        TDiffCase{"SiblingsReordered", "= S\n- r\n\t- a\n\t- b\n\t- c\n", "= S\n- r\n\t- c\n\t- a\n\t- b\n",
                  "シート \"S\":\n  移動: r › c: 3 番目 → 1 番目\n"},
        TDiffCase{"BoldAndFont", "= S\n- a\n- b\n- c\n",
                  "= S\n- a\n@ bold\n- b\n@ font { \"name\" : \"IPAGothic\", \"size\" : 12, \"charSet\" : 128, "
                  "\"color\" : 0, \"bold\" : False, \"italic\" : False, \"strikeOut\" : False, \"underline\" : False }\n- c\n",
                  "シート \"S\":\n  変更: a: 太字にした\n  変更: b: フォント\n"},
        TDiffCase{"OneEmptyBoxAmongMany", "= S\n- r\n\t-\n\t-\n\t-\n", "= S\n- r\n\t-\n\t-\n\t-\n\t-\n",
                  "シート \"S\":\n  追加: r › (空)\n"},
        TDiffCase{"MultiLineCaption", "= S\n- a\n  b\n", "= S\n- a\n  c\n",
                  "シート \"S\":\n  変更: a\\nc: 見出し \"a\\nb\" → \"a\\nc\"\n"},
        TDiffCase{"SheetRenamedAndKindChanged", "= S\n@ kind transitionDiagram\n- a\n", "= T\n@ kind pad\n- a\n",
                  "シート \"T\":\n  名前: \"S\" → \"T\"\n  種類: transitionDiagram → pad\n"},
        TDiffCase{"SheetsAddedRemovedAndMoved", "= A\n- a\n= B\n- b\n\t- b2\n= C\n- c\n", "= C\n- c\n= A\n- a\n= D\n",
                  "シートの削除: \"B\" (図形 2 個)\nシート \"C\":\n  順番: 3 番目 → 1 番目\nシートの追加: \"D\" (図形 0 個)\n"},
        TDiffCase{"BoxMovedToAnotherSheetIsRemovedAndAdded", "= A\n- a\n= B\n- b\n", "= A\n= B\n- b\n- a\n",
                  "シート \"A\":\n  削除: a\nシート \"B\":\n  追加: a\n"},
        TDiffCase{"ExtraMembers", "= S\n- a\n", "= S\n- a\n@ extra { \"language\" : \"cpp\" }\n",
                  "シート \"S\":\n  変更: a: その他のメンバー\n"}));

TEST(NoteDiffIgnores, TheSelectedSheetAndTheTabBarPosition) {
  const std::string body = "= A\n- a\n= B\n";
  // The body has two sheets, so 0 and 1 are both valid indexes and the notes differ in nothing
  // else.
  const TKRTJsonValue one = LVNoteFromText(std::string(kLVTextHeader) + "\nselectIndex 0\ndrawStartIndex 0\n" + body);
  const TKRTJsonValue two = LVNoteFromText(std::string(kLVTextHeader) + "\nselectIndex 1\ndrawStartIndex 1\n" + body);
  EXPECT_EQ(LVNoteDifferences(one, two), "");
}

}  // namespace
