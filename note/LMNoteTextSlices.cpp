/*
 * Builds the note's file text in steps: the constructor splits it into parts around the diagrams,
 * WriteSome fills in the diagram on show, and Join puts all together. Current makes the parts
 * afresh and compares them with the kept ones, so it must be asked before each further slice.
 */
#include "LMNoteTextSlices.h"

#include "LMNote.h"

namespace {

constexpr std::size_t PieceBytes = 1 << 20;

}  // namespace

TLNNoteTextSlices::TLNNoteTextSlices(const TLNNote& ANote)
    : FNote(ANote), FView(ANote.Diagram()), FParts(PartsOf(ANote, bool(ANote.Diagram()))) {
  if (FView) {
    FStamp = TKRTDiagramStamp::Of(FView->Diagram());
    FWriter = std::make_unique<TKRTDiagramTextWriter>(*FView->Diagram());
  }
}

std::vector<TLNNoteTextSlices::TPart> TLNNoteTextSlices::PartsOf(const TLNNote& ANote, bool ALive) {
  // The writer's form, as TLNNote::DocumentText makes it.
  std::vector<TPart> parts;
  std::string text = "{ \"selectIndex\" : " + std::to_string(ANote.TabBar()->SelectIndex()) +
                     ", \"drawStartIndex\" : " + std::to_string(ANote.TabBar()->DrawStartIndex()) + ", \"sheets\" : [";
  const TLNSheet* shown = ALive ? ANote.CurrentSheet() : nullptr;
  // Each part ends where a diagram begins, so the closing brace of a sheet opens the next part.
  // Two sheets give three parts, the last being only the closing brackets.
  for (int i = 0; i < ANote.SheetCount(); ++i) {
    const TLNSheet* sheet = ANote.Sheets(i);
    if (i > 0) text += " }, ";
    text += "{ \"caption\" : \"";
    AppendJsonEscaped(text, sheet->Caption());
    text += "\", \"diagram\" : ";
    TPart part{std::move(text), nullptr, sheet == shown};
    if (!part.Live) part.Stored = sheet->SharedDiagramText();
    parts.push_back(std::move(part));
    text.clear();
  }
  if (ANote.SheetCount() > 0) text += " }";
  parts.push_back({text + "] }", nullptr, false});
  return parts;
}

bool TLNNoteTextSlices::Current() const {
  // A view destroyed meanwhile leaves the writer without its diagram, which the first test
  // catches.
  if (bool(FView) != bool(FWriter) || (FView && TKRTDiagramStamp::Of(FView->Diagram()) != FStamp)) return false;
  const std::vector<TPart> now = PartsOf(FNote, bool(FView));
  if (now.size() != FParts.size()) return false;
  // Stored texts are compared by address, not content. Holding the old text in FParts keeps its
  // address from being reused.
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i].Text != FParts[i].Text || now[i].Stored != FParts[i].Stored || now[i].Live != FParts[i].Live)
      return false;
  return true;
}

bool TLNNoteTextSlices::WriteSome(std::size_t ABoxes) {
  if (!FWriter) return true;
  // A piece is closed only after it reaches 1 MiB, so the last slice may overrun it; the spare
  // quarter takes that without a new allocation.
  if (FLive.empty() || FLive.back().size() >= PieceBytes) {
    FLive.emplace_back();
    FLive.back().reserve(PieceBytes + PieceBytes / 4);
  }
  TKRTJsonOut out{&FLive.back()};
  return FWriter->Write(out, ABoxes);
}

std::string TLNNoteTextSlices::Join() const {
  std::size_t live = 0;
  for (const std::string& piece : FLive) live += piece.size();
  std::size_t size = 0;
  for (const TPart& part : FParts) size += part.Text.size() + (part.Stored ? part.Stored->size() : 0) + (part.Live ? live : 0);
  std::string text;
  text.reserve(size);
  for (const TPart& part : FParts) {
    text += part.Text;
    if (part.Stored) text += *part.Stored;
    if (part.Live)
      for (const std::string& piece : FLive) text += piece;
  }
  return text;
}
