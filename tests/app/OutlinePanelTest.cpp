// The outline panel: its rows follow every change of the sheet on show
// (edits, undo and redo, the clipboard, drops, sheet switches) row by row,
// its current row and the diagram's selection follow each other, F6 moves
// the focus between the two, and whether it is shown lasts between runs.
#include <QAction>
#include <QFont>
#include <QSignalSpy>
#include <QAccessible>
#include <QMimeData>

#include "AppFixture.h"
#include "KRTComposition.h"
#include "KRTJsonConf.h"
#include "LMOutlineModel.h"
#include "LMOutlinePanel.h"
#include "LMOutlineView.h"

namespace {

class OutlinePanel : public AppFixture {
 protected:
  void SetUp() override {
    ShowForm();
    Form->FOutline_panel->show();
  }
  TLMOutlineModel& Model() const { return Form->FOutline_panel->Model(); }
  TFLMOutlineView& OutlineView() const { return *Form->FOutline_panel->View(); }

  // The rows on show in the forest notation, as ForestText writes the
  // diagram: a collapsed row shows no children.
  std::string Rows() const {
    std::string out;
    int depth = 0;
    for (int row = 0; row < Model().rowCount(); ++row) {
      const int d = Model().Depth(row);
      if (row > 0 && d > depth) out += "(";
      for (; row > 0 && depth > d; --depth) out += ")";
      if (row > 0 && d <= depth) out += d == 0 ? " " : ",";
      out += Model().data(Model().index(row)).toString().toStdString();
      depth = d;
    }
    for (; depth > 0; --depth) out += ")";
    return out;
  }
  std::string CurrentRow() const {
    const QModelIndex current = OutlineView().currentIndex();
    return current.isValid() ? Model().data(current).toString().toStdString() : "(none)";
  }
  void FocusOutline() {
    OutlineView().setFocus();
    QApplication::processEvents();
  }
};

TEST_F(OutlinePanel, RowsFollowEveryChangeOfTheSheetRowByRow) {
  const struct {
    const char* Forest;
    const char* Selected;
    const char* Keys;
  } cases[] = {
      {"A(B,C)", "B", "Tab x Esc"},                  // a child
      {"A(B,C)", "B", "Ctrl+Insert y Esc"},          // a sibling
      {"A(B(x),C)", "B", "Insert n Esc"},            // a box between
      {"R(x) S", "R", "Insert n Esc"},               // above a root
      {"A(B(x,y),C)", "B", "Delete"},                // the children re-hang
      {"R(x,y) S", "R", "Delete"},                   // a root's children
      {"A(B(x,y),C)", "B", "Ctrl+Delete"},           // a whole subtree
      {"A(B,C,D)", "C", "Alt+Up"},                   // moved among siblings
      {"R(x) S T", "R", "Alt+Down"},                 // a root moved
      {"A(B,C)", "C", "F2 z Esc"},                   // a caption
      {"A(B,C)", "B", "Tab x Esc Ctrl+Z"},           // undo of an addition
      {"A(B(x,y),C)", "B", "Delete Ctrl+Z"},         // undo of a re-hang
      {"A(B(x,y),C)", "B", "Ctrl+Delete Ctrl+Z Ctrl+Y"},  // redo
      {"A(B,C)", "C", "F2 z Esc Ctrl+Z Ctrl+Y"},     // caption undone and redone
      {"A(B(x),C)", "B", "Ctrl+C Ctrl+V"},           // paste
      {"A(B(x),C)", "B", "Ctrl+X"},                  // cut
      {"A(B(x),C)", "B", "Ctrl+X Ctrl+Z"},           // cut undone
      {"A(B,C)", "B", "Ctrl+T Tab q Esc Ctrl+PgUp"},  // another sheet and back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " " + c.Selected + " " + c.Keys);
    Build(c.Forest, c.Selected);
    ASSERT_EQ(Rows(), Tree());
    QSignalSpy resets(&Model(), &QAbstractItemModel::modelReset);
    const bool switchesSheet = std::string(c.Keys).find("Ctrl+T") != std::string::npos;
    Keys(c.Keys);
    EXPECT_EQ(Rows(), Tree());
    // Only a sheet switch reads the forest again.
    EXPECT_EQ(resets.count() > 0, switchesSheet);
    EXPECT_EQ(CurrentRow(), Selected());
  }
}

TEST_F(OutlinePanel, DropsReportTheRunsTheyChange) {
  const struct {
    const char* Forest;
    const char* Dragged;
    const char* Target;
  } cases[] = {
      {"A(B(x),C)", "B", "x"},        // the two swap levels
      {"A(B(x(y)),C)", "B", "y"},     // the target lies deeper
      {"A(B,C(z))", "B", "z"},        // elsewhere in the tree
      {"R(x) S(y)", "x", "y"},        // into another tree
      {"R(x) S(y)", "S", "x"},        // a root under another tree's box
      {"R(x(y)) S", "R", "y"},        // a root below itself
      {"R(x) S", "R", "x"},           // a root swaps with its child
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " " + c.Dragged + " onto " + c.Target);
    Build(c.Forest, c.Dragged);
    QSignalSpy resets(&Model(), &QAbstractItemModel::modelReset);
    D().DropNode(N(c.Dragged), N(c.Target));
    EXPECT_EQ(Rows(), Tree());
    EXPECT_EQ(resets.count(), 0);
  }
}

