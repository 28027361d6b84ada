/*
 * Puts the editor's questions and messages to the user as modal Qt dialogs, or answers them from
 * queues filled beforehand while writing each one to Log. The three file choices on the Qt side
 * share RunFileDialog, which answers an empty list on cancel; First turns that into an optional
 * where one file is wanted. The scripted side logs first and then takes the front of the queue for
 * that kind of question, so answers must be queued in the order the questions will come. On both
 * sides a cancelled or unanswered question gives the result that changes nothing.
 */
#include "LCCodeFiles.h"
#include "LMQuestions.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "LMCodeExportDialog.h"
#include "LMJapaneseFileDialog.h"

// RunFileDialog splits this at the bar: the left part is the text shown, "*.lumo" the pattern, and
// "lumo" the suffix taken from it.
const char* const LMNoteFilter = "Lumora Note (.lumo)|*.lumo";

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// Runs one modal file dialog and answers the chosen paths, or an empty list on cancel. An empty
// folder or preset leaves the dialog's own starting state alone.
std::vector<std::string> RunFileDialog(QWidget* parent, QFileDialog::FileMode fileMode, const std::string& folder,
                                      const std::string& preset, const std::string& filter) {
  // "Description|*.ext" as the dialog's name filter and default suffix.
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  // value() gives an empty string for a missing part, so a filter without a bar does not index
  // past the list.
  const QString pattern = parts.value(1);
  QFileDialog dialog(parent);
  // AnyFile accepts a name that does not exist yet, so it stands for saving here; the two other
  // modes in use open existing files.
  const bool save = fileMode == QFileDialog::AnyFile;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(fileMode);
  dialog.setNameFilter(parts.value(0) + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Takes what follows the last dot: in "*.lumo" the dot is at 1, so mid(2) gives "lumo". With
  // several patterns the last one would supply the suffix.
  dialog.setDefaultSuffix(pattern.mid(pattern.lastIndexOf(QLatin1Char('.')) + 1));
  LMMakeFileDialogJapanese(dialog);
  if (!folder.empty()) dialog.setDirectory(ToQ(folder));
  if (!preset.empty()) dialog.selectFile(ToQ(preset));
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& f : dialog.selectedFiles()) files.push_back(f.toStdString());
  return files;
}

// Turns the empty list of a cancelled dialog into nullopt.
std::optional<std::string> First(const std::vector<std::string>& AFiles) {
  if (AFiles.empty()) return std::nullopt;
  return AFiles.front();
}

