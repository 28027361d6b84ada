#pragma once
// A compact notation of a forest, "A(B,C(x)) Z": top-level nodes separated by
// blanks, children in parentheses, each caption a name.

#include <string>

#include "KRTBoxFlowDiagram.h"
#include "KRTScreenTransition.h"

namespace forest_notation {

inline std::string Name(const std::string& text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && text[at] != '(' && text[at] != ')' && text[at] != ',' && text[at] != ' ')
    ++at;
  return text.substr(start, at - start);
}

inline void Children(TKRTBoxFlowDiagram& D, TKRTScreenTransition* parent, const std::string& text,
                     size_t& at) {
  if (at >= text.size() || text[at] != '(') return;
  ++at;
  while (at < text.size() && text[at] != ')') {
    if (text[at] == ',') {
      ++at;
      continue;
    }
    TKRTScreenTransition* child = D.AddChild(parent);
    child->SetCaption(Name(text, at));
    Children(D, child, text, at);
  }
  ++at;  // ')'
}

inline void Write(const TKRTScreenTransition* node, const TKRTScreenTransition* parent, int index,
                  std::string& out) {
  const bool linked = node->Parent() == parent && node->Index() == index;
  out += (linked ? "" : "!") + node->Caption();
  if (node->ChildCount() == 0) return;
  out += '(';
  for (int i = 0; i < node->ChildCount(); ++i) {
    if (i > 0) out += ',';
    Write(node->GetChild(i), node, i, out);
  }
  out += ')';
}

}  // namespace forest_notation

// Adds the forest to the diagram, boxes in the order they are written, as a
// user would type them.
inline void BuildForest(TKRTBoxFlowDiagram& D, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    TKRTScreenTransition* root = D.NodeOfShape(D.AddRoot());
    root->SetCaption(forest_notation::Name(text, at));
    forest_notation::Children(D, root, text, at);
  }
}

// The forest read from Roots and the children lists. A node whose parent link
// or index disagrees with the list it is in is marked with "!".
inline std::string ForestText(const TKRTBoxFlowDiagram& D) {
  std::string out;
  for (const auto& root : D.Roots()) {
    if (!out.empty()) out += ' ';
    forest_notation::Write(root.get(), nullptr, -1, out);
  }
  return out;
}
