#include "KRTCanvas.h"

#include <QPolygon>
#include <QTextLayout>

namespace {

QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

Qt::PenStyle ToQtPenStyle(TKRTPenStyle s) {
  switch (s) {
    case TKRTPenStyle::Dash: return Qt::DashLine;
    case TKRTPenStyle::Dot: return Qt::DotLine;
    case TKRTPenStyle::Clear: return Qt::NoPen;
    case TKRTPenStyle::Solid: break;
  }
  return Qt::SolidLine;
}

}  // namespace

QSize TextExtentIn(const QFontMetrics& metrics, const std::string& text) {
  return QSize(metrics.horizontalAdvance(ToQString(text)), metrics.height());
}

TKRTCanvas::TKRTCanvas(QPainter& painter)
    : FPainter(painter), FQFont(FFont.ToQFont()), FMetrics(FQFont) {
  FPainter.setRenderHint(QPainter::Antialiasing, false);
}

void TKRTCanvas::SetFont(const TKRTFont& font) {
  if (font == FFont) return;
  const bool glyphsChange = font.Name != FFont.Name || font.Size != FFont.Size ||
                            font.Bold != FFont.Bold || font.Italic != FFont.Italic ||
                            font.StrikeOut != FFont.StrikeOut || font.Underline != FFont.Underline;
  FFont = font;
  if (glyphsChange) {
    FQFont = FFont.ToQFont();
    FMetrics = QFontMetrics(FQFont);
  }
}

void TKRTCanvas::ApplyFont() {
  // Given at every text, never remembered: a save and restore of the painter
  // around a control's paint puts back an older font behind the canvas's back,
  // and text must be drawn in the font it was measured with.
  FPainter.setFont(FQFont);
  FPainter.setPen(ColorToQColor(FFont.Color));
}

void TKRTCanvas::ApplyPen() {
  // Width 1 stays a cosmetic one-pixel pen so outlines cover exactly their points.
  QPen pen(ColorToQColor(Pen.Color), Pen.Width <= 1 ? 0 : Pen.Width, ToQtPenStyle(Pen.Style));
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
  FPainter.drawPolygon(poly);
}

void TKRTCanvas::Line(QPoint from, QPoint to) {
  ApplyPen();
  FPainter.drawLine(from + FOrigin, to + FOrigin);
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
  FPainter.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}

void TKRTCanvas::TextOut(int x, int y, const std::string& text) {
  const QPoint at = QPoint(x, y) + FOrigin;
  if (Brush.Style != TKRTBrushStyle::Clear) {
    FPainter.fillRect(QRect(at, TextExtent(text)), ColorToQColor(Brush.Color));
  }
  ApplyFont();
  FPainter.drawText(at.x(), at.y() + FMetrics.ascent(), ToQString(text));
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
  FPainter.setPen(ColorToQColor(FFont.Color));
  // On the baseline TextOut uses: the font's ascent below the top.
  const QPointF origin(x + FOrigin.x(), y + FOrigin.y() + FMetrics.ascent() - text.FLineAscent);
  for (const QGlyphRun& run : text.FRuns) FPainter.drawGlyphRun(origin, run);
}

void TKRTCanvas::TextRect(const QRect& rect, const std::string& text, int flags) {
  int qtFlags = (flags & tfCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
  qtFlags |= (flags & tfVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
  if (flags & tfNoClip) qtFlags |= Qt::TextDontClip;
  const QRect r = rect.translated(FOrigin);
  if (Brush.Style != TKRTBrushStyle::Clear) FPainter.fillRect(r, ColorToQColor(Brush.Color));
  ApplyFont();
  FPainter.save();
  if (!(flags & tfNoClip)) FPainter.setClipRect(r, Qt::IntersectClip);
  // Any of CR LF, CR and LF ends a line.
  QString q = ToQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  FPainter.drawText(r, qtFlags, q);
  FPainter.restore();
}
