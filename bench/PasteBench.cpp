// Pasting an outline of 100,000 and 330,000 lines under one box, as the
// window and `--paste-outline` do: read the text, check the note's room,
// build the boxes in one pass, record the step. Counters: the time of each
// part and of its undo, the count of the note's size afterwards (what the room check of
// every later paste or caption costs), the heap the finished paste keeps a
// box (boxes and step), the heap the paste's own data takes on top of that
// at its fullest (measured where the lines and the boxes made of them are
// both held), and the step.
#include <benchmark/benchmark.h>

#include <QTabWidget>
#include <algorithm>
#include <ctime>
#include <malloc.h>

#include "LMClipboard.h"
#include "LMNotebook.h"

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The heap in use, large blocks (which malloc maps apart) included.
double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd);
}

// Short captions, a level of nesting every few lines, as a pasted list is.
QString Outline(int ALines) {
  QString text;
  for (int i = 0; i < ALines; ++i)
    text += QString(i % 3, u'\t') + QStringLiteral("項目 ") + QString::number(i) + u'\n';
  return text;
}

void BM_PasteOutline(benchmark::State& state) {
  const int lines = int(state.range(0));
  const QString text = Outline(lines);
  QTabWidget control;
  TLNNotebook notebook(&control);
  TLNNote* note = notebook.NewNote();
  note->DiagramControl().AddRoot();
  TKRTBoxFlowDiagram::TNode* root = note->DiagramControl().Roots()[0].get();
  double parse = 0, check = 0, paste = 0, count = 0, undo = 0, kept = 0, over = 0, step = 0;
  for (auto _ : state) {
    const double before = HeapBytes();
    double t = Now();
    LNClipboard::TTrees trees;
    double peak = 0;
    {
      // The lines and the boxes made of them are both held at the end of the reading.
      const TLNOutline outline = ParseOutline(text);
      trees.Outline = LNClipboard::ForestOfOutline(outline);
      peak = HeapBytes();
    }
    parse += Now() - t;
    t = Now();
    note->RequireRoomFor(LNClipboard::PastedTextSize(note->DiagramControl(), root, trees));
    check += Now() - t;
    t = Now();
    {
      TLNDiagramEdit edit(*note, "貼り付け");
      LNClipboard::Paste(edit, root, trees);
      edit.Commit();
    }
    paste += Now() - t;
    peak = std::max(peak, HeapBytes());
    // What the room check of the next change costs on the note now.
    t = Now();
    benchmark::DoNotOptimize(note->DocumentSize());
    count += Now() - t;
    trees = {};
    const double after = HeapBytes();
    kept = (after - before) / lines;
    over = (peak - after) / lines;
    step = double(note->UndoStack().Bytes()) / lines;
    state.PauseTiming();
    t = Now();
    note->Undo();
    undo += Now() - t;
    note->UndoStack().Clear();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["parse_ms"] = parse / n;
  state.counters["room_check_ms"] = check / n;
  state.counters["paste_ms"] = paste / n;
  state.counters["note_size_count_ms"] = count / n;
  state.counters["undo_ms"] = undo / n;
  state.counters["kept_bytes_per_box"] = kept;
  state.counters["extra_peak_bytes_per_box"] = over;
  state.counters["step_bytes_per_box"] = step;
}
BENCHMARK(BM_PasteOutline)->Arg(100000)->Arg(330000)->ArgName("lines")->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
