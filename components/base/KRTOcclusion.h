#pragma once
// What of a painted area stays visible under opaque rectangles painted over
// it later. Where many boxes of a huge diagram lie on each other, most of the
// lower boxes and of the long connector lines below them end up covered;
// drawing them anyway cost more than all the rest of a repaint.
//
// Covers are given bottom first. A rectangle's visible part is what no
// cover above it hides; lines lie below every cover. Each answer is a
// superset of what stays visible, so drawing only it changes no pixel.

#include <QRect>
#include <utility>
#include <vector>

class TKRTOcclusion {
 public:
  // Covers lie within AArea (anything outside it is never asked about); a
  // line's pixels reach ALineReach either side of it and past its ends.
  TKRTOcclusion(const QRect& AArea, int ALineReach);

  // The next cover up: answers its level, above every cover added before.
  int AddCover(const QRect& ACover);
  int CoverCount() const { return int(FCovers.size()); }

  // The part of ARect left uncovered by the covers above level ALevel
  // (-1: by all of them), as one rectangle holding all of it: covers are
  // cut away only where they take a whole side. Empty when all is covered.
  QRect VisiblePart(const QRect& ARect, int ALevel = -1) const;

  // The runs of the line from AFrom to ATo along one axis, at AAt across,
  // that no cover hides whole: the parts of it to draw, in its direction
  // (one run from AFrom to ATo when nothing hides any of it). Lines lie
  // below every cover.
  std::vector<std::pair<int, int>> VisibleRuns(int AFrom, int ATo, int AAt, bool AVertical) const;

 private:
  // The covers meeting the rectangle above ALevel, each once.
  void Candidates(const QRect& ARect, int ALevel, std::vector<int>& AOut) const;
  int CellOf(int AValue, int AOrigin, int ASize, int ACount) const;

  QRect FArea;
  int FLineReach;
  int FColumns;
  int FRows;
  int FCellWidth;
  int FCellHeight;
  std::vector<QRect> FCovers;
  // Cover levels by grid cell, bottom first.
  std::vector<std::vector<int>> FCells;
  // Marks the covers seen by one question, so that a cover in several
  // cells counts once.
  mutable std::vector<unsigned> FSeen;
  mutable unsigned FQuestion = 0;
};
