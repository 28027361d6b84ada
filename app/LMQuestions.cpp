#include "LMQuestions.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

const char* const LMNoteFilter = "Lumora Note (.lumo)|*.lumo";

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

std::optional<std::string> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode,
                                         const std::string& preset, const std::string& filter) {
  // "Description|*.ext" as the dialog's name filter and default suffix.
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  const QString pattern = parts.value(1);
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilter(parts.value(0) + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setDefaultSuffix(pattern.mid(pattern.lastIndexOf(QLatin1Char('.')) + 1));
  if (!preset.empty()) dialog.selectFile(ToQ(preset));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

template <class T>
std::optional<T> Take(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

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

std::optional<std::string> TLMQtQuestions::ChooseOpenFile() {
  return RunFileDialog(FParent, QFileDialog::AcceptOpen, std::string(), LMNoteFilter);
}

std::optional<std::string> TLMQtQuestions::ChooseSaveFile(const std::string& APreset,
                                                          const std::string& AFilter) {
  return RunFileDialog(FParent, QFileDialog::AcceptSave, APreset, AFilter);
}

TLMRecoverAnswer TLMQtQuestions::AskRecover(const std::string& AText) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Lumora"), ToQ(AText), QMessageBox::NoButton, FParent);
  QPushButton* restore = box.addButton(QStringLiteral("復元する"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("破棄する"), QMessageBox::DestructiveRole);
  QPushButton* later = box.addButton(QStringLiteral("後で"), QMessageBox::RejectRole);
  box.setDefaultButton(restore);
  box.setEscapeButton(later);
  box.exec();
  if (box.clickedButton() == restore) return TLMRecoverAnswer::Restore;
  if (box.clickedButton() == discard) return TLMRecoverAnswer::Discard;
  return TLMRecoverAnswer::Later;
}

TLMCloseAnswer TLMQtQuestions::AskSaveBeforeClose(const std::string& ACaption, const std::string& AText,
                                                  const std::string& ANoteName) {
  QMessageBox box(QMessageBox::Question, ToQ(ACaption), ToQ(AText), QMessageBox::NoButton, FParent);
  box.setInformativeText(ToQ(ANoteName));
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("はい"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return TLMCloseAnswer::Save;
  if (box.clickedButton() == discard) return TLMCloseAnswer::Discard;
  return TLMCloseAnswer::Cancel;
}

bool TLMScriptedQuestions::AskYesCancel(const std::string& ACaption, const std::string& AText) {
  Log.push_back("ask: " + ACaption + " / " + AText);
  return Take(Answers).value_or(false);
}

void TLMScriptedQuestions::ShowMessage(const std::string& AText) { Log.push_back("message: " + AText); }

void TLMScriptedQuestions::ShowError(const std::string& AText) { Log.push_back("error: " + AText); }

std::optional<std::string> TLMScriptedQuestions::ChooseOpenFile() {
  Log.push_back("open?");
  return Take(OpenFiles);
}

std::optional<std::string> TLMScriptedQuestions::ChooseSaveFile(const std::string& APreset,
                                                                const std::string&) {
  Log.push_back("save? " + APreset);
  return Take(SaveFiles);
}

TLMRecoverAnswer TLMScriptedQuestions::AskRecover(const std::string& AText) {
  Log.push_back("recover: " + AText);
  return Take(RecoverAnswers).value_or(TLMRecoverAnswer::Later);
}

TLMCloseAnswer TLMScriptedQuestions::AskSaveBeforeClose(const std::string& ACaption, const std::string& AText,
                                                        const std::string& ANoteName) {
  Log.push_back("close: " + ACaption + " / " + AText + " / " + ANoteName);
  return Take(CloseAnswers).value_or(TLMCloseAnswer::Cancel);
}

std::vector<std::string> TLMScriptedQuestions::Errors() const {
  const std::string prefix = "error: ";
  std::vector<std::string> errors;
  for (const std::string& line : Log)
    if (line.rfind(prefix, 0) == 0) errors.push_back(line.substr(prefix.size()));
  return errors;
}
