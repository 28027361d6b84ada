#pragma once
// A chart control of the component package: an area for rows under a title
// band. It draws its background, a grey title band across the top and a
// black frame; rows are not drawn yet, so RowHeight is only kept and the
// row count is fixed.

#include <QWidget>

#include "KRTColor.h"
#include "KRTObject.h"

class TKRTCanvas;

class TKRTCustomGanttChart : public QWidget, public TKRTObject {
  Q_OBJECT

 public:
  explicit TKRTCustomGanttChart(QWidget* AParent = nullptr);

  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor AColor);
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int AHeight);
  virtual int RowCount() const;
  // The row count is not writable; the value is ignored.
  void SetRowCount(int) {}
  int TitleRowHeight() const { return FTitleRowHeight; }
  void SetTitleRowHeight(int AHeight);
  TColor TitleRowColor() const { return FTitleRowColor; }

  QSize sizeHint() const override;

  // Paints the chart on any painter, as the widget's own paint does.
  void PaintTo(QPainter& APainter);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TColor FBackgroundColor = clWindow;
  int FRowHeight = 0;
  int FTitleRowHeight = 24;
  TColor FTitleRowColor = 0xD3D3D3;
};

// The class placed on forms.
class TKRTGanttChart : public TKRTCustomGanttChart {
  Q_OBJECT

 public:
  using TKRTCustomGanttChart::TKRTCustomGanttChart;
};
