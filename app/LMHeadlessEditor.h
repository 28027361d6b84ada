#pragma once
// The editor's main window, unseen, without the user's settings and with
// questions answered in advance, holding the one note a headless run works
// on; the command line and the script fuzzer drive the program through it.

#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LMQuestions.h"

class TFLMMainForm;
class TKRTBoxFlowDiagram;
class TLNNote;

// A failure's text, naming the file when the text does not already.
std::runtime_error AboutFile(const QString& AFileName, const std::string& AReason);

// One command string of a script and the number of its line, from 1.
struct TLMScriptLine {
  int Number;
  std::string Command;
};

// The command strings of a script: its non-empty lines, trimmed.
std::vector<TLMScriptLine> ScriptCommands(const QString& AText);

class TLMHeadlessEditor {
 public:
  // Opens the note file; throws when it does not exist or cannot be opened.
  explicit TLMHeadlessEditor(const QString& AFileName);
  ~TLMHeadlessEditor();

  TFLMMainForm& Form() const { return *FForm; }
  TLNNote& Note() const;

  // The first failure the window has met, as an error about AWhere: at
  // start it keeps them to show once it is on screen, later it shows them.
  void ThrowShownError(const QString& AWhere) const;

  // Runs a command string on the selected sheet; a keyword of no command
  // is an error here, where the editor would ignore it.
  void Execute(const std::string& ACommand);

  // Sends the command strings, in order, to the selected sheet, as the
  // user's keys would; stops at the first failure with an error about
  // "AScriptName:LINE".
  void RunScript(const std::vector<TLMScriptLine>& ALines, const QString& AScriptName);

  int CurrentIndex() const;
  // The sheet by its number or else its name; the selected one when none is named.
  int SheetIndex(const QString& AName) const;
  TKRTBoxFlowDiagram& ShowSheet(int AIndex);

 private:
  QString FFileName;
  TLMScriptedQuestions FQuestions;
  std::unique_ptr<TFLMMainForm> FForm;
};
