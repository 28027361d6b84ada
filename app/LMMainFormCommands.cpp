// The program's command table and the handlers of the shape commands, the
// routing of command strings, the caption commit, the diagram kind and bold.
#include <QAction>
#include <QStatusBar>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMStatusInfo.h"
#include "LMMainForm.h"
#include "LMShapeEditor.h"
#include "LMShapeSteps.h"
#include "LMNotebook.h"

namespace {

using TNode = TKRTBoxFlowScrollDiagram::TNode;

// Undoable commands carry an undo handler as the table has it; taking a
// change back is the note's undo history's business, which records every
// change these handlers make.
void NoUndo(TKRTObject*, const TKRTCommandParam&) {}

}  // namespace

// Each row binds a command string to its handler. Rows with true also carry NoUndo, those with
// false carry nullptr, and a new row should keep that pairing. A string here must match the one a
// sender passes to ExecuteCommand letter for letter, since the text alone links the two.
void TFLMMainForm::RegisterCommands(TKRTCommandList& AList) {
  using TWork = void (TFLMMainForm::*)();
  // Turns a handler without arguments into the signature the list wants. The lambdas hold the bare
  // form pointer, so the list must not run a command once the form is gone. Open, SaveAs and
  // SetCaption read a parameter and therefore have lambdas of their own.
  const auto plain = [this](TWork AWork) {
    return [this, AWork](TKRTObject*, const TKRTCommandParam&) { (this->*AWork)(); };
  };
  AList.AddCommand("Lumora.NewFile", false, plain(&TFLMMainForm::DoNewFile), nullptr);
  AList.AddCommand("Lumora.Open", false, [this](TKRTObject*, const TKRTCommandParam& p) { DoOpen(p); },
                   nullptr);
  AList.AddCommand("Lumora.Save", false, plain(&TFLMMainForm::DoSave), nullptr);
  AList.AddCommand("Lumora.SaveAs", false,
                   [this](TKRTObject*, const TKRTCommandParam& p) { DoSaveAs(p); }, nullptr);
  AList.AddCommand("SelectShape.SetCaption", true,
                   [this](TKRTObject*, const TKRTCommandParam& p) { DoSetCaption(p); }, NoUndo);
  AList.AddCommand("SelectShape.AddToShape", true, plain(&TFLMMainForm::DoAddToShape), NoUndo);
  AList.AddCommand("SelectShape.AddToCaseShape", true, plain(&TFLMMainForm::DoAddToCaseShape), NoUndo);
  AList.AddCommand("SelectShape.InsertShape", true, plain(&TFLMMainForm::DoInsertShape), NoUndo);
  AList.AddCommand("SelectShape.PriorSelectShape", false, plain(&TFLMMainForm::DoPriorSelectShape), nullptr);
  AList.AddCommand("SelectShape.NextSelectShape", false, plain(&TFLMMainForm::DoNextSelectShape), nullptr);
  AList.AddCommand("SelectShape.ClickShape", false, plain(&TFLMMainForm::DoClickShape), nullptr);
  AList.AddCommand("SelectShape.ShowInplaceEditor", false, plain(&TFLMMainForm::DoShowInplaceEditor),
                   nullptr);
  AList.AddCommand("SelectShape.NextSelectShapeSibling", false,
                   plain(&TFLMMainForm::DoNextSelectShapeSibling), nullptr);
  AList.AddCommand("SelectShape.PriorSelectShapeSibling", false,
                   plain(&TFLMMainForm::DoPriorSelectShapeSibling), nullptr);
  AList.AddCommand("SelectShape.DeleteShape", true, plain(&TFLMMainForm::DoDeleteShape), NoUndo);
  AList.AddCommand("Lumora.Undo", false, plain(&TFLMMainForm::DoUndo), nullptr);
  AList.AddCommand("Lumora.Redo", false, plain(&TFLMMainForm::DoRedo), nullptr);
}

// A sheet on show gets the command; without one the form's own list runs it, which is how
// Lumora.NewFile works while no note is open.
void TFLMMainForm::ExecuteCommand(const std::string& AText) {
  // Scheduled before the command runs, so that a command that throws has still asked for the
  // status update.
  FStatusInfo->Schedule();
  if (TLNSheet* sheet = FNotes->CurrentSheet())
    sheet->ExecuteCommand(AText);
  else
    FCommandList.Execute(AText);
}

