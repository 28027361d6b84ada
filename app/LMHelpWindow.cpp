/*
 * Builds the rows of the key list and shows them in a dialog's table. LMHelpRows gathers them from
 * the key map, then from the menus by a recursive walk, then from fixed texts for the find bar,
 * the outline and the mouse. The rows are a snapshot taken at the call, which SetRows copies into
 * the table. LMPlainCaption serves the menu paths and the popup's items alike.
 */
#include "LMHelpWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include "LMKeyMap.h"

namespace {

QString KeyText(const QKeySequence& AKey) { return AKey.toString(QKeySequence::NativeText); }

// An item's keys: its short cuts, or the key the item only shows (the edit
// menu's items replay their keys through the key map and carry none).
QStringList ItemKeys(const QAction& AItem) {
  QStringList keys;
  for (const QKeySequence& key : AItem.shortcuts()) keys << KeyText(key);
  // Text after the tab is only display text to Qt, so it is parsed as a key here:
  // "元に戻す(&U)\tCtrl+Z" gives Ctrl+Z in the platform's spelling. Real short cuts, when there are
  // any, take precedence.
  const int tab = AItem.text().indexOf(QLatin1Char('\t'));
  if (keys.isEmpty() && tab >= 0)
    keys << KeyText(QKeySequence::fromString(AItem.text().mid(tab + 1), QKeySequence::PortableText));
  return keys;
}

// Walks submenus to any depth, growing the path on the way: the print item under "ファイル" ends up as
// "ファイル › 印刷...". An item without a key adds no row, and one with two short cuts adds two.
void AddMenuRows(const QMenu& AMenu, const QString& APath, std::vector<TLMHelpRow>& ARows) {
  for (const QAction* item : AMenu.actions()) {
    if (item->isSeparator()) continue;
    const QString path = APath + QStringLiteral(" › ") + LMPlainCaption(item->text());
    if (item->menu()) {
      AddMenuRows(*item->menu(), path, ARows);
      continue;
    }
    for (const QString& key : ItemKeys(*item)) ARows.push_back({key, QStringLiteral("メニュー"), path});
  }
}

QString U(const char* AText) { return QString::fromUtf8(AText); }

}  // namespace

QString LMPlainCaption(const QString& AText) {
  static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
  QString caption = AText.section(QLatin1Char('\t'), 0, 0);
  caption.remove(accessKey);
  // A doubled ampersand stands for a real one. It is parked as \x01 while the single ones are
  // removed, so "A && &B" becomes "A & B"; without the detour the real one would go too.
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return caption;
}

