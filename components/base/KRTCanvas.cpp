#include "KRTCanvas.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPolygon>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "KRTGeometry.h"
#include "KRTShapedLines.h"
#include "KRTText.h"

namespace {

QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The toolkit keeps text positions in 26.6 fixed point, which wraps past 2^25
// pixels. Text is measured and drawn in spans well below that.
constexpr qint64 kTextSpanBudget = qint64(1) << 23;
// Below this many device pixels of line height no character can be read.
constexpr double kReadableTextHeight = 6.0;

// Bytes of one measured piece of a line. Lines up to this length (every
// ordinary caption) are measured whole, exactly as the toolkit measures them.
size_t MeasuredPieceBytes(const QFontMetrics& m) {
  return size_t(std::clamp<qint64>(kTextSpanBudget / std::max(1, m.maxWidth()), 16, 4096));
}

// Bytes of a line drawn whole; the drawing of a longer one stops there.
size_t DrawnLineBytes(const QFontMetrics& m) {
  return size_t(std::clamp<qint64>(kTextSpanBudget / std::max(1, m.maxWidth()), 16, 65536));
}

// Moves `end` back so that the piece from `from` to it ends on a whole UTF-8
// character; a piece keeps at least one byte.
size_t CharBoundary(std::string_view s, size_t from, size_t end) {
  while (end < s.size() && end > from + 1 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return end;
}

std::string_view DrawnPart(const QFontMetrics& m, std::string_view line) {
  return line.substr(0, CharBoundary(line, 0, std::min(line.size(), DrawnLineBytes(m))));
}

Qt::PenStyle ToQtPenStyle(TKRTPenStyle s) {
  switch (s) {
    case TKRTPenStyle::Dash: return Qt::DashLine;
    case TKRTPenStyle::Dot: return Qt::DotLine;
    case TKRTPenStyle::Clear: return Qt::NoPen;
    case TKRTPenStyle::Solid: break;
  }
  return Qt::SolidLine;
}

// Fonts in points are measured without a device, at the primary screen's
// resolution, and the boxes laid out to fit; a painter resolves them at its
// device's. A printer's 1200 dots an inch would draw them many times larger
// than the boxes drawn through a painter scaled to the same page.
double PointScaleOn(const QPaintDevice* device) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!device || !screen || device->logicalDpiY() <= 0) return 1;
  return double(qRound(screen->logicalDotsPerInchY())) / device->logicalDpiY();
}

}  // namespace

QSize TextExtentIn(const QFontMetrics& metrics, std::string_view text) {
  const size_t piece = MeasuredPieceBytes(metrics);
  qint64 width = 0;
  for (size_t at = 0; at < text.size() && width < KRT_MAX_COORD;) {
    const size_t end = CharBoundary(text, at, std::min(text.size(), at + piece));
    width += metrics.horizontalAdvance(ToQString(text.substr(at, end - at)));
    at = end;
  }
  return QSize(ClampExtent(width), metrics.height());
}

TKRTCanvas::TKRTCanvas(QPainter& painter)
    : FPainter(painter),
      FPointScale(PointScaleOn(painter.device())),
      FQFont(FFont.ToQFont()),
      FDrawnFont(DrawnFont()),
      FMetrics(FQFont) {
  // Lines keep to whole pixels. A printer's pages, though, are also shown
  // in its preview at any zoom, where lines thinner than a pixel drawn
  // that way would vanish; the printer itself has no pixels to keep to.
  const QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Printer) FPainter.setRenderHint(QPainter::Antialiasing, false);
}

QFont TKRTCanvas::DrawnFont() const {
  if (FPointScale == 1 || FQFont.pointSizeF() <= 0) return FQFont;
  QFont drawn = FQFont;
  drawn.setPointSizeF(FQFont.pointSizeF() * FPointScale);
  return drawn;
}

void TKRTCanvas::SetFont(const TKRTFont& font) {
  if (font == FFont) return;
  const bool glyphsChange = font.Name != FFont.Name || font.Size != FFont.Size ||
                            font.Bold != FFont.Bold || font.Italic != FFont.Italic ||
                            font.StrikeOut != FFont.StrikeOut || font.Underline != FFont.Underline;
  FFont = font;
  if (glyphsChange) {
    FQFont = FFont.ToQFont();
    FDrawnFont = DrawnFont();
    FMetrics = QFontMetrics(FQFont);
  }
}

