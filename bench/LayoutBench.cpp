// Layout of whole forests: RelayoutFrom of every root.
#include <benchmark/benchmark.h>

#include <vector>

#include "Forest.h"

namespace {

// Pushes the diagram out of every cache level, as the rest of the program's
// work would between two layouts of a user's diagram.
void EvictCaches() {
  static std::vector<char> buffer(128 << 20);
  for (size_t i = 0; i < buffer.size(); i += 64) buffer[i]++;
  benchmark::DoNotOptimize(buffer.data());
}

void RelayoutForest(benchmark::State& state, bool cold) {
  const auto type = static_cast<TKRTBoxFlowDiagramType>(state.range(1));
  TKRTBoxFlowDiagram d;
  PrepareDiagram(d);
  d.LoadFromJSONText(ForestJSON(int(state.range(0)), type));
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    for (const auto& root : d.Roots()) d.RelayoutFrom(root.get());
    d.ApplyAutoSize();
  }
  state.counters["boxes"] = d.ShapeCount();
}

// The diagram stays in the caches between runs as far as it fits.
void BM_RelayoutForest(benchmark::State& state) { RelayoutForest(state, false); }
// Every run starts from main memory.
void BM_RelayoutForestCold(benchmark::State& state) { RelayoutForest(state, true); }

}  // namespace

BENCHMARK(BM_RelayoutForest)
    ->ArgsProduct({{1000, 3000, 10000, 30000, 100000, 200000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutForestCold)
    ->ArgsProduct({{10000, 100000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->Unit(benchmark::kMillisecond);
