#include "LMSettings.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include "KRTJsonConf.h"

namespace {

std::string ItemKey(int i) { return "History/Item" + std::to_string(i); }

QAction* FindEntry(const QMenu& menu, const std::string& name) {
  for (QAction* a : menu.actions())
    if (HistoryFileName(*a) == name) return a;
  return nullptr;
}

QAction* NewEntry(QMenu& menu, const std::string& name) {
  auto* item = new QAction(&menu);
  const QString qname = QString::fromStdString(name);
  item->setData(qname);
  // A "&" in a path is no access key.
  item->setText(QString(qname).replace(QLatin1Char('&'), QStringLiteral("&&")));
  return item;
}

}  // namespace

void SaveFormBounds(TKRTJsonConf& AConf, const QWidget& AForm) {
  AConf.SetValue("Screen/Top", AForm.y());
  AConf.SetValue("Screen/Left", AForm.x());
  AConf.SetValue("Screen/Width", AForm.width());
  AConf.SetValue("Screen/Height", AForm.height());
}

void LoadFormBounds(TKRTJsonConf& AConf, QWidget& AForm) {
  const int top = AConf.GetValue("Screen/Top", AForm.y());
  AForm.move(AForm.x(), top);
  const int left = AConf.GetValue("Screen/Left", AForm.x());
  AForm.move(left, AForm.y());
  const int width = AConf.GetValue("Screen/Width", AForm.width());
  AForm.resize(width, AForm.height());
  const int height = AConf.GetValue("Screen/Height", AForm.height());
  AForm.resize(AForm.width(), height);
}

void KeepFormOnScreen(QWidget& AForm) {
  const QRect bounds(AForm.pos(), AForm.size());
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(bounds)) return;
  if (const QScreen* primary = QGuiApplication::primaryScreen())
    AForm.move(primary->availableGeometry().topLeft());
}

void SaveHistory(TKRTJsonConf& AConf, const QMenu& AMenuItem) {
  const QList<QAction*> items = AMenuItem.actions();
  for (int i = 0; i < items.size(); ++i) AConf.SetValue(ItemKey(i), HistoryFileName(*items[i]));
}

void LoadHistory(TKRTJsonConf& AConf, QMenu& AMenuItem, const TLMHistoryClick& AOnClick) {
  for (QAction* a : AMenuItem.actions()) delete a;
  for (int i = 0;; ++i) {
    const std::string name = AConf.GetValue(ItemKey(i), std::string());
    if (name.empty()) break;
    if (!QFileInfo(QString::fromStdString(name)).isFile()) continue;
    if (FindEntry(AMenuItem, name)) continue;
    QAction* item = NewEntry(AMenuItem, name);
    AMenuItem.addAction(item);
    SetHistoryClick(*item, AOnClick);
  }
}

QAction* AddHistory(QMenu& AMenuItem, const std::string& AFileName, int AMaxCount) {
  if (AFileName.empty()) return nullptr;
  QAction* item = FindEntry(AMenuItem, AFileName);
  const bool isNew = !item;
  if (isNew) item = NewEntry(AMenuItem, AFileName);
  const QList<QAction*> items = AMenuItem.actions();
  if (!items.isEmpty() && items.first() == item) return item;
  AMenuItem.insertAction(items.isEmpty() ? nullptr : items.first(), item);
  if (isNew) {
    QList<QAction*> now = AMenuItem.actions();
    for (int i = int(now.size()) - 1; i >= AMaxCount && i >= 0; --i) delete now[i];
  }
  return item;
}

std::string HistoryFileName(const QAction& AItem) { return AItem.data().toString().toStdString(); }

void SetHistoryClick(QAction& AItem, const TLMHistoryClick& AOnClick) {
  QObject::disconnect(&AItem, &QAction::triggered, nullptr, nullptr);
  QAction* item = &AItem;
  QObject::connect(&AItem, &QAction::triggered, [item, AOnClick] {
    if (AOnClick) AOnClick(item);
  });
}
