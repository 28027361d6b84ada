#pragma once
// Where a diagram's pieces lie, so that painting an exposed rectangle of a
// huge diagram touches only what is there. Built on demand after the layout
// changed, then reused for every paint until the next change.

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <memory>
#include <vector>

class TKRTScreenTransition;
class TKRTShape;

class TKRTBoxFlowPaintIndex {
 public:
  // One box with the part of its connector that is its own: the run across
  // from its parent's anchor column to its centre, and its branch text.
  struct TItem {
    TKRTScreenTransition* Node;
    QPoint From;     // where its connector starts on the parent; unused for a top-level box
    int Branch;      // index of the parent's branch text for it, or -1
    QRect Bounds;    // box, run across and branch text
  };
  // The vertical part of the connectors that leave one anchor of a parent:
  // every child's line runs down or up this column from the anchor, so the
  // union of them all is one line, filed once however many children share it.
  struct TTrunk {
    int X;
    int Top;
    int Bottom;
  };
  struct TJump {
    TKRTShape* From;
    TKRTShape* To;
  };

  bool IsBuiltFor(quint64 generation) const { return FBuilt && generation == FGeneration; }
  // Walks the forest once. `pad` is the diagram kind; `metrics` the font of
  // the branch texts, used to bound where they can appear.
  void Rebuild(const std::vector<std::unique_ptr<TKRTScreenTransition>>& roots, bool pad,
               const QFontMetrics& metrics, TKRTShape* firstShapeInCreationOrder,
               quint64 generation);
  void Invalidate() { FBuilt = false; }

  // The items and trunks whose bounds meet the rectangle, each once, in no
  // particular order.
  void Query(const QRect& r, std::vector<const TItem*>& items, std::vector<const TTrunk*>& trunks);
  const std::vector<TJump>& Jumps() const { return FJumps; }
  // Entries filed in all cells together: the index's size, linear in the boxes.
  size_t FiledEntryCount() const;

  // The point a child's connector starts from (its parent's centre, case
  // point or, in a loop, the bottom-left corner) and the child's branch text.
  static QPoint ConnectorStart(const TKRTScreenTransition* parent, int childIndex, bool pad,
                               int* branch);

 private:
  static QRect TrunkBounds(const TTrunk& t);
  // Files an entry in every cell its bounds meet: items as their index,
  // trunks as the complement of theirs.
  void AddToCells(const QRect& bounds, int entry);
  void CollectJumps(TKRTShape* firstShape);

  std::vector<TItem> FItems;
  std::vector<TTrunk> FTrunks;
  std::vector<TJump> FJumps;
  std::vector<std::vector<int>> FCells;
  std::vector<unsigned> FSeen;       // per item
  std::vector<unsigned> FTrunkSeen;  // per trunk
  unsigned FStamp = 0;
  QRect FArea;
  int FCellSize = 512;
  int FColumns = 0;
  int FRows = 0;
  quint64 FGeneration = 0;
  bool FBuilt = false;
};
