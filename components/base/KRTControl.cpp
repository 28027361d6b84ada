#include "KRTControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "KRTGeometry.h"

// ---------------------------------------------------------------------------
// TKRTGraphicControl

TKRTGraphicControl::TKRTGraphicControl() = default;

TKRTGraphicControl::~TKRTGraphicControl() { SetParent(nullptr); }

void TKRTGraphicControl::SetParent(TKRTControlHost* parent) {
  if (parent == FParent) return;
  if (FParent) {
    Invalidate();
    FParent->Detach(this);
  }
  FParent = parent;
  if (FParent) {
    FParent->Attach(this);
    Invalidate();
  }
}

QPoint TKRTGraphicControl::ClientToScreen(QPoint p) const {
  const QPoint inParent = ClientToParent(p);
  return FParent ? FParent->HostWidget().mapToGlobal(FParent->ContentToWidget(inParent)) : inParent;
}

int TKRTGraphicControl::ConstrainWidth(int w) const {
  if (FConstraints.MaxWidth > 0) w = std::min(w, FConstraints.MaxWidth);
  return ClampExtent(std::max(w, FConstraints.MinWidth));
}

int TKRTGraphicControl::ConstrainHeight(int h) const {
  if (FConstraints.MaxHeight > 0) h = std::min(h, FConstraints.MaxHeight);
  return ClampExtent(std::max(h, FConstraints.MinHeight));
}

void TKRTGraphicControl::SetBounds(int left, int top, int width, int height) {
  // Within the coordinate limit, so that every edge and centre computed from
  // the bounds fits in 32 bits. The current size meets the constraints
  // already: layout moves every box of a region and resizes few.
  const int w = width == FBounds.width() ? width : ConstrainWidth(width);
  const int h = height == FBounds.height() ? height : ConstrainHeight(height);
  ApplyBounds(QRect(ClampCoord(left), ClampCoord(top), w, h));
}

void TKRTGraphicControl::ApplyBounds(const QRect& r) {
  if (r == FBounds) return;
  const QRect old = FBounds;
  FBounds = r;
  if (FParent) {
    if (FVisible) {
      FParent->InvalidateRect(old);
      FParent->InvalidateRect(r);
    }
    FParent->FExtentCandidates.Moved(*this, old, r, FParent->FExtent);
    FParent->ControlBoundsChanged(old, r);
    FParent->GeometryChanged();
    FParent->ControlChanged(this);
  }
}

void TKRTGraphicControl::SetConstraints(const TKRTSizeConstraints& c) {
  FConstraints = c;
  ApplyBounds(QRect(Left(), Top(), ConstrainWidth(Width()), ConstrainHeight(Height())));
  // Sizes asked for later come out otherwise, even where this one stayed.
  if (FParent) FParent->ControlChanged(this);
}

void TKRTGraphicControl::SetFont(const TKRTFont& font) {
  if (font == *FFont) return;
  FFont = &SharedFont(font);
  FontChanged();
  if (FParent) {
    FParent->GeometryChanged();
    FParent->ControlChanged(this);
  }
  Invalidate();
}

void TKRTGraphicControl::SetVisible(bool v) {
  if (v == FVisible) return;
  if (!v) Invalidate();
  FVisible = v;
  if (FParent) {
    FParent->GeometryChanged();
    FParent->ControlChanged(this);
  }
  if (v) Invalidate();
}

void TKRTGraphicControl::Invalidate() const {
  if (FParent && FVisible) FParent->InvalidateRect(FBounds);
}

// ---------------------------------------------------------------------------
// TKRTControlHost

TKRTControlHost::TKRTControlHost(QWidget& widget) : FWidget(widget) {}

TKRTControlHost::~TKRTControlHost() {
  // Controls outliving their host must not point back at it.
  while (FFirst) FFirst->SetParent(nullptr);
}

void TKRTControlHost::Attach(TKRTGraphicControl* c) {
  c->FPrev = FLast;
  c->FNext = nullptr;
  if (FLast) FLast->FNext = c;
  else FFirst = c;
  FLast = c;
  ++FCount;
  c->FSerial = ++FNextSerial;
  GeometryChanged();
  ControlAdded(*c);
  ControlChanged(c);
}

