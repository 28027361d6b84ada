#pragma once
// A PDF export window that is created at start but has no behaviour and is
// never shown; the export menu writes PDF files without it.

#include <QDialog>

class QFrame;
class QPushButton;

class TFLMExportPDFForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFLMExportPDFForm(QWidget* AParent = nullptr);

  QFrame* Panel1;
  QFrame* Bevel1;
  QPushButton* FOk_btn;
  QPushButton* FCancel_btn;
};
