// A note's sheets: adding, deleting, moving, renaming, and the switch
// protocol that stores the diagram on show into the sheet being left and
// loads the sheet being entered. What the user does here is recorded in the
// note's undo history; the history replays it through the *At operations.
#include <algorithm>

#include "LMMainFormLink.h"
#include "LMNote.h"
#include "LMSheetSteps.h"
#include "LMTabBarDetached.h"

namespace {

// Diagram changes inside do not mark the note by themselves.
class TQuiet {
 public:
  explicit TQuiet(TLNNote& ANote) : FNote(ANote) { FNote.BeginQuiet(); }
  ~TQuiet() { FNote.EndQuiet(); }
  TQuiet(const TQuiet&) = delete;
  TQuiet& operator=(const TQuiet&) = delete;

 private:
  TLNNote& FNote;
};

}  // namespace

TLNSheet* TLNNote::AddSheet(const std::string& ACaption, bool AStoreCurrent) {
  if (AStoreCurrent) StoreCurrentSheet();
  // Clearing the diagram is no change of the note: unsaved changes from
  // before keep their mark, and a note without any stays without it.
  TQuiet quiet(*this);
  // Selects the new tab at once; it has no sheet yet, so nothing is shown.
  FTabBar->AddTab()->SetCaption(ACaption);
  auto sheet = std::make_unique<TLNSheet>();
  sheet->SetCaption(ACaption);
  FDiagram->Clear();
  // A new sheet is drawn by hand: it keeps the PAD look of the sheet it was
  // added from, but none of what an import knew about that sheet's code.
  if (FDiagram->Diagram()->IsPadMode()) FDiagram->Diagram()->SetPadModeText("{}");
  FDiagram->AddRoot();
  sheet->SetDiagramText(FDiagram->JSONText());
  FSheets.push_back(std::move(sheet));
  return FSheets.back().get();
}

void TLNNote::AddNewSheet() {
  std::string name;
  for (int n = 1;; ++n) {
    name = "Sheet" + std::to_string(n);
    if (FTabBar->IndexOfCaption(name) < 0) break;
  }
  StoreCurrentSheet();
  const TLNSelection before = CurrentSelection();
  AddSheet(name, false);
  RecordStep(std::make_unique<TLNSheetStep>(true, SheetCount() - 1, nullptr, before, CurrentSelection()));
}

void TLNNote::DeleteSheet(int AIndex) {
  const int count = FTabBar->Tabs().Count();
  if (count <= 1 || AIndex < 0 || AIndex >= count) return;
  // A caption being typed belongs to the sheet on show: it is committed
  // there while that sheet is still the current one.
  StoreCurrentSheet();
  const TLNSelection before = CurrentSelection();
  // The selection stays on its sheet, or goes to the one that takes the
  // deleted one's place (the one before it when the last goes).
  const int selected = FTabBar->SelectIndex();
  const int after = selected > AIndex ? selected - 1 : std::min(selected, count - 2);
  std::unique_ptr<TLNSheet> sheet = TakeSheetAt(AIndex, after);
  RecordStep(std::make_unique<TLNSheetStep>(false, AIndex, std::move(sheet), before, CurrentSelection()));
}

void TLNNote::SwapSheetsAlong(int AToIndex, int AFromIndex) {
  const int step = AToIndex < AFromIndex ? -1 : 1;
  for (int d = AFromIndex; d != AToIndex; d += step) std::swap(FSheets[d + step], FSheets[d]);
}

void TLNNote::MoveSheet(int AToIndex, int AFromIndex) {
  if (AToIndex == AFromIndex || AToIndex < 0 || AFromIndex < 0 || AToIndex >= SheetCount() ||
      AFromIndex >= SheetCount())
    return;
  TQuiet quiet(*this);
  // Another tab than the selected one was dragged: the diagram on show is
  // stored while the sheets still have their old order.
  const bool otherTab = FTabBar->SelectIndex() != AFromIndex;
  if (otherTab) StoreCurrentSheet();
  const TLNSelection before = CurrentSelection();
  SwapSheetsAlong(AToIndex, AFromIndex);
  if (otherTab) ShowSheet(AToIndex);
  // The bar selects the moved tab once this returns.
  TLNSelection after = CurrentSelection();
  after.Sheet = AToIndex;
  RecordStep(std::make_unique<TLNSheetMoveStep>(AToIndex, AFromIndex, before, std::move(after)));
}

