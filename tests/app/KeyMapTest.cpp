// The key map driven with real key events through the key preview, checked
// on the diagram, the caption editor and the sheet's command history.
#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QStatusBar>

#include <functional>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "KRTTabBar.h"
#include "LMClipboard.h"
#include "LMSettings.h"

namespace {

class KeyMap : public AppFixture {
 protected:
  void SetUp() override { ShowForm(); }
};

TEST_F(KeyMap, TabAddsAChildThatTakesItsCaptionOnEscape) {
  Build("A", "A");
  Keys("Tab");
  EXPECT_EQ(Tree(), "A()");  // one child with an empty caption
  ASSERT_EQ(D().Roots()[0]->ChildCount(), 1);
  EXPECT_EQ(View()->SelectedNode(), D().Roots()[0]->GetChild(0));
  EXPECT_TRUE(Editing());
  Keys("B Esc");
  EXPECT_EQ(Tree(), "A(B)");
  EXPECT_FALSE(Editing());
  EXPECT_EQ(History(), (std::vector<std::string>{"SelectShape.AddToShape", "SelectShape.SetCaption"}));
}

TEST_F(KeyMap, InsertKeysMakeBoxesAboveAndBesideTheSelection) {
  const struct {
    const char* Keys;
    const char* Selected;
    const char* Expected;
  } cases[] = {
      {"Insert", "B", "A(N(B))"},
      {"Ctrl+Insert", "B", "A(B,N)"},
      {"Ctrl+Insert", "A", "A(B,N)"},
      {"Shift+Insert", "B", "A(N(B))"},  // other modifiers do not matter
  };
  for (const auto& c : cases) {
    Build("A(B)", c.Selected);
    Keys(std::string(c.Keys) + " N");
    EXPECT_TRUE(Editing()) << c.Keys;
    Keys("Esc");
    EXPECT_EQ(Tree(), c.Expected) << c.Keys << " on " << c.Selected;
    EXPECT_EQ(Selected(), "N") << c.Keys;
  }
}

TEST_F(KeyMap, ShiftTabSelectsTheParentOrLeavesTheEditorOpenOnARoot) {
  Build("A(B)", "A");
  Keys("Return x Shift+Tab");
  EXPECT_TRUE(Editing());
  EXPECT_EQ(Selected(), "A");
  Keys("Esc");
  EXPECT_EQ(Tree(), "xA(B)");  // the caret starts at the beginning

  Build("A(B)", "B");
  Keys("F2 y Shift+Tab");
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Selected(), "A");
  EXPECT_EQ(Tree(), "A(yB)");
}

TEST_F(KeyMap, ArrowsMoveAmongParentChildrenAndSiblingsAndStopAtTheEnds) {
  const struct {
    const char* From;
    const char* Keys;
    const char* To;
  } cases[] = {
      {"B", "Down", "C"},  {"C", "Down Down", "D"}, {"B", "Up", "B"},  {"A", "Up", "A"},
      {"A", "Down", "A"},  {"A", "Right", "B"},     {"C", "Left", "A"}, {"A", "Left", "A"},
      {"D", "Right", "D"}, {"Z", "Up", "Z"},
  };
  for (const auto& c : cases) {
    Build("A(B,C,D) Z", c.From);
    Keys(c.Keys);
    EXPECT_EQ(Selected(), c.To) << c.Keys << " from " << c.From;
  }
  EXPECT_TRUE(History().empty());
}

TEST_F(KeyMap, WhileEditingReturnAndDeleteBelongToTheCaptionEditor) {
  Build("A(B)", "B");
  Keys("Return x Return y Left Delete Esc");
  // Return broke the line, Left and Delete took the "y" back: no box moved or went.
  EXPECT_EQ(Tree(), "A(x\r\nB)");
}

TEST_F(KeyMap, DeleteRemovesTheBoxAndTheEditMenuCommitsFirst) {
  Build("A(B,C)", "C");
  Keys("Delete");
  EXPECT_EQ(Tree(), "A(B)");
  View()->SelectNode(N("B"));
  Keys("F2 q");
  Form->FDeleteShape_mitem->trigger();
  EXPECT_EQ(Tree(), "A");
  EXPECT_EQ(History(), (std::vector<std::string>{"SelectShape.DeleteShape", "SelectShape.SetCaption",
                                                 "SelectShape.DeleteShape"}));
}

