/*
 * Describes how one note differs from another, as text lines and as one mark for each box of a
 * sheet. Both ways pair the sheets with LVSheetPartners first, then build a box tree of each sheet
 * in a pair and let TLVBoxMatch pair the boxes. What has no partner was removed or added; paired
 * boxes are compared by content and place. The trees point into the notes' JSON, so both notes
 * must stay alive and unchanged during the comparison. LVBoxPath, which names a box in these
 * lines, also serves the merge's conflict lines.
 */
#include "LVNoteDiff.h"

#include <algorithm>
#include <vector>

#include "LVBoxMatch.h"
#include "LVBoxTree.h"
#include "LVNoteText.h"

namespace {

// Enough to tell where a box is without a line that fills the screen.
constexpr int kPathBoxes = 6;

std::string Quoted(const std::string& AText) { return "\"" + LVShownCaption(AText) + "\""; }

const TKRTJsonValue& SheetsOf(const TKRTJsonValue& ANote) { return ANote.Get("sheets"); }
const std::string& SheetName(const TKRTJsonValue& ASheet) { return ASheet.Get("caption").AsString(); }

std::string KindOf(const TKRTJsonValue& ADiagram) {
  const TKRTJsonValue* kind = ADiagram.Find("diagramType");
  return kind ? LVEscapeLine(kind->AsString()) : "(なし)";
}

// Whether the two objects hold the same members, those named in ASkip left out.
bool SameMembersBut(const TKRTJsonValue& A, const TKRTJsonValue& B,
                    std::initializer_list<std::string_view> ASkip) {
  const auto skipped = [&](const std::string& AName) {
    for (std::string_view s : ASkip)
      if (AName == s) return true;
    return false;
  };
  const auto& a = A.AsObject();
  const auto& b = B.AsObject();
  std::size_t i = 0, j = 0;
  // Both lists are walked in step, each passing over its own skipped names, so the order of the
  // members counts: "a", "b" against "b", "a" is a difference.
  for (;; ++i, ++j) {
    while (i < a.size() && skipped(a[i].Name)) ++i;
    while (j < b.size() && skipped(b[j].Name)) ++j;
    // One list has run out; they are the same only if the other has too, otherwise it has a member
    // left over.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i].Name != b[j].Name || a[i].Value != b[j].Value) return false;
  }
}

// No font, no "bold" member and a "bold" that is not a Boolean all count as not bold.
bool IsBold(const TKRTJsonValue* AFont) {
  const TKRTJsonValue* bold = AFont ? AFont->Find("bold") : nullptr;
  return bold && bold->Type() == TKRTJsonType::Boolean && bold->AsBoolean();
}

// What differs between two versions of one box, joined by "、".
std::string ContentChanges(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew) {
  std::vector<std::string> changes;
  const std::string& oldCaption = AOld.Get("caption").AsString();
  const std::string& newCaption = ANew.Get("caption").AsString();
  if (oldCaption != newCaption) changes.push_back("見出し " + Quoted(oldCaption) + " → " + Quoted(newCaption));
  const TKRTJsonValue* oldFont = AOld.Find("font");
  const TKRTJsonValue* newFont = ANew.Find("font");
  if (!LVSameMember(AOld, ANew, "font")) {
    // The bold wording is used only when the rest of the font is the same. A change of size and
    // bold together, or a font that only one version has, is reported as a font change.
    if (oldFont && newFont && SameMembersBut(*oldFont, *newFont, {"bold"}))
      changes.push_back(IsBold(newFont) ? "太字にした" : "太字をやめた");
    else
      changes.push_back("フォント");
  }
  if (!SameMembersBut(AOld, ANew, {"caption", "font", "shapes"})) changes.push_back("その他のメンバー");
  std::string text;
  for (const std::string& c : changes) text += (text.empty() ? "" : "、") + c;
  return text;
}

// The boxes of the subtree that have no partner.
int UnpairedIn(const TLVBoxTree& ATree, int ABox, const std::vector<int>& APartner) {
  // A subtree is the unbroken run of indexes from its top up to End, so no walk over the children
  // is needed. Paired boxes in it, such as one moved there from elsewhere, are not counted.
  int count = 0;
  for (int k = ABox; k < ATree.Box(ABox).End; ++k) count += APartner[k] < 0;
  return count;
}

// ABoxes includes the box that the line already names, hence the minus one: 3 gives "ほか 2 個", and
// 1 gives no suffix.
std::string Count(int ABoxes) {
  return ABoxes > 1 ? " (ほか " + std::to_string(ABoxes - 1) + " 個の図形を含む)" : "";
}

// Collects the indented lines for one pair of sheets; Lines left empty tells the caller to leave
// out the sheet's heading as well.
class TSheetReport {
 public:
  std::vector<std::string> Lines;

