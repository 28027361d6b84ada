/*
 * Builds a warning strip into a page's layout and keeps it hidden until ShowFor gives it a file
 * name. On looks for a bar on the page before making one, so calls through it share a bar, owned
 * by the page as its Qt parent.
 */
#include "LMChangedOnDiskBar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "LMMainFormLink.h"

TLMChangedOnDiskBar::TLMChangedOnDiskBar(QWidget* APage, std::function<void()> AReload) : QFrame(APage) {
  setObjectName(QStringLiteral("FChangedOnDisk_bar"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  FMessage_lbl = new QLabel(this);
  // A file name is text, never mark-up, and a long one must not widen the window.
  FMessage_lbl->setTextFormat(Qt::PlainText);
  FMessage_lbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FMessage_lbl->setForegroundRole(QPalette::ToolTipText);
  layout->addWidget(FMessage_lbl, 1);
  FReload_btn = new QPushButton(QStringLiteral("再読み込み"), this);
  FIgnore_btn = new QPushButton(QStringLiteral("無視"), this);
  for (QPushButton* button : {FReload_btn, FIgnore_btn}) {
    // The keyboard stays with the diagram.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
  }
  // The click does not hide the bar itself: that is left to the reload, so the warning stays if
  // the reload ends early.
  connect(FReload_btn, &QPushButton::clicked, this, [reload = std::move(AReload)] { GuardUserAction(reload); });
  connect(FIgnore_btn, &QPushButton::clicked, this, &QWidget::hide);
  hide();
  if (auto* page = qobject_cast<QBoxLayout*>(APage->layout())) page->insertWidget(0, this);
}

// AReload counts only when the bar is made; a bar found here keeps its first action.
TLMChangedOnDiskBar& TLMChangedOnDiskBar::On(QWidget& APage, const std::function<void()>& AReload) {
  if (TLMChangedOnDiskBar* bar = Find(APage)) return *bar;
  return *new TLMChangedOnDiskBar(&APage, AReload);
}

TLMChangedOnDiskBar* TLMChangedOnDiskBar::Find(const QWidget& APage) {
  return APage.findChild<TLMChangedOnDiskBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void TLMChangedOnDiskBar::ShowFor(const std::string& AFileName) {
  const QString name = QString::fromStdString(AFileName);
  FMessage_lbl->setText(QStringLiteral("ファイルが他のプログラムで変更されています。 ") + name);
  // The label may be cut to the page's width, so the tooltip carries the whole name.
  FMessage_lbl->setToolTip(name);
  show();
}
