#pragma once
// The editor's one main window: tool bar, menus, status bar and a notebook
// with one page per open note. It owns the open notes and a command list for
// the times when no sheet exists, routes every command string to the current
// sheet's list, and sees every key before the focused control (key preview).
// It can also run unseen, with answers given in advance and without the
// user's settings file, for the headless command line and the tests.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "KRTCommandList.h"
#include "KRTObject.h"
#include "LMDiagramExport.h"
#include "LMKeyMap.h"
#include "LMMainFormLink.h"
#include "LMQuestions.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;
class TFLMExportImageForm;
class TFLMFindBar;
class TFLMHelpWindow;
class TFLMImportWarnings;
struct TLMWarningTarget;
class TLMStatusInfo;
class TLMComparison;
class TKRTBoxFlowScrollDiagram;
class TKRTJsonConf;
class TLNNotebook;
class TLNNote;
class TLMAutoSave;
class TLMFileWatch;
class TLNRecoveryStore;

struct TLMMainFormOptions {
  // Where questions and failures go; nullptr means the window's own dialogs.
  ILMQuestions* Questions = nullptr;
  // Read the window's place and the recent files from the settings file at
  // construction and write them back at destruction.
  bool UseSettings = true;
  // The settings file; empty means the program's own (GetConfFileName).
  std::string SettingsFile;
  // The note files named on the command line; none creates one empty note.
  QStringList Files;
  // Failures met before the window existed (arguments that could not be
  // used), shown with those of opening the files once the window is on screen.
  std::vector<std::string> StartErrors;
  // The folder of recovery copies (TLNRecoveryStore::DefaultRoot() in the
  // editor); empty writes none.
  std::string RecoveryFolder;
};

class TFLMMainForm : public QMainWindow, public ILNMainForm, public TKRTObject {
  Q_OBJECT

 public:
  explicit TFLMMainForm(const TLMMainFormOptions& AOptions = {});
  ~TFLMMainForm() override;

  TLNNotebook& Notes() const { return *FNotes; }
  TKRTCommandList& CommandList() { return FCommandList; }
  ILMQuestions& Questions() const { return *FQuestions; }

  // --- routing and the note model's links
  void ExecuteCommand(const std::string& AText) override;
  void CommitCaption() override;
  void RegisterCommands(TKRTCommandList& AList) override;
  void ReportError(const std::string& AText) override { FQuestions->ShowError(AText); }
  void UndoHistoryChanged(TLNNote& ANote) override;
  void NoteEdited(TLNNote& ANote) override;

  // --- recovery copies
  // Offers the copies of editors that ended without saving, each to be
  // restored, discarded or kept: restored ones open modified, on new pages
  // or on the page of their file; damaged ones are reported and set aside.
  void OfferRecovery();
  // nullptr when the window writes no copies.
  TLMAutoSave* AutoSave() const { return FAutoSave.get(); }

  // --- undo and redo of the current note, each sent as its keyword
  void Undo();
  void Redo();
  // Enables the items and buttons and names the steps they would take.
  void UpdateUndoActions();

  // --- boxes through the clipboard, each with its whole subtree
  void CutShape();
  void CopyShape();
  void PasteShapes();
  // The whole diagram of the sheet on show, as PNG and SVG.
  void CopySheetPicture();
  // The sheet on show through the print preview.
  void Print();

  void UpdateDiagramTypeMenu();
  void ToggleBold();

  // --- file commands
  void NewFile();
  void OpenFileDialog();
  // Source code into a new note of PAD charts, and a note back into code (LMMainFormCode).
  void ImportCode();
  void ExportCode();
  void OpenFile(const std::string& AFileName);
  void Save();
  void SaveAs();
  void SaveAll();
  void AddRecentFile(const std::string& AFileName);
  // The note that holds this very file, or -1.
  int IndexOfOpenFile(const std::string& AFileName) const;
  void FormDropFiles(const QStringList& AFileNames);
  // Files that a later start of the program handed over: as on a command
  // line, none gives a new note and names of missing files are skipped; each
  // other file opens through OpenFile under its own error guard. Then the
  // window comes to the front.
  void OpenHandedOverFiles(const QStringList& AFileNames);
  // Answers whether the window may close, asking for each note with unsaved changes.
  bool FormCloseQuery();