TEST_F(KeyMap, EditMenuItemsReplayTheirShortCut) {
  const struct {
    QAction* TFLMMainForm::*Item;
    const char* Expected;
  } cases[] = {
      {&TFLMMainForm::FAppendShape_mitem, "A(B())"},
      {&TFLMMainForm::FInsertSiblingShape_mitem, "A(B,)"},
      {&TFLMMainForm::FInsertShape_mitem, "A((B))"},
      {&TFLMMainForm::FDeleteShape_mitem, "A"},
  };
  for (const auto& c : cases) {
    Build("A(B)", "B");
    (Form.get()->*c.Item)->trigger();
    EXPECT_EQ(Tree(), c.Expected) << (Form.get()->*c.Item)->text().toStdString();
  }
}

TEST_F(KeyMap, PadTabAddsTheMissingBranchesOfASelection) {
  Build("C(x)", "C");
  Form->FPAD_mitem->trigger();
  N("C")->SetCaption("c\r\ncase 1\r\ncase 2\r\ncase 3");
  Keys("Tab");
  ASSERT_EQ(N("x")->Parent()->ChildCount(), 3);
  EXPECT_EQ(View()->SelectedNode(), N("x")->Parent()->GetChild(1));
  EXPECT_TRUE(Editing());
  Keys("y Tab");  // "y" holds no "case": one child
  EXPECT_EQ(N("y")->ChildCount(), 1);
  EXPECT_EQ(History(), (std::vector<std::string>{"SelectShape.AddToCaseShape", "SelectShape.SetCaption",
                                                 "SelectShape.AddToShape"}));
}

TEST_F(KeyMap, CtrlBFlipsBoldOnTheBoxAndTheEditor) {
  Build("A", "A");
  Keys("F2 Ctrl+B");
  EXPECT_TRUE(N("A")->Shape()->Font().Bold);
  EXPECT_TRUE(Editor()->EditorFont().Bold);
  Keys("Ctrl+B");
  EXPECT_FALSE(N("A")->Shape()->Font().Bold);
  EXPECT_FALSE(Editor()->EditorFont().Bold);
  EXPECT_TRUE(Editing());
  EXPECT_TRUE(History().empty());
}

TEST_F(KeyMap, CtrlSCommitsTheCaptionBeforeWriting) {
  Build("A", "A");
  Q.SaveFiles.push_back(Path("saved.lumo"));
  Keys("F2 z Ctrl+S");
  EXPECT_NE(ReadFile(Path("saved.lumo")).find(R"("caption" : "zA")"), std::string::npos);
  EXPECT_EQ(Q.Log, (std::vector<std::string>{"save? "}));
}

// Cut takes away exactly the subtree it copied, as one step: undone, the
// diagram is what it was byte for byte, and a paste brings the subtree once.
TEST_F(KeyMap, CtrlXCutsTheWholeSubtreeInOneStep) {
  const struct {
    const char* Forest;
    const char* Cut;
    const char* After;
    const char* SelectedAfter;
    const char* PasteUnder;  // where the subtree is pasted back
    const char* Pasted;
  } cases[] = {
      {"A(B(C,D(E)),F)", "B", "A(F)", "A", "A", "A(F,B(C,D(E)))"},
      {"A(B(C))", "C", "A(B)", "B", "B", "A(B(C))"},
      {"R(x) S(y) T", "S", "R(x) T", "T", "R", "R(x,S(y)) T"},
      {"R(x) S(y)", "S", "R(x)", "R", "x", "R(x(S(y)))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " cut " + c.Cut);
    Build(c.Forest, c.Cut);
    Note()->UndoStack().Clear();
    const std::string before = D().JSONText();
    Keys("Ctrl+X");
    EXPECT_EQ(Tree(), c.After);
    EXPECT_EQ(Selected(), c.SelectedAfter);
    ASSERT_EQ(Note()->UndoStack().Count(), 1u);
    EXPECT_EQ(Note()->UndoStack().UndoName(), "切り取り");
    const std::string after = D().JSONText();
    Keys("Ctrl+Z");
    EXPECT_EQ(D().JSONText(), before);
    EXPECT_EQ(Selected(), c.Cut);
    Keys("Ctrl+Y");
    EXPECT_EQ(D().JSONText(), after);
    View()->SelectNode(N(c.PasteUnder));
    Keys("Ctrl+V");
    EXPECT_EQ(Tree(), c.Pasted);
  }
}

// The sheet's only tree stays, as Delete keeps a sheet's last box: the cut
// copies it, changes nothing and says so.
TEST_F(KeyMap, CtrlXOnTheSheetsOnlyTreeCopiesItAndKeepsIt) {
  for (const char* forest : {"A", "A(B(C))"}) {
    SCOPED_TRACE(forest);
    Build(forest, "A");
    Note()->UndoStack().Clear();
    Form->StatusBar1->clearMessage();
    QApplication::clipboard()->clear();
    Keys("Ctrl+X");
    EXPECT_EQ(Tree(), forest);
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(Note()->UndoStack().Count(), 0u);
    EXPECT_FALSE(Form->StatusBar1->currentMessage().isEmpty());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(LNClipboard::TreesOf(*data).Objects.size(), 1u);
  }
}

TEST_F(KeyMap, TabNeverMovesTheFocus) {
  Start({QStringLiteral("/nonexistent/file.lumo")});  // a window without notes: the map is idle
  ShowForm();
  QWidget* before = QApplication::focusWidget();
  Keys("Tab Tab Shift+Tab");
  EXPECT_EQ(QApplication::focusWidget(), before);
}

}  // namespace

