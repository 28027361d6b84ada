#include "KRTBoxFlowPaintIndex.h"

#include <algorithm>
#include <string>
#include <unordered_map>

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

QPoint TKRTBoxFlowPaintIndex::ConnectorStart(const TKRTScreenTransition* parent, int childIndex,
                                             bool pad, int* branch) {
  const TKRTShape* s = parent->Shape();
  *branch = -1;
  if (!pad || parent->ChildCount() <= 1) return s->GetCenterPoint();
  if (IsLoopCaption(parent->Caption())) {
    return childIndex == 0 ? s->GetCenterPoint() : QPoint(s->Left(), s->Top() + s->Height());
  }
  *branch = childIndex;
  // A box that gained children without being fitted again has no case point
  // for them yet; its centre stands in rather than reading past the outline.
  if (s->BoxType() != sbtCase || childIndex >= s->BoxCasePointCount()) return s->GetCenterPoint();
  return s->GetCasePoint(childIndex);
}

void TKRTBoxFlowPaintIndex::Rebuild(const std::vector<std::unique_ptr<TKRTScreenTransition>>& roots,
                                    bool pad, const QFontMetrics& metrics,
                                    TKRTShape* firstShapeInCreationOrder, quint64 generation) {
  FItems.clear();
  FTrunks.clear();
  struct Frame {
    TKRTScreenTransition* node;
    int next;
    int trunk;        // the trunk of the anchor the last child left from, or -1
    QPoint trunkFrom;
    std::vector<std::string> branches;
  };
  std::vector<Frame> stack;
  for (const auto& root : roots) {
    FItems.push_back({root.get(), QPoint(), -1, root->Shape()->BoundsRect()});
    stack.push_back({root.get(), 0, -1, QPoint(), {}});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next >= f.node->ChildCount()) {
        stack.pop_back();
        continue;
      }
      const int i = f.next++;
      TKRTScreenTransition* child = f.node->GetChild(i);
      int branch;
      const QPoint from = ConnectorStart(f.node, i, pad, &branch);
      const QPoint to = child->Shape()->GetCenterPoint();
      // Children that share an anchor come one after another.
      if (f.trunk < 0 || from != f.trunkFrom) {
        f.trunk = int(FTrunks.size());
        f.trunkFrom = from;
        FTrunks.push_back({from.x(), from.y(), from.y()});
      }
      TTrunk& trunk = FTrunks[size_t(f.trunk)];
      trunk.Top = std::min(trunk.Top, to.y());
      trunk.Bottom = std::max(trunk.Bottom, to.y());
      QRect bounds = child->Shape()->BoundsRect() | SegmentBounds(QPoint(from.x(), to.y()), to);
      if (branch >= 0) {
        if (i == 0) f.branches = BranchTexts(f.node->Caption());
        if (size_t(branch) < f.branches.size() && !f.branches[size_t(branch)].empty()) {
          bounds |= BranchTextBounds(from, f.branches[size_t(branch)], metrics);
        } else {
          branch = -1;
        }
      }
      FItems.push_back({child, from, branch, bounds});
      stack.push_back({child, 0, -1, QPoint(), {}});
    }
  }

  FArea = QRect();
  for (const TItem& item : FItems) FArea |= item.Bounds;
  for (const TTrunk& trunk : FTrunks) FArea |= TrunkBounds(trunk);
  const qint64 entries = qint64(FItems.size() + FTrunks.size());
  const auto cellsFor = [&](int size) {
    return qint64(FArea.width() / size + 1) * qint64(FArea.height() / size + 1);
  };
  FCellSize = 512;
  while (cellsFor(FCellSize) > 4 * entries + 64) FCellSize *= 2;
  FColumns = FArea.width() / FCellSize + 1;
  FRows = FArea.height() / FCellSize + 1;
  FCells.assign(size_t(FColumns) * size_t(FRows), {});
  for (size_t i = 0; i < FItems.size(); ++i) AddToCells(FItems[i].Bounds, int(i));
  for (size_t t = 0; t < FTrunks.size(); ++t) AddToCells(TrunkBounds(FTrunks[t]), ~int(t));
  FSeen.assign(FItems.size(), 0);
  FTrunkSeen.assign(FTrunks.size(), 0);
  FStamp = 0;

  CollectJumps(firstShapeInCreationOrder);
  FGeneration = generation;
  FBuilt = true;
}

