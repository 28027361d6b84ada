// Undo and redo: the two commands, and the edit menu's items and the tool
// bar's buttons, which follow the history of the note on show.
#include <QAction>

#include "LMMainForm.h"
#include "LMNotebook.h"

void TFLMMainForm::Undo() { ExecuteCommand("Lumora.Undo"); }
void TFLMMainForm::Redo() { ExecuteCommand("Lumora.Redo"); }

// A step may change the diagram's kind or PAD mode, which the menu shows.
void TFLMMainForm::DoUndo() {
  if (TLNNote* note = CurrentNote()) note->Undo();
  UpdateDiagramTypeMenu();
}

void TFLMMainForm::DoRedo() {
  if (TLNNote* note = CurrentNote()) note->Redo();
  UpdateDiagramTypeMenu();
}

void TFLMMainForm::UndoHistoryChanged(TLNNote& ANote) {
  if (&ANote == CurrentNote()) UpdateUndoActions();
}

namespace {

// "元に戻す(&U)" alone, or the verb and the step: "元に戻す: 図形の削除".
void ShowStep(QAction* AItem, QAction* AButton, bool AEnabled, const char* AVerb, const char* AKey,
              const char* AShortCut, const std::string& AStep) {
  const QString verb = QString::fromUtf8(AVerb);
  const QString text = AStep.empty() ? verb : verb + QStringLiteral(": ") + QString::fromStdString(AStep);
  AItem->setText((AStep.empty() ? verb + QString::fromUtf8(AKey) : text) + QLatin1Char('\t') +
                 QString::fromLatin1(AShortCut));
  AItem->setEnabled(AEnabled);
  AButton->setToolTip(text);
  AButton->setEnabled(AEnabled);
}

}  // namespace

void TFLMMainForm::UpdateUndoActions() {
  if (!FUndo_mitem || !FUndo_btn) return;
  TLNNote* note = FNotes ? CurrentNote() : nullptr;
  const TLNUndoStack* stack = note ? &note->UndoStack() : nullptr;
  const bool canUndo = stack && stack->CanUndo();
  const bool canRedo = stack && stack->CanRedo();
  ShowStep(FUndo_mitem, FUndo_btn, canUndo, "元に戻す", "(&U)", "Ctrl+Z",
           canUndo ? stack->UndoName() : std::string());
  ShowStep(FRedo_mitem, FRedo_btn, canRedo, "やり直し", "(&R)", "Ctrl+Y",
           canRedo ? stack->RedoName() : std::string());
}
