// The page control: pages that fill it, only the selected one shown.
#include <gtest/gtest.h>

#include <QLabel>

#include "KRTPageControl.h"

namespace {

// Adds pages to a page control, changes the selection and checks which child widgets show. The
// selection is an index into the control's child widgets, whether or not they were added through
// Pages(), and -1 means none. Shown reads the visibility of these children in their order, which
// lets a test compare the whole state at once. It uses isVisibleTo, which answers for a control
// that is itself not on screen.
std::vector<bool> Shown(const TKRTPageControl& control) {
  std::vector<bool> shown;
  for (QObject* child : control.children())
    if (auto* w = qobject_cast<QWidget*>(child)) shown.push_back(w->isVisibleTo(&control));
  return shown;
}

TEST(PageControl, TheFirstPageAddedIsShownAndLaterOnesArriveHidden) {
  TKRTPageControl control;
  EXPECT_EQ(control.SelectIndex(), -1);
  EXPECT_EQ(control.Pages().Count(), 0);
  control.Pages().Add();
  EXPECT_EQ(control.SelectIndex(), 0);
  control.Pages().Add();
  control.Pages().Add();
  EXPECT_EQ(control.SelectIndex(), 0);
  EXPECT_EQ(Shown(control), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(control.Pages().Items(1)->Page()->parentWidget(), &control);
  // An index equal to the count is already outside and gives null.
  EXPECT_EQ(control.Pages().Items(3), nullptr);
}

TEST(PageControl, PagesFillTheControl) {
  TKRTPageControl control;
  control.Pages().Add();
  control.resize(240, 130);
  // Qt holds back a hidden widget's resize event until it is shown. The first page was added
  // before the resize and the second comes after the show, so both ways of getting the size are
  // covered.
  control.show();
  control.Pages().Add();
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(control.Pages().Items(i)->Page()->geometry(), QRect(0, 0, 240, 130)) << i;
  control.resize(300, 90);
  EXPECT_EQ(control.Pages().Items(0)->Page()->geometry(), QRect(0, 0, 300, 90));
}

struct SelectCase {
  const char* name;
  int write;
  int after;
  std::vector<bool> shown;
};

class PageSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(PageSelect, ShowsExactlyTheSelectedPage) {
  const SelectCase& c = GetParam();
  TKRTPageControl control;
  for (int i = 0; i < 3; ++i) control.Pages().Add();
  // Starting from 1 tells an ignored write apart from a fall back to 0 or to -1.
  control.SetSelectIndex(1);
  control.SetSelectIndex(c.write);
  EXPECT_EQ(control.SelectIndex(), c.after);
  EXPECT_EQ(Shown(control), c.shown);
}

// Three pages make 0 to 2 valid. Writing 3 or 5 leaves page 1 selected, while -1 is accepted and
// hides them all.
INSTANTIATE_TEST_SUITE_P(
    PageControl, PageSelect,
    ::testing::Values(SelectCase{"another_page", 2, 2, {false, false, true}},
                      SelectCase{"past_the_pages_changes_nothing", 5, 1, {false, true, false}},
                      SelectCase{"the_count_changes_nothing", 3, 1, {false, true, false}},
                      SelectCase{"minus_one_hides_all", -1, -1, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageControl, WritingTheCurrentIndexAgainDoesNothing) {
  TKRTPageControl control;
  for (int i = 0; i < 2; ++i) control.Pages().Add();
  // Shows the second page without the control's selection changing. If writing 0 again set the
  // visibility anew, this page would be hidden.
  control.Pages().Items(1)->Page()->show();
  control.SetSelectIndex(0);
  EXPECT_EQ(Shown(control), (std::vector<bool>{true, true}));
}

TEST(PageControl, AControlPlacedOnTheContainerCountsAsAPage) {
  TKRTPageControl control;
  control.Pages().Add();
  // The label becomes child 1, after the page at 0, and its parent deletes it.
  auto* label = new QLabel("x", &control);
  control.SetSelectIndex(1);
  EXPECT_EQ(control.SelectIndex(), 1);
  EXPECT_TRUE(label->isVisibleTo(&control));
  EXPECT_FALSE(control.Pages().Items(0)->Page()->isVisibleTo(&control));
  control.SetSelectIndex(0);
  EXPECT_FALSE(label->isVisibleTo(&control));
}

TEST(PageControl, WithoutChildControlsTheSelectionIsCleared) {
  TKRTPageControl control;
  // There is no child for index 0 to name, so the selection reads -1 afterwards.
  control.SetSelectIndex(0);
  EXPECT_EQ(control.SelectIndex(), -1);
}

}  // namespace
