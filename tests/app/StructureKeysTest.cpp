// The structure keys: moving a box among its siblings and deleting it with
// its subtree, each one step that undo takes back byte for byte, and folding
// a subtree on screen, a view state that changes neither note nor history.
#include <QAction>
#include <QImage>
#include <QStatusBar>

#include "AppFixture.h"
#include "KRTTabBar.h"

namespace {

class StructureKeys : public AppFixture {
 protected:
  void SetUp() override { ShowForm(); }

  // The diagram as the screen shows it, around the box captioned ACaption.
  QImage ScreenAt(const std::string& ACaption) {
    QApplication::processEvents();
    const QRect box = D().ContentToWidget(N(ACaption)->Shape()->BoundsRect());
    return D().grab(box).toImage();
  }
  QImage Picture() {
    QImage image(D().Extent(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    D().PaintToBitmap(&image);
    return image;
  }
};

TEST_F(StructureKeys, MovesAndDeletesAreOneStepThatUndoTakesBackByteForByte) {
  const struct {
    const char* Forest;
    const char* Selected;
    const char* Keys;
    const char* After;  // nullptr: nothing changes and no step is left
    const char* SelectedAfter;
  } cases[] = {
      {"A(B,C,D)", "C", "Alt+Up", "A(C,B,D)", "C"},
      {"A(B,C,D)", "C", "Alt+Down", "A(B,D,C)", "C"},
      {"A(B(x,y),C)", "B", "Alt+Down", "A(C,B(x,y))", "B"},
      {"A(B,C)", "B", "Alt+Up", nullptr, "B"},
      {"A(B,C)", "C", "Alt+Down", nullptr, "C"},
      {"R(x) S T", "S", "Alt+Up", "S R(x) T", "S"},
      {"R(x) S T", "R", "Alt+Down", "S R(x) T", "R"},
      {"A", "A", "Alt+Up", nullptr, "A"},
      {"A(B,C,D)", "C", "Ctrl+Delete", "A(B,D)", "A"},
      {"A(B(x,y(g)),c)", "B", "Ctrl+Delete", "A(c)", "A"},
      {"R(x) S(y)", "R", "Ctrl+Delete", "S(y)", "S"},
      {"R(x) S(y)", "S", "Ctrl+Delete", "R(x)", "R"},
      // The sheet's only tree stays, as Delete keeps the last box.
      {"A(B(C))", "A", "Ctrl+Delete", nullptr, "A"},
      {"A", "A", "Ctrl+Delete", nullptr, "A"},
      // While a caption is edited the keys are the caption editor's.
      {"A(B,C)", "C", "F2 Alt+Up Esc", nullptr, "C"},
      {"A(B,xyz)", "xyz", "F2 Ctrl+Delete Esc", "A(B,)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " " + c.Selected + " " + c.Keys);
    Build(c.Forest, c.Selected);
    Note()->UndoStack().Clear();
    Note()->SetModified(false);
    Form->StatusBar1->clearMessage();
    const std::string before = Note()->DocumentText();
    Keys(c.Keys);
    EXPECT_EQ(Tree(), c.After ? c.After : c.Forest);
    EXPECT_EQ(Selected(), c.SelectedAfter);
    EXPECT_EQ(Tree().find('!'), std::string::npos) << Tree();
    if (!c.After) {
      EXPECT_EQ(Note()->UndoStack().Count(), 0u);
      EXPECT_EQ(Note()->DocumentText(), before);
      EXPECT_FALSE(Note()->Modified());
      continue;
    }
    ASSERT_EQ(Note()->UndoStack().Count(), 1u);
    EXPECT_TRUE(Note()->Modified());
    const std::string after = Note()->DocumentText();
    Keys("Ctrl+Z");
    EXPECT_EQ(Note()->DocumentText(), before);
    EXPECT_EQ(Selected(), c.Selected);
    Keys("Ctrl+Y");
    EXPECT_EQ(Note()->DocumentText(), after);
    EXPECT_EQ(Selected(), c.SelectedAfter);
  }
}

TEST_F(StructureKeys, TheOnlyTreeStaysAndTheStatusBarSaysSo) {
  Build("A(B)", "A");
  Form->StatusBar1->clearMessage();
  Keys("Ctrl+Delete");
  EXPECT_EQ(Tree(), "A(B)");
  EXPECT_FALSE(Form->StatusBar1->currentMessage().isEmpty());
}

TEST_F(StructureKeys, TheMenuItemsReplayTheirKeysAndNameTheSteps) {
  const struct {
    QAction* TFLMMainForm::*Item;
    const char* After;
    const char* Step;
  } cases[] = {
      {&TFLMMainForm::FMoveShapeUp_mitem, "A(C,B,D)", "図形を上へ移動"},
      {&TFLMMainForm::FMoveShapeDown_mitem, "A(B,D,C)", "図形を下へ移動"},
      {&TFLMMainForm::FDeleteSubtree_mitem, "A(B,D)", "図形を部分木ごと削除"},
  };
  for (const auto& c : cases) {
    Build("A(B,C,D)", "C");
    Note()->UndoStack().Clear();
    (Form.get()->*c.Item)->trigger();
    EXPECT_EQ(Tree(), c.After);
    EXPECT_EQ(Note()->UndoStack().UndoName(), c.Step);
  }
}

TEST_F(StructureKeys, FoldingHidesTheSubtreeOnScreenOnlyAndChangesNothingElse) {
  Build("A(B(C,D),E)", "B");
  Note()->UndoStack().Clear();
  Note()->SetModified(false);
  const std::string text = Note()->DocumentText();
  const QImage picture = Picture();
  const QImage boxC = ScreenAt("C");
  const QImage boxB = ScreenAt("B");

  Keys("Alt+Left");
  EXPECT_TRUE(D().IsFolded(N("B")));
  EXPECT_TRUE(D().IsHiddenByFold(N("C")));
  EXPECT_FALSE(D().IsHiddenByFold(N("E")));
  // Not a change: no step, no mark, the same note; pictures show everything.
  EXPECT_EQ(Note()->UndoStack().Count(), 0u);
  EXPECT_FALSE(Note()->Modified());
  EXPECT_EQ(Note()->DocumentText(), text);
  EXPECT_EQ(Picture(), picture);
  // The screen leaves C out and marks B.
  EXPECT_NE(ScreenAt("C"), boxC);
  EXPECT_NE(ScreenAt("B"), boxB);
  // The mouse passes through a hidden box.
  QTest::mouseClick(&D(), Qt::LeftButton, {}, D().ContentToWidget(N("C")->Shape()->BoundsRect().center()));
  EXPECT_EQ(Selected(), "B");

  Keys("Alt+Right");
  EXPECT_FALSE(D().IsFolded(N("B")));
  EXPECT_EQ(ScreenAt("C"), boxC);
  EXPECT_EQ(ScreenAt("B"), boxB);
  EXPECT_EQ(Note()->UndoStack().Count(), 0u);
  EXPECT_FALSE(Note()->Modified());
}

TEST_F(StructureKeys, TheSelectionIsNeverHiddenAndOnlyABoxWithChildrenFolds) {
  const struct {
    const char* Keys;
    const char* Selected;
    bool BFolded;
  } cases[] = {
      {"Alt+Left", "B", true},
      {"Alt+Left Right", "C", false},           // moving into the subtree unfolds it
      {"Alt+Left Down Up", "B", true},          // moving beside it does not
      {"Alt+Left Tab Esc", "", false},          // a new child is selected
      {"Alt+Left Alt+Left Alt+Right", "B", false},
      {"F2 Alt+Left Esc", "B", false},          // the caption editor's key
      {"Alt+Left Alt+Down", "B", true},         // the fold moves with the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    Build("A(B(C,D),E)", "B");
    Keys(c.Keys);
    EXPECT_EQ(Selected(), c.Selected);
    EXPECT_EQ(D().IsFolded(N("B")), c.BFolded);
    EXPECT_FALSE(D().IsHiddenByFold(View()->SelectedNode()));
  }
  Build("A(B(C,D),E)", "E");
  Keys("Alt+Left");
  EXPECT_TRUE(D().FoldedNodes().empty());
  View()->SelectNode(N("B"));
  Form->FFold_mitem->trigger();
  EXPECT_TRUE(D().IsFolded(N("B")));
  View()->SelectNode(N("D"));
  EXPECT_FALSE(D().IsFolded(N("B")));
  Form->FFold_mitem->trigger();  // D has no children
  EXPECT_TRUE(D().FoldedNodes().empty());
  // The selected box dropped onto a folded box goes under the fold: the fold opens.
  Build("A(B(C,D),E)", "B");
  Keys("Alt+Left");
  View()->SelectNode(N("E"));
  D().DoOnDragDropShape(N("B")->Shape(), N("E")->Shape(), 0, 0);
  EXPECT_EQ(Selected(), "E");
  EXPECT_FALSE(D().IsHiddenByFold(View()->SelectedNode()));
}

TEST_F(StructureKeys, EachSheetKeepsItsFoldsWhileAnotherIsShown) {
  Build("A(B(C),D(x))", "B");
  Keys("Alt+Left");
  View()->SelectNode(N("D"));
  Note()->AddNewSheet();
  Build("P(Q(R))", "Q");
  EXPECT_TRUE(D().FoldedNodes().empty());
  Keys("Alt+Left");
  Note()->TabBar()->SetSelectIndex(0);
  EXPECT_TRUE(D().IsFolded(N("B")));
  EXPECT_FALSE(D().IsFolded(N("D")));
  EXPECT_EQ(D().FoldedNodes().size(), 1u);
  EXPECT_FALSE(D().IsHiddenByFold(View()->SelectedNode()));
  // R, the box a load selects, lies folded away: Q takes the selection.
  Note()->TabBar()->SetSelectIndex(1);
  EXPECT_TRUE(D().IsFolded(N("Q")));
  EXPECT_EQ(Selected(), "Q");
}

}  // namespace
