// The caption editor under the keyboard and its text: Ctrl+Space and the PAD
// popup, the case and loop templates, line breaks, the font, and a typed
// text that survives Escape.
#include <QAction>
#include <QKeyEvent>
#include <QToolButton>

#include "ShapeEditorFixture.h"

namespace {

using ShapeEditorKeys = ShapeEditorFixture;

// A key press's fate in a text area: the text it leaves, and whether the
// area took the key (an untaken key goes on to the widgets around it).
struct KeyFate {
  std::string text;
  bool taken;
  bool operator==(const KeyFate& o) const { return text == o.text && taken == o.taken; }
};

void PrintTo(const KeyFate& f, std::ostream* os) {
  *os << "\"" << f.text << "\" " << (f.taken ? "taken" : "not taken");
}

KeyFate SendKey(TFLMCaptionEdit* AEdit, Qt::Key AKey, Qt::KeyboardModifiers AShift) {
  QKeyEvent press(QEvent::KeyPress, AKey, AShift, QStringLiteral(" "));
  press.ignore();
  QApplication::sendEvent(AEdit, &press);
  return {AEdit->Text(), press.isAccepted()};
}

// What a text area of its own, holding the same text, makes of the same key.
KeyFate PlainFate(const std::string& AText, Qt::Key AKey, Qt::KeyboardModifiers AShift) {
  TFLMCaptionEdit plain;
  plain.SetText(AText);
  plain.show();
  return SendKey(&plain, AKey, AShift);
}

struct SpaceCase {
  const char* name;
  TKRTBoxFlowDiagramType kind;
  Qt::KeyboardModifiers shift;
  bool opensPopup;
};

class ShapeEditorSpace : public ShapeEditorFixture,
                         public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ShapeEditorSpace, OnlyCtrlSpaceInAPadDiagramOpensThePopupInsteadOfTyping) {
  const SpaceCase& c = GetParam();
  view.SetDiagramType(c.kind);
  Edit(root, "ab");
  const KeyFate fate = SendKey(ed->FEditor, Qt::Key_Space, c.shift);
  EXPECT_EQ(ed->FPAD_pop->isVisible(), c.opensPopup);
  // Swallowed: nothing typed and the key goes no further.
  const KeyFate swallowed{"ab", true};
  EXPECT_EQ(fate, c.opensPopup ? swallowed : PlainFate("ab", Qt::Key_Space, c.shift));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeEditorSpace,
    ::testing::Values(
        SpaceCase{"PadCtrl", bfdtPAD, Qt::ControlModifier, true},
        SpaceCase{"PadCtrlShift", bfdtPAD, Qt::ControlModifier | Qt::ShiftModifier, true},
        SpaceCase{"PadCtrlAlt", bfdtPAD, Qt::ControlModifier | Qt::AltModifier, true},
        SpaceCase{"PadPlain", bfdtPAD, Qt::NoModifier, false},
        SpaceCase{"PadShift", bfdtPAD, Qt::ShiftModifier, false},
        SpaceCase{"TransitionCtrl", bfdtTransitionDiagram, Qt::ControlModifier, false},
        SpaceCase{"TransitionPlain", bfdtTransitionDiagram, Qt::NoModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeEditorKeys, CtrlWithAnotherKeyInAPadDiagramOpensNothing) {
  view.SetDiagramType(bfdtPAD);
  Edit(root, "ab");
  Press(Qt::Key_End, Qt::ControlModifier);
  Press(Qt::Key_Return);
  EXPECT_FALSE(ed->FPAD_pop->isVisible());
  EXPECT_EQ(ed->EditText(), "ab\r\n");
}

// The popup opens at the caret's x, below the top of the caret's line by
// the font's height (points at the screen's resolution, or pixels).
TEST_F(ShapeEditorKeys, ThePopupOpensUnderTheCaretsLine) {
  view.SetDiagramType(bfdtPAD);
  Edit(root, "abc\r\ndef");
  const int dpi = ed->FEditor->logicalDpiY();
  for (int line : {1, 2}) {
    for (int size : {-15, 12}) {
      SCOPED_TRACE("line " + std::to_string(line) + ", size " + std::to_string(size));
      TKRTFont font = ed->EditorFont();
      font.Size = size;
      ed->SetEditorFont(font);
      ed->FEditor->SetCaretLineColumn(line, 3);
      const QRect caret = ed->FEditor->cursorRect();
      const QPoint lineTop = ed->FEditor->viewport()->mapToGlobal(caret.topLeft());
      const int height = size < 0 ? -size : qRound(size * dpi / 72.0);

      Press(Qt::Key_Space, Qt::ControlModifier);
      ASSERT_TRUE(ed->FPAD_pop->isVisible());
      EXPECT_EQ(ed->FPAD_pop->pos(), lineTop + QPoint(0, height));
      ed->FPAD_pop->hide();
    }
  }
  // Line 2 opens lower than line 1, column 3 right of column 1.
  ed->FEditor->SetCaretLineColumn(1, 1);
  const QPoint first = ed->PADPopupPoint();
  ed->FEditor->SetCaretLineColumn(2, 3);
  EXPECT_GT(ed->PADPopupPoint().y(), first.y());
  EXPECT_GT(ed->PADPopupPoint().x(), first.x());
}

TEST_F(ShapeEditorKeys, ButtonsAndMenuItemsCarryTheirTexts) {
  EXPECT_EQ(ed->FCase_btn->toolTip(), "case");
  EXPECT_EQ(ed->FLoop_btn->toolTip(), "loop");
  EXPECT_FALSE(ed->FCase_btn->icon().isNull());
  EXPECT_FALSE(ed->FLoop_btn->icon().isNull());
  ASSERT_EQ(ed->FPAD_pop->actions(), QList<QAction*>{ed->FCaptionType_mitem});
  EXPECT_EQ(ed->FCaptionType_mitem->text(), QString::fromUtf8("図形"));
  ASSERT_NE(ed->FCaptionType_mitem->menu(), nullptr);
  EXPECT_EQ(ed->FCaptionType_mitem->menu()->actions(),
            (QList<QAction*>{ed->FCase_mitem, ed->FLoop_mitem}));
  EXPECT_EQ(ed->FCase_mitem->text(), QString::fromUtf8("case 条件"));
  EXPECT_EQ(ed->FLoop_mitem->text(), "loop");
}

enum class Via { CaseButton, CaseItem, LoopButton, LoopItem };

struct TemplateCase {
  const char* name;
  const char* text;
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;  // before the template
  Via via;
  const char* expected;
  int line, column;  // the caret afterwards
};

class ShapeEditorTemplate : public ShapeEditorFixture,
                           public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(ShapeEditorTemplate, IsInsertedAtTheCaretReplacingNothingWithTheCaretAfterIt) {
  const TemplateCase& c = GetParam();
  view.SetDiagramType(bfdtPAD);
  Edit(root, c.text);
  for (const auto& [key, shift] : c.keys) Press(key, shift);
  switch (c.via) {
    case Via::CaseButton: QTest::mouseClick(ed->FCase_btn, Qt::LeftButton); break;
    case Via::LoopButton: QTest::mouseClick(ed->FLoop_btn, Qt::LeftButton); break;
    case Via::CaseItem: ed->FCase_mitem->trigger(); break;
    case Via::LoopItem: ed->FLoop_mitem->trigger(); break;
  }
  EXPECT_EQ(ed->EditText(), c.expected);
  EXPECT_EQ(ed->FEditor->CaretLine(), c.line);
  EXPECT_EQ(ed->FEditor->CaretColumn(), c.column);
  // The text keeps the focus: typing goes on after the template.
  EXPECT_EQ(QApplication::focusWidget(), ed->FEditor);
}

const auto Right = std::make_pair(Qt::Key_Right, Qt::KeyboardModifiers(Qt::NoModifier));
const auto ShiftRight = std::make_pair(Qt::Key_Right, Qt::KeyboardModifiers(Qt::ShiftModifier));
const auto CtrlEnd = std::make_pair(Qt::Key_End, Qt::KeyboardModifiers(Qt::ControlModifier));

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeEditorTemplate,
    ::testing::Values(
        // Three lines, 28 bytes; the caret after "値2".
        TemplateCase{"CaseIntoEmpty", "", {}, Via::CaseButton,
                     "条件\r\ncase 値1\r\ncase 値2", 3, 8},
        TemplateCase{"CaseItemIntoEmpty", "", {}, Via::CaseItem,
                     "条件\r\ncase 値1\r\ncase 値2", 3, 8},
        // 14 bytes.
        TemplateCase{"LoopIntoEmpty", "", {}, Via::LoopButton, "| 繰返条件", 1, 7},
        TemplateCase{"LoopBeforeTheText", "x", {}, Via::LoopItem, "| 繰返条件x", 1, 7},
        TemplateCase{"CaseInsideALine", "AB", {Right}, Via::CaseItem,
                     "A条件\r\ncase 値1\r\ncase 値2B", 3, 8},
        TemplateCase{"LoopKeepsTheSelectedText", "AB", {Right, ShiftRight}, Via::LoopButton,
                     "AB| 繰返条件", 1, 9},
        TemplateCase{"LoopAtTheEndOfALaterLine", "x\r\ny", {CtrlEnd}, Via::LoopItem,
                     "x\r\ny| 繰返条件", 2, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeEditorKeys, TemplatesAreTheirExactBytes) {
  EXPECT_EQ(TFLMShapeEditor::CaseTemplate.size(), 28u);
  EXPECT_EQ(TFLMShapeEditor::LoopTemplate.size(), 14u);
}

struct TextCase {
  const char* name;
  std::string_view written;
};

class ShapeEditorText : public ShapeEditorFixture,
                        public ::testing::WithParamInterface<TextCase> {};

// A caption opened and closed comes back byte for byte; one edited at its
// start and its end keeps every byte the user did not touch, and what they
// typed has CR LF between its lines.
TEST_P(ShapeEditorText, UntouchedBytesComeBackAndTypedBreaksAreCrLf) {
  const std::string written(GetParam().written);
  Edit(root, written);
  EXPECT_EQ(ed->EditText(), written);
  Press(Qt::Key_End, Qt::ControlModifier);
  Type("Z");
  Press(Qt::Key_Return);
  Type("W");
  Press(Qt::Key_Home, Qt::ControlModifier);
  Type("Y");
  EXPECT_EQ(ed->EditText(), "Y" + written + "Z\r\nW");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeEditorText,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"OneLine", "ログイン"},
                      TextCase{"CrLf", "条件\r\ncase 値1"}, TextCase{"TrailingBreak", "a\r\n"},
                      TextCase{"OnlyBreaks", "\r\n\r\n"}, TextCase{"NoBreakSpaceAndTab", "a\u00A0b\tc"},
                      TextCase{"LoneLf", "a\nb"}, TextCase{"LoneCr", "a\rb"},
                      TextCase{"CrBeforeCrLf", "a\r\r\nb"},
                      TextCase{"LineAndParagraphSeparators", "a\u2028b\u2029c"},
                      TextCase{"DocumentsOwnCharacters", "a\uFDD0b\uFDD1c\uFFFCd"},
                      TextCase{"LeadingByteOrderMark", "\uFEFFa"},
                      TextCase{"NotUtf8", "a\xFF\xFE" "b\xC3(\xED\xA0\x80" "c\xE3\x81"},
                      TextCase{"BeyondTheBasicPlane", "a\U0001F600b"},
                      TextCase{"Nul", std::string_view("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeEditorKeys, EnterAndShiftEnterBothTypeACrLfLineBreak) {
  Edit(root, "");
  Type("a");
  Press(Qt::Key_Return);
  Type("b");
  Press(Qt::Key_Return, Qt::ShiftModifier);
  Type("c");
  EXPECT_EQ(ed->EditText(), "a\r\nb\r\nc");
}

TEST_F(ShapeEditorKeys, TheBoxFontReplacesTheDesignedFontAndColoursTheText) {
  EXPECT_EQ(ed->EditorFont().Name, "ＭＳ ゴシック");
  EXPECT_EQ(ed->EditorFont().Size, -15);
  EXPECT_EQ(ed->EditorFont().CharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(ed->FEditor->font().pixelSize(), 15);

  TKRTFont boxFont;
  boxFont.Name = "ＭＳ ゴシック";
  boxFont.Size = 12;
  boxFont.CharSet = SHIFTJIS_CHARSET;
  boxFont.Color = RGBToColor(200, 0, 0);
  root->Shape()->SetFont(boxFont);
  Edit(root, "A");
  EXPECT_EQ(ed->EditorFont(), boxFont);
  EXPECT_EQ(ed->FEditor->font().pointSize(), 12);
  EXPECT_EQ(ed->FEditor->palette().color(QPalette::Text), QColor(200, 0, 0));

  // The main window toggles bold on the editor's font.
  TKRTFont bold = ed->EditorFont();
  bold.Bold = !bold.Bold;
  ed->SetEditorFont(bold);
  EXPECT_TRUE(ed->EditorFont().Bold);
  EXPECT_TRUE(ed->FEditor->font().bold());
}

// The owner commits whatever the editor holds when the diagram asks to hide it.
TEST_F(ShapeEditorKeys, EscapeKeepsTheTypedTextForTheCommit) {
  view.SetOnHideInplaceEditor([this](TKRTObject*) {
    if (!view.IsInplaceEditing()) return;
    view.SetInplaceEditorVisible(false);
    view.SelectedNode()->SetCaption(ed->EditText());
  });
  Edit(root, "old");
  Type("new ");
  Press(Qt::Key_Escape);
  EXPECT_EQ(ed->EditText(), "new old");
  view.Diagram()->DoHideInplaceEditor();
  EXPECT_TRUE(ed->isHidden());
  EXPECT_EQ(root->Caption(), "new old");
}

}  // namespace

namespace {

// Showing the same caption again keeps the document as it is (a caption of
// megabytes is not laid out anew), but never keeps what was typed or undone.
TEST(CaptionEditReload, SameCaptionAgainShowsItAsLoaded) {
  TFLMCaptionEdit edit;
  edit.show();
  edit.SetText("ab\r\ncd");
  edit.SetCaretLineColumn(2, 3);
  edit.SetText("ab\r\ncd");
  EXPECT_EQ(edit.Text(), "ab\r\ncd");
  EXPECT_EQ(edit.CaretLine(), 1);
  EXPECT_EQ(edit.CaretColumn(), 1);

  SendKey(&edit, Qt::Key_X, Qt::NoModifier);
  ASSERT_EQ(edit.Text(), " ab\r\ncd");
  edit.SetText("ab\r\ncd");
  EXPECT_EQ(edit.Text(), "ab\r\ncd");

  // Typed and taken back: the bytes are the loaded ones, the document no longer is.
  SendKey(&edit, Qt::Key_X, Qt::NoModifier);
  edit.undo();
  edit.SetText("ab\r\ncd");
  EXPECT_EQ(edit.Text(), "ab\r\ncd");
  EXPECT_FALSE(edit.document()->isUndoAvailable());
}

}  // namespace
