#pragma once
// Where a box stands in a diagram's forest: its root's index, then the index
// among the siblings at each level down. A step of the undo history names
// its boxes by path, since the boxes themselves are rebuilt whenever their
// sheet is shown again. Runs of equal indexes are kept as one pair, so the
// path of the last box of a 100,000-deep chain takes a few bytes.

#include <cstddef>
#include <utility>
#include <vector>

#include "KRTBoxFlowDiagram.h"

class TLNNodePath {
 public:
  using TNode = TKRTBoxFlowDiagram::TNode;

  TLNNodePath() = default;
  explicit TLNNodePath(const std::vector<int>& AIndexes);
  // The path of a node of the diagram's forest; empty for nullptr.
  static TLNNodePath Of(const TKRTBoxFlowDiagram& ADiagram, const TNode* ANode);

  bool Empty() const { return FRuns.empty(); }
  std::vector<int> Indexes() const;
  // The node at the path, or nullptr when the forest has none there.
  TNode* Resolve(const TKRTBoxFlowDiagram& ADiagram) const;
  // The node's parent (nullptr for a root) and its index there: where it
  // hangs. False when the forest has no such parent.
  bool ResolvePlace(const TKRTBoxFlowDiagram& ADiagram, TNode*& AParent, int& AIndex) const;
  std::size_t Bytes() const { return sizeof(*this) + FRuns.size() * sizeof(FRuns[0]); }
  bool operator==(const TLNNodePath& AOther) const { return FRuns == AOther.FRuns; }

 private:
  void Append(int AIndex);
  // Index, count.
  std::vector<std::pair<int, int>> FRuns;
};