namespace {

TEST_F(KeyMap, NoKeyActsWhileASheetTabIsRenamed) {
  Build("A(B)", "B");
  TKRTTabBar* bar = Note()->TabBar();
  bar->repaint();  // a tab knows its place once drawn
  const TRect r = bar->Tabs().Items(0)->Rect();
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_TRUE(bar->IsEditing());
  Keys("Tab Insert Ctrl+Insert Left Delete Return");
  EXPECT_EQ(Tree(), "A(B)");
  EXPECT_EQ(Selected(), "B");
  EXPECT_TRUE(History().empty());
}

// Escape hands the focus back to the diagram, so the next keys never reach
// the hidden caption editor; clipboard keys with any clipboard act on boxes
// outside the editor and paste only text inside it.
TEST_F(KeyMap, ClipboardKeysAreSafeWithAnyClipboardInsideAndOutsideTheEditor) {
  const auto clipboards = std::vector<std::pair<const char*, std::function<QMimeData*()>>>{
      {"empty", [] { return new QMimeData; }},
      {"text", [] {
         auto* m = new QMimeData;
         m->setText(QStringLiteral("pasted"));
         return m;
       }},
      {"picture", [] {
         auto* m = new QMimeData;
         QImage picture(2, 2, QImage::Format_RGB32);
         picture.fill(Qt::green);
         m->setImageData(picture);
         return m;
       }},
      {"foreign", [] {
         auto* m = new QMimeData;
         m->setData(QStringLiteral("application/x-foreign"), "\x01");
         return m;
       }},
  };
  for (const auto& [name, make] : clipboards) {
    Build("A", "A");
    Keys("Tab abc Esc");
    ASSERT_EQ(QApplication::focusWidget(), View()->Diagram()) << name;
    QApplication::clipboard()->setMimeData(make());
    // Outside the editor the keys act on boxes: a text pastes as a box, the
    // rest is no box; a copy and a cut of the selected box then leave A.
    Keys("Ctrl+V");
    EXPECT_EQ(Tree(), std::string(name) == "text" ? "A(abc(pasted))" : "A(abc)") << name;
    Keys("Ctrl+C Ctrl+X");
    EXPECT_EQ(Tree(), std::string(name) == "text" ? "A(abc)" : "A") << name;
    Keys("Ctrl+V");
    EXPECT_EQ(Tree(), std::string(name) == "text" ? "A(abc(pasted))" : "A(abc)") << name;
    Keys("Shift+Insert");
    EXPECT_TRUE(Editing()) << name;
    EXPECT_EQ(QApplication::focusWidget(), Editor()->FEditor) << name;
    Keys("N Esc");
    // Shift+Insert inserts a box above the pasted one, as Insert does.
    EXPECT_EQ(Tree(), std::string(name) == "text" ? "A(abc(N(pasted)))" : "A(N(abc))") << name;
    Build("A", "A");
    QApplication::clipboard()->setMimeData(make());
    Keys("F2 Ctrl+V Esc");
    EXPECT_EQ(Tree(), std::string(name) == std::string("text") ? "pastedA" : "A") << name;
  }
}

}  // namespace
