// The cost of a recovery copy: the note turned into its file's text at once
// (the diagram on show stored first, as a save does), the longest turn of
// the message loop a copy takes now that it is made in slices between
// events, and the copy written (on the worker).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>

#include "Forest.h"
#include "LMAutoSave.h"
#include "LMFileText.h"
#include "LMNotebook.h"
#include "LMRecovery.h"

namespace {

// A note of one sheet of about `boxes` boxes, open on its page.
TLNNote* OpenNote(TLNNotebook& ANotebook, const QTemporaryDir& ADir, int ABoxes) {
  const std::string path = ADir.filePath(QStringLiteral("bench.lumo")).toStdString();
  WriteFileText(path, "{ \"selectIndex\" : 0, \"drawStartIndex\" : 0, \"sheets\" : [{ \"caption\" : \"Sheet1\", "
                      "\"diagram\" : " + ForestJSON(ABoxes, bfdtTransitionDiagram) + " }] }");
  TLNNote* note = ANotebook.NewNote();
  note->LoadFromFile(path);
  return note;
}

void BM_SerializeNote(benchmark::State& state) {
  QTemporaryDir dir;
  QTabWidget control;
  TLNNotebook notebook(&control);
  TLNNote* note = OpenNote(notebook, dir, int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(note->DocumentText());
  state.counters["bytes"] = double(note->DocumentText().size());
}

void BM_WriteCopy(benchmark::State& state) {
  QTemporaryDir dir;
  QTabWidget control;
  TLNNotebook notebook(&control);
  TLNNote* note = OpenNote(notebook, dir, int(state.range(0)));
  const std::string text = note->DocumentText();
  TLNRecoveryStore store(dir.filePath(QStringLiteral("recovery")));
  store.Open();
  for (auto _ : state) store.Write(1, note->FileName(), note->DiskSize(), note->DiskTime(), text);
  store.Close();
}

// The processor time of this thread, in nanoseconds: a turn's own cost,
// whatever else the machine runs meanwhile.
std::int64_t ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Each iteration makes one copy as the window does when it falls due; its
// time is the processor time of the longest single turn of the message loop
// the copy took (the due timer's, then each slice's), with the number of
// slices beside it.
void BM_CopyLongestTurn(benchmark::State& state) {
  QTemporaryDir dir;
  QTabWidget control;
  TLNNotebook notebook(&control);
  TLNNote* note = OpenNote(notebook, dir, int(state.range(0)));
  note->SetModified(true);
  TLNRecoveryStore store(dir.filePath(QStringLiteral("recovery")));
  store.Open();
  std::int64_t now = 0;
  TLMAutoSave autoSave(notebook, store, 10000, [&now] { return now; });
  double slices = 0;
  for (auto _ : state) {
    autoSave.NoteEdited(*note);
    now += 10000;
    std::int64_t start = ThreadNanoseconds();
    autoSave.WriteDue();
    std::int64_t longest = ThreadNanoseconds() - start;
    while (autoSave.Copying(*note)) {
      start = ThreadNanoseconds();
      QCoreApplication::processEvents();
      longest = std::max(longest, ThreadNanoseconds() - start);
      ++slices;
    }
    state.SetIterationTime(double(longest) / 1e9);
    autoSave.Flush();
  }
  state.counters["slices"] = benchmark::Counter(slices, benchmark::Counter::kAvgIterations);
  store.Close();
}

BENCHMARK(BM_CopyLongestTurn)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeNote)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCopy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
