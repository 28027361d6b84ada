#pragma once
// What the find bar searches: the captions of every sheet of a note, folded
// so that letter case and the full-width and half-width forms of a
// character do not count (NFKC, then case folding). A hit names a sheet and
// a box by its place in the sheet's document order (roots in order, each box
// before its children), which is also the order of the note file.

#include <QString>
#include <QThreadPool>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KRTDiagramTextWriter.h"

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
// Prepare keeps the index current ahead of a search without holding the
// message loop: the diagram on show is walked a slice at a time (starting
// again when it changes in between), the stored sheets are read and folded
// on a worker thread.
class TLMFindIndex {
 public:
  TLMFindIndex();
  // Waits for the worker.
  ~TLMFindIndex();
  TLMFindIndex(const TLMFindIndex&) = delete;
  TLMFindIndex& operator=(const TLMFindIndex&) = delete;

  // The captions of every sheet, now; the sheet on show is read from its diagram.
  void Update(const TLNNote& ANote);
  // Works towards Update for about AMs milliseconds; true once the index is
  // current for the note. Call again (between events) until it is.
  bool Prepare(const TLNNote& ANote, qint64 AMs);
  // The last Prepare found the diagram on show changed under a walk it had
  // begun: the user is editing, and each edit would throw the next walk away.
  bool Interrupted() const { return FInterrupted; }
  // Sets one sheet's captions, in document order.
  void SetSheet(int ASheet, const std::vector<std::string>& ACaptions);
  // Every box whose caption holds the query, in note order; none for an empty query.
  std::vector<TLMFindHit> Find(const QString& AQuery) const;

 private:
  struct TSheet {
    // Read from this text of a stored sheet, not from the diagram on show.
    std::shared_ptr<const std::string> StoredText;
    // The diagram on show read, as it was then (its forest and captions).
    TKRTDiagramStamp Live;
    std::vector<QString> Captions;
  };
  // The diagram on show walked so far, in document order.
  struct TWalk {
    int Sheet = -1;
    TKRTDiagramStamp Stamp;
    std::size_t NextRoot = 0;
    std::vector<std::pair<const TKRTScreenTransition*, int>> Stack;
    std::vector<QString> Captions;
  };
  // A stored sheet's text read and folded by the worker.
  struct TRead {
    std::shared_ptr<const std::string> Text;
    std::vector<QString> Captions;
  };
  const QString& Folded(const std::string& ACaption);
  static bool HoldsText(const TSheet& ASheet, const std::shared_ptr<const std::string>& AText);
  // The sheet on show walked on for AMs (negative: to the end); true once whole.
  bool WalkLive(const TLNNote& ANote, int ASheet, qint64 AMs);
  // Takes what the worker has read.
  void TakeReads();
  // Sets the stored sheet's captions from what the worker read of AText, if it did.
  bool TakeReady(TSheet& AEntry, const std::shared_ptr<const std::string>& AText);
  void Sized(const TLNNote& ANote);

  std::vector<TSheet> FSheets;
  TWalk FWalk;
  bool FInterrupted = false;
  // Folded captions by their bytes. When it outgrows the note, a walk moves
  // the forms still in use into a new map and the rest go with the old one.
  std::unordered_map<std::string, QString> FFolded;
  std::unordered_map<std::string, QString> FFoldedBefore;
  // Texts handed to the worker and not taken back yet.
  std::vector<std::shared_ptr<const std::string>> FReading;
  std::mutex FReadLock;
  std::vector<TRead> FRead;
  // Taken, for the sheets whose text they are.
  std::vector<TRead> FReady;
  QThreadPool FWorker;
};

// The boxes of a diagram in document order.
std::vector<TKRTScreenTransition*> LMDocumentOrder(const TKRTBoxFlowDiagram& ADiagram);
