// The tab bar's collection, selection and tab order, without the mouse:
// defaults, adding and deleting tabs, writing SelectIndex, moving tabs,
// the scroll position and the page containers it drives.
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "KRTPageControl.h"
#include "KRTTabScrollButtons.h"
#include "TabBarFixture.h"

namespace {

using TabBar = TabBarFixture;

// Changes the bar from code and compares the resulting indexes, captions and ordered event log.
// Adding a tab also selects it, so the tests that need another starting point set the selection
// first and begin logging after that, which leaves only the change under test in the log. Case
// tables cover writes to the selection, deletions and moves, including those that must stay
// silent. Rectangles come from a paint, so tests that read them render first. The last tests bind
// page containers, which follow the selection only while they have as many pages as the bar has
// tabs.
TEST(TabBarDefaults, NewBarIsEmptyWithThePublishedDefaults) {
  TKRTTabBar bar;
  EXPECT_EQ(bar.size(), QSize(100, 26));
  EXPECT_EQ(bar.Tabs().Count(), 0);
  EXPECT_EQ(bar.SelectIndex(), -1);
  EXPECT_EQ(bar.DrawStartIndex(), 0);
  EXPECT_EQ(bar.DragFromIndex(), -1);
  EXPECT_EQ(bar.BackColor(), 0x80000005u);
  EXPECT_EQ(bar.TabColor(), 0x8000000Fu);
  EXPECT_EQ(bar.DevColor(), RGBToColor(173, 170, 156));
  EXPECT_EQ(bar.PaddingText(), 4);
  EXPECT_EQ(bar.TabPosition(), tpTop);
  EXPECT_FALSE(bar.IsRenameCaption());
  EXPECT_FALSE(bar.IsMoveTab());
  EXPECT_EQ(bar.DragMode(), TKRTDragMode::Manual);
  EXPECT_EQ(bar.PageControl(), nullptr);
  EXPECT_EQ(bar.TabPageControl(), nullptr);
  EXPECT_FALSE(bar.IsEditing());
  // The bar is not shown here, so isVisible would be false in any case; isVisibleTo tells whether
  // the editor itself is hidden.
  EXPECT_FALSE(bar.InplaceEditor()->isVisibleTo(&bar));
  // The scroll buttons: twice the bar's height wide, one pixel in from the top.
  EXPECT_EQ(bar.ScrollButtons()->geometry(), QRect(46, 1, 52, 24));
}

TEST_F(TabBar, ScrollButtonsStayAnchoredToTheRightAndBottomEdges) {
  TKRTTabBar bar;
  bar.resize(300, 40);
  bar.show();
  // The size stays 52 by 24 from the default bar and only the position follows the edges: 300 - 2
  // - 52 = 246 and 40 - 1 - 24 = 15.
  EXPECT_EQ(bar.ScrollButtons()->geometry(), QRect(300 - 2 - 52, 40 - 1 - 24, 52, 24));
}

TEST_F(TabBar, AddingATabSelectsItBeforeItsCaptionIsSet) {
  LogEvents();
  std::vector<std::string> captionsAtEvents;
  // The logging handler is kept and called from the new one, so the log stays complete while
  // captions are collected beside it.
  const auto changeing = Bar.OnSelectChangeing;
  Bar.OnSelectChangeing = [&](TKRTObject* s, int o, int& n) {
    changeing(s, o, n);
    captionsAtEvents.push_back(Bar.Tabs().Items(Bar.Tabs().Count() - 1)->Caption());
  };
  AddTabs({"A"});
  EXPECT_EQ(Log, (Strings{"changeing -1>0", "change 0"}));
  // The tab is selected inside AddTab, before the caller can set a caption, so a handler that
  // reads the new tab's caption finds it empty.
  EXPECT_EQ(captionsAtEvents, Strings{""});
  AddTabs({"B", "C"});
  EXPECT_EQ(Bar.SelectIndex(), 2);
  EXPECT_EQ(Log, (Strings{"changeing -1>0", "change 0", "changeing 0>1", "change 1",
                          "changeing 1>2", "change 2"}));
  EXPECT_EQ(Captions(), "A B C");
  EXPECT_EQ(Bar.Tabs().Items(2)->Index(), 2);
  // An index outside the tabs, the count included, gives a null item.
  EXPECT_EQ(Bar.Tabs().Items(3), nullptr);
  EXPECT_EQ(Bar.Tabs().Items(-1), nullptr);
}

struct SelectCase {
  const char* name;
  int before;  // selection before the write (of three tabs)
  int write;
  int after;
  Strings log;
};

class SelectWrite : public TabBarFixture, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectWrite, FollowsTheSelectionRules) {
  const SelectCase& c = GetParam();
  AddTabs({"A", "B", "C"});
  Bar.SetSelectIndex(c.before);
  LogEvents();
  Bar.SetSelectIndex(c.write);
  EXPECT_EQ(Bar.SelectIndex(), c.after);
  EXPECT_EQ(Log, c.log);
}