TEST_F(OutlinePanel, RowsShowTheCaptionsFirstLineAndBoldAsBold) {
  Build("A(B,C)", "B");
  Keys("Ctrl+B");
  const QModelIndex b = Model().IndexOf(N("B"));
  ASSERT_TRUE(b.isValid());
  EXPECT_TRUE(Model().data(b, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(Model().data(Model().IndexOf(N("C")), Qt::FontRole).value<QFont>().bold());
  N("C")->SetCaption("first\nsecond");
  EXPECT_EQ(Model().data(Model().IndexOf(N("first\nsecond"))).toString().toStdString(), "first");
}

TEST_F(OutlinePanel, CurrentRowAndSelectionFollowEachOther) {
  Build("A(B(x),C)", "x");
  EXPECT_EQ(CurrentRow(), "x");
  Keys("Left");  // the diagram's parent
  EXPECT_EQ(CurrentRow(), "B");
  OutlineView().setCurrentIndex(Model().IndexOf(N("C")));
  EXPECT_EQ(Selected(), "C");
}

// A click on a row's mark collapses or expands it; collapsing the row above
// the selected box moves the selection up to that row, so it stays on show.
TEST_F(OutlinePanel, ARowsMarkCollapsesItAndTheSelectionStaysOnShow) {
  Build("A(B(x(y)),C)", "y");
  const auto clickMark = [&](const char* ACaption) {
    QTest::mouseClick(OutlineView().viewport(), Qt::LeftButton, {},
                      OutlineView().MarkRect(Model().IndexOf(N(ACaption))).center());
  };
  clickMark("x");
  EXPECT_EQ(Rows(), "A(B(x),C)");
  EXPECT_EQ(Selected(), "x");
  clickMark("A");
  EXPECT_EQ(Rows(), "A");
  EXPECT_EQ(Selected(), "A");
  EXPECT_EQ(CurrentRow(), "A");
  clickMark("A");
  EXPECT_EQ(Rows(), "A(B(x),C)");
  EXPECT_EQ(Selected(), "A");
}

TEST_F(OutlinePanel, F6MovesTheFocusBetweenDiagramAndPanel) {
  Form->FOutline_panel->hide();
  D().setFocus();
  QApplication::processEvents();
  Keys("F6");
  EXPECT_FALSE(Form->FOutline_panel->isHidden());
  EXPECT_TRUE(OutlineView().hasFocus());
  Keys("F6");
  EXPECT_TRUE(D().hasFocus());
  Keys("F6");
  EXPECT_TRUE(OutlineView().hasFocus());
}

TEST_F(OutlinePanel, AHiddenPanelLetsGoOfTheDiagram) {
  Form->FOutline_mitem->trigger();
  EXPECT_TRUE(Form->FOutline_panel->isHidden());
  EXPECT_EQ(Model().Diagram(), nullptr);
  Form->FOutline_mitem->trigger();
  EXPECT_FALSE(Form->FOutline_panel->isHidden());
  EXPECT_EQ(Model().Diagram(), &D());
  Build("A(B)", "B");
  EXPECT_EQ(Rows(), "A(B)");
}

TEST_F(OutlinePanel, WhetherItIsShownLastsBetweenRuns) {
  const std::string conf = Path("lumora.conf");
  for (const int shown : {1, 0}) {
    {
      TLMMainFormOptions options;
      options.Questions = &Q;
      options.SettingsFile = conf;
      Form = std::make_unique<TFLMMainForm>(options);
      Form->FOutline_panel->setVisible(shown != 0);
      Form.reset();
    }
    TKRTJsonConf read;
    read.SetFilename(conf);
    EXPECT_EQ(read.GetValue("Outline/Visible", -1), shown);
    TLMMainFormOptions options;
    options.Questions = &Q;
    options.SettingsFile = conf;
    Form = std::make_unique<TFLMMainForm>(options);
    EXPECT_EQ(Form->FOutline_mitem->isChecked(), shown != 0);
    EXPECT_EQ(Form->FOutline_panel->isHidden(), shown == 0);
  }
}

// With the focus in the panel the arrows, F2 and Return act on its rows, as
// a tree's keys do; every other key acts as on the diagram, and a letter
// looks for no row.
TEST_F(OutlinePanel, KeysInThePanelActOnItsRowsAndTheRestOnTheDiagram) {
  const struct {
    const char* Forest;
    const char* Selected;
    const char* Keys;
    const char* Rows;      // as the panel shows them afterwards
    const char* Tree;      // the diagram afterwards
    const char* Reached;   // the selected box and current row afterwards
  } cases[] = {
      {"A(B(x),C)", "A", "Down", "A(B(x),C)", "A(B(x),C)", "B"},         // the next row, not the next sibling
      {"A(B(x),C)", "A", "Down Down", "A(B(x),C)", "A(B(x),C)", "x"},
      {"A(B(x),C)", "C", "Up", "A(B(x),C)", "A(B(x),C)", "x"},           // the row above
      {"A(B(x),C)", "B", "Left", "A(B,C)", "A(B(x),C)", "B"},            // collapses
      {"A(B(x),C)", "B", "Left Down", "A(B,C)", "A(B(x),C)", "C"},       // past the hidden rows
      {"A(B(x),C)", "B", "Left Left", "A(B,C)", "A(B(x),C)", "A"},       // a collapsed row: to its parent
      {"A(B(x),C)", "x", "Left", "A(B(x),C)", "A(B(x),C)", "B"},         // a leaf: to its parent
      {"A(B(x),C)", "B", "Left Right", "A(B(x),C)", "A(B(x),C)", "B"},   // expands
      {"A(B(x),C)", "B", "Right", "A(B(x),C)", "A(B(x),C)", "x"},        // an expanded row: to its first child
      {"A(B(x),C)", "x", "Right", "A(B(x),C)", "A(B(x),C)", "x"},        // a leaf stays
      {"A(B,C)", "B", "c", "A(B,C)", "A(B,C)", "B"},                     // no search for a row
      {"A(B,C)", "B", "F2 z Esc", "A(zB,C)", "A(zB,C)", "zB"},           // the caption editor
      {"A(B,C)", "B", "Return z Esc", "A(zB,C)", "A(zB,C)", "zB"},
      {"A(B,C)", "B", "Tab n Esc", "A(B(n),C)", "A(B(n),C)", "n"},       // as on the diagram
      {"A(B,C)", "B", "Alt+Down", "A(C,B)", "A(C,B)", "B"},
      {"A(B(x),C)", "B", "Ctrl+Delete", "A(C)", "A(C)", "A"},
      {"A(B(x),C)", "B", "Left Tab n Esc", "A(B(x,n),C)", "A(B(x,n),C)", "n"},  // the new box's rows come out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " " + c.Selected + " " + c.Keys);
    Build(c.Forest, c.Selected);
    FocusOutline();
    Keys(c.Keys);
    EXPECT_EQ(Rows(), c.Rows);
    EXPECT_EQ(Tree(), c.Tree);
    EXPECT_EQ(Selected(), c.Reached);
    EXPECT_EQ(CurrentRow(), c.Reached);
    // A caption edit started there ends there.
    EXPECT_TRUE(OutlineView().hasFocus());
  }
}

// A key that comes during a composition is the input method's.
TEST_F(OutlinePanel, AKeyDuringACompositionIsTheInputMethods) {
  Build("A(B,C)", "B");
  FocusOutline();
  QInputMethodEvent preedit(QStringLiteral("か"), {});
  QApplication::sendEvent(&OutlineView(), &preedit);
  Keys("Down");
  EXPECT_EQ(Selected(), "B");
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("か"));
  QApplication::sendEvent(&OutlineView(), &commit);
  QTest::qWait(TKRTComposition::EndGraceMs * 2);
  Keys("Down");
  EXPECT_EQ(Selected(), "C");
}

// A row's caption is edited by the diagram's own editor and command: one
// undo step, as a double click on the box makes it.
TEST_F(OutlinePanel, ADoubleClickOnARowEditsItsCaptionAsOnTheDiagram) {
  Build("A(B,C)", "A");
  const auto steps = History().size();
  const QRect row = OutlineView().visualRect(Model().IndexOf(N("C")));
  QTest::mouseDClick(OutlineView().viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(Editing());
  EXPECT_EQ(Selected(), "C");
  QApplication::processEvents();
  Keys("z Esc");
  EXPECT_TRUE(OutlineView().hasFocus());
  EXPECT_EQ(Tree(), "A(B,zC)");
  EXPECT_EQ(Rows(), "A(B,zC)");
  EXPECT_EQ(History().size(), steps + 1);
  Keys("Ctrl+Z");
  EXPECT_EQ(Rows(), "A(B,C)");
}

// A row dragged onto another re-hangs the boxes as the same drop on the
// diagram does, as one undo step; a row dropped on itself, between rows or
// from elsewhere is refused.
TEST_F(OutlinePanel, ARowDroppedOnAnotherActsAsTheDiagramsDrop) {
  const struct {
    const char* Forest;
    const char* Dragged;
    const char* Target;
  } cases[] = {
      {"A(B,C)", "C", "B"},        // under a sibling
      {"A(B(x),C)", "B", "x"},     // onto its own child
      {"A(B(x(y)),C)", "B", "y"},  // deeper in its own subtree
      {"R(x) S(y)", "x", "y"},     // into another tree
      {"R(x) S", "R", "S"},        // a tree under another
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " " + c.Dragged + " onto " + c.Target);
    Build(c.Forest, c.Dragged);
    D().DoOnDragDropShape(N(c.Target)->Shape(), N(c.Dragged)->Shape(), 0, 0);
    const std::string dropped = Tree();
    const auto history = History();
    Build(c.Forest, c.Dragged);
    const std::unique_ptr<QMimeData> data(Model().mimeData({Model().IndexOf(N(c.Dragged))}));
    const QModelIndex target = Model().IndexOf(N(c.Target));
    ASSERT_TRUE(Model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, target));
    EXPECT_TRUE(Model().dropMimeData(data.get(), Qt::MoveAction, -1, -1, target));
    EXPECT_EQ(Tree(), dropped);
    EXPECT_EQ(Rows(), dropped);
    EXPECT_EQ(History(), history);
    Keys("Ctrl+Z");
    EXPECT_EQ(Tree(), c.Forest);
  }
  Build("A(B,C)", "B");
  const std::unique_ptr<QMimeData> data(Model().mimeData({Model().IndexOf(N("B"))}));
  const QModelIndex b = Model().IndexOf(N("B"));
  EXPECT_FALSE(Model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, b));
  EXPECT_FALSE(Model().canDropMimeData(data.get(), Qt::MoveAction, 1, 0, QModelIndex()));
  QMimeData other;
  other.setData(Model().mimeTypes().front(), QByteArray());
  EXPECT_FALSE(Model().canDropMimeData(&other, Qt::MoveAction, -1, -1, Model().IndexOf(N("C"))));
}

