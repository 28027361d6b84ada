#pragma once
// One box of a diagram as a node of a forest: an ordered list of owned
// children, a parent link and the owned shape that draws the box.

#include <QRect>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KRTJson.h"
#include "KRTObject.h"
#include "KRTSharedEvent.h"

class TKRTShape;
struct TKRTFont;

class TKRTScreenTransition : public TKRTObject {
 public:
  TKRTScreenTransition();
  // Raises OnDestroy, destroys the shape, then the children from the last to
  // the first, each in the same way. Never recursive, so any depth is safe.
  ~TKRTScreenTransition() override;
  TKRTScreenTransition(const TKRTScreenTransition&) = delete;
  TKRTScreenTransition& operator=(const TKRTScreenTransition&) = delete;


  TKRTScreenTransition* Parent() const { return FParent; }
  TKRTShape* Shape() const { return FShape.get(); }
  void SetShape(std::unique_ptr<TKRTShape> shape);

  // The caption lives in the shape.
  const std::string& Caption() const;
  void SetCaption(const std::string& caption);

  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  // The child at the index, or nullptr when out of range.
  TKRTScreenTransition* GetChild(int AIndex) const {
    return AIndex >= 0 && AIndex < ChildCount() ? FChildren[size_t(AIndex)].get() : nullptr;
  }
  // Position among the parent's children; -1 for a top-level node.
  int Index() const { return FIndex; }
  TKRTScreenTransition* GetSibling(int AOffset) const {
    // Summed in 64 bits: any offset is merely out of range, never an overflow.
    const long long i = static_cast<long long>(FIndex) + AOffset;
    return FParent && i >= 0 && i < FParent->ChildCount() ? FParent->GetChild(static_cast<int>(i)) : nullptr;
  }
  TKRTScreenTransition* NextSibling() const { return GetSibling(1); }
  TKRTScreenTransition* PriorSibling() const { return GetSibling(-1); }

  // Appends the node as the last child of AParent; nothing when AParent is
  // the current parent. With nullptr the node is detached and nobody owns
  // it: the caller adopts it (the diagram lists it as a top-level node).
  // A parentless node given a parent is adopted by that parent.
  void SetParent(TKRTScreenTransition* AParent);
  // Adopts AChild as the last child unless it is a child already. The parent
  // link is SetParent's business.
  void AppendChild(TKRTScreenTransition* AChild);
  // Takes AChild (which must be a child) out of the list and destroys it.
  void DeleteChild(TKRTScreenTransition* AChild);
  // Moves the node among its siblings; out-of-range indexes do nothing.
  void MoveTo(int AIndex);

  // Counts the changes that can move a node to another place among its
  // siblings or give it other siblings: removals, moves, a child appended
  // after others, a destroyed node, a change of the diagram's top-level
  // list (NoteReshape). Appending to a childless node does not count: the
  // end of a chain grows without it. A cache of an answer about places is
  // good while the count stays.
  static std::uint64_t ReshapeCount() { return FReshapes.load(std::memory_order_relaxed); }
  static void NoteReshape() { FReshapes.fetch_add(1, std::memory_order_relaxed); }

  // Something this subtree's layout depends on changed (a box, a child list):
  // neither this node nor an ancestor holds a subtree as layout left it.
  void ForgetLaidOut();

  // This node or its nearest ancestor that has a next sibling; nullptr if none.
  TKRTScreenTransition* NearestWithNextSibling();

  bool IsInSubtreeOf(const TKRTScreenTransition* ANode) const;
  bool HasChild(const TKRTScreenTransition* ANode) const;
  // The lowest Top + Height of the shapes of this subtree.
  int MaxBottom() const;

  // { "caption", "font", "shapes": [children...] }, built without recursion.
  TKRTJsonValue ToJSON() const;
  // The same object as the JSON writer writes it, straight into AOut: no
  // value tree in between, so a big diagram is written in a few milliseconds.
  void AppendJSONText(std::string& AOut) const;
  // The same into a writer's destination, which may only count the bytes.
  void WriteJSONText(TKRTJsonOut& AOut) const;
  // The pieces of that form: a font's object, a childless box in a font
  // (its bytes in the text), and what stands between two siblings.
  static std::string FontText(const TKRTFont& AFont);
  static std::size_t LeafTextSize(std::string_view ACaption, std::string_view AFontText);
  static constexpr std::string_view kSeparator = ", ";
  static constexpr std::string_view kBoxClose = "] }";
  static void WriteBoxOpen(TKRTJsonOut& AOut, std::string_view ACaption, std::string_view AFontText);

 private:
  std::unique_ptr<TKRTScreenTransition> Release(int index);
  void Renumber(int from);
  void DestroyContents();

  static inline std::atomic<std::uint64_t> FReshapes{0};

  TKRTScreenTransition* FParent = nullptr;
  int FIndex = -1;
  std::unique_ptr<TKRTShape> FShape;
  std::vector<std::unique_ptr<TKRTScreenTransition>> FChildren;

 public:
  // Kept by the diagram's paint index (nobody else writes it): where the
  // subtree's boxes, connectors and branch texts lie, so that painting a
  // small part of a huge diagram walks down only into subtrees that meet it.
  struct TPaintState {
    QRect Extent;
    // Place in the index's list of nodes to work out again; -1 when not
    // listed, -2 once the node is being destroyed.
    int Slot = -1;
    // Listed, and worked out since by layout: its extent is up to date.
    bool Fresh = false;
    // The children's rectangles follow each other downwards without
    // overlapping, so those that meet a rectangle are found by bisection.
    bool ChildrenInOrder = false;
  } PaintState;

  // Kept by the diagram's layout (ForgetLaidOut aside, nobody else writes
  // it): the subtree as a whole layout walk left it, so that a later walk
  // that only moves it moves its boxes instead of placing each again.
  struct TLayoutState {
    // The diagram's layout generation whose walk laid the subtree out, 0
    // when none did or something in it changed since. A node that holds
    // one has descendants that all hold it too.
    std::uint32_t LaidOutIn = 0;
    // The lowest bottom of the subtree's boxes, while LaidOutIn holds.
    int Bottom = 0;
  } LayoutState;

  // Raised first thing when the node is destroyed. After the states above,
  // which a layout walk reads at every node while this is seldom read.
  TKRTSharedEvent<TNotifyEvent> OnDestroy;

};
