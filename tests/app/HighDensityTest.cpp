// On a screen of device pixel ratio 2 every line, outline, focus frame, tab
// and tool button picture is drawn at the device's resolution: lines two
// device pixels wide where they are one point wide, text and icons with the
// detail of the finer pixels rather than doubled coarse ones.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <memory>
#include <string>

#include "KRTBoxFlowDiagram.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"
#include "KRTTabBar.h"
#include "LMMainForm.h"
#include "LMQuestions.h"

namespace {

// The widget painted into an image of the given pixel ratio.
QImage RenderAt(QWidget& AWidget, double ARatio) {
  QImage image(AWidget.size() * ARatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ARatio);
  image.fill(Qt::white);
  AWidget.render(&image);
  return image;
}

// The image with every pixel made a square of two by two.
QImage Doubled(const QImage& AImage) {
  QImage out = AImage.scaled(AImage.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  out.setDevicePixelRatio(1);
  return out;
}

// Some two-by-two square of device pixels, one point of the picture, holds
// two colours: the picture has detail finer than its points.
bool HasFinerDetail(const QImage& AImage, const QRect& APoints) {
  for (int y = APoints.top(); y <= APoints.bottom(); ++y) {
    for (int x = APoints.left(); x <= APoints.right(); ++x) {
      const QRgb c = AImage.pixel(2 * x, 2 * y);
      if (AImage.pixel(2 * x + 1, 2 * y) != c || AImage.pixel(2 * x, 2 * y + 1) != c ||
          AImage.pixel(2 * x + 1, 2 * y + 1) != c)
        return true;
    }
  }
  return false;
}

// Consecutive pixels of a colour along a row, from a start inside the run.
int RunWidth(const QImage& AImage, int AX, int AY, QRgb AColour) {
  int left = AX, right = AX;
  while (left > 0 && AImage.pixel(left - 1, AY) == AColour) --left;
  while (right + 1 < AImage.width() && AImage.pixel(right + 1, AY) == AColour) ++right;
  return right - left + 1;
}

class HighDensity : public ::testing::Test {
 protected:
  HighDensity() {
    D.SetPaddingLeft(20);
    D.SetPaddingTop(20);
    D.SetPaddingRight(20);
    D.SetPaddingBottom(20);
    D.SetAutoSize(true);
  }
  TKRTBoxFlowDiagram D;
};

// Boxes without captions and their connectors are only lines: at ratio 2
// the picture is the one at ratio 1 with each pixel doubled, so every line
// is two device pixels wide and lies where it lay.
TEST_F(HighDensity, LinesAndOutlinesAreTwoDevicePixelsWide) {
  TKRTScreenTransition* root = D.NodeOfShape(D.AddRoot());
  TKRTScreenTransition* child = D.AddChild(root);
  D.AddChild(root);
  D.AddChild(child);
  const QImage once = RenderAt(D, 1);
  const QImage twice = RenderAt(D, 2);
  ASSERT_EQ(twice.size(), once.size() * 2);
  EXPECT_EQ(twice.convertToFormat(QImage::Format_RGB32), Doubled(once).convertToFormat(QImage::Format_RGB32));
  // The run across to the first child, one point thick, is black in two device rows.
  const QPoint run(root->Shape()->BoundsRect().right() + 20, root->Shape()->GetCenterPoint().y());
  EXPECT_EQ(once.pixel(run), qRgb(0, 0, 0));
  EXPECT_EQ(twice.pixel(2 * run.x(), 2 * run.y()), qRgb(0, 0, 0));
  EXPECT_EQ(twice.pixel(2 * run.x(), 2 * run.y() + 1), qRgb(0, 0, 0));
  EXPECT_NE(twice.pixel(2 * run.x(), 2 * run.y() + 2), qRgb(0, 0, 0));
}

// The focus frame keeps its width in points: twice as many device pixels.
TEST_F(HighDensity, FocusFrameIsTwiceAsWideInDevicePixels) {
  TKRTScreenTransition* root = D.NodeOfShape(D.AddRoot());
  D.SetShapeFocused(true);
  D.SelectNode(root);
  const QRect box = root->Shape()->BoundsRect();
  const QRgb focus = ColorToQColor(D.ShapeFocuseColor()).rgb();
  const QImage once = RenderAt(D, 1);
  const QImage twice = RenderAt(D, 2);
  const int y = box.center().y();
  int x1 = box.left();
  while (x1 < box.right() && once.pixel(x1, y) != focus) ++x1;
  ASSERT_LT(x1, box.right()) << "no focus frame";
  int x2 = 2 * box.left();
  while (x2 < 2 * box.right() && twice.pixel(x2, 2 * y) != focus) ++x2;
  ASSERT_LT(x2, 2 * box.right()) << "no focus frame at ratio 2";
  EXPECT_EQ(RunWidth(twice, x2, 2 * y, focus), 2 * RunWidth(once, x1, y, focus));
}

// Captions are laid out in points and drawn with the finer device pixels.
TEST_F(HighDensity, TextIsDrawnAtTheDeviceResolution) {
  TKRTScreenTransition* root = D.NodeOfShape(D.AddRoot());
  root->SetCaption("遷移図 Wg");
  const QImage once = RenderAt(D, 1);
  const QImage twice = RenderAt(D, 2);
  const QRect box = root->Shape()->BoundsRect().adjusted(4, 4, -4, -4);
  EXPECT_TRUE(HasFinerDetail(twice, box));
  EXPECT_FALSE(HasFinerDetail(Doubled(once), box));  // the check itself tells the two apart
}

// The tab bar's base line and frames are drawn as thick as a point, and
// its captions with the finer pixels.
TEST(HighDensityTabs, BaseLineIsTwoDevicePixelsWideAndCaptionsFine) {
  TKRTTabBar bar;
  bar.resize(300, 26);
  for (const char* caption : {"シート1", "Sheet2"}) bar.AddTab()->SetCaption(caption);
  bar.SetSelectIndex(0);
  const QImage once = RenderAt(bar, 1);
  const QImage twice = RenderAt(bar, 2);
  // Just right of the last tab only the base line crosses a column.
  const int x = bar.Tabs().Items(1)->Rect().Right + 4;
  for (int y = 0; y < bar.height(); ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(twice.pixel(2 * x, 2 * y), once.pixel(x, y));
    EXPECT_EQ(twice.pixel(2 * x, 2 * y + 1), once.pixel(x, y));
  }
  const TRect tab = bar.Tabs().Items(0)->Rect();
  EXPECT_TRUE(HasFinerDetail(twice, QRect(QPoint(tab.Left, tab.Top), QPoint(tab.Right - 1, tab.Bottom - 1))));
}

// The tool buttons' pictures are drawings, made anew at the finer pixels.
TEST(HighDensityWindow, ToolButtonPicturesHaveTheDevicesDetail) {
  TLMScriptedQuestions questions;
  TLMMainFormOptions options;
  options.Questions = &questions;
  options.UseSettings = false;
  TFLMMainForm form(options);
  for (QAction* a : form.ToolBar1->actions()) {
    if (a->isSeparator()) continue;
    SCOPED_TRACE(a->toolTip().toStdString());
    const QSize points = form.ToolBar1->iconSize();
    const QPixmap picture = a->icon().pixmap(points, 2.0);
    ASSERT_EQ(picture.size(), points * 2);
    EXPECT_TRUE(HasFinerDetail(picture.toImage().convertToFormat(QImage::Format_ARGB32),
                               QRect(QPoint(0, 0), points)));
  }
}

}  // namespace