void TKRTControlHost::Detach(TKRTGraphicControl* c) {
  if (c->FPrev) c->FPrev->FNext = c->FNext;
  else FFirst = c->FNext;
  if (c->FNext) c->FNext->FPrev = c->FPrev;
  else FLast = c->FPrev;
  c->FPrev = c->FNext = nullptr;
  --FCount;
  ControlGone(*c);
  GeometryChanged();
  if (c == FPressed) {
    if (FDragging) EndDrag();
    FPressed = nullptr;
  }
  if (c == FDragTarget) {
    FDragTarget = nullptr;
    FDragAccept = false;
  }
}

TKRTGraphicControl* TKRTControlHost::ControlAtPos(QPoint p) const {
  for (TKRTGraphicControl* c = FLast; c; c = c->FPrev) {
    if (c->FVisible && c->FBounds.contains(p) && !ControlHidden(c)) return c;
  }
  return nullptr;
}

void TKRTControlHost::ControlBoundsChanged(const QRect& oldBounds, const QRect& newBounds) {
  if (FExtentStale) return;
  const QPoint oldEdge(oldBounds.x() + oldBounds.width(), oldBounds.y() + oldBounds.height());
  const QPoint newEdge(newBounds.x() + newBounds.width(), newBounds.y() + newBounds.height());
  // A control that grows past the maximum raises it; one that held the
  // maximum and shrinks may lower it: count again lazily.
  if (newEdge.x() >= FExtent.x()) FExtent.setX(newEdge.x());
  else if (oldEdge.x() >= FExtent.x()) FExtentStale = true;
  if (newEdge.y() >= FExtent.y()) FExtent.setY(newEdge.y());
  else if (oldEdge.y() >= FExtent.y()) FExtentStale = true;
}

void TKRTControlHost::ControlsShifted(const QRect& AOld, const QRect& ANew) {
  InvalidateRect(AOld);
  InvalidateRect(ANew);
  ControlBoundsChanged(AOld, ANew);
  GeometryChanged();
}

void TKRTControlHost::ControlAdded(const TKRTGraphicControl& c) {
  FExtentCandidates.Came(c);
  if (FExtentStale) return;
  const QRect& bounds = c.FBounds;
  FExtent.setX(std::max(FExtent.x(), bounds.x() + bounds.width()));
  FExtent.setY(std::max(FExtent.y(), bounds.y() + bounds.height()));
}

void TKRTControlHost::ControlGone(const TKRTGraphicControl& c) {
  FExtentCandidates.Gone(c);
  const QRect& bounds = c.FBounds;
  if (bounds.x() + bounds.width() >= FExtent.x() || bounds.y() + bounds.height() >= FExtent.y())
    FExtentStale = true;
}

QPoint TKRTControlHost::ControlsExtent() {
  if (!FExtentStale) return FExtent;
  FExtentStale = false;
  if (const std::optional<QPoint> known = FExtentCandidates.Extent()) {
    FExtent = *known;
    return FExtent;
  }
  FExtent = QPoint();
  for (TKRTGraphicControl* c = FFirst; c; c = c->FNext) {
    FExtent.setX(std::max(FExtent.x(), c->FBounds.x() + c->FBounds.width()));
    FExtent.setY(std::max(FExtent.y(), c->FBounds.y() + c->FBounds.height()));
  }
  FExtentCandidates.Rebuild(FFirst, FCount);
  return FExtent;
}

void TKRTControlHost::InvalidateRect(const QRect& r) {
  if (r.isEmpty()) return;
  // Called for every box a layout moves: the union is written out here.
  if (FDirty.isEmpty()) {
    FDirty = r;
  } else {
    FDirty.setCoords(std::min(FDirty.left(), r.left()), std::min(FDirty.top(), r.top()),
                     std::max(FDirty.right(), r.right()), std::max(FDirty.bottom(), r.bottom()));
  }
  if (FFlushPosted) return;
  FFlushPosted = true;
  // The context object drops the call if the widget is gone by then.
  QMetaObject::invokeMethod(&FWidget, [this] { FlushInvalidation(); }, Qt::QueuedConnection);
}

void TKRTControlHost::FlushInvalidation() {
  FFlushPosted = false;
  const QRect r = FDirty;
  FDirty = QRect();
  if (!r.isEmpty()) FWidget.update(ContentToWidget(r));
}

