/*
 * Lays a transparent child widget over the diagram and frames in colour the boxes a comparison
 * found different. The constructor pairs the changes with the boxes by position and keeps them as
 * marks. Counting, stepping and painting pass over a mark whose box has gone; the mark itself
 * stays in the list.
 */
#include "LMComparison.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <unordered_map>

#include "LMFindText.h"

namespace {

QColor ColorOf(TLVBoxChange AChange) {
  switch (AChange) {
    case TLVBoxChange::Added: return QColor(0x2E, 0xA0, 0x43);
    case TLVBoxChange::Changed: return QColor(0xE0, 0x8A, 0x00);
    case TLVBoxChange::Moved: return QColor(0x1F, 0x6F, 0xEB);
    default: return QColor(0xD0, 0x30, 0x30);
  }
}

}  // namespace

TLMComparison::TLMComparison(TKRTBoxFlowDiagram& ADiagram, const std::vector<TLVBoxChange>& AChanges)
    : QWidget(&ADiagram), FDiagram(ADiagram) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  const std::vector<TKRTScreenTransition*> boxes = LMDocumentOrder(ADiagram);
  // The loop stops at the shorter of the two lists, so a change list of another length is not read
  // past its end.
  for (std::size_t k = 0; k < boxes.size() && k < AChanges.size(); ++k)
    if (AChanges[k] != TLVBoxChange::None) FMarks.push_back({boxes[k], boxes[k]->Shape(), AChanges[k]});
  ADiagram.installEventFilter(this);
  setGeometry(ADiagram.rect());
  show();
}

int TLMComparison::Count() const {
  return int(std::count_if(FMarks.begin(), FMarks.end(), [this](const TMark& m) { return IsAlive(m); }));
}

const char* TLMComparison::Name(TLVBoxChange AChange) {
  switch (AChange) {
    case TLVBoxChange::Added: return "追加";
    case TLVBoxChange::Changed: return "変更";
    case TLVBoxChange::Moved: return "移動";
    default: return "子の削除";
  }
}

TKRTScreenTransition* TLMComparison::Step(int AStep, TLVBoxChange& AChange) const {
  std::vector<const TMark*> alive;
  for (const TMark& m : FMarks)
    if (IsAlive(m)) alive.push_back(&m);
  if (alive.empty()) return nullptr;
  // Where the selection stands among the marks, in document order.
  // Boxes may have moved since the marks were made: their order is asked anew.
  const std::vector<TKRTScreenTransition*> order = LMDocumentOrder(FDiagram);
  std::unordered_map<const TKRTScreenTransition*, long> position;
  for (std::size_t k = 0; k < order.size(); ++k) position[order[k]] = long(k);
  std::sort(alive.begin(), alive.end(),
            [&](const TMark* a, const TMark* b) { return position[a->Node] < position[b->Node]; });
  const TKRTScreenTransition* selected = FDiagram.Selection().empty() ? nullptr : FDiagram.Selection().front();
  // With nothing selected the place is -1, ahead of all marks: a step forward then gives the first
  // mark, a step back the last.
  const auto found = position.find(selected);
  const long selectedAt = found == position.end() ? -1 : found->second;
  std::vector<long> at;
  for (const TMark* m : alive) at.push_back(position[m->Node]);
  std::size_t pick = 0;
  if (AStep > 0) {
    // With marks at 2, 5 and 9 and box 5 selected, this gives index 2, the mark at 9. From 9 it
    // gives 3, the size, and goes round to 0.
    pick = std::upper_bound(at.begin(), at.end(), long(selectedAt)) - at.begin();
    if (pick == at.size()) pick = 0;
  } else {
    // From 5 the lower bound is index 1, so the pick is 0, the mark at 2. From 2 it is 0 and the
    // pick goes round to the last.
    const std::size_t below = std::lower_bound(at.begin(), at.end(), long(selectedAt)) - at.begin();
    pick = below == 0 ? at.size() - 1 : below - 1;
  }
  AChange = alive[pick]->Change;
  return alive[pick]->Node;
}

void TLMComparison::paintEvent(QPaintEvent* AEvent) {
  QPainter painter(this);
  const int width = 3;
  painter.setBrush(Qt::NoBrush);
  for (const TMark& m : FMarks) {
    // This test must come before m.Node is followed, since the node of a removed box may no longer
    // exist.
    if (!IsAlive(m)) continue;
    const QRect box = FDiagram.ContentToWidget(m.Node->Shape()->BoundsRect());
    if (!box.intersects(AEvent->rect())) continue;
    painter.setPen(QPen(ColorOf(m.Change), width));
    // The pen is centred on the line it draws: moving each side in by half its width, 1.5, keeps
    // the whole frame inside the box.
    painter.drawRect(QRectF(box).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
  }
}

bool TLMComparison::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A child widget does not follow its parent's size by itself.
  if (AWatched == &FDiagram && AEvent->type() == QEvent::Resize) setGeometry(FDiagram.rect());
  return QWidget::eventFilter(AWatched, AEvent);
}
