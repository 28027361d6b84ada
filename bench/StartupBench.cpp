// Processor time from a process's start to the first paint of its main
// window (offscreen), for the editor with an empty note, the editor with a
// note named on the command line, and a Qt program that only shows an empty
// main window: the floor. Each iteration starts the program anew with the
// probe loaded (startup/FirstPaintProbe.cpp), in folders of its own, so no
// settings, recovery copies or other editor take part.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "Forest.h"
#include "LMFileText.h"

namespace {

struct TStart {
  double Milliseconds = -1;  // processor time to the first paint; -1 when none was reported
  double ResidentMB = 0;     // memory held at that paint
};

TStart Start(const QString& AProgram, const QStringList& AArguments) {
  QTemporaryDir home;
  QDir(home.path()).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LUMORA_FIRST_PAINT_PROBE));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(AProgram, AArguments);
  if (!process.waitForFinished(300000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  const QByteArray out = process.readAllStandardOutput();
  const auto value = [&](const char* AName) {
    const int at = out.indexOf(AName);
    return at < 0 ? -1 : out.mid(at + int(qstrlen(AName))).split('\n').front().toDouble();
  };
  return {value("cpu_ms="), value("rss_kb=") / 1e3};
}

void TimeStarts(benchmark::State& state, const QString& AProgram, const QStringList& AArguments) {
  double resident = 0;
  for (auto _ : state) {
    const TStart start = Start(AProgram, AArguments);
    if (start.Milliseconds < 0) {
      state.SkipWithError("the program did not paint its window");
      return;
    }
    state.SetIterationTime(start.Milliseconds / 1e3);
    resident += start.ResidentMB;
  }
  state.counters["rss_MB"] = resident / double(state.iterations());
}

void BM_StartEmptyMainWindow(benchmark::State& state) {
  TimeStarts(state, QStringLiteral(LUMORA_EMPTY_MAIN_WINDOW), {});
}
BENCHMARK(BM_StartEmptyMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartEmptyNote(benchmark::State& state) { TimeStarts(state, QStringLiteral(LUMORA_EDITOR), {}); }
BENCHMARK(BM_StartEmptyNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A note of `boxes` boxes of either kind named on the command line. Beside
// the memory held at the first paint: the file's size, and what the editor
// holds a box beyond the file and the empty editor (empty_rss_MB).
void BM_StartWithNote(benchmark::State& state) {
  const int boxes = int(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("start.lumo"));
  WriteFileText(path.toStdString(),
                R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : )" +
                    ForestJSON(boxes, static_cast<TKRTBoxFlowDiagramType>(state.range(1))) + " }] }");
  TimeStarts(state, QStringLiteral(LUMORA_EDITOR), {path});
  const double empty = Start(QStringLiteral(LUMORA_EDITOR), {}).ResidentMB;
  const double file = double(QFileInfo(path).size()) / 1e6;
  state.counters["file_MB"] = file;
  state.counters["empty_rss_MB"] = empty;
  state.counters["bytes_per_box_beyond_file"] = (state.counters["rss_MB"].value - empty - file) * 1e6 / boxes;
}
BENCHMARK(BM_StartWithNote)
    ->ArgsProduct({{1000}, {bfdtTransitionDiagram}})
    ->ArgNames({"boxes", "pad"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_StartWithNote)
    ->ArgsProduct({{100000, 1000000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
