#include "KRTBoxFlowPaintIndex.h"

#include <algorithm>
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
                                    TKRTShape* firstShapeInCreationOrder) {
  FItems.clear();
  FTrunks.clear();
  FItemOf.clear();
  FTrunksOf.clear();
  FCells.clear();
  FLiveEntries = FStaleEntries = 0;
  FRecords = 0;
  FArea = QRect();
  // Entries first, filed once the area and so the cell size are known.
  FFiling = false;
  std::vector<TKRTScreenTransition*> stack;
  for (const auto& root : roots) {
    SetItem(root.get(), {root.get(), nullptr, QPoint(), -1, root->Shape()->BoundsRect()});
    stack.push_back(root.get());
    while (!stack.empty()) {
      TKRTScreenTransition* node = stack.back();
      stack.pop_back();
      RefreshChildren(node, pad, metrics);
      for (int i = 0; i < node->ChildCount(); ++i) stack.push_back(node->GetChild(i));
    }
  }
  FFiling = true;
  const qint64 entries = qint64(FItems.size() + FTrunks.size());
  const auto cellsFor = [&](int size) {
    return qint64(FArea.width() / size + 1) * qint64(FArea.height() / size + 1);
  };
  FCellSize = 512;
  while (cellsFor(FCellSize) > 4 * entries + 64) FCellSize *= 2;
  for (size_t i = 0; i < FItems.size(); ++i) AddToCells(FItems[i].Bounds, int(i));
  for (size_t t = 0; t < FTrunks.size(); ++t) AddToCells(TrunkBounds(FTrunks[t]), ~int(t));
  FStaleEntries = 0;
  FRecordsAtRebuild = FRecords;
  FStamp = 0;
  FSeen.assign(FItems.size(), 0);
  FTrunkSeen.assign(FTrunks.size(), 0);
  FJumpers.clear();
  FLabelled.clear();
  for (auto* c = static_cast<TKRTGraphicControl*>(firstShapeInCreationOrder); c; c = c->NextControl()) {
    NoteMarkup(static_cast<TKRTShape*>(c));
  }
  CollectJumps();
  FBuilt = true;
}

