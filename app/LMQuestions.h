#pragma once
// Every question and message the editor puts to the user goes through this
// interface, so that the window can run with real dialogs or, in tests and
// on the headless command line, with answers given in advance.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "LCLanguage.h"

class QWidget;

// What becomes of one recovery copy left by an editor that ended without
// saving: restored, discarded, or kept for the next start.
enum class TLMRecoverAnswer { Restore, Discard, Later };

// The answers to the question before a note with unsaved changes closes.
enum class TLMCloseAnswer { Save, Discard, Cancel };

// What コードとして書き出し… writes: the language, and the sheet on show or the whole note.
struct TLMCodeExportChoice {
  TLCLanguage Language = TLCLanguage::C;
  bool WholeNote = false;
  bool operator==(const TLMCodeExportChoice& AOther) const {
    return Language == AOther.Language && WholeNote == AOther.WholeNote;
  }
};

class ILMQuestions {
 public:
  virtual ~ILMQuestions() = default;
  // A confirmation with the buttons Yes and Cancel; only Yes answers true.
  virtual bool AskYesCancel(const std::string& ACaption, const std::string& AText) = 0;
  // A plain message with an OK button.
  virtual void ShowMessage(const std::string& AText) = 0;
  // The text of a failure, in an error box.
  virtual void ShowError(const std::string& AText) = 0;
  // A note file to open, the dialog starting in AFolder ("" for the current
  // one), or nothing when the user cancels.
  virtual std::optional<std::string> ChooseOpenFile(const std::string& AFolder) = 0;
  // Source files to import, one or more, likewise; none when the user cancels.
  virtual std::vector<std::string> ChooseSourceFiles(const std::string& AFolder) = 0;
  // A name to save under, proposed as APreset, for files of AFilter
  // ("Description|*.ext", whose extension is added to a name without one);
  // nothing on cancel.
  virtual std::optional<std::string> ChooseSaveFile(const std::string& APreset, const std::string& AFilter) = 0;
  // The language and extent of a code export, proposed as ADefault; ASheet
  // names the sheet on show. Nothing on cancel.
  virtual std::optional<TLMCodeExportChoice> AskCodeExport(const TLMCodeExportChoice& ADefault,
                                                           const std::string& ASheet) = 0;
  // Offers the copies under the heading AText, one line each in ACopies;
  // answers one choice per copy (restoring every copy is the default).
  virtual std::vector<TLMRecoverAnswer> AskRecover(const std::string& AText, const std::vector<std::string>& ACopies) = 0;
  // Before a note with unsaved changes closes: save it first (the default,
  // so that Return never discards), close without saving, or keep it open
  // (also Escape). ANoteName is shown beneath AText.
  virtual TLMCloseAnswer AskSaveBeforeClose(const std::string& ACaption, const std::string& AText,
                                            const std::string& ANoteName) = 0;
};

// Qt's message boxes and file dialogs, over the given window.
class TLMQtQuestions : public ILMQuestions {
 public:
  explicit TLMQtQuestions(QWidget* AParent) : FParent(AParent) {}
  bool AskYesCancel(const std::string& ACaption, const std::string& AText) override;
  void ShowMessage(const std::string& AText) override;
  void ShowError(const std::string& AText) override;
  std::optional<std::string> ChooseOpenFile(const std::string& AFolder) override;
  std::vector<std::string> ChooseSourceFiles(const std::string& AFolder) override;
  std::optional<std::string> ChooseSaveFile(const std::string& APreset, const std::string& AFilter) override;
  std::optional<TLMCodeExportChoice> AskCodeExport(const TLMCodeExportChoice& ADefault,
                                                   const std::string& ASheet) override;
  std::vector<TLMRecoverAnswer> AskRecover(const std::string& AText, const std::vector<std::string>& ACopies) override;
  TLMCloseAnswer AskSaveBeforeClose(const std::string& ACaption, const std::string& AText,
                                    const std::string& ANoteName) override;

 private:
  QWidget* FParent;
};

// Answers from queues filled beforehand; an empty queue answers Cancel.
// Everything asked or shown is written to Log, one line each:
// "ask: CAPTION / TEXT", "message: TEXT", "error: TEXT", "open? FOLDER", "save? PRESET",
// "recover: TEXT" (the heading, an empty line, then a line per copy),
// "close: CAPTION / TEXT / NOTE", "code? LANGUAGE / sheet|note / SHEET"
// (the choice proposed). Each recovery answer holds a choice per
// copy; missing ones, and an empty queue, keep the copies.
class TLMScriptedQuestions : public ILMQuestions {
 public:
  bool AskYesCancel(const std::string& ACaption, const std::string& AText) override;
  void ShowMessage(const std::string& AText) override;
  void ShowError(const std::string& AText) override;
  std::optional<std::string> ChooseOpenFile(const std::string& AFolder) override;
  // Answered from SourceFiles; logged as "source? FOLDER".
  std::vector<std::string> ChooseSourceFiles(const std::string& AFolder) override;
  std::optional<std::string> ChooseSaveFile(const std::string& APreset, const std::string& AFilter) override;
  std::optional<TLMCodeExportChoice> AskCodeExport(const TLMCodeExportChoice& ADefault,
                                                   const std::string& ASheet) override;
  std::vector<TLMRecoverAnswer> AskRecover(const std::string& AText, const std::vector<std::string>& ACopies) override;
  TLMCloseAnswer AskSaveBeforeClose(const std::string& ACaption, const std::string& AText,
                                    const std::string& ANoteName) override;

  // The errors shown, in order.
  std::vector<std::string> Errors() const;

  std::deque<bool> Answers;
  std::deque<std::string> OpenFiles;
  std::deque<std::string> SaveFiles;
  std::deque<std::vector<std::string>> SourceFiles;
  std::deque<TLMCodeExportChoice> CodeExports;
  std::deque<std::vector<TLMRecoverAnswer>> RecoverAnswers;
  std::deque<TLMCloseAnswer> CloseAnswers;
  std::vector<std::string> Log;
};

// The file dialogs' filter for note files; its extension is the default one.
extern const char* const LMNoteFilter;