// An index equal to or past the count turns into 0, while a negative one is stored as written,
// even -5. Only a write of the current index itself is silent: with tab 0 selected, writing 3 ends
// on 0 again but still logs changeing 0>0 and change 0.
INSTANTIATE_TEST_SUITE_P(
    TabBar, SelectWrite,
    ::testing::Values(SelectCase{"another_tab", 2, 0, 0, {"changeing 2>0", "change 0"}},
                      SelectCase{"the_current_tab_again", 1, 1, 1, {}},
                      SelectCase{"the_count_selects_tab_0", 2, 3, 0, {"changeing 2>0", "change 0"}},
                      SelectCase{"past_the_count_selects_tab_0", 1, 9, 0,
                                 {"changeing 1>0", "change 0"}},
                      SelectCase{"past_the_count_when_tab_0_is_selected", 0, 3, 0,
                                 {"changeing 0>0", "change 0"}},
                      SelectCase{"minus_one_clears", 1, -1, -1, {"changeing 1>-1", "change -1"}},
                      SelectCase{"other_negatives_stay", 1, -5, -5, {"changeing 1>-5", "change -5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabBar, SelectingWithoutTabsClearsTheSelectionSilently) {
  LogEvents();
  // With no tabs there is no tab 0 to fall back on, so the index stays at -1 and no event is
  // raised.
  Bar.SetSelectIndex(2);
  EXPECT_EQ(Bar.SelectIndex(), -1);
  EXPECT_TRUE(Log.empty());
}

TEST_F(TabBar, AChangeingHandlerRedirectsTheSelectionAndIsObeyed) {
  AddTabs({"A", "B", "C"});
  LogEvents();
  struct Redirect {
    int to;
    int selected;
  };
  // Back to the old tab (the change event still comes), and anywhere at all.
  for (const Redirect r : {Redirect{2, 2}, Redirect{7, 7}}) {
    Log.clear();
    // This handler takes the place of the logging one, so the log holds no changeing entry.
    // AddTabs left tab 2 selected, which makes the first redirect a change from 2 to 2.
    Bar.OnSelectChangeing = [&](TKRTObject*, int, int& ANew) { ANew = r.to; };
    Bar.SetSelectIndex(0);
    EXPECT_EQ(Bar.SelectIndex(), r.selected);
    EXPECT_EQ(Log, Strings{"change " + std::to_string(r.to)});
  }
  // A selection past the tabs draws no tab as selected and breaks nothing.
  Render();
  // Hit testing goes by the rectangles alone, so tab 1 is still found while the selection is 7 of
  // three tabs.
  EXPECT_EQ(Bar.TabAt(CenterOf(1)), 1);
}

struct DeleteCase {
  const char* name;
  int selected;  // of four tabs A B C D
  int deleted;
  int after;
  const char* captions;
  Strings log;
};

class DeleteTab : public TabBarFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTab, MovesTheSelectionOnlyWhenItFallsOffTheEnd) {
  const DeleteCase& c = GetParam();
  AddTabs({"A", "B", "C", "D"});
  Bar.SetSelectIndex(c.selected);
  LogEvents();
  Bar.DeleteTab(c.deleted);
  EXPECT_EQ(Bar.SelectIndex(), c.after);
  EXPECT_EQ(Captions(), c.captions);
  EXPECT_EQ(Log, c.log);
}

// The selection is an index, not a tab: with 2 selected, deleting tab 0 leaves 2, which is now D
// instead of C, and raises nothing. Only when the index no longer fits does it step back, as 3
// does to 2 once three tabs remain. Deleting index 4 of four tabs is ignored.
INSTANTIATE_TEST_SUITE_P(
    TabBar, DeleteTab,
    ::testing::Values(
        DeleteCase{"the_selected_last_tab", 3, 3, 2, "A B C", {"changeing 3>2", "change 2"}},
        DeleteCase{"a_tab_before_the_selected_one", 2, 0, 2, "B C D", {}},
        DeleteCase{"a_tab_after_the_selected_one", 1, 2, 1, "A B D", {}},
        DeleteCase{"the_selected_tab_in_the_middle", 1, 1, 1, "A C D", {}},
        DeleteCase{"the_last_tab_while_another_is_selected", 0, 3, 0, "A B C", {}},
        DeleteCase{"outside_the_tabs", 1, 4, 1, "A B C D", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabBar, DeletingTheOnlyTabClearsTheSelectionWithItsEvents) {
  AddTabs({"A"});
  LogEvents();
  Bar.DeleteTab(0);
  EXPECT_EQ(Bar.SelectIndex(), -1);
  // The same step back from the end takes index 0 to -1, and here too both events are raised.
  EXPECT_EQ(Log, (Strings{"changeing 0>-1", "change -1"}));
  EXPECT_EQ(Bar.DrawStartIndex(), 0);
}

TEST_F(TabBar, ClearingKeepsSelectionAndScrollPositionUntilTheOwnerSetsThem) {
  AddTabs({"A", "B", "C", "D"});
  Bar.SetSelectIndex(2);
  Bar.SetDrawStartIndex(2);
  LogEvents();
  // Clearing the collection directly skips the adjustments DeleteTab makes, so both values may
  // point past the tabs until they are set again.
  Bar.Tabs().Clear();
  EXPECT_EQ(Bar.Tabs().Count(), 0);
  EXPECT_EQ(Bar.SelectIndex(), 2);
  EXPECT_EQ(Bar.DrawStartIndex(), 2);
  EXPECT_TRUE(Log.empty());
  // Refilling selects each new last tab; the owner then sets both again.
  AddTabs({"X", "Y", "Z"});
  // The first entry starts from 2, the selection left over from before the clearing. Selecting tab
  // 0, left of scroll position 2, also pulls the position back to 0.
  EXPECT_EQ(Log, (Strings{"changeing 2>0", "change 0", "changeing 0>1", "change 1",
                          "changeing 1>2", "change 2"}));
  EXPECT_EQ(Bar.SelectIndex(), 2);
  EXPECT_EQ(Bar.DrawStartIndex(), 0);
}

TEST_F(TabBar, IndexOfCaptionComparesBytesAndFindsTheFirst) {
  // The near matches are deliberate neighbours: case matters, Sheet is no match for a longer
  // caption, and the duplicate at 3 is hidden by the one at 0.
  AddTabs({"Sheet1", "シート", "sheet1", "Sheet1"});
  EXPECT_EQ(Bar.IndexOfCaption("Sheet1"), 0);
  EXPECT_EQ(Bar.IndexOfCaption("sheet1"), 2);
  EXPECT_EQ(Bar.IndexOfCaption("シート"), 1);
  EXPECT_EQ(Bar.IndexOfCaption("Sheet"), -1);
  EXPECT_EQ(Bar.IndexOfCaption(""), -1);
}

// The target comes before the source, as in MoveTab and in the log: 3, 0 takes A to place 3 and
// logs move 3<0.
struct MoveCase {
  const char* name;
  int to;
  int from;
  const char* captions;  // of A B C D E
  Strings log;
};

class MoveTab : public TabBarFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTab, ShiftsTheTabsBetweenAndKeepsTheSelectionIndex) {
  const MoveCase& c = GetParam();
  AddTabs({"A", "B", "C", "D", "E"});
  Bar.SetSelectIndex(1);
  Render();
  std::vector<TRect> rects;
  for (int i = 0; i < 5; ++i) rects.push_back(Bar.Tabs().Items(i)->Rect());
  LogEvents();
  Bar.MoveTab(c.to, c.from);
  EXPECT_EQ(Captions(), c.captions);
  EXPECT_EQ(Log, c.log);
  // The selected index stays although another tab may now be there: after move 3<0 it is C, not B.
  // A drop with the mouse differs, as it selects the moved tab.
  EXPECT_EQ(Bar.SelectIndex(), 1);
  // Each place keeps its rectangle until the next paint.
  for (int i = 0; i < 5; ++i) {
    // Rectangles belong to places, not to tabs, so a moved tab takes over the one at its new
    // place, and its Index() is renumbered to match.
    EXPECT_EQ(Bar.Tabs().Items(i)->Rect(), rects[size_t(i)]) << i;
    EXPECT_EQ(Bar.Tabs().Items(i)->Index(), i);
  }
}

// Moving onto itself, to the count or from -1 changes nothing and raises no event.
INSTANTIATE_TEST_SUITE_P(
    TabBar, MoveTab,
    ::testing::Values(MoveCase{"right", 3, 0, "B C D A E", {"move 3<0"}},
                      MoveCase{"left", 0, 4, "E A B C D", {"move 0<4"}},
                      MoveCase{"to_a_neighbour", 2, 1, "A C B D E", {"move 2<1"}},
                      MoveCase{"onto_itself", 2, 2, "A B C D E", {}},
                      MoveCase{"to_outside", 5, 1, "A B C D E", {}},
                      MoveCase{"from_outside", 0, -1, "A B C D E", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabBar, ScrollPositionStaysWithinTheTabs) {
  AddTabs({"A", "B", "C", "D"});
  struct Write {
    int value;
    int position;
  };
  // Values are held between 0 and the last index, so with four tabs 9 becomes 3 and -4 becomes 0.
  // The last write leaves 3, the position the deletions below have to pull back.
  for (const Write w : {Write{2, 2}, Write{9, 3}, Write{-4, 0}, Write{3, 3}}) {
    Bar.SetDrawStartIndex(w.value);
    EXPECT_EQ(Bar.DrawStartIndex(), w.position) << w.value;
  }
  // Deleting pulls the position back onto the remaining tabs.
  Bar.DeleteTab(0);
  EXPECT_EQ(Bar.DrawStartIndex(), 2);
  Bar.DeleteTab(0);
  Bar.DeleteTab(0);
  EXPECT_EQ(Bar.DrawStartIndex(), 0);
}

TEST_F(TabBar, AfterTheLastTabIsDeletedTheNextTabDrawsFromTheStart) {
  AddTabs({"A"});
  Bar.DeleteTab(0);
  AddTabs({"B"});
  // With no tabs left the last index would be -1; the position has to stop at 0, or the next tab
  // would not be drawn from the left margin.
  EXPECT_EQ(Bar.DrawStartIndex(), 0);
  Render();
  EXPECT_EQ(Bar.Tabs().Items(0)->Rect().Left, 4);
}

TEST_F(TabBar, ArrowsStepThePositionAndTheBarRepaintsFromIt) {
  AddTabs({"A", "B", "C"});
  QToolButton* left = Bar.ScrollButtons()->LeftButton();
  QToolButton* right = Bar.ScrollButtons()->RightButton();
  // Adding the tabs selected the last one, but selecting to the right does not scroll, so the
  // position is still 0 and there is nothing to the left.
  EXPECT_FALSE(left->isEnabled());
  right->click();
  EXPECT_EQ(Bar.DrawStartIndex(), 1);
  right->click();
  right->click();  // no wrap past the last tab
  EXPECT_EQ(Bar.DrawStartIndex(), 2);
  EXPECT_FALSE(right->isEnabled());
  left->click();
  EXPECT_EQ(Bar.DrawStartIndex(), 1);
  Render();
  // The tab before the scroll position is drawn cut by half its caption width, and the next one
  // touches it. With a caption 10 wide, tab 0 would start at 4 - 5 = -1 and tab 1 at -1 + 18 = 17.
  EXPECT_EQ(Bar.Tabs().Items(0)->Rect().Left, 4 - CaptionWidth("A") / 2);
  EXPECT_EQ(Bar.Tabs().Items(1)->Rect().Left, Bar.Tabs().Items(0)->Rect().Right);
}

TEST_F(TabBar, DrivesABoundPageControlWhenTheCountsAgree) {
  TKRTPageControl pages;
  for (int i = 0; i < 3; ++i) pages.Pages().Add();
  // The pages start on 2 while the bar will be on 0, so the binding has a visible effect.
  pages.SetSelectIndex(2);
  AddTabs({"A", "B", "C"});
  Bar.SetSelectIndex(0);
  // Binding hands the control the current selection at once.
  Bar.SetPageControl(&pages);
  EXPECT_EQ(pages.SelectIndex(), 0);
  Bar.SetSelectIndex(1);
  EXPECT_EQ(pages.SelectIndex(), 1);
  // The control is never shown, so visibility is asked relative to it.
  EXPECT_TRUE(pages.Pages().Items(1)->Page()->isVisibleTo(&pages));
  // With a fourth tab the counts differ: the pages stay as they are.
  AddTabs({"D"});
  EXPECT_EQ(Bar.SelectIndex(), 3);
  EXPECT_EQ(pages.SelectIndex(), 1);
}

TEST_F(TabBar, DrivesABoundTabWidgetWhenTheCountsAgree) {
  QTabWidget notebook;
  for (const char* c : {"a", "b", "c"}) notebook.addTab(new QWidget, c);
  AddTabs({"A", "B", "C"});
  Bar.SetSelectIndex(1);
  Bar.SetTabPageControl(&notebook);
  EXPECT_EQ(notebook.currentIndex(), 1);
  Bar.SetSelectIndex(2);
  EXPECT_EQ(notebook.currentIndex(), 2);
  // Removing the first page shifts the current one from 2 to 1 and leaves two pages for three
  // tabs, so the next selection is not passed on.
  notebook.removeTab(0);
  Bar.SetSelectIndex(0);
  EXPECT_EQ(notebook.currentIndex(), 1);
}

TEST_F(TabBar, ABoundContainerThatIsDestroyedIsForgotten) {
  AddTabs({"A", "B"});
  {
    // The two containers end in different ways, the page control by delete and the tab widget by
    // leaving this scope; the bar owns neither.
    QTabWidget notebook;
    notebook.addTab(new QWidget, "a");
    notebook.addTab(new QWidget, "b");
    Bar.SetTabPageControl(&notebook);
    auto* pages = new TKRTPageControl;
    Bar.SetPageControl(pages);
    delete pages;
  }
  EXPECT_EQ(Bar.TabPageControl(), nullptr);
  EXPECT_EQ(Bar.PageControl(), nullptr);
  // Tab 1 was selected, so this is a real change, the kind that would be handed to a container
  // still bound.
  Bar.SetSelectIndex(0);
  EXPECT_EQ(Bar.SelectIndex(), 0);
}

TEST_F(TabBar, IsMoveTabSwitchesTheDragModeOnButNotOff) {
  Bar.SetIsMoveTab(true);
  EXPECT_EQ(Bar.DragMode(), TKRTDragMode::Automatic);
  // Switching the flag off does not restore Manual, so afterwards the drag mode no longer tells
  // whether tabs may be moved; IsMoveTab does.
  Bar.SetIsMoveTab(false);
  EXPECT_FALSE(Bar.IsMoveTab());
  EXPECT_EQ(Bar.DragMode(), TKRTDragMode::Automatic);
}

}  // namespace