// Collapsed rows are the panel's own state: edits around them keep it, a
// box moved by an edit keeps it, and a box selected below them opens them.
TEST_F(OutlinePanel, CollapsedRowsLastThroughEditsAndOpenForTheSelection) {
  const struct {
    const char* Forest;
    const char* Collapsed;
    const char* Selected;
    const char* Keys;
    const char* Rows;
  } cases[] = {
      {"A(B(x),C)", "B", "C", "Tab n Esc", "A(B,C(n))"},        // an edit elsewhere
      {"A(B(x),C)", "B", "B", "Insert n Esc", "A(n(B),C)"},     // the box moved down a level
      {"A(B(x),C)", "B", "B", "Alt+Down", "A(C,B)"},            // moved among its siblings
      {"A(B(x),C)", "B", "B", "Insert Esc Ctrl+Z", "A(B,C)"},   // and back
      {"A(B(x),C)", "B", "C", "Up Right", "A(B(x),C)"},          // the diagram selects x below it
      {"A(B(x),C)", "A", "B", "Tab n Esc", "A(B(x,n),C)"},       // an edit under it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " " + c.Collapsed + " " + c.Keys);
    Build(c.Forest, c.Selected);
    Model().SetExpanded(N(c.Collapsed), false);
    D().setFocus();
    Keys(c.Keys);
    EXPECT_EQ(Rows(), c.Rows);
    EXPECT_EQ(CurrentRow(), Selected());
  }
}

// A screen reader reads the panel through Qt's own list support: its rows
// named by their captions, described by their places.
TEST_F(OutlinePanel, RowsAreReachedThroughTheAccessibilityInterfaces) {
  Build("A(B(x),C)", "B");
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&OutlineView());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "アウトライン");
  ASSERT_EQ(list->childCount(), 4);
  std::vector<std::string> names;
  for (int i = 0; i < list->childCount(); ++i) names.push_back(list->child(i)->text(QAccessible::Name).toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "x", "C"}));
  EXPECT_EQ(list->child(1)->text(QAccessible::Description).toStdString(), "1 / 2, 深さ 2, 子 1 個");
  Model().SetExpanded(N("B"), false);
  EXPECT_EQ(list->childCount(), 3);
  EXPECT_EQ(list->child(1)->text(QAccessible::Description).toStdString(), "1 / 2, 深さ 2, 子 1 個, 折りたたみ");
}

}  // namespace
