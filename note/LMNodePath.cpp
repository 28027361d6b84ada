#include "LMNodePath.h"

#include <algorithm>

TLNNodePath::TLNNodePath(const std::vector<int>& AIndexes) {
  for (int i : AIndexes) Append(i);
}

void TLNNodePath::Append(int AIndex) {
  if (!FRuns.empty() && FRuns.back().first == AIndex)
    ++FRuns.back().second;
  else
    FRuns.emplace_back(AIndex, 1);
}

TLNNodePath TLNNodePath::Of(const TKRTBoxFlowDiagram& ADiagram, const TNode* ANode) {
  if (!ANode) return {};
  // An edit asks for the paths of a box and of the child it adds, again and
  // again at the end of a growing chain: the last answer, extended by one
  // index, saves a walk up the whole chain while no place has changed.
  thread_local struct {
    const TKRTBoxFlowDiagram* Diagram = nullptr;
    const TNode* Node = nullptr;
    std::uint64_t Reshapes = 0;
    TLNNodePath Path;
  } last;
  const std::uint64_t reshapes = TNode::ReshapeCount();
  if (last.Diagram == &ADiagram && last.Reshapes == reshapes && last.Node) {
    if (last.Node == ANode) return last.Path;
    if (ANode->Parent() == last.Node) {
      last.Path.Append(ANode->Index());
      last.Node = ANode;
      return last.Path;
    }
  }
  // Collected from the node up, as runs, then turned round.
  TLNNodePath path;
  const TNode* n = ANode;
  for (; n->Parent(); n = n->Parent()) path.Append(n->Index());
  const auto& roots = ADiagram.Roots();
  const auto it = std::find_if(roots.begin(), roots.end(), [n](const auto& r) { return r.get() == n; });
  path.Append(int(it - roots.begin()));
  std::reverse(path.FRuns.begin(), path.FRuns.end());
  last.Diagram = &ADiagram;
  last.Node = ANode;
  last.Reshapes = reshapes;
  last.Path = path;
  return path;
}

std::vector<int> TLNNodePath::Indexes() const {
  std::vector<int> out;
  for (const auto& [index, count] : FRuns) out.insert(out.end(), std::size_t(count), index);
  return out;
}

bool TLNNodePath::ResolvePlace(const TKRTBoxFlowDiagram& ADiagram, TNode*& AParent, int& AIndex) const {
  AParent = nullptr;
  AIndex = -1;
  if (FRuns.empty()) return false;
  const auto& roots = ADiagram.Roots();
  bool first = true;
  for (std::size_t r = 0; r < FRuns.size(); ++r) {
    const auto [index, count] = FRuns[r];
    const bool lastRun = r + 1 == FRuns.size();
    for (int k = 0; k < count; ++k) {
      if (lastRun && k + 1 == count) {
        AIndex = index;
        return true;
      }
      TNode* next = nullptr;
      if (first) {
        if (index >= 0 && std::size_t(index) < roots.size()) next = roots[std::size_t(index)].get();
      } else {
        next = AParent->GetChild(index);
      }
      if (!next) return false;
      AParent = next;
      first = false;
    }
  }
  return false;
}

TLNNodePath::TNode* TLNNodePath::Resolve(const TKRTBoxFlowDiagram& ADiagram) const {
  TNode* parent;
  int index;
  if (!ResolvePlace(ADiagram, parent, index)) return nullptr;
  if (parent) return parent->GetChild(index);
  const auto& roots = ADiagram.Roots();
  return index >= 0 && std::size_t(index) < roots.size() ? roots[std::size_t(index)].get() : nullptr;
}
