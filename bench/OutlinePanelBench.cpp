// The outline panel opened on a sheet of 1,000,000 boxes: the rows read
// from the forest and the list view's first layout and paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "Forest.h"
#include "LMOutlineModel.h"
#include "LMOutlinePanel.h"

namespace {

void BM_OutlinePanelOpens(benchmark::State& state) {
  TKRTBoxFlowDiagram diagram;
  PrepareDiagram(diagram);
  diagram.LoadFromJSONText(ForestJSON(int(state.range(0)), bfdtTransitionDiagram));
  TFLMOutlinePanel panel;
  panel.resize(300, 800);
  panel.show();
  int rows = 0;
  for (auto _ : state) {
    panel.SetDiagram(&diagram);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    state.PauseTiming();
    rows = panel.Model().rowCount();
    panel.SetDiagram(nullptr);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["boxes"] = diagram.ShapeCount();
}
BENCHMARK(BM_OutlinePanelOpens)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {
// The outline's own share of an edit: a box added under the middle box and
// deleted again (not measured), with the panel shown or not.
void BM_OutlineFollowsAnAddedBox(benchmark::State& state) {
  static TKRTBoxFlowDiagram* diagram = nullptr;
  if (!diagram) {
    diagram = new TKRTBoxFlowDiagram;
    PrepareDiagram(*diagram);
    diagram->LoadFromJSONText(ForestJSON(100000, bfdtTransitionDiagram));
  }
  TFLMOutlinePanel panel;
  panel.resize(300, 800);
  panel.show();
  if (state.range(0)) panel.SetDiagram(diagram);
  const TKRTGraphicControl* c = diagram->FirstControl();
  for (int i = 0; i < diagram->ShapeCount() / 2; ++i) c = c->NextControl();
  TKRTScreenTransition* middle = diagram->NodeOfShape(static_cast<const TKRTShape*>(c));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  for (auto _ : state) {
    TKRTScreenTransition* added = diagram->AddChild(middle);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    state.PauseTiming();
    diagram->DeleteNode(added);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    state.ResumeTiming();
  }
  panel.SetDiagram(nullptr);
}
BENCHMARK(BM_OutlineFollowsAnAddedBox)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
