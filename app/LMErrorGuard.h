#pragma once
// Qt is not exception-safe: wherever Qt calls into the editor for a user
// action (menu, tool button, key, drop, dialog button, timer) the work runs
// through this guard, which shows a failure's text and lets the program go on.

#include <QApplication>
#include <functional>

class ILMQuestions;

// Runs the work; a failure is shown with AQuestions.ShowError. Answers
// whether the work ran to its end.
bool LMGuard(ILMQuestions& AQuestions, const std::function<void()>& AWork);

// The last safety net: anything that still escapes an event handler is
// reported on standard error instead of unwinding through Qt.
class TLMApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* AReceiver, QEvent* AEvent) override;
};
