// Loading, editing next to a leaf, painting an exposed area (also through a
// zoomed view), and memory per box.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <map>
#include <memory>

#include "Forest.h"
#include "KRTBoxFlowScrollDiagram.h"

namespace {

const std::string& CachedForest(int boxes, TKRTBoxFlowDiagramType type) {
  static std::map<std::pair<int, int>, std::string> cache;
  auto& text = cache[{boxes, int(type)}];
  if (text.empty()) text = ForestJSON(boxes, type);
  return text;
}

void BM_LoadFromJSONText(benchmark::State& state) {
  const auto type = static_cast<TKRTBoxFlowDiagramType>(state.range(1));
  const std::string& text = CachedForest(int(state.range(0)), type);
  TKRTBoxFlowDiagram d;
  PrepareDiagram(d);
  for (auto _ : state) d.LoadFromJSONText(text);
  state.counters["boxes"] = d.ShapeCount();
}
BENCHMARK(BM_LoadFromJSONText)
    ->ArgsProduct({{10000, 100000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same load through a shown view, which follows every new selection.
void BM_ViewLoadFromJSONText(benchmark::State& state) {
  const std::string& text = CachedForest(int(state.range(0)), bfdtTransitionDiagram);
  TKRTBoxFlowScrollDiagram view;
  view.resize(1280, 800);
  PrepareDiagram(*view.Diagram());
  view.show();
  for (auto _ : state) view.LoadFromJSONText(text);
  state.counters["boxes"] = view.Diagram()->ShapeCount();
  state.counters["scroll_y"] = view.verticalScrollBar()->value();
}
BENCHMARK(BM_ViewLoadFromJSONText)
    ->Arg(10000)->Arg(100000)->ArgName("boxes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One loaded 100,000-box diagram shared by the editing and painting benchmarks.
TKRTBoxFlowDiagram& LargeDiagram(TKRTBoxFlowDiagramType type) {
  static std::map<int, std::unique_ptr<TKRTBoxFlowDiagram>> diagrams;
  auto& d = diagrams[int(type)];
  if (!d) {
    d = std::make_unique<TKRTBoxFlowDiagram>();
    PrepareDiagram(*d);
    d->LoadFromJSONText(CachedForest(100000, type));
  }
  return *d;
}

void BM_AddChildAtLeaf(benchmark::State& state) {
  TKRTBoxFlowDiagram& d = LargeDiagram(static_cast<TKRTBoxFlowDiagramType>(state.range(0)));
  TKRTScreenTransition* leaf = LastLeaf(d);
  for (auto _ : state) {
    TKRTScreenTransition* added = d.AddChild(leaf);
    state.PauseTiming();
    d.DeleteNode(added);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddChildAtLeaf)->Arg(bfdtTransitionDiagram)->Arg(bfdtPAD)->ArgName("pad")
    ->Unit(benchmark::kMicrosecond);

void BM_DeleteNodeAtLeaf(benchmark::State& state) {
  TKRTBoxFlowDiagram& d = LargeDiagram(static_cast<TKRTBoxFlowDiagramType>(state.range(0)));
  TKRTScreenTransition* leaf = LastLeaf(d);
  for (auto _ : state) {
    state.PauseTiming();
    TKRTScreenTransition* added = d.AddChild(leaf);
    state.ResumeTiming();
    d.DeleteNode(added);
  }
}
BENCHMARK(BM_DeleteNodeAtLeaf)->Arg(bfdtTransitionDiagram)->Arg(bfdtPAD)->ArgName("pad")
    ->Unit(benchmark::kMicrosecond);

// Paints a 1280 by 800 window onto the middle of the diagram, as a scrolled view exposes it.
void BM_PaintExposedArea(benchmark::State& state) {
  TKRTBoxFlowDiagram& d = LargeDiagram(static_cast<TKRTBoxFlowDiagramType>(state.range(0)));
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  // Centred on the box made halfway through the load, where the forest is dense.
  const TKRTGraphicControl* middle = d.FirstControl();
  for (int i = 0; i < d.ShapeCount() / 2; ++i) middle = middle->NextControl();
  const QPoint centre = middle->BoundsRect().center();
  const QRect exposed(std::max(0, centre.x() - 640), std::max(0, centre.y() - 400), 1280, 800);
  for (auto _ : state) {
    d.render(&image, QPoint(), QRegion(exposed));
  }
  state.counters["diagram_w"] = d.width();
  state.counters["diagram_h"] = d.height();
  int shown = 0;
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) shown += c->BoundsRect().intersects(exposed);
  state.counters["boxes_shown"] = shown;
}
BENCHMARK(BM_PaintExposedArea)->Arg(bfdtTransitionDiagram)->Arg(bfdtPAD)->ArgName("pad")
    ->Unit(benchmark::kMillisecond);

// A full 1280 by 800 view over the middle of the 100,000-box diagram, painted
// at a zoom (in percent): at 10 % it shows a hundred times the area of 100 %.
void BM_PaintZoomedView(benchmark::State& state) {
  const std::string& text = CachedForest(100000, static_cast<TKRTBoxFlowDiagramType>(state.range(1)));
  TKRTBoxFlowScrollDiagram view;
  view.resize(1280, 800);
  PrepareDiagram(*view.Diagram());
  view.show();
  view.SetAutoMoveScroll(false);
  view.LoadFromJSONText(text);
  view.SetZoom(state.range(0) / 100.0);
  TKRTBoxFlowDiagram& d = *view.Diagram();
  const TKRTGraphicControl* middle = d.FirstControl();
  for (int i = 0; i < d.ShapeCount() / 2; ++i) middle = middle->NextControl();
  const QPoint centre = d.ContentToWidget(middle->BoundsRect().center()) + d.Origin();
  view.horizontalScrollBar()->setValue(centre.x() - 640);
  view.verticalScrollBar()->setValue(centre.y() - 400);
  QImage image(d.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) d.render(&image, QPoint(), QRegion(d.rect()));
  int shown = 0;
  const QRect area = d.ShownArea();
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) shown += c->BoundsRect().intersects(area);
  state.counters["boxes_shown"] = shown;
  state.counters["view_w"] = d.width();
  state.counters["view_h"] = d.height();
}
BENCHMARK(BM_PaintZoomedView)
    ->ArgsProduct({{10, 50, 100}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"zoom", "pad"})
    ->Unit(benchmark::kMillisecond);

// The first paint after a change of a transition-diagram box with a wide fan
// of children: the paint index is built again, then a window on the middle
// of the fan is painted. Four times the children should cost four times.
void BM_FanFirstPaint(benchmark::State& state) {
  TKRTBoxFlowDiagram d;
  PrepareDiagram(d);
  TKRTScreenTransition* root = d.NodeOfShape(d.AddRoot());
  for (int i = 0; i < state.range(0); ++i) d.AddChild(root);
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  const QRect exposed(0, d.height() / 2, 1280, 800);
  for (auto _ : state) {
    d.GeometryChanged();
    d.render(&image, QPoint(), QRegion(exposed));
  }
  state.counters["children"] = double(state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FanFirstPaint)
    ->Arg(7500)->Arg(30000)->Arg(120000)->ArgName("children")
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The heap a loaded diagram holds a box, and its text's size a box beside it.
void BM_MemoryPerBox(benchmark::State& state) {
  const std::string& text = CachedForest(int(state.range(0)), static_cast<TKRTBoxFlowDiagramType>(state.range(1)));
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    auto d = std::make_unique<TKRTBoxFlowDiagram>();
    PrepareDiagram(*d);
    d->LoadFromJSONText(text);
    const size_t after = mallinfo2().uordblks;
    state.counters["bytes_per_box"] = double(after - before) / d->ShapeCount();
    state.counters["text_bytes_per_box"] = double(text.size()) / d->ShapeCount();
  }
}
BENCHMARK(BM_MemoryPerBox)
    ->ArgsProduct({{100000, 1000000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
