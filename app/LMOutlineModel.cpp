// The outline's rows: a table of the boxes on show with their depths, in the
// forest's order. A forest listener's pair of calls names a run of children:
// their rows (with those of their subtrees) form one run of the table, taken
// out at "changing" and read again from the forest at "changed".
#include "LMOutlineModel.h"

#include <QFont>
#include <QMimeData>
#include <algorithm>

#include "KRTDiagramAccessible.h"

namespace {
const QString RowDragType = QStringLiteral("application/x-lumora-outline-row");
}

TLMOutlineModel::TLMOutlineModel(QObject* AParent) : QAbstractListModel(AParent) {
  FForgetSetAside.setSingleShot(true);
  FForgetSetAside.setInterval(0);
  connect(&FForgetSetAside, &QTimer::timeout, this, [this] { FSetAside.clear(); });
}

TLMOutlineModel::~TLMOutlineModel() {
  if (FDiagram) FDiagram->SetForestListener(nullptr);
}

void TLMOutlineModel::SetDiagram(TKRTBoxFlowDiagram* ADiagram) {
  if (ADiagram == FDiagram) return;
  const TBusy busy(*this);
  beginResetModel();
  if (FDiagram) FDiagram->SetForestListener(nullptr);
  FDiagram = ADiagram;
  if (FDiagram) FDiagram->SetForestListener(this);
  FCollapsed.clear();
  ReadAll();
  endResetModel();
}

void TLMOutlineModel::ReadAll() {
  FChanging = false;
  FSetAside.clear();
  FRows = FDiagram ? RowsOf(nullptr, 0, ChildCountOf(nullptr), 0) : std::vector<TRow>();
}

// --- reading the forest

const TLMOutlineModel::TNode* TLMOutlineModel::ChildAt(const TNode* AParent, int AIndex) const {
  if (AParent) return AParent->GetChild(AIndex);
  const auto& roots = FDiagram->Roots();
  return AIndex >= 0 && AIndex < int(roots.size()) ? roots[size_t(AIndex)].get() : nullptr;
}

int TLMOutlineModel::ChildCountOf(const TNode* AParent) const {
  return AParent ? AParent->ChildCount() : int(FDiagram->Roots().size());
}

std::vector<TLMOutlineModel::TRow> TLMOutlineModel::RowsOf(const TNode* AParent, int AFirst, int ACount,
                                                           int ADepth) const {
  std::vector<TRow> rows;
  std::vector<TRow> stack;
  for (int i = AFirst + ACount - 1; i >= AFirst; --i) stack.push_back({ChildAt(AParent, i), ADepth});
  while (!stack.empty()) {
    const TRow row = stack.back();
    stack.pop_back();
    rows.push_back(row);
    if (IsCollapsed(row.Node)) continue;
    for (int i = row.Node->ChildCount() - 1; i >= 0; --i) stack.push_back({row.Node->GetChild(i), row.Depth + 1});
  }
  return rows;
}

int TLMOutlineModel::EndOfRows(int AFrom, int ADepth) const {
  int row = AFrom;
  while (row < int(FRows.size()) && FRows[size_t(row)].Depth >= ADepth) ++row;
  return row;
}

// Edits and moves of the selection happen near each other: the search goes
// outwards from the row found last.
int TLMOutlineModel::RowOf(const TNode* ANode, int AHint) const {
  const int count = int(FRows.size());
  if (!ANode || count == 0) return -1;
  const int hint = std::clamp(AHint < 0 ? FLastRow : AHint, 0, count - 1);
  for (int step = 0; hint - step >= 0 || hint + step < count; ++step) {
    for (const int row : {hint + step, hint - step}) {
      if (row < 0 || row >= count || FRows[size_t(row)].Node != ANode) continue;
      FLastRow = row;
      return row;
    }
  }
  return -1;
}

QModelIndex TLMOutlineModel::IndexOf(const TNode* ANode, int AHint) const { return index(RowOf(ANode, AHint)); }

// --- the item model

QModelIndex TLMOutlineModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (AParent.isValid() || AColumn != 0 || ARow < 0 || ARow >= int(FRows.size())) return {};
  return createIndex(ARow, 0, const_cast<TNode*>(FRows[size_t(ARow)].Node));
}

int TLMOutlineModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : int(FRows.size()); }

