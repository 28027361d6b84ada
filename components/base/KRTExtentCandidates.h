#pragma once
// The largest right and bottom edges among a host's controls, kept after a
// count as candidates for the next one. When the control that reached an
// edge goes (the boxes of a long fan taken away from the last, one by one,
// or a box just added at the edge taken away again), the next largest is
// found among the candidates instead of walking every control again.

#include <QPoint>
#include <QRect>
#include <array>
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
  // A control came: filed where it lies beyond the floor.
  void Came(const TKRTGraphicControl& AControl);
  // A control moved or resized from AOld to ANew, alone or with others
  // shifted together (each told of as it moves); AKept: the largest edges
  // as the host keeps them. An edge that ends at or past them is filed; of
  // the rest, the furthest few are kept to be filed and the others only
  // bound the controls without an entry. So a run shifted at the edge and
  // the box there taken away still needs no count.
  void Moved(const TKRTGraphicControl& AControl, const QRect& AOld, const QRect& ANew, QPoint AKept) {
    if (!FBuilt) return;
    // An edge that came back (or stayed) is covered as it was.
    const int right = ANew.x() + ANew.width(), bottom = ANew.y() + ANew.height();
    if (right > AOld.x() + AOld.width()) EdgeRose(FRight, right, AKept.x(), AControl);
    if (bottom > AOld.y() + AOld.height()) EdgeRose(FBottom, bottom, AKept.y(), AControl);
  }
  // A control left the host.
  void Gone(const TKRTGraphicControl& AControl);

 private:
  struct TEntry {
    int Edge;  // as the control's bounds had it when the entry was made
    quint64 Serial;
    const TKRTGraphicControl* Control;
  };
  // Controls moved short of the kept edge: the furthest few wait here to be
  // filed when the extent is asked for, since a run's furthest are known
  // only once it has moved; the others raise Reached.
  static constexpr std::size_t kWaiting = 8;
  struct TAxis {
    std::vector<TEntry> Heap;  // a max-heap by edge
    // Every control without an entry had its edge at most here at the count.
    int Floor = INT_MIN;
    // Every control moved since the count that is neither filed nor
    // waiting ended at most here.
    int Reached = INT_MIN;
    std::array<TEntry, kWaiting> Waiting;
    std::size_t WaitingCount = 0;
    std::size_t Nearest = 0;  // the waiting entry with the smallest edge, when full
  };
  using TEdgeOf = int (*)(const QRect&);
  static bool Lower(const TEntry& a, const TEntry& b) { return a.Edge < b.Edge; }
  static void Fill(TAxis& AAxis, std::vector<TEntry>& AAll, std::size_t AKeep);
  static void File(TAxis& AAxis, const TEntry& AEntry);
  // Called for every box a layout moves: most stay within the bounds.
  void EdgeRose(TAxis& AAxis, int AEdge, int AKept, const TKRTGraphicControl& AControl) {
    if (AEdge > AAxis.Reached && AEdge > AAxis.Floor) EdgeRosePastBounds(AAxis, AEdge, AKept, AControl);
  }
  void EdgeRosePastBounds(TAxis& AAxis, int AEdge, int AKept, const TKRTGraphicControl& AControl);
  void FileWaiting(TAxis& AAxis);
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
