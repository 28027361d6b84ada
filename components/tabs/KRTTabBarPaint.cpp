// Painting of the tab bar: the strip, its base line and the tabs from the
// scroll position to the right edge, each as wide as its caption plus the
// padding on both sides.

#include <QPaintEvent>
#include <QPainter>

#include "KRTCanvas.h"
#include "KRTTabBar.h"

namespace {

// The platform's line drawing leaves out the end point; the tab bar's lines
// are horizontal or vertical.
void LineTo(TKRTCanvas& ACanvas, QPoint AFrom, QPoint ATo) {
  if (AFrom == ATo) return;
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  ACanvas.Line(AFrom, ATo - QPoint(sign(ATo.x() - AFrom.x()), sign(ATo.y() - AFrom.y())));
}

}  // namespace

void TKRTTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintTo(painter);
}

void TKRTTabBar::PaintTo(QPainter& APainter) {
  TKRTCanvas canvas(APainter);
  canvas.Brush = TKRTBrush{FBackColor, TKRTBrushStyle::Solid};
  canvas.FillRect(TRect{0, 0, width(), height()});
  canvas.Pen = TKRTPen{};
  canvas.SetFont(FFont);
  const int pageEdge = FTabPosition == tpBottom ? 0 : height() - 1;
  LineTo(canvas, QPoint(0, pageEdge), QPoint(width(), pageEdge));

  FPaintStart = 0;
  FDrawnFirst = 0;
  FDrawnRects.clear();
  // Without a selection no tab is drawn.
  if (FSelectIndex < 0) return;
  DrawTabs(canvas);
  DrawDropMark(canvas);
}

void TKRTTabBar::DrawTabs(TKRTCanvas& ACanvas) {
  const bool atBottom = FTabPosition == tpBottom;
  const int pageEdge = atBottom ? 0 : height() - 1;
  const int textHeight = ACanvas.TextExtent("Wg").height();
  const int top = atBottom ? 0 : height() - 1 - textHeight - 2 * FPaddingText;
  const int bottom = atBottom ? textHeight + 2 * FPaddingText : height();

  const int start = FAppliedPosition;
  FPaintStart = start;
  int first = start;
  int x = 4;
  // The tab before the first whole one shows cut in half at the left edge.
  if (start > 0 && start - 1 < FTabs->Count()) {
    first = start - 1;
    x = 4 - ShapedCaption(*FTabs->Items(first), ACanvas).Width() / 2;
  }
  FDrawnFirst = first;

  // Tabs that start past the right edge would be clipped whole: not measured.
  for (int i = first; i < FTabs->Count() && x < width(); ++i) {
    const TKRTShapedText& caption = ShapedCaption(*FTabs->Items(i), ACanvas);
    const int w = caption.Width();
    const TRect r{x, top, x + w + 2 * FPaddingText, bottom};
    FDrawnRects.push_back(r);
    const bool selected = i == FSelectIndex;
    if (selected) {
      ACanvas.Brush = TKRTBrush{FTabColor, TKRTBrushStyle::Solid};
      ACanvas.FillRect(r);
    }
    ACanvas.Brush.Style = TKRTBrushStyle::Clear;
    ACanvas.TextOut(x + FPaddingText, top + FPaddingText, caption);
    if (selected) {
      ACanvas.Pen.Color = clBlack;
      ACanvas.Rectangle(r);
      // The edge towards the page stays open.
      ACanvas.Pen.Color = FTabColor;
      LineTo(ACanvas, QPoint(r.Left, pageEdge), QPoint(r.Right, pageEdge));
    } else {
      ACanvas.Pen.Color = FDevColor;
      if (atBottom) LineTo(ACanvas, QPoint(r.Right, r.Top + 3), QPoint(r.Right, r.Bottom));
      else LineTo(ACanvas, QPoint(r.Right, r.Top), QPoint(r.Right, r.Bottom - 3));
    }
    x = r.Right;
  }
}

const TKRTShapedText& TKRTTabBar::ShapedCaption(TKRTTabCollectionItem& ATab,
                                                const TKRTCanvas& ACanvas) {
  if (!ATab.FShapedCaption)
    ATab.FShapedCaption.emplace(ATab.Caption(), ACanvas.Font().ToQFont());
  return *ATab.FShapedCaption;
}

void TKRTTabBar::DrawDropMark(TKRTCanvas& ACanvas) {
  if (FDropIndex < 0) return;
  const TRect r = TabRect(FDropIndex);
  if (r.IsEmpty()) return;
  // The dragged tab lands after the target when it comes from its left.
  const int x = FDropIndex > FDragFromIndex ? r.Right : r.Left;
  ACanvas.Brush = TKRTBrush{clHighlight, TKRTBrushStyle::Solid};
  ACanvas.FillRect(TRect{x - 1, r.Top, x + 1, r.Bottom});
}