QVariant TLMOutlineModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid() || AIndex.row() >= int(FRows.size())) return {};
  const TRow& row = FRows[size_t(AIndex.row())];
  const TNode* node = row.Node;
  switch (ARole) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      const std::string& caption = node->Caption();
      return QString::fromStdString(caption.substr(0, caption.find_first_of("\r\n")));
    }
    case Qt::AccessibleDescriptionRole: {
      QString text = KRTBoxDescription(*FDiagram, *node);
      if (IsCollapsed(node)) text += QStringLiteral(", 折りたたみ");
      return text;
    }
    case Qt::FontRole:
      if (node->Shape()->Font().Bold) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    case DepthRole: return row.Depth;
    case BranchRole:
      return node->ChildCount() == 0 ? brLeaf : IsCollapsed(node) ? brCollapsed : brExpanded;
    default: return {};
  }
}

Qt::ItemFlags TLMOutlineModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
         Qt::ItemNeverHasChildren;
}

void TLMOutlineModel::RowChanged(int ARow) {
  const QModelIndex changed = index(ARow);
  if (changed.isValid()) emit dataChanged(changed, changed);
}

// --- dragging a row onto another

// Only a drag this model started is taken: its data names the dragged box.
QStringList TLMOutlineModel::mimeTypes() const { return {RowDragType}; }

QMimeData* TLMOutlineModel::mimeData(const QModelIndexList& AIndexes) const {
  if (AIndexes.size() != 1 || !AIndexes.front().isValid()) return nullptr;
  auto* data = new QMimeData;
  data->setData(RowDragType, QByteArray());
  FDragData = data;
  FDragged = NodeOf(AIndexes.front());
  return data;
}

bool TLMOutlineModel::canDropMimeData(const QMimeData* AData, Qt::DropAction, int ARow, int,
                                      const QModelIndex& AParent) const {
  // Onto a row, not between rows; the dragged box still on show (so alive).
  return FDiagram && FDiagram->IsShapeDragDrop() && AData && AData == FDragData.data() && ARow < 0 &&
         AParent.isValid() && NodeOf(AParent) != FDragged && RowOf(FDragged, AParent.row()) >= 0;
}

bool TLMOutlineModel::dropMimeData(const QMimeData* AData, Qt::DropAction AAction, int ARow, int AColumn,
                                   const QModelIndex& AParent) {
  if (!canDropMimeData(AData, AAction, ARow, AColumn, AParent) || !OnDrop) return false;
  TNode* dragged = const_cast<TNode*>(FDragged);
  FDragged = nullptr;
  OnDrop(dragged, NodeOf(AParent));
  return true;
}

// --- expanding and collapsing

void TLMOutlineModel::InsertRows(int ARow, std::vector<TRow> ARows) {
  if (ARows.empty()) return;
  const TBusy busy(*this);
  beginInsertRows(QModelIndex(), ARow, ARow + int(ARows.size()) - 1);
  FRows.insert(FRows.begin() + ARow, ARows.begin(), ARows.end());
  endInsertRows();
}

void TLMOutlineModel::RemoveRows(int AFirst, int AEnd) {
  if (AEnd <= AFirst) return;
  const TBusy busy(*this);
  beginRemoveRows(QModelIndex(), AFirst, AEnd - 1);
  FRows.erase(FRows.begin() + AFirst, FRows.begin() + AEnd);
  endRemoveRows();
}

void TLMOutlineModel::SetExpanded(const TNode* ANode, bool AExpanded) {
  if (FChanging || !ANode || ANode->ChildCount() == 0 || AExpanded != IsCollapsed(ANode)) return;
  const int row = RowOf(ANode);
  if (AExpanded) {
    FCollapsed.erase(ANode);
    if (row >= 0) InsertRows(row + 1, RowsOf(ANode, 0, ANode->ChildCount(), Depth(row) + 1));
  } else {
    FCollapsed.insert(ANode);
    if (row >= 0) RemoveRows(row + 1, EndOfRows(row + 1, Depth(row) + 1));
  }
  RowChanged(row);
}

void TLMOutlineModel::ShowNode(const TNode* ANode) {
  if (FChanging || FCollapsed.empty() || !ANode) return;
  std::vector<const TNode*> above;
  for (const TNode* a = ANode->Parent(); a; a = a->Parent()) above.push_back(a);
  for (auto a = above.rbegin(); a != above.rend(); ++a) SetExpanded(*a, true);
}

