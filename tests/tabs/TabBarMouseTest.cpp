// The tab bar under the mouse: selection on release, the context-menu event,
// reordering by dragging, and the half tab at the left edge. Everything is
// driven by mouse events sent to a bar on show.
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <utility>

#include "KRTTabScrollButtons.h"

#include "TabBarFixture.h"

namespace {

class TabBarMouse : public TabBarFixture {
 protected:
  TabBarMouse() {
    Bar.show();
    Bar.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Bar));
  }

  // Tabs A B C D E, tab 1 selected, laid out by a paint.
  void FiveTabs() {
    AddTabs({"A", "B", "C", "D", "E"});
    Bar.SetSelectIndex(1);
    Render();
  }

  // Presses at one point, moves past the drag distance, then to the other
  // point (on the way, over every point of via) and releases there.
  void Drag(QPoint from, QPoint to, std::vector<QPoint> via = {}) {
    QTest::mousePress(&Bar, Qt::LeftButton, {}, from);
    QTest::mouseMove(&Bar, from + QPoint(0, QApplication::startDragDistance() + 1));
    for (QPoint p : via) QTest::mouseMove(&Bar, p);
    QTest::mouseMove(&Bar, to);
    QTest::mouseRelease(&Bar, Qt::LeftButton, {}, to);
  }

  // A point right of every tab.
  QPoint Beside() const {
    const TRect last = Bar.Tabs().Items(Bar.Tabs().Count() - 1)->Rect();
    return QPoint(last.Right + 20, (last.Top + last.Bottom) / 2);
  }
};

TEST_F(TabBarMouse, TheSelectionChangesOnReleaseNotOnPress) {
  FiveTabs();
  LogEvents();
  QTest::mousePress(&Bar, Qt::LeftButton, {}, CenterOf(3));
  EXPECT_EQ(Bar.SelectIndex(), 1);
  EXPECT_TRUE(Log.empty());
  QTest::mouseRelease(&Bar, Qt::LeftButton, {}, CenterOf(3));
  EXPECT_EQ(Bar.SelectIndex(), 3);
  EXPECT_EQ(Log, (Strings{"up", "changeing 1>3", "change 3"}));
}

TEST_F(TabBarMouse, AClickBesideTheTabsOnlyRaisesTheMouseUp) {
  FiveTabs();
  LogEvents();
  QTest::mouseClick(&Bar, Qt::LeftButton, {}, Beside());
  EXPECT_EQ(Bar.SelectIndex(), 1);
  EXPECT_EQ(Log, Strings{"up"});
}

TEST_F(TabBarMouse, RightReleaseOnATabAsksForThePopupAtTheScreenPoint) {
  FiveTabs();
  LogEvents();
  QPoint screen;
  int index = -2;
  Bar.OnPopup = [&](TKRTObject*, int AIndex, int X, int Y) {
    index = AIndex;
    screen = QPoint(X, Y);
  };
  const QPoint at = CenterOf(3) + QPoint(1, 2);
  QTest::mouseClick(&Bar, Qt::RightButton, {}, at);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(screen, Bar.mapToGlobal(at));
  EXPECT_EQ(Bar.SelectIndex(), 1);
  EXPECT_EQ(Log, Strings{"up"});

  index = -2;
  QTest::mouseClick(&Bar, Qt::RightButton, {}, Beside());
  EXPECT_EQ(index, -2);
}

TEST_F(TabBarMouse, ClickingTheHalfTabAtTheLeftEdgeScrollsItInWhole) {
  AddTabs({"Alpha", "Bravo", "Charlie", "Delta"});
  Bar.SetDrawStartIndex(2);
  Render();
  EXPECT_EQ(Bar.Tabs().Items(0)->Rect(), (TRect{-1, -1, -1, -1}));
  const TRect cut = Bar.Tabs().Items(1)->Rect();
  EXPECT_EQ(cut.Left, 4 - CaptionWidth("Bravo") / 2);
  ASSERT_LT(cut.Left, 0);
  QTest::mouseClick(&Bar, Qt::LeftButton, {}, QPoint(1, (cut.Top + cut.Bottom) / 2));
  EXPECT_EQ(Bar.SelectIndex(), 1);
  EXPECT_EQ(Bar.DrawStartIndex(), 1);
  Render();
  EXPECT_EQ(Bar.Tabs().Items(1)->Rect().Left, 4 - CaptionWidth("Alpha") / 2 + CaptionWidth("Alpha") + 8);
}

TEST_F(TabBarMouse, ATabScrolledOutToTheLeftCannotBeHit) {
  AddTabs({"Alpha", "Bravo", "Charlie", "Delta"});
  Bar.SetDrawStartIndex(2);
  Render();
  EXPECT_EQ(Bar.TabAt(QPoint(-1, -1)), -1);
  EXPECT_EQ(Bar.TabAt(CenterOf(2)), 2);
}