void TKRTControlHost::SetOrigin(QPoint AOrigin) {
  if (AOrigin == FOrigin) return;
  const QPoint delta = FOrigin - AOrigin;
  FOrigin = AOrigin;
  // The pixels on show move with the picture; only what comes into view is painted.
  FWidget.scroll(delta.x(), delta.y());
}

void TKRTControlHost::SetScale(double AScale) {
  if (AScale == FScale) return;
  FScale = AScale;
  FWidget.update();
}

// A picture pixel covers the widget pixels from p * scale up to (p + 1) * scale,
// so a widget pixel shows the picture point its scaled position falls in.
// Scaled positions can pass the 32-bit range at a large scale: they are
// worked out in 64 bits and held within the widget coordinates Qt can take.
namespace {

int ToWidgetRange(double v) { return int(std::clamp(v, -double(1 << 30), double(1 << 30))); }

}  // namespace

QPoint TKRTControlHost::WidgetToContent(QPoint p) const {
  return QPoint(int(std::floor((qint64(p.x()) + FOrigin.x()) / FScale)),
                int(std::floor((qint64(p.y()) + FOrigin.y()) / FScale)));
}

QPoint TKRTControlHost::ContentToWidget(QPoint p) const {
  return QPoint(ToWidgetRange(std::floor(p.x() * FScale) - FOrigin.x()),
                ToWidgetRange(std::floor(p.y() * FScale) - FOrigin.y()));
}

QRect TKRTControlHost::ContentToWidget(const QRect& r) const {
  if (r.isEmpty()) return QRect();
  const QPoint from = ContentToWidget(r.topLeft());
  // Rounded outwards: a repaint that misses a partly covered pixel leaves a trace.
  const int right = ToWidgetRange(std::ceil((qint64(r.x()) + r.width()) * FScale) - FOrigin.x());
  const int bottom = ToWidgetRange(std::ceil((qint64(r.y()) + r.height()) * FScale) - FOrigin.y());
  return QRect(from.x(), from.y(), std::max(1, right - from.x()), std::max(1, bottom - from.y()));
}

QRect TKRTControlHost::WidgetToContent(const QRect& r) const {
  const QPoint from = WidgetToContent(r.topLeft());
  if (r.isEmpty()) return QRect(from, QSize());
  return QRect(from, WidgetToContent(r.bottomRight()));
}

QRect TKRTControlHost::ShownArea() const { return WidgetToContent(FWidget.rect()); }

QPoint TKRTControlHost::EventPos(const QSinglePointEvent* e) const {
  return WidgetToContent(e->position().toPoint());
}

void TKRTControlHost::PaintControl(TKRTCanvas& canvas, TKRTGraphicControl* c, const QRect& exposed) {
  if (!c->FVisible || !c->FBounds.intersects(exposed)) return;
  PaintControlIn(canvas, c, c->FBounds & exposed);
}

void TKRTControlHost::PaintControlIn(TKRTCanvas& canvas, TKRTGraphicControl* c, const QRect& area) {
  QPainter& painter = canvas.Painter();
  painter.save();
  painter.setClipRect(area);
  // Every control starts from a fresh canvas: black pen, solid white brush, its own font.
  canvas.Pen = TKRTPen();
  canvas.Brush = TKRTBrush();
  canvas.SetFont(*c->FFont);
  canvas.SetOrigin(c->FBounds.topLeft());
  c->Paint(canvas);
  painter.restore();
}

void TKRTControlHost::PaintControls(QPainter& painter, const QRect& exposed) {
  TKRTCanvas canvas(painter);
  for (TKRTGraphicControl* c = FFirst; c; c = c->FNext) PaintControl(canvas, c, exposed);
}

void TKRTControlHost::PaintControls(QPainter& painter, const QRect& exposed,
                                    const std::vector<TKRTGraphicControl*>& controls) {
  TKRTCanvas canvas(painter);
  for (TKRTGraphicControl* c : controls) PaintControl(canvas, c, exposed);
}

void TKRTControlHost::HostMousePress(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // A double click whose closing release never came must not cost the next click.
  FSkipNextClick = false;
  FPressPos = EventPos(e);
  FPressed = ControlAtPos(FPressPos);
  FPressedOnHost = FPressed == nullptr;
  FDragging = false;
}

