// Any bytes as a note file. The check a file gets before it opens and the
// open itself agree: a refused file leaves the note exactly as it was; an
// accepted one has as many sheets as tabs, saves to a file that opens to
// the same text, the same sound forests and the same pictures on every
// sheet, and its sheet on show exports as a PNG holding the whole diagram.

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <cstddef>
#include <cstdint>
#include <string>

#include "KRTBoxFlowDiagram.h"
#include "LMDiagramExport.h"
#include "LMFileText.h"
#include "LMNotebook.h"
#include "NoteFuzzChecks.h"

namespace {

// Larger pictures cost time without reaching other code.
constexpr qint64 kMaxExportPixels = 400 * 300;

TLNNotebook& Notebook() {
  static QTabWidget control;
  static TLNNotebook notebook(&control);
  return notebook;
}

// Whether the note opened the file; a refusal is one of the loader's own errors.
bool Opens(TLNNote& ANote, const std::string& AName) {
  try {
    ANote.LoadFromFile(AName);
    return true;
  } catch (const EKRTJsonError&) {
  } catch (const ELNFileError&) {
  }
  return false;
}

void ExportSmallPng(TKRTBoxFlowDiagram& ADiagram) {
  const QSize size = ADiagram.Extent();
  if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxExportPixels) return;
  TLMExportOptions options;
  options.Transparent = true;
  ExportDiagram(ADiagram, QStringLiteral("picture.png"), TLMExportFormat::Png, options);
  FuzzCheck(QImage(QStringLiteral("picture.png")).size() == size, "the PNG does not hold the whole diagram");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);  // fonts and widgets for every input
  EnterSandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = "input.lumo";
  WriteSandboxFile(input, std::string(reinterpret_cast<const char*>(data), size));
  TLNNotebook& notebook = Notebook();
  TLNNote& note = *notebook.NewNote();
  const bool valid = PassesNoteCheck(input);
  const std::string before = NoteState(note);
  if (!Opens(note, input)) {
    FuzzCheck(!valid, "a file that passes the check does not open");
    FuzzCheck(NoteState(note) == before, "a refused file changed the note");
    notebook.CloseNote(0);
    return 0;
  }
  FuzzCheck(valid, "a file that fails the check opens");
  CheckSaveAndReload(notebook, note, "saved.lumo", true);
  ExportSmallPng(note.DiagramControl());
  notebook.CloseNote(0);
  return 0;
}
