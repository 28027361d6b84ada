/*
 * Asks for a language and a scope, starting from the caller's last or default choice, and hands
 * both back as one value. The constructor fills the widgets and Choice reads them as they stand,
 * also after a cancel, so the caller has to look at the dialog's result first.
 */
#include "LMCodeExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFLMCodeExportDialog::TFLMCodeExportDialog(const TLMCodeExportChoice& ADefault, const std::string& ASheet,
                                           QWidget* AParent)
    : QDialog(AParent) {
  setWindowTitle(QStringLiteral("コードとして書き出し"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FLanguage_combo = new QComboBox(this);
  for (const TLCLanguage l : kLCLanguages) {
    const std::string_view caption = LCLanguageCaption(l);
    // The language travels as item data, so Choice does not depend on the order of the list.
    FLanguage_combo->addItem(QString::fromUtf8(caption.data(), int(caption.size())), int(l));
    // The entry just added is the last one, hence count minus one.
    if (l == ADefault.Language) FLanguage_combo->setCurrentIndex(FLanguage_combo->count() - 1);
  }
  form->addRow(QStringLiteral("言語(&L):"), FLanguage_combo);
  layout->addLayout(form);
  FSheet_radio = new QRadioButton(QStringLiteral("表示中のシート「%1」(&S)").arg(QString::fromStdString(ASheet)), this);
  FNote_radio = new QRadioButton(QStringLiteral("ノート全体(&N)"), this);
  (ADefault.WholeNote ? FNote_radio : FSheet_radio)->setChecked(true);
  layout->addWidget(FSheet_radio);
  layout->addWidget(FNote_radio);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("書き出す…"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

TLMCodeExportChoice TFLMCodeExportDialog::Choice() const {
  return {TLCLanguage(FLanguage_combo->currentData().toInt()), FNote_radio->isChecked()};
}
