// Reading a pasted outline of 100,000 lines, indented by spaces with list
// markers, as a wiki gives it: a paste must be well under a second.
#include <benchmark/benchmark.h>

#include "LMOutline.h"

namespace {

QString WikiOutline(int ALines) {
  QString Text;
  for (int I = 0; I < ALines; ++I)
    Text += QString((I % 7) * 2, u' ') + QLatin1String("- 項目 ") + QString::number(I) +
            QLatin1String("\r\n");
  return Text;
}

void BM_ParseOutline(benchmark::State& state) {
  const QString Text = WikiOutline(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParseOutline(Text));
}
BENCHMARK(BM_ParseOutline)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
