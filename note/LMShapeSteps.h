#pragma once
// The shape commands' changes of a diagram, each made through the diagram's
// own operation and recorded, as reversible operations, in a diagram edit.
// The paths follow the operations' rules for where boxes go (the diagram's
// editing and drop rules); the round-trip tests hold them to it.

#include <string>

#include "KRTBoxFlowDiagram.h"
#include "LMDiagramStep.h"

namespace LNShapeSteps {

using TNode = TKRTBoxFlowDiagram::TNode;

// ACount new last children of AParent; answers the first.
TNode* AddChildren(TLNDiagramEdit& AEdit, TNode* AParent, int ACount);
TNode* InsertParent(TLNDiagramEdit& AEdit, TNode* X);
// Answers the node to select next, as the diagram's DeleteNode does.
TNode* DeleteNode(TLNDiagramEdit& AEdit, TNode* X);
// Removes X with its whole subtree; answers the node to select next: X's
// parent, else the root after it, else the one before. The only tree of a
// diagram stays, as Delete keeps a diagram's last box: then nothing happens
// and nullptr is answered.
TNode* DeleteSubtree(TLNDiagramEdit& AEdit, TNode* X);
// Moves X with its subtree AStep places among its siblings (the roots for a
// root); answers false, moving nothing, when that leaves the siblings.
bool MoveAmongSiblings(TLNDiagramEdit& AEdit, TNode* X, int AStep);
// Nothing is recorded when the caption stays as it was.
void SetCaption(TLNDiagramEdit& AEdit, TNode* N, const std::string& ACaption);
// How much the note's file grows when N takes ACaption; 0 when it does not.
std::size_t CaptionGrowth(const TNode* N, const std::string& ACaption);
void SetFont(TLNDiagramEdit& AEdit, TNode* N, const TKRTFont& AFont);
void SetDiagramType(TLNDiagramEdit& AEdit, TKRTBoxFlowDiagramType AType);
// PAD mode on with the member text AText, or off with "".
void SetPadMode(TLNDiagramEdit& AEdit, const std::string& AText);
// Records, before a drop of ADragged on ATarget, the moves the drop makes.
void PlanDrop(TLNDiagramEdit& AEdit, TNode* ADragged, TNode* ATarget);

}  // namespace LNShapeSteps