void TKRTBoxFlowPaintIndex::Update(const std::vector<TKRTScreenTransition*>& changed, bool pad,
                                   const QFontMetrics& metrics, bool captionsChanged) {
  // A changed box redoes its own connector (as its parent's child, or alone
  // as a top-level box) and its children's; a box that left a parent has
  // that parent's trunks redone too.
  std::vector<TKRTScreenTransition*> parents;
  parents.reserve(2 * changed.size());
  for (TKRTScreenTransition* node : changed) {
    parents.push_back(node);
    if (TKRTScreenTransition* p = node->Parent()) parents.push_back(p);
    const auto it = FItemOf.find(node);
    if (it != FItemOf.end()) {
      TKRTScreenTransition* old = FItems[size_t(it->second)].Parent;
      // Only a parent still indexed is alive.
      if (old && old != node->Parent() && FItemOf.count(old)) parents.push_back(old);
    }
    if (!node->Parent()) SetItem(node, {node, nullptr, QPoint(), -1, node->Shape()->BoundsRect()});
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (TKRTScreenTransition* p : parents) RefreshChildren(p, pad, metrics);
  FSeen.resize(FItems.size(), 0);
  FTrunkSeen.resize(FTrunks.size(), 0);
  // Jumps hang on captions: looked for again, among the boxes with mark-up,
  // only when one changed.
  if (captionsChanged) {
    for (TKRTScreenTransition* node : changed) NoteMarkup(node->Shape());
    CollectJumps();
  }
}

TKRTScreenTransition* TKRTBoxFlowPaintIndex::Forget(TKRTScreenTransition* node) {
  const auto it = FItemOf.find(node);
  if (it == FItemOf.end()) return nullptr;
  TItem& item = FItems[size_t(it->second)];
  item.Node = nullptr;
  --FLiveEntries;
  ++FStaleEntries;
  FItemOf.erase(it);
  if (const auto trunks = FTrunksOf.find(node); trunks != FTrunksOf.end()) {
    KillTrunks(trunks->second);
    FTrunksOf.erase(trunks);
  }
  // A jump from or to the box would point at freed memory.
  if (FJumpers.erase(node->Shape()) + FLabelled.erase(node->Shape()) > 0) CollectJumps();
  TKRTScreenTransition* parent = node->Parent();
  return parent && FItemOf.count(parent) ? parent : nullptr;
}

void TKRTBoxFlowPaintIndex::SetItem(TKRTScreenTransition* node, const TItem& item) {
  const auto [it, added] = FItemOf.emplace(node, int(FItems.size()));
  if (added) {
    FItems.push_back(item);
    ++FLiveEntries;
  } else {
    TItem& old = FItems[size_t(it->second)];
    if (old.Bounds == item.Bounds && old.From == item.From && old.Branch == item.Branch &&
        old.Parent == item.Parent) {
      return;
    }
    // The old records stay in their cells; a query reads the item's bounds as they are now.
    if (old.Bounds != item.Bounds) ++FStaleEntries;
    old = item;
  }
  FArea |= item.Bounds;
  if (FFiling) AddToCells(item.Bounds, it->second);
}

void TKRTBoxFlowPaintIndex::KillTrunks(std::vector<int>& trunks) {
  for (int t : trunks) FTrunks[size_t(t)].Live = false;
  FStaleEntries += trunks.size();
  FLiveEntries -= trunks.size();
  trunks.clear();
}

void TKRTBoxFlowPaintIndex::RefreshChildren(TKRTScreenTransition* parent, bool pad,
                                            const QFontMetrics& metrics) {
  const int n = parent->ChildCount();
  const auto found = FTrunksOf.find(parent);
  if (n == 0 && found == FTrunksOf.end()) return;
  // The parent's list is reused: a refresh allocates nothing for it.
  std::vector<int>& trunks = found != FTrunksOf.end() ? found->second : FTrunksOf[parent];
  std::vector<TTrunk>& fresh = FFreshTrunks;
  fresh.clear();
  std::vector<std::string> branches;
  for (int i = 0; i < n; ++i) {
    TKRTScreenTransition* child = parent->GetChild(i);
    int branch;
    const QPoint from = ConnectorStart(parent, i, pad, &branch);
    const QPoint to = child->Shape()->GetCenterPoint();
    // Children that share an anchor come one after another.
    if (fresh.empty() || from != fresh.back().From) fresh.push_back({true, from.x(), from.y(), from.y(), from});
    TTrunk& trunk = fresh.back();
    trunk.Top = std::min(trunk.Top, to.y());
    trunk.Bottom = std::max(trunk.Bottom, to.y());
    QRect bounds = child->Shape()->BoundsRect() | SegmentBounds(QPoint(from.x(), to.y()), to);
    if (branch >= 0) {
      if (branches.empty()) branches = BranchTexts(parent->Caption());
      if (size_t(branch) < branches.size() && !branches[size_t(branch)].empty()) {
        bounds |= BranchTextBounds(from, branches[size_t(branch)], metrics);
      } else {
        branch = -1;
      }
    }
    SetItem(child, {child, parent, from, branch, bounds});
  }
  // A trunk that stays in its column keeps its entry and files only what it
  // grew by: adding to a long fan does not file the whole trunk again.
  for (size_t k = trunks.size(); k > fresh.size(); --k) {
    FTrunks[size_t(trunks[k - 1])].Live = false;
    --FLiveEntries;
    ++FStaleEntries;
  }
  trunks.resize(std::min(trunks.size(), fresh.size()));
  for (size_t k = 0; k < fresh.size(); ++k) {
    const QRect now = TrunkBounds(fresh[k]);
    FArea |= now;
    if (k < trunks.size() && FTrunks[size_t(trunks[k])].X == fresh[k].X) {
      const QRect before = TrunkBounds(FTrunks[size_t(trunks[k])]);
      FTrunks[size_t(trunks[k])] = fresh[k];
      if (!FFiling) continue;
      if (now.top() < before.top()) {
        AddToCells(QRect(QPoint(now.left(), now.top()), QPoint(now.right(), std::min(now.bottom(), before.top() - 1))), ~trunks[k]);
      }
      if (now.bottom() > before.bottom()) {
        AddToCells(QRect(QPoint(now.left(), std::max(now.top(), before.bottom() + 1)), QPoint(now.right(), now.bottom())), ~trunks[k]);
      }
      continue;
    }
    if (k < trunks.size()) {
      FTrunks[size_t(trunks[k])].Live = false;
      ++FStaleEntries;
    } else {
      trunks.push_back(0);
      ++FLiveEntries;
    }
    trunks[k] = int(FTrunks.size());
    FTrunks.push_back(fresh[k]);
    if (FFiling) AddToCells(now, ~trunks[k]);
  }
}

QRect TKRTBoxFlowPaintIndex::TrunkBounds(const TTrunk& t) {
  return SegmentBounds(QPoint(t.X, t.Top), QPoint(t.X, t.Bottom));
}

// Cells are counted from the origin; floor division keeps negative places apart.
static int CellOf(int v, int size) { return v >= 0 ? v / size : -((-qint64(v) + size - 1) / size); }

void TKRTBoxFlowPaintIndex::AddToCells(const QRect& bounds, int entry) {
  const int c0 = CellOf(bounds.left(), FCellSize), c1 = CellOf(bounds.right(), FCellSize);
  const int r0 = CellOf(bounds.top(), FCellSize), r1 = CellOf(bounds.bottom(), FCellSize);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) FCells[CellKey(c, r)].push_back(entry);
  }
  FRecords += size_t(r1 - r0 + 1) * size_t(c1 - c0 + 1);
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
  const auto take = [&](const std::vector<int>& cell) {
    for (int entry : cell) {
      if (entry >= 0) {
        const TItem& item = FItems[size_t(entry)];
        if (FSeen[size_t(entry)] == FStamp || !item.Node) continue;
        FSeen[size_t(entry)] = FStamp;
        if (item.Bounds.intersects(r)) items.push_back(&item);
      } else {
        const size_t t = size_t(~entry);
        if (FTrunkSeen[t] == FStamp || !FTrunks[t].Live) continue;
        FTrunkSeen[t] = FStamp;
        if (TrunkBounds(FTrunks[t]).intersects(r)) trunks.push_back(&FTrunks[t]);
      }
    }
  };
  const int c0 = CellOf(q.left(), FCellSize), c1 = CellOf(q.right(), FCellSize);
  const int r0 = CellOf(q.top(), FCellSize), r1 = CellOf(q.bottom(), FCellSize);
  // A rectangle of more cells than are filled walks the filled ones instead.
  if (qint64(c1 - c0 + 1) * qint64(r1 - r0 + 1) > qint64(FCells.size())) {
    for (const auto& [key, cell] : FCells) {
      const int c = int(qint32(quint32(key >> 32))), row = int(qint32(quint32(key)));
      if (c >= c0 && c <= c1 && row >= r0 && row <= r1) take(cell);
    }
    return;
  }
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      const auto it = FCells.find(CellKey(col, row));
      if (it != FCells.end()) take(it->second);
    }
  }
}

size_t TKRTBoxFlowPaintIndex::FiledEntryCount() const {
  size_t n = 0;
  for (const auto& cell : FCells) n += cell.second.size();
  return n;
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
