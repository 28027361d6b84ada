#pragma once
// The bar above a note's diagram that tells, at once and without a question,
// that another program changed the note's file while the note holds unsaved
// changes. "再読み込み" reads the file again, giving up the changes; "無視"
// hides the bar and keeps them (the next Save still asks before it
// overwrites the file).

#include <QFrame>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

class TLMChangedOnDiskBar : public QFrame {
  Q_OBJECT

 public:
  // Placed at the top of APage's layout, hidden. AReload reads the note's
  // file again (and hides the bar, as every read and save of the file does).
  TLMChangedOnDiskBar(QWidget* APage, std::function<void()> AReload);

  // The bar of the page, made when first needed.
  static TLMChangedOnDiskBar& On(QWidget& APage, const std::function<void()>& AReload);
  // The bar of the page, or nullptr while none was made.
  static TLMChangedOnDiskBar* Find(const QWidget& APage);

  // Tells of the change to the file AFileName.
  void ShowFor(const std::string& AFileName);

  QLabel* FMessage_lbl = nullptr;
  QPushButton* FReload_btn = nullptr;
  QPushButton* FIgnore_btn = nullptr;
};
