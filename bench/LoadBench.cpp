// How loading, clearing and destroying scale with the shape of the forest,
// and where the time of opening a large diagram goes.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

#include "Forest.h"
#include "KRTBoxFlowDiagram.h"

namespace {

// One tree of nested boxes, each the only child of the one before.
std::string ChainJSON(int boxes, TKRTBoxFlowDiagramType type) {
  std::string text = std::string("{ \"diagramType\" : \"") +
                     (type == bfdtPAD ? "pad" : "transitionDiagram") + "\", \"rootShapes\" : [";
  for (int i = 0; i < boxes; ++i) text += R"({ "caption" : "ボックス", "shapes" : [)";
  for (int i = 0; i < boxes; ++i) text += "] }";
  return text + "] }";
}

// Top-level boxes without children.
std::string RootsJSON(int boxes) {
  std::string text = R"({ "diagramType" : "transitionDiagram", "rootShapes" : [)";
  for (int i = 0; i < boxes; ++i) text += std::string(i ? ", " : "") + R"({ "caption" : "r", "shapes" : [] })";
  return text + "] }";
}

template <class F>
const TKRTJsonValue& Document(const std::string& key, F make) {
  static std::map<std::string, TKRTJsonValue> cache;
  TKRTJsonValue& v = cache[key];
  if (v.Type() == TKRTJsonType::Null) v = ReadJson(make());
  return v;
}

std::unique_ptr<TKRTBoxFlowDiagram> Loaded(const TKRTJsonValue& document) {
  auto d = std::make_unique<TKRTBoxFlowDiagram>();
  PrepareDiagram(*d);
  d->LoadFromJSON(document);
  return d;
}

// Loading a chain: four times the boxes should take about four times as long.
void BM_LoadChain(benchmark::State& state) {
  const int boxes = int(state.range(0));
  const auto type = static_cast<TKRTBoxFlowDiagramType>(state.range(1));
  const TKRTJsonValue& document =
      Document("chain" + std::to_string(boxes) + "/" + std::to_string(type), [&] { return ChainJSON(boxes, type); });
  for (auto _ : state) {
    auto d = std::make_unique<TKRTBoxFlowDiagram>();
    PrepareDiagram(*d);
    d->LoadFromJSON(document);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(boxes);
}
BENCHMARK(BM_LoadChain)
    ->ArgsProduct({{2500, 10000, 40000, 160000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->Unit(benchmark::kMillisecond);

// Adding a box at the end of a chain re-fits every box above it: in
// proportion to the depth, not more.
void BM_AddChildAtChainEnd(benchmark::State& state) {
  const int boxes = int(state.range(0));
  auto d = Loaded(Document("chain" + std::to_string(boxes) + "/pad",
                           [&] { return ChainJSON(boxes, bfdtPAD); }));
  TKRTScreenTransition* end = LastLeaf(*d);
  for (auto _ : state) {
    TKRTScreenTransition* added = d->AddChild(end);
    state.PauseTiming();
    d->DeleteNode(added);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddChildAtChainEnd)->Arg(2500)->Arg(10000)->Arg(40000)->ArgName("depth")
    ->Unit(benchmark::kMicrosecond);

// Clearing and destroying diagrams of many top-level boxes.
void RootsBench(benchmark::State& state, bool destroy) {
  const int boxes = int(state.range(0));
  const TKRTJsonValue& document =
      Document("roots" + std::to_string(boxes), [&] { return RootsJSON(boxes); });
  for (auto _ : state) {
    state.PauseTiming();
    auto d = Loaded(document);
    state.ResumeTiming();
    if (destroy) d.reset();
    else d->Clear();
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
void BM_ClearRoots(benchmark::State& state) { RootsBench(state, false); }
void BM_DestroyRoots(benchmark::State& state) { RootsBench(state, true); }
BENCHMARK(BM_ClearRoots)->Arg(25000)->Arg(100000)->Arg(400000)->ArgName("roots")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyRoots)->Arg(25000)->Arg(100000)->Arg(400000)->ArgName("roots")
    ->Unit(benchmark::kMillisecond);

// Processor time of this thread, so that other work on the machine does not count.
double MillisecondsOf(const std::function<void()>& f) {
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  };
  const double start = now();
  f();
  return now() - start;
}

// Opening a 100,000-box diagram against its floor: parsing the text,
// measuring every caption once and one RelayoutFrom of every root. The
// counters are processor times in milliseconds per open.
void BM_OpenVersusFloor(benchmark::State& state) {
  const auto type = static_cast<TKRTBoxFlowDiagramType>(state.range(0));
  const std::string text = ForestJSON(100000, type);
  double parse = 0, validate = 0, load = 0, measure = 0, relayout = 0;
  for (auto _ : state) {
    TKRTJsonValue document;
    parse += MillisecondsOf([&] { document = ReadJson(text); });
    validate += MillisecondsOf([&] { TKRTBoxFlowDiagram::ValidateJSON(document); });
    auto d = std::make_unique<TKRTBoxFlowDiagram>();
    PrepareDiagram(*d);
    load += MillisecondsOf([&] { d->LoadFromJSON(document); });
    measure += MillisecondsOf([&] {
      for (auto* c = d->FirstControl(); c; c = c->NextControl()) {
        const auto* s = static_cast<const TKRTShape*>(c);
        benchmark::DoNotOptimize(MultiLineTextExtent(QFontMetrics(s->Font().ToQFont()), s->Caption()));
      }
    });
    relayout += MillisecondsOf([&] {
      for (const auto& root : d->Roots()) d->RelayoutFrom(root.get());
    });
    state.counters["boxes"] = d->ShapeCount();
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  const double floor = (parse + measure + relayout) / n;
  const double open = (parse + load) / n;
  state.counters["parse_ms"] = parse / n;
  state.counters["validate_ms"] = validate / n;
  state.counters["build_ms"] = (load - validate) / n;  // the load validates once more itself
  state.counters["load_ms"] = load / n;
  state.counters["measure_ms"] = measure / n;
  state.counters["relayout_ms"] = relayout / n;
  state.counters["open_ms"] = open;
  state.counters["floor_ms"] = floor;
  state.counters["open_per_floor"] = open / floor;
}
BENCHMARK(BM_OpenVersusFloor)->Arg(bfdtTransitionDiagram)->Arg(bfdtPAD)->ArgName("pad")
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
