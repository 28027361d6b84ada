#pragma once
// Boxes on the clipboard: a copied subtree in every form other programs and
// other Lumora windows can take, and the trees a paste makes of whatever
// the clipboard holds.

#include <string>
#include <vector>

#include <QMimeData>

#include "KRTBoxFlowDiagram.h"
#include "LMDiagramStep.h"
#include "LMOutline.h"

namespace LNClipboard {

using TNode = TKRTBoxFlowDiagram::TNode;

// Lumora's own form: a JSON array of node objects as the note file has them.
inline constexpr const char* kShapesMime = "application/x-lumora-shapes";

std::string ShapesText(const TNode& ANode);
TLNOutline OutlineOf(const TNode& ANode);
// The outline's boxes, in the diagram's font.
TKRTFlatForest ForestOfOutline(const TLNOutline& AOutline);

// What a paste makes: Lumora's trees as node objects, or an outline's boxes.
struct TTrees {
  std::vector<std::string> Objects;
  TKRTFlatForest Outline;
  bool Empty() const { return Objects.empty() && Outline.Empty(); }
};
// Lumora's trees when the clipboard holds readable ones, else the plain
// text as an outline; empty when neither is there.
TTrees TreesOf(const QMimeData& AData);
// Lumora's form and the outline as text; the caller adds the pictures.
void PutTrees(QMimeData& AData, const TNode& ANode);
// How much the diagram's text grows when the trees are pasted under AParent:
// what a paste asks the note for (TLNNote::RequireRoomFor) before it pastes.
std::size_t PastedTextSize(const TKRTBoxFlowDiagram& ADiagram, const TNode* AParent, const TTrees& ATrees);
// The trees become new last children of AParent, recorded as one change;
// answers the first of them.
TNode* Paste(TLNDiagramEdit& AEdit, TNode* AParent, const TTrees& ATrees);

}  // namespace LNClipboard
