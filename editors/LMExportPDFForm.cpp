/*
 * Builds a dialog whose controls sit at fixed pixel positions, without a layout, so they neither
 * move nor grow when the window is resized.
 */
#include "LMExportPDFForm.h"

#include <QFrame>
#include <QPushButton>

TFLMExportPDFForm::TFLMExportPDFForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("FLMExportPDFForm"));
  setWindowTitle(QStringLiteral("PDFエクスポート"));
  resize(719, 545);
  Panel1 = new QFrame(this);
  // The bar fills the bottom 40 pixels, from y = 505 to 545.
  Panel1->setGeometry(0, 545 - 40, 719, 40);
  Bevel1 = new QFrame(Panel1);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel1->setGeometry(0, 0, 719, 2);
  FOk_btn = new QPushButton(QStringLiteral("OK"), Panel1);
  FOk_btn->setGeometry(719 - 193, 8, 90, 25);
  FCancel_btn = new QPushButton(QStringLiteral("キャンセル"), Panel1);
  FCancel_btn->setGeometry(719 - 97, 8, 90, 25);
  // The buttons have no handlers: the window does nothing.
}
