#pragma once
// The dialog that writes the diagram on show to a PNG, JPEG or BMP file,
// with a transparent or a filled background, at a chosen scale. Created
// once; it keeps the format, the background, the colour and the scale
// between uses and proposes a fresh file name each time it is shown.

#include <QDialog>
#include <functional>
#include <string>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TKRTBoxFlowScrollDiagram;
class TLMColorButton;
class TLMFileNameEdit;

// The note on show: its file name (empty when never saved) and its view;
// no view when no note is open.
struct TLMExportTarget {
  std::string FileName;
  TKRTBoxFlowScrollDiagram* Diagram = nullptr;
};

// Runs a user action so that its failure is shown and goes no further;
// answers whether the action ran to its end.
using TLMErrorGuard = std::function<bool(const std::function<void()>&)>;

class TFLMExportImageForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFLMExportImageForm(QWidget* AParent = nullptr);

  void SetTarget(std::function<TLMExportTarget()> ATarget) { FTarget = std::move(ATarget); }
  // Without a guard of the program's, failures are shown in a message box.
  void SetErrorGuard(TLMErrorGuard AGuard) { FGuard = std::move(AGuard); }

  // The selected format's extension (".png", ".jpg", ".bmp") and filter label.
  QString Extension() const;
  QString FilterLabel() const;

  void FormShow();
  void FImageExt_rgrpClick();
  // Writes the picture, then closes with OK; a failure leaves the dialog open.
  void FOk_btnClick();
  void FCancel_btnClick();

  // --- the form's components
  QFrame* Panel1;
  QFrame* Bevel1;
  QPushButton* FOk_btn;
  QPushButton* FCancel_btn;
  QFrame* Panel2;
  QFrame* Panel3;
  QGroupBox* FImageExt_rgrp;
  QButtonGroup* FImageExt_items;
  QGroupBox* FBackground_grp;
  QRadioButton* FTranse_rbtn;
  QRadioButton* FFill_rbtn;
  TLMColorButton* FBackgroundColor_btn;
  QLabel* FScale_lbl;
  QComboBox* FScale_cmb;
  QFrame* Panel4;
  QLabel* Label2;
  TLMFileNameEdit* FFileName_ed;

  int ImageExtIndex() const;
  void SetImageExtIndex(int AIndex);
  // How many times the diagram's size the picture is drawn.
  double Scale() const;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void Export();

  std::function<TLMExportTarget()> FTarget;
  TLMErrorGuard FGuard;
};

// A name with the extension of its last path component replaced by AExtension
// (or AExtension appended when it has none); "/" and "\" both separate paths.
QString ReplaceFileExtension(const QString& AName, const QString& AExtension);
