/*
 * Turns one change of a diagram into a step that can be replayed both ways. An edit notes the
 * selection and box places when it is built, gathers operations while the caller changes the
 * diagram, and on commit hands them to the note as a step. Replaying visits each operation with an
 * applier that knows only the direction. Paths are resolved against the forest as it stands at
 * that moment, so operations must run in recorded order forwards and in exact reverse backwards. A
 * path that no longer fits throws.
 */
#include "LMDiagramStep.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "KRTFontJson.h"
#include "LMNote.h"

namespace {

using TNode = TKRTBoxFlowDiagram::TNode;

[[noreturn]] void Lost() {
  throw std::runtime_error("元に戻せません: 変更した図形が図の中に見つかりません。");
}

TNode* NodeAt(const TKRTBoxFlowDiagram& D, const TLNNodePath& APath) {
  TNode* node = APath.Resolve(D);
  if (!node) Lost();
  return node;
}

struct TPlace {
  TNode* Parent;
  int Index;
};

TPlace PlaceOf(const TKRTBoxFlowDiagram& D, const TLNNodePath& APath) {
  TPlace place{};
  if (!APath.ResolvePlace(D, place.Parent, place.Index)) Lost();
  return place;
}

// One operation, forwards (as the change was made) or backwards.
class TApply {
 public:
  TApply(TKRTBoxFlowDiagram& D, bool AForward) : FD(D), FForward(AForward) {}

  void operator()(const LNDiagramOps::TTree& op) const {
    // Redoing an insertion and undoing a removal both build the subtree; the other two cases
    // delete it.
    if (op.Inserts == FForward) {
      const TPlace at = PlaceOf(FD, op.Path);
      FD.SpliceInsert(ReadJson(op.Text), at.Parent, at.Index);
    } else {
      FD.SpliceDelete(NodeAt(FD, op.Path));
    }
  }
  void operator()(const LNDiagramOps::TForest& op) const {
    const TPlace at = PlaceOf(FD, op.Path);
    // A paste always hangs its trees under a box.
    const int trees = static_cast<int>(op.Boxes.TreeCount());
    const bool inserts = op.Inserts == FForward;
    // A removal needs the whole run to exist, an insertion only a valid gap. With 5 children,
    // removing 2 trees from index 3 passes (3 + 2 = 5) and from index 4 throws, while inserting at
    // index 5 appends.
    if (!at.Parent || at.Index < 0 || at.Index + (inserts ? 0 : trees) > at.Parent->ChildCount()) Lost();
    if (inserts)
      FD.SpliceInsertForest(op.Boxes, at.Parent, at.Index);
    else
      FD.SpliceDeleteChildren(at.Parent, at.Index, trees);
  }
  void operator()(const LNDiagramOps::TMove& op) const {
    const TLNNodePath& from = FForward ? op.From : op.To;
    const TLNNodePath& to = FForward ? op.To : op.From;
    TNode* node = NodeAt(FD, from);
    // The new parent's path holds in the forest without the box; with the
    // box still in it, a later sibling of the box (or of an ancestor) on
    // that path stands one further on.
    const std::vector<int> f = from.Indexes();
    std::vector<int> parentPath = to.Indexes();
    const int index = parentPath.back();
    parentPath.pop_back();
    const std::size_t k = f.size() - 1;
    // Moving root 0 to path [1, 2] gives f = [0], k = 0 and parentPath [1]. As 1 >= 0, it becomes
    // [2]: the future root 1 is still root 2 while the box stands before it. The index 2 is not
    // shifted.
    if (parentPath.size() > k && std::equal(f.begin(), f.begin() + std::ptrdiff_t(k), parentPath.begin()) &&
        parentPath[k] >= f[k])
      ++parentPath[k];
    TNode* parent = parentPath.empty() ? nullptr : NodeAt(FD, TLNNodePath(parentPath));
    // Hanging a box below itself would make a cycle.
    if (parent && parent->IsInSubtreeOf(node)) Lost();
    FD.SpliceMove(node, parent, index);
  }
  void operator()(const LNDiagramOps::TDrop& op) const {
    if (FForward) {
      // Both paths describe the forest before the drop, so both boxes are found before anything
      // moves.
      TNode* dragged = NodeAt(FD, op.Dragged);
      TNode* target = NodeAt(FD, op.Target);
      if (dragged == target) Lost();
      FD.DropNode(dragged, target);
      return;
    }
    // Last move first; each call runs backwards too, taking its box from To to From.
    for (auto it = op.Moves.rbegin(); it != op.Moves.rend(); ++it) (*this)(*it);
  }
  void operator()(const LNDiagramOps::TCaption& op) const {
    NodeAt(FD, op.Path)->SetCaption(FForward ? op.After : op.Before);
  }
  void operator()(const LNDiagramOps::TFont& op) const {
    NodeAt(FD, op.Path)->Shape()->SetFont(FForward ? op.After : op.Before);
  }
  void operator()(const LNDiagramOps::TType& op) const {
    FD.SetDiagramType(FForward ? op.After : op.Before);
  }
  void operator()(const LNDiagramOps::TPadMode& op) const {
    FD.SetPadModeText(FForward ? op.After : op.Before);
  }

