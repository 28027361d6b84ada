#pragma once
// The differences of the sheet on show from another version of its note,
// marked in colour over the diagram (added, changed, moved boxes, and boxes
// that lost children) and stepped through in document order. The marks live
// in a transparent layer over the diagram: the note itself never changes, so
// ending the comparison leaves it as it was. A box that goes (an edit, a
// switch of sheets) loses its mark.

#include <QPointer>
#include <QWidget>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "LVNoteDiff.h"

class TLMComparison : public QWidget {
 public:
  // AChanges: one entry per box of the diagram, in document order.
  TLMComparison(TKRTBoxFlowDiagram& ADiagram, const std::vector<TLVBoxChange>& AChanges);

  // The marked boxes still in the diagram.
  int Count() const;
  // The marked box after (AStep +1) or before (-1) the selected one in
  // document order, going round at the ends; nullptr when none is left.
  TKRTScreenTransition* Step(int AStep, TLVBoxChange& AChange) const;
  // "追加", "変更", "移動", "子の削除".
  static const char* Name(TLVBoxChange AChange);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  struct TMark {
    TKRTScreenTransition* Node;
    const TKRTShape* Shape;  // to ask the diagram whether the box is still there
    TLVBoxChange Change;
  };
  TKRTBoxFlowDiagram& FDiagram;
  std::vector<TMark> FMarks;  // document order

  bool IsAlive(const TMark& AMark) const { return FDiagram.NodeOfShape(AMark.Shape) == AMark.Node; }
};
