#include "KRTBoxFlowScrollDiagram.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "KRTScrollKeys.h"
#include "KRTZoom.h"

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
    : QAbstractScrollArea(parent), FDiagram(new TKRTBoxFlowDiagram(viewport())) {
  setFrameShape(QFrame::NoFrame);
  horizontalScrollBar()->setSingleStep(LINE_STEP);
  verticalScrollBar()->setSingleStep(LINE_STEP);

  FDiagram->setGeometry(QRect(QPoint(0, 0), viewport()->size()));
  // The diagram measures its content; the bars follow that extent.
  FDiagram->OnExtentChange = [this] { UpdateBars(); };
  FDiagram->SetAutoSize(true);

  FDiagram->OnMouseWheel = WheelHandler();
  FShapeWheel = WheelHandler();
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
  static_cast<TKRTShape*>(Sender)->OnMouseWheel = FShapeWheel;
}

void TKRTBoxFlowScrollDiagram::DoOnClickShape(TKRTObject* Sender) {
  ScrollShapeIntoView(dynamic_cast<TKRTShape*>(Sender));
}

// One line, then the view's own step, so a notch goes about as far as in
// other programs. The diagram takes the event: nothing scrolls a third time.
// With Ctrl the notch zooms about the pointer instead.
void TKRTBoxFlowScrollDiagram::DoOnMouseWheel(TKRTObject* Sender, Qt::KeyboardModifiers Shift, int WheelDelta,
                                              QPoint MousePos, bool&) {
  if (Shift.testFlag(Qt::ControlModifier)) {
    // A box reports the point in its own coordinates, the diagram in the picture's.
    if (const auto* shape = dynamic_cast<const TKRTShape*>(Sender)) MousePos += shape->BoundsRect().topLeft();
    ZoomAbout(KRTZoom::ByWheel(Zoom(), WheelDelta), FDiagram->mapTo(viewport(), FDiagram->ContentToWidget(MousePos)));
    return;
  }
  ScrollByNotch(WheelDelta, Shift);
}

void TKRTBoxFlowScrollDiagram::ScrollByNotch(int AWheelDelta, Qt::KeyboardModifiers AModifiers) {
  const bool sideways = AModifiers.testFlag(Qt::ShiftModifier);
  QScrollBar* bar = sideways ? horizontalScrollBar() : verticalScrollBar();
  bar->triggerAction(AWheelDelta > 0 ? QAbstractSlider::SliderSingleStepSub
                                     : QAbstractSlider::SliderSingleStepAdd);
  ScrollBarsByWheel(QPoint(0, AWheelDelta), AModifiers);
}

void TKRTBoxFlowScrollDiagram::wheelEvent(QWheelEvent* e) {
  if (e->modifiers().testFlag(Qt::ControlModifier)) {
    if (e->angleDelta().y() != 0) ZoomAbout(KRTZoom::ByWheel(Zoom(), e->angleDelta().y()), e->position().toPoint());
    e->accept();
    return;
  }
  // Some systems turn a notch with Shift sideways themselves; the diagram
  // leaves such a notch here. It goes as far as one turned by the view.
  const QPoint angle = e->angleDelta();
  if (e->modifiers().testFlag(Qt::ShiftModifier) && angle.y() == 0 && angle.x() != 0)
    ScrollByNotch(angle.x(), e->modifiers());
  else
    ScrollBarsByWheel(angle, e->modifiers());
  e->accept();
}

