// What the tab bar paints, checked pixel by pixel for each TabPosition: the
// base line, each tab's place and width, the selected tab's fill, frame and
// open edge, the dividers and the captions.
#include "TabBarFixture.h"

namespace {

constexpr TColor Back = RGBToColor(200, 230, 255);
constexpr TColor Tab = RGBToColor(255, 220, 120);
constexpr TColor Dev = RGBToColor(173, 170, 156);

QColor Q(TColor c) { return ColorToQColor(c); }

bool IsInk(QColor c) { return c.lightness() < 100; }

// The bounding box of the ink (dark pixels) inside a rectangle of the image.
QRect InkIn(const QImage& img, const TRect& r) {
  QRect ink;
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, img.height()); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, img.width()); ++x)
      if (IsInk(img.pixelColor(x, y))) ink |= QRect(x, y, 1, 1);
  return ink;
}

class TabBarPaint : public TabBarFixture, public ::testing::WithParamInterface<TTabPosition> {
 protected:
  TabBarPaint() {
    Bar.SetBackColor(Back);
    Bar.SetTabColor(Tab);
    Bar.SetTabPosition(GetParam());
  }
};

TEST_P(TabBarPaint, DrawsTheTabsTheirFramesAndDividers) {
  AddTabs({"A", "BB", "CCC"});
  Bar.SetSelectIndex(1);
  const QImage img = Render();

  const bool atBottom = GetParam() == tpBottom;
  const int h = TextHeight();
  const int top = atBottom ? 0 : 25 - h - 8;
  const int bottom = atBottom ? h + 8 : 26;
  const int pageEdge = atBottom ? 0 : 25;
  const int farEdge = atBottom ? bottom - 1 : top;

  // Tabs touch, the first at x = 4, each its caption plus 4 on both sides.
  std::vector<TRect> r;
  int x = 4;
  for (const char* c : {"A", "BB", "CCC"}) {
    r.push_back(TRect{x, top, x + CaptionWidth(c) + 8, bottom});
    x = r.back().Right;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Bar.Tabs().Items(i)->Rect(), r[size_t(i)]) << i;

  // The base line is black but under the selected tab, which is open there.
  for (int px = 0; px < img.width(); ++px) {
    const bool open = r[1].Left <= px && px < r[1].Right;
    EXPECT_EQ(img.pixelColor(px, pageEdge), open ? Q(Tab) : Q(clBlack)) << px;
  }
  // The selected tab: black frame on the other three sides, filled inside.
  for (int y = top; y < bottom; ++y) {
    const QColor side = y == pageEdge ? Q(Tab) : Q(clBlack);
    EXPECT_EQ(img.pixelColor(r[1].Left, y), side) << y;
    EXPECT_EQ(img.pixelColor(r[1].Right - 1, y), side) << y;
  }
  for (int px = r[1].Left; px < r[1].Right; ++px)
    EXPECT_EQ(img.pixelColor(px, farEdge), Q(clBlack)) << px;
  const int inside = atBottom ? farEdge - 1 : farEdge + 1;
  EXPECT_EQ(img.pixelColor(r[1].Left + 1, inside), Q(Tab));
  EXPECT_EQ(img.pixelColor(r[1].Right - 2, inside), Q(Tab));

  // The last tab's divider stops three pixels short of the page edge.
  for (int y = top; y < bottom; ++y) {
    const bool divider = atBottom ? y >= top + 3 : y < bottom - 3;
    const QColor expected = divider ? Q(Dev) : (y == pageEdge ? Q(clBlack) : Q(Back));
    EXPECT_EQ(img.pixelColor(r[2].Right, y), expected) << y;
  }
  // Unselected tabs are not filled; past the tabs only the background shows.
  EXPECT_EQ(img.pixelColor(r[2].Left + 1, inside), Q(Back));
  EXPECT_EQ(img.pixelColor(r[2].Right + 5, inside), Q(Back));

  // Each caption starts 4 pixels in from its tab's left and top edges.
  for (int i = 0; i < 3; ++i) {
    const TRect textArea{r[size_t(i)].Left + 1, top + 1, r[size_t(i)].Right - 1, bottom - 1};
    const QRect ink = InkIn(img, textArea);
    ASSERT_FALSE(ink.isNull()) << i;
    EXPECT_GE(ink.left(), r[size_t(i)].Left + 4) << i;
    EXPECT_LE(ink.right(), r[size_t(i)].Right - 4) << i;
    EXPECT_GE(ink.top(), top + 4) << i;
    EXPECT_LE(ink.bottom(), top + 4 + h) << i;
  }
}

