// The outline dock: a tree view over the outline model, every row unfolded,
// its current row following the diagram's selection and leading it.
#include "LMOutlinePanel.h"

#include <QAction>
#include <QTreeView>

#include "LMOutlineModel.h"

TFLMOutlinePanel::TFLMOutlinePanel(QWidget* AParent)
    : QDockWidget(QStringLiteral("アウトライン"), AParent),
      FTree(new QTreeView(this)),
      FShowAction(new QAction(QStringLiteral("アウトライン(&L)"), this)),
      FModel(new TLMOutlineModel(this)) {
  setObjectName(QStringLiteral("FOutline_panel"));
  FTree->setObjectName(QStringLiteral("FOutline_tree"));
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setModel(FModel);
  setWidget(FTree);
  FShowAction->setCheckable(true);
  connect(FShowAction, &QAction::triggered, this, [this](bool AChecked) { setVisible(AChecked); });
  connect(FModel, &QAbstractItemModel::modelReset, FTree, &QTreeView::expandAll);
  connect(FModel, &QAbstractItemModel::rowsInserted, this, &TFLMOutlinePanel::ExpandInserted);
  connect(FModel, &TLMOutlineModel::DiagramSelectionChanged, this, &TFLMOutlinePanel::ShowSelection);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& ACurrent) { CurrentRowChanged(ACurrent); });
}

void TFLMOutlinePanel::SetDiagram(TKRTBoxFlowDiagram* ADiagram) {
  FDiagram = ADiagram;
  Follow();
}

void TFLMOutlinePanel::setVisible(bool AVisible) {
  QDockWidget::setVisible(AVisible);
  FShowAction->setChecked(!isHidden());
  Follow();
}

void TFLMOutlinePanel::Follow() {
  TKRTBoxFlowDiagram* shown = isHidden() ? nullptr : FDiagram.data();
  if (shown == FModel->Diagram()) return;
  FModel->SetDiagram(shown);
  ShowSelection();
}

// Rows come folded into a view; the outline shows every box.
void TFLMOutlinePanel::ExpandInserted(const QModelIndex& AParent, int AFirst, int ALast) {
  if (AParent.isValid()) FTree->expand(AParent);
  for (int row = AFirst; row <= ALast; ++row) FTree->expandRecursively(FModel->index(row, 0, AParent));
}

void TFLMOutlinePanel::ShowSelection() {
  TKRTBoxFlowDiagram* diagram = FModel->Diagram();
  const QModelIndex index = diagram ? FModel->IndexInForest(diagram->SelectedNode()) : QModelIndex();
  FShowingSelection = true;
  FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FShowingSelection = false;
  if (index.isValid()) FTree->scrollTo(index);
}

void TFLMOutlinePanel::CurrentRowChanged(const QModelIndex& ACurrent) {
  // Rows the model takes away or announces move the current row by themselves.
  if (FShowingSelection || FModel->Busy() || !ACurrent.isValid() || !OnChoose) return;
  OnChoose(TLMOutlineModel::NodeOf(ACurrent));
}
