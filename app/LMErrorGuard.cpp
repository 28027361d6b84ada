#include "LMErrorGuard.h"

#include <cstdio>
#include <exception>

#include "LMQuestions.h"

namespace {
const char* const UnknownFailure = "予期しないエラーが発生しました。";
}

bool LMGuard(ILMQuestions& AQuestions, const std::function<void()>& AWork) {
  try {
    AWork();
    return true;
  } catch (const std::exception& e) {
    AQuestions.ShowError(e.what());
  } catch (...) {
    AQuestions.ShowError(UnknownFailure);
  }
  return false;
}

bool TLMApplication::notify(QObject* AReceiver, QEvent* AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumora: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "lumora: %s\n", UnknownFailure);
  }
  return false;
}
