// The find bar over 100,000 captions, each one different: the first search
// with nothing prepared (every caption folded), the first search once the
// index was prepared between events as the bar does, and the longest slice
// of that preparation, searching as the user types (the index kept), a note
// whose boxes lie on two sheets, one of them stored as text, and a whole
// step of the bar (search, select the match, scroll it into view).
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "LMFindBar.h"
#include "LMFindText.h"
#include "LMNotebook.h"

namespace {

const int kBoxes = 100000;

// A diagram text of `boxes` boxes in roots of 1,000 children, every caption
// its own: full-width, half-width and Latin words with a number.
std::string CaptionsJSON(int boxes, int first) {
  static const char* const words[] = {"ログイン画面", "ﾒﾆｭｰ表示", "Save File", "検索 条件", "ＥＲＲＯＲ処理"};
  std::string text = "{ \"rootShapes\" : [";
  for (int made = 0, root = 0; made < boxes; ++root) {
    if (root > 0) text += ", ";
    const auto caption = [&](int n) {
      return "\"" + std::string(words[n % 5]) + " " + std::to_string(first + n) + "\\r\\n2行目\"";
    };
    text += "{ \"caption\" : " + caption(made++) + ", \"shapes\" : [";
    for (int c = 0; c < 999 && made < boxes; ++c) {
      if (c > 0) text += ", ";
      text += "{ \"caption\" : " + caption(made++) + ", \"shapes\" : [] }";
    }
    text += "] }";
  }
  return text + "] }";
}

// A notebook with one note whose sheets hold these diagrams, the first on show.
struct TNoteOnShow {
  explicit TNoteOnShow(const std::vector<int>& ASheetBoxes) : Notes(&Control) {
    TLNNote* note = Notes.NewNote();
    int first = 0;
    for (size_t s = 0; s < ASheetBoxes.size(); ++s) {
      if (s > 0) note->AddSheet("Sheet" + std::to_string(s + 1), true);
      note->Diagram()->LoadFromJSONText(CaptionsJSON(ASheetBoxes[s], first));
      first += ASheetBoxes[s];
    }
    note->TabBar()->SetSelectIndex(0);
  }
  TLNNote& Note() const { return *Notes.CurrentNote(); }
  QTabWidget Control;
  TLNNotebook Notes;
};

const char* const kQueries[] = {"ﾛｸﾞｲﾝ画面 4", "save file 9", "エラー", "検索 条件 77777", "zz"};

void BM_FindFirstSearch(benchmark::State& state) {
  TNoteOnShow shown({kBoxes});
  int i = 0;
  for (auto _ : state) {
    TLMFindIndex index;
    index.Update(shown.Note());
    benchmark::DoNotOptimize(index.Find(QString::fromUtf8(kQueries[i++ % 5])));
  }
}
BENCHMARK(BM_FindFirstSearch)->Unit(benchmark::kMillisecond);

std::int64_t ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Prepares the index in slices as the find bar does between events; the
// processor time of the longest slice on this thread.
std::int64_t Prepare(TLMFindIndex& AIndex, const TLNNote& ANote) {
  std::int64_t longest = 0;
  for (;;) {
    const std::int64_t start = ThreadNanoseconds();
    const bool current = AIndex.Prepare(ANote, 3);
    longest = std::max(longest, ThreadNanoseconds() - start);
    if (current) return longest;
    // The worker reads the stored sheets meanwhile.
    QThread::msleep(1);
  }
}

// The first key of a search: the index prepared before it, as the bar keeps it.
void BM_FindFirstSearchPrepared(benchmark::State& state) {
  TNoteOnShow shown(std::vector<int>(size_t(state.range(0)), int(state.range(1) / state.range(0))));
  int i = 0;
  std::unique_ptr<TLMFindIndex> index;
  for (auto _ : state) {
    state.PauseTiming();
    index = std::make_unique<TLMFindIndex>();
    Prepare(*index, shown.Note());
    state.ResumeTiming();
    index->Update(shown.Note());
    benchmark::DoNotOptimize(index->Find(QString::fromUtf8(kQueries[i++ % 5])));
  }
}
BENCHMARK(BM_FindFirstSearchPrepared)
    ->ArgsProduct({{1, 2}, {kBoxes, 10 * kBoxes}})
    ->ArgNames({"sheets", "boxes"})
    ->Unit(benchmark::kMillisecond);

// The longest slice of the preparation on the message loop.
void BM_FindPrepareLongestSlice(benchmark::State& state) {
  TNoteOnShow shown(std::vector<int>(size_t(state.range(0)), int(state.range(1) / state.range(0))));
  std::unique_ptr<TLMFindIndex> index;
  for (auto _ : state) {
    index = std::make_unique<TLMFindIndex>();
    state.SetIterationTime(double(Prepare(*index, shown.Note())) / 1e9);
  }
}
BENCHMARK(BM_FindPrepareLongestSlice)
    ->ArgsProduct({{1, 2}, {kBoxes, 10 * kBoxes}})
    ->ArgNames({"sheets", "boxes"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FindAsYouType(benchmark::State& state) {
  TNoteOnShow shown({kBoxes});
  TLMFindIndex index;
  index.Update(shown.Note());
  int i = 0;
  for (auto _ : state) {
    index.Update(shown.Note());
    benchmark::DoNotOptimize(index.Find(QString::fromUtf8(kQueries[i++ % 5])));
  }
}
BENCHMARK(BM_FindAsYouType)->Unit(benchmark::kMillisecond);

void BM_FindAsYouTypeOverTwoSheets(benchmark::State& state) {
  TNoteOnShow shown({kBoxes / 2, kBoxes / 2});
  TLMFindIndex index;
  index.Update(shown.Note());
  int i = 0;
  for (auto _ : state) {
    index.Update(shown.Note());
    benchmark::DoNotOptimize(index.Find(QString::fromUtf8(kQueries[i++ % 5])));
  }
}
BENCHMARK(BM_FindAsYouTypeOverTwoSheets)->Unit(benchmark::kMillisecond);

void BM_FindBarNextMatch(benchmark::State& state) {
  TNoteOnShow shown({kBoxes});
  QStatusBar status;
  TFLMFindBar bar(shown.Notes, &status, nullptr);
  bar.FFind_ed->setText(QStringLiteral("ﾛｸﾞｲﾝ画面 1"));
  bar.FindNext();
  for (auto _ : state) bar.FindNext();
}
BENCHMARK(BM_FindBarNextMatch)->Unit(benchmark::kMillisecond);

}  // namespace
