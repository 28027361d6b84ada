#pragma once
// Pictures for the clipboard, drawn as export draws them (transparent
// behind the boxes): of a whole diagram, or of one box with its subtree
// laid out on its own as a diagram of the same kind.

#include <QByteArray>
#include <QMimeData>

#include "KRTBoxFlowDiagram.h"

// Adds image/png and image/svg+xml of the diagram.
void PutDiagramPictures(QMimeData& AData, TKRTBoxFlowDiagram& ADiagram);
void PutSubtreePictures(QMimeData& AData, const TKRTBoxFlowDiagram::TNode& ANode,
                        TKRTBoxFlowDiagramType AType);
