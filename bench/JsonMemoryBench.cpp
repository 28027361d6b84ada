// The heap that reading a JSON text takes at its peak, for texts nested as
// deep as their size allows (20 MB of text should cost well under 500 MB)
// and for the largest note the editor holds.
// This program counts every allocation through its own operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

#include "KRTJson.h"

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void Count(void* p) {
  const std::size_t now = live += malloc_usable_size(p);
  std::size_t seen = peak;
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

enum TText { Unclosed, Arrays, Objects };

std::string DeepText(TText kind, std::size_t bytes) {
  std::string text;
  switch (kind) {
    case Unclosed: text.assign(bytes, '['); break;
    case Arrays: text.assign(bytes / 2, '['); text.append(bytes / 2, ']'); break;
    case Objects:
      for (std::size_t i = 0; i < bytes / 7; ++i) text += R"({"a":)";
      text += '0';
      text.append(bytes / 7, '}');
      break;
  }
  return text;
}

// Counters: the peak above what was in use before the read, and the text's size.
void BM_ReadDeepText(benchmark::State& state) {
  const std::string text = DeepText(TText(state.range(0)), std::size_t(state.range(1)) * 1000 * 1000);
  for (auto _ : state) {
    const std::size_t before = live;
    peak = before;
    try {
      benchmark::DoNotOptimize(ReadJson(text));
    } catch (const EKRTJsonError&) {
      // the unclosed text is refused: its cost until then is what counts
    }
    state.counters["peak_MB"] = double(peak - before) / 1e6;
  }
  state.counters["text_MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadDeepText)
    ->ArgNames({"kind", "MB"})
    ->Args({Unclosed, 19})
    ->Args({Unclosed, 100})
    ->Args({Arrays, 20})
    ->Args({Objects, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A diagram object as the note file writes it, every box with its font:
// one root over `boxes` leaves. A million boxes make about 210 MB, the
// largest note the editor holds; the peak is what opening it reads into.
std::string NoteText(int boxes) {
  const std::string font =
      R"({ "name" : "ＭＳ ゴシック", "size" : 9, "charSet" : 128, "color" : -16777208, )"
      R"("bold" : False, "italic" : False, "strikeOut" : False, "underline" : False })";
  std::string text = R"({ "diagramType" : "transitionDiagram", "rootShapes" : [{ "caption" : "根", "font" : )" +
                     font + R"(, "shapes" : [)";
  for (int i = 0; i < boxes; ++i) {
    if (i > 0) text += ", ";
    text += R"({ "caption" : "項目 )" + std::to_string(i) + R"(", "font" : )" + font + R"(, "shapes" : [] })";
  }
  text += "] }] }";
  return text;
}

void BM_ReadNoteText(benchmark::State& state) {
  const std::string text = NoteText(int(state.range(0)));
  for (auto _ : state) {
    const std::size_t before = live;
    peak = before;
    benchmark::DoNotOptimize(ReadJson(text));
    state.counters["peak_MB"] = double(peak - before) / 1e6;
  }
  state.counters["text_MB"] = double(text.size()) / 1e6;
  state.counters["peak_bytes_per_box"] = double(peak - live) / double(state.range(0));
}
BENCHMARK(BM_ReadNoteText)->ArgName("boxes")->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  live -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