void TKRTControlHost::HostMouseMove(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || !FPressed) return;
  const QPoint pos = EventPos(e);
  if (!FDragging) {
    if (FPressed->FDragMode != TKRTDragMode::Automatic) return;
    if ((pos - FPressPos).manhattanLength() < QApplication::startDragDistance()) return;
    FDragging = true;
    FDragTarget = nullptr;
    FDragAccept = false;
  }
  UpdateDragTarget(pos);
}

void TKRTControlHost::UpdateDragTarget(QPoint pos) {
  TKRTGraphicControl* marked = DropTarget();
  TKRTGraphicControl* target = ControlAtPos(pos);
  if (target != FDragTarget && FDragTarget && FDragTarget->OnDragOver) {
    bool ignored = false;
    const QPoint local = pos - FDragTarget->FBounds.topLeft();
    FDragTarget->OnDragOver(FDragTarget, FPressed, local.x(), local.y(), TKRTDragState::Leave,
                            ignored);
  }
  const TKRTDragState state =
      target == FDragTarget ? TKRTDragState::Move : TKRTDragState::Enter;
  FDragTarget = target;
  // Only a control that answers drag-over can take a drop; the bare host takes none.
  FDragAccept = target && static_cast<bool>(target->OnDragOver);
  if (FDragAccept) {
    const QPoint local = pos - target->FBounds.topLeft();
    target->OnDragOver(target, FPressed, local.x(), local.y(), state, FDragAccept);
  }
  FWidget.setCursor(FDragAccept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  // The host marks the drop target over the control: both change repaint it.
  if (marked != DropTarget()) {
    if (marked) marked->Invalidate();
    if (DropTarget()) DropTarget()->Invalidate();
  }
}

void TKRTControlHost::EndDrag() {
  if (TKRTGraphicControl* marked = DropTarget()) marked->Invalidate();
  FDragging = false;
  FDragTarget = nullptr;
  FDragAccept = false;
  FWidget.unsetCursor();
}

void TKRTControlHost::HostMouseRelease(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = EventPos(e);
  if (FDragging) {
    UpdateDragTarget(pos);
    TKRTGraphicControl* pressed = FPressed;
    TKRTGraphicControl* target = FDragTarget;
    const bool accept = FDragAccept;
    EndDrag();
    FPressed = nullptr;
    if (accept && target && target->OnDragDrop) {
      const QPoint local = pos - target->FBounds.topLeft();
      target->OnDragDrop(target, pressed, local.x(), local.y());
    }
    return;
  }
  TKRTGraphicControl* pressed = FPressed;
  const bool pressedOnHost = FPressedOnHost;
  FPressed = nullptr;
  FPressedOnHost = false;
  if (FSkipNextClick) {
    FSkipNextClick = false;
    return;
  }
  // A click needs press and release over the same control (or both over the bare host).
  TKRTGraphicControl* under = ControlAtPos(pos);
  if (pressed && under == pressed) {
    if (pressed->OnClick) pressed->OnClick(pressed);
  } else if (pressedOnHost && !under && FWidget.rect().contains(ContentToWidget(pos))) {
    HostClick();
  }
}

void TKRTControlHost::HostMouseDoubleClick(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  FSkipNextClick = true;
  if (TKRTGraphicControl* c = ControlAtPos(EventPos(e))) {
    if (c->OnDblClick) c->OnDblClick(c);
  }
}

void TKRTControlHost::HostWheel(QWheelEvent* e) {
  // The wheel events of the controls are vertical; sideways tilts and the
  // empty begin and end events of touch pads are left to the widget.
  if (e->angleDelta().y() == 0) {
    e->ignore();
    return;
  }
  const QPoint pos = EventPos(e);
  TKRTGraphicControl* c = ControlAtPos(pos);
  if (c && c->OnMouseWheel) {
    bool handled = false;
    c->OnMouseWheel(c, e->modifiers(), e->angleDelta().y(), pos - c->FBounds.topLeft(), handled);
    e->accept();
    return;
  }
  HostMouseWheel(e);
}

void TKRTControlHost::HostMouseWheel(QWheelEvent* e) { e->ignore(); }

bool TKRTControlHost::HostKeyPress(QKeyEvent* e) {
  if (!FDragging || e->key() != Qt::Key_Escape) return false;
  EndDrag();
  FPressed = nullptr;
  return true;
}