void TKRTCanvas::ApplyFont() {
  // Given at every text, never remembered: a save and restore of the painter
  // around a control's paint puts back an older font behind the canvas's back,
  // and text must be drawn in the font it was measured with.
  FPainter.setFont(FDrawnFont);
  FPainter.setPen(ColorToQColor(FFont.Color));
}

bool TKRTCanvas::Enlarged() const {
  // The device transform holds the screen's pixel ratio as well as the
  // painter's scale: on a high-density screen lines are as thick as a point.
  const QTransform t = FPainter.deviceTransform();
  return std::abs(t.m11()) > 1 || std::abs(t.m22()) > 1;
}

void TKRTCanvas::ApplyPen() {
  // Width 1 stays a cosmetic one-pixel pen so outlines cover exactly their
  // points; drawn enlarged (an export at a scale, a zoom, a high-density
  // screen) it grows with the picture and runs through the middle of its
  // points, half a point on.
  const int width = Pen.Width <= 1 ? (Enlarged() ? 1 : 0) : Pen.Width;
  QPen pen(ColorToQColor(Pen.Color), width, ToQtPenStyle(Pen.Style));
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::SquareCap);
  FPainter.setPen(pen);
}

void TKRTCanvas::ApplyBrush() {
  if (Brush.Style == TKRTBrushStyle::Clear) FPainter.setBrush(Qt::NoBrush);
  else FPainter.setBrush(ColorToQColor(Brush.Color));
}

void TKRTCanvas::Polygon(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  QPolygon poly(qsizetype(points.size()));
  for (size_t i = 0; i < points.size(); ++i) poly[qsizetype(i)] = points[i] + FOrigin;
  ApplyPen();
  ApplyBrush();
  if (Enlarged()) FPainter.drawPolygon(QPolygonF(poly).translated(0.5, 0.5));
  else FPainter.drawPolygon(poly);
}

void TKRTCanvas::Line(QPoint from, QPoint to) {
  ApplyPen();
  if (Enlarged()) FPainter.drawLine(QLineF(from + FOrigin, to + FOrigin).translated(0.5, 0.5));
  else FPainter.drawLine(from + FOrigin, to + FOrigin);
}

void TKRTCanvas::FillRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  FPainter.fillRect(rect.ToQRect().translated(FOrigin), ColorToQColor(Brush.Color));
}

void TKRTCanvas::Rectangle(const TRect& rect) {
  if (rect.IsEmpty()) return;
  if (Brush.Style != TKRTBrushStyle::Clear) FillRect(rect);
  ApplyPen();
  FPainter.setBrush(Qt::NoBrush);
  // A stroked rectangle covers its size plus the pen: one less keeps it inside.
  const QRect r = rect.ToQRect().translated(FOrigin);
  const QRect stroked(r.left(), r.top(), r.width() - 1, r.height() - 1);
  if (Enlarged()) FPainter.drawRect(QRectF(stroked).translated(0.5, 0.5));
  else FPainter.drawRect(stroked);
}

void TKRTCanvas::TextOut(int x, int y, const std::string& text) {
  const QPoint at = QPoint(x, y) + FOrigin;
  if (Brush.Style != TKRTBrushStyle::Clear) {
    FPainter.fillRect(QRect(at, TextExtent(text)), ColorToQColor(Brush.Color));
  }
  if (TextShownAsBar()) return DrawTextBar(at.x(), at.y(), BarWidth(text));
  ApplyFont();
  FPainter.drawText(at.x(), at.y() + FMetrics.ascent(), ToQString(DrawnPart(FMetrics, text)));
}

