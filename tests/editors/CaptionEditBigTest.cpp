// The caption editor on captions of megabytes: a very long line is shown in
// several blocks and thousands of lines share blocks, yet the text, the
// caret, the keys, undo, copying and the commit all act on the caption as
// it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <string>
#include <vector>

#include "ShapeEditorFixture.h"

namespace {

constexpr std::size_t kBig = 2 << 20;
constexpr int kBlock = 1024;  // the characters of a long line's block

// Lines of about 60 characters, Japanese and Latin, ABreak between them.
std::string Lines(std::size_t ABytes, const char* ABreak = "\r\n") {
  std::string text;
  for (int n = 0; text.size() < ABytes; ++n)
    text += "処理 " + std::to_string(n) + " : ログイン画面を表示して入力を待つ (Save File)" + ABreak;
  return text;
}

// One line of AChars characters (UTF-16 units), Japanese and Latin.
QString LongLine(int AChars) {
  const QString pattern = QStringLiteral("ログイン画面 Save File ");
  QString line;
  while (line.size() < AChars) line += pattern;
  line.truncate(AChars);
  return line;
}

std::string Utf8(const QString& AText) { return AText.toStdString(); }

// Texts of megabytes compared, a mismatch shown around its first difference.
::testing::AssertionResult Same(const std::string& AActual, const std::string& AExpected) {
  if (AActual == AExpected) return ::testing::AssertionSuccess();
  const auto at = std::size_t(std::mismatch(AActual.begin(), AActual.end(), AExpected.begin(), AExpected.end()).first -
                              AActual.begin());
  const std::size_t from = at < 20 ? 0 : at - 20;
  return ::testing::AssertionFailure() << "lengths " << AActual.size() << " and " << AExpected.size()
                                       << ", first difference at byte " << at << ": \""
                                       << ::testing::PrintToString(AActual.substr(from, 40)) << "\" instead of \""
                                       << ::testing::PrintToString(AExpected.substr(from, 40)) << "\"";
}

int LongestBlock(const QTextDocument& ADocument) {
  int longest = 0;
  for (QTextBlock b = ADocument.begin(); b.isValid(); b = b.next()) longest = std::max(longest, b.length());
  return longest;
}

struct OpenCase {
  const char* name;
  std::string caption;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class CaptionEditBigOpen : public ::testing::TestWithParam<OpenCase> {};

// A caption opens as it is, with the caret at its start and nothing selected,
// also after the caret and a selection were somewhere else in another one.
TEST_P(CaptionEditBigOpen, ShowsTheExactTextWithTheCaretAtTheStart) {
  const std::string& caption = GetParam().caption;
  TFLMCaptionEdit edit;
  edit.show();
  edit.SetText("ab\r\ncd");
  QTextCursor elsewhere = edit.textCursor();
  elsewhere.setPosition(1);
  elsewhere.setPosition(4, QTextCursor::KeepAnchor);
  edit.setTextCursor(elsewhere);

  edit.SetText(caption);
  EXPECT_TRUE(Same(edit.Text(), caption));
  EXPECT_EQ(edit.CaretLine(), 1);
  EXPECT_EQ(edit.CaretColumn(), 1);
  EXPECT_FALSE(edit.textCursor().hasSelection());
  // A block the document lays out at once holds lines shorter than kBlock
  // characters and one more of at most kBlock, and its break.
  EXPECT_LE(LongestBlock(*edit.document()), 2 * kBlock + 1);
  // Taken apart and put together again by a typed character.
  QTest::keyClick(&edit, Qt::Key_X);
  EXPECT_TRUE(Same(edit.Text(), "x" + caption));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionEditBigOpen,
    ::testing::Values(OpenCase{"LinesOfTwoMegabytes", Lines(kBig)},
                      OpenCase{"OneLineOfTwoMegabytes", Utf8(LongLine(int(kBig / 2)))},
                      OpenCase{"LoneLfAndCrAndParagraphSeparators", Lines(64 << 10, "\n") + Lines(64 << 10, "\r") +
                                                                        Lines(64 << 10, "\u2029")},
                      OpenCase{"ALongLineAmongManyLines", Lines(64 << 10) + Utf8(LongLine(5000)) + "\r\n" +
                                                              Lines(64 << 10)},
                      OpenCase{"ALongLineBeyondTheBasicPlane", std::string(6000, 'a') + [] {
                                 std::string s;
                                 for (int i = 0; i < 3000; ++i) s += "\U0001F600";
                                 return s;
                               }()},
                      // Separators of the caption's own among lines that share blocks between separators.
                      OpenCase{"LineSeparatorsOfItsOwnAmongManyLines", Lines(64 << 10, "\u2028") + Lines(64 << 10)},
                      OpenCase{"ALongLineOfBytesThatAreNotUtf8", std::string(5000, '\xFF') + "a\r\r\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

// The blocks of thousands of lines are a few, and the caret still counts lines.
TEST(CaptionEditBig, ThousandsOfLinesShareBlocksAndTheCaretCountsLines) {
  std::string caption;
  for (int n = 1; n <= 3000; ++n) caption += "L" + std::to_string(n) + "\r\n";
  caption += "end";
  TFLMCaptionEdit edit;
  edit.show();
  edit.SetText(caption);
  EXPECT_LT(edit.document()->blockCount(), 3001 / 16);

  QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(edit.CaretLine(), 3001);
  EXPECT_EQ(edit.CaretColumn(), 4);
  edit.SetCaretLineColumn(1500, 2);
  EXPECT_EQ(edit.CaretLine(), 1500);
  EXPECT_EQ(edit.CaretColumn(), 2);
  QTest::keyClicks(&edit, QStringLiteral("X"));
  QTest::keyClick(&edit, Qt::Key_Return);
  std::string expected = caption;
  expected.insert(expected.find("L1500\r\n") + 1, "X\r\n");
  EXPECT_TRUE(Same(edit.Text(), expected));
}

// A key at the edge of a block that continues a long line, as it acts on
// the line: the caption loses Removed characters at Position and gains Typed.
struct KeyCase {
  const char* name;
  int line, column;  // where the caret is put first
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
  int position, removed;
  const char* typed;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CaptionEditBigKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CaptionEditBigKeys, ActOnTheLineAsItIs) {
  const KeyCase& c = GetParam();
  const QString line = LongLine(310 * kBlock);
  TFLMCaptionEdit edit;
  edit.show();
  edit.SetText(Utf8(line));
  edit.SetCaretLineColumn(c.line, c.column);
  for (const auto& [key, shift] : c.keys) QTest::keyClick(&edit, key, shift);
  QTest::keyClicks(&edit, QStringLiteral("Z"));
  const QString expected = line.left(c.position) + QString::fromUtf8(c.typed) + "Z" + line.mid(c.position + c.removed);
  EXPECT_TRUE(Same(edit.Text(), Utf8(expected)));
}

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
const Keys None{};

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionEditBigKeys,
    ::testing::Values(
        KeyCase{"TypedAtTheStartOfAContinuingBlock", 2, 1, None, kBlock, 0, ""},
        KeyCase{"TypedAtTheEndOfABlock", 1, kBlock + 1, None, kBlock, 0, ""},
        KeyCase{"TypedFarIntoTheLine", 300, 7, None, 299 * kBlock + 6, 0, ""},
        KeyCase{"BackspaceAtTheStartOfAContinuingBlock", 2, 1, Keys{{Qt::Key_Backspace, {}}}, kBlock - 1, 1, ""},
        KeyCase{"DeleteAtTheEndOfABlock", 1, kBlock + 1, Keys{{Qt::Key_Delete, {}}}, kBlock, 1, ""},
        KeyCase{"LeftFromTheStartOfAContinuingBlock", 2, 1, Keys{{Qt::Key_Left, {}}}, kBlock - 1, 0, ""},
        KeyCase{"RightFromTheEndOfABlock", 1, kBlock + 1, Keys{{Qt::Key_Right, {}}}, kBlock + 1, 0, ""},
        KeyCase{"ShiftLeftSelectsTheCharacterBefore", 2, 1, Keys{{Qt::Key_Left, Qt::ShiftModifier}}, kBlock - 1, 1,
                ""},
        KeyCase{"ShiftRightSelectsTheCharacterAfter", 1, kBlock + 1, Keys{{Qt::Key_Right, Qt::ShiftModifier}}, kBlock,
                1, ""},
        KeyCase{"ReturnAtTheStartOfAContinuingBlock", 2, 1, Keys{{Qt::Key_Return, {}}}, kBlock, 0, "\r\n"},
        KeyCase{"ReturnInsideAContinuingBlock", 2, 5, Keys{{Qt::Key_Return, {}}}, kBlock + 4, 0, "\r\n"},
        KeyCase{"ReturnTwiceInsideAContinuingBlock", 3, 2,
                Keys{{Qt::Key_Return, {}}, {Qt::Key_Return, {}}}, 2 * kBlock + 1, 0, "\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting a selection over a block's edge and taking it back, copying it,
// and a template or paste inserted in a continuing block.
TEST(CaptionEditBig, SelectionsUndoCopyAndInsertsOverABlocksEdge) {
  const QString line = LongLine(3 * kBlock);
  TFLMCaptionEdit edit;
  edit.show();
  edit.SetText(Utf8(line));
  QTextCursor over = edit.textCursor();
  over.setPosition(kBlock - 3);
  over.setPosition(kBlock + 1 + 5, QTextCursor::KeepAnchor);
  edit.setTextCursor(over);

  edit.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), line.mid(kBlock - 3, 8));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_TRUE(Same(edit.Text(), Utf8(line.left(kBlock - 3) + line.mid(kBlock + 5))));
  edit.undo();
  EXPECT_TRUE(Same(edit.Text(), Utf8(line)));
  edit.redo();
  EXPECT_TRUE(Same(edit.Text(), Utf8(line.left(kBlock - 3) + line.mid(kBlock + 5))));
  edit.undo();

  edit.SetCaretLineColumn(2, 3);
  edit.InsertTextAtCaret("a\r\nb");
  EXPECT_TRUE(Same(edit.Text(), Utf8(line.left(kBlock + 2) + "a\r\nb" + line.mid(kBlock + 2))));
}

// What the user typed into a big caption is what the owner stores.
using CaptionEditBigCommit = ShapeEditorFixture;

TEST_F(CaptionEditBigCommit, TheCommitStoresTheCaptionByteForByte) {
  view.SetOnHideInplaceEditor([this](TKRTObject*) {
    if (!view.IsInplaceEditing()) return;
    view.SetInplaceEditorVisible(false);
    view.SelectedNode()->SetCaption(ed->EditText());
  });
  const QString line = LongLine(3 * kBlock);
  const std::string lines = Lines(128 << 10);
  Edit(root, lines + Utf8(line));
  Press(Qt::Key_End, Qt::ControlModifier);
  ed->FEditor->SetCaretLineColumn(ed->FEditor->CaretLine(), 1);
  Press(Qt::Key_Backspace);
  Type("Z");
  Press(Qt::Key_Escape);
  view.Diagram()->DoHideInplaceEditor();
  ASSERT_TRUE(ed->isHidden());
  const QString edited = line.left(2 * kBlock - 1) + "Z" + line.mid(2 * kBlock);
  EXPECT_TRUE(Same(root->Caption(), lines + Utf8(edited)));
}

}  // namespace
