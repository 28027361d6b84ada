#include "LVMergeParts.h"

#include <algorithm>
#include <unordered_map>

#include "LVNoteText.h"

const char* const kLVConflictCaption = "競合";
const char* const kLVDeletedCaption = "(削除)";
const char* const kLVChangedCaption = "(変更)";

namespace {

// A value that holds no array or object, copied.
TKRTJsonValue CopyScalar(const TKRTJsonValue& AValue) {
  switch (AValue.Type()) {
    case TKRTJsonType::Boolean: return AValue.AsBoolean();
    case TKRTJsonType::Integer: return AValue.AsInteger();
    case TKRTJsonType::Float: return AValue.AsFloat();
    case TKRTJsonType::String: return AValue.AsString();
    default: return nullptr;
  }
}

bool IsScalar(const TKRTJsonValue& AValue) {
  return AValue.Type() != TKRTJsonType::Array && AValue.Type() != TKRTJsonType::Object;
}

}  // namespace

TKRTJsonValue LVCopyJson(const TKRTJsonValue& AValue) {
  // Captions and font objects directly; anything nested through the writer
  // and the reader, which copy any depth without recursion.
  if (IsScalar(AValue)) return CopyScalar(AValue);
  if (AValue.Type() == TKRTJsonType::Object &&
      std::all_of(AValue.AsObject().begin(), AValue.AsObject().end(),
                  [](const TKRTJsonMember& m) { return IsScalar(m.Value); })) {
    TKRTJsonValue copy = TKRTJsonValue::NewObject();
    for (const TKRTJsonMember& m : AValue.AsObject()) copy.Add(m.Name, CopyScalar(m.Value));
    return copy;
  }
  return ReadJson(WriteJson(AValue));
}