TLNNote* TFLMMainForm::CurrentNote() const { return FNotes->CurrentNote(); }

TKRTBoxFlowScrollDiagram* TFLMMainForm::CurrentDiagram() const { return FNotes->CurrentDiagram(); }

// Sends the text of the open caption editor as a SetCaption command. It does nothing when no
// caption is being edited, so callers use it freely before they change the selection or the
// diagram.
void TFLMMainForm::CommitCaption() {
  TLNNote* note = CurrentNote();
  if (!note || !note->IsEditingCaption()) return;
  const std::string text = note->EditorText();
  // A caption the note has no room for stays in the editor, as typed.
  if (const TNode* node = note->Diagram()->SelectedNode())
    note->RequireRoomFor(LNShapeSteps::CaptionGrowth(node, text));
  // The text was copied above, so closing the editor cannot lose it. The room check has to stay
  // ahead of this line, or a refused caption would vanish with the editor.
  note->Diagram()->SetInplaceEditorVisible(false);
  ExecuteCommand(MessageCommand("SelectShape.SetCaption", text));
}

// ---------------------------------------------------------------------------
// Operations that send a shape command

void TFLMMainForm::AddToShape() { ExecuteCommand("SelectShape.AddToShape"); }
// These operations change nothing themselves: the string travels through ExecuteCommand and the
// command table to the Do handler of the same name.
void TFLMMainForm::AddToCaseShape() { ExecuteCommand("SelectShape.AddToCaseShape"); }
void TFLMMainForm::InsertShape() { ExecuteCommand("SelectShape.InsertShape"); }
void TFLMMainForm::PriorSelectShape() { ExecuteCommand("SelectShape.PriorSelectShape"); }
void TFLMMainForm::NextSelectShape() { ExecuteCommand("SelectShape.NextSelectShape"); }
void TFLMMainForm::ClickShape() { ExecuteCommand("SelectShape.ClickShape"); }
void TFLMMainForm::ShowInplaceEditor() { ExecuteCommand("SelectShape.ShowInplaceEditor"); }
void TFLMMainForm::NextSelectShapeSibling() { ExecuteCommand("SelectShape.NextSelectShapeSibling"); }
void TFLMMainForm::PriorSelectShapeSibling() { ExecuteCommand("SelectShape.PriorSelectShapeSibling"); }
void TFLMMainForm::DeleteShape() { ExecuteCommand("SelectShape.DeleteShape"); }

// ---------------------------------------------------------------------------
// Shape command handlers: each does nothing without a diagram and a selected box

namespace {

// The current diagram and its selected node, when both exist.
struct TSelection {
  TKRTBoxFlowScrollDiagram* D = nullptr;
  TNode* N = nullptr;
  // N counts only together with D, so handlers test the whole selection once and then use both
  // pointers.
  explicit operator bool() const { return D && N; }
};

TSelection SelectionOf(TKRTBoxFlowScrollDiagram* D) {
  // A null diagram is allowed and gives an empty selection, so handlers can pass CurrentDiagram()
  // unchecked.
  return D ? TSelection{D, D->SelectedNode()} : TSelection{};
}

// Runs a change of the current note's diagram and records it as one step
// named AName; the selection it ends with is part of the step.
template <typename TWork>
void RecordEdit(TLNNote* ANote, const char* AName, TWork AWork) {
  // Without a note the work is not run at all, so a change cannot slip in unrecorded.
  if (!ANote) return;
  TLNDiagramEdit edit(*ANote, AName);
  AWork(edit);
  // Commit comes after the work so that the selection made inside it belongs to the step. If the
  // work throws, Commit is not reached.
  edit.Commit();
}

}  // namespace

// The room is checked here as well as in CommitCaption, because the command can also arrive
// without passing through it. The check stands before RecordEdit, so a refused caption starts no
// step.
void TFLMMainForm::DoSetCaption(const TKRTCommandParam& AParam) {
  const std::string& caption = AParam.Get("message").AsString();
  if (auto s = SelectionOf(CurrentDiagram())) {
    if (TLNNote* note = CurrentNote()) note->RequireRoomFor(LNShapeSteps::CaptionGrowth(s.N, caption));
    RecordEdit(CurrentNote(), "キャプションの変更",
               [&](TLNDiagramEdit& e) { LNShapeSteps::SetCaption(e, s.N, caption); });
  }
}