TKRTShapedText::TKRTShapedText(const std::string& text, const QFont& font)
    : FWidth(TextExtentIn(QFontMetrics(font), text).width()) {
  QTextLayout layout(ToQString(text), font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  FLineAscent = line.ascent();
  FRuns = layout.glyphRuns();
}

void TKRTCanvas::TextOut(int x, int y, const TKRTShapedText& text) {
  if (TextShownAsBar()) return DrawTextBar(x + FOrigin.x(), y + FOrigin.y(), text.FWidth);
  FPainter.setPen(ColorToQColor(FFont.Color));
  DrawShaped(x + FOrigin.x(), y + FOrigin.y(), text);
}

void TKRTCanvas::TextRect(const QRect& rect, const std::string& text, int flags) {
  const QRect r = rect.translated(FOrigin);
  if (Brush.Style != TKRTBrushStyle::Clear) FPainter.fillRect(r, ColorToQColor(Brush.Color));
  ApplyFont();
  FPainter.save();
  if (!(flags & tfNoClip)) FPainter.setClipRect(r, Qt::IntersectClip);
  // The lines are placed here rather than by the toolkit, whose layout of a
  // caption of millions of lines would run past its fixed-point range and
  // hold every line in memory; only the lines on show are handed on.
  const QRect visible = VisibleArea();
  const int lineHeight = FMetrics.height();
  qint64 lines = 0;
  ForEachLine(text, [&](std::string_view) { ++lines; });
  qint64 y = r.top();
  if (flags & tfVCenter) y += (qint64(r.height()) - lines * lineHeight) / 2;
  ForEachLine(text, [&](std::string_view line) {
    if (y + lineHeight > visible.top() && y <= visible.bottom()) {
      DrawLine(QRect(r.left(), int(y), r.width(), lineHeight), line, flags & tfCenter, visible);
    }
    y += lineHeight;
  });
  FPainter.restore();
}

void TKRTCanvas::DrawLine(QRect line, std::string_view text, bool centred, const QRect& visible) {
  if (TextShownAsBar()) {
    const int width = BarWidth(text);
    const qint64 x = line.left() + (centred ? (qint64(line.width()) - width) / 2 : 0);
    return DrawTextBar(ClampCoord(x), line.top(), width);
  }
  const std::string_view drawn = DrawnPart(FMetrics, text);
  // On screen an ordinary line is shaped once for all the repaints to come.
  // Pictures draw their text as text: a vector picture keeps it searchable.
  // Shaped runs carry no underline or strike-out of their own.
  const bool keepShape = OnScreen() && drawn.size() == text.size() && text.size() <= KRT_SHAPED_LINE_BYTES &&
                         !FFont.Underline && !FFont.StrikeOut;
  const TKRTShapedText* shaped = keepShape ? &ShapedLine(FFont, FQFont, text) : nullptr;
  qint64 x = line.left();
  // A line drawn cut starts at the left: its full width is not drawn anyway.
  if (centred && drawn.size() == text.size()) {
    x += (qint64(line.width()) - (shaped ? shaped->Width() : TextExtentIn(FMetrics, text).width())) / 2;
  }
  // A line that ends left of the visible area (with room for a glyph
  // reaching past its advance) draws nothing there.
  const qint64 reach = shaped ? qint64(shaped->Width()) + FMetrics.maxWidth() : kTextSpanBudget;
  if (x > visible.right() || x + reach < visible.left()) return;
  if (shaped) return DrawShaped(int(x), line.top(), *shaped);
  FPainter.drawText(QPoint(int(x), line.top() + FMetrics.ascent()), ToQString(drawn));
}

void TKRTCanvas::DrawShaped(int x, int top, const TKRTShapedText& text) {
  // On the baseline drawText uses: the font's ascent below the top.
  const QPointF origin(x, top + FMetrics.ascent() - text.FLineAscent);
  for (const QGlyphRun& run : text.FRuns) FPainter.drawGlyphRun(origin, run);
}

bool TKRTCanvas::OnScreen() const {
  const QPaintDevice* device = FPainter.device();
  return device && device->devType() == QInternal::Widget;
}

bool TKRTCanvas::TextShownAsBar() const {
  return OnScreen() && FMetrics.height() * FPainter.worldTransform().m22() < kReadableTextHeight;
}

// Estimated from the characters, half the line height for a narrow one and
// the whole for a wide one: measuring (shaping) the text would cost more
// than all the rest of a view full of boxes.
int TKRTCanvas::BarWidth(std::string_view text) const {
  qint64 halves = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;  // within a character
    halves += byte >= 0xE1 ? 2 : 1;       // from U+1100 on: the wide scripts
  }
  return ClampExtent(halves * FMetrics.height() / 2);
}

void TKRTCanvas::DrawTextBar(int x, int top, int width) {
  const int h = FMetrics.height();
  FPainter.fillRect(QRect(x, top + h / 4, width, std::max(1, h / 2)), QColor(0xA0, 0xA0, 0xA0));
}

QRect TKRTCanvas::VisibleArea() const {
  if (FPainter.hasClipping()) return FPainter.clipBoundingRect().toAlignedRect();
  const QPaintDevice* device = FPainter.device();
  if (device && device->width() > 0 && device->height() > 0) {
    return FPainter.worldTransform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
  }
  // A device of no known size: every place the toolkit can still draw at.
  return QRect(QPoint(-(1 << 24), -(1 << 24)), QPoint(1 << 24, 1 << 24));
}
