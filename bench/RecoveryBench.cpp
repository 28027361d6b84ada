// The cost of a recovery copy on the message loop: the note turned into its
// file's text (the diagram on show stored first), and the copy written.
#include <benchmark/benchmark.h>

#include <QTabWidget>
#include <QTemporaryDir>

#include "Forest.h"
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

BENCHMARK(BM_SerializeNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCopy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
