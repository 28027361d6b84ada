#pragma once
// A diagram's text in the note files' form, written a number of boxes at a
// time: the writer keeps its place in the forest between two calls, so a
// big diagram can be written in slices between the events of the message
// loop. Between two calls the forest must not change (the caller starts a
// new writer when it did: see TKRTDiagramStamp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "KRTJson.h"

class TKRTBoxFlowDiagram;
class TKRTScreenTransition;
struct TKRTFont;

class TKRTDiagramTextWriter {
 public:
  // The diagram object: its kind and every root with its subtree.
  explicit TKRTDiagramTextWriter(const TKRTBoxFlowDiagram& ADiagram);
  // One box's object with its subtree.
  explicit TKRTDiagramTextWriter(const TKRTScreenTransition& ANode);

  // Writes on, at most ABoxes more boxes; true once the whole text is written.
  bool Write(TKRTJsonOut& AOut, std::size_t ABoxes);
  // The whole rest at once.
  void WriteAll(TKRTJsonOut& AOut) { Write(AOut, SIZE_MAX); }

 private:
  void Open(TKRTJsonOut& AOut, const TKRTScreenTransition* ANode);

  const TKRTBoxFlowDiagram* FDiagram = nullptr;
  const TKRTScreenTransition* FNode = nullptr;
  bool FStarted = false;
  bool FDone = false;
  std::size_t FNextRoot = 0;
  // The boxes open down to the one being written, each with its next child.
  std::vector<std::pair<const TKRTScreenTransition*, std::size_t>> FStack;
  // Most boxes share a font: its text is made once per run of equal fonts.
  const TKRTFont* FLastFont = nullptr;
  std::string FFontText;
};

// What tells whether a diagram's forest is still the one a writer (or any
// other walk kept between events) started on: the diagram, its geometry
// generation (it moves with every caption, font and change of the forest)
// and the count of nodes moved or destroyed anywhere.
struct TKRTDiagramStamp {
  const TKRTBoxFlowDiagram* Diagram = nullptr;
  std::uint64_t Geometry = 0;
  std::uint64_t Reshapes = 0;
  static TKRTDiagramStamp Of(const TKRTBoxFlowDiagram* ADiagram);
  friend bool operator==(const TKRTDiagramStamp& a, const TKRTDiagramStamp& b) {
    return a.Diagram == b.Diagram && a.Geometry == b.Geometry && a.Reshapes == b.Reshapes;
  }
  friend bool operator!=(const TKRTDiagramStamp& a, const TKRTDiagramStamp& b) { return !(a == b); }
};
