// A note's construction, its page caption and modified mark, and the events
// of its tab bar and diagram view.
#include "LMNote.h"

#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "LMMainFormLink.h"
#include "LMShapeEditor.h"
#include "LMShapeSteps.h"
#include "LMSheetSteps.h"

TLNNote::TLNNote(QWidget* APage) : FPage(APage) {
  FSheetPopup = std::make_unique<QMenu>();
  // The actions belong to the menu, which the note owns, so these connections and the note pointer
  // they hold end with the note.
  QObject::connect(FSheetPopup->addAction(QStringLiteral("シートの追加")), &QAction::triggered,
                   [this] { GuardUserAction([this] { AddNewSheet(); }); });
  // The selected index is read when the action fires, not when the menu is built.
  QObject::connect(FSheetPopup->addAction(QStringLiteral("シートの削除")), &QAction::triggered,
                   [this] { GuardUserAction([this] { DeleteSheet(FTabBar->SelectIndex()); }); });

  // The tab bar along the bottom, the diagram view filling the rest.
  auto* layout = new QVBoxLayout(APage);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FTabBar = new TKRTTabBar(APage);
  FTabBar->SetTabPosition(tpBottom);
  FTabBar->SetTabColor(clWindow);
  FTabBar->SetBackColor(clBtnFace);
  FTabBar->SetIsRenameCaption(true);
  FTabBar->SetIsMoveTab(true);
  HookTabBar();

  FDiagram = new TKRTBoxFlowScrollDiagram(APage);
  FDiagram->SetPaddingLeft(20);
  FDiagram->SetPaddingTop(20);
  FDiagram->SetPaddingRight(20);
  FDiagram->SetPaddingBottom(20);
  FDiagram->SetEdited(true);
  FDiagram->SetShapeFocused(true);
  FDiagram->SetIsShapeDragDrop(true);
  ResetDiagramFont();
  // The order of adding, not of creation, puts the view above the tab bar; the stretch of 1 gives
  // it the spare height.
  layout->addWidget(FDiagram, 1);
  layout->addWidget(FTabBar);

  FDiagram->SetInplaceEditor(new TFLMShapeEditor(FDiagram));
  HookDiagram();
  // The mark is refreshed first, so the window already sees the new Modified() and caption when it
  // is told.
  FUndo.OnChange = [this] {
    RefreshModified();
    if (ILNMainForm* form = LNMainForm()) {
      form->UndoHistoryChanged(*this);
      form->NoteEdited(*this);
    }
  };

  AddSheet("Sheet1", true);
}

TLNNote::~TLNNote() {
  // The page and its controls may outlive the note: they must not call back.
  if (FTabBar) {
    // FTabBar and FDiagram are QPointers: they turn null when the page deletes its controls first,
    // hence the tests.
    FTabBar->OnTabCaptionChange = nullptr;
    FTabBar->OnPopup = nullptr;
    FTabBar->OnSelectChangeing = nullptr;
    FTabBar->OnSelectChange = nullptr;
    FTabBar->OnMoveTab = nullptr;
  }
  if (FDiagram) {
    FDiagram->SetOnChange(nullptr);
    FDiagram->SetOnHideInplaceEditor(nullptr);
    FDiagram->SetOnShowInplaceEditor(nullptr);
    FDiagram->Diagram()->OnShapeDropping = nullptr;
    FDiagram->Diagram()->OnShapeDropped = nullptr;
  }
  // Members are destroyed after this body; a late call from the history would reach a note already
  // partly gone.
  FUndo.OnChange = nullptr;
}

void TLNNote::HookTabBar() {
  FTabBar->OnTabCaptionChange = [this](TKRTObject*, int AIndex, std::string& ACaption) {
    GuardUserAction([&] { RenameByTab(AIndex, ACaption); });
  };
  FTabBar->OnPopup = [this](TKRTObject*, int, int X, int Y) { FSheetPopup->popup(QPoint(X, Y)); };
  // The sheet being left is stored before OnSelectChange shows another in the same view, which
  // would replace its live boxes.
  FTabBar->OnSelectChangeing = [this](TKRTObject*, int, int&) {
    GuardUserAction([this] { StoreCurrentSheet(); });
  };
  FTabBar->OnSelectChange = [this](TKRTObject*, int AIndex) {
    GuardUserAction([this, AIndex] { ShowSheet(AIndex); });
  };
  FTabBar->OnMoveTab = [this](TKRTObject*, int AToIndex, int AFromIndex) {
    GuardUserAction([=] { MoveSheet(AToIndex, AFromIndex); });
  };
}

void TLNNote::HookDiagram() {
  FDiagram->SetOnChange([this](TKRTObject*) {
    // FQuiet is a depth, so quiet spans nest: after two BeginQuiet and one EndQuiet it is 1 and
    // changes still leave the mark alone.
    if (FQuiet == 0) SetModified(true);
  });
  // A drop re-hangs boxes: recorded as one step around the diagram's own work.
  TKRTBoxFlowDiagram* D = FDiagram->Diagram();
  D->OnShapeDropping = [this](TKRTScreenTransition* ADragged, TKRTScreenTransition* ATarget) {
    // An edit left from a drop that never finished goes before the new one is built; assignment
    // alone would have both alive at once.
    FDrop.reset();
    FDrop = std::make_unique<TLNDiagramEdit>(*this, "図形の移動");
    LNShapeSteps::PlanDrop(*FDrop, ADragged, ATarget);
  };
  D->OnShapeDropped = [this](TKRTObject*) {
    // Without a planned edit there is nothing to record.
    if (!FDrop) return;
    FDrop->Commit();
    FDrop.reset();
  };
  FDiagram->SetOnHideInplaceEditor([](TKRTObject*) { GuardUserAction(CommitCaption); });
  FDiagram->SetOnShowInplaceEditor([this](TKRTObject*) { PrepareCaptionEditor(); });
}

