/*
 * Drives the main window without a user: the constructor opens one file through the window's
 * normal start path, and commands then act on whichever sheet is selected. A failure reaches the
 * caller as an exception, either thrown directly or picked up by ThrowShownError from the window's
 * start errors and the scripted questions. RunScript checks for the second kind after each
 * command; a caller of Execute alone has to do so itself.
 */
#include "LMHeadlessEditor.h"

#include <QFileInfo>
#include <QStringList>
#include <exception>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTCommandList.h"
#include "KRTFiles.h"
#include "LMMainForm.h"
#include "LMNote.h"
#include "LMNotebook.h"
#include "LMSheet.h"

// The name is looked for as plain text anywhere in the reason: for a.x, "a.x: broken" stays as it
// is and "broken" becomes "a.x: broken".
std::runtime_error AboutFile(const QString& AFileName, const std::string& AReason) {
  const std::string name = AFileName.toStdString();
  if (AReason.find(name) != std::string::npos) return std::runtime_error(AReason);
  return std::runtime_error(name + ": " + AReason);
}

TLMHeadlessEditor::TLMHeadlessEditor(const QString& AFileName) : FFileName(AFileName) {
  // The window skips names of files that do not exist without a word.
  if (!QFileInfo::exists(AFileName)) throw AboutFile(AFileName, "ファイルがありません");
  TLMMainFormOptions options;
  // The window keeps this pointer; FQuestions is declared before FForm and so is destroyed after
  // it.
  options.Questions = &FQuestions;
  options.UseSettings = false;
  options.Files = QStringList{AFileName};
  FForm = std::make_unique<TFLMMainForm>(options);
  ThrowShownError(AFileName);
}

// Defined here because the header only declares TFLMMainForm, and unique_ptr needs the whole type
// to delete it.
TLMHeadlessEditor::~TLMHeadlessEditor() = default;

TLNNote& TLMHeadlessEditor::Note() const { return *FForm->Notes().CurrentNote(); }

void TLMHeadlessEditor::ThrowShownError(const QString& AWhere) const {
  std::vector<std::string> errors = FForm->StartErrors();
  for (std::string& e : FQuestions.Errors()) errors.push_back(std::move(e));
  if (!errors.empty()) throw AboutFile(AWhere, errors.front());
}

void TLMHeadlessEditor::Execute(const std::string& ACommand) {
  TKRTCommandParam param;
  param.Parse(ACommand);
  if (!FForm->CommandList().Commands().Find(param.Keyword()))
    throw std::runtime_error(QStringLiteral("コマンド \"%1\" はありません")
                                 .arg(KRTVisibleBytes(QByteArray::fromStdString(param.Keyword())))
                                 .toStdString());
  FForm->ExecuteCommand(ACommand);
}

std::vector<TLMScriptLine> ScriptCommands(const QString& AText) {
  std::vector<TLMScriptLine> commands;
  const QStringList lines = AText.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (!line.isEmpty()) commands.push_back({i + 1, line.toStdString()});
  }
  return commands;
}

void TLMHeadlessEditor::RunScript(const std::vector<TLMScriptLine>& ALines, const QString& AScriptName) {
  for (const TLMScriptLine& line : ALines) {
    const QString where = QStringLiteral("%1:%2").arg(AScriptName).arg(line.Number);
    try {
      Execute(line.Command);
    } catch (const std::exception& e) {
      throw AboutFile(where, e.what());
    }
    ThrowShownError(where);
  }
}

int TLMHeadlessEditor::CurrentIndex() const {
  for (int i = 0; i < Note().SheetCount(); ++i)
    if (Note().Sheets(i) == Note().CurrentSheet()) return i;
  return 0;
}

int TLMHeadlessEditor::SheetIndex(const QString& AName) const {
  if (AName.isEmpty()) return CurrentIndex();
  bool isNumber = false;
  // A number in range, from 0, wins over a caption: with three sheets "2" is the last one, while
  // "7" is looked up as a caption, where the first match counts.
  const int n = AName.toInt(&isNumber);
  if (isNumber && n >= 0 && n < Note().SheetCount()) return n;
  for (int i = 0; i < Note().SheetCount(); ++i)
    if (QString::fromStdString(Note().Sheets(i)->Caption()) == AName) return i;
  throw AboutFile(FFileName, QStringLiteral("シート \"%1\" がありません (シートは %2 枚です)")
                                 .arg(AName)
                                 .arg(Note().SheetCount())
                                 .toStdString());
}

TKRTBoxFlowDiagram& TLMHeadlessEditor::ShowSheet(int AIndex) {
  // The selection stays changed, so later commands act on this sheet.
  Note().ShowSheet(AIndex);
  return *Note().Diagram()->Diagram();
}