  void Compare(const TKRTJsonValue& AOldSheet, const TKRTJsonValue& ANewSheet) {
    const TKRTJsonValue& oldDiagram = AOldSheet.Get("diagram");
    const TKRTJsonValue& newDiagram = ANewSheet.Get("diagram");
    if (SheetName(AOldSheet) != SheetName(ANewSheet))
      Add("名前: " + Quoted(SheetName(AOldSheet)) + " → " + Quoted(SheetName(ANewSheet)));
    if (!LVSameMember(oldDiagram, newDiagram, "diagramType"))
      Add("種類: " + KindOf(oldDiagram) + " → " + KindOf(newDiagram));
    if (!SameMembersBut(AOldSheet, ANewSheet, {"caption", "diagram"}) ||
        !SameMembersBut(oldDiagram, newDiagram, {"diagramType", "rootShapes"}))
      Add("シートのその他のメンバー");
    const TLVBoxTree oldTree(oldDiagram), newTree(newDiagram);
    const TLVBoxMatch match(oldTree, newTree);
    std::vector<int> newOf(oldTree.Size()), oldOf(newTree.Size());
    for (int i = 0; i < oldTree.Size(); ++i) newOf[i] = match.NewOf(i);
    for (int j = 0; j < newTree.Size(); ++j) oldOf[j] = match.OldOf(j);
    for (int i = 0; i < oldTree.Size(); ++i) {
      const int parent = oldTree.Box(i).Parent;
      // Only the top of a removed subtree gets a line. If a box goes together with its two
      // children, the children's parent has no partner either, so they appear only in the count.
      if (newOf[i] < 0 && (parent < 0 || newOf[parent] >= 0))
        Add("削除: " + LVBoxPath(oldTree, i) + Count(UnpairedIn(oldTree, i, newOf)));
    }
    const std::vector<bool> moved = match.MovedBoxes();
    for (int j = 0; j < newTree.Size(); ++j) {
      const int parent = newTree.Box(j).Parent;
      const int i = oldOf[j];
      if (i < 0) {
        // The same rule as for removals, seen from the new tree: a box under an added parent is
        // covered by that parent's line.
        if (parent < 0 || oldOf[parent] >= 0) Add("追加: " + LVBoxPath(newTree, j) + Count(UnpairedIn(newTree, j, oldOf)));
        continue;
      }
      // No else here: a box that was both edited and moved gets a line for each.
      if (!LVSameContent(*oldTree.Box(i).Node, *newTree.Box(j).Node))
        Add("変更: " + LVBoxPath(newTree, j) + ": " + ContentChanges(*oldTree.Box(i).Node, *newTree.Box(j).Node));
      if (!moved[j]) continue;
      // Under the same parent the two paths would not show the move, so the positions are given,
      // counted from 1: Position 0 to 2 reads "1 番目 → 3 番目".
      if (match.KeepsParent(j))
        Add("移動: " + LVBoxPath(newTree, j) + ": " + std::to_string(oldTree.Box(i).Position + 1) + " 番目 → " +
            std::to_string(newTree.Box(j).Position + 1) + " 番目");
      else
        Add("移動: " + LVBoxPath(oldTree, i) + " → " + LVBoxPath(newTree, j));
    }
  }

  void Add(std::string ALine) { Lines.push_back("  " + std::move(ALine)); }
};

int BoxCount(const TKRTJsonValue& ASheet) { return TLVBoxTree(ASheet.Get("diagram")).Size(); }

}  // namespace

std::string LVBoxPath(const TLVBoxTree& ATree, int ABox) {
  std::vector<int> chain;
  int k = ABox;
  // Climbs from the box to its ancestors and stops at a root or after kPathBoxes boxes. A k that
  // is still a box means that ancestors were left out, which "…" shows: at depth 8 the path has
  // "…" and the lowest six captions.
  for (; k >= 0 && int(chain.size()) < kPathBoxes; k = ATree.Box(k).Parent) chain.push_back(k);
  std::string path = k >= 0 ? "…" : "";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += " › ";
    const std::string& caption = ATree.Caption(*it);
    path += caption.empty() ? "(空)" : LVShownCaption(caption);
  }
  return path;
}

