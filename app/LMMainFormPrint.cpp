// Printing the sheet on show through Qt's print preview, with a choice of
// the two layouts on the preview's tool bar.
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMDiagramPrint.h"
#include "LMMainForm.h"

void TFLMMainForm::Print() {
  CommitCaption();
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, this);
  auto* layout = new QComboBox(&dialog);
  layout->addItem(QStringLiteral("1 ページに収める"), int(TLMPrintLayout::FitToPage));
  layout->addItem(QStringLiteral("実寸 (複数ページ)"), int(TLMPrintLayout::FullSize));
  if (auto* bar = dialog.findChild<QToolBar*>()) bar->addWidget(layout);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* APrinter) {
    Guard([&] { PrintDiagram(*D->Diagram(), *APrinter, TLMPrintLayout(layout->currentData().toInt())); });
  });
  if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
    connect(layout, &QComboBox::currentIndexChanged, preview, &QPrintPreviewWidget::updatePreview);
  dialog.exec();
}