TEST_P(TabBarPaint, WithoutASelectionOnlyTheBackgroundAndBaseLineShow) {
  const QImage empty = Render();
  const int pageEdge = GetParam() == tpBottom ? 0 : 25;
  for (int y = 0; y < empty.height(); ++y)
    for (int x = 0; x < empty.width(); x += 7)
      ASSERT_EQ(empty.pixelColor(x, y), y == pageEdge ? Q(clBlack) : Q(Back)) << x << "," << y;

  AddTabs({"A", "B"});
  Bar.OnSelectChangeing = [](TKRTObject*, int, int& ANew) { ANew = -1; };
  Bar.SetSelectIndex(0);
  ASSERT_EQ(Bar.SelectIndex(), -1);
  EXPECT_EQ(Render(), empty);
  EXPECT_EQ(Bar.TabAt(QPoint(6, 20)), -1);
}

std::string PositionName(const ::testing::TestParamInfo<TTabPosition>& info) {
  const char* names[] = {"top", "bottom", "left", "right"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(TabBar, TabBarPaint, ::testing::Values(tpTop, tpBottom, tpLeft, tpRight),
                         PositionName);

TEST_F(TabBarFixture, LeftAndRightPositionsDrawLikeTop) {
  AddTabs({"A", "BB", "CCC"});
  Bar.SetSelectIndex(1);
  const QImage top = Render();
  for (TTabPosition p : {tpLeft, tpRight}) {
    Bar.SetTabPosition(p);
    EXPECT_EQ(Render(), top) << p;
  }
  Bar.SetTabPosition(tpBottom);
  EXPECT_NE(Render(), top);
}

TEST_F(TabBarFixture, ANewBarPaintsItsBackgroundAndBaseLine) {
  TKRTTabBar bar;
  QImage img(bar.size(), QImage::Format_RGB32);
  QPainter painter(&img);
  bar.PaintTo(painter);
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(img.pixelColor(x, y), y == 25 ? Q(clBlack) : Q(clWindow)) << x << "," << y;
}

TEST_F(TabBarFixture, JapaneseCaptionsAreMeasuredWithTheFontThatDrawsThem) {
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 12;
  Bar.SetFont(font);
  Bar.resize(600, 30);
  Bar.SetBackColor(clWhite);
  AddTabs({"シート1", "図", "とても長いシートの名前です"});
  const QImage img = Render();
  const QFontMetrics metrics(font.ToQFont());
  for (int i = 0; i < 3; ++i) {
    const std::string& c = Bar.Tabs().Items(i)->Caption();
    const TRect r = Bar.Tabs().Items(i)->Rect();
    EXPECT_EQ(r.Width(), metrics.horizontalAdvance(QString::fromStdString(c)) + 8) << c;
    const QRect ink = InkIn(img, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    ASSERT_FALSE(ink.isNull()) << c;
    // The glyphs fill the measured width, no more: the text fits its tab.
    EXPECT_LE(ink.right(), r.Right - 4) << c;
    EXPECT_GT(ink.width(), r.Width() - 8 - metrics.averageCharWidth() * 2) << c;
  }
}

TEST_F(TabBarFixture, OnlyTheTabsOnShowAreLaidOut) {
  for (int i = 0; i < 1000; ++i) Bar.AddTab()->SetCaption("シート" + std::to_string(i + 1));
  Bar.SetDrawStartIndex(500);
  Render();
  EXPECT_EQ(Bar.Tabs().Items(100)->Rect(), (TRect{-1, -1, -1, -1}));
  EXPECT_LT(Bar.Tabs().Items(499)->Rect().Left, 4);
  EXPECT_EQ(Bar.Tabs().Items(500)->Rect().Left, Bar.Tabs().Items(499)->Rect().Right);
  // Tabs past the right edge are not drawn and not hit.
  EXPECT_EQ(Bar.Tabs().Items(999)->Rect(), TRect{});
  int lastShown = 500;
  while (Bar.Tabs().Items(lastShown + 1)->Rect() != TRect{}) ++lastShown;
  EXPECT_LT(Bar.Tabs().Items(lastShown)->Rect().Left, Bar.width());
  EXPECT_GE(Bar.Tabs().Items(lastShown)->Rect().Right, Bar.width());
  EXPECT_EQ(Bar.TabAt(QPoint(Bar.width() - 1, 20)), lastShown);
  EXPECT_EQ(Bar.TabAt(QPoint(Bar.width() + 200, 20)), -1);
  // Selecting a tab past the right edge does not scroll; one left of it does.
  Bar.SetSelectIndex(999);
  EXPECT_EQ(Bar.DrawStartIndex(), 500);
  Bar.SetSelectIndex(100);
  EXPECT_EQ(Bar.DrawStartIndex(), 100);
}

}  // namespace
