#pragma once
// The real main window, unseen, holding a note of one sheet written to a
// temporary folder: the benchmarks that time what a user's keys and
// commands cost start from it.

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "LMMainForm.h"
#include "LMQuestions.h"

class TBenchNoteWindow {
 public:
  // ADiagram is the sheet's diagram object text.
  explicit TBenchNoteWindow(const std::string& ADiagram);
  TFLMMainForm& Form() const { return *FForm; }

 private:
  QTemporaryDir FDir;
  TLMScriptedQuestions FQuestions;
  std::unique_ptr<TFLMMainForm> FForm;
};
