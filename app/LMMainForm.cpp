// Construction and destruction of the main window: its components, the
// settings it restores and saves, the files of the command line, and the
// window events that Qt delivers (close, drop, show).
#include "LMMainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstdio>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTComposition.h"
#include "KRTJsonConf.h"
#include "LMAutoSave.h"
#include "LMFileWatch.h"
#include "LMErrorGuard.h"
#include "LMNotebook.h"
#include "LMRecovery.h"
#include "LMSettings.h"

// Set by the constructor and cleared by the destructor, so it is null when no window exists, and a
// second window would take it over.
TFLMMainForm* FLMMainForm = nullptr;

// The pictures live in a static library: they are registered before use.
static bool RegisterIcons() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
  // the unnamed one below.
  Q_INIT_RESOURCE(icons);
  return true;
}

namespace {

// A picture of the desktop's icon theme, or the one bundled with the program.
QIcon ToolIcon(const char* AThemeName, const char* ABundled) {
  // A static local runs the registration once, before the first bundled picture is looked up.
  static const bool registered = RegisterIcons();
  (void)registered;
  return QIcon::fromTheme(QString::fromLatin1(AThemeName),
                          QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(ABundled)));
}

}  // namespace

TFLMMainForm::TFLMMainForm(const TLMMainFormOptions& AOptions)
    : FQuestions(AOptions.Questions),
      FUseSettings(AOptions.UseSettings),
      FSettingsFile(AOptions.SettingsFile) {
  // Code reached during construction (a note's first sheet) already uses the window.
  FLMMainForm = this;
  SetLNMainForm(this);
  // The caller may bring its own answers, as the headless editor does, and keeps ownership of
  // them; otherwise the window makes and owns the object that asks the user.
  if (!FQuestions) {
    FOwnQuestions = std::make_unique<TLMQtQuestions>(this);
    FQuestions = FOwnQuestions.get();
  }

  setObjectName(QStringLiteral("FLMMainForm"));
  setWindowTitle(QStringLiteral("Lumora"));
  move(221, 165);
  resize(864, 649);
  setAcceptDrops(true);
  CreateToolBar();
  CreateMenus();
  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(24);
  StatusBar1->setSizeGripEnabled(true);
  FNotebook = new QTabWidget(this);
  FNotebook->setObjectName(QStringLiteral("FNotebook"));
  // A click on a tab does not take the keyboard focus away from the widget that has it.
  FNotebook->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(FNotebook);

  RegisterCommands(FCommandList);
  FNotes = std::make_unique<TLNNotebook>(FNotebook);
  // The watch is given the notebook by reference, so it is made after it and the destructor drops
  // it first.
  FFileWatch = std::make_unique<TLMFileWatch>(*FNotes, [this](TLNNote& ANote) { FileChangedElsewhere(ANote); });
  connect(FNotebook, &QTabWidget::currentChanged, this, [this] { UpdateUndoActions(); });
  CreateNavigation();
  // The window must be this far built: loading fills the history submenu and reports problems in
  // the status bar. A bad file that cannot be set aside turns FUseSettings off.
  if (FUseSettings) LoadSettings();
  StartRecovery(AOptions.RecoveryFolder);
  FStartErrors.insert(FStartErrors.end(), AOptions.StartErrors.begin(), AOptions.StartErrors.end());
  OpenStartFiles(AOptions.Files);
  UpdateUndoActions();
  // On the application object the filter sees the events of other windows too, not just this
  // one's, so it is installed after the start-up work and removed first in the destructor.
  qApp->installEventFilter(this);
  // Watching compositions from the start, before the first key is judged.
  TKRTComposition::Instance();
}

TFLMMainForm::~TFLMMainForm() {
  qApp->removeEventFilter(this);
  // The notebook's pages go after this part of the window: no more updates.
  disconnect(FNotebook, nullptr, this, nullptr);
  // Needs the history submenu and the window's bounds, so it runs while both are still there.
  // LoadSettings may have cleared the flag to protect a file it could not move.
  if (FUseSettings) SaveSettings();
  // A normal exit: the user saved or agreed to lose what was unsaved.
  FAutoSave.reset();
  if (FRecovery) FRecovery->Close();
  // The watch goes before the notebook it watches. The two globals are cleared last, so code run
  // while the notes are destroyed still finds the window.
  FFileWatch.reset();
  FNotes.reset();
  SetLNMainForm(nullptr);
  FLMMainForm = nullptr;
}

// Qt does not support an exception leaving a slot or an event handler, so work started by the user
// is run through here.
bool TFLMMainForm::Guard(const std::function<void()>& AWork) { return LMGuard(*FQuestions, AWork); }

