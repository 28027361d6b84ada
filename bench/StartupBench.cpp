// Processor time from a process's start to the first paint of its main
// window (offscreen), for the editor with an empty note, the editor with a
// note named on the command line, and a Qt program that only shows an empty
// main window: the floor. Each iteration starts the program anew with the
// probe loaded (startup/FirstPaintProbe.cpp), in folders of its own, so no
// settings, recovery copies or other editor take part.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "Forest.h"
#include "LMFileText.h"

namespace {

// The program's processor time to its first paint, in milliseconds; -1 when
// it did not report one.
double StartMilliseconds(const QString& AProgram, const QStringList& AArguments) {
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
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  const QByteArray out = process.readAllStandardOutput();
  const int at = out.indexOf("cpu_ms=");
  return at < 0 ? -1 : out.mid(at + 7).trimmed().toDouble();
}

void TimeStarts(benchmark::State& state, const QString& AProgram, const QStringList& AArguments) {
  for (auto _ : state) {
    const double ms = StartMilliseconds(AProgram, AArguments);
    if (ms < 0) {
      state.SkipWithError("the program did not paint its window");
      return;
    }
    state.SetIterationTime(ms / 1e3);
  }
}

void BM_StartEmptyMainWindow(benchmark::State& state) {
  TimeStarts(state, QStringLiteral(LUMORA_EMPTY_MAIN_WINDOW), {});
}
BENCHMARK(BM_StartEmptyMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartEmptyNote(benchmark::State& state) { TimeStarts(state, QStringLiteral(LUMORA_EDITOR), {}); }
BENCHMARK(BM_StartEmptyNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A note of `boxes` boxes named on the command line.
void BM_StartWithNote(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("start.lumo"));
  WriteFileText(path.toStdString(),
                R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : )" +
                    ForestJSON(int(state.range(0)), bfdtTransitionDiagram) + " }] }");
  TimeStarts(state, QStringLiteral(LUMORA_EDITOR), {path});
}
BENCHMARK(BM_StartWithNote)->Arg(1000)->ArgName("boxes")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
