// The outline beside the diagram: its dock, its item in the view menu, F6
// between it and the diagram, the keys it keeps for its rows, and its rows'
// captions and drops, which go through the diagram's own commands.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMMainForm.h"
#include "LMNotebook.h"
#include "LMOutlineModel.h"
#include "LMOutlinePanel.h"
#include "LMOutlineView.h"
#include "LMShapeEditor.h"
#include "LMStatusInfo.h"

void TFLMMainForm::CreateOutline() {
  FOutline_panel = new TFLMOutlinePanel(this);
  addDockWidget(Qt::LeftDockWidgetArea, FOutline_panel);
  // Hidden until the settings or the user show it.
  FOutline_panel->hide();
  FOutline_panel->OnChoose = [this](TKRTScreenTransition* ANode) {
    Guard([&] {
      TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
      if (!view) return;
      CommitCaption();
      view->SelectNode(ANode);
      FStatusInfo->Schedule();
    });
  };
  FOutline_panel->View()->OnEdit = [this](TKRTScreenTransition* ANode) {
    Guard([&] {
      TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
      if (!view || !KeyMapActive()) return;
      CommitCaption();
      view->SelectNode(ANode);
      ShowInplaceEditor();
      ReturnToOutlineAfterEdit();
    });
  };
  FOutline_panel->Model().OnDrop = [this](TKRTScreenTransition* ADragged, TKRTScreenTransition* ATarget) {
    Guard([&] {
      TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
      if (!view) return;
      CommitCaption();
      view->Diagram()->DoOnDragDropShape(ATarget->Shape(), ADragged->Shape(), 0, 0);
      FStatusInfo->Schedule();
    });
  };
  // A page is added before its note: the diagram is looked up once it is there.
  connect(FNotebook, &QTabWidget::currentChanged, this, [this] { FollowDiagramInOutline(); },
          Qt::QueuedConnection);

  FView_menu->addSeparator();
  FOutline_mitem = FOutline_panel->ShowAction();
  FView_menu->addAction(FOutline_mitem);
  FOutlineFocus_mitem = FView_menu->addAction(QStringLiteral("アウトラインと図の間を移動"));
  FOutlineFocus_mitem->setShortcut(QKeySequence(Qt::Key_F6));
  connect(FOutlineFocus_mitem, &QAction::triggered, this, [this] { Guard([this] { SwitchOutlineFocus(); }); });
}

void TFLMMainForm::FollowDiagramInOutline() {
  TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
  FOutline_panel->SetDiagram(view ? view->Diagram() : nullptr);
}

// From the diagram (or anywhere else) to the outline, shown first when
// hidden; from the outline back to the diagram.
void TFLMMainForm::SwitchOutlineFocus() {
  CommitCaption();
  TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
  if (FOutline_panel->isAncestorOf(QApplication::focusWidget())) {
    if (view) view->Diagram()->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  FOutline_panel->show();
  FollowDiagramInOutline();
  FOutline_panel->View()->setFocus(Qt::ShortcutFocusReason);
}

bool TFLMMainForm::InOutline(QObject* AWatched) const {
  return FOutline_panel && AWatched->isWidgetType() && FOutline_panel->isAncestorOf(static_cast<QWidget*>(AWatched));
}

// The arrows without modifiers are the outline's rows' while it has the
// focus; every other key acts as on the diagram (F2 and Return edit the
// selected box, which is the current row's).
bool TFLMMainForm::OutlineOwnsKey(QObject* AWatched, TLMKey AKey, TLMShiftState AShift) const {
  const bool arrow = AKey == VK_LEFT || AKey == VK_RIGHT || AKey == VK_UP || AKey == VK_DOWN;
  return arrow && AShift == 0 && InOutline(AWatched);
}

// A caption edit started from the outline ends there.
void TFLMMainForm::ReturnToOutlineAfterEdit() {
  TLNNote* note = CurrentNote();
  if (!note || !note->IsEditingCaption()) return;
  if (TFLMShapeEditor* editor = note->CaptionEditor()) editor->SetFocusAfterEdit(FOutline_panel->View());
}
