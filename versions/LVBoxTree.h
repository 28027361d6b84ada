#pragma once
// One sheet's diagram as a flat tree of boxes in document order (a box before
// its children), over the note's own JSON values: what the comparison and the
// merge walk. Built without recursion, so any depth of tree is fine.

#include <cstdint>
#include <string>
#include <vector>

#include "KRTJson.h"

struct TLVBox {
  const TKRTJsonValue* Node = nullptr;  // the node object in the document
  int Parent = -1;                      // -1 for a root
  int Position = 0;                     // among its siblings
  int End = 0;                          // one past its subtree's last box
  std::vector<int> Children;
  std::uint64_t ContentHash = 0;  // caption, font and every other member but the children
  std::uint64_t TreeHash = 0;     // the content and the children's trees, in order
};

class TLVBoxTree {
 public:
  // ADiagram: a checked diagram object ("rootShapes" and nodes as a note holds them).
  explicit TLVBoxTree(const TKRTJsonValue& ADiagram);

  const std::vector<TLVBox>& Boxes() const { return FBoxes; }
  const TLVBox& Box(int AIndex) const { return FBoxes[AIndex]; }
  int Size() const { return int(FBoxes.size()); }
  // The children of a box, or the roots for -1.
  const std::vector<int>& ChildrenOf(int AParent) const {
    return AParent < 0 ? FRoots : FBoxes[AParent].Children;
  }
  const std::string& Caption(int AIndex) const;

 private:
  std::vector<TLVBox> FBoxes;
  std::vector<int> FRoots;
};

// The node members that are no children: "caption", "font" and any other.
bool LVSameContent(const TKRTJsonValue& ANode, const TKRTJsonValue& AOther);
// Whether the member of the two nodes is the same (both absent counts as the same).
bool LVSameMember(const TKRTJsonValue& ANode, const TKRTJsonValue& AOther, std::string_view AName);
// Members of an object other than the named ones are "extra": members that
// this version of the program does not read but must carry along.
bool LVIsKnownNodeMember(std::string_view AName);
