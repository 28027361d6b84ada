#pragma once
// What the settings file keeps between runs: the main window's place and size
// ("Screen/…") and the recently used note files ("History/Item0", "Item1", …),
// shown as the entries of a submenu, the most recent first.

#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;
class TKRTJsonConf;

using TLMHistoryClick = std::function<void(QAction* Sender)>;

void SaveFormBounds(TKRTJsonConf& AConf, const QWidget& AForm);
// Each bound keeps the window's current value when the file has none.
void LoadFormBounds(TKRTJsonConf& AConf, QWidget& AForm);
// A window restored wholly off every screen (a monitor that is gone) is moved
// onto the primary screen, keeping its size.
void KeepFormOnScreen(QWidget& AForm);

void SaveHistory(TKRTJsonConf& AConf, const QMenu& AMenuItem);
// Rebuilds the entries: stops at the first missing or empty item, skips names
// of files that no longer exist and names already listed.
void LoadHistory(TKRTJsonConf& AConf, QMenu& AMenuItem, const TLMHistoryClick& AOnClick);
// Puts the name at the top (moving an entry of the same name, letter case
// counting), keeps at most AMaxCount entries, and answers the entry; nullptr
// for an empty name.
QAction* AddHistory(QMenu& AMenuItem, const std::string& AFileName, int AMaxCount);

// The full file name an entry stands for.
std::string HistoryFileName(const QAction& AItem);
// Makes AOnClick the entry's one click handler.
void SetHistoryClick(QAction& AItem, const TLMHistoryClick& AOnClick);
