// The find bar over 100,000 captions, each one different: the first search
// (every caption folded), searching as the user types (the index kept), a
// note whose boxes lie on two sheets, one of them stored as text, and a
// whole step of the bar (search, select the match, scroll it into view).
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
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
