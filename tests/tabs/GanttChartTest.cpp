// The Gantt chart control: background, title band and frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "KRTGanttChart.h"

namespace {

// Paints a Gantt chart into an image and checks the colours that come out. Render makes the image
// at the chart's own size, and Read reduces it to one colour per row plus a flag for the two edge
// columns. The parameterised test compares these with the band height it set; the others check
// defaults, setters and the system colour.
QImage Render(TKRTGanttChart& chart) {
  QImage img(chart.size(), QImage::Format_RGB32);
  // A colour no test expects, so a pixel the chart leaves unpainted shows up as a mismatch.
  img.fill(Qt::magenta);
  QPainter painter(&img);
  chart.PaintTo(painter);
  return img;
}

// The colour of each row at the middle column and the frame columns' colours.
struct Picture {
  std::vector<QColor> rows;
  // Starts true because Read combines it with each row by &&; one edge pixel that is not black
  // clears it for good.
  bool framed = true;
};

Picture Read(const QImage& img) {
  Picture p;
  for (int y = 0; y < img.height(); ++y) p.rows.push_back(img.pixelColor(img.width() / 2, y));
  for (int y = 0; y < img.height(); ++y)
    p.framed = p.framed && img.pixelColor(0, y) == Qt::black &&
               img.pixelColor(img.width() - 1, y) == Qt::black;
  return p;
}

TEST(GanttChart, ANewChartHasItsDefaults) {
  TKRTGanttChart chart;
  EXPECT_EQ(chart.size(), QSize(100, 100));
  EXPECT_EQ(chart.BackgroundColor(), clWindow);
  EXPECT_EQ(chart.TitleRowColor(), RGBToColor(211, 211, 211));
  EXPECT_EQ(chart.TitleRowHeight(), 24);
  EXPECT_EQ(chart.RowHeight(), 0);
  EXPECT_EQ(chart.RowCount(), 3);
}

struct BandCase {
  const char* name;
  int titleRowHeight;
  int greyRows;  // rows 1 … greyRows are grey, the rest inside the frame the background
};

class GanttBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(GanttBand, DrawsBackgroundTitleBandAndFrame) {
  const BandCase& c = GetParam();
  TKRTGanttChart chart;
  chart.SetBackgroundColor(RGBToColor(10, 120, 200));
  chart.SetTitleRowHeight(c.titleRowHeight);
  const Picture p = Read(Render(chart));
  EXPECT_TRUE(p.framed);
  EXPECT_EQ(p.rows.front(), Qt::black);
  EXPECT_EQ(p.rows.back(), Qt::black);
  // Rows 0 and 99 belong to the frame and are checked above; the chart has its default height of
  // 100.
  for (int y = 1; y < 99; ++y) {
    // With a height of 24, rows 1 to 23 are grey and row 24 is the first in the background colour.
    const QColor expected = y < c.greyRows ? QColor(211, 211, 211) : QColor(10, 120, 200);
    EXPECT_EQ(p.rows[size_t(y)], expected) << y;
  }
}

// A negative height draws no band, just as 0 does. At 150 the band fills rows 1 to 98 and the
// frame still shows at the bottom.
INSTANTIATE_TEST_SUITE_P(GanttChart, GanttBand,
                         ::testing::Values(BandCase{"default", 24, 24}, BandCase{"none", 0, 0},
                                           BandCase{"negative", -5, 0},
                                           BandCase{"past_the_height", 150, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GanttChart, RowCountStaysThreeAndRowHeightIsOnlyKept) {
  TKRTGanttChart chart;
  const QImage before = Render(chart);
  chart.SetRowCount(7);
  EXPECT_EQ(chart.RowCount(), 3);
  chart.SetRowHeight(18);
  EXPECT_EQ(chart.RowHeight(), 18);
  // The picture is identical, so neither setter affects painting.
  EXPECT_EQ(Render(chart), before);
}

TEST(GanttChart, TheBackgroundFollowsTheSystemWindowColour) {
  TKRTGanttChart chart;
  // Row 60 lies below the default 24-row title band, so this pixel is background.
  EXPECT_EQ(Render(chart).pixelColor(50, 60), ColorToQColor(clWindow));
}

}  // namespace
