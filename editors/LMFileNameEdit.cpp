#include "LMFileNameEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QStringList>
#include <QToolButton>

namespace {

// "label|pattern|label|pattern" as the file dialog writes it: "label (pattern);;…".
QString DialogFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    entries << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
  return entries.join(QStringLiteral(";;"));
}

}  // namespace

TLMFileNameEdit::TLMFileNameEdit(QWidget* AParent)
    : QWidget(AParent), FEdit(new QLineEdit(this)), FBrowse(new QToolButton(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(FEdit, 1);
  row->addWidget(FBrowse);
  FBrowse->setText(QStringLiteral("..."));
  connect(FBrowse, &QToolButton::clicked, this, &TLMFileNameEdit::Browse);
}

void TLMFileNameEdit::Browse() {
  // No dialog options: an existing file is replaced without a question.
  const QString name = QFileDialog::getSaveFileName(this, FDialogTitle, FileName(),
                                                    DialogFilter(FFilter), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (!name.isEmpty()) SetFileName(name);
}
