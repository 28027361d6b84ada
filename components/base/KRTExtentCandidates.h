#pragma once
// The largest right and bottom edges among a host's controls, kept after a
// count as candidates for the next one. When the control that reached an
// edge goes (the boxes of a long fan taken away from the last, one by one,
// or a box just added at the edge taken away again), the next largest is
// found among the candidates instead of walking every control again.

#include <QPoint>
#include <QRect>
#include <climits>
#include <optional>
#include <unordered_set>
#include <vector>

class TKRTGraphicControl;

class TKRTExtentCandidates {
 public:
  // After a count of every control: the largest edges become the candidates.
  void Rebuild(const TKRTGraphicControl* AFirst, int ACount);
  // The largest edges (each at least 0), when the candidates can tell them.
  std::optional<QPoint> Extent();
  // A control came, moved or resized: filed where it went beyond the kept.
  void Came(const TKRTGraphicControl& AControl);
  // Controls moved together, bounded by ABounds after the move.
  void Reached(const QRect& ABounds);
  // A control left the host.
  void Gone(const TKRTGraphicControl& AControl);

 private:
  struct TEntry {
    int Edge;  // as the control's bounds had it when the entry was made
    quint64 Serial;
    const TKRTGraphicControl* Control;
  };
  struct TAxis {
    std::vector<TEntry> Heap;  // a max-heap by edge
    // Every control without an entry had its edge at most here at the count.
    int Floor = INT_MIN;
    // The largest edge controls moved together reached since the count.
    int Reached = INT_MIN;
  };
  using TEdgeOf = int (*)(const QRect&);
  static bool Lower(const TEntry& a, const TEntry& b) { return a.Edge < b.Edge; }
  static void Fill(TAxis& AAxis, std::vector<TEntry>& AAll, std::size_t AKeep);
  static void File(TAxis& AAxis, int AEdge, const TKRTGraphicControl& AControl);
  std::optional<int> Largest(TAxis& AAxis, TEdgeOf AEdgeOf);
  void Drop();

  TAxis FRight;
  TAxis FBottom;
  // Serials of the controls gone since the count, whose entries are stale.
  std::unordered_set<quint64> FGone;
  // Entries filed since the count make the heaps grow: past this many
  // the candidates are dropped for a new count.
  std::size_t FCap = 0;
  bool FBuilt = false;
};