void TLNNote::PrepareCaptionEditor() {
  TFLMShapeEditor* editor = CaptionEditor();
  const TKRTScreenTransition* node = FDiagram->SelectedNode();
  if (!editor || !node) return;
  editor->SetEditorFont(node->Shape()->Font());
  editor->SetEditText(node->Caption());
}

// The cast gives nullptr for an editor of another class as well as for none, so callers test the
// result.
TFLMShapeEditor* TLNNote::CaptionEditor() const {
  return FDiagram ? qobject_cast<TFLMShapeEditor*>(FDiagram->InplaceEditor()) : nullptr;
}

// A change marked with true stays in FUnrecorded until a call with false, so undoing every step
// does not clear the mark. The window is told even when the mark does not flip, since the content
// may have changed again.
void TLNNote::SetModified(bool AValue) {
  FUnrecorded = AValue;
  if (!AValue) FUndo.SetClean();
  RefreshModified();
  if (ILNMainForm* form = LNMainForm()) form->NoteEdited(*this);
}

void TLNNote::RefreshModified() {
  const bool modified = FUnrecorded || !FUndo.IsClean();
  // The tab text is rebuilt only when the mark flips.
  if (modified == FModified) return;
  FModified = modified;
  RefreshPageCaption();
}

void TLNNote::SetFileName(const std::string& AValue) {
  // Another file: what this note knew of the old one says nothing of it.
  if (AValue != FFileName) {
    FDiskSize = -1;
    FDiskUnknown = false;
  }
  FFileName = AValue;
  RefreshPageCaption();
}

void TLNNote::SetFileName(const std::string& AValue, long long ADiskSize, long long ADiskTime) {
  // This call comes first because it forgets the old file's stamp when the name differs; the
  // values given are then set over that.
  SetFileName(AValue);
  FDiskSize = ADiskSize;
  FDiskTime = ADiskTime;
  FDiskUnknown = ADiskSize < 0;
}

void TLNNote::SetUntitledNumber(int AValue) {
  FUntitledNumber = AValue;
  RefreshPageCaption();
}

std::string TLNNote::Name() const {
  if (FFileName.empty()) return FUntitledNumber > 1 ? "(None) " + std::to_string(FUntitledNumber) : "(None)";
  // Windows paths as the files name them, and this system's own separator.
  const std::size_t slash = FFileName.find_last_of("\\:/");
  std::string name = slash == std::string::npos ? FFileName : FFileName.substr(slash + 1);
  // Only the last extension goes: "C:\a\plan.v2.txt" becomes "plan.v2.txt" above, then "plan.v2".
  // A name whose only dot is its first character ends up empty.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string TLNNote::GetCaption() const { return FModified ? Name() + " *" : Name(); }

void TLNNote::RefreshPageCaption() {
  if (!FPage) return;
  // QTabWidget keeps its pages inside an inner stacked widget, so the notebook is not the page's
  // direct parent and has to be searched for upwards. A page that is in no notebook yet changes
  // nothing.
  for (QWidget* w = FPage->parentWidget(); w; w = w->parentWidget()) {
    if (auto* notebook = qobject_cast<QTabWidget*>(w)) {
      const int index = notebook->indexOf(FPage);
      // A tab text's "&" marks an access key; a file name's "&" is just text.
      if (index >= 0)
        notebook->setTabText(index, QString::fromStdString(GetCaption()).replace(u'&', QStringLiteral("&&")));
      return;
    }
  }
}

TLNSheet* TLNNote::CurrentSheet() const {
  const int index = FTabBar ? FTabBar->SelectIndex() : -1;
  // A selection outside the sheet list, such as index 0 while there are no sheets, answers nullptr
  // instead of reaching past the end.
  return index >= 0 && index < SheetCount() ? FSheets[index].get() : nullptr;
}

TKRTFont LNBoxFont() {
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.CharSet = SHIFTJIS_CHARSET;
  font.Size = 9;
  return font;
}

void TLNNote::ResetDiagramFont() { FDiagram->SetFont(LNBoxFont()); }

bool TLNNote::IsEditingCaption() const { return FDiagram && FDiagram->IsInplaceEditing(); }

// An empty answer means either no editor or an empty text; CaptionEditor() tells the two apart.
std::string TLNNote::EditorText() const {
  const TFLMShapeEditor* editor = CaptionEditor();
  return editor ? editor->EditText() : std::string();
}

const TKRTFont* TLNNote::EditorFont() const {
  const TFLMShapeEditor* editor = CaptionEditor();
  // This points at the editor's own font, not a copy, so the caller must not delete it or keep it
  // beyond the editor.
  return editor ? &editor->EditorFont() : nullptr;
}
