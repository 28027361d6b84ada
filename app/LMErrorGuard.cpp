/*
 * Turns exceptions into messages at two levels: LMGuard hands them to the questions object, and
 * notify prints what still escapes an event handler.
 */
#include "LMErrorGuard.h"

#include <cstdio>
#include <exception>
#include <new>

#include "LMQuestions.h"

namespace {
const char* const UnknownFailure = "予期しないエラーが発生しました。";
// What runs out of memory with a file at hand (opening, saving) names the file itself.
const char* const NoMemory = "メモリが足りません。";
}

bool LMGuard(ILMQuestions& AQuestions, const std::function<void()>& AWork) {
  try {
    AWork();
    return true;
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so its handler must stand first or the library's own
    // text would be shown.
    AQuestions.ShowError(NoMemory);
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
