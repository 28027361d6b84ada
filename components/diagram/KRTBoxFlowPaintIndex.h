#pragma once
// Where a diagram's pieces lie, so that painting an exposed rectangle of a
// huge diagram touches only what is there. Built once, then kept up to date
// for the boxes an edit moved: a change costs what it moves.

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TKRTScreenTransition;
class TKRTShape;

class TKRTBoxFlowPaintIndex {
 public:
  // One box with the part of its connector that is its own: the run across
  // from its parent's anchor column to its centre, and its branch text.
  struct TItem {
    TKRTScreenTransition* Node;  // nullptr once the box is gone
    TKRTScreenTransition* Parent;  // when the item was made; a key, never read through
    QPoint From;     // where its connector starts on the parent; unused for a top-level box
    int Branch;      // index of the parent's branch text for it, or -1
    QRect Bounds;    // box, run across and branch text
  };
  // The vertical part of the connectors that leave one anchor of a parent:
  // every child's line runs down or up this column from the anchor, so the
  // union of them all is one line, filed once however many children share it.
  struct TTrunk {
    bool Live;
    int X;
    int Top;
    int Bottom;
    QPoint From;  // the anchor
  };
  struct TJump {
    TKRTShape* From;
    TKRTShape* To;
  };

  bool IsBuilt() const { return FBuilt; }
  // Walks the forest once. `pad` is the diagram kind; `metrics` the font of
  // the branch texts, used to bound where they can appear.
  void Rebuild(const std::vector<std::unique_ptr<TKRTScreenTransition>>& roots, bool pad,
               const QFontMetrics& metrics, TKRTShape* firstShapeInCreationOrder);
  // Brings the index up to date for boxes that moved, resized, came or
  // changed their caption: their own items, and the connectors and trunks of
  // their children and of their parent's children.
  void Update(const std::vector<TKRTScreenTransition*>& changed, bool pad, const QFontMetrics& metrics,
              bool captionsChanged);
  // A box about to be destroyed; answers its parent when that still needs
  // its connectors redone, else nullptr.
  TKRTScreenTransition* Forget(TKRTScreenTransition* node);
  void Invalidate() { FBuilt = false; }
  // Stale entries (of boxes that moved or went) outnumber the live ones, or
  // the cells hold twice the records of the last build: a rebuild is cheaper
  // than carrying them on, and finds a cell size for the diagram as it is.
  bool NeedsRebuild() const {
    return FStaleEntries > 2 * FLiveEntries + 4096 || FRecords > 2 * FRecordsAtRebuild + 65536;
  }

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
  static quint64 CellKey(int column, int row) { return (quint64(quint32(column)) << 32) | quint32(row); }
  // Files an entry in every cell its bounds meet: items as their index,
  // trunks as the complement of theirs.
  void AddToCells(const QRect& bounds, int entry);
  // The items of a parent's children and the trunks they hang from, made anew.
  void RefreshChildren(TKRTScreenTransition* parent, bool pad, const QFontMetrics& metrics);
  void SetItem(TKRTScreenTransition* node, const TItem& item);
  void KillTrunks(std::vector<int>& trunks);
  // Files the box among those whose caption jumps or carries a label.
  void NoteMarkup(TKRTShape* s);
  void CollectJumps();

  std::vector<TItem> FItems;
  std::vector<TTrunk> FTrunks;
  std::vector<TTrunk> FFreshTrunks;  // a refresh's scratch
  std::unordered_map<const TKRTScreenTransition*, int> FItemOf;
  std::unordered_map<const TKRTScreenTransition*, std::vector<int>> FTrunksOf;
  std::vector<TJump> FJumps;
  // Boxes whose captions jump ("-->") or carry a label: jumps are found among them.
  std::unordered_set<TKRTShape*> FJumpers;
  std::unordered_set<TKRTShape*> FLabelled;
  std::unordered_map<quint64, std::vector<int>> FCells;
  std::vector<unsigned> FSeen;       // per item
  std::vector<unsigned> FTrunkSeen;  // per trunk
  unsigned FStamp = 0;
  QRect FArea;  // holds every live entry; grows, shrinks only at a rebuild
  int FCellSize = 512;
  bool FFiling = true;  // off while a rebuild gathers its entries
  size_t FRecords = 0;  // entries filed in all cells, stale ones included
  size_t FRecordsAtRebuild = 0;
  size_t FLiveEntries = 0;
  size_t FStaleEntries = 0;
  bool FBuilt = false;
};
