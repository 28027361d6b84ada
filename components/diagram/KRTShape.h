#pragma once
// The box of one diagram node: its outline (a rectangle or a PAD selection
// outline with case points), the focus frame when selected, and its caption.

#include <QPoint>
#include <QSize>
#include <QFontMetrics>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KRTCanvas.h"
#include "KRTColor.h"
#include "KRTControl.h"

enum TKRTShapeLineType { sltNormal = 0, sltHandwriting = 1 };

enum TKRTShapeBoxType : int { sbtBox = 0, sbtCase = 1 };

class TKRTShape;
class TKRTScreenTransition;

// What a box asks the control it is placed on when it draws its focus frame.
class IKRTShapeHost {
 public:
  virtual bool GetShapeFocused() const = 0;
  virtual TColor GetShapeFocuseColor() const = 0;
  virtual bool IsSelectedShape(const TKRTShape* AShape) const = 0;

 protected:
  ~IKRTShapeHost() = default;
};

using TKRTShapeCaptionChangeingEvent = std::function<void(TKRTObject* Sender, std::string& ACaption)>;
using TKRTShapePaintCaptionEvent =
    std::function<void(TKRTObject* Sender, TKRTCanvas& ACanvas, std::string& ACaption)>;

// The size of a text whose lines end at CR LF, CR or LF: the widest line by
// the sum of the line heights. An empty line counts the height of "Wg".
QSize MultiLineTextExtent(const QFontMetrics& AMetrics, const std::string& AText);
inline QSize MultiLineTextExtent(const TKRTCanvas& ACanvas, const std::string& AText) {
  return MultiLineTextExtent(ACanvas.Metrics(), AText);
}

// Where a box stands and the outline it draws: all that layout decides.
struct TKRTShapeGeometry {
  QRect Bounds;
  int BoxType = sbtBox;
  int CasePoints = 0;
  int OutlineWidth = 0;
  int OutlineHeight = 0;
  bool HasOutline = false;
  bool AutoSize = false;
  bool operator==(const TKRTShapeGeometry& o) const {
    return Bounds == o.Bounds && BoxType == o.BoxType && CasePoints == o.CasePoints &&
           OutlineWidth == o.OutlineWidth && OutlineHeight == o.OutlineHeight && HasOutline == o.HasOutline &&
           AutoSize == o.AutoSize;
  }
  bool operator!=(const TKRTShapeGeometry& o) const { return !(*this == o); }
};

class TKRTShape : public TKRTGraphicControl {
 public:
  TKRTShape();

  TKRTShapeGeometry Geometry() const;
  // Puts the box back where a layout once left it; the diagram is told after
  // (its paint index and kept layouts no longer hold).
  void SetGeometry(const TKRTShapeGeometry& AGeometry);

  TKRTShapeLineType LineType() const { return FLineType; }
  void SetLineType(TKRTShapeLineType t) { FLineType = t; }
  // Callers change the pen's attributes; the outline follows at the next SetBoxType.
  TKRTPen& LinePen() { return FLinePen; }
  const TKRTPen& LinePen() const { return FLinePen; }

  // The node that owns the box, once one does.
  TKRTScreenTransition* Node() const { return FNode; }
  void SetNode(TKRTScreenTransition* ANode) { FNode = ANode; }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& ACaption);

  int BoxCasePointCount() const { return FBoxCasePointCount; }
  int BoxType() const { return FBoxType; }
  int FocusLineWidth() const { return FFocusLineWidth; }
  // Made from the type, case count and size of the last SetBoxType; empty
  // before the first. Kept as those few numbers, not as points: refitting a
  // selection box of many cases then costs nothing per case.
  std::vector<QPoint> OutlinePoints() const;

  bool IsShowCaption() const { return FIsShowCaption; }
  void SetIsShowCaption(bool v);
  bool AutoSize() const { return FAutoSize; }
  // Takes effect at the next caption change or SetBoxType.
  void SetAutoSize(bool v);

  void SetBoxType(int ABoxType);
  void SetBoxType(int ABoxType, int ACasePointCount);

  // The parts of its bounds the box paints over whole at 100 %: its
  // outline's rectangle, filled with the solid brush every box starts from,
  // and with a solid pen of a pixel its right and bottom edges too, less
  // the corner between them, which the outline leaves. None for a selection
  // outline, which leaves corners bare, and before the first SetBoxType.
  std::vector<QRect> OpaqueParts() const;

  QPoint GetCenterPoint() const;
  // Case point AIndex of a selection outline, in the parent's coordinates.
  QPoint GetCasePoint(int AIndex) const;

  void AdjustSizeToCaption();
  // An ordinary box that sizes itself, of its caption's size, whose outline
  // fits it: rebuilding it as such would change nothing. Answers false when
  // the caption was not measured yet.
  bool IsSizedBox() const;

  void Paint(TKRTCanvas& canvas) override { DrawShape(canvas); }
  void DrawShape(TKRTCanvas& ACanvas);


  // The width a box asks for to show AText whole in its font (a PAD mode
  // selection box shows its condition so).
  int WidthForText(const std::string& AText) const;

 protected:
  void FontChanged() override {
    FCaptionExtent.reset();
    if (OnFontChange) OnFontChange(this);
  }

 private:
  void DrawFocusFrame(TKRTCanvas& ACanvas);
  void DrawCaption(TKRTCanvas& ACanvas);
  IKRTShapeHost* ShapeHost() const;
  // What layout makes of the box may differ now: its node's subtree, and
  // those of its ancestors, are no longer as layout left them.
  void LayoutInputChanged();
  // The caption measured in the shape's font, kept until caption or font change.
  QSize CaptionExtent();
  // The size a caption of extent AExtent asks for, within the constraints.
  QSize SizeForCaption(QSize AExtent) const;

  // Read on every placement: kept together at the front.
  TKRTPen FLinePen;
  std::optional<QSize> FCaptionExtent;
  int FFocusLineWidth = 2;
  int FBoxCasePointCount = 0;
  int FBoxType = sbtBox;
  bool FIsShowCaption = true;
  bool FAutoSize = false;
  int FOutlineWidth = 0;
  int FOutlineHeight = 0;
  bool FHasOutline = false;
  TKRTShapeLineType FLineType = sltNormal;
  TKRTScreenTransition* FNode = nullptr;
  std::string FCaption;

 public:
  // Events come after the fields that layout reads on every box.
  TKRTSharedEvent<TKRTShapeCaptionChangeingEvent> OnCaptionChangeing;
  TKRTSharedEvent<TNotifyEvent> OnCaptionChange;
  TKRTSharedEvent<TNotifyEvent> OnFontChange;
  TKRTSharedEvent<TKRTShapePaintCaptionEvent> OnPaintCaption;

};
