// Layout of whole forests: RelayoutFrom of every root.
#include <benchmark/benchmark.h>

#include "Forest.h"

namespace {

void BM_RelayoutForest(benchmark::State& state) {
  const auto type = static_cast<TKRTBoxFlowDiagramType>(state.range(1));
  TKRTBoxFlowDiagram d;
  PrepareDiagram(d);
  d.LoadFromJSONText(ForestJSON(int(state.range(0)), type));
  for (auto _ : state) {
    for (const auto& root : d.Roots()) d.RelayoutFrom(root.get());
    d.ApplyAutoSize();
  }
  state.counters["boxes"] = d.ShapeCount();
}

}  // namespace

BENCHMARK(BM_RelayoutForest)
    ->ArgsProduct({{1000, 3000, 10000, 30000, 100000, 200000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->Unit(benchmark::kMillisecond);
