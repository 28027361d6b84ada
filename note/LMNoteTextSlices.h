#pragma once
// A note's file text made on the message loop a slice at a time, for a copy
// taken while the user works: the sheets kept as text are held as they are
// (shared, never copied here), the diagram on show is written some boxes at
// a time, and the parts are joined on another thread. The text is the note
// as it was at the first slice; once the note changed since (Current()
// false), what was made is thrown away.

#include <QPointer>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTDiagramTextWriter.h"

class TLNNote;

class TLNNoteTextSlices {
 public:
  explicit TLNNoteTextSlices(const TLNNote& ANote);

  // Writes on, at most ABoxes more boxes of the diagram on show; true once
  // the text is whole. Only while Current().
  bool WriteSome(std::size_t ABoxes);
  // Whether the note is still as it was at the first slice: its sheets,
  // their texts and names, the selected sheet and the diagram on show.
  bool Current() const;
  // The whole text. On any thread, once WriteSome answered true.
  std::string Join() const;

 private:
  // A piece of the note's own text, then a sheet's diagram: its stored text,
  // or the one written from the diagram on show.
  struct TPart {
    std::string Text;
    std::shared_ptr<const std::string> Stored;
    bool Live = false;
  };
  static std::vector<TPart> PartsOf(const TLNNote& ANote, bool ALive);
  const TLNNote& FNote;
  QPointer<TKRTBoxFlowScrollDiagram> FView;
  TKRTDiagramStamp FStamp;
  std::vector<TPart> FParts;
  // The text of the diagram on show, in pieces of about a megabyte: one
  // growing text would copy all it holds at each growth, on the message loop.
  std::vector<std::string> FLive;
  std::unique_ptr<TKRTDiagramTextWriter> FWriter;
};