std::vector<TLMHelpRow> LMHelpRows(const QMenuBar& AMenus, const QMenu* ASheetPopup) {
  std::vector<TLMHelpRow> rows;
  for (const TLMKeyMapRow& r : LMKeyMapRows()) {
    // When must point to a string, an empty one for no condition; the place is then "図" without
    // brackets.
    const QString when = *r.When ? U(r.When) : QString();
    rows.push_back({KeyText(QKeySequence(r.Key)), QStringLiteral("図") + (when.isEmpty() ? QString() : QStringLiteral(" (") + when + QLatin1Char(')')), U(r.Does)});
  }
  for (const QAction* menu : AMenus.actions())
    if (menu->menu()) AddMenuRows(*menu->menu(), LMPlainCaption(menu->text()), rows);
  // From here on the texts are typed in by hand, so a change to the find bar, the outline or the
  // mouse handling has to be repeated here.
  const QString findBar = QStringLiteral("検索バー");
  rows.push_back({KeyText(QKeySequence(Qt::Key_Return)), findBar, QStringLiteral("次を検索")});
  rows.push_back({KeyText(QKeySequence(Qt::SHIFT | Qt::Key_Return)), findBar, QStringLiteral("前を検索")});
  rows.push_back({KeyText(QKeySequence(Qt::Key_Escape)), findBar, QStringLiteral("検索バーを閉じて図に戻る")});
  // The outline's own keys; the rest act there as on the diagram.
  const QString outline = QStringLiteral("アウトライン");
  rows.push_back({KeyText(QKeySequence(Qt::Key_Up)), outline, QStringLiteral("前の行")});
  rows.push_back({KeyText(QKeySequence(Qt::Key_Down)), outline, QStringLiteral("次の行")});
  rows.push_back({KeyText(QKeySequence(Qt::Key_Left)), outline, QStringLiteral("行を折りたたむ、または親の行へ")});
  rows.push_back({KeyText(QKeySequence(Qt::Key_Right)), outline, QStringLiteral("行を展開、または最初の子の行へ")});
  const QString mouse = QStringLiteral("マウス");
  const char* const mouseRows[][2] = {
      {"図形をクリック", "図形を選択"},
      {"図形をダブルクリック", "見出しを編集"},
      {"図形を別の図形へドラッグ", "その図形の遷移先に移す"},
      {"図形を右クリック", "図形を選択して編集メニューを表示"},
      {"アウトラインの行をダブルクリック", "その図形の見出しを編集"},
      {"アウトラインの行を別の行へドラッグ", "その図形の遷移先に移す"},
      {"アウトラインの行の印をクリック", "行を折りたたむ・展開"},
      {"ホイール", "図をスクロール"},
      {"Ctrl+ホイール", "ポインタの位置を中心に拡大・縮小"},
      {"シートのタブをクリック", "シートを表示"},
      {"シートのタブをダブルクリック", "シート名を変更"},
      {"シートのタブをドラッグ", "シートを並べ替える"},
      {"ファイルをウィンドウへドロップ", "ノートを開く"},
  };
  for (const auto& m : mouseRows) rows.push_back({U(m[0]), mouse, U(m[1])});
  if (ASheetPopup) {
    QStringList items;
    for (const QAction* item : ASheetPopup->actions())
      if (!item->isSeparator()) items << LMPlainCaption(item->text());
    rows.push_back({QStringLiteral("シートのタブを右クリック"), mouse, items.join(QStringLiteral("、"))});
  }
  return rows;
}

TFLMHelpWindow::TFLMHelpWindow(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("FLMHelpWindow"));
  setWindowTitle(QStringLiteral("キー操作一覧 - Lumora"));
  resize(640, 560);
  auto* layout = new QVBoxLayout(this);
  FKeys_grid = new QTableWidget(0, 3, this);
  FKeys_grid->setHorizontalHeaderLabels({QStringLiteral("キー・マウス"), QStringLiteral("場面"), QStringLiteral("操作")});
  FKeys_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FKeys_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FKeys_grid->verticalHeader()->hide();
  FKeys_grid->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(FKeys_grid);
}

void TFLMHelpWindow::SetRows(const std::vector<TLMHelpRow>& ARows) {
  // The rows must exist first, as setItem ignores a cell outside the table. A smaller count on a
  // later call drops the surplus rows, and the table owns and deletes the items.
  FKeys_grid->setRowCount(int(ARows.size()));
  for (int i = 0; i < int(ARows.size()); ++i) {
    const TLMHelpRow& r = ARows[size_t(i)];
    FKeys_grid->setItem(i, 0, new QTableWidgetItem(r.Key));
    FKeys_grid->setItem(i, 1, new QTableWidgetItem(r.Where));
    FKeys_grid->setItem(i, 2, new QTableWidgetItem(r.Does));
  }
  FKeys_grid->resizeColumnsToContents();
}

QString LMAboutText() {
  // One arg call with three values replaces all the marks in a single pass, so a percent sign in a
  // version text is not taken for another mark.
  return QStringLiteral("<h3>Lumora %1</h3>"
                        "<p>構造化ダイアグラムエディタ</p>"
                        "<p>ライセンス: プロプライエタリ (LicenseRef-proprietary)</p>"
                        "<p>Qt %2 (実行中) / Qt %3 (ビルド時)</p>")
      .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion()),
           QStringLiteral(QT_VERSION_STR));
}
