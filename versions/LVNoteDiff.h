#pragma once
// The differences between two versions of a note, for the user: sheet by
// sheet, the boxes added, removed, changed (caption, font, bold, other
// members) and moved (to another parent or out of their siblings' order),
// each with its path of captions. The selected sheet and the tab bar's scroll
// position are no content and are not compared.

#include <string>
#include <vector>

#include "KRTJson.h"

// One line a difference; empty when the notes hold the same content.
std::string LVNoteDifferences(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew);

// The captions from the root to the box, each shown on one line, joined by
// " › "; a long path keeps its last boxes.
class TLVBoxTree;
std::string LVBoxPath(const TLVBoxTree& ATree, int ABox);

// The partner in ANew of each sheet of AOld, or -1.
std::vector<int> LVSheetPartners(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew);

// How a box differs from its version in the other note, for marking it.
enum class TLVBoxChange { None, Added, Changed, Moved, LostChildren };

// For every box of the sheet ASheet of ANew, in document order, how it
// differs from the sheet of AOld that pairs with it: added, changed
// (content), moved, or none of these but with children that AOld had and
// ANew lost.
std::vector<TLVBoxChange> LVSheetBoxChanges(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew, int ASheet);
