/*
 * Merges three versions of a note into one and gathers lines for the user about what clashed.
 * LVMergeNotes builds a TSheetsMerge, whose constructor pairs up the sheets of the three versions
 * and settles their order; Sheets() then walks that order and merges, keeps or copies the sheets.
 * Conflict lines go straight into the result's list through a reference the class holds. The
 * note's own members come last, once the number of sheets is known, and the finished note is
 * validated before it is returned.
 */
#include "LVNoteMerge.h"

#include <algorithm>
#include <unordered_map>

#include "LMNoteDocument.h"
#include "LVBoxMatch.h"
#include "LVDiagramMerge.h"
#include "LVMergeParts.h"

using namespace LVMerge;

namespace {

const std::string& SheetName(const TKRTJsonValue& ASheet) { return ASheet.Get("caption").AsString(); }

std::vector<std::string> SheetNames(const TKRTJsonValue& ANote) {
  std::vector<std::string> names;
  for (const TKRTJsonValue& s : ANote.Get("sheets").AsArray()) names.push_back(SheetName(s));
  return names;
}

// The sheets of three versions of a note, merged.
class TSheetsMerge {
 public:
  // Keeps references into the three notes and to the conflict list, so all four must outlive the
  // object. Identify runs here, so FItems and FOrder are ready before Sheets() is called.
  TSheetsMerge(const TKRTJsonValue& ABase, const TKRTJsonValue& AOurs, const TKRTJsonValue& ATheirs,
               std::vector<std::string>& AConflicts)
      : FBase(ABase.Get("sheets").AsArray()), FOurs(AOurs.Get("sheets").AsArray()),
        FTheirs(ATheirs.Get("sheets").AsArray()), FConflicts(AConflicts) {
    Identify(SheetNames(ABase), SheetNames(AOurs), SheetNames(ATheirs));
  }

  TKRTJsonValue Sheets() const;