 private:
  TKRTBoxFlowDiagram& FD;
  bool FForward;
};

// Counts what an operation holds beyond its own object, whose size the step adds. The moves inside
// a drop lie in a separate vector, so their object sizes are added here.
struct TBytes {
  std::size_t operator()(const LNDiagramOps::TTree& op) const { return op.Path.Bytes() + op.Text.size(); }
  std::size_t operator()(const LNDiagramOps::TForest& op) const { return op.Path.Bytes() + op.Boxes.Bytes(); }
  std::size_t operator()(const LNDiagramOps::TMove& op) const { return op.From.Bytes() + op.To.Bytes(); }
  std::size_t operator()(const LNDiagramOps::TDrop& op) const {
    std::size_t bytes = op.Dragged.Bytes() + op.Target.Bytes();
    for (const LNDiagramOps::TMove& move : op.Moves) bytes += sizeof(move) + (*this)(move);
    return bytes;
  }
  std::size_t operator()(const LNDiagramOps::TCaption& op) const {
    return op.Path.Bytes() + op.Before.size() + op.After.size();
  }
  std::size_t operator()(const LNDiagramOps::TFont& op) const {
    return op.Path.Bytes() + op.Before.Name.size() + op.After.Name.size();
  }
  std::size_t operator()(const LNDiagramOps::TType&) const { return 0; }
  std::size_t operator()(const LNDiagramOps::TPadMode& op) const { return op.Before.size() + op.After.size(); }
};

}  // namespace

std::string LeafText(const TKRTScreenTransition& ANode) {
  TKRTJsonValue object = TKRTJsonValue::NewObject();
  object.Add("caption", ANode.Caption())
      .Add("font", FontToJSON(ANode.Shape()->Font()))
      .Add("shapes", TKRTJsonValue::NewArray());
  return WriteJson(object);
}

TLNDiagramStep::TLNDiagramStep(std::string AName, TLNSelection ABefore, TLNSelection AAfter,
                               std::vector<TLNDiagramOp> AOps, TLNLayoutPatch AUndoPlaces)
    : FName(std::move(AName)),
      FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)),
      FOps(std::move(AOps)),
      FUndoPlaces(std::move(AUndoPlaces)) {}

void TLNDiagramStep::Undo(TLNNote& ANote) {
  // The sheet must be on show before DiagramControl() is asked for. The box is selected only at
  // the end, once the forest its path belongs to is back.
  ANote.ShowSelection({FAfter.Sheet, {}});
  TKRTBoxFlowDiagram& D = ANote.DiagramControl();
  const TLNLayoutSnapshot placesAfter(D);
  // Two trees pasted as children 3 and 4 are taken away as 4, then 3. In the other order, removing
  // 3 would shift the second tree to 3 and leave path 4 wrong.
  for (auto it = FOps.rbegin(); it != FOps.rend(); ++it) std::visit(TApply(D, false), *it);
  D.FinishSplice();
  placesAfter.PutBack(D, FUndoPlaces);
  // Built after the old places are back, from the snapshot taken before the replay, so that Redo
  // can restore what this undo moved.
  FRedoPlaces = TLNLayoutPatch(placesAfter, D);
  ANote.ShowSelection(FBefore);
}

void TLNDiagramStep::Redo(TLNNote& ANote) {
  ANote.ShowSelection({FBefore.Sheet, {}});
  TKRTBoxFlowDiagram& D = ANote.DiagramControl();
  const TLNLayoutSnapshot placesBefore(D);
  for (const TLNDiagramOp& op : FOps) std::visit(TApply(D, true), op);
  D.FinishSplice();
  placesBefore.PutBack(D, FRedoPlaces);
  FUndoPlaces = TLNLayoutPatch(placesBefore, D);
  ANote.ShowSelection(FAfter);
}

// Replays replace the layout patches, so the result can change during the step's life.
std::size_t TLNDiagramStep::Bytes() const {
  std::size_t bytes = sizeof(*this) + FName.size() + FBefore.Node.Bytes() + FAfter.Node.Bytes() +
                      FUndoPlaces.Bytes() + FRedoPlaces.Bytes();
  for (const TLNDiagramOp& op : FOps) bytes += sizeof(op) + std::visit(TBytes(), op);
  return bytes;
}

// ---------------------------------------------------------------------------

TLNDiagramEdit::TLNDiagramEdit(TLNNote& ANote, std::string AName)
    : FNote(ANote),
      FDiagram(ANote.DiagramControl()),
      FName(std::move(AName)),
      FBefore(ANote.CurrentSelection()),
      FPlacesBefore(FDiagram) {
  FNote.BeginQuiet();
}

// An edit left without a commit and without an exception records no step and does not mark the
// note.
TLNDiagramEdit::~TLNDiagramEdit() {
  FNote.EndQuiet();
  // A change that failed halfway is still a change.
  if (!FDone && std::uncaught_exceptions() > 0) FNote.SetModified(true);
}

void TLNDiagramEdit::Commit() {
  FDone = true;
  if (FOps.empty()) return;
  // The selection after the change is read here, so the caller must have set it before committing.
  // The places are compared now as well, so the layout must already be final.
  FNote.RecordStep(std::make_unique<TLNDiagramStep>(std::move(FName), std::move(FBefore),
                                                    FNote.CurrentSelection(), std::move(FOps),
                                                    TLNLayoutPatch(FPlacesBefore, FDiagram)));
}
