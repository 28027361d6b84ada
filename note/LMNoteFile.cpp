// The note file: one line of JSON with the selected sheet, the tab bar's
// scroll position and every sheet with its diagram.
#include <QDateTime>
#include <QFileInfo>
#include <cstdlib>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "KRTFiles.h"
#include "LMFileText.h"
#include "LMNote.h"
#include "LMNoteDocument.h"
#include "LMTabBarDetached.h"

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

namespace {

// Runs AWork; memory that runs out on the way is a failure about the file.
template <class F>
void MindingMemory(F&& AWork, ELNFileError (*AError)(const std::string&, const std::string&),
                   const std::string& AFileName) {
  try {
    AWork();
  } catch (const std::bad_alloc&) {
    throw AError(AFileName, kLNNoMemory);
  }
}

}  // namespace

void CheckNoteFile(const std::string& AFileName) { ReadNoteDocument(AFileName); }

TKRTJsonValue TLNNote::SheetsToJSON() const {
  TKRTJsonValue sheets = TKRTJsonValue::NewArray();
  for (const auto& sheet : FSheets) sheets.Append(sheet->ToJSON());
  return sheets;
}

std::string TLNNote::DocumentText() {
  StoreCurrentSheet();
  std::string text;
  TKRTJsonOut out{&text};
  WriteDocument(out, nullptr);
  FSizeSeen = static_cast<long long>(text.size());
  FGrowthSince = 0;
  return text;
}

std::size_t TLNNote::DocumentSize() const {
  TKRTJsonOut out;
  WriteDocument(out, CurrentSheet());
  return out.Size;
}

void TLNNote::WriteDocument(TKRTJsonOut& AOut, const TLNSheet* ALive) const {
  // The sheets hold their diagrams as JSON text already: spliced in as they
  // are, in the writer's form, rather than read back and written again.
  AOut.Add("{ \"selectIndex\" : " + std::to_string(FTabBar->SelectIndex()) +
           ", \"drawStartIndex\" : " + std::to_string(FTabBar->DrawStartIndex()) + ", \"sheets\" : [");
  for (std::size_t i = 0; i < FSheets.size(); ++i) {
    if (i > 0) AOut.Add(", ");
    AOut.Add("{ \"caption\" : \"");
    AOut.AddEscaped(FSheets[i]->Caption());
    AOut.Add("\", \"diagram\" : ");
    if (FSheets[i].get() == ALive)
      DiagramControl().WriteJSONText(AOut);
    else
      AOut.Add(FSheets[i]->DiagramText());
    AOut.Add(" }");
  }
  AOut.Add("] }");
}

namespace {

// A note's size as the user reads it: in megabytes to a tenth from one up.
QString NoteSizeText(std::size_t ABytes) {
  return ABytes >= (1 << 20) ? QStringLiteral("%1 MB").arg(double(ABytes) / (1 << 20), 0, 'f', 1)
                             : KRTSizeText(qint64(ABytes));
}

}  // namespace

void TLNNote::RequireRoomFor(std::size_t AAddedBytes) {
  if (AAddedBytes == 0) return;
  const std::size_t limit = std::size_t(FMaxFileBytes);
  // An eighth of the limit is left for the changes that are not checked
  // (new empty boxes, fonts) between two counts or writes of the note.
  if (FSizeSeen >= 0 && std::size_t(FSizeSeen) + FGrowthSince + AAddedBytes <= limit - limit / 8) {
    FGrowthSince += AAddedBytes;
    return;
  }
  const std::size_t now = DocumentSize();
  FSizeSeen = static_cast<long long>(now);
  FGrowthSince = 0;
  const std::size_t size = now + AAddedBytes;
  if (size <= limit) {
    FGrowthSince = AAddedBytes;
    return;
  }
  throw ELNNoteTooLarge(QStringLiteral("この変更でノートのファイルが %1 になり、開ける大きさの上限 %2 を超えるので、変更しませんでした。")
                            .arg(NoteSizeText(size), KRTSizeText(FMaxFileBytes))
                            .toStdString());
}

void TLNNote::SaveToFile() {
  if (FFileName.empty()) return;
  MindingMemory([this] { WriteFileText(FFileName, DocumentText()); }, LNSaveError, FFileName);
  StampFile();
  SetModified(false);
}

void TLNNote::StampFile() {
  const QFileInfo info(QString::fromStdString(FFileName));
  FDiskSize = info.exists() ? info.size() : -1;
  FDiskTime = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
  FDiskUnknown = false;
}

bool TLNNote::FileChangedOnDisk() const {
  if (FFileName.empty() || (FDiskSize < 0 && !FDiskUnknown)) return false;
  const QFileInfo info(QString::fromStdString(FFileName));
  // A file that is gone has nothing to lose by a save.
  if (!info.exists()) return false;
  // A restored copy that knows nothing of the file there would lose it unseen.
  if (FDiskUnknown) return true;
  return info.size() != FDiskSize || info.lastModified().toMSecsSinceEpoch() != FDiskTime;
}

void TLNNote::LoadFromFile(const std::string& AFileName) {
  MindingMemory([&] { LoadDocument(AFileName); }, LNReadError, AFileName);
#ifdef __GLIBC__
  // The document's value tree is gone; its pages, spread between the boxes,
  // would otherwise stay with the program for as long as it runs.
  malloc_trim(0);
#endif
}

void TLNNote::LoadDocument(const std::string& AFileName) {
  const TKRTJsonValue document = ReadNoteDocument(AFileName);
  const TKRTJsonValue::TArray& elements = document.Get("sheets").AsArray();
  const int selectIndex = document.Get("selectIndex").AsInt32();
  const TKRTJsonValue* drawStart = document.Find("drawStartIndex");

  TLNTabBarDetached detached(*FTabBar);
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
  StampFile();
  FUndo.Clear();  // its steps name the boxes and sheets of what was there before
  FSizeSeen = -1;
  SetModified(false);
}
