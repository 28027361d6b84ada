#pragma once
// Windowless controls: light objects that paint on their host widget's
// surface and get their mouse input routed by the host. A diagram holds tens
// of thousands of them, so none has a QWidget of its own.

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

#include "KRTCanvas.h"
#include "KRTExtentCandidates.h"
#include "KRTFont.h"
#include "KRTObject.h"
#include "KRTSharedEvent.h"

class QKeyEvent;
class QMouseEvent;
class QSinglePointEvent;
class QWheelEvent;
class QWidget;
class TKRTControlHost;

enum class TKRTDragMode { Manual, Automatic };
enum class TKRTDragState { Enter, Leave, Move };

// Limits on a control's size; 0 means no limit.
struct TKRTSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
};

using TKRTMouseWheelEvent = std::function<void(TKRTObject* Sender, Qt::KeyboardModifiers Shift,
                                               int WheelDelta, QPoint MousePos, bool& Handled)>;
using TKRTDragOverEvent = std::function<void(TKRTObject* Sender, TKRTObject* Source, int X, int Y,
                                             TKRTDragState State, bool& Accept)>;
using TKRTDragDropEvent =
    std::function<void(TKRTObject* Sender, TKRTObject* Source, int X, int Y)>;

class TKRTGraphicControl : public TKRTObject {
 public:
  TKRTGraphicControl();
  ~TKRTGraphicControl() override;
  TKRTGraphicControl(const TKRTGraphicControl&) = delete;
  TKRTGraphicControl& operator=(const TKRTGraphicControl&) = delete;

  // The host it paints on; appended as the topmost control. nullptr detaches.
  TKRTControlHost* Parent() const { return FParent; }
  void SetParent(TKRTControlHost* parent);
  TKRTGraphicControl* NextControl() const { return FNext; }
  // Grows with every control a host takes: creation (and painting) order.
  quint64 Serial() const { return FSerial; }

  int Left() const { return FBounds.left(); }
  int Top() const { return FBounds.top(); }
  int Width() const { return FBounds.width(); }
  int Height() const { return FBounds.height(); }
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  // Without a border the client area is the whole control.
  void SetClientWidth(int v) { SetWidth(v); }
  void SetClientHeight(int v) { SetHeight(v); }
  // A size outside the constraints is brought to the nearest limit; a
  // position or size beyond the coordinate limit (KRTGeometry) to that limit.
  void SetBounds(int left, int top, int width, int height);
  QRect BoundsRect() const { return FBounds; }
  // Moves the control, telling its host no more than its extent candidates
  // need: for whoever moves many controls as one and then tells the host
  // once (ControlsShifted).
  void ShiftBounds(QPoint ADelta);
  QRect ClientRect() const { return QRect(0, 0, Width(), Height()); }

  const TKRTSizeConstraints& Constraints() const { return FConstraints; }
  void SetConstraints(const TKRTSizeConstraints& c);

  const TKRTFont& Font() const { return *FFont; }
  void SetFont(const TKRTFont& font);

  bool Visible() const { return FVisible; }
  void SetVisible(bool v);

  TKRTDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TKRTDragMode m) { FDragMode = m; }

  // Coordinates of the host widget and of the screen.
  QPoint ClientToParent(QPoint p) const { return p + FBounds.topLeft(); }
  QPoint ClientToScreen(QPoint p) const;

  // Asks the host to repaint this control's rectangle.
  void Invalidate() const;

  // Paints the control; the canvas's origin is the control's top left.
  virtual void Paint(TKRTCanvas& canvas) = 0;


 protected:
  virtual void FontChanged() {}
  int ConstrainWidth(int w) const;
  int ConstrainHeight(int h) const;

 private:
  void ApplyBounds(const QRect& r);
  friend class TKRTControlHost;

  // Read on every placement: kept together at the front.
  TKRTControlHost* FParent = nullptr;
  QRect FBounds;
  TKRTSizeConstraints FConstraints;
  bool FVisible = true;
  TKRTDragMode FDragMode = TKRTDragMode::Manual;
  TKRTGraphicControl* FPrev = nullptr;
  TKRTGraphicControl* FNext = nullptr;
  quint64 FSerial = 0;
  const TKRTFont* FFont = &SharedFont(TKRTFont());  // shared: see SharedFont

 public:
  // Events come after the fields that layout and painting read on every box.
  TKRTSharedEvent<TNotifyEvent> OnClick;
  TKRTSharedEvent<TNotifyEvent> OnDblClick;
  TKRTSharedEvent<TKRTMouseWheelEvent> OnMouseWheel;
  TKRTSharedEvent<TKRTDragOverEvent> OnDragOver;
  TKRTSharedEvent<TKRTDragDropEvent> OnDragDrop;

};

// A widget that carries windowless controls: paints them, routes the mouse
// to them and runs the in-process drag between them. It does not own them.
class TKRTControlHost {
 public:
  explicit TKRTControlHost(QWidget& widget);
  virtual ~TKRTControlHost();
  TKRTControlHost(const TKRTControlHost&) = delete;
  TKRTControlHost& operator=(const TKRTControlHost&) = delete;

  QWidget& HostWidget() const { return FWidget; }

