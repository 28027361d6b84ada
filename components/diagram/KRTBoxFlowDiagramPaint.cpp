// Connectors, branch texts, jump lines and the marks inside boxes. Only what
// meets the exposed rectangle is drawn; the stored captions never change.
#include <QPaintEvent>
#include <algorithm>
#include <QTransform>
#include <cmath>
#include <optional>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTText.h"

namespace {

constexpr TColor kMarkColor = 0x696969;

// Draws one line of text in the mark colour and puts the font back.
void DrawMark(TKRTCanvas& canvas, int x, int y, const std::string& text) {
  const TKRTFont saved = canvas.Font();
  TKRTFont mark = saved;
  mark.Color = kMarkColor;
  mark.CharSet = 0;
  canvas.SetFont(mark);
  canvas.TextOut(x, y, text);
  canvas.SetFont(saved);
}

}  // namespace

void TKRTBoxFlowDiagram::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  painter.translate(-Origin());
  painter.scale(Scale(), Scale());
  PaintDiagram(painter, WidgetToContent(e->rect()), true);
  PaintFoldMarks(painter);
  PaintDropTarget(painter);
}

// Only on screen: pictures and prints go through PaintArea, which never marks.
void TKRTBoxFlowDiagram::PaintDropTarget(QPainter& APainter) {
  TNode* target = DropTargetNode();
  if (!target) return;
  // Inside the box, so that repainting the box's rectangle clears it.
  const int width = 3;
  APainter.setPen(QPen(palette().color(QPalette::Highlight), width));
  APainter.setBrush(Qt::NoBrush);
  const QRect box = target->Shape()->BoundsRect();
  APainter.drawRect(QRectF(box).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
}

TKRTBoxFlowPaintIndex& TKRTBoxFlowDiagram::PaintIndex() {
  FPaintIndex.Refresh(FRoots, FDiagramType == bfdtPAD, QFontMetrics(FFont.ToQFont()),
                      static_cast<TKRTShape*>(FirstControl()), IsPadMode());
  return FPaintIndex;
}

void TKRTBoxFlowDiagram::ControlChanged(TKRTGraphicControl* AControl) {
  // A box without its node yet is listed when it is placed.
  if (TNode* node = static_cast<TKRTShape*>(AControl)->Node()) {
    FPaintIndex.NodeChanged(node);
    node->ForgetLaidOut();
  }
}

void TKRTBoxFlowDiagram::PaintDiagram(QPainter& APainter, const QRect& AExposed, bool AOnScreen) {
  // Only the boxes, connectors and branch texts that meet the exposed
  // rectangle are drawn; the index knows where they are.
  const std::unordered_set<const TNode*>* folded = AOnScreen && !FFolded.empty() ? &FFolded : nullptr;
  PaintIndex().Query(AExposed, FPaintItems, FPaintTrunks, folded);
  // The boxes cover the ends of their connectors, in creation order.
  std::vector<TKRTShape*> boxes;
  boxes.reserve(FPaintItems.size());
  for (const auto& item : FPaintItems) {
    TKRTShape* box = item.Node->Shape();
    if (box->Visible() && box->BoundsRect().intersects(AExposed)) boxes.push_back(box);
  }
  std::sort(boxes.begin(), boxes.end(),
            [](const TKRTGraphicControl* a, const TKRTGraphicControl* b) { return a->Serial() < b->Serial(); });
  // On screen at 100 %, where boxes lie on each other, what a box painted
  // later covers whole is left out: there every edge falls on a pixel's
  // edge, so a cover hides exactly its own pixels. At other scales, and in
  // pictures and prints (whose vector kinds keep every caption as text),
  // everything is drawn.
  std::optional<TKRTOcclusion> occlusion;
  // The highest cover of each box.
  std::vector<int> levels;
  const QTransform t = APainter.deviceTransform();
  if (AOnScreen && t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
      t.dy() == std::floor(t.dy())) {
    occlusion.emplace(AExposed, 1);
    levels.reserve(boxes.size());
    for (TKRTShape* box : boxes) {
      for (const QRect& part : box->OpaqueParts()) occlusion->AddCover(part);
      levels.push_back(occlusion->CoverCount() - 1);
    }
  }
  {
    // The panel's canvas draws in the diagram's font.
    TKRTCanvas canvas(APainter);
    canvas.SetFont(FFont);
    PaintConnectors(canvas, occlusion ? &*occlusion : nullptr, folded);
  }
  TKRTCanvas canvas(APainter);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const QRect area = boxes[i]->BoundsRect() & AExposed;
    const QRect shown = occlusion ? occlusion->VisiblePart(area, levels[i]) : area;
    if (!shown.isEmpty()) PaintControlIn(canvas, boxes[i], shown);
  }
}

void TKRTBoxFlowDiagram::DrawConnector(TKRTCanvas& ACanvas, QPoint AFrom, QPoint ATo,
                                       const TKRTOcclusion* AOcclusion) {
  const bool vertical = AFrom.x() == ATo.x();
  if (!AOcclusion || (!vertical && AFrom.y() != ATo.y())) {
    ACanvas.Line(AFrom, ATo);
    return;
  }
  const auto runs = vertical ? AOcclusion->VisibleRuns(AFrom.y(), ATo.y(), AFrom.x(), true)
                             : AOcclusion->VisibleRuns(AFrom.x(), ATo.x(), AFrom.y(), false);
  for (const auto& [from, to] : runs) {
    if (vertical) ACanvas.Line(QPoint(AFrom.x(), from), QPoint(AFrom.x(), to));
    else ACanvas.Line(QPoint(from, AFrom.y()), QPoint(to, AFrom.y()));
  }
}

