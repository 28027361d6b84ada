#pragma once
// The diagram as assistive technology sees it (Qt's accessibility
// interfaces): a tree whose one child, the focused object, is the selected
// box. Its name is the box's caption; its description tells where the box
// stands ("3 / 5, 深さ 2, 子 4 個") and, in a PAD diagram, what kind it is.
// The diagram raises a focus event on every change of the selection and a
// name change when the selected box's caption changes.

#include <QString>

class TKRTBoxFlowDiagram;
class TKRTScreenTransition;

// Installs the factory that gives every diagram its interface; once.
void KRTInstallDiagramAccessibility();

// Where the box stands and what kind it is, as the description says it.
QString KRTBoxDescription(const TKRTBoxFlowDiagram& ADiagram, const TKRTScreenTransition& ANode);

// Tell assistive technology, when one listens, that the selection reached
// a box (a focus event while the diagram has the focus), or that the
// selected box's caption changed (a name change).
void KRTSelectionReached(TKRTBoxFlowDiagram& ADiagram);
void KRTSelectedCaptionChanged(TKRTBoxFlowDiagram& ADiagram);
