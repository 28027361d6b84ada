// Long shapes made by commands as a script sends them: a chain grown at its
// end by "SelectShape.AddToShape" or at its top by "SelectShape.InsertShape",
// and "SelectShape.AddToCaseShape" on a caption of many "case" lines. Each
// runs in the real main window, unseen, undo history included.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "LMMainForm.h"
#include "LMNotebook.h"
#include "NoteWindow.h"

namespace {

// A window holding a note whose one sheet has one box with ACaption, selected.
class TOneBoxNote {
 public:
  TOneBoxNote(const std::string& ACaption, bool APad)
      : FWindow(std::string(R"({ "diagramType" : ")") + (APad ? "pad" : "transitionDiagram") +
                R"(", "rootShapes" : [{ "caption" : ")" + ACaption + R"(", "shapes" : [] }] })") {}
  TFLMMainForm& Form() const { return FWindow.Form(); }
  int Boxes() const { return Form().Notes().CurrentDiagram()->Diagram()->ShapeCount(); }

 private:
  TBenchNoteWindow FWindow;
};

// ARange(0) times the command, each on the box the one before selected.
void RunChain(benchmark::State& state, const char* ACommand) {
  const int lines = int(state.range(0));
  int boxes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto note = std::make_unique<TOneBoxNote>("start", false);
    state.ResumeTiming();
    for (int i = 0; i < lines; ++i) note->Form().ExecuteCommand(ACommand);
    state.PauseTiming();
    boxes = note->Boxes();
    note.reset();
    state.ResumeTiming();
  }
  state.counters["boxes"] = boxes;
  state.SetComplexityN(lines);
}

void BM_AddToShapeChain(benchmark::State& state) { RunChain(state, "SelectShape.AddToShape"); }
BENCHMARK(BM_AddToShapeChain)
    ->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->ArgName("lines")
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void BM_InsertShapeChain(benchmark::State& state) { RunChain(state, "SelectShape.InsertShape"); }
BENCHMARK(BM_InsertShapeChain)
    ->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->ArgName("lines")
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// One command adds a child for every "case" line of the selected PAD box.
void BM_AddToCaseShape(benchmark::State& state) {
  const int labels = int(state.range(0));
  std::string caption = "条件";
  for (int i = 1; i <= labels; ++i) caption += "\\r\\ncase 値" + std::to_string(i);
  int boxes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto note = std::make_unique<TOneBoxNote>(caption, true);
    state.ResumeTiming();
    note->Form().ExecuteCommand("SelectShape.AddToCaseShape");
    state.PauseTiming();
    boxes = note->Boxes();
    note.reset();
    state.ResumeTiming();
  }
  state.counters["boxes"] = boxes;
  state.SetComplexityN(labels);
}
BENCHMARK(BM_AddToCaseShape)
    ->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->ArgName("labels")
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace
