/*
 * Keeps the main window's bounds and the recent files menu in the settings file, and repairs what
 * is read back. Bounds are loaded first and then fitted to the screens present now, with
 * PlaceOnScreens doing the geometry apart from any window. The menu itself is the history: each
 * action carries its full file name as data, and adding, saving and loading all work on the
 * actions in menu order.
 */
#include "LMSettings.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "KRTJsonConf.h"

namespace {

const char* const HistoryPath = "History";
const char* const HistoryItem = "Item";

QAction* FindEntry(const QMenu& menu, const std::string& name) {
  for (QAction* a : menu.actions())
    if (HistoryFileName(*a) == name) return a;
  return nullptr;
}

// The name is kept unaltered as data and only the text is escaped: "R&D.lumo" shows from
// "R&&D.lumo". The menu owns the action, but it is not listed until the caller inserts it.
QAction* NewEntry(QMenu& menu, const std::string& name) {
  auto* item = new QAction(&menu);
  const QString qname = QString::fromStdString(name);
  item->setData(qname);
  // A "&" in a path is no access key.
  item->setText(QString(qname).replace(QLatin1Char('&'), QStringLiteral("&&")));
  return item;
}

}  // namespace

// x and y include the window frame while width and height do not; move and resize take the same
// pairs, so a saved window comes back unshifted.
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

// The primary screen goes first because PlaceOnScreens settles ties, including no overlap at all,
// in favour of the first.
void KeepFormOnScreen(QWidget& AForm) {
  QList<QRect> screens;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screens.append(primary->availableGeometry());
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) screens.append(screen->availableGeometry());
  if (screens.isEmpty()) return;
  // The frame's top edge above the window, known once a window manager framed it.
  const int frameTop = AForm.geometry().top() - AForm.frameGeometry().top();
  const int titleHeight = frameTop + AForm.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const QRect placed = PlaceOnScreens(QRect(AForm.pos(), AForm.size()), titleHeight, screens);
  AForm.move(placed.topLeft());
  AForm.resize(placed.size());
}

QRect PlaceOnScreens(const QRect& ABounds, int ATitleHeight, const QList<QRect>& AScreens) {
  if (AScreens.isEmpty()) return ABounds;
  const auto overlap = [&](const QRect& screen) {
    const QRect common = screen.intersected(ABounds);
    // 64 bits, so the area of a large overlap cannot overflow an int.
    return qint64(common.width()) * common.height();
  };
  const QRect screen = *std::max_element(AScreens.begin(), AScreens.end(), [&](const QRect& a, const QRect& b) {
    return overlap(a) < overlap(b);
  });
  // Shrinking comes first: a window larger than the screen would give the clamps below a lower
  // limit above the upper one.
  QRect placed(ABounds.topLeft(), ABounds.size().boundedTo(screen.size()));
  // Every screen is subtracted from the title strip, so one that spans two adjoining screens
  // counts as covered. At least one pixel is tested, as an empty strip would always pass.
  QRegion uncovered(QRect(placed.left(), placed.top(), placed.width(), std::max(ATitleHeight, 1)));
  for (const QRect& s : AScreens) uncovered -= s;
  if (uncovered.isEmpty()) return placed;
  // QRect's right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a window 800
  // wide at 1800 moves to 1920 - 800 = 1120.
  placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - placed.width()));
  placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - placed.height()));
  return placed;
}

void SaveHistory(TKRTJsonConf& AConf, const QMenu& AMenuItem) {
  std::vector<std::string> names;
  for (const QAction* item : AMenuItem.actions()) names.push_back(HistoryFileName(*item));
  AConf.SetStringList(HistoryPath, HistoryItem, names);
}

void LoadHistory(TKRTJsonConf& AConf, QMenu& AMenuItem, const TLMHistoryClick& AOnClick) {
  // actions() answers a copy of the list, so deleting an action, which also takes it out of the
  // menu, does not disturb the loop.
  for (QAction* a : AMenuItem.actions()) delete a;
  int count = 0;
  for (const std::string& name : AConf.GetStringList(HistoryPath, HistoryItem)) {
    // count rises only for entries added, so skipped names do not use up the limit.
    if (name.empty() || count == LMHistoryLimit) break;
    if (!QFileInfo(QString::fromStdString(name)).isFile()) continue;
    if (FindEntry(AMenuItem, name)) continue;
    QAction* item = NewEntry(AMenuItem, name);
    AMenuItem.addAction(item);
    SetHistoryClick(*item, AOnClick);
    ++count;
  }
}

QAction* AddHistory(QMenu& AMenuItem, const std::string& AFileName, int AMaxCount) {
  if (AFileName.empty()) return nullptr;
  QAction* item = FindEntry(AMenuItem, AFileName);
  const bool isNew = !item;
  if (isNew) item = NewEntry(AMenuItem, AFileName);
  const QList<QAction*> items = AMenuItem.actions();
  if (!items.isEmpty() && items.first() == item) return item;
  // insertAction moves an action already in the menu, so a known name changes place without a
  // second entry. A null position appends to the empty menu.
  AMenuItem.insertAction(items.isEmpty() ? nullptr : items.first(), item);
  if (isNew) {
    QList<QAction*> now = AMenuItem.actions();
    // Only a new entry can make the menu too long. Deleting runs from the end, so the oldest go:
    // with a limit of 10 and 11 entries, index 10 is removed.
    for (int i = int(now.size()) - 1; i >= AMaxCount && i >= 0; --i) delete now[i];
  }
  return item;
}

std::string HistoryFileName(const QAction& AItem) { return AItem.data().toString().toStdString(); }

void SetHistoryClick(QAction& AItem, const TLMHistoryClick& AOnClick) {
  // Drops every earlier handler first; otherwise a second call would make one click run both.
  QObject::disconnect(&AItem, &QAction::triggered, nullptr, nullptr);
  QAction* item = &AItem;
  QObject::connect(&AItem, &QAction::triggered, [item, AOnClick] {
    if (AOnClick) AOnClick(item);
  });
}
