/*
 * Keeps a folded copy of the captions of each sheet, so that a search is a plain substring test.
 * The sheet on show is walked box by box, the others are read from their stored JSON; both ways
 * list a parent before its children, so box numbers agree. Prepare works ahead, walking in timed
 * slices and leaving the JSON to one worker thread, while Update completes at once whatever is
 * missing and must run before Find for current hits. The worker hands over its results in FRead
 * under a lock; the other tables belong to the calling thread.
 */
#include "LMFindText.h"

#include <QElapsedTimer>
#include <algorithm>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTJson.h"
#include "LMNote.h"

QString LMFoldForFind(const QString& AText) {
  // Compatibility normalization makes full-width and ordinary letters equal, and case folding does
  // the same for capitals: a full-width "ＡＢＣ" and "abc" both become "abc".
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
    // Children go on the stack last first, so they come off in order: a root A with children B and
    // C gives A, B, C.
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
    // A box without a caption text still gets an empty entry: a hit is a position in this list,
    // and a gap would shift all the boxes after it.
    captions.push_back(caption && caption->Type() == TKRTJsonType::String ? caption->AsString() : std::string());
    const TKRTJsonValue* children = box->Find("shapes");
    if (!children || children->Type() != TKRTJsonType::Array) continue;
    for (auto it = children->AsArray().rbegin(); it != children->AsArray().rend(); ++it) stack.push_back(&*it);
  }
  return captions;
}

}  // namespace

// Boxes walked between two looks at the clock.
constexpr int WalkStep = 256;

TLMFindIndex::TLMFindIndex() { FWorker.setMaxThreadCount(1); }

// Queued reads use this object's lock and result list, so they must end before the members go.
TLMFindIndex::~TLMFindIndex() { FWorker.waitForDone(); }

const QString& TLMFindIndex::Folded(const std::string& ACaption) {
  if (const auto it = FFolded.find(ACaption); it != FFolded.end()) return it->second;
  const auto before = FFoldedBefore.find(ACaption);
  QString folded = before != FFoldedBefore.end() ? std::move(before->second) : LMFoldForFind(QString::fromStdString(ACaption));
  return FFolded.emplace(ACaption, std::move(folded)).first->second;
}

bool TLMFindIndex::HoldsText(const TSheet& ASheet, const std::shared_ptr<const std::string>& AText) {
  // The pointers are compared first, which spares comparing the whole text while the sheet still
  // shares the same string.
  return ASheet.StoredText && (ASheet.StoredText == AText || *ASheet.StoredText == *AText);
}

void TLMFindIndex::SetSheet(int ASheet, const std::vector<std::string>& ACaptions) {
  if (int(FSheets.size()) <= ASheet) FSheets.resize(size_t(ASheet) + 1);
  TSheet& sheet = FSheets[size_t(ASheet)];
  sheet = TSheet();
  sheet.Captions.reserve(ACaptions.size());
  for (const std::string& caption : ACaptions) sheet.Captions.push_back(Folded(caption));
}

// Gives each sheet an entry, so that the loops can index FSheets. What an entry kept from before
// holds is then checked by its text or stamp, so another note's captions are not taken for this
// one's.
void TLMFindIndex::Sized(const TLNNote& ANote) { FSheets.resize(size_t(ANote.SheetCount())); }

// Walks the live boxes with a stack of parents and their next child, kept in FWalk so that a later
// call goes on where this one stopped. False means the time ran out; a negative AMs sets no limit.
// A changed stamp throws the partial walk away, since its box pointers may no longer hold.
bool TLMFindIndex::WalkLive(const TLNNote& ANote, int ASheet, qint64 AMs) {
  const TKRTBoxFlowDiagram* live = ANote.Diagram()->Diagram();
  const TKRTDiagramStamp stamp = TKRTDiagramStamp::Of(live);
  TSheet& entry = FSheets[size_t(ASheet)];
  if (!entry.StoredText && entry.Live == stamp) return true;
  if (FWalk.Sheet != ASheet || FWalk.Stamp != stamp) {
    // The same sheet under another stamp means that an edit cut a walk short; turning to another
    // sheet does not count.
    FInterrupted = FWalk.Sheet == ASheet;
    FWalk = TWalk();
    FWalk.Sheet = ASheet;
    FWalk.Stamp = stamp;
    FWalk.Captions.reserve(size_t(live->ShapeCount()));
    // Edited captions leave their old forms behind: those still in use move over.
    if (FFolded.size() > 2 * size_t(live->ShapeCount()) + 4096) {
      // With 1000 boxes this happens above 6096 forms. Folded moves the forms it meets again out
      // of the old table, and the end of the walk clears the rest.
      FFoldedBefore = std::move(FFolded);
      FFolded.clear();
    }
    // Room made now: growing it on the way moves every form in one slice.
    FFolded.reserve(FFolded.size() + size_t(live->ShapeCount()));
  }
  QElapsedTimer clock;
  clock.start();
  for (int step = 1;; ++step) {
    if (AMs >= 0 && step % WalkStep == 0 && clock.elapsed() >= AMs) return false;
    const TKRTScreenTransition* node = nullptr;
    if (FWalk.Stack.empty()) {
      if (FWalk.NextRoot == live->Roots().size()) break;
      node = live->Roots()[FWalk.NextRoot++].get();
    } else {
      auto& [parent, next] = FWalk.Stack.back();
      if (next == parent->ChildCount()) {
        FWalk.Stack.pop_back();
        continue;
      }
      node = parent->GetChild(next++);
    }
    FWalk.Captions.push_back(Folded(node->Caption()));
    FWalk.Stack.emplace_back(node, 0);
  }
  // The entry is replaced only when the walk is complete; until then it keeps its earlier
  // captions.
  entry = TSheet();
  entry.Live = stamp;
  entry.Captions = std::move(FWalk.Captions);
  FWalk = TWalk();
  FFoldedBefore.clear();
  return true;
}

