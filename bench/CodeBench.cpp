// A generated C file of 10,000 lines (functions with loops, chains, switches
// and comments): import into note text, loading its largest sheet as the
// view shows it, and export back into source text.
#include <benchmark/benchmark.h>

#include <string>

#include "KRTBoxFlowDiagram.h"
#include "KRTJson.h"
#include "LCExport.h"
#include "LCImport.h"
#include "LCNoteText.h"

namespace {

std::string TenThousandLinesOfC() {
  std::string text = "#include <stdio.h>\n\n";
  int lines = 2;
  for (int f = 1; lines < 10000; ++f) {
    const std::string n = std::to_string(f);
    text += "/* 関数 " + n + " */\nstatic int f" + n + "(int x)\n{\n    int s = 0;\n    int i;\n"
            "    for (i = 0; i < x; i++) {\n        if (i % 2 == 0) {\n            s += i; // 偶数\n"
            "        } else if (i % 3 == 0) {\n            s -= 1;\n        } else {\n            s ^= i;\n        }\n    }\n"
            "    switch (s % 3) {\n    case 0: s += 1; break;\n    case 1: s += 2; break;\n    default: s += 3;\n    }\n"
            "    while (s > 1000) s /= 2;\n    return s;\n}\n\n";
    lines += 23;
  }
  return text;
}

const std::string& Source() {
  static const std::string source = TenThousandLinesOfC();
  return source;
}

void BM_ImportTenThousandLinesOfC(benchmark::State& state) {
  for (auto _ : state) {
    const TLCChart chart = LCImportSource(Source(), TLCLanguage::C, "big.c");
    benchmark::DoNotOptimize(LCNoteTextOfChart(chart));
  }
}
BENCHMARK(BM_ImportTenThousandLinesOfC)->Unit(benchmark::kMillisecond);

// The note opens on its first sheet, the file's, with a box per function.
void BM_ShowTheImportedFileSheet(benchmark::State& state) {
  const TLCChart chart = LCImportSource(Source(), TLCLanguage::C, "big.c");
  const TKRTJsonValue note = ReadJson(LCNoteTextOfChart(chart));
  const TKRTJsonValue& diagram = note.Get("sheets").AsArray().front().Get("diagram");
  TKRTBoxFlowDiagram d;
  for (auto _ : state) d.LoadFromJSON(diagram);
}
BENCHMARK(BM_ShowTheImportedFileSheet)->Unit(benchmark::kMillisecond);

void BM_ExportTenThousandLinesOfC(benchmark::State& state) {
  const TLCChart chart = LCChartOfNoteText(LCNoteTextOfChart(LCImportSource(Source(), TLCLanguage::C, "big.c")));
  for (auto _ : state) benchmark::DoNotOptimize(LCExportSource(chart, TLCLanguage::C));
}
BENCHMARK(BM_ExportTenThousandLinesOfC)->Unit(benchmark::kMillisecond);

}  // namespace
