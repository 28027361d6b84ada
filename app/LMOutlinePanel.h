#pragma once
// The outline beside the diagram: the sheet on show as an indented list of
// captions, its current row kept on the diagram's selected box both ways.
// While it is hidden it lets go of the diagram, so edits cost it nothing.

#include <QDockWidget>
#include <QPointer>
#include <functional>

#include "KRTBoxFlowDiagram.h"

class QAction;
class TFLMOutlineView;
class TLMOutlineModel;

class TFLMOutlinePanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit TFLMOutlinePanel(QWidget* AParent = nullptr);

  // The diagram on show (nullptr: none).
  void SetDiagram(TKRTBoxFlowDiagram* ADiagram);
  void setVisible(bool AVisible) override;

  TFLMOutlineView* View() const { return FView; }
  // Checked while the panel is meant to be on show (also in a window not
  // shown yet, where the dock's own toggle action would not follow).
  QAction* ShowAction() const { return FShowAction; }
  TLMOutlineModel& Model() const { return *FModel; }

  // The user moved to a row: the window selects its box.
  std::function<void(TKRTScreenTransition* ANode)> OnChoose;

 private:
  void Follow();
  void ShowSelection();
  void CurrentRowChanged(const QModelIndex& ACurrent);

  TFLMOutlineView* FView;
  QAction* FShowAction;
  TLMOutlineModel* FModel;
  QPointer<TKRTBoxFlowDiagram> FDiagram;
  bool FShowingSelection = false;
};
