// Recovery copies in the window: the copies of its notes follow their
// changes, and at start the copies of an editor that ended without saving
// are offered.
#include "LMAutoSave.h"
#include "LMFileText.h"
#include "LMFileWatch.h"
#include "LMMainForm.h"
#include "LMNoteDocument.h"
#include "LMNotebook.h"
#include "LMRecovery.h"

namespace {

// "前回の編集内容を復元しますか？" and a line per copy: name, time, size.
std::string OfferText(const std::vector<std::unique_ptr<TLNStaleSession>>& ASessions) {
  std::string text = "前回の編集内容を復元しますか？\n";
  for (const auto& session : ASessions)
    for (const TLNRecoveryCopy& copy : session->Copies()) {
      const std::string name = copy.FileName.empty() ? "(None)" : copy.FileName;
      text += "\n" + name + "  " + copy.Time + "  " + std::to_string(copy.Size) + " バイト";
    }
  return text;
}

}  // namespace

void TFLMMainForm::StartRecovery(const std::string& AFolder) {
  if (AFolder.empty()) return;
  MendUnfinishedSaves(AFolder);
  auto store = std::make_unique<TLNRecoveryStore>(QString::fromStdString(AFolder));
  try {
    store->Open();
  } catch (const std::exception& e) {
    // The editor works without copies; the user learns that they are off.
    FStartErrors.push_back(std::string(e.what()) + "\r\n自動保存は行われません。");
    return;
  }
  FRecovery = std::move(store);
  FAutoSave = std::make_unique<TLMAutoSave>(*FNotes, *FRecovery, LMAutoSaveInterval());
}

void TFLMMainForm::NoteEdited(TLNNote& ANote) {
  if (FAutoSave) FAutoSave->NoteEdited(ANote);
  // A save or an open may have given the note another file.
  if (FFileWatch) FFileWatch->Refresh();
}

void TFLMMainForm::OfferRecovery() {
  if (!FRecovery) return;
  std::vector<std::unique_ptr<TLNStaleSession>> sessions;
  for (auto& session : FRecovery->TakeStaleSessions()) {
    // A session that ended with nothing unsaved holds nothing to lose.
    if (session->Copies().empty())
      session->Remove();
    else
      sessions.push_back(std::move(session));
  }
  if (sessions.empty()) return;
  switch (FQuestions->AskRecover(OfferText(sessions))) {
    case TLMRecoverAnswer::Restore:
      for (auto& session : sessions) Guard([&] { RestoreCopies(*session); });
      break;
    case TLMRecoverAnswer::Discard:
      for (auto& session : sessions) session->Remove();
      break;
    case TLMRecoverAnswer::Later:
      break;  // the locks go with the sessions: the next start offers them again
  }
}

void TFLMMainForm::RestoreCopies(TLNStaleSession& ASession) {
  std::string damaged;
  for (const TLNRecoveryCopy& copy : ASession.Copies()) {
    try {
      CheckNoteFile(copy.CopyFile);
    } catch (const std::exception& e) {
      damaged += "\r\n" + std::string(e.what()) + "\r\n→ " + ASession.SetAside(copy);
      continue;
    }
    FNotes->NewNote();
    TLNNote* note = CurrentNote();
    note->LoadFromFile(copy.CopyFile);
    // Ctrl+S writes where the user expects, and the note stays unsaved.
    note->SetFileName(copy.FileName);
    note->SetModified(true);
    UpdateDiagramTypeMenu();
    // Held by this editor's own copy before the old one goes.
    FAutoSave->WriteNow(*note);
    if (!FAutoSave->LastError().empty()) throw ELNFileError(FAutoSave->LastError());
  }
  ASession.Remove();
  if (!damaged.empty())
    FQuestions->ShowError("復元できないコピーがありました。別の場所に残してあります:" + damaged);
}
