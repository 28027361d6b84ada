// Opening the caption editor on a big caption, for 2 MB of ordinary lines
// and for one line of 2 MB: the text handed to the text area and the area
// shown, as the diagram does, and F2 in the real window on a box holding it;
// and a key typed into such a caption.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <string>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTJson.h"
#include "LMMainForm.h"
#include "LMNotebook.h"
#include "LMShapeEditor.h"
#include "NoteWindow.h"

namespace {

constexpr std::size_t kCaptionBytes = 2 << 20;

// Lines of about 60 characters, Japanese and Latin, up to ABytes in all.
std::string Lines(std::size_t ABytes) {
  std::string text;
  for (int n = 0; text.size() < ABytes; ++n)
    text += "処理 " + std::to_string(n) + " : ログイン画面を表示して入力を待つ (Save File)\r\n";
  return text;
}

std::string OneLine(std::size_t ABytes) {
  std::string text;
  while (text.size() < ABytes) text += "ログイン画面 Save File ";
  return text;
}

void OpenCaption(benchmark::State& state, const std::string& ACaption) {
  QWidget window;
  window.resize(800, 600);
  auto* editor = new TFLMShapeEditor(&window);
  editor->setGeometry(10, 10, 300, 200);
  window.show();
  for (auto _ : state) {
    editor->SetEditText(ACaption);
    editor->show();
    QApplication::processEvents();
    state.PauseTiming();
    editor->hide();
    // Another caption in between, so the next opening lays this one out anew.
    editor->SetEditText("x");
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// A letter typed in the middle of a caption shown in the editor, until the
// text area has shown it.
void TypeInCaption(benchmark::State& state, const std::string& ACaption) {
  QWidget window;
  window.resize(800, 600);
  auto* editor = new TFLMShapeEditor(&window);
  editor->setGeometry(10, 10, 300, 200);
  window.show();
  editor->SetEditText(ACaption);
  editor->show();
  TFLMCaptionEdit* text = editor->FEditor;
  QTextCursor middle = text->textCursor();
  middle.setPosition(text->document()->characterCount() / 2);
  text->setTextCursor(middle);
  QApplication::processEvents();
  for (auto _ : state) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(text, &key);
    QApplication::processEvents();
  }
}

void BM_OpenCaptionOfLines(benchmark::State& state) { OpenCaption(state, Lines(kCaptionBytes)); }
BENCHMARK(BM_OpenCaptionOfLines)->Unit(benchmark::kMillisecond);

void BM_OpenCaptionOfOneLine(benchmark::State& state) { OpenCaption(state, OneLine(kCaptionBytes)); }
BENCHMARK(BM_OpenCaptionOfOneLine)->Unit(benchmark::kMillisecond);

void BM_TypeInCaptionOfLines(benchmark::State& state) { TypeInCaption(state, Lines(kCaptionBytes)); }
BENCHMARK(BM_TypeInCaptionOfLines)->Unit(benchmark::kMillisecond);

void BM_TypeInCaptionOfOneLine(benchmark::State& state) { TypeInCaption(state, OneLine(kCaptionBytes)); }
BENCHMARK(BM_TypeInCaptionOfOneLine)->Unit(benchmark::kMillisecond);

// F2 on one of two boxes of a note, each holding a caption of ACaption's
// kind; Escape in between. The boxes take turns, so each opening loads its
// caption into the text area anew.
void PressF2(benchmark::State& state, std::string (*ACaption)(std::size_t)) {
  std::string diagram = R"({ "rootShapes" : [)";
  TKRTJsonOut out{&diagram};
  for (const char* mark : {"A ", "B "}) {
    if (*mark == 'B') out.Add(", ");
    out.Add(R"({ "caption" : ")");
    out.AddEscaped(mark + ACaption(kCaptionBytes));
    out.Add(R"(", "shapes" : [] })");
  }
  diagram += "] }";
  TBenchNoteWindow window(diagram);
  TFLMMainForm& form = window.Form();
  form.resize(1280, 800);
  form.show();
  QApplication::setActiveWindow(&form);
  QApplication::processEvents();
  const auto press = [&](Qt::Key AKey) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QKeyEvent key(QEvent::KeyPress, AKey, Qt::NoModifier);
    QApplication::sendEvent(target, &key);
    QApplication::processEvents();
  };
  for (auto _ : state) {
    press(Qt::Key_F2);
    state.PauseTiming();
    press(Qt::Key_Escape);
    TKRTBoxFlowScrollDiagram* view = form.Notes().CurrentDiagram();
    view->SelectNode(view->Diagram()->Roots()[view->SelectedNode() == view->Diagram()->Roots()[0].get()].get());
    state.ResumeTiming();
  }
}

void BM_F2OnCaptionOfLines(benchmark::State& state) { PressF2(state, Lines); }
BENCHMARK(BM_F2OnCaptionOfLines)->Unit(benchmark::kMillisecond);

void BM_F2OnCaptionOfOneLine(benchmark::State& state) { PressF2(state, OneLine); }
BENCHMARK(BM_F2OnCaptionOfOneLine)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
