// Finding one's way around the window: the find bar, the standard keys of
// the file items, the sheet and find items, the help menu, the title and
// status bar, and the right click on a box. None of these keys is one of the
// key map's; they are real short cuts, which Qt does not fire while the
// focused control (the caption editor) claims the key, and which the window
// holds back while a sheet tab is renamed or text is composed.
#include <QAction>
#include <functional>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTTabBar.h"
#include "LMFindBar.h"
#include "LMHelpWindow.h"
#include "KRTComposition.h"
#include "LMMainForm.h"
#include "LMFileWatch.h"
#include "LMNotebook.h"
#include "LMStatusInfo.h"

void TFLMMainForm::CreateNavigation() {
  // The find bar sits under the tool bar, above the notes.
  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FFind_bar = new TFLMFindBar(*FNotes, StatusBar1, centre);
  layout->addWidget(FFind_bar);
  layout->addWidget(FNotebook, 1);
  setCentralWidget(centre);
  FStatusInfo = new TLMStatusInfo(*this, *FNotes, *StatusBar1);
  connect(FNotebook, &QTabWidget::currentChanged, FStatusInfo, &TLMStatusInfo::Schedule);

  FNewFile_mitem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  FOpen_mitem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  FSaveAs_mitem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  FClose_mitem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  FQuit_mitem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Ctrl+S belongs to the key map: the item only shows it.
  FSave_mitem->setText(FSave_mitem->text() + QStringLiteral("\tCtrl+S"));

  const auto item = [this](QMenu* AMenu, const char* ACaption, const QKeySequence& AKey,
                          std::function<void()> AWork) {
    QAction* action = AMenu->addAction(QString::fromUtf8(ACaption));
    action->setShortcut(AKey);
    connect(action, &QAction::triggered, this, [this, AWork] { Guard(AWork); });
    return action;
  };
  FEdit_menu->addSeparator();
  FFind_mitem = item(FEdit_menu, "検索(&F)", Qt::CTRL | Qt::Key_F, [this] { OpenFindBar(); });
  FFindNext_mitem = item(FEdit_menu, "次を検索(&N)", Qt::Key_F3, [this] { FFind_bar->FindNext(); });
  FFindPrior_mitem = item(FEdit_menu, "前を検索(&P)", Qt::SHIFT | Qt::Key_F3, [this] { FFind_bar->FindPrior(); });

  FDocument_menu->addSeparator();
  FNextSheet_mitem = item(FDocument_menu, "次のシート(&N)", Qt::CTRL | Qt::Key_PageDown, [this] { ShowSheetBeside(+1); });
  FPriorSheet_mitem = item(FDocument_menu, "前のシート(&P)", Qt::CTRL | Qt::Key_PageUp, [this] { ShowSheetBeside(-1); });
  CreateSheetItems();

  // The zoom belongs to the sheet on show and lasts for the session.
  FView_menu = menuBar()->addMenu(QStringLiteral("表示(&V)"));
  FZoomIn_mitem = item(FView_menu, "拡大(&I)", Qt::CTRL | Qt::Key_Plus,
                       [this] { ZoomCurrentView(&TKRTBoxFlowScrollDiagram::ZoomIn); });
  // Ctrl+= too: on many keyboards "+" needs Shift on the same key.
  FZoomIn_mitem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  FZoomOut_mitem = item(FView_menu, "縮小(&O)", Qt::CTRL | Qt::Key_Minus,
                        [this] { ZoomCurrentView(&TKRTBoxFlowScrollDiagram::ZoomOut); });
  FActualSize_mitem = item(FView_menu, "100 %(&A)", Qt::CTRL | Qt::Key_0,
                           [this] { ZoomCurrentView(&TKRTBoxFlowScrollDiagram::ZoomToActualSize); });
  FFitToWindow_mitem = item(FView_menu, "ウィンドウに合わせる", QKeySequence(),
                            [this] { ZoomCurrentView(&TKRTBoxFlowScrollDiagram::ZoomToFit); });
  // Folding is the key map's: the items show its keys.
  FView_menu->addSeparator();
  FFold_mitem = AddKeyMapItem(FView_menu, "部分木を折りたたむ", TLMShortCut(scAlt | VK_LEFT));
  FUnfold_mitem = AddKeyMapItem(FView_menu, "部分木を展開", TLMShortCut(scAlt | VK_RIGHT));

  CreateComparisonItems();

  FHelp_menu = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  FKeyList_mitem = item(FHelp_menu, "キー操作一覧(&K)", Qt::Key_F1, [this] { ShowKeyList(); });
  FAbout_mitem = item(FHelp_menu, "Lumora について(&A)", QKeySequence(), [this] { ShowAbout(); });
}

bool TFLMMainForm::ShortCutsPaused() const {
  const TLNNote* note = CurrentNote();
  return TKRTComposition::Instance().OwnsKeys() || (note && note->TabBar() && note->TabBar()->IsEditing());
}

void TFLMMainForm::CloseCurrentNote() {
  TLNNote* note = CurrentNote();
  if (!note) return;
  CommitCaption();
  const int index = FNotes->SelectIndex();
  if (!MayCloseNote(index, "閉じる確認", "編集中のドキュメントがあります。\r\n閉じてもよろしいですか？")) return;
  FNotes->CloseNote(index);
  FFileWatch->Refresh();
  FStatusInfo->Schedule();
}

void TFLMMainForm::ShowSheetBeside(int AStep) {
  TLNNote* note = CurrentNote();
  if (!note || !note->TabBar() || note->SheetCount() == 0) return;
  const int count = note->SheetCount();
  note->TabBar()->SetSelectIndex(((note->TabBar()->SelectIndex() + AStep) % count + count) % count);
}

void TFLMMainForm::ZoomCurrentView(void (TKRTBoxFlowScrollDiagram::*AZoom)()) {
  TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
  if (!view) return;
  (view->*AZoom)();
  FStatusInfo->Schedule();
}

void TFLMMainForm::OpenFindBar() {
  CommitCaption();
  FFind_bar->Open();
}

void TFLMMainForm::ShowKeyList() {
  if (!FHelpWindow) FHelpWindow = new TFLMHelpWindow(this);
  const TLNNote* note = CurrentNote();
  FHelpWindow->SetRows(LMHelpRows(*menuBar(), note ? note->SheetPopup() : nullptr));
  FHelpWindow->show();
  FHelpWindow->raise();
  FHelpWindow->activateWindow();
}

void TFLMMainForm::ShowAbout() {
  QMessageBox::about(this, QStringLiteral("Lumora について"), LMAboutText());
}

bool TFLMMainForm::NavigationFilter(QObject* AWatched, QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::Wheel:
      // Anything the user does may change the title or the status bar.
      FStatusInfo->Schedule();
      return false;
    case QEvent::ContextMenu: {
      // A right click on a box selects it and offers the edit menu.
      TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
      if (!view || AWatched != view->Diagram()) return false;
      auto* event = static_cast<QContextMenuEvent*>(AEvent);
      TKRTBoxFlowDiagram* D = view->Diagram();
      auto* shape = static_cast<TKRTShape*>(D->ControlAtPos(D->WidgetToContent(event->pos())));
      TKRTScreenTransition* node = shape ? D->NodeOfShape(shape) : nullptr;
      if (!node) return false;
      Guard([&] {
        CommitCaption();
        view->SelectNode(node);
        FEdit_menu->popup(event->globalPos());
      });
      return true;
    }
    default:
      return false;
  }
}
