// Any bytes as a script of command strings, run as `lumora --run` runs it on
// a small note of two sheets. A line may be refused, which ends the script;
// whatever the lines before did, the note then saves to a file that opens to
// the same text and sound forests on every sheet. While no line replaced the
// note (Lumora.Open, Lumora.NewFile), undoing every step gives back the note
// as it was opened and redoing as many the note as the script left it.

#include <QApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "KRTCommandList.h"
#include "LMHeadlessEditor.h"
#include "LMMainForm.h"
#include "LMNote.h"
#include "NoteFuzzChecks.h"

namespace {

// A transition sheet and the selected PAD sheet with a selection and a loop.
const char* const kSmallNote =
    R"({ "selectIndex" : 1, "drawStartIndex" : 0, "sheets" : [)"
    R"({ "caption" : "遷移", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [)"
    R"({ "caption" : "ログイン", "shapes" : [{ "caption" : "メニュー", "shapes" : [)"
    R"({ "caption" : "<A>一覧", "shapes" : [] }, { "caption" : "設定\r\n--><A>", "shapes" : [] }] }] }] } }, )"
    R"({ "caption" : "PAD", "diagram" : { "diagramType" : "pad", "rootShapes" : [)"
    R"({ "caption" : "初期化", "shapes" : [{ "caption" : "入力?\r\ncase 正しい\r\ncase 誤り", "shapes" : [)"
    R"({ "caption" : "|繰り返し", "shapes" : [{ "caption" : "処理", "shapes" : [] }] }] }] }] } }] })";

bool IsPlainName(const std::string& AName) {
  return !AName.empty() && AName != "." && AName != ".." && AName.find('/') == std::string::npos;
}

// Whether every file name the lines carry names a file of the working folder.
bool StaysInSandbox(const std::vector<TLMScriptLine>& ALines) {
  for (const TLMScriptLine& line : ALines) {
    TKRTCommandParam param;
    try {
      param.Parse(line.Command);
    } catch (const EKRTJsonError&) {
      continue;  // refused before any file is touched
    }
    const TKRTJsonValue* object = param.JSONObject();
    const TKRTJsonValue* name = object ? object->Find("file_name") : nullptr;
    if (name && name->Type() == TKRTJsonType::String && !IsPlainName(name->AsString())) return false;
  }
  return true;
}

// Whether a line names a command that puts another note on show or another
// content into it, which ends the history the script started from.
bool ReplacesNote(TLMHeadlessEditor& AEditor, const std::vector<TLMScriptLine>& ALines) {
  for (const TLMScriptLine& line : ALines) {
    TKRTCommandParam param;
    try {
      param.Parse(line.Command);
    } catch (const EKRTJsonError&) {
      continue;
    }
    const auto command = AEditor.Form().CommandList().Commands().Find(param.Keyword());
    if (command && (command->Keyword() == "Lumora.Open" || command->Keyword() == "Lumora.NewFile")) return true;
  }
  return false;
}

void CheckUndoRedo(TLNNote& ANote, const std::string& AOpened) {
  const std::string result = ANote.DocumentText();
  int undone = 0;
  for (; ANote.UndoStack().CanUndo(); ++undone) ANote.Undo();
  FuzzCheck(ANote.DocumentText() == AOpened, "undoing every step does not give back the note");
  // Steps the script itself undid stay undone.
  for (; undone > 0; --undone) ANote.Redo();
  FuzzCheck(ANote.DocumentText() == result, "redoing every step does not give back the script's result");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Fonts and widgets for every input. Never destroyed: at exit Qt's own
  // clean-up routines would run after objects of the window they reach.
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  EnterSandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<TLMScriptLine> lines =
      ScriptCommands(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!StaysInSandbox(lines)) return -1;  // such inputs stay out of the corpus
  ClearSandbox();
  WriteSandboxFile("note.lumo", kSmallNote);
  TLMHeadlessEditor editor(QStringLiteral("note.lumo"));
  const bool undoable = !ReplacesNote(editor, lines);
  const std::string opened = editor.Note().DocumentText();
  try {
    editor.RunScript(lines, QStringLiteral("script"));
  } catch (const std::runtime_error&) {
    // A refused line ends the script; the lines before it stay done.
  }
  if (undoable) CheckUndoRedo(editor.Note(), opened);
  CheckSaveAndReload(editor.Form().Notes(), editor.Note(), "saved.lumo", false);
  return 0;
}
