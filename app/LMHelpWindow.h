#pragma once
// The key list of the help menu: every key and mouse action with what it
// does, built when it is shown from the key map's rules and from the menus
// themselves (each item with its key), so it cannot drift from either.

#include <QDialog>
#include <QString>
#include <vector>

class QMenu;
class QMenuBar;
class QTableWidget;

struct TLMHelpRow {
  QString Key;    // the key as the menus show it, or the mouse action
  QString Where;  // the menu item, or when the key acts
  QString Does;
};

// The key map's rules, then every menu item that has a key (in menu order),
// the find bar's keys and the mouse; the sheet popup's items come with the
// right click on a sheet's tab.
std::vector<TLMHelpRow> LMHelpRows(const QMenuBar& AMenus, const QMenu* ASheetPopup);
// A menu item's caption without its access key and its key text.
QString LMPlainCaption(const QString& AText);

class TFLMHelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TFLMHelpWindow(QWidget* AParent);
  void SetRows(const std::vector<TLMHelpRow>& ARows);

  QTableWidget* FKeys_grid = nullptr;
};

// "Lumora について": the version, the licence and the Qt version.
QString LMAboutText();
