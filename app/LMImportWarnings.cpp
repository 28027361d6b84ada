/*
 * Shows import warnings as lines of a dock and passes the target of a chosen line to a callback.
 * The list widget and FTargets run in parallel, row n belonging to entry n, so Add appends to both
 * and Clear empties both; sorting or removing lines in one alone would lead to the wrong boxes.
 * Add can run several times, once per source, before ShowList.
 */
#include "LMImportWarnings.h"

#include <QFileInfo>
#include <QListWidget>

TFLMImportWarnings::TFLMImportWarnings(std::function<void(const TLMWarningTarget&)> AGo, QWidget* AParent)
    : QDockWidget(QStringLiteral("取り込みの警告"), AParent), FGo(std::move(AGo)) {
  setObjectName(QStringLiteral("FImportWarnings"));
  setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
  FWarnings_list = new QListWidget(this);
  FWarnings_list->setAccessibleName(QStringLiteral("取り込みの警告"));
  FWarnings_list->setToolTip(QStringLiteral("クリックするか Enter を押すと、その部分の図形を選択します"));
  setWidget(FWarnings_list);
  // A click goes there at once; Return (and a double click) activate.
  connect(FWarnings_list, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* AItem) { Go(FWarnings_list->row(AItem)); });
  connect(FWarnings_list, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* AItem) { Go(FWarnings_list->row(AItem)); });
  hide();
}

void TFLMImportWarnings::Clear() {
  FWarnings_list->clear();
  FTargets.clear();
}

void TFLMImportWarnings::Add(const std::string& AFile, QWidget* APage, const std::vector<TLCWarning>& AWarnings,
                             const std::vector<TLCBoxPlace>& APlaces) {
  const QString file = QFileInfo(QString::fromStdString(AFile)).fileName();
  for (std::size_t i = 0; i < AWarnings.size(); ++i) {
    FWarnings_list->addItem(QStringLiteral("%1 %2 行目: %3")
                                .arg(file)
                                .arg(AWarnings[i].Line)
                                .arg(QString::fromStdString(AWarnings[i].Text)));
    // A warning without a place still gets a target, so the two lists stay equally long.
    FTargets.push_back({APage, i < APlaces.size() ? APlaces[i] : TLCBoxPlace{}});
  }
}

void TFLMImportWarnings::ShowList() {
  if (FTargets.empty()) {
    hide();
    return;
  }
  show();
  raise();
  FWarnings_list->setCurrentRow(0);
  FWarnings_list->setFocus();
}

void TFLMImportWarnings::Go(int ARow) {
  // The page is a QPointer and may have become null since Add; the target is passed on all the
  // same, so FGo has to expect that.
  if (ARow >= 0 && ARow < int(FTargets.size())) FGo(FTargets[std::size_t(ARow)]);
}
