// Writing a whole diagram as a picture: painting strips and encoding them,
// and the vector pages, for diagrams of 1,000 and 10,000 boxes; SVG of big
// forests; 50,000 boxes in many fonts; what a minute of PNG buys.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>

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

// The most memory the process has held so far, in megabytes.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

// SVG of 100,000 and 1,000,000 boxes: the picture is written as it is painted,
// so the peak after the export stays near the peak of loading the note.
// Run one size a process (--benchmark_filter) to read each size's peaks.
void BM_ExportSvgForest(benchmark::State& state) {
  TKRTBoxFlowDiagram& d = Loaded(int(state.range(0)));
  QTemporaryDir dir;
  state.counters["loaded_MB"] = PeakMegabytes();
  for (auto _ : state) ExportDiagram(d, dir.filePath("d.svg"), TLMExportFormat::Svg, TLMExportOptions());
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["file_MB"] = double(QFileInfo(dir.filePath("d.svg")).size()) / (1 << 20);
}
BENCHMARK(BM_ExportSvgForest)->Arg(100000)->Arg(1000000)->ArgName("boxes")->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 50,000 boxes in 1,024 fonts (face, size and styles), taken in turn down the
// diagram as a pasted outline from many sources would have them, against
// the same boxes all in one font.
std::string ManyFontsJSON(int boxes, bool oneFont) {
  const char* const faces[] = {"IPAGothic", "IPAPGothic", "Noto Sans CJK JP", "ＭＳ ゴシック"};
  std::string json = ForestJSON(boxes, bfdtTransitionDiagram);
  std::string out;
  out.reserve(json.size() * 3);
  const std::string key = "\"caption\"";
  size_t from = 0;
  int i = 0;
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1), ++i) {
    const int f = oneFont ? 0 : i % 1024;
    out.append(json, from, at - from);
    out += std::string(R"("font":{"name":")") + faces[f % 4] + R"(","size":)" + std::to_string(8 + f / 4 % 16) +
           R"(,"charSet":128,"color":0,"bold":)" + (f & 64 ? "true" : "false") + R"(,"italic":)" +
           (f & 128 ? "true" : "false") + R"(,"strikeOut":)" + (f & 256 ? "true" : "false") +
           R"(,"underline":)" + (f & 512 ? "true" : "false") + "},";
    from = at;
  }
  out.append(json, from, std::string::npos);
  return out;
}

void BM_ExportManyFonts(benchmark::State& state) {
  TKRTBoxFlowDiagram d;
  PrepareDiagram(d);
  d.LoadFromJSONText(ManyFontsJSON(50000, state.range(0) == 1));
  QTemporaryDir dir;
  for (auto _ : state) ExportDiagram(d, dir.filePath("fonts.png"), TLMExportFormat::Png, TLMExportOptions());
  state.counters["pixels"] = double(d.Extent().width()) * d.Extent().height();
}
BENCHMARK(BM_ExportManyFonts)->Arg(1024)->Arg(1)->ArgName("fonts")->Unit(benchmark::kMillisecond)->Iterations(1);

// What a minute buys: the 10,000-box forest, dense with boxes and text, as
// PNG at scales 1 and 2 and as JPEG and BMP, in pixels a second.
void BM_PixelsASecond(benchmark::State& state, TLMExportFormat format, const char* file) {
  TKRTBoxFlowDiagram& d = Loaded(10000);
  QTemporaryDir dir;
  TLMExportOptions options;
  options.Scale = double(state.range(0)) / 4;
  for (auto _ : state) ExportDiagram(d, dir.filePath(file), format, options);
  const QSizeF picture = ExportPictureSize(d, options.Scale);
  state.counters["pixels"] = picture.width() * picture.height();
  state.counters["pixels/s"] =
      benchmark::Counter(picture.width() * picture.height(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_PixelsASecond, png, TLMExportFormat::Png, "d.png")
    ->Arg(4)->Arg(8)->ArgName("quarters")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PixelsASecond, jpeg, TLMExportFormat::Jpeg, "d.jpg")
    ->Arg(4)->ArgName("quarters")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PixelsASecond, bmp, TLMExportFormat::Bmp, "d.bmp")
    ->Arg(4)->ArgName("quarters")->Unit(benchmark::kMillisecond)->Iterations(1);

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