void TKRTBoxFlowDiagram::PaintConnectors(TKRTCanvas& ACanvas, const TKRTOcclusion* AOcclusion,
                                         const std::unordered_set<const TNode*>* AFolded) {
  ACanvas.Pen.Style = TKRTPenStyle::Solid;
  ACanvas.Pen.Color = clBlack;
  // Every child's line runs along its anchor's column first: one trunk per
  // anchor draws them all, then each child's own run across.
  for (const auto& trunk : FPaintTrunks) {
    DrawConnector(ACanvas, QPoint(trunk.X, trunk.Top), QPoint(trunk.X, trunk.Bottom), AOcclusion);
  }
  const TNode* branchesOf = nullptr;
  std::vector<std::string> branches;
  for (const auto& item : FPaintItems) {
    TNode* parent = item.Node->Parent();
    if (!parent) continue;
    if (item.Branch >= 0) {
      if (parent != branchesOf) {
        branches = IsPadMode() ? CaseLineTexts(parent->Caption()) : BranchTexts(parent->Caption());
        branchesOf = parent;
      }
      DrawBranchLabel(ACanvas, item.From, branches[size_t(item.Branch)]);
    }
    const QPoint t = item.Node->Shape()->GetCenterPoint();
    DrawConnector(ACanvas, QPoint(item.From.x(), t.y()), t, AOcclusion);
  }
  for (const auto& jump : FPaintIndex.Jumps()) {
    if (AFolded && (IsHiddenByFold(NodeOfShape(jump.From)) || IsHiddenByFold(NodeOfShape(jump.To)))) continue;
    DrawJumpLine(ACanvas, jump.From->GetCenterPoint(), jump.To->GetCenterPoint());
  }
}

void TKRTBoxFlowDiagram::DrawBranchLabel(TKRTCanvas& ACanvas, QPoint P, const std::string& B) {
  if (B.empty()) return;
  const QSize e = MultiLineTextExtent(ACanvas, B);
  const QRect r(QPoint(P.x() + 4, P.y() - e.height()), e);
  const TKRTBrushStyle savedStyle = ACanvas.Brush.Style;
  ACanvas.Brush.Style = TKRTBrushStyle::Clear;
  TKRTFont font = ACanvas.Font();
  font.Color = clBlack;
  ACanvas.SetFont(font);
  ACanvas.TextRect(r, B, tfLeft | tfNoClip);
  ACanvas.Brush.Style = savedStyle;
}

void TKRTBoxFlowDiagram::DrawJumpLine(TKRTCanvas& ACanvas, QPoint F, QPoint T) {
  ACanvas.Pen.Style = TKRTPenStyle::Solid;
  ACanvas.Pen.Color = clBlack;
  // Across first, then down or up, when the target lies to the right.
  if (F.x() < T.x()) {
    ACanvas.Line(F, QPoint(T.x(), F.y()));
    ACanvas.Line(QPoint(T.x(), F.y()), T);
  } else {
    ACanvas.Line(F, T);
  }
}

void TKRTBoxFlowDiagram::ShapePaintCaption(TKRTObject* Sender, TKRTCanvas& ACanvas,
                                           std::string& ACaption) {
  auto* s = static_cast<TKRTShape*>(Sender);
  ACaption = Trim(ACaption);
  if (ACaption.empty()) return;

  const std::string label = IsPadMode() ? std::string() : ExtractLabel(ACaption);
  if (!label.empty()) {
    ACaption.erase(0, label.size() + 2);
    DrawMark(ACanvas, 8, 8, label);
  }
  if (!ACaption.empty() && ACaption[0] == '|') {
    ACaption.erase(0, 1);
    ACanvas.Line(QPoint(10, 0), QPoint(10, s->Height()));
  }
  ACaption = Trim(ACaption);

  std::vector<std::string> lines = SplitLines(ACaption);
  if (!lines.empty()) {
    const std::string last = Trim(lines.back());
    const std::string jump = IsPadMode() ? std::string() : ExtractJumpTarget(last);
    if (!jump.empty()) {
      lines.pop_back();
      std::string rest;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) rest += "\r\n";
        rest += lines[i];
      }
      ACaption = Trim(rest);
      const std::string mark = jump + " ->";
      const QSize e = MultiLineTextExtent(ACanvas, mark);
      DrawMark(ACanvas, s->Width() - (e.width() + 8), s->Height() - (e.height() + 8), mark);
    }
  }

  if (s->BoxType() == sbtCase) {
    const size_t at = IsPadMode() ? FirstCaseLine(ACaption) : ACaption.find("case");
    if (at != std::string::npos) ACaption.erase(at);
  }
}

void TKRTBoxFlowDiagram::PaintToBitmap(QImage* AImage) {
  if (!AImage || AImage->isNull()) return;
  QPainter painter(AImage);
  PaintArea(painter, QRect(QPoint(0, 0), AImage->size()));
}

void TKRTBoxFlowDiagram::PaintArea(QPainter& APainter, const QRect& AArea) {
  // Focus frames stay out of the picture and come back afterwards, even if painting throws.
  struct FocusRestore {
    bool& flag;
    bool saved;
    ~FocusRestore() { flag = saved; }
  } restore{FShapeFocused, FShapeFocused};
  FShapeFocused = false;
  PaintDiagram(APainter, AArea, false);
}
