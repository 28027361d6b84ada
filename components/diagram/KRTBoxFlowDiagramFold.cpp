// Folding: a view state of the diagram on screen. The folded boxes' subtrees
// stay where layout put them and in the file; only the screen leaves them
// out, so the boxes around never move and pictures show the whole diagram.
#include <QPainter>

#include "KRTBoxFlowDiagram.h"

void TKRTBoxFlowDiagram::SetFolded(TNode* ANode, bool AFolded) {
  if (!ANode || AFolded == IsFolded(ANode)) return;
  if (AFolded) {
    if (ANode->ChildCount() == 0) return;
    FFolded.insert(ANode);
  } else {
    FFolded.erase(ANode);
  }
  RepaintAll();
}

bool TKRTBoxFlowDiagram::IsHiddenByFold(const TNode* ANode) const {
  if (FFolded.empty() || !ANode) return false;
  for (const TNode* a = ANode->Parent(); a; a = a->Parent())
    if (IsFolded(a)) return true;
  return false;
}

std::vector<const TKRTBoxFlowDiagram::TNode*> TKRTBoxFlowDiagram::FoldedNodes() const {
  return std::vector<const TNode*>(FFolded.begin(), FFolded.end());
}

void TKRTBoxFlowDiagram::UnfoldAbove(const TNode* ANode) {
  if (!IsHiddenByFold(ANode)) return;
  for (const TNode* a = ANode->Parent(); a; a = a->Parent()) FFolded.erase(a);
  RepaintAll();
}

bool TKRTBoxFlowDiagram::ControlHidden(const TKRTGraphicControl* AControl) const {
  return !FFolded.empty() && IsHiddenByFold(NodeOfShape(static_cast<const TKRTShape*>(AControl)));
}

void TKRTBoxFlowDiagram::PaintFoldMarks(QPainter& APainter) {
  if (FFolded.empty()) return;
  // A small boxed plus inside the box's right edge, where its children's
  // connector would leave: repainting the box clears it.
  const int size = 9;
  APainter.save();
  APainter.setPen(QPen(palette().color(QPalette::WindowText), 0));
  APainter.setBrush(palette().color(QPalette::Base));
  for (const auto& item : FPaintItems) {
    if (!IsFolded(item.Node) || item.Node->ChildCount() == 0) continue;
    const QRect box = item.Node->Shape()->BoundsRect();
    const QRect mark(box.right() - size - 3, box.center().y() - size / 2, size - 1, size - 1);
    APainter.drawRect(mark);
    const QPoint c = mark.center();
    APainter.drawLine(QPoint(mark.left() + 2, c.y()), QPoint(mark.right() - 2, c.y()));
    APainter.drawLine(QPoint(c.x(), mark.top() + 2), QPoint(c.x(), mark.bottom() - 2));
  }
  APainter.restore();
}