namespace LVMerge {

bool Same(const TKRTJsonValue* A, const TKRTJsonValue* B) { return A && B ? *A == *B : A == B; }

bool Skipped(std::string_view AName, std::initializer_list<std::string_view> ASkip) {
  return std::find(ASkip.begin(), ASkip.end(), AName) != ASkip.end();
}

// The member of the version that the merge takes, nullptr when that has none;
// AConflict is set when both sides changed it differently (OURS's is taken).
const TKRTJsonValue* ChosenMember(const TKRTJsonValue* ABase, const TKRTJsonValue* AOurs,
                                  const TKRTJsonValue* ATheirs, std::string_view AName, bool& AConflict) {
  const auto member = [&](const TKRTJsonValue* AVersion) { return AVersion ? AVersion->Find(AName) : nullptr; };
  const TKRTJsonValue* b = member(ABase);
  const TKRTJsonValue* o = member(AOurs);
  const TKRTJsonValue* t = member(ATheirs);
  if (Same(o, t) || Same(t, b)) return o;
  if (Same(o, b)) return t;
  AConflict = true;
  return o;
}

// The members of three versions of an object (any may be absent), merged one
// by one into AInto, ASkip left out; OURS's value where both changed one.
bool MergeMembers(const TKRTJsonValue* ABase, const TKRTJsonValue* AOurs, const TKRTJsonValue* ATheirs,
                  std::initializer_list<std::string_view> ASkip, TKRTJsonValue& AInto) {
  std::vector<std::string_view> names;
  for (const TKRTJsonValue* version : {AOurs, ATheirs, ABase}) {
    if (!version) continue;
    for (const TKRTJsonMember& m : version->AsObject())
      if (!Skipped(m.Name, ASkip) && std::find(names.begin(), names.end(), m.Name) == names.end())
        names.push_back(m.Name);
  }
  bool conflict = false;
  for (std::string_view name : names)
    if (const TKRTJsonValue* chosen = ChosenMember(ABase, AOurs, ATheirs, name, conflict))
      AInto.Add(std::string(name), LVCopyJson(*chosen));
  return conflict;
}

// Adds the member where AModel has it: after the members that precede it
// there, so that a version's own order of members stays as it was.
void InsertLike(TKRTJsonValue& AObject, std::string AName, TKRTJsonValue AValue, const TKRTJsonValue& AModel) {
  auto& members = AObject.AsObject();
  std::size_t at = 0;
  for (const TKRTJsonMember& m : AModel.AsObject()) {
    if (m.Name == AName) break;
    const auto it = std::find_if(members.begin(), members.end(), [&](const TKRTJsonMember& o) { return o.Name == m.Name; });
    if (it != members.end()) at = std::max(at, std::size_t(it - members.begin()) + 1);
  }
  members.insert(members.begin() + long(at), TKRTJsonMember{std::move(AName), std::move(AValue)});
}

// A node of this content with an empty child list where AModel has its children.
TKRTJsonValue WithChildList(TKRTJsonValue ANode, const TKRTJsonValue& AModel) {
  InsertLike(ANode, "shapes", TKRTJsonValue::NewArray(), AModel);
  return ANode;
}

TKRTJsonValue ContentCopy(const TKRTJsonValue& ANode) {
  TKRTJsonValue node = TKRTJsonValue::NewObject();
  MergeMembers(nullptr, &ANode, nullptr, {"shapes"}, node);
  return WithChildList(std::move(node), ANode);
}

TKRTJsonValue Leaf(const char* ACaption, bool ABold) {
  TKRTJsonValue node = TKRTJsonValue::NewObject();
  node.Add("caption", ACaption).Add("font", LVDefaultBoxFont(ABold)).Add("shapes", TKRTJsonValue::NewArray());
  return node;
}

// A box holding two versions of something, OURS's first.
TKRTJsonValue ConflictBox(TKRTJsonValue AOurs, TKRTJsonValue ATheirs) {
  TKRTJsonValue box = Leaf(kLVConflictCaption, true);
  box.Find("shapes")->Append(std::move(AOurs)).Append(std::move(ATheirs));
  return box;
}

std::string Quoted(const std::string& AText) { return "\"" + LVShownCaption(AText) + "\""; }

// The order of the children of one parent (or of the sheets): the order of
// the side that reordered what the base had (OURS's when both or neither
// did), with the other side's own items before the item they precede there
// (so both sides' additions between the same two items come OURS's first).
std::vector<int> MergeOrder(const std::vector<int>& ABase, const std::vector<int>& AOurs,
                            const std::vector<int>& ATheirs) {
  std::unordered_map<int, int> basePosition;
  for (int k = 0; k < int(ABase.size()); ++k) basePosition[ABase[k]] = k;
  const auto reordered = [&](const std::vector<int>& ASide) {
    int last = -1;
    for (int id : ASide) {
      const auto it = basePosition.find(id);
      if (it == basePosition.end()) continue;
      if (it->second < last) return true;
      last = it->second;
    }
    return false;
  };
  const bool theirsLead = !reordered(AOurs) && reordered(ATheirs);
  const std::vector<int>& skeleton = theirsLead ? ATheirs : AOurs;
  const std::vector<int>& other = theirsLead ? AOurs : ATheirs;
  std::unordered_map<int, int> slot;
  for (int k = 0; k < int(skeleton.size()); ++k) slot[skeleton[k]] = k + 1;
  std::vector<std::vector<int>> before(skeleton.size() + 1);  // the last: at the end
  std::vector<int> pending;
  for (int id : other) {
    const auto it = slot.find(id);
    if (it == slot.end()) {
      pending.push_back(id);
      continue;
    }
    std::vector<int>& into = before[std::size_t(it->second - 1)];
    into.insert(into.end(), pending.begin(), pending.end());
    pending.clear();
  }
  before.back().insert(before.back().end(), pending.begin(), pending.end());
  std::vector<int> order;
  for (int k = 0; k < int(skeleton.size()); ++k) {
    order.insert(order.end(), before[k].begin(), before[k].end());
    order.push_back(skeleton[k]);
  }
  order.insert(order.end(), before.back().begin(), before.back().end());
  return order;
}

}  // namespace LVMerge
