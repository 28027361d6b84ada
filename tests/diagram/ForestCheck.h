#pragma once
// Whether a diagram's forest is sound: links both ways, every box's index in
// its parent, the shape map, one box control per node, at most one selected.

#include <string>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTScreenTransition.h"

// Every node once, depth first in file order (a box before its children).
inline std::vector<TKRTScreenTransition*> ForestNodes(const TKRTBoxFlowDiagram& d) {
  std::vector<TKRTScreenTransition*> order, stack;
  for (auto it = d.Roots().rbegin(); it != d.Roots().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TKRTScreenTransition* n = stack.back();
    stack.pop_back();
    order.push_back(n);
    for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->GetChild(i));
  }
  return order;
}

// The first fault found, or an empty text for a sound forest.
inline std::string ForestFault(const TKRTBoxFlowDiagram& d) {
  for (const auto& root : d.Roots())
    if (root->Parent() != nullptr || root->Index() != -1) return "a root with a parent or an index";
  const std::vector<TKRTScreenTransition*> nodes = ForestNodes(d);
  if (int(nodes.size()) != d.ShapeCount() || d.ControlCount() != d.ShapeCount())
    return "nodes, shapes and box controls differ in number";
  for (const TKRTScreenTransition* n : nodes) {
    if (!n->Shape() || d.NodeOfShape(n->Shape()) != n) return "a box missing from the shape map";
    for (int i = 0; i < n->ChildCount(); ++i) {
      const TKRTScreenTransition* c = n->GetChild(i);
      if (c->Parent() != n || c->Index() != i) return "a child whose parent or index is wrong";
    }
  }
  if (d.Selection().size() > 1) return "more than one box selected";
  return {};
}
