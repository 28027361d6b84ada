#pragma once
// Realistic diagrams for the benchmarks: several trees, wide near the root and
// deep along some branches, with short Japanese captions of one to three lines.

#include <string>

#include "KRTBoxFlowDiagram.h"

// The diagram object text of a forest of about `boxes` boxes.
std::string ForestJSON(int boxes, TKRTBoxFlowDiagramType type);

// Sets a diagram up as a note's view does: paddings 20, sizing itself, the note font.
void PrepareDiagram(TKRTBoxFlowDiagram& d);

// The last box in document order: the rules re-place few boxes around it.
TKRTScreenTransition* LastLeaf(const TKRTBoxFlowDiagram& d);

// The box whose subtree holds the diagram's lowest boxes (the bottom edge of
// its extent): the highest ancestor of the lowest leaf that ends as low.
TKRTScreenTransition* LowestRow(const TKRTBoxFlowDiagram& d);
