// The outline beside the diagram: its dock, its item in the view menu, F6
// between it and the diagram, and the keys it keeps for its rows.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMMainForm.h"
#include "LMNotebook.h"
#include "LMOutlinePanel.h"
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
  FOutline_panel->Tree()->setFocus(Qt::ShortcutFocusReason);
}

// The arrows without modifiers move among the outline's rows while it has
// the focus; every other key acts as on the diagram.
bool TFLMMainForm::OutlineOwnsKey(QObject* AWatched, TLMKey AKey, TLMShiftState AShift) const {
  if (!FOutline_panel || !AWatched->isWidgetType() ||
      !FOutline_panel->isAncestorOf(static_cast<QWidget*>(AWatched)))
    return false;
  const bool arrow = AKey == VK_LEFT || AKey == VK_RIGHT || AKey == VK_UP || AKey == VK_DOWN;
  return arrow && AShift == 0;
}
