// Comparing the sheet on show with another version of its note: a file the
// user chooses, or the version in Git's last commit when the note lies in a
// Git working tree. The differences are marked over the diagram
// (LMComparison); F7 and Shift+F7 select the next and the previous one.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <functional>
#include <optional>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTTabBar.h"
#include "LMComparison.h"
#include "LMFileText.h"
#include "LMMainForm.h"
#include "LMNote.h"
#include "LMNoteDocument.h"
#include "LVNoteDiff.h"

namespace {

// The note file as Git's last commit holds it, or nothing when the file is
// in no Git working tree, was never committed, or Git is not installed.
std::optional<std::string> CommittedVersion(const std::string& AFileName) {
  // For /a/b/x the command is git -C /a/b show HEAD:./x. The ./ makes Git resolve the name from
  // the file's folder and not from the top of the working tree.
  const QFileInfo file(QString::fromStdString(AFileName));
  QProcess git;
  git.start(QStringLiteral("git"), {QStringLiteral("-C"), file.absolutePath(), QStringLiteral("show"),
                                    QStringLiteral("HEAD:./") + file.fileName()});
  // Blocks the window for at most ten seconds. When Git cannot be started the wait fails too, so
  // that case also ends as no version.
  if (!git.waitForFinished(10000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
    return std::nullopt;
  return git.readAllStandardOutput().toStdString();
}

}  // namespace

void TFLMMainForm::CreateComparisonItems() {
  // Each item goes in just before the history menu, so the order of the calls below is the order
  // in the menu, and the history item must exist beforehand. The work runs under Guard.
  const auto add = [this](const char* ACaption, const QKeySequence& AKey, std::function<void()> AWork) {
    QAction* action = new QAction(QString::fromUtf8(ACaption), FFile_menu);
    action->setShortcut(AKey);
    FFile_menu->insertAction(FOpenHistory_mitem->menuAction(), action);
    connect(action, &QAction::triggered, this, [this, AWork] { Guard(AWork); });
    return action;
  };
  FCompare_mitem = add("比較(&D)...", QKeySequence(), [this] { CompareWithOtherVersion(); });
  FNextDifference_mitem = add("次の違い", Qt::Key_F7, [this] { StepDifference(+1); });
  FPriorDifference_mitem = add("前の違い", Qt::SHIFT | Qt::Key_F7, [this] { StepDifference(-1); });
  FEndComparison_mitem = add("比較を終える", QKeySequence(), [this] { EndComparison(); });
  FFile_menu->insertSeparator(FOpenHistory_mitem->menuAction());
}

void TFLMMainForm::CompareWithOtherVersion() {
  TLNNote* note = CurrentNote();
  TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
  // The tab bar is required because its selected index tells which sheet of the two documents to
  // compare.
  if (!note || !view || !note->TabBar()) return;
  // Done before the document text is taken, so that a caption still in the editor takes part in
  // the comparison.
  CommitCaption();
  TKRTJsonValue other;
  std::string what;
  if (!note->FileName().empty()) {
    // The question is asked only when a committed version was really obtained; otherwise the file
    // dialog comes at once.
    if (const std::optional<std::string> committed = CommittedVersion(note->FileName());
        committed && FQuestions->AskYesCancel("比較", "Git の最後のコミットにある版と比べますか？\r\n"
                                                       "キャンセルすると、比べるファイルを選べます。")) {
      try {
        other = ParseJSON(*committed);
        ValidateNoteDocument(other);
      } catch (const EKRTJsonError& e) {
        throw EKRTJsonError("Git の最後のコミットにある版を読めません: " + std::string(e.what()));
      }
      what = "Git の最後のコミット";
    }
  }
  // Still empty means Git's version was not available or not wanted.
  if (what.empty()) {
    const std::string folder = note->FileName().empty()
                                   ? FLastFolder
                                   : QFileInfo(QString::fromStdString(note->FileName())).absolutePath().toStdString();
    const std::optional<std::string> name = FQuestions->ChooseOpenFile(folder);
    // Cancelling here leaves an earlier comparison on show, as EndComparison has not run yet.
    if (!name) return;
    other = ReadNoteDocument(*name);
    what = "\"" + *name + "\"";
  }
  // Both documents are ready before the old comparison goes, so a file that cannot be read does
  // not cost the user the marks on show.
  const TKRTJsonValue current = ParseJSON(note->DocumentText());
  EndComparison();
  FComparison = new TLMComparison(*view->Diagram(), LVSheetBoxChanges(other, current, note->TabBar()->SelectIndex()));
  const int count = FComparison->Count();
  // Replaces the message that EndComparison may just have shown.
  StatusBar1->showMessage(count == 0 ? QString::fromStdString(what + " との違いはこのシートにありません")
                                     : QString::fromStdString(what + " との違い: " + std::to_string(count) +
                                                              " 個 (F7 で次へ、Shift+F7 で前へ)"));
}

void TFLMMainForm::StepDifference(int AStep) {
  TKRTBoxFlowScrollDiagram* view = CurrentDiagram();
  TLVBoxChange change = TLVBoxChange::None;
  // A comparison belongs to the diagram it was made for. On another sheet the parent differs, so
  // no step is taken and the hint appears.
  TKRTScreenTransition* node = FComparison && view && FComparison->parent() == view->Diagram()
                                   ? FComparison->Step(AStep, change)
                                   : nullptr;
  if (!node) {
    StatusBar1->showMessage(QStringLiteral("このシートに示す違いはありません。ファイル › 比較… で比べる版を選んでください"));
    return;
  }
  // Must precede SelectNode, or the typed caption would go to the box with the difference.
  CommitCaption();
  view->SelectNode(node);
  StatusBar1->showMessage(QStringLiteral("違い: %1 (%2 個のうち)")
                              .arg(QString::fromUtf8(TLMComparison::Name(change)))
                              .arg(FComparison->Count()));
}

void TFLMMainForm::EndComparison() {
  if (!FComparison) return;
  // Nothing here resets FComparison: it is a guarded pointer that turns null when its object is
  // deleted, which the test above relies on.
  delete FComparison.data();
  StatusBar1->showMessage(QStringLiteral("比較を終えました"));
}
