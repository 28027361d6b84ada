#pragma once
// What the three-way merges of boxes (LVDiagramMerge) and of sheets and notes
// (LVNoteMerge) share: members chosen from three versions, copies of values,
// the order of merged lists, and the boxes that show a conflict.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "KRTJson.h"

extern const char* const kLVConflictCaption;  // "競合"
extern const char* const kLVDeletedCaption;   // "(削除)"
extern const char* const kLVChangedCaption;   // "(変更)"

// A deep copy (values are moved, never copied, elsewhere).
TKRTJsonValue LVCopyJson(const TKRTJsonValue& AValue);

namespace LVMerge {

// The three-way choice for one value: the side that changed it, OURS when
// neither or both alike did; AConflict is set when both changed it differently.
template <class T>
T Pick(const T& ABase, const T& AOurs, const T& ATheirs, bool& AConflict) {
  if (AOurs == ATheirs || ATheirs == ABase) return AOurs;
  if (AOurs == ABase) return ATheirs;
  AConflict = true;
  return AOurs;
}

bool Same(const TKRTJsonValue* A, const TKRTJsonValue* B);
const TKRTJsonValue* ChosenMember(const TKRTJsonValue* ABase, const TKRTJsonValue* AOurs,
                                  const TKRTJsonValue* ATheirs, std::string_view AName, bool& AConflict);
bool MergeMembers(const TKRTJsonValue* ABase, const TKRTJsonValue* AOurs, const TKRTJsonValue* ATheirs,
                  std::initializer_list<std::string_view> ASkip, TKRTJsonValue& AInto);
void InsertLike(TKRTJsonValue& AObject, std::string AName, TKRTJsonValue AValue, const TKRTJsonValue& AModel);
TKRTJsonValue WithChildList(TKRTJsonValue ANode, const TKRTJsonValue& AModel);
// A copy of a node's content (every member but its children) with an empty child list.
TKRTJsonValue ContentCopy(const TKRTJsonValue& ANode);
// A box without children in the default font.
TKRTJsonValue Leaf(const char* ACaption, bool ABold);
TKRTJsonValue ConflictBox(TKRTJsonValue AOurs, TKRTJsonValue ATheirs);
// A caption or name in quotes, on one line.
std::string Quoted(const std::string& AText);
std::vector<int> MergeOrder(const std::vector<int>& ABase, const std::vector<int>& AOurs,
                            const std::vector<int>& ATheirs);

}  // namespace LVMerge