  // --- shape commands, each sent as its keyword
  void AddToShape();
  void AddToCaseShape();
  void InsertShape();
  void PriorSelectShape();
  void NextSelectShape();
  void ClickShape();
  void ShowInplaceEditor();
  void NextSelectShapeSibling();
  void PriorSelectShapeSibling();
  void DeleteShape();
  // Removes the selected box with its whole subtree as one step named
  // AStepName. Answers false when the box stays: the sheet's only tree.
  bool DeleteSelectedSubtree(const char* AStepName);
  // --- structure keys: each move and delete is one step; folding is a view state
  void MoveShapeAmongSiblings(int AStep);
  void DeleteShapeWithSubtree();
  void FoldShape(bool AFolded);
  // --- the sheet on show (LMMainFormSheets.cpp), each one step
  void AddSheet();
  void RenameSheet();
  void DeleteSheet();
  void MoveSheetLeft();
  void MoveSheetRight();

  // --- keyboard and the menus' handlers
  // The key map. Setting AKey to 0 consumes the key.
  void FormKeyDown(TKRTObject* Sender, TLMKey& AKey, TLMShiftState AShift);
  void FClickEditMenu_mitemClick(QAction* Sender);
  void DiagramType_mitemClick(QAction* Sender);
  void PadMode_mitemClick();
  void ClickHistory(QAction* Sender);

  // --- export
  // The image export dialog that the export menu shows; the main program
  // creates it after the window. Without one the menu item does nothing.
  void SetExportImageForm(TFLMExportImageForm* AForm);
  void FExportImage_mitemClick();
  // The diagram on show as a PDF page or an SVG picture, under a name the user chooses.
  void FExportPDF_mitemClick();
  void FExportSVG_mitemClick();

  // The failures met while the command line's files were opened, and the
  // saves in place put back at start, shown once the window is on screen.
  const std::vector<std::string>& StartErrors() const { return FStartErrors; }
  TLMFileWatch& FileWatch() const { return *FFileWatch; }

  // --- finding one's way (LMMainFormNavigation.cpp)
  // Closes the note on show, asking first when it has unsaved changes.
  void CloseCurrentNote();
  // Shows the sheet AStep tabs away, round the ends.
  void ShowSheetBeside(int AStep);
  void OpenFindBar();
  void ShowKeyList();
  void ShowAbout();
  // Whether FormKeyDown would consume the key, without acting.
  bool KeyMapConsumes(TLMKey AKey, TLMShiftState AShift) const;

  // Runs work from a Qt callback through the error guard.
  bool Guard(const std::function<void()>& AWork);

