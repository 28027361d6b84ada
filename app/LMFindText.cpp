#include "LMFindText.h"

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTJson.h"
#include "LMNote.h"

QString LMFoldForFind(const QString& AText) {
  return AText.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

std::vector<TKRTScreenTransition*> LMDocumentOrder(const TKRTBoxFlowDiagram& ADiagram) {
  std::vector<TKRTScreenTransition*> order;
  order.reserve(size_t(ADiagram.ShapeCount()));
  std::vector<TKRTScreenTransition*> stack;
  for (auto it = ADiagram.Roots().rbegin(); it != ADiagram.Roots().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TKRTScreenTransition* node = stack.back();
    stack.pop_back();
    order.push_back(node);
    for (int i = node->ChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
  }
  return order;
}

namespace {

// The captions of a stored diagram text in document order; a text that is
// not a diagram (the sheet was never shown) has none.
std::vector<std::string> StoredCaptions(const std::string& AText) {
  std::vector<std::string> captions;
  if (AText.empty()) return captions;
  const TKRTJsonValue diagram = ReadJson(AText);
  const TKRTJsonValue* roots = diagram.Type() == TKRTJsonType::Object ? diagram.Find("rootShapes") : nullptr;
  if (!roots || roots->Type() != TKRTJsonType::Array) return captions;
  std::vector<const TKRTJsonValue*> stack;
  for (auto it = roots->AsArray().rbegin(); it != roots->AsArray().rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const TKRTJsonValue* box = stack.back();
    stack.pop_back();
    if (box->Type() != TKRTJsonType::Object) continue;
    const TKRTJsonValue* caption = box->Find("caption");
    captions.push_back(caption && caption->Type() == TKRTJsonType::String ? caption->AsString() : std::string());
    const TKRTJsonValue* children = box->Find("shapes");
    if (!children || children->Type() != TKRTJsonType::Array) continue;
    for (auto it = children->AsArray().rbegin(); it != children->AsArray().rend(); ++it) stack.push_back(&*it);
  }
  return captions;
}

}  // namespace

const QString& TLMFindIndex::Folded(const std::string& ACaption) {
  auto it = FFolded.find(ACaption);
  if (it == FFolded.end()) it = FFolded.emplace(ACaption, LMFoldForFind(QString::fromStdString(ACaption))).first;
  return it->second;
}

void TLMFindIndex::SetSheet(int ASheet, const std::vector<std::string>& ACaptions) {
  if (int(FSheets.size()) <= ASheet) FSheets.resize(size_t(ASheet) + 1);
  TSheet& sheet = FSheets[size_t(ASheet)];
  sheet = TSheet();
  sheet.Captions.reserve(ACaptions.size());
  for (const std::string& caption : ACaptions) sheet.Captions.push_back(Folded(caption));
}

void TLMFindIndex::Update(const TLNNote& ANote) {
  size_t boxes = 0;
  for (const TSheet& sheet : FSheets) boxes += sheet.Captions.size();
  // Edited captions leave their old forms behind: start afresh now and then.
  if (FFolded.size() > 2 * boxes + 4096) FFolded.clear();
  FSheets.resize(size_t(ANote.SheetCount()));
  const TLNSheet* shown = ANote.CurrentSheet();
  for (int i = 0; i < ANote.SheetCount(); ++i) {
    const TLNSheet* sheet = ANote.Sheets(i);
    TSheet& entry = FSheets[size_t(i)];
    if (sheet == shown && ANote.Diagram()) {
      const TKRTBoxFlowDiagram* live = ANote.Diagram()->Diagram();
      if (entry.Live == live && entry.LiveGeneration == live->GeometryGeneration()) continue;
      SetSheet(i, {});
      for (const TKRTScreenTransition* node : LMDocumentOrder(*live)) entry.Captions.push_back(Folded(node->Caption()));
      entry.Live = live;
      entry.LiveGeneration = live->GeometryGeneration();
    } else if (!entry.Stored || entry.StoredText != sheet->DiagramText()) {
      SetSheet(i, StoredCaptions(sheet->DiagramText()));
      entry.Stored = true;
      entry.StoredText = sheet->DiagramText();
    }
  }
}

std::vector<TLMFindHit> TLMFindIndex::Find(const QString& AQuery) const {
  std::vector<TLMFindHit> hits;
  const QString query = LMFoldForFind(AQuery);
  if (query.isEmpty()) return hits;
  for (size_t s = 0; s < FSheets.size(); ++s) {
    const std::vector<QString>& captions = FSheets[s].Captions;
    for (size_t b = 0; b < captions.size(); ++b)
      if (captions[b].contains(query)) hits.push_back({int(s), int(b)});
  }
  return hits;
}