void TLNNote::RenameByTab(int AIndex, const std::string& ACaption) {
  if (AIndex < 0 || AIndex >= SheetCount() || FSheets[AIndex]->Caption() == ACaption) return;
  const std::string before = FSheets[AIndex]->Caption();
  FSheets[AIndex]->SetCaption(ACaption);
  RecordStep(std::make_unique<TLNSheetRenameStep>(AIndex, before, ACaption, CurrentSelection()));
}

void TLNNote::ShowSheet(int AIndex) {
  if (!FDiagram || AIndex < 0 || AIndex >= SheetCount()) return;
  FDiagram->LoadFromJSONText(FSheets[AIndex]->DiagramText());
  FDiagram->SetZoom(FSheets[AIndex]->Zoom());
  TKRTBoxFlowDiagram& D = DiagramControl();
  for (const TLNNodePath& path : FSheets[AIndex]->Folded()) D.SetFolded(path.Resolve(D), true);
  // The box a load leaves selected may lie folded away: the fold that hides
  // it takes the selection instead, so the folds stay.
  TKRTBoxFlowDiagram::TNode* selected = D.SelectedNode();
  if (!D.IsHiddenByFold(selected)) return;
  for (TKRTBoxFlowDiagram::TNode* a = selected->Parent(); a; a = a->Parent())
    if (D.IsFolded(a)) selected = a;
  D.SelectNode(selected);
}

void TLNNote::StoreCurrentSheet() {
  TLNSheet* sheet = CurrentSheet();
  if (!sheet) return;
  // A caption being edited reaches the diagram first.
  CommitCaption();
  sheet->SetDiagramText(FDiagram->JSONText());
  sheet->SetZoom(FDiagram->Zoom());
  const TKRTBoxFlowDiagram& D = DiagramControl();
  std::vector<TLNNodePath> folded;
  for (const TKRTBoxFlowDiagram::TNode* node : D.FoldedNodes()) folded.push_back(TLNNodePath::Of(D, node));
  sheet->SetFolded(std::move(folded));
}

void TLNNote::ClearSheets() {
  FSheets.clear();
  FTabBar->Tabs().Clear();
}

// ---------------------------------------------------------------------------
// The sheet operations as the undo history replays them

void TLNNote::SelectSheetQuietly(int AIndex) {
  {
    TLNTabBarDetached detached(*FTabBar);
    FTabBar->SetSelectIndex(AIndex);
  }
  ShowSheet(FTabBar->SelectIndex());
}

void TLNNote::InsertSheetAt(int AIndex, std::unique_ptr<TLNSheet> ASheet, int ASelect) {
  StoreCurrentSheet();
  TQuiet quiet(*this);
  {
    TLNTabBarDetached detached(*FTabBar);
    FTabBar->AddTab()->SetCaption(ASheet->Caption());
    const int last = SheetCount();
    FSheets.push_back(std::move(ASheet));
    FTabBar->MoveTab(AIndex, last);
    SwapSheetsAlong(AIndex, last);
  }
  SelectSheetQuietly(ASelect);
}

std::unique_ptr<TLNSheet> TLNNote::TakeSheetAt(int AIndex, int ASelect) {
  StoreCurrentSheet();
  TQuiet quiet(*this);
  std::unique_ptr<TLNSheet> sheet;
  {
    TLNTabBarDetached detached(*FTabBar);
    FTabBar->DeleteTab(AIndex);
    sheet = std::move(FSheets.at(AIndex));
    FSheets.erase(FSheets.begin() + AIndex);
  }
  SelectSheetQuietly(ASelect);
  return sheet;
}

void TLNNote::MoveSheetTo(int AToIndex, int AFromIndex, int ASelect) {
  StoreCurrentSheet();
  TQuiet quiet(*this);
  {
    TLNTabBarDetached detached(*FTabBar);
    FTabBar->MoveTab(AToIndex, AFromIndex);
    SwapSheetsAlong(AToIndex, AFromIndex);
  }
  SelectSheetQuietly(ASelect);
}

void TLNNote::RenameSheet(int AIndex, const std::string& ACaption) {
  FSheets.at(AIndex)->SetCaption(ACaption);
  FTabBar->Tabs().Items(AIndex)->SetCaption(ACaption);
}