// Selects the new child within the step, so that a ShowInplaceEditor sent next opens on the new
// box and not on its parent.
void TFLMMainForm::DoAddToShape() {
  if (auto s = SelectionOf(CurrentDiagram()))
    RecordEdit(CurrentNote(), "遷移先の図形を作成",
               [&](TLNDiagramEdit& e) { s.D->SelectNode(LNShapeSteps::AddChildren(e, s.N, 1)); });
}

// Fills up the branches a case box still lacks. With three cases and one child it adds two; with
// three children it adds none and only selects the first, recording no step.
void TFLMMainForm::DoAddToCaseShape() {
  auto s = SelectionOf(CurrentDiagram());
  if (!s) return;
  const int k = s.D->CaseCount(s.N);
  const int c = s.N->ChildCount();
  if (c >= k) {
    // With neither cases nor children there is nothing to select, and the selection stays as it
    // is.
    if (c > 0) s.D->SelectNode(s.N->GetChild(0));
    return;
  }
  RecordEdit(CurrentNote(), "分岐の図形を作成",
             [&](TLNDiagramEdit& e) { s.D->SelectNode(LNShapeSteps::AddChildren(e, s.N, k - c)); });
}

void TFLMMainForm::DoInsertShape() {
  if (auto s = SelectionOf(CurrentDiagram()))
    RecordEdit(CurrentNote(), "遷移先との間に図形を作成",
               [&](TLNDiagramEdit& e) { s.D->SelectNode(LNShapeSteps::InsertParent(e, s.N)); });
}

namespace {

// Commits a caption being edited before the selection moves to ATarget.
void MoveSelection(TFLMMainForm& AForm, TKRTBoxFlowScrollDiagram* D, TNode* ATarget) {
  // Without a target, as at the root or the last sibling, the caption being edited is left open
  // and uncommitted.
  if (!ATarget) return;
  // SetCaption writes to the selected box, so the commit must come before SelectNode, or the text
  // would land on the target.
  AForm.CommitCaption();
  D->SelectNode(ATarget);
}

}  // namespace

void TFLMMainForm::DoPriorSelectShape() {
  if (auto s = SelectionOf(CurrentDiagram())) MoveSelection(*this, s.D, s.N->Parent());
}

// Goes to the first child; a leaf gives no target, so the selection stays.
void TFLMMainForm::DoNextSelectShape() {
  if (auto s = SelectionOf(CurrentDiagram()))
    MoveSelection(*this, s.D, s.N->ChildCount() > 0 ? s.N->GetChild(0) : nullptr);
}

// Selects the box that is already selected; the structure stays untouched and no step is recorded.
void TFLMMainForm::DoClickShape() {
  if (auto s = SelectionOf(CurrentDiagram())) s.D->SelectNode(s.N);
}

// Opening the editor records nothing. The step comes later, when CommitCaption sends the typed
// text.
void TFLMMainForm::DoShowInplaceEditor() {
  if (auto s = SelectionOf(CurrentDiagram())) s.D->EditNode(s.N);
}

void TFLMMainForm::DoNextSelectShapeSibling() {
  if (auto s = SelectionOf(CurrentDiagram())) MoveSelection(*this, s.D, s.N->NextSibling());
}

void TFLMMainForm::DoPriorSelectShapeSibling() {
  if (auto s = SelectionOf(CurrentDiagram())) MoveSelection(*this, s.D, s.N->PriorSibling());
}

void TFLMMainForm::DoDeleteShape() {
  if (auto s = SelectionOf(CurrentDiagram()))
    RecordEdit(CurrentNote(), "図形の削除",
               [&](TLNDiagramEdit& e) { s.D->SelectNode(LNShapeSteps::DeleteNode(e, s.N)); });
}

// Returns false when a box was selected but the deletion yielded no node to select next. With no
// selection it returns true, so callers do not take that for a refusal.
bool TFLMMainForm::DeleteSelectedSubtree(const char* AStepName) {
  auto s = SelectionOf(CurrentDiagram());
  if (!s) return true;
  // Declared outside the lambda because RecordEdit hands back no result.
  TNode* next = nullptr;
  RecordEdit(CurrentNote(), AStepName, [&](TLNDiagramEdit& e) {
    next = LNShapeSteps::DeleteSubtree(e, s.N);
    s.D->SelectNode(next);
  });
  return next != nullptr;
}

