#pragma once
// A file-name edit with a browse button that opens a save dialog.

#include <QLineEdit>
#include <QString>
#include <QWidget>

class QToolButton;

class TLMFileNameEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TLMFileNameEdit(QWidget* AParent = nullptr);

  QString FileName() const { return FEdit->text(); }
  void SetFileName(const QString& AName) { FEdit->setText(AName); }
  // Pairs of a label and a pattern, all separated by "|": "PNG (.png)|*.png".
  QString Filter() const { return FFilter; }
  void SetFilter(const QString& AFilter) { FFilter = AFilter; }
  QString DialogTitle() const { return FDialogTitle; }
  void SetDialogTitle(const QString& ATitle) { FDialogTitle = ATitle; }

  QLineEdit* Edit() const { return FEdit; }
  QToolButton* BrowseButton() const { return FBrowse; }

 private:
  void Browse();

  QLineEdit* FEdit;
  QToolButton* FBrowse;
  QString FFilter;
  QString FDialogTitle;
};