  // Controls in creation order, which is also their painting (z) order.
  TKRTGraphicControl* FirstControl() const { return FFirst; }
  int ControlCount() const { return FCount; }
  // The topmost visible control under a point of the host, or nullptr.
  TKRTGraphicControl* ControlAtPos(QPoint p) const;
  // A control the host keeps off the screen for now (a folded-away box):
  // the mouse passes through it.
  virtual bool ControlHidden(const TKRTGraphicControl*) const { return false; }

  // The largest right and bottom edges of all controls (0 when there are
  // none), kept up to date as controls move so that no edit walks them all.
  QPoint ControlsExtent();

  // The point of the scaled picture shown at the widget's top left, and the
  // scale the picture is shown at. Controls, mouse positions and repaint
  // requests are in the picture's own (unscaled) coordinates; a view that
  // scrolls keeps its widget to the viewport and moves the origin, a view
  // that zooms changes the scale.
  QPoint Origin() const { return FOrigin; }
  void SetOrigin(QPoint AOrigin);
  double Scale() const { return FScale; }
  void SetScale(double AScale);
  // The picture's point under a widget pixel, and a picture point's widget pixel.
  QPoint WidgetToContent(QPoint p) const;
  QPoint ContentToWidget(QPoint p) const;
  // The widget pixels that show any of a rectangle of the picture.
  QRect ContentToWidget(const QRect& r) const;
  // The part of the picture the widget's pixels show, or the part of the
  // picture a rectangle of the widget shows.
  QRect ShownArea() const;
  QRect WidgetToContent(const QRect& r) const;

  // Coalesces repaint requests into one update of the host widget.
  void InvalidateRect(const QRect& r);

  // Paints every visible control that meets the exposed rectangle, each in
  // its own coordinates, clipped to its bounds.
  void PaintControls(QPainter& painter, const QRect& exposed);
  // The same for a chosen set of controls, given in creation order.
  void PaintControls(QPainter& painter, const QRect& exposed,
                     const std::vector<TKRTGraphicControl*>& controls);

  // Changes whenever a control comes, goes, moves, resizes, shows, hides or
  // changes its font, and whenever the host says its picture changed.
  quint64 GeometryGeneration() const { return FGeometryGeneration; }
  void GeometryChanged() { ++FGeometryGeneration; }

  // Event routing; the host widget calls these from its event handlers.
  void HostMousePress(QMouseEvent* e);
  void HostMouseMove(QMouseEvent* e);
  void HostMouseRelease(QMouseEvent* e);
  void HostMouseDoubleClick(QMouseEvent* e);
  void HostWheel(QWheelEvent* e);
  // Escape cancels a drag; answers whether the key was used.
  bool HostKeyPress(QKeyEvent* e);

  TKRTGraphicControl* DragSource() const { return FDragging ? FPressed : nullptr; }

 protected:
  // The control under a dragged one that would take its drop; none while
  // nothing is dragged or where a drop is refused.
  TKRTGraphicControl* DropTarget() const { return FDragging && FDragAccept ? FDragTarget : nullptr; }

  // A click on the host outside every control.
  virtual void HostClick() {}
  // A control came, moved, resized, showed, hid or changed its font.
  virtual void ControlChanged(TKRTGraphicControl*) {}
  // The wheel over the host outside every control (or over a control without a handler).
  virtual void HostMouseWheel(QWheelEvent* e);
  // Paints the control within AArea, a part of its bounds: what is drawn
  // there is what painting all of it would draw there.
  void PaintControlIn(TKRTCanvas& canvas, TKRTGraphicControl* c, const QRect& area);
  // Controls moved together by ShiftBounds: AOld bounds them all before the
  // move, ANew after it.
  void ControlsShifted(const QRect& AOld, const QRect& ANew);

 private:
  friend class TKRTGraphicControl;
  void Attach(TKRTGraphicControl* c);
  void Detach(TKRTGraphicControl* c);
  void FlushInvalidation();
  void PaintControl(TKRTCanvas& canvas, TKRTGraphicControl* c, const QRect& exposed);
  void ControlBoundsChanged(const QRect& oldBounds, const QRect& newBounds);
  void ControlAdded(const TKRTGraphicControl& c);
  void ControlGone(const TKRTGraphicControl& c);
  void UpdateDragTarget(QPoint pos);
  QPoint EventPos(const QSinglePointEvent* e) const;
  void EndDrag();

  QWidget& FWidget;
  TKRTGraphicControl* FFirst = nullptr;
  TKRTGraphicControl* FLast = nullptr;
  int FCount = 0;
  QRect FDirty;
  quint64 FNextSerial = 0;
  quint64 FGeometryGeneration = 0;
  QPoint FOrigin;
  double FScale = 1.0;
  QPoint FExtent;
  bool FExtentStale = false;
  TKRTExtentCandidates FExtentCandidates;
  bool FFlushPosted = false;

  TKRTGraphicControl* FPressed = nullptr;  // control under the left button
  bool FPressedOnHost = false;
  bool FSkipNextClick = false;             // the release that ends a double click
  QPoint FPressPos;
  bool FDragging = false;
  TKRTGraphicControl* FDragTarget = nullptr;
  bool FDragAccept = false;
};

inline void TKRTGraphicControl::ShiftBounds(QPoint ADelta) {
  const QRect old = FBounds;
  FBounds.translate(ADelta);
  if (FParent) FParent->FExtentCandidates.Moved(*this, old, FBounds, FParent->FExtent);
}
