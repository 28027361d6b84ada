#pragma once
// What the note model asks of the main window, which builds on the model:
// the model reaches the window only through this interface, so notes and
// sheets work (and are tested) without it.

#include <functional>
#include <string>

class TKRTCommandList;
class TLNNote;

class ILNMainForm {
 public:
  virtual ~ILNMainForm() = default;
  // Ends an in-place caption edit: hides the editor and stores its text
  // into the selected box. Does nothing while no caption is being edited.
  virtual void CommitCaption() = 0;
  // Registers the program's command table into a sheet's command list.
  virtual void RegisterCommands(TKRTCommandList& AList) = 0;
  // Runs a command string through the current sheet's command list.
  virtual void ExecuteCommand(const std::string& AText) = 0;
  // The application's default error handling: shows the text to the user.
  virtual void ReportError(const std::string& AText) = 0;
  // A note's undo history changed: a step came, was undone or redone.
  virtual void UndoHistoryChanged(TLNNote& ANote) { (void)ANote; }
  // A note's content or its modified mark changed (a step, an undo or redo,
  // a save, a change that is no step); the recovery copies follow it.
  virtual void NoteEdited(TLNNote& ANote) { (void)ANote; }
};

// The application's one main window, or nullptr before it exists and after
// it is gone. The window registers itself; tests register a fake.
ILNMainForm* LNMainForm();
void SetLNMainForm(ILNMainForm* AMainForm);

// Runs the work of a user action that Qt called us for: Qt is not
// exception-safe, so a failure is caught here and reported through the main
// window (or Qt's warning channel when there is none).
void GuardUserAction(const std::function<void()>& AWork);

// Hand a command string, or the end of a caption edit, to the main window;
// nothing when there is none.
void ExecuteCommand(const std::string& AText);
void CommitCaption();