void TKRTBoxFlowScrollDiagram::ScrollBarsByWheel(QPoint AAngleDelta, Qt::KeyboardModifiers AModifiers) {
  // Shift turns the wheel sideways; a bar itself would read it as a page a notch.
  const bool sideways = AModifiers.testFlag(Qt::ShiftModifier);
  QWheelEvent notch(QPointF(), QPointF(), QPoint(), AAngleDelta, Qt::NoButton,
                    AModifiers & ~Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(sideways ? horizontalScrollBar() : verticalScrollBar(), &notch);
}

void TKRTBoxFlowScrollDiagram::keyPressEvent(QKeyEvent* e) {
  // The caption editor owns its keys: one it leaves is passed on, not used.
  const TKRTScrollKey key = IsInplaceEditing() ? TKRTScrollKey::None : ScrollKeyOf(*e);
  if (key == TKRTScrollKey::None) {
    // Arrows and the rest belong to the window's key map, not to scrolling.
    e->ignore();
    return;
  }
  ApplyScrollKey(key, *horizontalScrollBar(), *verticalScrollBar());
  e->accept();
}

void TKRTBoxFlowScrollDiagram::ScrollShapeIntoView(TKRTShape* AShape) {
  if (!FAutoMoveScroll || !AShape) return;
  // The diagram selects a new box before it grows to hold it; grow it now so
  // the bars can reach the box.
  FDiagram->ApplyAutoSize();
  // Qt shows or hides the bars for new ranges only a moment later; lay
  // them out now, so the box is measured against the viewport they leave.
  // Laying out repaints the whole view: only when a bar comes or goes.
  if (FBarsChanged) {
    FBarsChanged = false;
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
  }
  const int g = FDiagram->Gap();
  QRect r = FDiagram->ContentToWidget(AShape->BoundsRect().adjusted(0, 0, g, g));
  r.moveTopLeft(FDiagram->mapTo(viewport(), r.topLeft()));
  // Vertical steps leave the horizontal edges where they are.
  RevealSpan(verticalScrollBar(), r.top(), r.top() + r.height(), viewport()->height());
  RevealSpan(horizontalScrollBar(), r.left(), r.left() + r.width(), viewport()->width());
}

void TKRTBoxFlowScrollDiagram::ScrollSelectedIntoView() {
  if (TNode* node = SelectedNode()) ScrollShapeIntoView(node->Shape());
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

void TKRTBoxFlowScrollDiagram::ZoomAbout(double AZoom, QPoint AAnchor) {
  const double zoom = KRTZoom::Clamp(AZoom);
  if (zoom == Zoom()) return;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // The picture's point under the anchor, unscaled, before anything moves.
  const double x = (double(AAnchor.x()) + h->value()) / Zoom();
  const double y = (double(AAnchor.y()) + v->value()) / Zoom();
  FDiagram->SetScale(zoom);
  UpdateBars();
  // The bars bring the new values within their new ranges.
  h->setValue(int(std::clamp(std::lround(x * zoom) - AAnchor.x(), long(h->minimum()), long(h->maximum()))));
  v->setValue(int(std::clamp(std::lround(y * zoom) - AAnchor.y(), long(v->minimum()), long(v->maximum()))));
  PlaceDiagram();
  // The caption editor covers its box at the new scale.
  if (IsInplaceEditing()) {
    if (TNode* edited = SelectedNode()) FDiagram->PlaceInplaceEditor(edited->Shape());
  }
  emit ZoomChanged();
}

void TKRTBoxFlowScrollDiagram::ZoomIn() { ZoomAbout(KRTZoom::StepIn(Zoom()), viewport()->rect().center()); }

void TKRTBoxFlowScrollDiagram::ZoomOut() { ZoomAbout(KRTZoom::StepOut(Zoom()), viewport()->rect().center()); }

void TKRTBoxFlowScrollDiagram::ZoomToActualSize() { ZoomAbout(1.0, viewport()->rect().center()); }

void TKRTBoxFlowScrollDiagram::ZoomToFit() {
  // Measured against the whole viewport: at the fitted scale no bar is needed.
  FDiagram->ApplyAutoSize();
  SetZoom(KRTZoom::ToFit(FDiagram->Extent(), maximumViewportSize()));
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  ScrollSelectedIntoView();
}

QSize TKRTBoxFlowScrollDiagram::ZoomedExtent() const {
  // Held to 2^30, so a bar's value plus a page still fits an int at 400 %.
  const auto scaled = [this](int AExtent) {
    return int(std::min(std::ceil(AExtent * Zoom()), double(1 << 30)));
  };
  const QSize extent = FDiagram->Extent();
  return QSize(scaled(extent.width()), scaled(extent.height()));
}

void TKRTBoxFlowScrollDiagram::UpdateBars() {
  const QSize extent = ZoomedExtent();
  QSize page = viewport()->size();
  // A diagram that fits the view without bars gets none (as QScrollArea decides).
  const QSize whole = maximumViewportSize();
  if (extent.width() <= whole.width() && extent.height() <= whole.height()) page = whole;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // Whether each bar is needed: Qt shows or hides it at its next layout.
  const auto bars = [&] { return std::array<bool, 2>{h->maximum() > h->minimum(), v->maximum() > v->minimum()}; };
  const auto before = bars();
  h->setRange(0, std::max(0, extent.width() - page.width()));
  h->setPageStep(page.width());
  v->setRange(0, std::max(0, extent.height() - page.height()));
  v->setPageStep(page.height());
  if (bars() != before) FBarsChanged = true;
  PlaceDiagram();
}

void TKRTBoxFlowScrollDiagram::PlaceDiagram() {
  const QPoint origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QSize extent = ZoomedExtent();
  const QSize shown = viewport()->size().boundedTo(
      QSize(std::max(0, extent.width() - origin.x()), std::max(0, extent.height() - origin.y())));
  FDiagram->SetOrigin(origin);
  FDiagram->setGeometry(QRect(QPoint(0, 0), shown));
}

void TKRTBoxFlowScrollDiagram::resizeEvent(QResizeEvent*) { UpdateBars(); }

void TKRTBoxFlowScrollDiagram::scrollContentsBy(int dx, int dy) {
  PlaceDiagram();
  // Widgets laid over the diagram (the in-place editor) scroll with it, so
  // an editor on show stays over its box.
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w != FDiagram) w->move(w->pos() + QPoint(dx, dy));
  }
}
