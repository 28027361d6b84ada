#include "KRTShape.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "KRTGeometry.h"
#include "KRTScreenTransition.h"
#include "KRTText.h"

namespace {

// The widest line by the sum of the line heights; AEmptyHeight answers an
// empty line's height, ALine a line's extent.
template <class FEmptyHeight, class FLine>
QSize LinesExtent(const std::string& AText, FEmptyHeight AEmptyHeight, FLine ALine) {
  // Line by line, the height summed in 64 bits: millions of lines in a huge
  // font end at the coordinate limit instead of wrapping round.
  int width = 0;
  qint64 height = 0;
  ForEachLine(AText, [&](std::string_view line) {
    if (line.empty()) {  // the height of "Wg", no width
      height += AEmptyHeight();
      return;
    }
    const QSize e = ALine(line);
    width = std::max(width, e.width());
    height += e.height();
  });
  return QSize(width, ClampExtent(height));
}

// Lines measured in the boxes' fonts. The boxes of a note repeat many lines
// (a word, a "case" line, a loop's condition), and shaping a line costs
// microseconds: a million boxes spent most of their opening measuring. The
// extent is the very one the metrics give; the table starts again when it
// is full or the screen's resolution, which the metrics follow, changes.
class TLineExtents {
 public:
  QSize Of(const TKRTFont& AFont, const std::string& AText) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 0;
    if (dpi != FDpi || FExtents.size() >= kMostLines) {
      FExtents.clear();
      FDpi = dpi;
    }
    std::optional<QFontMetrics> metrics;
    const auto measured = [&]() -> const QFontMetrics& {
      if (!metrics) metrics.emplace(AFont.ToQFont());
      return *metrics;
    };
    const auto line = [&](std::string_view ALine) {
      if (ALine.size() > kLongestLine) return TextExtentIn(measured(), ALine);
      // Shared fonts are one object a description: the address names it.
      const TKRTFont* font = &AFont;
      FKey.assign(reinterpret_cast<const char*>(&font), sizeof font).append(ALine);
      const auto it = FExtents.find(FKey);
      if (it != FExtents.end()) return it->second;
      return FExtents.emplace(FKey, TextExtentIn(measured(), ALine)).first->second;
    };
    return LinesExtent(AText, [&] { return line(std::string_view()).height(); }, line);
  }

 private:
  static constexpr std::size_t kMostLines = 1 << 16;
  static constexpr std::size_t kLongestLine = 200;
  std::unordered_map<std::string, QSize> FExtents;
  std::string FKey;
  qreal FDpi = -1;
};

}  // namespace

QSize MultiLineTextExtent(const QFontMetrics& AMetrics, const std::string& AText) {
  return LinesExtent(AText, [&] { return AMetrics.height(); },
                     [&](std::string_view line) { return TextExtentIn(AMetrics, line); });
}

TKRTShape::TKRTShape() { SetBounds(0, 0, 100, 100); }

void TKRTShape::SetCaption(const std::string& ACaption) {
  std::string caption = ACaption;
  if (OnCaptionChangeing) OnCaptionChangeing(this, caption);
  if (caption == FCaption) return;
  FCaption = std::move(caption);
  FCaptionExtent.reset();
  LayoutInputChanged();
  if (FAutoSize) {
    AdjustSizeToCaption();
    SetBoxType(FBoxType);
  }
  if (OnCaptionChange) OnCaptionChange(this);
  if (Parent()) Parent()->InvalidateRect(Parent()->ShownArea());
  Invalidate();
}

void TKRTShape::LayoutInputChanged() {
  if (FNode) FNode->ForgetLaidOut();
}

void TKRTShape::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  LayoutInputChanged();
}

void TKRTShape::SetIsShowCaption(bool v) {
  if (v == FIsShowCaption) return;
  FIsShowCaption = v;
  LayoutInputChanged();
  Invalidate();
}

QSize TKRTShape::CaptionExtent() {
  thread_local TLineExtents lines;
  if (!FCaptionExtent) FCaptionExtent = lines.Of(Font(), FCaption);
  return *FCaptionExtent;
}

QSize TKRTShape::SizeForCaption(QSize AExtent) const {
  const qint64 m = std::max(FLinePen.Width, FFocusLineWidth);
  return QSize(ClampExtent(AExtent.width() + 2 * m + 32), ClampExtent(AExtent.height() + 2 * m + 32));
}

int TKRTShape::WidthForText(const std::string& AText) const {
  return SizeForCaption(MultiLineTextExtent(QFontMetrics(Font().ToQFont()), AText)).width();
}

void TKRTShape::AdjustSizeToCaption() {
  if (!FIsShowCaption) return;
  const QSize size = SizeForCaption(CaptionExtent());
  SetClientHeight(size.height());
  SetClientWidth(size.width());
}

bool TKRTShape::IsSizedBox() const {
  if (!FAutoSize || !FIsShowCaption || FBoxType != sbtBox || !FHasOutline || !FCaptionExtent) return false;
  const QSize size = SizeForCaption(*FCaptionExtent);
  // The current size meets the constraints: an equal size needs no check.
  const bool widthFits = Width() == size.width() || Width() == ConstrainWidth(size.width());
  const bool heightFits = Height() == size.height() || Height() == ConstrainHeight(size.height());
  return widthFits && heightFits &&
         FOutlineWidth == Width() - FLinePen.Width && FOutlineHeight == Height() - FLinePen.Width;
}

