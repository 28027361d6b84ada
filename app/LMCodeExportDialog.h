#pragma once
// The question before コードとして書き出し… asks for a file name: which
// language to write, and whether the sheet on show or the whole note.

#include <QDialog>
#include <string>

#include "LMQuestions.h"

class QComboBox;
class QRadioButton;

class TFLMCodeExportDialog : public QDialog {
  Q_OBJECT

 public:
  // Proposes ADefault; ASheet names the sheet on show.
  TFLMCodeExportDialog(const TLMCodeExportChoice& ADefault, const std::string& ASheet, QWidget* AParent);
  TLMCodeExportChoice Choice() const;

  QComboBox* FLanguage_combo = nullptr;
  QRadioButton* FSheet_radio = nullptr;
  QRadioButton* FNote_radio = nullptr;
};
