#include "KRTBoxFlowScrollDiagram.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int LINE_STEP = 8;

// Steps the bar by whole lines, towards ADirection (-1 or +1), until AExcess
// more pixels are in view or the bar is at its end. The content moves by
// exactly the bar's change, so one jump lands where the line-by-line loop
// with its early stop at the bar's end would; a load that selects every box
// it adds must not pay a geometry remap per line.
void StepLinesToReveal(QScrollBar* ABar, int AExcess, int ADirection) {
  const int step = ABar->singleStep();
  if (AExcess <= 0 || step <= 0) return;
  const qint64 lines = (qint64(AExcess) + step - 1) / step;
  const qint64 target = ABar->value() + ADirection * lines * step;
  ABar->setValue(int(std::clamp<qint64>(target, ABar->minimum(), ABar->maximum())));
}

// The near edge wins: the far edge is brought in only when the near one is in.
void RevealSpan(QScrollBar* ABar, int ANear, int AFar, int AClientExtent) {
  if (ANear < 0) {
    StepLinesToReveal(ABar, -ANear, -1);
  } else {
    StepLinesToReveal(ABar, AFar - AClientExtent, +1);
  }
}

}  // namespace

TKRTBoxFlowScrollDiagram::TKRTBoxFlowScrollDiagram(QWidget* parent)
    : QScrollArea(parent), FDiagram(new TKRTBoxFlowDiagram()) {
  setFrameShape(QFrame::NoFrame);
  // The diagram sizes itself; the bars follow its size.
  setWidgetResizable(false);
  horizontalScrollBar()->setSingleStep(LINE_STEP);
  verticalScrollBar()->setSingleStep(LINE_STEP);

  FDiagram->setGeometry(QRect(QPoint(0, 0), viewport()->size()));
  setWidget(FDiagram);
  FDiagram->SetAutoSize(true);

  FDiagram->OnMouseWheel = WheelHandler();
  FDiagram->OnCreateShape = [this](TKRTObject* s) { DoOnCreateShape(s); };
  FDiagram->OnSelectShape = [this](TKRTObject* s) { DoOnClickShape(s); };
}

void TKRTBoxFlowScrollDiagram::SetFont(const TKRTFont& AFont) {
  if (AFont == FFont) return;
  FFont = AFont;
  FDiagram->SetFont(FFont);
}

TKRTMouseWheelEvent TKRTBoxFlowScrollDiagram::WheelHandler() {
  return [this](TKRTObject* s, Qt::KeyboardModifiers m, int d, QPoint p, bool& h) {
    DoOnMouseWheel(s, m, d, p, h);
  };
}

void TKRTBoxFlowScrollDiagram::DoOnCreateShape(TKRTObject* Sender) {
  static_cast<TKRTShape*>(Sender)->OnMouseWheel = WheelHandler();
}

void TKRTBoxFlowScrollDiagram::DoOnClickShape(TKRTObject* Sender) {
  ScrollShapeIntoView(dynamic_cast<TKRTShape*>(Sender));
}

void TKRTBoxFlowScrollDiagram::DoOnMouseWheel(TKRTObject*, Qt::KeyboardModifiers, int WheelDelta,
                                              QPoint, bool&) {
  verticalScrollBar()->triggerAction(WheelDelta > 0 ? QAbstractSlider::SliderSingleStepSub
                                                    : QAbstractSlider::SliderSingleStepAdd);
}

void TKRTBoxFlowScrollDiagram::ScrollShapeIntoView(TKRTShape* AShape) {
  if (!FAutoMoveScroll || !AShape) return;
  // The diagram selects a new box before it grows to hold it; grow it now so
  // the bars can reach the box.
  FDiagram->ApplyAutoSize();
  // Qt shows or hides the bars for the new size only a moment later; lay
  // them out now, so the box is measured against the viewport they leave.
  QEvent layout(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &layout);
  const int g = FDiagram->Gap();
  const QRect r(viewport()->mapFromGlobal(AShape->ClientToScreen(QPoint(0, 0))),
                QSize(AShape->Width() + g, AShape->Height() + g));
  // Vertical steps leave the horizontal edges where they are.
  RevealSpan(verticalScrollBar(), r.top(), r.top() + r.height(), viewport()->height());
  RevealSpan(horizontalScrollBar(), r.left(), r.left() + r.width(), viewport()->width());
}

// ---------------------------------------------------------------------------
// The view's own area

void TKRTBoxFlowScrollDiagram::mousePressEvent(QMouseEvent* e) {
  FLeftPressed = e->button() == Qt::LeftButton;
}

void TKRTBoxFlowScrollDiagram::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const bool click = FLeftPressed && viewport()->rect().contains(e->position().toPoint());
  FLeftPressed = false;
  if (!click) return;
  if (OnClick) OnClick(this);
  FDiagram->DoHideInplaceEditor();
}

void TKRTBoxFlowScrollDiagram::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  // Widgets laid over the diagram (the in-place editor) scroll with it, so
  // an editor on show stays over its box.
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w != FDiagram) w->move(w->pos() + QPoint(dx, dy));
  }
}
