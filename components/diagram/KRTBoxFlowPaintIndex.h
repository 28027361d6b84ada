#pragma once
// Where a diagram's pieces lie, so that painting an exposed rectangle of a
// huge diagram touches only what is there. The forest is its own index:
// every node keeps the rectangle its subtree covers (boxes, connectors,
// branch texts), and a query walks down only into subtrees that meet the
// rectangle, bisecting long child lists. An edit lists the boxes it moved;
// before the next paint those and their ancestors are worked out again, each
// from its children: a change costs what it moves, with no side tables.

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class TKRTScreenTransition;
class TKRTShape;

class TKRTBoxFlowPaintIndex {
 public:
  // One box with the part of its connector that is its own: the run across
  // from its parent's anchor column to its centre, and its branch text.
  struct TItem {
    TKRTScreenTransition* Node;
    QPoint From;  // where its connector starts on the parent; unused for a top-level box
    int Branch;   // index of the parent's branch text for it, or -1
  };
  // A vertical part of the connectors: from an anchor of a parent along its
  // column to the farthest child hanging from it. Children that share an
  // anchor share one trunk, drawn once however many they are.
  struct TTrunk {
    int X;
    int Top;
    int Bottom;
  };
  struct TJump {
    TKRTShape* From;
    TKRTShape* To;
  };

  // The next Refresh works out every node (after a load, a change of kind or font).
  void Invalidate() { FBuilt = false; }
  bool IsBuilt() const { return FBuilt; }
  // A box moved, resized, came, or its children changed: it and its
  // ancestors are worked out again at the next Refresh.
  void NodeChanged(TKRTScreenTransition* node);
  // As NodeChanged, and the box's caption may carry other mark-up now.
  void CaptionChanged(TKRTScreenTransition* node);
  // Layout finished the node's subtree: its extent is worked out now, while
  // the boxes are at hand, instead of in a second walk at the next Refresh.
  void SubtreeLaidOut(TKRTScreenTransition* node);
  // The list of top-level boxes changed.
  void RootsChanged() { FRootsChanged = true; }
  // A box about to be destroyed: its parent's connectors are redone.
  void Forget(TKRTScreenTransition* node);
  // Brings every listed node and its ancestors up to date. `pad` is the
  // diagram kind, `structured` its PAD mode; `metrics` the font of the branch texts, used to bound
  // where they can appear.
  void Refresh(const std::vector<std::unique_ptr<TKRTScreenTransition>>& roots, bool pad,
               const QFontMetrics& metrics, TKRTShape* firstShapeInCreationOrder, bool structured = false);

  // The items and trunks that meet the rectangle, each once, in no
  // particular order; none below a node in `folded`, when given.
  void Query(const QRect& r, std::vector<TItem>& items, std::vector<TTrunk>& trunks,
             const std::unordered_set<const TKRTScreenTransition*>* folded = nullptr);
  const std::vector<TJump>& Jumps() const { return FJumps; }

  // The point a child's connector starts from (its parent's centre, case
  // point or, in a loop, the bottom-left corner) and the child's branch text.
  static QPoint ConnectorStart(const TKRTScreenTransition* parent, int childIndex, bool pad,
                               bool structured, int* branch);

 private:
  class TLinks;
  void List(TKRTScreenTransition* node);
  void Unlist(TKRTScreenTransition* node);
  // The node's extent from its box and its children's, which are up to date.
  void WorkOut(TKRTScreenTransition* node);
  // Works out the listed nodes' subtrees, children before parents; with
  // `everything`, every node below the roots.
  void WorkOutFrom(TKRTScreenTransition* top, bool everything);
  void WorkOutRoots(const std::vector<std::unique_ptr<TKRTScreenTransition>>& roots);
  // Files the box among those whose caption jumps or carries a label.
  void NoteMarkup(TKRTShape* s);
  void CollectJumps();

  const std::vector<std::unique_ptr<TKRTScreenTransition>>* FRoots = nullptr;
  bool FRootsInOrder = false;
  bool FRootsChanged = false;
  bool FPad = false;
  bool FStructured = false;
  std::optional<QFontMetrics> FMetrics;
  // Nodes changed since the last Refresh; each knows its place here.
  std::vector<TKRTScreenTransition*> FListed;
  // Of those, the ones whose captions changed: their mark-up is read again.
  std::vector<TKRTScreenTransition*> FRecaptioned;
  std::vector<TJump> FJumps;
  // Boxes whose captions jump ("-->") or carry a label: jumps are found among them.
  std::unordered_set<TKRTShape*> FJumpers;
  std::unordered_set<TKRTShape*> FLabelled;
  bool FBuilt = false;
};