  // --- components, reachable for tests and the export side
  QToolBar* ToolBar1 = nullptr;
  QAction* FNewFile_btn = nullptr;
  QAction* FOpen_btn = nullptr;
  QAction* FSave_btn = nullptr;
  QAction* FSaveAll_btn = nullptr;
  QAction* FUndo_btn = nullptr;
  QAction* FRedo_btn = nullptr;
  QAction* FBold_btn = nullptr;
  QMenu* FFile_menu = nullptr;
  QAction* FNewFile_mitem = nullptr;
  QAction* FOpen_mitem = nullptr;
  QAction* FSave_mitem = nullptr;
  QAction* FSaveAs_mitem = nullptr;
  QMenu* FExportAs_mitem = nullptr;
  QAction* FExportImage_mitem = nullptr;
  QAction* FExportPDF_mitem = nullptr;
  QAction* FExportSVG_mitem = nullptr;
  QAction* FImportCode_mitem = nullptr;
  QAction* FExportCode_mitem = nullptr;
  // The warnings of the last code import, docked under the notes.
  TFLMImportWarnings* FImportWarnings = nullptr;
  QMenu* FOpenHistory_mitem = nullptr;
  QMenu* FEdit_menu = nullptr;
  QAction* FUndo_mitem = nullptr;
  QAction* FRedo_mitem = nullptr;
  QAction* FAppendShape_mitem = nullptr;
  QAction* FInsertSiblingShape_mitem = nullptr;
  QAction* FInsertShape_mitem = nullptr;
  QAction* FDeleteShape_mitem = nullptr;
  QAction* FDeleteSubtree_mitem = nullptr;
  QAction* FMoveShapeUp_mitem = nullptr;
  QAction* FMoveShapeDown_mitem = nullptr;
  QAction* FFold_mitem = nullptr;
  QAction* FUnfold_mitem = nullptr;
  QAction* FCut_mitem = nullptr;
  QAction* FCopy_mitem = nullptr;
  QAction* FPaste_mitem = nullptr;
  QAction* FCopySheetPicture_mitem = nullptr;
  QMenu* FDocument_menu = nullptr;
  QAction* FTransitionDiagram_mitem = nullptr;
  QAction* FPAD_mitem = nullptr;
  QAction* FPadMode_mitem = nullptr;
  QAction* FClose_mitem = nullptr;
  QAction* FQuit_mitem = nullptr;
  QAction* FFind_mitem = nullptr;
  QAction* FFindNext_mitem = nullptr;
  QAction* FFindPrior_mitem = nullptr;
  QAction* FCompare_mitem = nullptr;
  QAction* FNextDifference_mitem = nullptr;
  QAction* FPriorDifference_mitem = nullptr;
  QAction* FEndComparison_mitem = nullptr;
  QPointer<TLMComparison> FComparison;  // over the diagram it marks, which owns it
  QAction* FNextSheet_mitem = nullptr;
  QAction* FPriorSheet_mitem = nullptr;
  QAction* FAddSheet_mitem = nullptr;
  QAction* FRenameSheet_mitem = nullptr;
  QAction* FDeleteSheet_mitem = nullptr;
  QAction* FMoveSheetLeft_mitem = nullptr;
  QAction* FMoveSheetRight_mitem = nullptr;
  QMenu* FView_menu = nullptr;
  QAction* FZoomIn_mitem = nullptr;
  QAction* FZoomOut_mitem = nullptr;
  QAction* FActualSize_mitem = nullptr;
  QAction* FFitToWindow_mitem = nullptr;
  QMenu* FHelp_menu = nullptr;
  QAction* FKeyList_mitem = nullptr;
  QAction* FAbout_mitem = nullptr;
  QTabWidget* FNotebook = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  // Shown while recovery copies cannot be written.
  QLabel* FRecoveryError_lbl = nullptr;
  TFLMFindBar* FFind_bar = nullptr;
  TLMStatusInfo* FStatusInfo = nullptr;
  TFLMHelpWindow* FHelpWindow = nullptr;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  // Tab belongs to the key map: it never moves the focus.
  bool focusNextPrevChild(bool ANext) override;

 private:
  void CreateToolBar();
  void CreateMenus();
  void CreateEditMenu(QMenu* AMenu);
  // An item that shows a key of the key map and replays it there.
  QAction* AddKeyMapItem(QMenu* AMenu, const char* ACaption, TLMShortCut AShortCut);
  void CreateSheetItems();
  // The code items of the file menu and the dock of import warnings (LMMainFormCode).
  void CreateCodeItems();
  // One source into a note file of its own, opened on a page.
  void ImportSource(const std::string& ASource);
  // Shows the page, sheet and box a line of the import warnings leads to.
  void GoToWarning(const TLMWarningTarget& ATarget);
  void MoveSheetBy(int AStep);
  void SetUpDialogs();
  void LoadSettings();
  void SaveSettings();
  // On standard error and in the status bar, where the user sees it.
  void ReportSettingsProblem(const std::string& AText);
  void OpenStartFiles(const QStringList& AFiles);
  std::unique_ptr<TKRTJsonConf> OpenSettings();
  QAction* AddGuardedAction(QMenu* AMenu, const QString& ACaption, void (TFLMMainForm::*AWork)());

