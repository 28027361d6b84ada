#pragma once
// The three-way merge of notes. Boxes, sheets and note members are matched
// between the common base and each side (LVBoxMatch); each box's content
// (caption, font, other members), place (parent, order among siblings) and
// existence is taken from the side that changed it. Where both sides changed
// the same thing differently, the box stands in a box captioned "競合" whose
// two children hold OURS's version (with the box's merged children) and
// THEIRS's version; a side that deleted the box shows as "(削除)". A sheet's
// name, kind or deletion in conflict puts such a box first among the sheet's
// roots. The selected sheet and the tab bar's position are OURS's.

#include <string>
#include <vector>

#include "KRTJson.h"
#include "LVMergeParts.h"

struct TLVMergeResult {
  TKRTJsonValue Note;
  std::vector<std::string> Conflicts;  // one line each, for the user
};

// Checked note objects in, a checked note object out.
TLVMergeResult LVMergeNotes(const TKRTJsonValue& ABase, const TKRTJsonValue& AOurs,
                            const TKRTJsonValue& ATheirs);