void TKRTShape::SetBoxType(int ABoxType) { SetBoxType(ABoxType, FBoxCasePointCount); }

namespace {

// Point AIndex of the outline of a box type with ACasePoints case points in
// a box of w by h: a rectangle, or the selection outline whose case points
// (odd indexes) are spaced evenly, the last on the bottom edge.
int OutlineSize(int boxType, int casePoints) {
  if (boxType == sbtBox) return 4;
  if (boxType != sbtCase) return 0;
  return std::max(2 * casePoints + 1, 4) + 1;
}

QPoint OutlinePoint(int boxType, int casePoints, int w, int h, int AIndex) {
  if (boxType == sbtBox) {
    const QPoint corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    return corners[AIndex];
  }
  const int n = OutlineSize(boxType, casePoints) - 1;
  const int wc = (2 * w) / 3;
  if (AIndex == 0 || AIndex == n) return {0, 0};
  if (AIndex == n - 1) return {0, h};
  if (AIndex == n - 2) return {wc, h};
  const int step = h / (casePoints - 1);
  const int i = (AIndex - 1) / 2;
  if (i >= casePoints) return {0, 0};
  if (AIndex % 2 == 1) return {wc, i * step};
  return {w / 2, (i + 1) * step - step / 2};
}

// Stores only what differs: layout re-places every box of a region, and most
// keep their outline; unwritten memory need not be written back.
template <class T>
bool Update(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

void TKRTShape::SetBoxType(int ABoxType, int ACasePointCount) {
  if (FAutoSize) AdjustSizeToCaption();
  // Each compared on its own: a changed type must not skip the outline.
  bool changed = Update(FBoxType, ABoxType);
  changed |= Update(FBoxCasePointCount, ACasePointCount);
  changed |= Update(FOutlineWidth, Width() - FLinePen.Width);
  changed |= Update(FOutlineHeight, Height() - FLinePen.Width);
  changed |= Update(FHasOutline, true);
  if (changed) LayoutInputChanged();
}

TKRTShapeGeometry TKRTShape::Geometry() const {
  return {BoundsRect(), FBoxType, FBoxCasePointCount, FOutlineWidth, FOutlineHeight, FHasOutline, FAutoSize};
}

void TKRTShape::SetGeometry(const TKRTShapeGeometry& AGeometry) {
  const QRect& b = AGeometry.Bounds;
  SetBounds(b.left(), b.top(), b.width(), b.height());
  FBoxType = AGeometry.BoxType;
  FBoxCasePointCount = AGeometry.CasePoints;
  FOutlineWidth = AGeometry.OutlineWidth;
  FOutlineHeight = AGeometry.OutlineHeight;
  FHasOutline = AGeometry.HasOutline;
  FAutoSize = AGeometry.AutoSize;
}

std::vector<QPoint> TKRTShape::OutlinePoints() const {
  std::vector<QPoint> points;
  if (!FHasOutline) return points;
  const int n = OutlineSize(FBoxType, FBoxCasePointCount);
  points.reserve(size_t(n));
  for (int k = 0; k < n; ++k) {
    points.push_back(OutlinePoint(FBoxType, FBoxCasePointCount, FOutlineWidth, FOutlineHeight, k));
  }
  return points;
}

std::vector<QRect> TKRTShape::OpaqueParts() const {
  if (!FHasOutline || FBoxType != sbtBox) return {};
  const int edge = FLinePen.Width <= 1 && FLinePen.Style == TKRTPenStyle::Solid ? 1 : 0;
  const QRect bounds = BoundsRect();
  return {QRect(Left(), Top(), FOutlineWidth + edge, FOutlineHeight) & bounds,
          QRect(Left(), Top(), FOutlineWidth, FOutlineHeight + edge) & bounds};
}

QPoint TKRTShape::GetCenterPoint() const { return QPoint(Left() + Width() / 2, Top() + Height() / 2); }

QPoint TKRTShape::GetCasePoint(int AIndex) const {
  return ClientToParent(OutlinePoint(FBoxType, FBoxCasePointCount, FOutlineWidth, FOutlineHeight, 2 * AIndex + 1));
}

IKRTShapeHost* TKRTShape::ShapeHost() const { return dynamic_cast<IKRTShapeHost*>(Parent()); }

void TKRTShape::DrawShape(TKRTCanvas& ACanvas) {
  ACanvas.Pen = FLinePen;
  const std::vector<QPoint> outline = OutlinePoints();
  if (!outline.empty()) ACanvas.Polygon(outline);
  DrawFocusFrame(ACanvas);
  DrawCaption(ACanvas);
}

void TKRTShape::DrawFocusFrame(TKRTCanvas& ACanvas) {
  const IKRTShapeHost* host = ShapeHost();
  if (!host || !host->GetShapeFocused() || !host->IsSelectedShape(this)) return;
  const TKRTPen saved = ACanvas.Pen;
  ACanvas.Pen.Color = host->GetShapeFocuseColor();
  ACanvas.Pen.Width = ACanvas.Pen.Width + FFocusLineWidth;
  std::vector<QPoint> frame = OutlinePoints();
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
