// The outline panel alone beside a diagram: opened on 100,000 and 1,000,000
// boxes (the rows read from the forest, the view's first layout and paint),
// and its own share of an edit on 100,000 boxes.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "Forest.h"
#include "LMOutlineModel.h"
#include "LMOutlinePanel.h"

namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

struct TPanelBeside {
  explicit TPanelBeside(int ABoxes) {
    PrepareDiagram(Diagram);
    Diagram.LoadFromJSONText(ForestJSON(ABoxes, bfdtTransitionDiagram));
    Panel.resize(300, 800);
    Panel.show();
  }
  ~TPanelBeside() { Panel.SetDiagram(nullptr); }
  TKRTBoxFlowDiagram Diagram;
  TFLMOutlinePanel Panel;
};

void BM_OutlinePanelOpens(benchmark::State& state) {
  TPanelBeside beside(int(state.range(0)));
  int rows = 0;
  for (auto _ : state) {
    beside.Panel.SetDiagram(&beside.Diagram);
    Settle();
    state.PauseTiming();
    rows = beside.Panel.Model().rowCount();
    beside.Panel.SetDiagram(nullptr);
    Settle();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OutlinePanelOpens)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A box added under the box made halfway through the load, and deleted
// again (not measured), with the panel following the diagram or not.
void BM_OutlineFollowsAnAddedBox(benchmark::State& state) {
  TPanelBeside beside(100000);
  if (state.range(0)) beside.Panel.SetDiagram(&beside.Diagram);
  const TKRTGraphicControl* c = beside.Diagram.FirstControl();
  for (int i = 0; i < beside.Diagram.ShapeCount() / 2; ++i) c = c->NextControl();
  TKRTScreenTransition* middle = beside.Diagram.NodeOfShape(static_cast<const TKRTShape*>(c));
  Settle();
  for (auto _ : state) {
    TKRTScreenTransition* added = beside.Diagram.AddChild(middle);
    Settle();
    state.PauseTiming();
    beside.Diagram.DeleteNode(added);
    Settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OutlineFollowsAnAddedBox)->ArgName("outline")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
