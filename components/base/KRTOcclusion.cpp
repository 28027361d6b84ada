/*
 * Finds what opaque rectangles leave visible of a box or a line, looking only at the rectangles
 * near it. AddCover clips a cover to the area and lists its level in the grid cells it touches;
 * VisiblePart and VisibleRuns take the nearby covers from Candidates, then cut or split by their
 * exact edges. Covers must be added bottom first, since a level is just the order of adding. The
 * const questions write to shared marks, so one object must not answer two threads at once.
 */
#include "KRTOcclusion.h"

#include <algorithm>

namespace {

// Cells a side: a screenful of boxes puts a handful in each.
constexpr int kCellsASide = 32;

}  // namespace

// Cell sizes are rounded up so that the grid spans the area: a width of 1000 gives 32 columns of
// 32 pixels, a width of 10 gives 10 columns of one. An empty area still gets one cell, which keeps
// the divisions in CellOf valid.
TKRTOcclusion::TKRTOcclusion(const QRect& AArea, int ALineReach)
    : FArea(AArea),
      FLineReach(std::max(0, ALineReach)),
      FColumns(std::clamp(AArea.width(), 1, kCellsASide)),
      FRows(std::clamp(AArea.height(), 1, kCellsASide)),
      FCellWidth(std::max(1, (std::max(AArea.width(), 1) + FColumns - 1) / FColumns)),
      FCellHeight(std::max(1, (std::max(AArea.height(), 1) + FRows - 1) / FRows)),
      FCells(size_t(FColumns) * size_t(FRows)) {}

int TKRTOcclusion::CellOf(int AValue, int AOrigin, int ASize, int ACount) const {
  // The difference is taken in 64 bits because two ints far apart would overflow.
  return std::clamp(int((qint64(AValue) - AOrigin) / ASize), 0, ACount - 1);
}

int TKRTOcclusion::AddCover(const QRect& ACover) {
  const int level = int(FCovers.size());
  const QRect cover = ACover & FArea;
  // An empty cover is stored too: a level is the index into FCovers and FSeen, so both grow with
  // each call.
  FCovers.push_back(cover);
  FSeen.push_back(0);
  if (cover.isEmpty()) return level;
  const int left = CellOf(cover.left(), FArea.left(), FCellWidth, FColumns);
  const int right = CellOf(cover.right(), FArea.left(), FCellWidth, FColumns);
  const int top = CellOf(cover.top(), FArea.top(), FCellHeight, FRows);
  const int bottom = CellOf(cover.bottom(), FArea.top(), FCellHeight, FRows);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) FCells[size_t(row * FColumns + column)].push_back(level);
  }
  return level;
}

void TKRTOcclusion::Candidates(const QRect& ARect, int ALevel, std::vector<int>& AOut) const {
  AOut.clear();
  const QRect r = ARect & FArea;
  if (r.isEmpty() || FCovers.empty()) return;
  // A new number makes the old marks stale without clearing them. After a wrap to 0, the mark of a
  // cover not yet seen, old marks could match again, so they are wiped.
  if (++FQuestion == 0) {
    std::fill(FSeen.begin(), FSeen.end(), 0u);
    FQuestion = 1;
  }
  const int left = CellOf(r.left(), FArea.left(), FCellWidth, FColumns);
  const int right = CellOf(r.right(), FArea.left(), FCellWidth, FColumns);
  const int top = CellOf(r.top(), FArea.top(), FCellHeight, FRows);
  const int bottom = CellOf(r.bottom(), FArea.top(), FCellHeight, FRows);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const std::vector<int>& cell = FCells[size_t(row * FColumns + column)];
      // Levels in a cell go up: those above ALevel are at its end.
      for (auto it = std::upper_bound(cell.begin(), cell.end(), ALevel); it != cell.end(); ++it) {
        if (FSeen[size_t(*it)] == FQuestion) continue;
        FSeen[size_t(*it)] = FQuestion;
        // Sharing a cell does not mean touching.
        if (FCovers[size_t(*it)].intersects(ARect)) AOut.push_back(*it);
      }
    }
  }
}

QRect TKRTOcclusion::VisiblePart(const QRect& ARect, int ALevel) const {
  QRect r = ARect;
  if (r.isEmpty()) return QRect();
  std::vector<int> covers;
  Candidates(r, ALevel, covers);
  // A cover that takes a whole side cuts the rectangle down; one cut can let
  // another cover take a side, so go round until nothing changes.
  for (bool cut = true; cut && !r.isEmpty();) {
    cut = false;
    // With x and y from 0 to 99, a cover of x 0 to 59 over the full height moves the left side to
    // 60; a cover of x 50 to 99 and y 0 to 49 then spans the width and moves the top to 50.
    for (const int level : covers) {
      const QRect& c = FCovers[size_t(level)];
      if (!c.intersects(r)) continue;
      if (c.contains(r)) return QRect();
      if (c.top() <= r.top() && c.bottom() >= r.bottom()) {
        if (c.left() <= r.left()) r.setLeft(c.right() + 1), cut = true;
        else if (c.right() >= r.right()) r.setRight(c.left() - 1), cut = true;
      } else if (c.left() <= r.left() && c.right() >= r.right()) {
        if (c.top() <= r.top()) r.setTop(c.bottom() + 1), cut = true;
        else if (c.bottom() >= r.bottom()) r.setBottom(c.top() - 1), cut = true;
      }
    }
  }
  return r.isEmpty() ? QRect() : r;
}

std::vector<std::pair<int, int>> TKRTOcclusion::VisibleRuns(int AFrom, int ATo, int AAt, bool AVertical) const {
  const int reach = FLineReach;
  const int low = std::min(AFrom, ATo);
  const int high = std::max(AFrom, ATo);
  const QRect band = AVertical ? QRect(QPoint(AAt - reach, low), QPoint(AAt + reach, high))
                               : QRect(QPoint(low, AAt - reach), QPoint(high, AAt + reach));
  std::vector<int> covers;
  Candidates(band, -1, covers);
  // The stretches along the line that covers hide across its whole thickness.
  std::vector<std::pair<int, int>> hidden;
  for (const int level : covers) {
    const QRect& c = FCovers[size_t(level)];
    if (AVertical && c.left() <= band.left() && c.right() >= band.right()) hidden.emplace_back(c.top(), c.bottom());
    if (!AVertical && c.top() <= band.top() && c.bottom() >= band.bottom()) hidden.emplace_back(c.left(), c.right());
  }
  std::sort(hidden.begin(), hidden.end());
  // Each run reaches into the stretches hidden beside it, so the
  // pixels where it is cut are drawn as the whole line drew them.
  std::vector<std::pair<int, int>> runs;
  qint64 from = low;
  // For a line from 0 to 100 with reach 2 and 40 to 60 hidden, the runs are 0 to 41 and 59 to 100.
  const auto addRun = [&](qint64 end) {
    if (end < from) return;
    runs.emplace_back(int(std::max<qint64>(low, from - reach)), int(std::min<qint64>(high, end + reach)));
  };
  for (const auto& [top, bottom] : hidden) {
    if (top > from) addRun(top - 1);
    // The maximum keeps a stretch nested in a longer one from moving the start back.
    from = std::max<qint64>(from, qint64(bottom) + 1);
  }
  addRun(high);
  if (AFrom > ATo) {
    std::reverse(runs.begin(), runs.end());
    for (auto& [a, b] : runs) std::swap(a, b);
  }
  return runs;
}
