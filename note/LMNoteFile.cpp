// The note file: one line of JSON with the selected sheet, the tab bar's
// scroll position and every sheet with its diagram.
#include "LMFileText.h"
#include "LMNote.h"
#include "LMNoteDocument.h"

namespace {

// While a file is read, selection changes of the tab bar neither store nor
// show sheets; the handlers come back however the read ends.
class TSelectionHandlersDetached {
 public:
  explicit TSelectionHandlersDetached(TKRTTabBar& ATabBar)
      : FTabBar(ATabBar),
        FOnSelectChange(std::move(ATabBar.OnSelectChange)),
        FOnSelectChangeing(std::move(ATabBar.OnSelectChangeing)) {
    FTabBar.OnSelectChange = nullptr;
    FTabBar.OnSelectChangeing = nullptr;
  }
  ~TSelectionHandlersDetached() {
    FTabBar.OnSelectChange = std::move(FOnSelectChange);
    FTabBar.OnSelectChangeing = std::move(FOnSelectChangeing);
  }
  TSelectionHandlersDetached(const TSelectionHandlersDetached&) = delete;
  TSelectionHandlersDetached& operator=(const TSelectionHandlersDetached&) = delete;

 private:
  TKRTTabBar& FTabBar;
  decltype(TKRTTabBar::OnSelectChange) FOnSelectChange;
  decltype(TKRTTabBar::OnSelectChangeing) FOnSelectChangeing;
};

// The file's note object, checked to the last box before anything changes.
TKRTJsonValue ReadNoteDocument(const std::string& AFileName) {
  const std::string text = ReadFileText(AFileName);
  try {
    if (text.empty()) throw EKRTJsonError("ファイルが空です");
    TKRTJsonValue document = ParseJSON(text);
    ValidateNoteDocument(document);
    return document;
  } catch (const EKRTJsonError& e) {
    throw EKRTJsonError("\"" + AFileName + "\" を開けません: " + e.what());
  }
}

}  // namespace

TKRTJsonValue TLNNote::SheetsToJSON() const {
  TKRTJsonValue sheets = TKRTJsonValue::NewArray();
  for (const auto& sheet : FSheets) sheets.Append(sheet->ToJSON());
  return sheets;
}

void TLNNote::SaveToFile() {
  if (FFileName.empty()) return;
  StoreCurrentSheet();
  TKRTJsonValue note = TKRTJsonValue::NewObject();
  note.Add("selectIndex", FTabBar->SelectIndex())
      .Add("drawStartIndex", FTabBar->DrawStartIndex())
      .Add("sheets", SheetsToJSON());
  WriteFileText(FFileName, WriteJson(note));
  SetModified(false);
}

void TLNNote::LoadFromFile(const std::string& AFileName) {
  const TKRTJsonValue document = ReadNoteDocument(AFileName);
  const TKRTJsonValue::TArray& elements = document.Get("sheets").AsArray();
  const int selectIndex = document.Get("selectIndex").AsInt32();
  const TKRTJsonValue* drawStart = document.Find("drawStartIndex");

  TSelectionHandlersDetached detached(*FTabBar);
  ClearSheets();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    TLNSheet* sheet = AddSheet(std::string(), false);
    sheet->LoadFromJSON(elements[i]);
    FTabBar->Tabs().Items(static_cast<int>(i))->SetCaption(sheet->Caption());
  }
  FTabBar->SetSelectIndex(selectIndex);
  FTabBar->SetDrawStartIndex(drawStart ? drawStart->AsInt32() : 0);
  ResetDiagramFont();
  FDiagram->LoadFromJSON(elements[selectIndex].Get("diagram"));
  SetFileName(AFileName);
  SetModified(false);
}
