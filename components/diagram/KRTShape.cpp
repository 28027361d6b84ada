#include "KRTShape.h"

#include <QWidget>
#include <algorithm>

#include "KRTGeometry.h"
#include "KRTText.h"

QSize MultiLineTextExtent(const QFontMetrics& AMetrics, const std::string& AText) {
  // Line by line, the height summed in 64 bits: millions of lines in a huge
  // font end at the coordinate limit instead of wrapping round.
  int width = 0;
  qint64 height = 0;
  ForEachLine(AText, [&](std::string_view line) {
    if (line.empty()) {  // the height of "Wg", no width
      height += AMetrics.height();
      return;
    }
    const QSize e = TextExtentIn(AMetrics, line);
    width = std::max(width, e.width());
    height += e.height();
  });
  return QSize(width, ClampExtent(height));
}

TKRTShape::TKRTShape() { SetBounds(0, 0, 100, 100); }

void TKRTShape::SetCaption(const std::string& ACaption) {
  std::string caption = ACaption;
  if (OnCaptionChangeing) OnCaptionChangeing(this, caption);
  if (caption == FCaption) return;
  FCaption = std::move(caption);
  FCaptionExtent.reset();
  if (FAutoSize) {
    AdjustSizeToCaption();
    SetBoxType(FBoxType);
  }
  if (OnCaptionChange) OnCaptionChange(this);
  if (Parent()) Parent()->InvalidateRect(Parent()->ShownArea());
  Invalidate();
}

void TKRTShape::SetIsShowCaption(bool v) {
  if (v == FIsShowCaption) return;
  FIsShowCaption = v;
  Invalidate();
}

QSize TKRTShape::CaptionExtent() {
  if (!FCaptionExtent) FCaptionExtent = MultiLineTextExtent(QFontMetrics(Font().ToQFont()), FCaption);
  return *FCaptionExtent;
}

void TKRTShape::AdjustSizeToCaption() {
  if (!FIsShowCaption) return;
  const QSize e = CaptionExtent();
  const qint64 m = std::max(FLinePen.Width, FFocusLineWidth);
  SetClientHeight(ClampExtent(e.height() + 2 * m + 32));
  SetClientWidth(ClampExtent(e.width() + 2 * m + 32));
}

void TKRTShape::SetBoxType(int ABoxType) { SetBoxType(ABoxType, FBoxCasePointCount); }

namespace {

void BuildOutline(std::vector<QPoint>& points, int boxType, int casePoints, int w, int h) {
  points.clear();
  if (boxType == sbtBox) {
    points = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    return;
  }
  if (boxType != sbtCase) return;
  const int c = casePoints;
  const int n = std::max(2 * c + 1, 4);
  points.resize(size_t(n + 1));
  const int step = h / (c - 1);
  const int mid = w / 2;
  const int wc = (2 * w) / 3;
  points[0] = {0, 0};
  for (int i = 0; i < c; ++i) {
    points[size_t(2 * i + 1)] = {wc, i * step};
    points[size_t(2 * i + 2)] = {mid, (i + 1) * step - step / 2};
  }
  // The last case point always lies on the bottom edge; no notch follows it.
  points[size_t(n - 2)] = {wc, h};
  points[size_t(n - 1)] = {0, h};
  points[size_t(n)] = {0, 0};
}

// Stores only what differs: layout re-places every box of a region, and most
// keep their outline; unwritten memory need not be written back.
template <class T>
void Update(T& field, const T& value) {
  if (!(field == value)) field = value;
}

}  // namespace

void TKRTShape::SetBoxType(int ABoxType, int ACasePointCount) {
  if (FAutoSize) AdjustSizeToCaption();
  Update(FBoxType, ABoxType);
  Update(FBoxCasePointCount, ACasePointCount);
  const int w = Width() - FLinePen.Width;
  const int h = Height() - FLinePen.Width;
  thread_local std::vector<QPoint> outline;
  BuildOutline(outline, ABoxType, ACasePointCount, w, h);
  if (outline != FOutlinePoints) FOutlinePoints.assign(outline.begin(), outline.end());
}

QPoint TKRTShape::GetCenterPoint() const { return QPoint(Left() + Width() / 2, Top() + Height() / 2); }

QPoint TKRTShape::GetCasePoint(int AIndex) const {
  return ClientToParent(FOutlinePoints[size_t(2 * AIndex + 1)]);
}

IKRTShapeHost* TKRTShape::ShapeHost() const { return dynamic_cast<IKRTShapeHost*>(Parent()); }

void TKRTShape::DrawShape(TKRTCanvas& ACanvas) {
  ACanvas.Pen = FLinePen;
  if (!FOutlinePoints.empty()) ACanvas.Polygon(FOutlinePoints);
  DrawFocusFrame(ACanvas);
  DrawCaption(ACanvas);
}

void TKRTShape::DrawFocusFrame(TKRTCanvas& ACanvas) {
  const IKRTShapeHost* host = ShapeHost();
  if (!host || !host->GetShapeFocused() || !host->IsSelectedShape(this)) return;
  const TKRTPen saved = ACanvas.Pen;
  ACanvas.Pen.Color = host->GetShapeFocuseColor();
  ACanvas.Pen.Width = ACanvas.Pen.Width + FFocusLineWidth;
  std::vector<QPoint> frame = FOutlinePoints;
  for (QPoint& p : frame) {
    if (p.x() == 0) p.setX(1);
    if (p.y() == 0) p.setY(1);
    if (p.x() == Width() - FLinePen.Width) p.setX(p.x() - 1);
    if (p.y() == Height() - FLinePen.Width) p.setY(p.y() - 1);
  }
  ACanvas.Polygon(frame);
  ACanvas.Pen = saved;
}

void TKRTShape::DrawCaption(TKRTCanvas& ACanvas) {
  std::string text = FCaption;
  if (OnPaintCaption) OnPaintCaption(this, ACanvas, text);
  if (text.empty() || !FIsShowCaption) return;
  const int m = std::max(FLinePen.Width, FFocusLineWidth);
  QRect r = ClientRect().adjusted(m, m, -m, -m);
  int flags = tfVCenter | tfNoClip;
  if (FBoxType == sbtCase) r.setLeft(6);
  else flags |= tfCenter;
  const TKRTBrushStyle savedStyle = ACanvas.Brush.Style;
  ACanvas.Brush.Style = TKRTBrushStyle::Clear;
  ACanvas.TextRect(r, Trim(text), flags);
  ACanvas.Brush.Style = savedStyle;
}