QRect TKRTBoxFlowPaintIndex::TrunkBounds(const TTrunk& t) {
  return SegmentBounds(QPoint(t.X, t.Top), QPoint(t.X, t.Bottom));
}

void TKRTBoxFlowPaintIndex::AddToCells(const QRect& bounds, int entry) {
  const QRect b = bounds.translated(-FArea.topLeft());
  const int c0 = std::max(0, b.left() / FCellSize), c1 = std::min(FColumns - 1, b.right() / FCellSize);
  const int r0 = std::max(0, b.top() / FCellSize), r1 = std::min(FRows - 1, b.bottom() / FCellSize);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) FCells[size_t(r) * size_t(FColumns) + size_t(c)].push_back(entry);
  }
}

void TKRTBoxFlowPaintIndex::Query(const QRect& r, std::vector<const TItem*>& items,
                                  std::vector<const TTrunk*>& trunks) {
  items.clear();
  trunks.clear();
  const QRect q = r.intersected(FArea);
  if (q.isEmpty()) return;
  if (++FStamp == 0) {  // wrapped: forget every old mark
    std::fill(FSeen.begin(), FSeen.end(), 0);
    std::fill(FTrunkSeen.begin(), FTrunkSeen.end(), 0);
    FStamp = 1;
  }
  const QRect b = q.translated(-FArea.topLeft());
  for (int row = b.top() / FCellSize; row <= b.bottom() / FCellSize; ++row) {
    for (int col = b.left() / FCellSize; col <= b.right() / FCellSize; ++col) {
      for (int entry : FCells[size_t(row) * size_t(FColumns) + size_t(col)]) {
        if (entry >= 0) {
          if (FSeen[size_t(entry)] == FStamp) continue;
          FSeen[size_t(entry)] = FStamp;
          if (FItems[size_t(entry)].Bounds.intersects(r)) items.push_back(&FItems[size_t(entry)]);
        } else {
          const size_t t = size_t(~entry);
          if (FTrunkSeen[t] == FStamp) continue;
          FTrunkSeen[t] = FStamp;
          if (TrunkBounds(FTrunks[t]).intersects(r)) trunks.push_back(&FTrunks[t]);
        }
      }
    }
  }
}

size_t TKRTBoxFlowPaintIndex::FiledEntryCount() const {
  size_t n = 0;
  for (const auto& cell : FCells) n += cell.size();
  return n;
}

void TKRTBoxFlowPaintIndex::CollectJumps(TKRTShape* firstShape) {
  FJumps.clear();
  // Most diagrams have no jump: look for the labels only when one is there.
  std::vector<std::pair<TKRTShape*, std::string>> pending;
  for (auto* c = static_cast<TKRTGraphicControl*>(firstShape); c; c = c->NextControl()) {
    auto* s = static_cast<TKRTShape*>(c);
    if (s->Caption().find("-->") == std::string::npos) continue;
    std::string target = ExtractJumpTarget(s->Caption());
    if (!target.empty()) pending.emplace_back(s, std::move(target));
  }
  if (pending.empty()) return;
  std::unordered_map<std::string, TKRTShape*> firstWithLabel;
  for (auto* c = static_cast<TKRTGraphicControl*>(firstShape); c; c = c->NextControl()) {
    auto* s = static_cast<TKRTShape*>(c);
    std::string label = ExtractLabel(s->Caption());
    if (!label.empty()) firstWithLabel.emplace(std::move(label), s);  // keeps the first
  }
  for (const auto& [from, target] : pending) {
    const auto it = firstWithLabel.find(target);
    if (it != firstWithLabel.end()) FJumps.push_back({from, it->second});
  }
}