  // Command handlers.
  TKRTBoxFlowScrollDiagram* CurrentDiagram() const;
  TLNNote* CurrentNote() const;
  void DoNewFile();
  void DoOpen(const TKRTCommandParam& AParam);
  void DoSave();
  void DoSaveAs(const TKRTCommandParam& AParam);
  void DoSetCaption(const TKRTCommandParam& AParam);
  void DoAddToShape();
  void DoAddToCaseShape();
  void DoInsertShape();
  void DoPriorSelectShape();
  void DoNextSelectShape();
  void DoClickShape();
  void DoShowInplaceEditor();
  void DoNextSelectShapeSibling();
  void DoPriorSelectShapeSibling();
  void DoDeleteShape();
  void DoUndo();
  void DoRedo();

  // Key preview.
  bool IsFirstKeyReceiver(QObject* AWatched) const;
  bool KeyMapActive() const;

  // Finding one's way: the find bar, the standard keys and items, help,
  // the title and status bar, the right click on a box.
  void CreateNavigation();
  // Comparing the sheet on show with another version of its note
  // (LMMainFormCompare): ファイル › 比較…, F7 and Shift+F7, 比較を終える.
  void CreateComparisonItems();
  void CompareWithOtherVersion();
  void StepDifference(int AStep);
  void EndComparison();
  // Events the window watches for these: answers whether one was used up.
  bool NavigationFilter(QObject* AWatched, QEvent* AEvent);
  // The window's own short cuts wait while a tab is renamed or text composed.
  bool ShortCutsPaused() const;
  // Zooms the diagram on show as AZoom does; the status bar shows the zoom.
  void ZoomCurrentView(void (TKRTBoxFlowScrollDiagram::*AZoom)());
  // Asks before note AIndex closes with unsaved changes, in the words of
  // ACaption and AText; the answer to save saves it first. Answers whether
  // the note may close: not after a failed or cancelled save.
  bool MayCloseNote(int AIndex, const char* ACaption, const char* AText);

  std::unique_ptr<ILMQuestions> FOwnQuestions;
  ILMQuestions* FQuestions;
  // The folder of the file last chosen in the open or save dialog.
  std::string FLastFolder;
  bool FUseSettings;
  std::string FSettingsFile;
  TKRTCommandList FCommandList;
  std::unique_ptr<TLNNotebook> FNotes;
  void StartRecovery(const std::string& AFolder);
  // Opens the copy on a page, or answers false when it stays where it is;
  // a copy that cannot be opened is set aside and named in ADamaged.
  bool RestoreCopy(class TLNStaleSession& ASession, const struct TLNRecoveryCopy& ACopy, std::string& ADamaged);
  // A failure of the copies in the status bar until a copy is written again.
  void ShowRecoveryFailure(const std::string& AError);
  // Puts back the old bytes of the in-place saves a killed editor left
  // unfinished (kept in the recovery folder); the user hears of each.
  void MendUnfinishedSaves(const std::string& ARecoveryFolder);
  std::unique_ptr<TLNRecoveryStore> FRecovery;
  std::unique_ptr<TLMAutoSave> FAutoSave;
  // Offers to read a note's file again when another program changed it, or
  // for a note with unsaved changes shows the bar that tells of the change.
  void FileChangedElsewhere(TLNNote& ANote);
  void ShowChangedOnDiskBar(TLNNote& ANote);
  // Reads the note's file again, giving up its changes.
  void ReloadNote(TLNNote& ANote);
  // The note was just read from or written to its file: the bar goes.
  void NoteMatchesItsFile(TLNNote& ANote);
  std::unique_ptr<TLMFileWatch> FFileWatch;
  void ExportVector(const char* AFilter, TLMExportFormat AFormat);

  TFLMExportImageForm* FExportImageForm = nullptr;
  std::vector<std::string> FStartErrors;
  bool FStartErrorsShown = false;
};

// The application's main window, set while it exists.
extern TFLMMainForm* FLMMainForm;
