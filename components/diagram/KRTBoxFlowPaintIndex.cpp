#include "KRTBoxFlowPaintIndex.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "KRTCaptionMarkup.h"
#include "KRTGeometry.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"
#include "KRTText.h"

namespace {

QRect SegmentBounds(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
      .adjusted(-1, -1, 1, 1);
}

qint64 Utf8Length(const std::string& s) {
  return qint64(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Where a branch text can stand: right of and above its case point, no wider
// than its characters at the font's widest advance.
QRect BranchTextBounds(QPoint p, const std::string& text, const QFontMetrics& metrics) {
  qint64 lines = 0;
  ForEachLine(text, [&](std::string_view) { ++lines; });
  const qint64 h = lines * metrics.height();
  const qint64 w = Utf8Length(text) * std::max(metrics.maxWidth(), metrics.averageCharWidth() * 2);
  return QRect(p.x() + 4, ClampCoord(p.y() - h), ClampExtent(w + 1), ClampExtent(h + 1));
}

}  // namespace

namespace {

// A loop's children, and in PAD mode those of a box without case lines, hang in sequence.
bool IsSequence(const TKRTScreenTransition* parent, bool structured) {
  return IsLoopCaption(parent->Caption()) || (structured && FirstCaseLine(parent->Caption()) == std::string::npos);
}

}  // namespace

QPoint TKRTBoxFlowPaintIndex::ConnectorStart(const TKRTScreenTransition* parent, int childIndex,
                                             bool pad, bool structured, int* branch) {
  const TKRTShape* s = parent->Shape();
  *branch = -1;
  if (!pad || parent->ChildCount() <= 1) return s->GetCenterPoint();
  if (IsSequence(parent, structured)) {
    return childIndex == 0 ? s->GetCenterPoint() : QPoint(s->Left(), s->Top() + s->Height());
  }
  *branch = childIndex;
  // A box that gained children without being fitted again has no case point
  // for them yet; its centre stands in rather than reading past the outline.
  if (s->BoxType() != sbtCase || childIndex >= s->BoxCasePointCount()) return s->GetCenterPoint();
  return s->GetCasePoint(childIndex);
}

// The connectors from one parent to its children: where each starts, its
// branch text, and which children share an anchor.
class TKRTBoxFlowPaintIndex::TLinks {
 public:
  struct TLink {
    QPoint From;
    int Branch;
    QPoint Centre;  // of the child's box
    // The run across, the branch text and, for a child with an anchor of
    // its own, its trunk.
    QRect Bounds;
    bool OwnTrunk;
  };

  TLinks(const TKRTScreenTransition* parent, bool pad, bool structured, const QFontMetrics& metrics)
      : FParent(parent), FPad(pad), FStructured(structured), FMetrics(metrics) {
    const TKRTShape* s = parent->Shape();
    const int n = parent->ChildCount();
    FSharedFrom = s->GetCenterPoint();
    if (!pad || n <= 1) return;
    if (IsSequence(parent, structured)) {
      FFirstShared = 1;
      FSharedFrom = QPoint(s->Left(), s->Top() + s->Height());
    } else if (s->BoxType() == sbtCase) {
      FFirstShared = std::min(s->BoxCasePointCount(), n);
    }
  }

  // Children from here on hang from one anchor and share its trunk.
  int FirstShared() const { return FFirstShared; }

  TLink Link(int i) {
    TLink l;
    l.From = ConnectorStart(FParent, i, FPad, FStructured, &l.Branch);
    l.Centre = FParent->GetChild(i)->Shape()->GetCenterPoint();
    l.Bounds = SegmentBounds(QPoint(l.From.x(), l.Centre.y()), l.Centre);
    if (l.Branch >= 0) {
      if (!FBranchesRead) FBranches = FStructured ? CaseLineTexts(FParent->Caption()) : BranchTexts(FParent->Caption());
      FBranchesRead = true;
      if (size_t(l.Branch) < FBranches.size() && !FBranches[size_t(l.Branch)].empty()) {
        l.Bounds |= BranchTextBounds(l.From, FBranches[size_t(l.Branch)], FMetrics);
      } else {
        l.Branch = -1;
      }
    }
    l.OwnTrunk = i < FFirstShared;
    if (l.OwnTrunk) l.Bounds |= TrunkBounds(Trunk(l.From, l.Centre.y(), l.Centre.y()));
    return l;
  }

  // The shared trunk, given the highest and lowest centre of the children on it.
  TTrunk SharedTrunk(int top, int bottom) const { return Trunk(FSharedFrom, top, bottom); }

  // The highest and lowest centre among the children on the shared trunk:
  // the first and the last of them when the children are in order.
  std::pair<int, int> SharedCentres() const {
    const int n = FParent->ChildCount();
    const auto centre = [&](int i) { return FParent->GetChild(i)->Shape()->GetCenterPoint().y(); };
    if (FParent->PaintState.ChildrenInOrder) return {centre(FFirstShared), centre(n - 1)};
    int top = INT_MAX, bottom = INT_MIN;
    for (int i = FFirstShared; i < n; ++i) {
      top = std::min(top, centre(i));
      bottom = std::max(bottom, centre(i));
    }
    return {top, bottom};
  }

  static TTrunk Trunk(QPoint from, int top, int bottom) {
    return {from.x(), std::min(from.y(), top), std::max(from.y(), bottom)};
  }
  static QRect TrunkBounds(const TTrunk& t) { return SegmentBounds(QPoint(t.X, t.Top), QPoint(t.X, t.Bottom)); }

 private:
  const TKRTScreenTransition* FParent;
  bool FPad;
  bool FStructured;
  const QFontMetrics& FMetrics;
  int FFirstShared = 0;
  QPoint FSharedFrom;
  std::vector<std::string> FBranches;
  bool FBranchesRead = false;
};

namespace {

// Calls `visit` with the index of each of `count` rectangles that meets `r`.
// Rectangles in order (each below all before it) are bisected for the first.
template <typename Rect, typename Visit>
void ForEachMeeting(int count, bool inOrder, const QRect& r, Rect rect, Visit visit) {
  int i = 0;
  if (inOrder) {
    int hi = count;
    while (i < hi) {
      const int mid = i + (hi - i) / 2;
      if (rect(mid).bottom() < r.top()) {
        i = mid + 1;
      } else {
        hi = mid;
      }
    }
  }
  for (; i < count; ++i) {
    const QRect at = rect(i);
    if (inOrder && at.top() > r.bottom()) break;
    if (at.intersects(r)) visit(i);
  }
}

}  // namespace

void TKRTBoxFlowPaintIndex::List(TKRTScreenTransition* node) {
  node->PaintState.Slot = int(FListed.size());
  node->PaintState.Fresh = false;
  FListed.push_back(node);
}

void TKRTBoxFlowPaintIndex::Unlist(TKRTScreenTransition* node) {
  TKRTScreenTransition* last = FListed.back();
  FListed[size_t(node->PaintState.Slot)] = last;
  last->PaintState.Slot = node->PaintState.Slot;
  FListed.pop_back();
  node->PaintState.Slot = -1;
}

void TKRTBoxFlowPaintIndex::NodeChanged(TKRTScreenTransition* node) {
  if (!FBuilt) return;
  if (node->PaintState.Slot == -1) {
    List(node);
  } else {
    node->PaintState.Fresh = false;  // changed again since layout worked it out
  }
}

void TKRTBoxFlowPaintIndex::CaptionChanged(TKRTScreenTransition* node) {
  if (!FBuilt) return;
  NodeChanged(node);
  FRecaptioned.push_back(node);
}

void TKRTBoxFlowPaintIndex::SubtreeLaidOut(TKRTScreenTransition* node) {
  // A box that did not move, nor anything below it, keeps its extent.
  if (!FBuilt || node->PaintState.Slot < 0) return;
  WorkOut(node);
  node->PaintState.Fresh = true;
  // The parent is worked out when layout finishes it, or at the next Refresh.
  if (TKRTScreenTransition* parent = node->Parent()) NodeChanged(parent);
}

void TKRTBoxFlowPaintIndex::Forget(TKRTScreenTransition* node) {
  if (node->PaintState.Slot >= 0) Unlist(node);
  node->PaintState.Slot = -2;
  FRecaptioned.erase(std::remove(FRecaptioned.begin(), FRecaptioned.end(), node), FRecaptioned.end());
  // A jump from or to the box would point at freed memory.
  if (FJumpers.erase(node->Shape()) + FLabelled.erase(node->Shape()) > 0) CollectJumps();
  if (TKRTScreenTransition* parent = node->Parent()) {
    NodeChanged(parent);  // a parent that is being destroyed is never listed again
  } else {
    FRootsChanged = true;
  }
}

void TKRTBoxFlowPaintIndex::WorkOut(TKRTScreenTransition* node) {
  QRect extent = node->Shape()->BoundsRect();
  bool inOrder = true;
  const int n = node->ChildCount();
  if (n > 0) {
    TLinks links(node, FPad, FStructured, *FMetrics);
    int lowest = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int i = 0; i < n; ++i) {
      const TLinks::TLink l = links.Link(i);
      const QRect slot = node->GetChild(i)->PaintState.Extent | l.Bounds;
      extent |= slot;
      if (slot.top() <= lowest) inOrder = false;
      lowest = std::max(lowest, slot.bottom());
      if (!l.OwnTrunk) {
        top = std::min(top, l.Centre.y());
        bottom = std::max(bottom, l.Centre.y());
      }
    }
    if (links.FirstShared() < n) extent |= TLinks::TrunkBounds(links.SharedTrunk(top, bottom));
  }
  node->PaintState.Extent = extent;
  node->PaintState.ChildrenInOrder = inOrder;
}

void TKRTBoxFlowPaintIndex::WorkOutFrom(TKRTScreenTransition* top, bool everything) {
  // Children before parents, with an explicit stack: any depth is safe.
  struct Frame {
    TKRTScreenTransition* node;
    int next;
  };
  std::vector<Frame> stack{{top, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.node->ChildCount()) {
      TKRTScreenTransition* child = f.node->GetChild(f.next++);
      if (everything || (child->PaintState.Slot >= 0 && !child->PaintState.Fresh)) stack.push_back({child, 0});
      continue;
    }
    WorkOut(f.node);
    stack.pop_back();
  }
}

void TKRTBoxFlowPaintIndex::WorkOutRoots(const std::vector<std::unique_ptr<TKRTScreenTransition>>& roots) {
  FRootsInOrder = true;
  int lowest = INT_MIN;
  for (const auto& root : roots) {
    const QRect& e = root->PaintState.Extent;
    if (e.top() <= lowest) FRootsInOrder = false;
    lowest = std::max(lowest, e.bottom());
  }
}

void TKRTBoxFlowPaintIndex::Refresh(const std::vector<std::unique_ptr<TKRTScreenTransition>>& roots,
                                    bool pad, const QFontMetrics& metrics,
                                    TKRTShape* firstShapeInCreationOrder, bool structured) {
  FRoots = &roots;
  if (!FBuilt) {
    FPad = pad;
    FStructured = structured;
    FMetrics = metrics;
    for (TKRTScreenTransition* n : FListed) {
      n->PaintState.Slot = -1;
      n->PaintState.Fresh = false;
    }
    FListed.clear();
    FRecaptioned.clear();
    for (const auto& root : roots) WorkOutFrom(root.get(), true);
    WorkOutRoots(roots);
    FJumpers.clear();
    FLabelled.clear();
    for (auto* c = static_cast<TKRTGraphicControl*>(firstShapeInCreationOrder); c; c = c->NextControl()) {
      NoteMarkup(static_cast<TKRTShape*>(c));
    }
    CollectJumps();
    FRootsChanged = false;
    FBuilt = true;
    return;
  }
  // Every ancestor of a node to work out is listed and worked out too; the
  // list grows as it is read. Layout leaves each node it worked out with its
  // parent listed, so the walk from those starts at the parent.
  for (size_t i = 0; i < FListed.size(); ++i) {
    if (FListed[i]->PaintState.Fresh) continue;
    for (TKRTScreenTransition* p = FListed[i]->Parent(); p; p = p->Parent()) {
      if (p->PaintState.Slot == -1) {
        List(p);
      } else if (p->PaintState.Fresh) {
        p->PaintState.Fresh = false;
      } else {
        break;  // listed to be worked out: its own walk goes on from there
      }
    }
  }
  bool rootsChanged = FRootsChanged;
  for (size_t i = 0; i < FListed.size(); ++i) {
    if (FListed[i]->Parent()) continue;
    if (!FListed[i]->PaintState.Fresh) WorkOutFrom(FListed[i], false);
    rootsChanged = true;
  }
  if (rootsChanged) WorkOutRoots(roots);
  for (TKRTScreenTransition* n : FListed) {
    n->PaintState.Slot = -1;
    n->PaintState.Fresh = false;
  }
  FListed.clear();
  FRootsChanged = false;
  // Jumps hang on captions: looked for again, among the boxes with mark-up,
  // only when one changed.
  if (!FRecaptioned.empty()) {
    for (TKRTScreenTransition* n : FRecaptioned) NoteMarkup(n->Shape());
    FRecaptioned.clear();
    CollectJumps();
  }
}

void TKRTBoxFlowPaintIndex::Query(const QRect& r, std::vector<TItem>& items, std::vector<TTrunk>& trunks,
                                  const std::unordered_set<const TKRTScreenTransition*>* folded) {
  items.clear();
  trunks.clear();
  if (!FRoots || r.isEmpty()) return;
  std::vector<TKRTScreenTransition*> stack;
  const auto& roots = *FRoots;
  ForEachMeeting(
      int(roots.size()), FRootsInOrder, r, [&](int i) { return roots[size_t(i)]->PaintState.Extent; },
      [&](int i) {
        TKRTScreenTransition* root = roots[size_t(i)].get();
        if (root->Shape()->BoundsRect().intersects(r)) items.push_back({root, QPoint(), -1});
        stack.push_back(root);
      });
  while (!stack.empty()) {
    TKRTScreenTransition* parent = stack.back();
    stack.pop_back();
    const int n = parent->ChildCount();
    if (n == 0 || (folded && folded->count(parent))) continue;
    TLinks links(parent, FPad, FStructured, *FMetrics);
    if (links.FirstShared() < n) {
      const auto [top, bottom] = links.SharedCentres();
      const TTrunk t = links.SharedTrunk(top, bottom);
      if (TLinks::TrunkBounds(t).intersects(r)) trunks.push_back(t);
    }
    ForEachMeeting(
        n, parent->PaintState.ChildrenInOrder, r,
        [&](int i) { return parent->GetChild(i)->PaintState.Extent | links.Link(i).Bounds; },
        [&](int i) {
          TKRTScreenTransition* child = parent->GetChild(i);
          const TLinks::TLink l = links.Link(i);
          if ((child->Shape()->BoundsRect() | l.Bounds).intersects(r)) items.push_back({child, l.From, l.Branch});
          if (l.OwnTrunk) {
            const TTrunk t = TLinks::Trunk(l.From, l.Centre.y(), l.Centre.y());
            if (TLinks::TrunkBounds(t).intersects(r)) trunks.push_back(t);
          }
          if (child->PaintState.Extent.intersects(r)) stack.push_back(child);
        });
  }
}

void TKRTBoxFlowPaintIndex::NoteMarkup(TKRTShape* s) {
  const std::string& caption = s->Caption();
  if (caption.find("-->") != std::string::npos && !ExtractJumpTarget(caption).empty()) {
    FJumpers.insert(s);
  } else {
    FJumpers.erase(s);
  }
  if (!ExtractLabel(caption).empty()) {
    FLabelled.insert(s);
  } else {
    FLabelled.erase(s);
  }
}

void TKRTBoxFlowPaintIndex::CollectJumps() {
  FJumps.clear();
  if (FJumpers.empty()) return;
  // A label names the first box in creation order that carries it.
  std::unordered_map<std::string, TKRTShape*> firstWithLabel;
  for (TKRTShape* s : FLabelled) {
    const auto [it, added] = firstWithLabel.emplace(ExtractLabel(s->Caption()), s);
    if (!added && s->Serial() < it->second->Serial()) it->second = s;
  }
  std::vector<TKRTShape*> sources(FJumpers.begin(), FJumpers.end());
  std::sort(sources.begin(), sources.end(),
            [](const TKRTShape* a, const TKRTShape* b) { return a->Serial() < b->Serial(); });
  for (TKRTShape* from : sources) {
    const auto it = firstWithLabel.find(ExtractJumpTarget(from->Caption()));
    if (it != firstWithLabel.end()) FJumps.push_back({from, it->second});
  }
}
