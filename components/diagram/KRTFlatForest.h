#pragma once
// A forest as a flat list of boxes in pre-order, each with its depth and
// caption: what an outline gives and what taking its paste back needs. A
// few bytes a box beside the caption, and nothing in it recurses.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TKRTFlatForest {
  // 0 for the top box of a tree; at most one more than the box before.
  std::vector<int> Levels;
  // The captions end to end, and where each ends.
  std::string Captions;
  std::vector<std::size_t> Ends;

  void Add(int ALevel, std::string_view ACaption) {
    Levels.push_back(ALevel);
    Captions += ACaption;
    Ends.push_back(Captions.size());
  }
  std::size_t Size() const { return Levels.size(); }
  bool Empty() const { return Levels.empty(); }
  std::string_view Caption(std::size_t AIndex) const {
    const std::size_t begin = AIndex == 0 ? 0 : Ends[AIndex - 1];
    return std::string_view(Captions).substr(begin, Ends[AIndex] - begin);
  }
  std::size_t TreeCount() const {
    std::size_t count = 0;
    for (const int level : Levels) count += level == 0;
    return count;
  }
  // Its memory, for the undo history's accounting.
  std::size_t Bytes() const {
    return Levels.capacity() * sizeof(int) + Captions.capacity() + Ends.capacity() * sizeof(std::size_t);
  }
};