struct DragCase {
  const char* name;
  int from;
  int to;
  const char* captions;  // of A B C D E after the drop
  int selected;
  Strings log;
};

class DragTab : public TabBarMouse, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTab, MovesTheDraggedTabAndSelectsItWithoutSelectionEvents) {
  const DragCase& c = GetParam();
  Bar.SetIsMoveTab(true);
  FiveTabs();
  LogEvents();
  Drag(CenterOf(c.from), CenterOf(c.to));
  EXPECT_EQ(Captions(), c.captions);
  EXPECT_EQ(Bar.SelectIndex(), c.selected);
  EXPECT_EQ(Log, c.log);
  EXPECT_EQ(Bar.DragFromIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    TabBar, DragTab,
    ::testing::Values(DragCase{"first_onto_fourth", 0, 3, "B C D A E", 3, {"move 3<0"}},
                      DragCase{"last_onto_second", 4, 1, "A E B C D", 1, {"move 1<4"}},
                      DragCase{"the_selected_tab_right", 1, 2, "A C B D E", 2, {"move 2<1"}},
                      // Refused: the drag ends with nothing done, no click either.
                      DragCase{"onto_itself", 2, 2, "A B C D E", 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabBarMouse, ADragMovesTheTabItStartedOnEvenWhenItLeavesItQuickly) {
  Bar.SetIsMoveTab(true);
  FiveTabs();
  const TRect a = Bar.Tabs().Items(0)->Rect();
  // Pressed at the right end of A; the first move past the drag distance is over B.
  const QPoint press(a.Right - 1, (a.Top + a.Bottom) / 2);
  QTest::mousePress(&Bar, Qt::LeftButton, {}, press);
  QTest::mouseMove(&Bar, press + QPoint(QApplication::startDragDistance() + 2, 0));
  EXPECT_EQ(Bar.DragFromIndex(), 0);
  QTest::mouseMove(&Bar, CenterOf(3));
  QTest::mouseRelease(&Bar, Qt::LeftButton, {}, CenterOf(3));
  EXPECT_EQ(Captions(), "B C D A E");
}

TEST_F(TabBarMouse, ADragStartedBesideTheTabsMovesNothing) {
  Bar.SetIsMoveTab(true);
  FiveTabs();
  LogEvents();
  Drag(Beside(), CenterOf(2), {CenterOf(4)});
  EXPECT_EQ(Captions(), "A B C D E");
  EXPECT_TRUE(Log.empty());
}

TEST_F(TabBarMouse, ReleasingOffTheStripOrPressingEscapeCancelsTheDrag) {
  Bar.SetIsMoveTab(true);
  FiveTabs();
  LogEvents();
  const QPoint offStrip[] = {Beside() + QPoint(0, 40), QPoint(Bar.width() - 10, 10)};
  for (QPoint end : offStrip) {
    Drag(CenterOf(0), end, {CenterOf(3)});
    EXPECT_EQ(Captions(), "A B C D E");
    EXPECT_EQ(Bar.DragFromIndex(), -1);
  }

  QTest::mousePress(&Bar, Qt::LeftButton, {}, CenterOf(0));
  QTest::mouseMove(&Bar, CenterOf(0) + QPoint(0, QApplication::startDragDistance() + 1));
  QTest::mouseMove(&Bar, CenterOf(3));
  QTest::keyClick(&Bar, Qt::Key_Escape);
  EXPECT_EQ(Bar.DragFromIndex(), -1);
  QTest::mouseRelease(&Bar, Qt::LeftButton, {}, CenterOf(3));
  EXPECT_EQ(Captions(), "A B C D E");
  EXPECT_TRUE(Log.empty());
}

TEST_F(TabBarMouse, WithoutIsMoveTabAPressMoveReleaseIsAClick) {
  FiveTabs();
  LogEvents();
  Drag(CenterOf(0), CenterOf(3));
  EXPECT_EQ(Captions(), "A B C D E");
  EXPECT_EQ(Log, (Strings{"up", "changeing 1>3", "change 3"}));
}

TEST_F(TabBarMouse, TheDropPlaceIsMarkedWhileDragging) {
  Bar.SetIsMoveTab(true);
  Bar.SetBackColor(clWhite);
  FiveTabs();
  const QColor highlight = ColorToQColor(clHighlight);
  const auto markedColumns = [&](const QImage& img) {
    std::vector<int> xs;
    const int y = CenterOf(0).y();
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == highlight) xs.push_back(x);
    return xs;
  };
  EXPECT_TRUE(markedColumns(Render()).empty());
  QTest::mousePress(&Bar, Qt::LeftButton, {}, CenterOf(0));
  QTest::mouseMove(&Bar, CenterOf(0) + QPoint(0, QApplication::startDragDistance() + 1));
  QTest::mouseMove(&Bar, CenterOf(3));
  // Coming from the left, the tab lands after tab 3: the mark is on its right edge.
  const int right = Bar.Tabs().Items(3)->Rect().Right;
  EXPECT_EQ(markedColumns(Render()), (std::vector<int>{right - 1, right}));
  QTest::mouseMove(&Bar, CenterOf(0));
  EXPECT_TRUE(markedColumns(Render()).empty());
  QTest::mouseRelease(&Bar, Qt::LeftButton, {}, CenterOf(0));
  EXPECT_TRUE(markedColumns(Render()).empty());
}

// Hit testing follows the picture on show: a paint the bar did not ask for
// (the arrow repainting itself over the bar) never moves the tabs.
TEST_F(TabBarMouse, APaintNeverMovesTheTabsAwayFromThePictureOnShow) {
  for (int i = 1; i <= 40; ++i) Bar.AddTab()->SetCaption("Sheet" + std::to_string(i));
  Bar.SetSelectIndex(0);
  QToolButton* right = Bar.ScrollButtons()->RightButton();
  const auto rects = [&] {
    std::vector<TRect> out;
    for (int i = 0; i < 8; ++i) out.push_back(Bar.Tabs().Items(i)->Rect());
    return out;
  };
  const auto settle = [&](const char* step) {
    QApplication::processEvents();
    const std::vector<TRect> shown = rects();
    Render();  // an exposure, as the arrow's own repaint over the bar
    EXPECT_EQ(rects(), shown) << step;
  };
  settle("start");
  for (int i = 0; i < 3; ++i) {
    right->click();
    settle("right arrow");
  }
  const TRect half = Bar.Tabs().Items(2)->Rect();
  ASSERT_LT(half.Left, 0);
  QTest::mouseClick(&Bar, Qt::LeftButton, {}, QPoint(1, (half.Top + half.Bottom) / 2));
  settle("half tab");
  EXPECT_EQ(Bar.SelectIndex(), 2);
  right->click();
  settle("right arrow again");
  QApplication::processEvents();
  const TRect sheet3 = Bar.Tabs().Items(2)->Rect();
  if (sheet3.Right > 0) {
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, CenterOf(2));
    EXPECT_EQ(Bar.SelectIndex(), 2);
  }
  QTest::mouseClick(&Bar, Qt::LeftButton, {}, CenterOf(5));
  EXPECT_EQ(Bar.SelectIndex(), 5);
  EXPECT_EQ(Bar.Tabs().Items(5)->Caption(), "Sheet6");
}

// A drag ends on whatever takes the mouse or the focus from the bar; the
// next plain click is a click, and a drop whose tab has gone moves nothing
// and leaves the selection to its events.
TEST_F(TabBarMouse, ADragEndsOnAnyReleasePopupOrDeactivation) {
  Bar.SetIsMoveTab(true);
  FiveTabs();
  QWidget other;
  const std::vector<std::pair<const char*, std::function<void()>>> enders = {
      {"right click", [&] {
         QTest::mousePress(&Bar, Qt::RightButton, {}, CenterOf(3));
         QTest::mouseRelease(&Bar, Qt::RightButton, {}, CenterOf(3));
       }},
      {"release taken by a popup", [&] { QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(1, 1)); }},
      {"window deactivated", [&] {
         QEvent deactivate(QEvent::WindowDeactivate);
         QApplication::sendEvent(&Bar, &deactivate);
       }},
  };
  for (const auto& [name, end] : enders) {
    Render();
    QTest::mousePress(&Bar, Qt::LeftButton, {}, CenterOf(0));
    QTest::mouseMove(&Bar, CenterOf(0) + QPoint(0, QApplication::startDragDistance() + 1));
    QTest::mouseMove(&Bar, CenterOf(3));
    ASSERT_EQ(Bar.DragFromIndex(), 0) << name;
    end();
    EXPECT_EQ(Bar.DragFromIndex(), -1) << name;
    LogEvents();
    Log.clear();
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, CenterOf(4));
    EXPECT_EQ(Captions(), "A B C D E") << name;
    EXPECT_EQ(Log, (Strings{"up", "changeing 1>4", "change 4"})) << name;
    Bar.SetSelectIndex(1);
  }

  // The dragged tab is deleted before the drop.
  Render();
  QTest::mousePress(&Bar, Qt::LeftButton, {}, CenterOf(4));
  QTest::mouseMove(&Bar, CenterOf(4) + QPoint(0, QApplication::startDragDistance() + 1));
  QTest::mouseMove(&Bar, CenterOf(2));
  ASSERT_EQ(Bar.DragFromIndex(), 4);
  const QPoint drop = CenterOf(2);
  Bar.DeleteTab(4);
  Log.clear();
  QTest::mouseRelease(&Bar, Qt::LeftButton, {}, drop);
  EXPECT_EQ(Captions(), "A B C D");
  EXPECT_EQ(Bar.SelectIndex(), 1);
  EXPECT_EQ(Log, (Strings{}));
}

}  // namespace