// Takes the next scripted answer, each one serving once. An empty queue gives nullopt instead of
// touching front(), and the caller picks the value that means cancel. The element is moved out
// before pop_front destroys it.
template <class T>
std::optional<T> Take(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

// Escape counts as Cancel, so only a press of Yes gives true.
bool TLMQtQuestions::AskYesCancel(const std::string& ACaption, const std::string& AText) {
  QMessageBox box(QMessageBox::Question, ToQ(ACaption), ToQ(AText),
                  QMessageBox::Yes | QMessageBox::Cancel, FParent);
  return box.exec() == QMessageBox::Yes;
}

void TLMQtQuestions::ShowMessage(const std::string& AText) {
  QMessageBox::information(FParent, QStringLiteral("Lumora"), ToQ(AText));
}

void TLMQtQuestions::ShowError(const std::string& AText) {
  QMessageBox::critical(FParent, QStringLiteral("Lumora"), ToQ(AText));
}

// ExistingFile lets a single file be picked, so First drops nothing.
std::optional<std::string> TLMQtQuestions::ChooseOpenFile(const std::string& AFolder) {
  return First(RunFileDialog(FParent, QFileDialog::ExistingFile, AFolder, std::string(), LMNoteFilter));
}

std::vector<std::string> TLMQtQuestions::ChooseSourceFiles(const std::string& AFolder) {
  return RunFileDialog(FParent, QFileDialog::ExistingFiles, AFolder, std::string(), LCSourceFilter);
}

std::optional<std::string> TLMQtQuestions::ChooseSaveFile(const std::string& APreset,
                                                          const std::string& AFilter) {
  return First(RunFileDialog(FParent, QFileDialog::AnyFile, std::string(), APreset, AFilter));
}

// The dialog lives on the stack and is only hidden after exec, so its choice can still be read
// before it is destroyed.
std::optional<TLMCodeExportChoice> TLMQtQuestions::AskCodeExport(const TLMCodeExportChoice& ADefault,
                                                                 const std::string& ASheet) {
  TFLMCodeExportDialog dialog(ADefault, ASheet, FParent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

// A list of the copies, each checked to be restored: "復元する" restores the
// checked ones and discards the others, "破棄する" discards them all, "後で"
// (and Esc) keeps them all.
std::vector<TLMRecoverAnswer> TLMQtQuestions::AskRecover(const std::string& AText,
                                                         const std::vector<std::string>& ACopies) {
  QDialog dialog(FParent);
  dialog.setWindowTitle(QStringLiteral("Lumora"));
  // The dialog is parent to the layout and the widgets and frees them when it leaves scope; the
  // list can therefore still be read after exec.
  auto* layout = new QVBoxLayout(&dialog);
  auto* heading = new QLabel(ToQ(AText), &dialog);
  // Plain text keeps Qt from reading a "<" in the heading as markup.
  heading->setTextFormat(Qt::PlainText);
  layout->addWidget(heading);
  auto* list = new QListWidget(&dialog);
  for (const std::string& copy : ACopies) {
    // Constructing the item with the list appends it, so row i belongs to ACopies[i]. The answers
    // below rely on this, so the list must not be sorted.
    auto* item = new QListWidgetItem(ToQ(copy), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  layout->addWidget(list);
  auto* hint = new QLabel(QStringLiteral("チェックしたコピーを復元し、チェックを外したコピーは破棄します。"), &dialog);
  layout->addWidget(hint);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* restore = buttons->addButton(QStringLiteral("復元する"), QDialogButtonBox::AcceptRole);
  QPushButton* discard = buttons->addButton(QStringLiteral("破棄する"), QDialogButtonBox::DestructiveRole);
  buttons->addButton(QStringLiteral("後で"), QDialogButtonBox::RejectRole);
  restore->setDefault(true);
  // Stays null when the dialog is closed by Escape or its title bar, which leaves every copy at
  // Later.
  QAbstractButton* clicked = nullptr;
  // A destructive button emits neither accepted nor rejected, so the box's clicked signal closes
  // the dialog for all three buttons and remembers which it was.
  QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* AButton) {
    clicked = AButton;
    dialog.done(AButton == restore || AButton == discard ? QDialog::Accepted : QDialog::Rejected);
  });
  dialog.exec();
  // Later is the starting value, so only an explicit restore or discard changes a copy's fate.
  // With three copies and the second unchecked, 復元する gives Restore, Discard, Restore; 破棄する ignores
  // the checks.
  std::vector<TLMRecoverAnswer> answers(ACopies.size(), TLMRecoverAnswer::Later);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (clicked == discard)
      answers[i] = TLMRecoverAnswer::Discard;
    else if (clicked == restore)
      answers[i] = list->item(static_cast<int>(i))->checkState() == Qt::Checked ? TLMRecoverAnswer::Restore
                                                                                : TLMRecoverAnswer::Discard;
  }
  return answers;
}

TLMCloseAnswer TLMQtQuestions::AskSaveBeforeClose(const std::string& ACaption, const std::string& AText,
                                                  const std::string& ANoteName) {
  QMessageBox box(QMessageBox::Question, ToQ(ACaption), ToQ(AText), QMessageBox::NoButton, FParent);
  box.setInformativeText(ToQ(ANoteName));
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  // はい answers Discard, not Save.
  QPushButton* discard = box.addButton(QStringLiteral("はい"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // With custom buttons the escape button is named outright, so that Escape and closing the box
  // keep the note open.
  box.setEscapeButton(cancel);
  box.exec();
  // The pressed button is compared by pointer, as the value exec returns for custom buttons is not
  // a standard button code.
  if (box.clickedButton() == save) return TLMCloseAnswer::Save;
  if (box.clickedButton() == discard) return TLMCloseAnswer::Discard;
  return TLMCloseAnswer::Cancel;
}

// The question is logged before the queue is looked at, so it shows in Log even when no answer was
// prepared.
bool TLMScriptedQuestions::AskYesCancel(const std::string& ACaption, const std::string& AText) {
  Log.push_back("ask: " + ACaption + " / " + AText);
  return Take(Answers).value_or(false);
}

void TLMScriptedQuestions::ShowMessage(const std::string& AText) { Log.push_back("message: " + AText); }

void TLMScriptedQuestions::ShowError(const std::string& AText) { Log.push_back("error: " + AText); }

std::optional<std::string> TLMScriptedQuestions::ChooseOpenFile(const std::string& AFolder) {
  Log.push_back("open? " + AFolder);
  return Take(OpenFiles);
}

// One queue entry is the whole selection of one dialog, not a single file.
std::vector<std::string> TLMScriptedQuestions::ChooseSourceFiles(const std::string& AFolder) {
  Log.push_back("source? " + AFolder);
  return Take(SourceFiles).value_or(std::vector<std::string>());
}

std::optional<TLMCodeExportChoice> TLMScriptedQuestions::AskCodeExport(const TLMCodeExportChoice& ADefault,
                                                                       const std::string& ASheet) {
  // The parentheses around the choice are needed because + binds tighter than ?:.
  Log.push_back("code? " + std::string(LCLanguageName(ADefault.Language)) + " / " +
                (ADefault.WholeNote ? "note" : "sheet") + " / " + ASheet);
  return Take(CodeExports);
}

// The filter is ignored: no extension is added to a queued name, unlike in the Qt dialog, so the
// queue must hold names in full.
std::optional<std::string> TLMScriptedQuestions::ChooseSaveFile(const std::string& APreset,
                                                                const std::string&) {
  Log.push_back("save? " + APreset);
  return Take(SaveFiles);
}

std::vector<TLMRecoverAnswer> TLMScriptedQuestions::AskRecover(const std::string& AText,
                                                               const std::vector<std::string>& ACopies) {
  // Goes to Log as one entry with line breaks inside: heading T with copies A and B gives
  // "recover: T\n\nA\nB".
  std::string line = "recover: " + AText + "\n";
  for (const std::string& copy : ACopies) line += "\n" + copy;
  Log.push_back(line);
  std::vector<TLMRecoverAnswer> answers = Take(RecoverAnswers).value_or(std::vector<TLMRecoverAnswer>());
  // Makes one answer per copy, as the Qt dialog does: a single Restore for three copies becomes
  // Restore, Later, Later, and surplus answers are cut off.
  answers.resize(ACopies.size(), TLMRecoverAnswer::Later);
  return answers;
}

TLMCloseAnswer TLMScriptedQuestions::AskSaveBeforeClose(const std::string& ACaption, const std::string& AText,
                                                        const std::string& ANoteName) {
  Log.push_back("close: " + ACaption + " / " + AText + " / " + ANoteName);
  return Take(CloseAnswers).value_or(TLMCloseAnswer::Cancel);
}

std::vector<std::string> TLMScriptedQuestions::Errors() const {
  const std::string prefix = "error: ";
  std::vector<std::string> errors;
  // rfind from position 0 matches only at the start of a line, so a message whose text contains
  // "error: " is not counted. "error: disk full" yields "disk full".
  for (const std::string& line : Log)
    if (line.rfind(prefix, 0) == 0) errors.push_back(line.substr(prefix.size()));
  return errors;
}
