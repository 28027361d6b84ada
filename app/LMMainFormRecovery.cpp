// Recovery copies in the window: the copies of its notes follow their
// changes, a copy that cannot be written is shown in the status bar, and at
// start the copies of an editor that ended without saving are offered one by
// one.
#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

#include "LMAutoSave.h"
#include "LMFileText.h"
#include "LMFileWatch.h"
#include "LMMainForm.h"
#include "LMNoteDocument.h"
#include "LMNotebook.h"
#include "LMRecovery.h"
#include "LMStatusInfo.h"

namespace {

const char* const OfferHeading = "前回の編集内容を復元しますか？";

// The longest failure the status bar shows; the whole is its tool tip.
constexpr int MaxFailureShown = 100;

// "12月17日 21:36" in local time; a time that cannot be read, as it is.
std::string ShownTime(const std::string& AIsoTime) {
  const QDateTime time = QDateTime::fromString(QString::fromStdString(AIsoTime), Qt::ISODate);
  if (!time.isValid()) return LNShownText(AIsoTime);
  return time.toLocalTime().toString(QStringLiteral("M月d日 HH:mm")).toStdString();
}

// A copy in the offer: its note's name, time and size, and whose it is when
// this editor cannot tell whether that editor still runs.
std::string OfferLine(const TLNStaleSession& ASession, const TLNRecoveryCopy& ACopy) {
  std::string line = (ACopy.FileName.empty() ? "(None)" : LNShownText(ACopy.FileName)) + "  " +
                     ShownTime(ACopy.Time) + "  " + std::to_string(ACopy.Size) + " バイト";
  if (ASession.Foreign())
    line += ASession.Host().empty() ? "  (ロックファイルが読めないセッション)"
                                    : "  (別のコンピューター " + LNShownText(ASession.Host()) + " のセッション)";
  return line;
}

struct TOffered {
  TLNStaleSession* Session;
  TLNRecoveryCopy Copy;
};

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
  FRecoveryError_lbl = new QLabel(StatusBar1);
  FRecoveryError_lbl->setObjectName(QStringLiteral("FRecoveryError_lbl"));
  FRecoveryError_lbl->hide();
  StatusBar1->addPermanentWidget(FRecoveryError_lbl);
  FAutoSave = std::make_unique<TLMAutoSave>(*FNotes, *FRecovery, LMAutoSaveInterval(), TLMAutoSave::TClock(),
                                            [this](const std::string& AError) { ShowRecoveryFailure(AError); });
}

void TFLMMainForm::ShowRecoveryFailure(const std::string& AError) {
  if (AError.empty()) {
    FRecoveryError_lbl->hide();
    return;
  }
  const QString text = QStringLiteral("自動保存できません (再試行します): ") + QString::fromStdString(AError);
  FRecoveryError_lbl->setText(LMShortened(text, MaxFailureShown));
  FRecoveryError_lbl->setToolTip(text);
  FRecoveryError_lbl->show();
}

void TFLMMainForm::NoteEdited(TLNNote& ANote) {
  if (FAutoSave) FAutoSave->NoteEdited(ANote);
  // A save or an open may have given the note another file.
  if (FFileWatch) FFileWatch->Refresh();
}

void TFLMMainForm::OfferRecovery() {
  if (!FRecovery) return;
  FRecovery->RemoveDamagedBefore(QDateTime::currentDateTime().addDays(-LNDamagedKeepDays));
  std::vector<std::unique_ptr<TLNStaleSession>> sessions = FRecovery->TakeStaleSessions();
  std::vector<TOffered> offered;
  std::vector<std::string> lines;
  for (const auto& session : sessions)
    for (TLNRecoveryCopy& copy : session->Copies()) {
      lines.push_back(OfferLine(*session, copy));
      offered.push_back({session.get(), std::move(copy)});
    }
  if (!offered.empty()) {
    // The empty page the window starts with makes way for restored notes.
    std::vector<TLNNote*> blank;
    for (int i = 0; i < FNotes->NoteCount(); ++i)
      if (FNotes->Notes(i)->FileName().empty() && !FNotes->Notes(i)->Modified()) blank.push_back(FNotes->Notes(i));
    const std::vector<TLMRecoverAnswer> answers = FQuestions->AskRecover(OfferHeading, lines);
    std::string damaged;
    bool restored = false;
    for (std::size_t i = 0; i < offered.size() && i < answers.size(); ++i) {
      const TOffered& o = offered[i];
      if (answers[i] == TLMRecoverAnswer::Restore)
        Guard([&] { restored = RestoreCopy(*o.Session, o.Copy, damaged) || restored; });
      else if (answers[i] == TLMRecoverAnswer::Discard)
        o.Session->RemoveCopy(o.Copy);
    }
    if (restored)
      for (int i = FNotes->NoteCount() - 1; i >= 0; --i)
        if (std::find(blank.begin(), blank.end(), FNotes->Notes(i)) != blank.end() && !FNotes->Notes(i)->Modified())
          FNotes->CloseNote(i);
    if (!damaged.empty())
      FQuestions->ShowError("復元できないコピーがありました。別の場所に残してあります:" + damaged);
  }
  // A session left with nothing goes; the others keep their copies for the
  // next start, and their locks are released.
  for (auto& session : sessions) session->Finish();
}

bool TFLMMainForm::RestoreCopy(TLNStaleSession& ASession, const TLNRecoveryCopy& ACopy, std::string& ADamaged) {
  try {
    CheckNoteFile(ACopy.CopyFile);
  } catch (const std::exception& e) {
    ADamaged += "\r\n" + std::string(e.what()) + "\r\n→ " + ASession.SetAside(ACopy);
    return false;
  }
  // A file already open on a page (named on the command line too): the copy
  // is the newer state of that very note and replaces it there, so that two
  // pages never hold one file.
  const int holder = ACopy.FileName.empty() ? -1 : IndexOfOpenFile(ACopy.FileName);
  if (holder >= 0) {
    const TLNNote* open = FNotes->Notes(holder);
    if (open->Modified() &&
        !FQuestions->AskYesCancel("復元の確認", "「" + open->GetCaption() +
                                                    "」のページに保存していない変更があります。\r\n"
                                                    "復元するコピーで置き換えてもよろしいですか？"))
      return false;
    FNotes->SetSelectIndex(holder);
  } else {
    FNotes->NewNote();
  }
  TLNNote* note = CurrentNote();
  note->LoadFromFile(ACopy.CopyFile);
  // Ctrl+S writes where the user expects, and asks first when the file is no
  // longer what the note last saw of it; the note stays unsaved.
  note->SetFileName(ACopy.FileName, ACopy.DiskSize, ACopy.DiskTime);
  note->SetModified(true);
  UpdateDiagramTypeMenu();
  // Held by this editor's own copy before the old one goes.
  FAutoSave->WriteNow(*note);
  if (!FAutoSave->LastError().empty()) throw ELNFileError(FAutoSave->LastError());
  ASession.RemoveCopy(ACopy);
  return true;
}
