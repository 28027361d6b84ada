#include "LMCloseOnSignal.h"

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the message loop reads the
// other end and closes the window there.
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe[0], &byte, 1);
}

}  // namespace

void CloseOnTerminationSignals(QWidget* AWindow) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, AWindow);
  QObject::connect(notifier, &QSocketNotifier::activated, AWindow, [AWindow] {
    char byte;
    [[maybe_unused]] const ssize_t got = ::read(SignalPipe[1], &byte, 1);
    AWindow->close();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}