void TLMFindIndex::TakeReads() {
  std::vector<TRead> read;
  {
    std::lock_guard<std::mutex> hold(FReadLock);
    // Swapping keeps the lock short, so the worker hardly waits to deliver.
    read.swap(FRead);
  }
  for (TRead& r : read) {
    FReading.erase(std::remove(FReading.begin(), FReading.end(), r.Text), FReading.end());
    FReady.push_back(std::move(r));
  }
}

bool TLMFindIndex::TakeReady(TSheet& AEntry, const std::shared_ptr<const std::string>& AText) {
  for (TRead& r : FReady)
    if (r.Text == AText) {
      AEntry = TSheet();
      AEntry.StoredText = AText;
      AEntry.Captions = std::move(r.Captions);
      // The captions have been moved out: without its text, this read cannot match a second sheet
      // that shares the string and give it an empty list.
      r.Text.reset();
      return true;
    }
  return false;
}

bool TLMFindIndex::Prepare(const TLNNote& ANote, qint64 AMs) {
  FInterrupted = false;
  TakeReads();
  Sized(ANote);
  QElapsedTimer clock;
  clock.start();
  bool current = true;
  const TLNSheet* shown = ANote.Diagram() ? ANote.CurrentSheet() : nullptr;
  for (int i = 0; i < ANote.SheetCount(); ++i) {
    const TLNSheet* sheet = ANote.Sheets(i);
    TSheet& entry = FSheets[size_t(i)];
    if (sheet == shown) {
      const qint64 left = AMs - clock.elapsed();
      // A negative rest would mean no limit to WalkLive, hence the test before it. The old value
      // of current comes last, so the walk runs even when an earlier sheet is not ready.
      current = left > 0 && WalkLive(ANote, i, left) && current;
      continue;
    }
    const std::shared_ptr<const std::string> text = sheet->SharedDiagramText();
    if (HoldsText(entry, text)) {
      entry.StoredText = text;
      continue;
    }
    if (TakeReady(entry, text)) continue;
    current = false;
    // A text already queued is not queued again at each look.
    if (std::find(FReading.begin(), FReading.end(), text) != FReading.end()) continue;
    FReading.push_back(text);
    // The lambda holds its own share of the text, which stays alive even if the sheet drops it. It
    // folds without the table behind Folded, which has no lock.
    FWorker.start([this, text] {
      TRead read{text, {}};
      try {
        for (const std::string& caption : StoredCaptions(*text)) read.Captions.push_back(LMFoldForFind(QString::fromStdString(caption)));
      } catch (const std::exception&) {
        // Never a text the diagram wrote: nothing in it to find.
        read.Captions.clear();
      }
      std::lock_guard<std::mutex> hold(FReadLock);
      FRead.push_back(std::move(read));
    });
  }
  // Results that no sheet took, such as those of a text replaced since, are dropped.
  FReady.clear();
  return current;
}

void TLMFindIndex::Update(const TLNNote& ANote) {
  TakeReads();
  Sized(ANote);
  const TLNSheet* shown = ANote.Diagram() ? ANote.CurrentSheet() : nullptr;
  for (int i = 0; i < ANote.SheetCount(); ++i) {
    const TLNSheet* sheet = ANote.Sheets(i);
    TSheet& entry = FSheets[size_t(i)];
    if (sheet == shown) {
      // This goes on from the slices Prepare has done if the stamp still matches, and otherwise
      // walks the whole sheet.
      WalkLive(ANote, i, -1);
      continue;
    }
    const std::shared_ptr<const std::string> text = sheet->SharedDiagramText();
    if (HoldsText(entry, text)) {
      entry.StoredText = text;
    } else if (!TakeReady(entry, text)) {
      SetSheet(i, StoredCaptions(*text));
      // SetSheet resets the entry, so the text must be stored after it; the other way round, the
      // sheet would be parsed again at each search.
      entry.StoredText = text;
    }
  }
  FReady.clear();
}

std::vector<TLMFindHit> TLMFindIndex::Find(const QString& AQuery) const {
  std::vector<TLMFindHit> hits;
  const QString query = LMFoldForFind(AQuery);
  // Any caption contains the empty string, so without this an empty query would hit all the boxes.
  if (query.isEmpty()) return hits;
  for (size_t s = 0; s < FSheets.size(); ++s) {
    const std::vector<QString>& captions = FSheets[s].Captions;
    for (size_t b = 0; b < captions.size(); ++b)
      if (captions[b].contains(query)) hits.push_back({int(s), int(b)});
  }
  return hits;
}
