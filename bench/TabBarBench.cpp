// A tab bar of 1,000 sheets: painting and hit testing touch only the tabs on
// show, so each costs a small fraction of measuring every caption once.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>

#include "KRTCanvas.h"
#include "KRTTabBar.h"

namespace {

constexpr int TabCount = 1000;

TKRTFont BarFont() {
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 9;
  font.CharSet = SHIFTJIS_CHARSET;
  return font;
}

// A note's bar of 1,000 sheets, scrolled to the middle; what a paint costs
// depends on its width, which decides how many tabs are on show.
TKRTTabBar& LargeBar(int width = 1280) {
  static std::unique_ptr<TKRTTabBar> bar;
  if (!bar) {
    bar = std::make_unique<TKRTTabBar>();
    bar->SetTabPosition(tpBottom);
    bar->SetFont(BarFont());
    for (int i = 1; i <= TabCount; ++i) bar->AddTab()->SetCaption("シート" + std::to_string(i));
    bar->SetDrawStartIndex(TabCount / 2);
    bar->SetSelectIndex(TabCount / 2 + 3);
  }
  bar->resize(width, 26);
  return *bar;
}

// The yardstick: every caption measured once with the bar's font.
void BM_MeasureAllCaptions(benchmark::State& state) {
  TKRTTabBar& bar = LargeBar();
  const QFontMetrics metrics(bar.Font().ToQFont());
  for (auto _ : state) {
    int width = 0;
    for (int i = 0; i < bar.Tabs().Count(); ++i)
      width += TextExtentIn(metrics, bar.Tabs().Items(i)->Caption()).width();
    benchmark::DoNotOptimize(width);
  }
  state.counters["tabs"] = bar.Tabs().Count();
}
BENCHMARK(BM_MeasureAllCaptions)->Unit(benchmark::kMicrosecond);

void BM_Paint(benchmark::State& state) {
  TKRTTabBar& bar = LargeBar(int(state.range(0)));
  QImage image(bar.size(), QImage::Format_RGB32);
  QPainter painter(&image);
  for (auto _ : state) bar.PaintTo(painter);
  int drawn = 0;
  for (int i = 0; i < bar.Tabs().Count(); ++i)
    if (!bar.Tabs().Items(i)->Rect().IsEmpty()) ++drawn;
  state.counters["tabs_drawn"] = drawn;
}
BENCHMARK(BM_Paint)->ArgName("width")->Arg(320)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond);

// Hit tests across the whole strip, one per 8 pixels.
void BM_HitTest(benchmark::State& state) {
  TKRTTabBar& bar = LargeBar();
  QImage image(bar.size(), QImage::Format_RGB32);
  QPainter painter(&image);
  bar.PaintTo(painter);
  const int points = bar.width() / 8;
  for (auto _ : state) {
    int hits = 0;
    for (int x = 0; x < bar.width(); x += 8) hits += bar.TabAt(QPoint(x, 10)) >= 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
