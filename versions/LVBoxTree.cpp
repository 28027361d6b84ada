/*
 * Flattens a JSON diagram into an array of boxes in document order, so that a subtree is the
 * unbroken range from its box up to End. A forward pass links parents and children and hashes each
 * box's own content; a backward pass then builds the subtree hashes and ends from the children.
 * Boxes point into the JSON they were built from, which must outlive the tree.
 */
#include "LVBoxTree.h"

#include <functional>

namespace {

std::uint64_t Mix(std::uint64_t AHash, std::uint64_t AValue) {
  // splitmix64's finaliser over the pair: cheap, and order matters.
  std::uint64_t x = AHash ^ (AValue + 0x9E3779B97F4A7C15ull + (AHash << 6) + (AHash >> 2));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// std::hash promises equal results only within one run of the program, so these hashes must not be
// stored.
std::uint64_t HashText(std::string_view AText) { return std::hash<std::string_view>()(AText); }

std::uint64_t ContentHashOf(const TKRTJsonValue& ANode) {
  std::uint64_t hash = 0;
  for (const TKRTJsonMember& m : ANode.AsObject()) {
    // Leaving out the children lets a box keep its content hash when only its subtree changes.
    if (m.Name == "shapes") continue;
    hash = Mix(hash, HashText(m.Name));
    hash = Mix(hash, m.Value.Type() == TKRTJsonType::String ? HashText(m.Value.AsString())
                                                            : HashText(WriteJson(m.Value)));
  }
  return hash;
}

}  // namespace

TLVBoxTree::TLVBoxTree(const TKRTJsonValue& ADiagram) {
  // Document order with an explicit stack of (node, parent).
  std::vector<std::pair<const TKRTJsonValue*, int>> stack;
  const auto& roots = ADiagram.Get("rootShapes").AsArray();
  // Pushed in reverse so that the first root is popped first.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(&*it, -1);
  while (!stack.empty()) {
    const auto [node, parent] = stack.back();
    stack.pop_back();
    const int index = int(FBoxes.size());
    std::vector<int>& siblings = parent < 0 ? FRoots : FBoxes[parent].Children;
    TLVBox box;
    box.Node = node;
    box.Parent = parent;
    box.Position = int(siblings.size());
    box.ContentHash = ContentHashOf(*node);
    // Must come before the push into FBoxes, which may reallocate and leave the siblings reference
    // dangling.
    siblings.push_back(index);
    FBoxes.push_back(std::move(box));
    const auto& children = node->Get("shapes").AsArray();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(&*it, index);
  }
  // Children come after their parent: one backward pass finishes every subtree.
  for (int i = Size() - 1; i >= 0; --i) {
    TLVBox& box = FBoxes[i];
    std::uint64_t hash = box.ContentHash;
    box.End = i + 1;
    for (int child : box.Children) {
      hash = Mix(hash, FBoxes[child].TreeHash);
      // The last child's End wins. If box 0 has children 1 and 2, and 2 has child 3, then End is 2
      // for box 1 and 4 for the others.
      box.End = FBoxes[child].End;
    }
    box.TreeHash = Mix(hash, box.Children.size());
  }
}

const std::string& TLVBoxTree::Caption(int AIndex) const {
  return FBoxes[AIndex].Node->Get("caption").AsString();
}

bool LVIsKnownNodeMember(std::string_view AName) {
  return AName == "caption" || AName == "font" || AName == "shapes";
}

bool LVSameMember(const TKRTJsonValue& ANode, const TKRTJsonValue& AOther, std::string_view AName) {
  const TKRTJsonValue* a = ANode.Find(AName);
  const TKRTJsonValue* b = AOther.Find(AName);
  // With a member missing, the pointers are equal only if both are null, so absent on both sides
  // counts as the same.
  return a && b ? *a == *b : a == b;
}

bool LVSameContent(const TKRTJsonValue& ANode, const TKRTJsonValue& AOther) {
  const auto& a = ANode.AsObject();
  const auto& b = AOther.AsObject();
  std::size_t i = 0, j = 0;
  for (;; ++i, ++j) {
    while (i < a.size() && a[i].Name == "shapes") ++i;
    while (j < b.size() && b[j].Name == "shapes") ++j;
    // Equal only if both lists run out together; members must come in the same order, though
    // "shapes" may stand anywhere.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i].Name != b[j].Name || a[i].Value != b[j].Value) return false;
  }
}