 private:
  // One sheet across the versions, as indexes into FBase, FOurs and FTheirs; -1 where a version
  // lacks it. Its id is its position in FItems.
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
  // The first ids equal the base sheet indexes; added sheets get the ids after them. The base
  // sequence below relies on this.
  FItems.resize(ABase.size());
  // For each sheet of a side, the id of its item. What is still -1 after the matching was added by
  // that side.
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
  // Sheets added on both sides have no base to match through, so they pair by name.
  std::unordered_map<std::string, int> added;  // a sheet name OURS added, once
  for (int o = 0; o < int(AOurs.size()); ++o) {
    if (ofOurs[o] >= 0) continue;
    ofOurs[o] = int(FItems.size());
    FItems.push_back({-1, o, -1});
    // A name that OURS added twice is marked -1, as it is unclear which of the two THEIRS means;
    // THEIRS's sheet of that name then becomes an item of its own.
    if (!added.emplace(AOurs[o], ofOurs[o]).second) added[AOurs[o]] = -1;
  }
  for (int t = 0; t < int(ATheirs.size()); ++t) {
    if (ofTheirs[t] >= 0) continue;
    const auto it = added.find(ATheirs[t]);
    // The test of Theirs lets an added sheet of OURS take one partner only: if THEIRS added "A"
    // twice and OURS once, the first pairs and the second stands alone.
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
    // With a base sheet and at most one side left, the sheet goes if both deleted it, and
    // otherwise stays only if the remaining side differs from the base. So a base item that stays
    // with one side missing is a change against a deletion, which Sheets() relies on.
    if (item.Ours < 0 && item.Theirs < 0) return false;
    const TKRTJsonValue& kept = item.Ours >= 0 ? FOurs[item.Ours] : FTheirs[item.Theirs];
    return kept != FBase[item.Base];
  };
  // Dropped sheets leave all three sequences before the orders are merged.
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
  // Stands in for the base diagram of a sheet that both sides added.
  static const TKRTJsonValue empty = ReadJson(R"({ "rootShapes" : [] })");
  const TKRTJsonValue& ours = FOurs[AItem.Ours];
  const TKRTJsonValue& theirs = FTheirs[AItem.Theirs];
  // Null when both sides added the sheet. The box merge then gets the empty diagram instead, while
  // the member merges get the null pointer.
  const TKRTJsonValue* base = AItem.Base >= 0 ? &FBase[AItem.Base] : nullptr;
  const TKRTJsonValue& oursDiagram = ours.Get("diagram");
  const TKRTJsonValue& theirsDiagram = theirs.Get("diagram");
  const TKRTJsonValue& baseDiagram = base ? base->Get("diagram") : empty;
  const std::string& name = SheetName(ours);
  TKRTJsonValue rootShapes = TLVDiagramMerge(baseDiagram, oursDiagram, theirsDiagram, name, FConflicts).Roots();
  std::vector<TKRTJsonValue> conflicts;
  const auto conflict = [&](const char* AWhat, std::string_view AMember, const TKRTJsonValue& AOurs,
                            const TKRTJsonValue& ATheirs) {
    FConflicts.push_back("シート " + Quoted(name) + ": 両方が" + AWhat + "を別々に変更しました");
    const auto shown = [&](const TKRTJsonValue& AVersion) {
      const TKRTJsonValue* value = AVersion.Find(AMember);
      // A string is shown as it is, another value as JSON, and a member the version lacks by the
      // caption for deleted things.
      TKRTJsonValue leaf = Leaf("", false);
      *leaf.Find("caption") = value ? (value->Type() == TKRTJsonType::String ? value->AsString() : WriteJson(*value))
                                    : std::string(kLVDeletedCaption);
      return leaf;
    };
    conflicts.push_back(ConflictBox(shown(AOurs), shown(ATheirs)));
  };
  TKRTJsonValue sheet = TKRTJsonValue::NewObject();
  // The caption and the diagram are left out here because they are merged on their own below.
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
  // The kind may be absent, and then none is written. Comparing addresses, not values, tells
  // whether the chosen member is the one inside OURS's diagram.
  if (const TKRTJsonValue* kind = ChosenMember(baseVersion, &oursDiagram, &theirsDiagram, "diagramType", kindClash))
    InsertLike(diagram, "diagramType", LVCopyJson(*kind), kind == oursDiagram.Find("diagramType") ? oursDiagram : theirsDiagram);
  if (kindClash) conflict("図の種類", "diagramType", oursDiagram, theirsDiagram);
  // Inserting at the front from last to first keeps their order: name and kind clashes end up as
  // name, kind, then the merged boxes.
  for (auto it = conflicts.rbegin(); it != conflicts.rend(); ++it) {
    auto& roots = rootShapes.AsArray();
    roots.insert(roots.begin(), std::move(*it));
  }
  InsertLike(diagram, "rootShapes", std::move(rootShapes), oursDiagram);
  InsertLike(sheet, "diagram", std::move(diagram), ours);
  return sheet;
}

// Needs an item with exactly one side present. The changed sheet is kept whole, with a conflict
// box put before its roots.
TKRTJsonValue TSheetsMerge::KeptOverDeletion(const TItem& AItem) const {
  const bool oursKept = AItem.Ours >= 0;
  TKRTJsonValue sheet = LVCopyJson(oursKept ? FOurs[AItem.Ours] : FTheirs[AItem.Theirs]);
  FConflicts.push_back("シート " + Quoted(SheetName(sheet)) + ": " + (oursKept ? "THEIRS" : "OURS") +
                       " が削除し、" + (oursKept ? "OURS" : "THEIRS") + " が変更しました");
  auto& roots = sheet.Find("diagram")->Find("rootShapes")->AsArray();
  // OURS's state comes first, THEIRS's second: when OURS deleted the sheet, the first child
  // carries the deleted caption and the second the changed one.
  roots.insert(roots.begin(), ConflictBox(Leaf(oursKept ? kLVChangedCaption : kLVDeletedCaption, false),
                                          Leaf(oursKept ? kLVDeletedCaption : kLVChangedCaption, false)));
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
  // Happens for instance when the base has A and B, OURS deletes A, THEIRS deletes B, and neither
  // changed the sheet it kept.
  if (sheets.AsArray().empty()) {
    // Each side deleted the sheets the other kept: a note keeps one sheet.
    result.Conflicts.push_back("両方があわせてすべてのシートを削除しました (OURS の最初のシートを残します)");
    sheets.Append(LVCopyJson(AOurs.Get("sheets").AsArray().front()));
  }
  // Taken after the fallback above, so it is at least 0.
  const int last = int(sheets.AsArray().size()) - 1;
  result.Note = TKRTJsonValue::NewObject();
  if (MergeMembers(&ABase, &AOurs, &ATheirs, {"selectIndex", "drawStartIndex", "sheets"}, result.Note))
    result.Conflicts.push_back("ノートのその他のメンバーを両方が別々に変更しました (OURS のものを残します)");
  // OURS's index may lie beyond the merged sheets: index 4 with three sheets left becomes 2.
  InsertLike(result.Note, "selectIndex", std::min(AOurs.Get("selectIndex").AsInt32(), last), AOurs);
  if (const TKRTJsonValue* start = AOurs.Find("drawStartIndex"))
    InsertLike(result.Note, "drawStartIndex", LVCopyJson(*start), AOurs);
  InsertLike(result.Note, "sheets", std::move(sheets), AOurs);
  ValidateNoteDocument(result.Note);
  return result;
}
