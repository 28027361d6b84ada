// Printing the sheet on show through Qt's print preview, with the choice of
// the two layouts and of a footer on the preview's tool bar.
#include <QCheckBox>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMDiagramPrint.h"
#include "LMMainForm.h"
#include "LMNote.h"

// Shows the sheet's diagram in a modal print preview and draws its pages anew each time the
// preview asks for them. The caption edit is committed before anything is drawn, and with no
// diagram no dialog opens. Two controls on the preview's tool bar supply the options for each
// drawing, and changing either one asks for another.
void TFLMMainForm::Print() {
  CommitCaption();
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D) return;
  const TLNSheet* sheet = CurrentNote() ? CurrentNote()->CurrentSheet() : nullptr;
  const QString sheetName = sheet ? QString::fromStdString(sheet->Caption()) : QString();
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, this);
  auto* layout = new QComboBox(&dialog);
  layout->addItem(QStringLiteral("1 ページに収める"), int(TLMPrintLayout::FitToPage));
  layout->addItem(QStringLiteral("実寸 (複数ページ)"), int(TLMPrintLayout::FullSize));
  auto* footer = new QCheckBox(QStringLiteral("ページ番号とシート名"), &dialog);
  if (auto* bar = dialog.findChild<QToolBar*>()) {
    bar->addWidget(layout);
    bar->addWidget(footer);
  }
  // Capturing the locals by reference works because exec() below does not return until the preview
  // closes.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* APrinter) {
    TLMPrintOptions options;
    // The enum value travels as the item's data, so the items can be reordered or reworded freely.
    options.Layout = TLMPrintLayout(layout->currentData().toInt());
    options.Footer = footer->isChecked();
    options.SheetName = sheetName;
    Guard([&] { PrintDiagram(*D->Diagram(), *APrinter, options); });
  });
  if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
    // Without these two connections a changed choice would not show until something else made the
    // preview repaint.
    connect(layout, &QComboBox::currentIndexChanged, preview, &QPrintPreviewWidget::updatePreview);
    connect(footer, &QCheckBox::toggled, preview, &QPrintPreviewWidget::updatePreview);
  }
  dialog.exec();
}
