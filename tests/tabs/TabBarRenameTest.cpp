// Renaming a tab in place: the editor a double click opens over the tab, its
// width while typing, and every way a rename ends (Return, losing the focus,
// a press on the bar commit; Escape and moving a tab cancel).
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <functional>

#include "KRTTabScrollButtons.h"
#include "TabBarFixture.h"

namespace {

// Opens an in-place rename on a bar inside a real window, types into it, ends it in various ways
// and checks the caption, the editor's geometry and the event log. The fixture stacks the bar
// under a second control that can take the focus, and paints once so the tabs have rectangles to
// click on. Those rectangles change only with a paint, so a test that alters captions or tabs
// renders again before it aims at one. The editor belongs to the bar and outlives each rename,
// which lets a test still query it after the end.
class TabBarRename : public TabBarFixture {
 protected:
  TabBarRename() : Other(&Window) {
    Window.resize(420, 80);
    Bar.setParent(&Window);
    Bar.move(0, 40);
    Other.setGeometry(0, 0, 100, 20);
    Bar.SetIsRenameCaption(true);
    AddTabs({"Sheet1", "シート2", "Sheet3"});
    Bar.SetSelectIndex(0);
    Window.show();
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    Render();
  }
  // A Qt parent deletes its children, and Window is destroyed before the base fixture that holds
  // the bar, so the bar has to leave it first.
  ~TabBarRename() override { Bar.setParent(nullptr); }

  // A double click as the window system reports it: press, release, double click, release.
  void DoubleClick(QPoint at) {
    // The event goes to the native window, so the point is mapped to window coordinates and Qt
    // finds the widget under it.
    QTest::mouseDClick(Window.windowHandle(), Qt::LeftButton, {}, Bar.mapTo(&Window, at));
  }
  QLineEdit* Editor() const { return Bar.InplaceEditor(); }
  // Typed text arrives as an input method's commit, as Japanese text does.
  void Type(const QString& text) {
    // The whole caption is selected when the editor opens, so the commit replaces it: x typed over
    // Sheet3 leaves just x.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(Editor(), &commit);
  }

  QWidget Window;
  QLineEdit Other;
};

TEST_F(TabBarRename, ADoubleClickOpensTheEditorOverTheTabWithTheCaptionSelected) {
  LogEvents();
  DoubleClick(CenterOf(1));
  // The first release selects tab 1, and the second finds it already selected and raises only the
  // mouse up.
  EXPECT_EQ(Log, (Strings{"up", "changeing 0>1", "change 1", "up"}));
  ASSERT_TRUE(Bar.IsEditing());
  const TRect r = Bar.Tabs().Items(1)->Rect();
  EXPECT_TRUE(Editor()->isVisible());
  // The editor sits one pixel inside the tab at top and bottom, hence Top + 1 here and the height
  // less 2 below.
  EXPECT_EQ(Editor()->geometry().topLeft(), QPoint(r.Left, r.Top + 1));
  EXPECT_EQ(Editor()->height(), r.Height() - 2);
  EXPECT_EQ(Editor()->width(), r.Width() + 8);
  EXPECT_EQ(Editor()->text().toStdString(), "シート2");
  EXPECT_EQ(Editor()->selectedText(), Editor()->text());
  EXPECT_TRUE(Editor()->hasFocus());
}

TEST_F(TabBarRename, WithoutIsRenameCaptionADoubleClickOnlySelects) {
  Bar.SetIsRenameCaption(false);
  DoubleClick(CenterOf(2));
  EXPECT_EQ(Bar.SelectIndex(), 2);
  EXPECT_FALSE(Bar.IsEditing());
}

TEST_F(TabBarRename, ADoubleClickBesideTheTabsOpensNothing) {
  // The height of a tab's centre keeps the point level with the tabs, so only its x misses them.
  const TRect last = Bar.Tabs().Items(2)->Rect();
  DoubleClick(QPoint(last.Right + 10, CenterOf(2).y()));
  EXPECT_FALSE(Bar.IsEditing());
}

TEST_F(TabBarRename, TheEditorGrowsWithItsTextButNeverBelowTheTabPlusEight) {
  DoubleClick(CenterOf(0));
  const int minimum = Bar.Tabs().Items(0)->Rect().Width() + 8;
  const QFontMetrics metrics(Bar.Font().ToQFont());
  struct Width {
    QString text;
    int expected;
  };
  const QString longText = QStringLiteral("とても長いシートの名前 with a long tail");
  // Empty text is measured as TEST, long text by its own advance, and neither goes below the
  // minimum. The short x comes last to show that the editor shrinks again after the long text.
  for (const Width& w : {Width{"", std::max(minimum, metrics.horizontalAdvance("TEST"))},
                         Width{longText, metrics.horizontalAdvance(longText)},
                         Width{"x", minimum}}) {
    Editor()->setText(w.text);
    EXPECT_EQ(Editor()->width(), w.expected) << w.text.toStdString();
  }
  EXPECT_EQ(Editor()->x(), Bar.Tabs().Items(0)->Rect().Left);
}

// The ending takes the bar and the other control as arguments because the case table is built
// outside any fixture object.
struct EndCase {
  const char* name;
  std::function<void(TKRTTabBar& bar, QWidget& other)> end;
  bool commits;
};

class RenameEnd : public TabBarRename, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RenameEnd, CommitsOrCancelsTheTypedCaption) {
  const EndCase& c = GetParam();
  DoubleClick(CenterOf(1));
  ASSERT_TRUE(Bar.IsEditing());
  // The item is held by pointer, as its index may change: MoveTab(2, 0) shifts the renamed tab
  // from 1 to 0, and index 1 would then be Sheet3.
  const TKRTTabCollectionItem* renamed = Bar.Tabs().Items(1);
  // Logging starts after the double click, which keeps its selection events out of the counts
  // below.
  LogEvents();
  Type(QStringLiteral("図1"));
  c.end(Bar, Other);
  EXPECT_FALSE(Bar.IsEditing());
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_EQ(renamed->Caption(), c.commits ? "図1" : "シート2");
  if (c.commits) {
    EXPECT_EQ(Log.front(), "caption 1 図1");
  }
  // Events are counted, not compared as a whole log, since a press on the bar or a move adds
  // entries of its own. Hiding a focused editor also takes its focus, and losing the focus
  // normally commits, so one hide and no caption event on a cancel show that the rename ended only
  // once.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "hide"), 1);
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                          [](const std::string& s) { return s.rfind("caption", 0) == 0; }),
            c.commits ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    TabBar, RenameEnd,
    ::testing::Values(
        EndCase{"return", [](TKRTTabBar& bar, QWidget&) { QTest::keyClick(bar.InplaceEditor(), Qt::Key_Return); },
                true},
        EndCase{"enter", [](TKRTTabBar& bar, QWidget&) { QTest::keyClick(bar.InplaceEditor(), Qt::Key_Enter); },
                true},
        EndCase{"focus_to_another_control", [](TKRTTabBar&, QWidget& other) { other.setFocus(); }, true},
        EndCase{"press_on_the_bar",
                [](TKRTTabBar& bar, QWidget&) { QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(300, 2)); },
                true},
        EndCase{"escape", [](TKRTTabBar& bar, QWidget&) { QTest::keyClick(bar.InplaceEditor(), Qt::Key_Escape); },
                false},
        EndCase{"hide_inplace_editor", [](TKRTTabBar& bar, QWidget&) { bar.HideInplaceEditor(); }, false},
        EndCase{"moving_a_tab", [](TKRTTabBar& bar, QWidget&) { bar.MoveTab(2, 0); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabBarRename, TheCaptionHandlerRewritesTheCaptionOrHandsBackTheOldOne) {
  struct Rewrite {
    const char* typed;
    std::function<void(std::string&)> handler;
    const char* caption;
  };
  const Rewrite rewrites[] = {
      {"a", [](std::string& c) { c = "[" + c + "]"; }, "[a]"},
      {"b", [](std::string& c) { c = "シート2"; }, "シート2"},
  };
  for (const Rewrite& r : rewrites) {
    Bar.OnTabCaptionChange = [&](TKRTObject*, int, std::string& c) { r.handler(c); };
    DoubleClick(CenterOf(1));
    Type(r.typed);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Bar.Tabs().Items(1)->Caption(), r.caption);
    // The new caption may change the tab's width, so the next round needs a fresh layout to click
    // on.
    Render();
  }
}

