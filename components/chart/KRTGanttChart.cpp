/*
 * Keeps the chart's look in a few fields and paints from them. A setter that changes a value calls
 * update(), and the paintEvent that follows hands a painter on the widget to PaintTo, which works
 * on other painters as well. An unchanged value returns early and causes no repaint.
 */
#include "KRTGanttChart.h"

#include <QPainter>

#include "KRTCanvas.h"

namespace {

constexpr int DefaultSize = 100;

}  // namespace

TKRTCustomGanttChart::TKRTCustomGanttChart(QWidget* AParent) : QWidget(AParent) {
  resize(DefaultSize, DefaultSize);
}

QSize TKRTCustomGanttChart::sizeHint() const { return QSize(DefaultSize, DefaultSize); }

void TKRTCustomGanttChart::SetBackgroundColor(TColor AColor) {
  if (AColor == FBackgroundColor) return;
  FBackgroundColor = AColor;
  update();
}

void TKRTCustomGanttChart::SetRowHeight(int AHeight) {
  if (AHeight == FRowHeight) return;
  FRowHeight = AHeight;
  update();
}

int TKRTCustomGanttChart::RowCount() const { return 3; }

void TKRTCustomGanttChart::SetTitleRowHeight(int AHeight) {
  if (AHeight == FTitleRowHeight) return;
  FTitleRowHeight = AHeight;
  update();
}

void TKRTCustomGanttChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintTo(painter);
}

void TKRTCustomGanttChart::PaintTo(QPainter& APainter) {
  TKRTCanvas canvas(APainter);
  const TRect client{0, 0, width(), height()};
  canvas.Brush = TKRTBrush{FBackgroundColor, TKRTBrushStyle::Solid};
  canvas.FillRect(client);
  // Only the colour changes; the brush stays solid from the background fill.
  canvas.Brush.Color = FTitleRowColor;
  canvas.FillRect(TRect{0, 0, width(), FTitleRowHeight});
  canvas.Pen = TKRTPen{clBlack};
  // The frame comes last, with a clear brush, so that it outlines the two fills instead of
  // covering them.
  canvas.Brush.Style = TKRTBrushStyle::Clear;
  canvas.Rectangle(client);
}
