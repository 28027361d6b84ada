#include "LVNoteMerge.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "LMNoteDocument.h"
#include "LVBoxMatch.h"
#include "LVBoxTree.h"
#include "LVNoteDiff.h"
#include "LVNoteText.h"

const char* const kLVConflictCaption = "競合";
const char* const kLVDeletedCaption = "(削除)";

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

namespace {

const char* const kChangedCaption = "(変更)";

bool Same(const TKRTJsonValue* A, const TKRTJsonValue* B) { return A && B ? *A == *B : A == B; }

bool Skipped(std::string_view AName, std::initializer_list<std::string_view> ASkip) {
  return std::find(ASkip.begin(), ASkip.end(), AName) != ASkip.end();
}

// The three-way choice for one value: the side that changed it, OURS when
// neither or both alike did; AConflict is set when both changed it differently.
template <class T>
T Pick(const T& ABase, const T& AOurs, const T& ATheirs, bool& AConflict) {
  if (AOurs == ATheirs || ATheirs == ABase) return AOurs;
  if (AOurs == ABase) return ATheirs;
  AConflict = true;
  return AOurs;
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

// The boxes of one sheet in three versions, merged.
class TDiagramMerge {
 public:
  TDiagramMerge(const TKRTJsonValue& ABase, const TKRTJsonValue& AOurs, const TKRTJsonValue& ATheirs,
                const std::string& ASheet, std::vector<std::string>& AConflicts)
      : FB(ABase), FO(AOurs), FT(ATheirs), FBO(FB, FO), FBT(FB, FT), FOT(FO, FT), FSheet(ASheet),
        FConflicts(AConflicts) {
    Identify();
    DecideWhatStays();
    DecidePlaces();
    BreakCycles();
    OrderChildren();
  }

  // The merged "rootShapes".
  TKRTJsonValue Roots() const;

 private:
  struct TItem {
    int Base = -1, Ours = -1, Theirs = -1;  // the box in each version, -1 where it is not
    bool Kept = false;
    bool Conflict = false;
    int Parent = -1;  // the item of the parent in the result, -1 for a root
    std::vector<int> Children;
  };
  const TLVBoxTree FB, FO, FT;
  const TLVBoxMatch FBO, FBT, FOT;
  const std::string& FSheet;
  std::vector<std::string>& FConflicts;
  std::vector<TItem> FItems;
  std::vector<int> FOfOurs, FOfTheirs;  // the item of each box
  std::vector<int> FRoots;

  int NewItem() {
    FItems.emplace_back();
    return int(FItems.size()) - 1;
  }
  int ParentItem(const TLVBoxTree& ATree, const std::vector<int>& AOf, int ABox) const {
    const int parent = ATree.Box(ABox).Parent;
    return parent < 0 ? -1 : AOf[parent];
  }
  // A base box's item is its own index, and so is its parent's.
  int BaseParent(const TItem& AItem) const { return FB.Box(AItem.Base).Parent; }

  void Identify();
  void DecideWhatStays();
  void DecidePlaces();
  void BreakCycles();
  void OrderChildren();
  void Report(int AItem, const std::string& AWhat);
  std::vector<int> ChildItems(const TLVBoxTree& ATree, const std::vector<int>& AOf, int ABox, int AParent) const;
  TKRTJsonValue Version(const TLVBoxTree& ATree, int ABox) const;
  TKRTJsonValue Content(const TItem& AItem) const;
};

void TDiagramMerge::Identify() {
  // Base boxes are items 0 … n-1, so a base box's parent is its own item.
  FItems.resize(std::size_t(FB.Size()));
  for (int b = 0; b < FB.Size(); ++b) FItems[b].Base = b;
  FOfOurs.assign(std::size_t(FO.Size()), -1);
  FOfTheirs.assign(std::size_t(FT.Size()), -1);
  for (int o = 0; o < FO.Size(); ++o) {
    const int b = FBO.OldOf(o);
    FOfOurs[o] = b >= 0 ? b : NewItem();
    FItems[FOfOurs[o]].Ours = o;
  }
  for (int t = 0; t < FT.Size(); ++t) {
    int id = FBT.OldOf(t);
    if (id < 0) {
      // Added on both sides alike, under the same parent: one box.
      const int o = FOT.OldOf(t);
      if (o >= 0 && FBO.OldOf(o) < 0 && FItems[FOfOurs[o]].Theirs < 0 &&
          LVSameContent(*FO.Box(o).Node, *FT.Box(t).Node) &&
          ParentItem(FO, FOfOurs, o) == ParentItem(FT, FOfTheirs, t))
        id = FOfOurs[o];
      else
        id = NewItem();
    }
    FOfTheirs[t] = id;
    FItems[id].Theirs = t;
  }
}

void TDiagramMerge::DecideWhatStays() {
  // A side's box must stay when that side added, changed or moved it or
  // anything below it, even if the other side deleted it.
  const auto mustStay = [&](const TLVBoxTree& ATree, const std::vector<int>& AOf) {
    std::vector<bool> stays(std::size_t(ATree.Size()), false);
    for (int k = ATree.Size() - 1; k >= 0; --k) {
      const TItem& item = FItems[AOf[k]];
      bool s = item.Base < 0 || !LVSameContent(*FB.Box(item.Base).Node, *ATree.Box(k).Node) ||
               BaseParent(item) != ParentItem(ATree, AOf, k);
      for (int c : ATree.Box(k).Children) s = s || stays[c];
      stays[k] = s;
    }
    return stays;
  };
  const std::vector<bool> oursStay = mustStay(FO, FOfOurs);
  const std::vector<bool> theirsStay = mustStay(FT, FOfTheirs);
  for (int id = 0; id < int(FItems.size()); ++id) {
    TItem& item = FItems[id];
    if (item.Base < 0 || (item.Ours >= 0 && item.Theirs >= 0)) {
      item.Kept = true;
    } else if (item.Ours >= 0 || item.Theirs >= 0) {
      item.Kept = item.Ours >= 0 ? oursStay[item.Ours] : theirsStay[item.Theirs];
      if (item.Kept) Report(id, "一方が削除し、他方が変更しました");
    }
  }
}

void TDiagramMerge::DecidePlaces() {
  for (int id = 0; id < int(FItems.size()); ++id) {
    TItem& item = FItems[id];
    if (!item.Kept) continue;
    const int ours = item.Ours >= 0 ? ParentItem(FO, FOfOurs, item.Ours) : -2;
    const int theirs = item.Theirs >= 0 ? ParentItem(FT, FOfTheirs, item.Theirs) : -2;
    if (ours == -2) item.Parent = theirs;
    else if (theirs == -2 || item.Base < 0) item.Parent = ours;
    else {
      bool conflict = false;
      item.Parent = Pick(BaseParent(item), ours, theirs, conflict);
      if (conflict) Report(id, "両方が別の場所へ移動しました (OURS の場所に置きます)");
    }
    if (item.Parent >= 0 && !FItems[item.Parent].Kept) {
      const int other = item.Parent == ours ? theirs : ours;
      item.Parent = other >= 0 && FItems[other].Kept ? other : -1;
      Report(id, "親が残らないので置き場所を変えました");
    }
    if (item.Base >= 0 && item.Ours >= 0 && item.Theirs >= 0) {
      TKRTJsonValue merged = TKRTJsonValue::NewObject();
      if (MergeMembers(FB.Box(item.Base).Node, FO.Box(item.Ours).Node, FT.Box(item.Theirs).Node, {"shapes"}, merged))
        Report(id, "両方が見出しかフォントを別々に変更しました");
    }
  }
}

void TDiagramMerge::BreakCycles() {
  // Each side's tree has no cycle, but one side's move under a box that the
  // other moved below it would make one: that box becomes a root.
  std::vector<char> state(FItems.size(), 0);  // 0 unseen, 1 on the walk, 2 done
  std::vector<int> walk;
  for (int id = 0; id < int(FItems.size()); ++id) {
    if (!FItems[id].Kept || state[id]) continue;
    walk.clear();
    int k = id;
    while (k >= 0 && state[k] == 0) {
      state[k] = 1;
      walk.push_back(k);
      k = FItems[k].Parent;
    }
    if (k >= 0 && state[k] == 1) {
      FItems[walk.back()].Parent = -1;
      Report(walk.back(), "両方の移動が輪になるので最上位に置きます");
    }
    for (int w : walk) state[w] = 2;
  }
}

std::vector<int> TDiagramMerge::ChildItems(const TLVBoxTree& ATree, const std::vector<int>& AOf, int ABox,
                                           int AParent) const {
  std::vector<int> items;
  if (ABox < 0 && AParent >= 0) return items;
  for (int c : ATree.ChildrenOf(ABox)) {
    const int id = AOf.empty() ? c : AOf[c];
    if (FItems[id].Kept && FItems[id].Parent == AParent) items.push_back(id);
  }
  return items;
}

void TDiagramMerge::OrderChildren() {
  std::vector<bool> placed(FItems.size(), false);
  const auto order = [&](int AParent) {
    const TItem* p = AParent >= 0 ? &FItems[AParent] : nullptr;
    std::vector<int> children = MergeOrder(ChildItems(FB, {}, p ? p->Base : -1, AParent),
                                           ChildItems(FO, FOfOurs, p ? p->Ours : -1, AParent),
                                           ChildItems(FT, FOfTheirs, p ? p->Theirs : -1, AParent));
    for (int c : children) placed[c] = true;
    (p ? FItems[AParent].Children : FRoots) = std::move(children);
  };
  order(-1);
  for (int id = 0; id < int(FItems.size()); ++id)
    if (FItems[id].Kept) order(id);
  // A box whose place neither side had (its parent changed above) goes last.
  for (int id = 0; id < int(FItems.size()); ++id)
    if (FItems[id].Kept && !placed[id])
      (FItems[id].Parent >= 0 ? FItems[FItems[id].Parent].Children : FRoots).push_back(id);
}

void TDiagramMerge::Report(int AItem, const std::string& AWhat) {
  TItem& item = FItems[AItem];
  item.Conflict = true;
  const std::string path = item.Ours >= 0 ? LVBoxPath(FO, item.Ours)
                           : item.Theirs >= 0 ? LVBoxPath(FT, item.Theirs) : LVBoxPath(FB, item.Base);
  FConflicts.push_back("シート " + Quoted(FSheet) + " の " + path + ": " + AWhat);
}

TKRTJsonValue TDiagramMerge::Version(const TLVBoxTree& ATree, int ABox) const {
  return ABox >= 0 ? ContentCopy(*ATree.Box(ABox).Node) : Leaf(kLVDeletedCaption, false);
}

TKRTJsonValue TDiagramMerge::Content(const TItem& AItem) const {
  if (AItem.Base < 0 || AItem.Ours < 0 || AItem.Theirs < 0)
    return AItem.Ours >= 0 ? Version(FO, AItem.Ours) : Version(FT, AItem.Theirs);
  TKRTJsonValue node = TKRTJsonValue::NewObject();
  MergeMembers(FB.Box(AItem.Base).Node, FO.Box(AItem.Ours).Node, FT.Box(AItem.Theirs).Node, {"shapes"}, node);
  return WithChildList(std::move(node), *FO.Box(AItem.Ours).Node);
}

TKRTJsonValue TDiagramMerge::Roots() const {
  TKRTJsonValue roots = TKRTJsonValue::NewArray();
  // Depth first with an explicit stack; a node's list only grows while its subtree is built.
  std::vector<std::pair<int, TKRTJsonValue*>> stack;
  for (auto it = FRoots.rbegin(); it != FRoots.rend(); ++it) stack.emplace_back(*it, &roots);
  while (!stack.empty()) {
    const auto [id, into] = stack.back();
    stack.pop_back();
    const TItem& item = FItems[id];
    TKRTJsonValue* holder = nullptr;
    if (!item.Conflict) {
      holder = &into->Append(Content(item)).AsArray().back();
    } else {
      TKRTJsonValue& box = into->Append(ConflictBox(Version(FO, item.Ours), Version(FT, item.Theirs)))
                               .AsArray().back();
      holder = &box.Find("shapes")->AsArray()[item.Ours >= 0 ? 0 : 1];
    }
    TKRTJsonValue* children = holder->Find("shapes");
    children->AsArray().reserve(item.Children.size());
    for (auto it = item.Children.rbegin(); it != item.Children.rend(); ++it) stack.emplace_back(*it, children);
  }
  return roots;
}

const std::string& SheetName(const TKRTJsonValue& ASheet) { return ASheet.Get("caption").AsString(); }

std::vector<std::string> SheetNames(const TKRTJsonValue& ANote) {
  std::vector<std::string> names;
  for (const TKRTJsonValue& s : ANote.Get("sheets").AsArray()) names.push_back(SheetName(s));
  return names;
}

// The sheets of three versions of a note, merged.
class TSheetsMerge {
 public:
  TSheetsMerge(const TKRTJsonValue& ABase, const TKRTJsonValue& AOurs, const TKRTJsonValue& ATheirs,
               std::vector<std::string>& AConflicts)
      : FBase(ABase.Get("sheets").AsArray()), FOurs(AOurs.Get("sheets").AsArray()),
        FTheirs(ATheirs.Get("sheets").AsArray()), FConflicts(AConflicts) {
    Identify(SheetNames(ABase), SheetNames(AOurs), SheetNames(ATheirs));
  }

  TKRTJsonValue Sheets() const;

 private:
  struct TItem {
    int Base = -1, Ours = -1, Theirs = -1;
  };
  const TKRTJsonValue::TArray& FBase;
  const TKRTJsonValue::TArray& FOurs;
  const TKRTJsonValue::TArray& FTheirs;
  std::vector<std::string>& FConflicts;
  std::vector<TItem> FItems;
  std::vector<int> FOrder;

  void Identify(const std::vector<std::string>& ABase, const std::vector<std::string>& AOurs,
                const std::vector<std::string>& ATheirs);
  TKRTJsonValue Merged(const TItem& AItem) const;
  TKRTJsonValue KeptOverDeletion(const TItem& AItem) const;
};

void TSheetsMerge::Identify(const std::vector<std::string>& ABase, const std::vector<std::string>& AOurs,
                            const std::vector<std::string>& ATheirs) {
  FItems.resize(ABase.size());
  std::vector<int> ofOurs(AOurs.size(), -1), ofTheirs(ATheirs.size(), -1);
  const auto similar = [&](const TKRTJsonValue::TArray& ASide) {
    return [&](int ABaseSheet, int ASideSheet) {
      return LVSimilarDiagrams(FBase[ABaseSheet].Get("diagram"), ASide[ASideSheet].Get("diagram"));
    };
  };
  const std::vector<int> ours = LVMatchNames(ABase, AOurs, similar(FOurs));
  const std::vector<int> theirs = LVMatchNames(ABase, ATheirs, similar(FTheirs));
  for (int b = 0; b < int(ABase.size()); ++b) {
    FItems[b].Base = b;
    if ((FItems[b].Ours = ours[b]) >= 0) ofOurs[ours[b]] = b;
    if ((FItems[b].Theirs = theirs[b]) >= 0) ofTheirs[theirs[b]] = b;
  }
  std::unordered_map<std::string, int> added;  // a sheet name OURS added, once
  for (int o = 0; o < int(AOurs.size()); ++o) {
    if (ofOurs[o] >= 0) continue;
    ofOurs[o] = int(FItems.size());
    FItems.push_back({-1, o, -1});
    if (!added.emplace(AOurs[o], ofOurs[o]).second) added[AOurs[o]] = -1;
  }
  for (int t = 0; t < int(ATheirs.size()); ++t) {
    if (ofTheirs[t] >= 0) continue;
    const auto it = added.find(ATheirs[t]);
    if (it != added.end() && it->second >= 0 && FItems[it->second].Theirs < 0) {
      ofTheirs[t] = it->second;
      FItems[it->second].Theirs = t;
    } else {
      ofTheirs[t] = int(FItems.size());
      FItems.push_back({-1, -1, t});
    }
  }
  // Sheets deleted on one side and not changed on the other go.
  const auto stays = [&](int AId) {
    const TItem& item = FItems[AId];
    if (item.Base < 0 || (item.Ours >= 0 && item.Theirs >= 0)) return true;
    if (item.Ours < 0 && item.Theirs < 0) return false;
    const TKRTJsonValue& kept = item.Ours >= 0 ? FOurs[item.Ours] : FTheirs[item.Theirs];
    return kept != FBase[item.Base];
  };
  const auto sequence = [&](const std::vector<int>& AOf) {
    std::vector<int> ids;
    for (int id : AOf)
      if (stays(id)) ids.push_back(id);
    return ids;
  };
  std::vector<int> base(ABase.size());
  for (int b = 0; b < int(ABase.size()); ++b) base[b] = b;
  FOrder = MergeOrder(sequence(base), sequence(ofOurs), sequence(ofTheirs));
}

TKRTJsonValue TSheetsMerge::Merged(const TItem& AItem) const {
  static const TKRTJsonValue empty = ReadJson(R"({ "rootShapes" : [] })");
  const TKRTJsonValue& ours = FOurs[AItem.Ours];
  const TKRTJsonValue& theirs = FTheirs[AItem.Theirs];
  const TKRTJsonValue* base = AItem.Base >= 0 ? &FBase[AItem.Base] : nullptr;
  const TKRTJsonValue& oursDiagram = ours.Get("diagram");
  const TKRTJsonValue& theirsDiagram = theirs.Get("diagram");
  const TKRTJsonValue& baseDiagram = base ? base->Get("diagram") : empty;
  const std::string& name = SheetName(ours);
  TKRTJsonValue rootShapes = TDiagramMerge(baseDiagram, oursDiagram, theirsDiagram, name, FConflicts).Roots();
  std::vector<TKRTJsonValue> conflicts;
  const auto conflict = [&](const char* AWhat, std::string_view AMember, const TKRTJsonValue& AOurs,
                            const TKRTJsonValue& ATheirs) {
    FConflicts.push_back("シート " + Quoted(name) + ": 両方が" + AWhat + "を別々に変更しました");
    const auto shown = [&](const TKRTJsonValue& AVersion) {
      const TKRTJsonValue* value = AVersion.Find(AMember);
      TKRTJsonValue leaf = Leaf("", false);
      *leaf.Find("caption") = value ? (value->Type() == TKRTJsonType::String ? value->AsString() : WriteJson(*value))
                                    : std::string(kLVDeletedCaption);
      return leaf;
    };
    conflicts.push_back(ConflictBox(shown(AOurs), shown(ATheirs)));
  };
  TKRTJsonValue sheet = TKRTJsonValue::NewObject();
  if (MergeMembers(base, &ours, &theirs, {"caption", "diagram"}, sheet))
    FConflicts.push_back("シート " + Quoted(name) + ": 両方がシートのその他のメンバーを別々に変更しました");
  bool nameClash = false;
  InsertLike(sheet, "caption", LVCopyJson(*ChosenMember(base, &ours, &theirs, "caption", nameClash)), ours);
  if (nameClash) conflict("シート名", "caption", ours, theirs);
  TKRTJsonValue diagram = TKRTJsonValue::NewObject();
  const TKRTJsonValue* baseVersion = base ? &baseDiagram : nullptr;
  if (MergeMembers(baseVersion, &oursDiagram, &theirsDiagram, {"diagramType", "rootShapes"}, diagram))
    FConflicts.push_back("シート " + Quoted(name) + ": 両方が図のその他のメンバーを別々に変更しました");
  bool kindClash = false;
  if (const TKRTJsonValue* kind = ChosenMember(baseVersion, &oursDiagram, &theirsDiagram, "diagramType", kindClash))
    InsertLike(diagram, "diagramType", LVCopyJson(*kind), kind == oursDiagram.Find("diagramType") ? oursDiagram : theirsDiagram);
  if (kindClash) conflict("図の種類", "diagramType", oursDiagram, theirsDiagram);
  for (auto it = conflicts.rbegin(); it != conflicts.rend(); ++it) {
    auto& roots = rootShapes.AsArray();
    roots.insert(roots.begin(), std::move(*it));
  }
  InsertLike(diagram, "rootShapes", std::move(rootShapes), oursDiagram);
  InsertLike(sheet, "diagram", std::move(diagram), ours);
  return sheet;
}

TKRTJsonValue TSheetsMerge::KeptOverDeletion(const TItem& AItem) const {
  const bool oursKept = AItem.Ours >= 0;
  TKRTJsonValue sheet = LVCopyJson(oursKept ? FOurs[AItem.Ours] : FTheirs[AItem.Theirs]);
  FConflicts.push_back("シート " + Quoted(SheetName(sheet)) + ": " + (oursKept ? "THEIRS" : "OURS") +
                       " が削除し、" + (oursKept ? "OURS" : "THEIRS") + " が変更しました");
  auto& roots = sheet.Find("diagram")->Find("rootShapes")->AsArray();
  roots.insert(roots.begin(), ConflictBox(Leaf(oursKept ? kChangedCaption : kLVDeletedCaption, false),
                                          Leaf(oursKept ? kLVDeletedCaption : kChangedCaption, false)));
  return sheet;
}

TKRTJsonValue TSheetsMerge::Sheets() const {
  TKRTJsonValue sheets = TKRTJsonValue::NewArray();
  for (int id : FOrder) {
    const TItem& item = FItems[id];
    if (item.Ours >= 0 && item.Theirs >= 0) sheets.Append(Merged(item));
    else if (item.Base >= 0) sheets.Append(KeptOverDeletion(item));
    else sheets.Append(LVCopyJson(item.Ours >= 0 ? FOurs[item.Ours] : FTheirs[item.Theirs]));
  }
  return sheets;
}

}  // namespace

TLVMergeResult LVMergeNotes(const TKRTJsonValue& ABase, const TKRTJsonValue& AOurs, const TKRTJsonValue& ATheirs) {
  TLVMergeResult result;
  TKRTJsonValue sheets = TSheetsMerge(ABase, AOurs, ATheirs, result.Conflicts).Sheets();
  if (sheets.AsArray().empty()) {
    // Each side deleted the sheets the other kept: a note keeps one sheet.
    result.Conflicts.push_back("両方があわせてすべてのシートを削除しました (OURS の最初のシートを残します)");
    sheets.Append(LVCopyJson(AOurs.Get("sheets").AsArray().front()));
  }
  const int last = int(sheets.AsArray().size()) - 1;
  result.Note = TKRTJsonValue::NewObject();
  if (MergeMembers(&ABase, &AOurs, &ATheirs, {"selectIndex", "drawStartIndex", "sheets"}, result.Note))
    result.Conflicts.push_back("ノートのその他のメンバーを両方が別々に変更しました (OURS のものを残します)");
  InsertLike(result.Note, "selectIndex", std::min(AOurs.Get("selectIndex").AsInt32(), last), AOurs);
  if (const TKRTJsonValue* start = AOurs.Find("drawStartIndex"))
    InsertLike(result.Note, "drawStartIndex", LVCopyJson(*start), AOurs);
  InsertLike(result.Note, "sheets", std::move(sheets), AOurs);
  ValidateNoteDocument(result.Note);
  return result;
}
