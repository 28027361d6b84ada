#pragma once
// What the settings file keeps between runs: the main window's place and size
// ("Screen/…") and the recently used note files ("History/Item0", "Item1", …),
// shown as the entries of a submenu, the most recent first.

#include <QList>
#include <QRect>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;
class TKRTJsonConf;

using TLMHistoryClick = std::function<void(QAction* Sender)>;

// The number of recent files kept, in the menu and in the file.
constexpr int LMHistoryLimit = 10;

void SaveFormBounds(TKRTJsonConf& AConf, const QWidget& AForm);
// Each bound keeps the window's current value when the file has none.
void LoadFormBounds(TKRTJsonConf& AConf, QWidget& AForm);
// Brings a restored window back where it can be taken hold of: see
// PlaceOnScreens, with the screens' available areas, the primary one first.
void KeepFormOnScreen(QWidget& AForm);

// The bounds (frame position, window size) of a window so that the strip of
// ATitleHeight pixels at its top, its title and menu bar, lies wholly on the
// screens AScreens: the bounds unchanged when it does; else moved the least
// onto the screen the window overlaps most (the first one when it overlaps
// none). Never larger than the screen it is on.
QRect PlaceOnScreens(const QRect& ABounds, int ATitleHeight, const QList<QRect>& AScreens);

// Replaces the history in the file by the menu's entries.
void SaveHistory(TKRTJsonConf& AConf, const QMenu& AMenuItem);
// Rebuilds the entries from the first LMHistoryLimit usable items: stops at
// the first missing or empty item, skips names of files that no longer exist
// and names already listed.
void LoadHistory(TKRTJsonConf& AConf, QMenu& AMenuItem, const TLMHistoryClick& AOnClick);
// Puts the name at the top (moving an entry of the same name, letter case
// counting), keeps at most AMaxCount entries, and answers the entry; nullptr
// for an empty name.
QAction* AddHistory(QMenu& AMenuItem, const std::string& AFileName, int AMaxCount);

// The full file name an entry stands for.
std::string HistoryFileName(const QAction& AItem);
// Makes AOnClick the entry's one click handler.
void SetHistoryClick(QAction& AItem, const TLMHistoryClick& AOnClick);
