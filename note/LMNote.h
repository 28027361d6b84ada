#pragma once
// One open note: a file name, a modified mark and its sheets. On its page of
// the main window's notebook it shows a tab bar with one tab per sheet and
// one diagram view; only the current sheet's diagram is live in the view,
// the others are kept as JSON text.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTTabBar.h"
#include "KRTJson.h"
#include "KRTObject.h"
#include "LMSheet.h"

class QMenu;
class TFLMShapeEditor;
class TLNNotebook;

class TLNNote : public TKRTObject {
 public:
  // Places the tab bar and the diagram view (with its caption editor) on the
  // page, which owns them; the note starts with one sheet "Sheet1".
  explicit TLNNote(QWidget* APage);
  ~TLNNote() override;
  TLNNote(const TLNNote&) = delete;
  TLNNote& operator=(const TLNNote&) = delete;

  bool Modified() const { return FModified; }
  void SetModified(bool AValue);
  TLNNotebook* Notebook() const { return FNotebook; }
  void SetNotebook(TLNNotebook* ANotebook) { FNotebook = ANotebook; }
  QWidget* Page() const { return FPage; }
  TKRTBoxFlowScrollDiagram* Diagram() const { return FDiagram; }
  TKRTTabBar* TabBar() const { return FTabBar; }
  QMenu* SheetPopup() const { return FSheetPopup.get(); }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& AValue);

  // The page's caption: the file's base name, or "(None)", then " *" when modified.
  std::string GetCaption() const;

  int SheetCount() const { return static_cast<int>(FSheets.size()); }
  // A valid index is the caller's duty.
  TLNSheet* Sheets(int AIndex) const { return FSheets.at(AIndex).get(); }
  // The sheet selected in the tab bar, or nullptr.
  TLNSheet* CurrentSheet() const;

  TLNSheet* AddSheet(const std::string& ACaption, bool AStoreCurrent);
  void DeleteSheet(int AIndex);
  // The tab bar has already moved the tab; the sheets follow it.
  void MoveSheet(int AToIndex, int AFromIndex);
  void ShowSheet(int AIndex);
  void StoreCurrentSheet();
  void ClearSheets();
  void ResetDiagramFont();
  // Adds "SheetN" with the smallest N that no tab carries.
  void AddNewSheet();

  bool IsEditingCaption() const;
  std::string EditorText() const;
  // The diagram's caption editor and its font; nullptr when it has none.
  TFLMShapeEditor* CaptionEditor() const;
  const TKRTFont* EditorFont() const;

  // --- the note file
  TKRTJsonValue SheetsToJSON() const;
  // Writes the note to FileName; nothing when it has none. On failure the
  // old file stays as it was and the note stays modified.
  void SaveToFile();
  // Replaces the sheets with those of the file. The whole file is read and
  // checked first: when anything is wrong, the note is left as it was.
  void LoadFromFile(const std::string& AFileName);

 private:
  void RefreshPageCaption();
  void HookTabBar();
  void HookDiagram();
  void PrepareCaptionEditor();

  bool FModified = false;
  TLNNotebook* FNotebook = nullptr;
  std::vector<std::unique_ptr<TLNSheet>> FSheets;
  QPointer<QWidget> FPage;
  QPointer<TKRTBoxFlowScrollDiagram> FDiagram;
  QPointer<TKRTTabBar> FTabBar;
  std::string FFileName;
  std::unique_ptr<QMenu> FSheetPopup;
};