QAction* TFLMMainForm::AddGuardedAction(QMenu* AMenu, const QString& ACaption,
                                        void (TFLMMainForm::*AWork)()) {
  QAction* action = AMenu->addAction(ACaption);
  // The inner lambda can capture by reference because Guard has finished the work when it returns;
  // the outer one outlives this call and copies AWork.
  connect(action, &QAction::triggered, this, [this, AWork] { Guard([&] { (this->*AWork)(); }); });
  return action;
}

void TFLMMainForm::CreateToolBar() {
  // The title is what the tool bar's context menu shows.
  ToolBar1 = addToolBar(QStringLiteral("ツールバー"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFixedHeight(26);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    QAction** Button;
    const char* Hint;
    const char* Caption;
    const char* ThemeIcon;
    const char* BundledIcon;
    void (TFLMMainForm::*Click)();
  } buttons[] = {
      {&FNewFile_btn, "新規作成", "新規ドキュメントを作成", "document-new", "new.svg", &TFLMMainForm::NewFile},
      {&FOpen_btn, "開く", "開く", "document-open", "open.svg", &TFLMMainForm::OpenFileDialog},
      {&FSave_btn, "保存", "上書き保存", "document-save", "save.svg", &TFLMMainForm::Save},
      {&FSaveAll_btn, "全て保存", "全て保存", "document-save-all", "saveall.svg", &TFLMMainForm::SaveAll},
      {&FUndo_btn, "元に戻す", "元に戻す", "edit-undo", "undo.svg", &TFLMMainForm::Undo},
      {&FRedo_btn, "やり直し", "やり直し", "edit-redo", "redo.svg", &TFLMMainForm::Redo},
      {&FBold_btn, "太字", "", "format-text-bold", "bold.svg", &TFLMMainForm::ToggleBold},
  };
  for (const auto& b : buttons) {
    if (b.Button == &FBold_btn) ToolBar1->addSeparator()->setObjectName(QStringLiteral("ToolButton1"));
    QAction* action = ToolBar1->addAction(ToolIcon(b.ThemeIcon, b.BundledIcon), QString::fromUtf8(b.Caption));
    action->setToolTip(QString::fromUtf8(b.Hint));
    // Copied because b refers into a local table that is gone by the time the button is pressed.
    const auto click = b.Click;
    connect(action, &QAction::triggered, this, [this, click] { Guard([&] { (this->*click)(); }); });
    *b.Button = action;
  }
}

void TFLMMainForm::CreateMenus() {
  FFile_menu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  FNewFile_mitem = AddGuardedAction(FFile_menu, QStringLiteral("新規作成(&N)"), &TFLMMainForm::NewFile);
  FOpen_mitem = AddGuardedAction(FFile_menu, QStringLiteral("開く(&O)"), &TFLMMainForm::OpenFileDialog);
  FSave_mitem = AddGuardedAction(FFile_menu, QStringLiteral("上書き保存(&S)"), &TFLMMainForm::Save);
  FSaveAs_mitem = AddGuardedAction(FFile_menu, QStringLiteral("名前を付けて保存(&A)"), &TFLMMainForm::SaveAs);
  FClose_mitem = AddGuardedAction(FFile_menu, QStringLiteral("閉じる(&C)"), &TFLMMainForm::CloseCurrentNote);
  FFile_menu->addSeparator();
  FExportAs_mitem = FFile_menu->addMenu(QStringLiteral("エクスポート(&E)"));
  FExportImage_mitem =
      AddGuardedAction(FExportAs_mitem, QStringLiteral("画像形式(&I)"), &TFLMMainForm::FExportImage_mitemClick);
  FExportPDF_mitem =
      AddGuardedAction(FExportAs_mitem, QStringLiteral("PDF形式(&P)"), &TFLMMainForm::FExportPDF_mitemClick);
  FExportSVG_mitem =
      AddGuardedAction(FExportAs_mitem, QStringLiteral("SVG形式(&S)"), &TFLMMainForm::FExportSVG_mitemClick);
  // The short cut is shown only: the key map acts on Ctrl+P, once.
  CreateCodeItems();
  AddGuardedAction(FFile_menu, QStringLiteral("印刷(&P)...\tCtrl+P"), &TFLMMainForm::Print);
  FFile_menu->addSeparator();
  FOpenHistory_mitem = FFile_menu->addMenu(QStringLiteral("最近開いたファイル"));
  FFile_menu->addSeparator();
  FQuit_mitem = FFile_menu->addAction(QStringLiteral("終了(&X)"));
  // Closing the window, rather than quitting the application outright, sends this through
  // closeEvent, where FormCloseQuery can still refuse.
  connect(FQuit_mitem, &QAction::triggered, this, &QWidget::close);

  FEdit_menu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  CreateEditMenu(FEdit_menu);

  FDocument_menu = menuBar()->addMenu(QStringLiteral("ドキュメント(&D)"));
  auto* group = new QActionGroup(this);  // radio group 10
  FTransitionDiagram_mitem = FDocument_menu->addAction(QStringLiteral("遷移図"));
  FPAD_mitem = FDocument_menu->addAction(QStringLiteral("PAD図"));
  for (QAction* item : {FTransitionDiagram_mitem, FPAD_mitem}) {
    item->setCheckable(true);
    group->addAction(item);
    // Qt does not send triggered for setChecked, so checking the default item below does not run
    // the handler.
    connect(item, &QAction::triggered, this, [this, item] { Guard([&] { DiagramType_mitemClick(item); }); });
  }
  FTransitionDiagram_mitem->setChecked(true);
  FDocument_menu->addSeparator();
  FPadMode_mitem = FDocument_menu->addAction(QStringLiteral("PAD モード (構造化チャート)"));
  FPadMode_mitem->setCheckable(true);
  connect(FPadMode_mitem, &QAction::triggered, this, [this] { Guard([&] { PadMode_mitemClick(); }); });
}

// The items show their short cut, but the key map decides what a key does:
// no item carries a real short cut, so each key press acts once.
void TFLMMainForm::CreateEditMenu(QMenu* AMenu) {
  const struct {
    QAction** Item;
    const char* Caption;
    TLMShortCut ShortCut;
  } items[] = {
      {&FUndo_mitem, "元に戻す(&U)", TLMShortCut(scCtrl | VK_Z)},
      {&FRedo_mitem, "やり直し(&R)", TLMShortCut(scCtrl | VK_Y)},
      {&FCut_mitem, "切り取り(&T)", TLMShortCut(scCtrl | VK_X)},
      {&FCopy_mitem, "コピー(&C)", TLMShortCut(scCtrl | VK_C)},
      {&FPaste_mitem, "貼り付け(&P)", TLMShortCut(scCtrl | VK_V)},
      {&FCopySheetPicture_mitem, "シートを画像としてコピー", TLMShortCut(scCtrl | scShift | VK_C)},
      {&FAppendShape_mitem, "遷移先の図形を作成", VK_TAB},
      {&FInsertSiblingShape_mitem, "兄弟図形を作成", TLMShortCut(scCtrl | VK_INSERT)},
      {&FInsertShape_mitem, "遷移先との間に図形を作成", VK_INSERT},
      {&FDeleteShape_mitem, "図形の削除", VK_DELETE},
      {&FDeleteSubtree_mitem, "図形を部分木ごと削除", TLMShortCut(scCtrl | VK_DELETE)},
      {&FMoveShapeUp_mitem, "図形を上へ移動", TLMShortCut(scAlt | VK_UP)},
      {&FMoveShapeDown_mitem, "図形を下へ移動", TLMShortCut(scAlt | VK_DOWN)},
  };
  for (const auto& i : items) {
    *i.Item = AddKeyMapItem(AMenu, i.Caption, i.ShortCut);
    // The address tells which row this is: the separators follow the redo and the copy-picture
    // items, making three groups.
    if (i.Item == &FRedo_mitem || i.Item == &FCopySheetPicture_mitem) AMenu->addSeparator();
  }
}

QAction* TFLMMainForm::AddKeyMapItem(QMenu* AMenu, const char* ACaption, TLMShortCut AShortCut) {
  // Qt draws the part after the tab in the short cut column without binding the key. For undo the
  // text ends in "\tCtrl+Z" and the data is 16384 + 90 = 16474, which ShortCutToKey can split into
  // the key and its modifiers again.
  QAction* item = AMenu->addAction(QString::fromUtf8(ACaption) + QLatin1Char('\t') +
                                   QString::fromLatin1(ShortCutText(AShortCut)));
  item->setData(int(AShortCut));
  connect(item, &QAction::triggered, this, [this, item] { Guard([&] { FClickEditMenu_mitemClick(item); }); });
  return item;
}

// ---------------------------------------------------------------------------
// Settings

std::unique_ptr<TKRTJsonConf> TFLMMainForm::OpenSettings() {
  // The name is stored before the file is opened, so LoadSettings still knows which file to set
  // aside when SetFilename throws.
  if (FSettingsFile.empty()) FSettingsFile = GetConfFileName(std::string());
  auto conf = std::make_unique<TKRTJsonConf>();
  conf->SetFilename(FSettingsFile);
  return conf;
}

void TFLMMainForm::LoadSettings() {
  std::unique_ptr<TKRTJsonConf> conf;
  try {
    conf = OpenSettings();
  } catch (const std::exception& e) {
    // A bad settings file must not stop the start: keep it aside, start
    // with defaults, and write a fresh file at the end.
    const QString name = QString::fromStdString(FSettingsFile);
    // The first free name is taken, so earlier bad files survive: conf.json becomes conf.json.bad,
    // the next one conf.json.bad1 and so on.
    QString aside = name + QStringLiteral(".bad");
    for (int n = 1; QFileInfo::exists(aside); ++n) aside = name + QStringLiteral(".bad%1").arg(n);
    const bool kept = QFile::rename(name, aside);
    ReportSettingsProblem(std::string(e.what()) + "。" +
                          (kept ? "ファイルは " + aside.toStdString() + " として残し、既定の設定で起動しました"
                                : std::string("ファイルを別の名前にできないので、今回の設定は保存しません")));
    if (!kept) FUseSettings = false;  // never overwrite what could not be kept
    return;
  }
  // Only a warning: a file that cannot be written may still be readable, so the stored values are
  // used for this run.
  if (!CanWriteConfFile(FSettingsFile))
    ReportSettingsProblem("設定ファイル " + FSettingsFile +
                          " に書き込めません: 書き込みの権限がありません。ウィンドウの位置と最近開いたファイルは保存されません");
  LoadFormBounds(*conf, *this);
  // Has to follow the restored bounds, which may belong to a screen that is no longer attached.
  KeepFormOnScreen(*this);
  LoadHistory(*conf, *FOpenHistory_mitem, [this](QAction* item) { ClickHistory(item); });
}

void TFLMMainForm::ReportSettingsProblem(const std::string& AText) {
  std::fprintf(stderr, "lumora: %s\n", AText.c_str());
  StatusBar1->showMessage(QString::fromStdString(AText));
}

void TFLMMainForm::SaveSettings() {
  // Runs from the destructor, where an escaping exception would end the program, so a failure is
  // only written to stderr.
  try {
    auto conf = OpenSettings();
    SaveFormBounds(*conf, *this);
    SaveHistory(*conf, *FOpenHistory_mitem);
    conf->Flush();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumora: %s\n", e.what());
  }
}

void TFLMMainForm::ClickHistory(QAction* Sender) {
  Guard([&] { OpenFile(HistoryFileName(*Sender)); });
}

// ---------------------------------------------------------------------------
// Start

void TFLMMainForm::OpenStartFiles(const QStringList& AFiles) {
  if (AFiles.isEmpty()) {
    Guard([this] { NewFile(); });
    return;
  }
  for (const QString& file : AFiles) {
    if (!QFileInfo::exists(file)) continue;
    // A file named twice opens once, without asking whether to open it again.
    if (IndexOfOpenFile(QFileInfo(file).absoluteFilePath().toStdString()) >= 0) continue;
    // Opening runs inside the construction: a failure is kept and shown once
    // the window is on screen, and the other files still open.
    try {
      OpenFile(QFileInfo(file).absoluteFilePath().toStdString());
    } catch (const std::exception& e) {
      FStartErrors.push_back(e.what());
    }
  }
}

void TFLMMainForm::showEvent(QShowEvent* AEvent) {
  QMainWindow::showEvent(AEvent);
  // Qt sends a show event each time the window appears again, so the flag limits the errors to the
  // first. A window never shown keeps them in FStartErrors, where the headless editor picks them
  // up.
  if (FStartErrorsShown) return;
  FStartErrorsShown = true;
  if (FStartErrors.empty()) return;
  // The zero timer fires once control is back in the event loop, so the dialogs do not open in the
  // middle of showing the window; with this as its context it is dropped if the window goes first.
  QTimer::singleShot(0, this, [this] {
    for (const std::string& text : FStartErrors) FQuestions->ShowError(text);
  });
}

// ---------------------------------------------------------------------------
// Window events

void TFLMMainForm::closeEvent(QCloseEvent* AEvent) {
  bool canClose = true;
  Guard([&] { canClose = FormCloseQuery(); });
  if (canClose)
    AEvent->accept();
  else
    AEvent->ignore();
}

void TFLMMainForm::dragEnterEvent(QDragEnterEvent* AEvent) {
  // Qt delivers a drop only where the drag was accepted. Web addresses pass this test too and are
  // sorted out in dropEvent.
  if (AEvent->mimeData()->hasUrls()) AEvent->acceptProposedAction();
}

void TFLMMainForm::dropEvent(QDropEvent* AEvent) {
  QStringList names;
  for (const QUrl& url : AEvent->mimeData()->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  AEvent->acceptProposedAction();
  Guard([&] { FormDropFiles(names); });
}

// Returning true tells Qt the focus move is done, so Tab and Shift+Tab do not wander between
// widgets and stay free for the key map, which uses them to make a shape and to select the parent.
bool TFLMMainForm::focusNextPrevChild(bool) { return true; }
