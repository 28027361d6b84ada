// A note's sheets: adding, deleting, moving, and the switch protocol that
// stores the diagram on show into the sheet being left and loads the sheet
// being entered.
#include "LMMainFormLink.h"
#include "LMNote.h"

TLNSheet* TLNNote::AddSheet(const std::string& ACaption, bool AStoreCurrent) {
  const bool wasModified = FModified;
  if (AStoreCurrent) StoreCurrentSheet();
  // Selects the new tab at once; it has no sheet yet, so nothing is shown.
  FTabBar->AddTab()->SetCaption(ACaption);
  auto sheet = std::make_unique<TLNSheet>();
  sheet->SetCaption(ACaption);
  FDiagram->Clear();
  FDiagram->AddRoot();
  sheet->SetDiagramText(FDiagram->JSONText());
  // Clearing marked the note modified; unsaved changes from before must keep
  // their mark, or the note would close without the save question.
  SetModified(wasModified);
  FSheets.push_back(std::move(sheet));
  return FSheets.back().get();
}

void TLNNote::AddNewSheet() {
  std::string name;
  for (int n = 1;; ++n) {
    name = "Sheet" + std::to_string(n);
    if (FTabBar->IndexOfCaption(name) < 0) break;
  }
  AddSheet(name, true);
}

void TLNNote::DeleteSheet(int AIndex) {
  const int count = FTabBar->Tabs().Count();
  if (count <= 1 || AIndex < 0 || AIndex >= count) return;
  FTabBar->Tabs().Delete(AIndex);
  FSheets.erase(FSheets.begin() + AIndex);
  FDiagram->LoadFromJSONText(FSheets.at(FTabBar->SelectIndex())->DiagramText());
  SetModified(true);
}

void TLNNote::MoveSheet(int AToIndex, int AFromIndex) {
  if (AToIndex == AFromIndex || AToIndex < 0 || AFromIndex < 0 || AToIndex >= SheetCount() ||
      AFromIndex >= SheetCount())
    return;
  // Another tab than the selected one was dragged: the diagram on show is
  // stored while the sheets still have their old order.
  const bool otherTab = FTabBar->SelectIndex() != AFromIndex;
  if (otherTab) StoreCurrentSheet();
  const int step = AToIndex < AFromIndex ? -1 : 1;
  for (int d = AFromIndex; d != AToIndex; d += step) std::swap(FSheets[d + step], FSheets[d]);
  if (otherTab) ShowSheet(AToIndex);
}

void TLNNote::ShowSheet(int AIndex) {
  if (!FDiagram || AIndex < 0 || AIndex >= SheetCount()) return;
  FDiagram->LoadFromJSONText(FSheets[AIndex]->DiagramText());
}

void TLNNote::StoreCurrentSheet() {
  TLNSheet* sheet = CurrentSheet();
  if (!sheet) return;
  // A caption being edited reaches the diagram first.
  CommitCaption();
  sheet->SetDiagramText(FDiagram->JSONText());
}

void TLNNote::ClearSheets() {
  FSheets.clear();
  FTabBar->Tabs().Clear();
}
