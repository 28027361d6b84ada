// On screen, caption lines are shaped once and drawn from the kept shapes;
// pictures draw them as text. Both must give the same pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>
#include <string>

#include "KRTCanvas.h"
#include "KRTShapedLines.h"
#include "KRTText.h"

namespace {

struct TTextCase {
  const char* Name;
  std::string Text;
  TKRTFont Font;
  int Flags;
  double Scale;
};

TKRTFont FontOf(const char* name, int size, bool bold = false, bool underline = false) {
  TKRTFont f;
  f.Name = name;
  f.Size = size;
  f.Bold = bold;
  f.Underline = underline;
  return f;
}

// The scale is set on the painter before the canvas wraps it, so the rectangle is in unscaled
// units. At 2.5 it spans 750 by 300 device pixels and runs past the 420 by 200 image, but its
// centre falls at 385,160, so centred text still starts inside.
void DrawCase(QPainter& painter, const TTextCase& c) {
  painter.scale(c.Scale, c.Scale);
  TKRTCanvas canvas(painter);
  canvas.SetFont(c.Font);
  canvas.Brush.Style = TKRTBrushStyle::Clear;
  canvas.TextRect(QRect(4, 4, 300, 120), c.Text, c.Flags);
}

// Draws the case in its paint event: the canvas paints a widget.
class TTextWidget : public QWidget {
 public:
  explicit TTextWidget(const TTextCase& c) : FCase(c) { resize(420, 200); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    DrawCase(painter, FCase);
  }

 private:
  // A reference, not a copy: the case must outlive the widget, and a change to its text shows at
  // the next paint.
  const TTextCase& FCase;
};

QImage OnScreen(const TTextCase& c) {
  TTextWidget widget(c);
  QImage image(widget.size(), QImage::Format_RGB32);
  // Rendering calls paintEvent at once, though the widget is never shown. The image needs no fill
  // of its own because paintEvent whites the whole widget first.
  widget.render(&image);
  return image;
}

QImage InAPicture(const TTextCase& c) {
  // Size, format and white ground match those of OnScreen; QImage's comparison fails on a
  // different size or format before any text matters.
  QImage image(420, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawCase(painter, c);
  return image;
}

bool HasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

}  // namespace

TEST(ShapedText, KeptShapesDrawTheSamePixelsAsText) {
  const TTextCase cases[] = {
      {"japanese", "ログイン\r\n入力チェック", FontOf("ＭＳ ゴシック", 9), tfCenter | tfVCenter, 1.0},
      {"latin and mixed", "Wg quick\r\n初期化 OK 123", FontOf("", 11), tfCenter | tfVCenter, 1.0},
      {"left aligned", "case 値1\r\ncase 値22", FontOf("ＭＳ ゴシック", 10), tfVCenter, 1.0},
      {"bold and underlined", "保存 Save", FontOf("ＭＳ ゴシック", 12, true, true), tfCenter, 1.0},
      {"empty line inside", "上\r\n\r\n下", FontOf("", 9), tfCenter | tfVCenter, 1.0},
      {"zoomed in", "一覧表示 list", FontOf("ＭＳ ゴシック", 9), tfCenter | tfVCenter, 2.5},
      {"zoomed out", "エラー表示 error", FontOf("ＭＳ ゴシック", 9), tfCenter | tfVCenter, 0.75},
  };
  for (const TTextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage picture = InAPicture(c);
    // Without this check two blank images would pass as equal.
    ASSERT_TRUE(HasInk(picture));
    // Twice: the second paint draws from the kept shapes.
    EXPECT_EQ(OnScreen(c), picture);
    EXPECT_EQ(OnScreen(c), picture);
  }
}

TEST(ShapedText, KeepsABoundedNumberOfLines) {
  // More distinct lines than the store holds, all drawn on screen.
  TTextCase c{"many", "", FontOf("", 9), tfNoClip, 1.0};
  // Each turn draws 50 new numbers, so no line text repeats and at least 200 more lines are drawn
  // than the store may hold.
  for (int i = 0; i < KRT_SHAPED_LINE_COUNT + 200; i += 50) {
    c.Text.clear();
    for (int k = i; k < i + 50; ++k) c.Text += "行 " + std::to_string(k) + "\r\n";
    TTextWidget widget(c);
    // Fifty lines run far past the 120 high rectangle of DrawCase, so the widget is made tall
    // enough to give them room.
    widget.resize(420, 2000);
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
  }
  EXPECT_LE(ShapedLineCount(), KRT_SHAPED_LINE_COUNT);
  // The lower bound shows that lines really are kept; a store that kept nothing would pass the
  // upper bound alone.
  EXPECT_GT(ShapedLineCount(), KRT_SHAPED_LINE_COUNT / 2);
}
