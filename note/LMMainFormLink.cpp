/*
 * Holds one plain pointer to the registered main window, which it does not own, and forwards calls
 * through it only while it is set.
 */
#include "LMMainFormLink.h"

#include <QtGlobal>
#include <exception>

namespace {
ILNMainForm* GMainForm = nullptr;
}

ILNMainForm* LNMainForm() { return GMainForm; }

void SetLNMainForm(ILNMainForm* AMainForm) { GMainForm = AMainForm; }

void ExecuteCommand(const std::string& AText) {
  if (GMainForm) GMainForm->ExecuteCommand(AText);
}

void CommitCaption() {
  if (GMainForm) GMainForm->CommitCaption();
}

void GuardUserAction(const std::function<void()>& AWork) {
  // Exceptions not derived from std::exception pass through.
  try {
    AWork();
  } catch (const std::exception& e) {
    if (GMainForm) {
      GMainForm->ReportError(e.what());
    } else {
      qWarning("%s", e.what());
    }
  }
}