std::string LVNoteDifferences(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew) {
  std::string report;
  // "selectIndex" and "drawStartIndex" are passed over, so notes that differ only there give an
  // empty report, and LVDiffFiles answers false.
  if (!SameMembersBut(AOld, ANew, {"selectIndex", "drawStartIndex", "sheets"}))
    report += "ノートのその他のメンバーが違います\n";
  const auto& oldSheets = SheetsOf(AOld).AsArray();
  const auto& newSheets = SheetsOf(ANew).AsArray();
  std::vector<std::string> oldNames, newNames;
  for (const TKRTJsonValue& s : oldSheets) oldNames.push_back(SheetName(s));
  for (const TKRTJsonValue& s : newSheets) newNames.push_back(SheetName(s));
  const std::vector<int> newOf = LVSheetPartners(AOld, ANew);
  std::vector<int> oldOf(newSheets.size(), -1);
  std::vector<int> kept, keptOrder;
  for (int i = 0; i < int(oldSheets.size()); ++i)
    if (newOf[i] >= 0) oldOf[newOf[i]] = i;
  for (int j = 0; j < int(newSheets.size()); ++j)
    if (oldOf[j] >= 0) kept.push_back(j), keptOrder.push_back(oldOf[j]);
  std::vector<bool> inOrder(newSheets.size(), false);
  // The sheets in a longest run that kept its order count as unmoved, so few are reported. Old A,
  // B, C and new C, A, B give keptOrder 2, 0, 1; the run 0, 1 covers A and B, and only C is
  // reported, from 3 to 1.
  for (int k : LVLongestIncreasing(keptOrder)) inOrder[kept[k]] = true;
  for (int i = 0; i < int(oldSheets.size()); ++i)
    if (newOf[i] < 0)
      report += "シートの削除: " + Quoted(oldNames[i]) + " (図形 " + std::to_string(BoxCount(oldSheets[i])) + " 個)\n";
  for (int j = 0; j < int(newSheets.size()); ++j) {
    if (oldOf[j] < 0) {
      report += "シートの追加: " + Quoted(newNames[j]) + " (図形 " + std::to_string(BoxCount(newSheets[j])) + " 個)\n";
      continue;
    }
    TSheetReport sheet;
    // Added before Compare, so a sheet that only changed its place still gets its heading.
    if (!inOrder[j])
      sheet.Add("順番: " + std::to_string(oldOf[j] + 1) + " 番目 → " + std::to_string(j + 1) + " 番目");
    sheet.Compare(oldSheets[oldOf[j]], newSheets[j]);
    if (sheet.Lines.empty()) continue;
    report += "シート " + Quoted(newNames[j]) + ":\n";
    for (const std::string& line : sheet.Lines) report += line + "\n";
  }
  return report;
}

std::vector<int> LVSheetPartners(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew) {
  const auto& oldSheets = SheetsOf(AOld).AsArray();
  const auto& newSheets = SheetsOf(ANew).AsArray();
  std::vector<std::string> oldNames, newNames;
  for (const TKRTJsonValue& s : oldSheets) oldNames.push_back(SheetName(s));
  for (const TKRTJsonValue& s : newSheets) newNames.push_back(SheetName(s));
  // The diagrams are offered besides the names, as a pair may have different names: Compare
  // reports that as a renaming. The result holds the new sheet's index for each old sheet,
  // negative where there is none.
  return LVMatchNames(oldNames, newNames, [&](int AOldSheet, int ANewSheet) {
    return LVSimilarDiagrams(oldSheets[AOldSheet].Get("diagram"), newSheets[ANewSheet].Get("diagram"));
  });
}

// ASheet must be a valid index into ANew's sheets. The result runs parallel to the boxes of that
// sheet's tree, in document order.
std::vector<TLVBoxChange> LVSheetBoxChanges(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew, int ASheet) {
  const TKRTJsonValue& newSheet = SheetsOf(ANew).AsArray()[std::size_t(ASheet)];
  const TLVBoxTree newTree(newSheet.Get("diagram"));
  const std::vector<int> partners = LVSheetPartners(AOld, ANew);
  const auto it = std::find(partners.begin(), partners.end(), ASheet);
  // The sheet itself is new, so all its boxes are.
  if (it == partners.end()) return std::vector<TLVBoxChange>(std::size_t(newTree.Size()), TLVBoxChange::Added);
  const TLVBoxTree oldTree(SheetsOf(AOld).AsArray()[std::size_t(it - partners.begin())].Get("diagram"));
  const TLVBoxMatch match(oldTree, newTree);
  const std::vector<bool> moved = match.MovedBoxes();
  std::vector<TLVBoxChange> changes(std::size_t(newTree.Size()), TLVBoxChange::None);
  for (int j = 0; j < newTree.Size(); ++j) {
    const int i = match.OldOf(j);
    // A box has room for one mark, so the order of the tests ranks them: a box both edited and
    // moved shows as Changed, while the text report tells both.
    if (i < 0) changes[j] = TLVBoxChange::Added;
    else if (!LVSameContent(*oldTree.Box(i).Node, *newTree.Box(j).Node)) changes[j] = TLVBoxChange::Changed;
    else if (moved[j]) changes[j] = TLVBoxChange::Moved;
  }
  // A box that went is shown on the nearest kept box above it.
  for (int i = 0; i < oldTree.Size(); ++i) {
    if (match.NewOf(i) >= 0) continue;
    int above = oldTree.Box(i).Parent;
    if (above >= 0 && match.NewOf(above) < 0) continue;  // inside a subtree that went: its top tells
    const int j = match.NewOf(above);
    // Only an unmarked box takes this mark; one that is already Changed or Moved keeps its own.
    if (j >= 0 && changes[j] == TLVBoxChange::None) changes[j] = TLVBoxChange::LostChildren;
  }
  return changes;
}
