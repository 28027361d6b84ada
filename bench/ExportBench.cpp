// Writing a whole diagram as a picture: painting strips and encoding them,
// and the vector pages, for diagrams of 1,000 and 10,000 boxes.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <map>
#include <memory>

#include "Forest.h"
#include "KRTBoxFlowDiagram.h"
#include "LMDiagramExport.h"

namespace {

TKRTBoxFlowDiagram& Loaded(int boxes) {
  static std::map<int, std::unique_ptr<TKRTBoxFlowDiagram>> diagrams;
  auto& d = diagrams[boxes];
  if (!d) {
    d = std::make_unique<TKRTBoxFlowDiagram>();
    PrepareDiagram(*d);
    d->LoadFromJSONText(ForestJSON(boxes, bfdtTransitionDiagram));
  }
  return *d;
}

void BM_Export(benchmark::State& state, TLMExportFormat format, const char* file) {
  TKRTBoxFlowDiagram& d = Loaded(int(state.range(0)));
  QTemporaryDir dir;
  TLMExportOptions options;
  options.Transparent = format == TLMExportFormat::Png;
  for (auto _ : state) ExportDiagram(d, dir.filePath(file), format, options);
  state.counters["pixels"] = double(d.width()) * d.height();
}
BENCHMARK_CAPTURE(BM_Export, png, TLMExportFormat::Png, "d.png")
    ->Arg(1000)->Arg(10000)->ArgName("boxes")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Export, bmp, TLMExportFormat::Bmp, "d.bmp")
    ->Arg(1000)->ArgName("boxes")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Export, svg, TLMExportFormat::Svg, "d.svg")
    ->Arg(1000)->Arg(10000)->ArgName("boxes")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Export, pdf, TLMExportFormat::Pdf, "d.pdf")
    ->Arg(1000)->Arg(10000)->ArgName("boxes")->Unit(benchmark::kMillisecond)->Iterations(2);

// Painting alone: the whole 1,000-box diagram into one bitmap.
void BM_PaintToBitmap(benchmark::State& state) {
  TKRTBoxFlowDiagram& d = Loaded(int(state.range(0)));
  QImage image(d.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    d.PaintToBitmap(&image);
  }
}
BENCHMARK(BM_PaintToBitmap)->Arg(1000)->ArgName("boxes")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
