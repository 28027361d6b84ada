// Loaded into a program (LD_PRELOAD) to time its start: when the first paint
// of its main window has been drawn, prints the processor time the process
// has used since it started ("cpu_ms=…") and the memory it holds then
// ("rss_kb=…"), and ends it there.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

double ProcessMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The resident memory, from the kernel's own account of the process.
long ResidentKilobytes() {
  long kb = -1;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
  }
  return kb;
}

class TFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::Paint || FSeen || !qobject_cast<QMainWindow*>(AObject)) return false;
    FSeen = true;
    // Every widget of the window paints in the same pass: the time is taken
    // once the pass is over.
    QTimer::singleShot(0, [] {
      std::printf("cpu_ms=%.3f\nrss_kb=%ld\n", ProcessMilliseconds(), ResidentKilobytes());
      std::fflush(stdout);
      std::_Exit(0);
    });
    return false;
  }

 private:
  bool FSeen = false;
};

void InstallProbe() { qApp->installEventFilter(new TFirstPaint); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
