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
// Node objects of the outline's trees, one per root, boxes in the default
// font.
std::vector<std::string> TreesOfOutline(const TLNOutline& AOutline);
// Lumora's trees when the clipboard holds readable ones, else the plain
// text as an outline; empty when neither is there.
std::vector<std::string> TreesOf(const QMimeData& AData);
// Lumora's form and the outline as text; the caller adds the pictures.
void PutTrees(QMimeData& AData, const TNode& ANode);
// The trees become new last children of AParent, recorded as one change;
// answers the first of them.
TNode* Paste(TLNDiagramEdit& AEdit, TNode* AParent, const std::vector<std::string>& ATrees);

}  // namespace LNClipboard
