// The outline's item model over the diagram's own nodes: an index holds its
// node, rows are read from the forest as it stands, and the forest listener's
// calls become the model's row signals.
#include "LMOutlineModel.h"

#include <QFont>

TLMOutlineModel::TLMOutlineModel(QObject* AParent) : QAbstractItemModel(AParent) {}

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
  FHidden = {};
  endResetModel();
}

// --- reading the forest, with the hidden run left out

const TLMOutlineModel::TNode* TLMOutlineModel::ChildAt(const TNode* AParent, int ARow) const {
  if (AParent == FHidden.Parent && ARow >= FHidden.First) ARow += FHidden.Count;
  if (AParent) return AParent->GetChild(ARow);
  const auto& roots = FDiagram->Roots();
  return ARow >= 0 && ARow < int(roots.size()) ? roots[size_t(ARow)].get() : nullptr;
}

int TLMOutlineModel::RowOf(const TNode* ANode) const {
  const TNode* parent = ANode->Parent();
  int row = -1;
  if (parent) {
    row = ANode->Index();
  } else {
    // A root keeps no index of its own: its place is looked up.
    const auto& roots = FDiagram->Roots();
    for (size_t i = 0; i < roots.size() && row < 0; ++i)
      if (roots[i].get() == ANode) row = int(i);
  }
  if (parent == FHidden.Parent && row >= FHidden.First) row -= FHidden.Count;
  return row;
}

// A box of a subtree being built hangs nowhere yet.
bool TLMOutlineModel::InForest(const TNode* ANode) const {
  const TNode* top = ANode;
  while (top->Parent()) top = top->Parent();
  for (const auto& root : FDiagram->Roots())
    if (root.get() == top) return true;
  return false;
}

QModelIndex TLMOutlineModel::IndexOf(const TNode* ANode) const {
  if (!FDiagram || FResetting || !ANode) return {};
  const int row = RowOf(ANode);
  return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TNode*>(ANode));
}

QModelIndex TLMOutlineModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (!FDiagram || FResetting || AColumn != 0 || ARow < 0 || ARow >= rowCount(AParent)) return {};
  const TNode* node = ChildAt(NodeOf(AParent), ARow);
  return node ? createIndex(ARow, 0, const_cast<TNode*>(node)) : QModelIndex();
}

QModelIndex TLMOutlineModel::parent(const QModelIndex& AChild) const {
  if (!AChild.isValid() || !FDiagram || FResetting) return {};
  return IndexOf(NodeOf(AChild)->Parent());
}

int TLMOutlineModel::rowCount(const QModelIndex& AParent) const {
  if (!FDiagram || FResetting || AParent.column() > 0) return 0;
  const TNode* parent = NodeOf(AParent);
  const int count = parent ? parent->ChildCount() : int(FDiagram->Roots().size());
  return parent == FHidden.Parent ? count - FHidden.Count : count;
}

int TLMOutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TLMOutlineModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid() || !FDiagram || FResetting) return {};
  const TNode* node = NodeOf(AIndex);
  switch (ARole) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
      const std::string& caption = node->Caption();
      return QString::fromStdString(caption.substr(0, caption.find_first_of("\r\n")));
    }
    case Qt::FontRole:
      if (node->Shape()->Font().Bold) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    default:
      return {};
  }
}

// --- following the diagram

void TLMOutlineModel::ChildrenChanging(const TNode* AParent, int AFirst, int ACount) {
  if (ACount <= 0) return;
  const TBusy busy(*this);
  beginRemoveRows(IndexOf(AParent), AFirst, AFirst + ACount - 1);
  // The run still stands in the forest until the change: the model already goes without it.
  FHidden = {AParent, AFirst, ACount};
  endRemoveRows();
}

void TLMOutlineModel::ChildrenChanged(const TNode* AParent, int AFirst, int ACount) {
  FHidden = {};
  if (ACount > 0) {
    const TBusy busy(*this);
    // The new run stands in the forest: hidden until the model has announced it.
    FHidden = {AParent, AFirst, ACount};
    beginInsertRows(IndexOf(AParent), AFirst, AFirst + ACount - 1);
    FHidden = {};
    endInsertRows();
  }
  // A view moves its current row with the rows that go: the selected box may
  // have stayed where it was (moved among its siblings, say).
  emit DiagramSelectionChanged();
}

QModelIndex TLMOutlineModel::IndexInForest(const TNode* ANode) const {
  return FDiagram && ANode && InForest(ANode) ? IndexOf(ANode) : QModelIndex();
}

void TLMOutlineModel::BoxChanged(const TNode* ANode) {
  const QModelIndex index = IndexInForest(ANode);
  if (!index.isValid()) return;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::AccessibleTextRole, Qt::FontRole});
}

void TLMOutlineModel::ForestResetting() {
  const TBusy busy(*this);
  beginResetModel();
  FResetting = true;
}

void TLMOutlineModel::ForestReset() {
  FResetting = false;
  FHidden = {};
  {
    const TBusy busy(*this);
    endResetModel();
  }
  emit DiagramSelectionChanged();
}

void TLMOutlineModel::SelectionChanged() { emit DiagramSelectionChanged(); }

void TLMOutlineModel::DiagramDestroying() {
  const TBusy busy(*this);
  beginResetModel();
  FDiagram = nullptr;
  FHidden = {};
  endResetModel();
}
