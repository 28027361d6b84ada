#pragma once
// Where the boxes stood before a change, kept with its undo step. Layout
// places boxes by the history of edits, so replaying a change backwards does
// not by itself put every box back: the step keeps the places the change
// altered and restores them after the replay (and likewise for redo).

#include <cstdint>
#include <utility>
#include <vector>

#include "KRTBoxFlowDiagram.h"

// Every box's place, in forest order (a box before its children), taken
// before a change; nothing on a sheet too large to take it at every key.
class TLNLayoutPatch;
class TLNLayoutSnapshot {
 public:
  explicit TLNLayoutSnapshot(const TKRTBoxFlowDiagram& ADiagram);

  // After replaying a change taken here: every box that was here and that
  // the replay moved goes back (the change it takes back left it where it
  // was), then those the change itself moved go where APatch says.
  void PutBack(TKRTBoxFlowDiagram& ADiagram, const TLNLayoutPatch& APatch) const;

 private:
  friend class TLNLayoutPatch;
  struct TShot {
    const TKRTShape* Shape;
    TKRTShapeGeometry Geometry;
  };
  std::vector<TShot> FShots;
  std::uint32_t FClearCount;
  bool FTaken;
};

// The places a change altered, by their boxes' order in the forest as it
// stood before the change: what puts that forest back as it was drawn.
class TLNLayoutPatch {
 public:
  TLNLayoutPatch() = default;
  // The boxes of ABefore that moved, changed outline or went since it was taken.
  TLNLayoutPatch(const TLNLayoutSnapshot& ABefore, const TKRTBoxFlowDiagram& ADiagram);

  // Puts the boxes back, when the forest is the one the patch was taken on
  // and was not loaded again since (a load places every box afresh).
  // Answers whether it moved any.
  bool Apply(TKRTBoxFlowDiagram& ADiagram) const;
  std::size_t Bytes() const { return FPlaces.size() * sizeof(FPlaces[0]); }

 private:
  std::vector<std::pair<std::uint32_t, TKRTShapeGeometry>> FPlaces;
  std::uint32_t FClearCount = 0;
  bool FValid = false;
};