void TFLMMainForm::MoveShapeAmongSiblings(int AStep) {
  if (auto s = SelectionOf(CurrentDiagram()))
    RecordEdit(CurrentNote(), AStep < 0 ? "図形を上へ移動" : "図形を下へ移動", [&](TLNDiagramEdit& e) {
      // Scrolls only after a real move; a box already at the end of its row leaves the view alone.
      if (LNShapeSteps::MoveAmongSiblings(e, s.N, AStep)) s.D->ScrollSelectedIntoView();
    });
}

// The sheet's only tree stays, as Delete keeps a sheet's last box.
void TFLMMainForm::DeleteShapeWithSubtree() {
  if (CurrentDiagram() && CurrentDiagram()->SelectedNode() && !DeleteSelectedSubtree("図形を部分木ごと削除"))
    StatusBar1->showMessage(QStringLiteral("シートの最後の木は削除できません。"));
}

void TFLMMainForm::FoldShape(bool AFolded) {
  // Folding bypasses RecordEdit, so this handler records no undo step for it.
  if (auto s = SelectionOf(CurrentDiagram())) s.D->Diagram()->SetFolded(s.N, AFolded);
}

// ---------------------------------------------------------------------------
// Diagram kind and bold: not commands, they leave no command history entry
// but a step of the note's undo history

void TFLMMainForm::UpdateDiagramTypeMenu() {
  // Brings the menu marks in line with the diagram on show, for instance after a file was loaded.
  // Without a diagram the marks stay as they were.
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D) return;
  (D->DiagramType() == bfdtPAD ? FPAD_mitem : FTransitionDiagram_mitem)->setChecked(true);
  FPadMode_mitem->setChecked(D->Diagram()->IsPadMode());
}

// On keeps nothing but the mode itself; off drops what an import kept with
// it, which the undo step brings back.
void TFLMMainForm::PadMode_mitemClick() {
  // Committed first, so that the typed caption becomes a step of its own ahead of the mode change.
  CommitCaption();
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D) return;
  // The new mode is the opposite of what the diagram has now, not of what the menu item shows; the
  // same value then sets the check mark below.
  const bool on = !D->Diagram()->IsPadMode();
  RecordEdit(CurrentNote(), "PAD モードの切り替え",
             [&](TLNDiagramEdit& e) { LNShapeSteps::SetPadMode(e, on ? "{}" : ""); });
  FPadMode_mitem->setChecked(on);
  D->ScrollSelectedIntoView();
}

void TFLMMainForm::DiagramType_mitemClick(QAction* Sender) {
  CommitCaption();
  Sender->setChecked(true);
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D) return;
  const QString caption = Sender->text();
  // The kind is recognised by the item's caption, so the menu texts must equal these two literals
  // exactly. An item with another text returns without a change.
  const bool transition = caption == QStringLiteral("遷移図");
  if (!transition && caption != QStringLiteral("PAD図")) return;
  RecordEdit(CurrentNote(), "図の種類の変更", [&](TLNDiagramEdit& e) {
    LNShapeSteps::SetDiagramType(e, transition ? bfdtTransitionDiagram : bfdtPAD);
  });
  // The other layout puts the selected box elsewhere.
  D->ScrollSelectedIntoView();
}

void TFLMMainForm::ToggleBold() {
  auto s = SelectionOf(CurrentDiagram());
  if (!s) return;
  // Works on a copy of the box's font; the box itself changes only through SetFont inside the
  // recorded step.
  TKRTFont font = s.N->Shape()->Font();
  font.Bold = !font.Bold;
  TLNNote* note = CurrentNote();
  RecordEdit(note, "太字の切り替え", [&](TLNDiagramEdit& e) { LNShapeSteps::SetFont(e, s.N, font); });
  if (!note || !note->IsEditingCaption()) return;
  if (auto* editor = qobject_cast<TFLMShapeEditor*>(s.D->InplaceEditor())) {
    // The open editor has a font of its own. Only its bold flag is flipped, so its other
    // attributes, which may differ from the box's, are kept.
    TKRTFont editorFont = editor->EditorFont();
    editorFont.Bold = !editorFont.Bold;
    editor->SetEditorFont(editorFont);
  }
}