TEST_F(TabBarRename, ARenameWhoseTabHasGoneIsDroppedAndTheEditorHidden) {
  DoubleClick(CenterOf(2));
  LogEvents();
  Bar.DeleteTab(2);
  // The editor is already hidden, and text and Return sent to it now must not reach a remaining
  // tab.
  Type("x");
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_FALSE(Bar.IsEditing());
  EXPECT_EQ(Captions(), "Sheet1 シート2");
  // The rename ends with its tab, before the selection moves.
  EXPECT_EQ(Log, (Strings{"hide", "changeing 2>1", "change 1"}));
}

// A rename belongs to its tab, not to an index: deleting an earlier tab
// renames the same tab, and scrolling it away commits the rename.
TEST_F(TabBarRename, ARenameStaysWithItsTabWhenOthersGoOrTheBarScrolls) {
  DoubleClick(CenterOf(2));
  // The renamed tab slides from index 2 to 1, and the typed x must follow it there.
  Bar.DeleteTab(0);
  ASSERT_TRUE(Bar.IsEditing());
  Type("x");
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(Captions(), "シート2 x");

  Render();
  DoubleClick(CenterOf(0));
  Type("y");
  // A click() from code does not move the focus, so it is the scroll itself that commits y.
  Bar.ScrollButtons()->RightButton()->click();
  EXPECT_FALSE(Bar.IsEditing());
  EXPECT_EQ(Captions(), "y x");
}

// Double clicking the half tab at the left edge scrolls it in whole; the
// editor covers it where it is drawn after that, not where it was.
TEST_F(TabBarRename, TheEditorOpensWhereTheTabIsAfterTheSelectionScrolled) {
  Bar.SetDrawStartIndex(2);
  Render();
  const TRect cut = Bar.Tabs().Items(1)->Rect();
  ASSERT_LT(cut.Left, 0);
  DoubleClick(QPoint(1, (cut.Top + cut.Bottom) / 2));
  ASSERT_TRUE(Bar.IsEditing());
  // Read again after the double click: its first click moved the scroll position from 2 to 1, so
  // the rectangle in cut is out of date.
  const TRect whole = Bar.Tabs().Items(1)->Rect();
  EXPECT_GE(whole.Left, 0);
  EXPECT_EQ(Editor()->geometry().left(), whole.Left);
  EXPECT_EQ(Editor()->geometry().top(), whole.Top + 1);
}

TEST_F(TabBarRename, TheEditorTakesTheBarsFont) {
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 14;
  font.Bold = true;
  Bar.SetFont(font);
  // No rename is open here, so the font must reach the editor when it is set on the bar, not when
  // the editor opens.
  EXPECT_EQ(Editor()->font(), font.ToQFont());
  EXPECT_EQ(Bar.Font(), font);
}

}  // namespace
