#pragma once
// A change of the diagram on show as a step of the undo history: the sheet
// it was made on, the selection before and after it, and the reversible
// operations it is made of, each naming its boxes by path. Nothing else of
// the diagram is kept, so a step costs what its change touched.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "LMLayoutPatch.h"
#include "LMNodePath.h"
#include "LMUndoStack.h"

class TLNNote;

// A sheet and, on it, the selected box; with the tab bar's scroll position,
// which the note file keeps too and which taking a tab away can change.
struct TLNSelection {
  int Sheet = -1;
  TLNNodePath Node;
  int DrawStart = -1;  // -1: the bar stays where it is
};

namespace LNDiagramOps {

// A subtree, as its node object in the files' text form, that comes into
// being at Path (Inserts) or goes from there.
struct TTree {
  TLNNodePath Path;
  std::string Text;
  bool Inserts = true;
};
// Trees of boxes in the diagram's font, as a flat forest, that come into
// being one after another from Path on (Inserts) or go from there: a paste
// of many boxes kept in a few bytes a box.
struct TForest {
  TLNNodePath Path;
  TKRTFlatForest Boxes;
  bool Inserts = true;
};
// A box with its subtree leaves From for To (each a path in the forest where
// the box stands at it).
struct TMove {
  TLNNodePath From;
  TLNNodePath To;
};
// A drop, made again by the diagram's own rules (positions depend on the
// history of edits: a drop leaves some boxes where they stood) and taken back
// through the moves it amounts to. Dragged and Target are paths before it.
struct TDrop {
  TLNNodePath Dragged;
  TLNNodePath Target;
  std::vector<TMove> Moves;
};
struct TCaption {
  TLNNodePath Path;
  std::string Before;
  std::string After;
};
struct TFont {
  TLNNodePath Path;
  TKRTFont Before;
  TKRTFont After;
};
struct TType {
  TKRTBoxFlowDiagramType Before;
  TKRTBoxFlowDiagramType After;
};
struct TPadMode {
  std::string Before;
  std::string After;
};

}  // namespace LNDiagramOps

using TLNDiagramOp = std::variant<LNDiagramOps::TTree, LNDiagramOps::TForest, LNDiagramOps::TMove, LNDiagramOps::TDrop,
                                  LNDiagramOps::TCaption, LNDiagramOps::TFont, LNDiagramOps::TType,
                                  LNDiagramOps::TPadMode>;

class TLNDiagramStep : public TLNUndoStep {
 public:
  // AUndoPlaces: where the change moved boxes from, put back after undo.
  TLNDiagramStep(std::string AName, TLNSelection ABefore, TLNSelection AAfter,
                 std::vector<TLNDiagramOp> AOps, TLNLayoutPatch AUndoPlaces = {});
  std::string Name() const override { return FName; }
  void Undo(TLNNote& ANote) override;
  void Redo(TLNNote& ANote) override;
  std::size_t Bytes() const override;

 private:
  std::string FName;
  TLNSelection FBefore;
  TLNSelection FAfter;
  std::vector<TLNDiagramOp> FOps;
  // Each replay puts back what its own patch holds and keeps what it moved
  // for the replay the other way.
  TLNLayoutPatch FUndoPlaces;
  TLNLayoutPatch FRedoPlaces;
};

// Records one change of the current note's diagram while it is made: the
// selection now, the operations the caller adds, then the selection when
// committed. Changes in between do not mark the note by themselves; a change
// that fails before the commit marks it modified instead of leaving a step.
class TLNDiagramEdit {
 public:
  using TNode = TKRTBoxFlowDiagram::TNode;

  TLNDiagramEdit(TLNNote& ANote, std::string AName);
  ~TLNDiagramEdit();
  TLNDiagramEdit(const TLNDiagramEdit&) = delete;
  TLNDiagramEdit& operator=(const TLNDiagramEdit&) = delete;

  TKRTBoxFlowDiagram& Diagram() const { return FDiagram; }
  TLNNodePath PathOf(const TNode* ANode) const { return TLNNodePath::Of(FDiagram, ANode); }
  template <typename TOp>
  void Add(TOp AOp) {
    FOps.emplace_back(std::in_place_type<TOp>, std::move(AOp));
  }
  // Records the step, unless nothing changed.
  void Commit();

 private:
  TLNNote& FNote;
  TKRTBoxFlowDiagram& FDiagram;
  std::string FName;
  TLNSelection FBefore;
  TLNLayoutSnapshot FPlacesBefore;
  std::vector<TLNDiagramOp> FOps;
  bool FDone = false;
};

// A node's own caption and font as a node object without children.
std::string LeafText(const TKRTScreenTransition& ANode);
