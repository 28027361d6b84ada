/*
 * Joins a line edit and a browse button in one row; the edit's text is the only store of the file
 * name. Browse opens a save dialog on that name and writes the choice back, while a cancelled
 * dialog leaves the text alone.
 */
#include "LMFileNameEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QStringList>
#include <QToolButton>

#include "LMJapaneseFileDialog.h"

namespace {

// "label|pattern|label|pattern" as the file dialog writes it: "label (pattern);;…".
QString DialogFilter(const QString& filter) {
  // "A|*.a|B|*.b" becomes "A (*.a);;B (*.b)". A label left without a pattern at the end is
  // dropped, and an empty filter gives an empty string.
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
  QFileDialog dialog(this, FDialogTitle, FileName(), DialogFilter(FFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // An existing file is replaced without a question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  LMMakeFileDialogJapanese(dialog);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SetFileName(dialog.selectedFiles().first());
}
