#include "KRTBoxFlowPaintIndex.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "KRTCaptionMarkup.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"
#include "KRTText.h"

namespace {

QRect SegmentBounds(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
      .adjusted(-1, -1, 1, 1);
}

int Utf8Length(const std::string& s) {
  return int(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Where a branch text can stand: right of and above its case point, no wider
// than its characters at the font's widest advance.
QRect BranchTextBounds(QPoint p, const std::string& text, const QFontMetrics& metrics) {
  const int lines = int(SplitLines(text).size());
  const int h = lines * metrics.height();
  const int w = Utf8Length(text) * std::max(metrics.maxWidth(), metrics.averageCharWidth() * 2);
  return QRect(p.x() + 4, p.y() - h, w + 1, h + 1);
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
  struct Frame {
    TKRTScreenTransition* node;
    int next;
    std::vector<std::string> branches;
  };
  std::vector<Frame> stack;
  for (const auto& root : roots) {
    FItems.push_back({root.get(), QPoint(), -1, root->Shape()->BoundsRect()});
    stack.push_back({root.get(), 0, {}});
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
      QRect bounds = child->Shape()->BoundsRect() | SegmentBounds(from, child->Shape()->GetCenterPoint());
      if (branch >= 0) {
        if (i == 0) f.branches = BranchTexts(f.node->Caption());
        if (size_t(branch) < f.branches.size() && !f.branches[size_t(branch)].empty()) {
          bounds |= BranchTextBounds(from, f.branches[size_t(branch)], metrics);
        } else {
          branch = -1;
        }
      }
      FItems.push_back({child, from, branch, bounds});
      stack.push_back({child, 0, {}});
    }
  }

  FArea = QRect();
  for (const TItem& item : FItems) FArea |= item.Bounds;
  FCellSize = 512;
  const auto columnsFor = [&](int size) { return FArea.width() / size + 1; };
  const auto rowsFor = [&](int size) { return FArea.height() / size + 1; };
  while (qint64(columnsFor(FCellSize)) * rowsFor(FCellSize) > 4 * qint64(FItems.size()) + 64) FCellSize *= 2;
  FColumns = columnsFor(FCellSize);
  FRows = rowsFor(FCellSize);
  FCells.assign(size_t(FColumns) * size_t(FRows), {});
  for (int i = 0; i < int(FItems.size()); ++i) AddToCells(i);
  FSeen.assign(FItems.size(), 0);
  FStamp = 0;

  CollectJumps(firstShapeInCreationOrder);
  FGeneration = generation;
  FBuilt = true;
}

void TKRTBoxFlowPaintIndex::AddToCells(int item) {
  const QRect b = FItems[size_t(item)].Bounds.translated(-FArea.topLeft());
  const int c0 = std::max(0, b.left() / FCellSize), c1 = std::min(FColumns - 1, b.right() / FCellSize);
  const int r0 = std::max(0, b.top() / FCellSize), r1 = std::min(FRows - 1, b.bottom() / FCellSize);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) FCells[size_t(r) * size_t(FColumns) + size_t(c)].push_back(item);
  }
}

void TKRTBoxFlowPaintIndex::Query(const QRect& r, std::vector<const TItem*>& out) {
  out.clear();
  const QRect q = r.intersected(FArea);
  if (q.isEmpty()) return;
  if (++FStamp == 0) {  // wrapped: forget every old mark
    std::fill(FSeen.begin(), FSeen.end(), 0);
    FStamp = 1;
  }
  const QRect b = q.translated(-FArea.topLeft());
  for (int row = b.top() / FCellSize; row <= b.bottom() / FCellSize; ++row) {
    for (int col = b.left() / FCellSize; col <= b.right() / FCellSize; ++col) {
      for (int item : FCells[size_t(row) * size_t(FColumns) + size_t(col)]) {
        if (FSeen[size_t(item)] == FStamp) continue;
        FSeen[size_t(item)] = FStamp;
        if (FItems[size_t(item)].Bounds.intersects(r)) out.push_back(&FItems[size_t(item)]);
      }
    }
  }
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
