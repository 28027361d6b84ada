// The outline dock: a list view over the outline model, its current row
// following the diagram's selection (expanding the rows above it) and
// leading it.
#include "LMOutlinePanel.h"

#include <QAction>

#include "LMOutlineModel.h"
#include "LMOutlineView.h"

// Ties the list's current row and the diagram's selected box together without a loop. SetDiagram
// and setVisible meet in Follow, which hands the model a diagram only while the dock is not
// hidden. From there the model's signal leads to ShowSelection, and a row the user picks leads
// through CurrentRowChanged to OnChoose.
TFLMOutlinePanel::TFLMOutlinePanel(QWidget* AParent)
    : QDockWidget(QStringLiteral("アウトライン"), AParent),
      FView(new TFLMOutlineView(this)),
      FShowAction(new QAction(QStringLiteral("アウトライン(&L)"), this)),
      FModel(new TLMOutlineModel(this)) {
  setObjectName(QStringLiteral("FOutline_panel"));
  FView->setObjectName(QStringLiteral("FOutline_view"));
  FView->setAccessibleName(QStringLiteral("アウトライン"));
  FView->SetOutline(FModel);
  setWidget(FView);
  FShowAction->setCheckable(true);
  // triggered comes from the user only, so the setChecked in setVisible does not call back here.
  connect(FShowAction, &QAction::triggered, this, [this](bool AChecked) { setVisible(AChecked); });
  connect(FModel, &TLMOutlineModel::DiagramSelectionChanged, this, &TFLMOutlinePanel::ShowSelection);
  // Connected after SetOutline because setModel gives the view a new selection model.
  connect(FView->selectionModel(), &QItemSelectionModel::currentChanged, this,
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
  // Setting the same diagram again would reset the model and expand every collapsed row.
  if (shown == FModel->Diagram()) return;
  FModel->SetDiagram(shown);
  ShowSelection();
}

void TFLMOutlinePanel::ShowSelection() {
  TKRTBoxFlowDiagram* diagram = FModel->Diagram();
  const TKRTScreenTransition* selected = diagram ? diagram->SelectedNode() : nullptr;
  // Before IndexOf: a box below a collapsed row has no row to find.
  FModel->ShowNode(selected);
  const QModelIndex index = FModel->IndexOf(selected, FView->currentIndex().row());
  // currentChanged is emitted inside setCurrentIndex; the flag keeps it from reaching OnChoose.
  FShowingSelection = true;
  FView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FShowingSelection = false;
  if (index.isValid()) FView->scrollTo(index);
}

void TFLMOutlinePanel::CurrentRowChanged(const QModelIndex& ACurrent) {
  // Rows the model takes away or announces move the current row by themselves.
  if (FShowingSelection || FModel->Busy() || !ACurrent.isValid() || !OnChoose) return;
  OnChoose(TLMOutlineModel::NodeOf(ACurrent));
}
