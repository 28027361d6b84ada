#pragma once
// The differences between two versions of a note, for the user: sheet by
// sheet, the boxes added, removed, changed (caption, font, bold, other
// members) and moved (to another parent or out of their siblings' order),
// each with its path of captions. The selected sheet and the tab bar's scroll
// position are no content and are not compared.

#include <string>

#include "KRTJson.h"

// One line a difference; empty when the notes hold the same content.
std::string LVNoteDifferences(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew);

// The captions from the root to the box, each shown on one line, joined by
// " › "; a long path keeps its last boxes.
class TLVBoxTree;
std::string LVBoxPath(const TLVBoxTree& ATree, int ABox);
