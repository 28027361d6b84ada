// The outline panel: its rows follow every change of the sheet on show
// (edits, undo and redo, the clipboard, drops, sheet switches) row by row,
// its current row and the diagram's selection follow each other, F6 moves
// the focus between the two, and whether it is shown lasts between runs.
#include <QAction>
#include <QFont>
#include <QSignalSpy>
#include <QTreeView>

#include "AppFixture.h"
#include "KRTJsonConf.h"
#include "LMOutlineModel.h"
#include "LMOutlinePanel.h"

namespace {

class OutlinePanel : public AppFixture {
 protected:
  void SetUp() override {
    ShowForm();
    Form->FOutline_panel->show();
  }
  TLMOutlineModel& Model() const { return Form->FOutline_panel->Model(); }
  QTreeView& OutlineView() const { return *Form->FOutline_panel->Tree(); }

  // The model's rows in the forest notation, as ForestText writes the diagram.
  std::string Rows(const QModelIndex& AParent = QModelIndex()) const {
    std::string out;
    for (int row = 0; row < Model().rowCount(AParent); ++row) {
      const QModelIndex index = Model().index(row, 0, AParent);
      if (row > 0) out += AParent.isValid() ? "," : " ";
      out += Model().data(index).toString().toStdString();
      if (Model().rowCount(index) > 0) out += "(" + Rows(index) + ")";
    }
    return out;
  }
  std::string CurrentRow() const {
    const QModelIndex current = OutlineView().currentIndex();
    return current.isValid() ? Model().data(current).toString().toStdString() : "(none)";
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
  // The arrows in the panel go by its rows: Down from A reaches B, a box the
  // diagram's Down (the next sibling) would not reach.
  Build("A(B(x),C)", "A");
  OutlineView().setFocus();
  Keys("Down");
  EXPECT_EQ(Selected(), "B");
  Keys("Down");
  EXPECT_EQ(Selected(), "x");
  // Every other key acts as on the diagram.
  Keys("Tab n Esc");
  EXPECT_EQ(Tree(), "A(B(x(n)),C)");
  EXPECT_EQ(CurrentRow(), "n");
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

}  // namespace
