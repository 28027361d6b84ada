#pragma once
// The drawing surface the controls paint on: a QPainter with the pen, brush
// and font as separate, assignable attributes. Text takes the font's colour,
// lines and outlines the pen's, fills the brush's.

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QGlyphRun>
#include <QList>
#include <QSize>
#include <string>
#include <string_view>
#include <vector>

#include "KRTColor.h"
#include "KRTFont.h"
#include "KRTRect.h"

enum class TKRTPenStyle { Solid, Dash, Dot, Clear };

struct TKRTPen {
  TColor Color = clBlack;
  int Width = 1;
  TKRTPenStyle Style = TKRTPenStyle::Solid;
  bool operator==(const TKRTPen& o) const {
    return Color == o.Color && Width == o.Width && Style == o.Style;
  }
};

enum class TKRTBrushStyle { Solid, Clear };

struct TKRTBrush {
  TColor Color = clWhite;
  TKRTBrushStyle Style = TKRTBrushStyle::Solid;
};

// Layout flags of TextRect.
enum TKRTTextFlag : int {
  tfLeft = 0x0,
  tfCenter = 0x1,
  tfVCenter = 0x2,
  tfNoClip = 0x4,
};

// Measures one line of text in a font; what the box sizes and the diagram's
// marks use. The width never overflows: a long line is measured in pieces
// and the sum stops at KRT_MAX_COORD.
QSize TextExtentIn(const QFontMetrics& metrics, std::string_view text);

// One line of text shaped once in a font and then drawn any number of times
// at the cost of its glyphs alone, where shaping it again for every paint
// would cost more than the drawing.
class TKRTShapedText {
 public:
  TKRTShapedText() = default;
  TKRTShapedText(const std::string& text, const QFont& font);
  // The width TextExtent gives the text in that font.
  int Width() const { return FWidth; }

 private:
  friend class TKRTCanvas;
  QList<QGlyphRun> FRuns;
  // From the top of the text to the baseline its runs were laid out on.
  qreal FLineAscent = 0;
  int FWidth = 0;
};

class TKRTCanvas {
 public:
  explicit TKRTCanvas(QPainter& painter);

  TKRTPen Pen;
  TKRTBrush Brush;

  const TKRTFont& Font() const { return FFont; }
  void SetFont(const TKRTFont& font);
  const QFontMetrics& Metrics() const { return FMetrics; }

  // Moves the origin of all later drawing (a child control paints in its own coordinates).
  void SetOrigin(QPoint origin) { FOrigin = origin; }
  QPoint Origin() const { return FOrigin; }

  void Polygon(const std::vector<QPoint>& points);
  void Line(QPoint from, QPoint to);
  // Fills the rectangle with the brush colour; an empty one fills nothing.
  void FillRect(const TRect& rect);
  // Outlines the rectangle's border pixels in the pen colour and fills its
  // inside with the brush unless the brush is clear.
  void Rectangle(const TRect& rect);
  void TextOut(int x, int y, const std::string& text);
  // Draws shaped text (in the canvas's font) as TextOut draws it, over what is there.
  void TextOut(int x, int y, const TKRTShapedText& text);
  // Draws text into a rectangle with its line breaks honoured, one line
  // below the other at the font's height. Only the lines that meet the
  // painter's visible area are drawn, and a line too long for the toolkit's
  // text positions is drawn cut, from the left.
  void TextRect(const QRect& rect, const std::string& text, int flags);
  QSize TextExtent(std::string_view text) const { return TextExtentIn(FMetrics, text); }

  QPainter& Painter() { return FPainter; }

 private:
  void ApplyPen();
  // Whether the painter draws larger than the diagram's pixels.
  bool Enlarged() const;
  void ApplyBrush();
  void ApplyFont();
  QFont DrawnFont() const;
  QRect VisibleArea() const;
  // On screen, text scaled below a readable height is drawn as a grey bar
  // of its width: as informative and far cheaper. Pictures keep their text.
  bool TextShownAsBar() const;
  int BarWidth(std::string_view text) const;
  void DrawTextBar(int x, int top, int width);
  void DrawLine(QRect line, std::string_view text, bool centred, const QRect& visible);
  // Shaped text with its top at `top`, in device coordinates of the painter.
  void DrawShaped(int x, int top, const TKRTShapedText& text);
  // Painting a widget, not a picture.
  bool OnScreen() const;

  QPainter& FPainter;
  // The resolution fonts are measured at over the painter's device's: what
  // their points are multiplied by for the device to draw them at that size.
  double FPointScale;
  TKRTFont FFont;
  QFont FQFont;
  // FQFont as the painter resolves it to the size it was measured at.
  QFont FDrawnFont;
  QFontMetrics FMetrics;
  QPoint FOrigin;
};