// An edit takes subtrees out and puts them (or others) back, in one pair of
// calls or in several (a move is a removal and an insertion): a collapsed
// box keeps its state if it is back by the end of the edit, when the event
// loop next turns. The boxes set aside are only compared, never read: a box
// that went may be freed.
void TLMOutlineModel::SetAsideCollapsed(const TNode* AParent, int AFirst, int ACount) {
  std::vector<const TNode*> stack;
  for (int i = AFirst; i < AFirst + ACount; ++i) stack.push_back(ChildAt(AParent, i));
  while (!stack.empty()) {
    const TNode* node = stack.back();
    stack.pop_back();
    if (FCollapsed.erase(node)) FSetAside.insert(node);
    for (int i = 0; i < node->ChildCount(); ++i) stack.push_back(node->GetChild(i));
  }
  if (!FSetAside.empty()) FForgetSetAside.start();
}

void TLMOutlineModel::RestoreCollapsed(const TNode* AParent, int AFirst, int ACount) {
  std::vector<const TNode*> stack;
  for (int i = AFirst; i < AFirst + ACount; ++i) stack.push_back(ChildAt(AParent, i));
  while (!stack.empty()) {
    const TNode* node = stack.back();
    stack.pop_back();
    if (FSetAside.erase(node) && node->ChildCount() > 0) FCollapsed.insert(node);
    for (int i = 0; i < node->ChildCount(); ++i) stack.push_back(node->GetChild(i));
  }
}

// --- following the diagram

void TLMOutlineModel::ChildrenChanging(const TNode* AParent, int AFirst, int ACount) {
  FChanging = true;
  if (ACount <= 0) return;
  if (!FCollapsed.empty()) SetAsideCollapsed(AParent, AFirst, ACount);
  const int parentRow = AParent ? RowOf(AParent) : -1;
  if (AParent && (parentRow < 0 || IsCollapsed(AParent))) return;
  const int depth = AParent ? Depth(parentRow) + 1 : 0;
  const int first = RowOf(ChildAt(AParent, AFirst), parentRow + 1);
  if (first < 0) return;
  int end = first;
  for (int i = 0; i < ACount; ++i) end = EndOfRows(end + 1, depth + 1);
  RemoveRows(first, end);
}

void TLMOutlineModel::ChildrenChanged(const TNode* AParent, int AFirst, int ACount) {
  FChanging = false;
  if (ACount > 0 && !FSetAside.empty()) RestoreCollapsed(AParent, AFirst, ACount);
  if (AParent && AParent->ChildCount() == 0) FCollapsed.erase(AParent);
  const int parentRow = AParent ? RowOf(AParent) : -1;
  if (!AParent || (parentRow >= 0 && !IsCollapsed(AParent))) {
    const int depth = AParent ? Depth(parentRow) + 1 : 0;
    // The run goes before the children after it, whose rows stayed; else
    // at the end of the parent's rows.
    const TNode* next = ChildAt(AParent, AFirst + ACount);
    const int nextRow = next ? RowOf(next, parentRow + 1) : -1;
    const int row = nextRow >= 0 ? nextRow : EndOfRows(parentRow + 1, depth);
    InsertRows(row, RowsOf(AParent, AFirst, ACount, depth));
  }
  // The parent's mark may have come or gone.
  if (parentRow >= 0) RowChanged(parentRow);
  // A view moves its current row with the rows that go: the selected box may
  // have stayed where it was (moved among its siblings, say).
  emit DiagramSelectionChanged();
}

void TLMOutlineModel::BoxChanged(const TNode* ANode) { RowChanged(RowOf(ANode)); }

void TLMOutlineModel::ForestResetting() {
  const TBusy busy(*this);
  beginResetModel();
  FRows.clear();
  FCollapsed.clear();
  FSetAside.clear();
}

void TLMOutlineModel::ForestReset() {
  {
    const TBusy busy(*this);
    ReadAll();
    endResetModel();
  }
  emit DiagramSelectionChanged();
}

void TLMOutlineModel::SelectionChanged() { emit DiagramSelectionChanged(); }

void TLMOutlineModel::DiagramDestroying() {
  const TBusy busy(*this);
  beginResetModel();
  FDiagram = nullptr;
  FRows.clear();
  FCollapsed.clear();
  FSetAside.clear();
  endResetModel();
}
