#pragma once
// What the find bar searches: the captions of every sheet of a note, folded
// so that letter case and the full-width and half-width forms of a
// character do not count (NFKC, then case folding). A hit names a sheet and
// a box by its place in the sheet's document order (roots in order, each box
// before its children), which is also the order of the note file.

#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

class TKRTBoxFlowDiagram;
class TKRTScreenTransition;
class TLNNote;

// The form in which a caption and a query are compared.
QString LMFoldForFind(const QString& AText);

struct TLMFindHit {
  int Sheet = 0;
  int Box = 0;
  friend bool operator==(const TLMFindHit& a, const TLMFindHit& b) { return a.Sheet == b.Sheet && a.Box == b.Box; }
  friend bool operator<(const TLMFindHit& a, const TLMFindHit& b) {
    return a.Sheet != b.Sheet ? a.Sheet < b.Sheet : a.Box < b.Box;
  }
};

// The folded captions of a note's sheets. A stored sheet is read again only
// when its text changed, and a caption is folded once while it stays in use,
// so searching as the user types costs a walk and a comparison per box.
class TLMFindIndex {
 public:
  // The captions of every sheet; the sheet on show is read from its diagram.
  void Update(const TLNNote& ANote);
  // Sets one sheet's captions, in document order.
  void SetSheet(int ASheet, const std::vector<std::string>& ACaptions);
  // Every box whose caption holds the query, in note order; none for an empty query.
  std::vector<TLMFindHit> Find(const QString& AQuery) const;

 private:
  struct TSheet {
    bool Stored = false;     // read from the sheet's text, not from the diagram on show
    std::string StoredText;  // that text
    // The diagram on show read, and its geometry generation then: it moves
    // with every caption change and edit of the forest.
    const TKRTBoxFlowDiagram* Live = nullptr;
    quint64 LiveGeneration = 0;
    std::vector<QString> Captions;
  };
  const QString& Folded(const std::string& ACaption);

  std::vector<TSheet> FSheets;
  // Folded captions by their bytes; dropped when it outgrows the note.
  std::unordered_map<std::string, QString> FFolded;
};

// The boxes of a diagram in document order.
std::vector<TKRTScreenTransition*> LMDocumentOrder(const TKRTBoxFlowDiagram& ADiagram);
