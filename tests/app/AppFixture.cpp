/*
 * Reads the window's recent-file menu and page tabs back as plain strings for tests to compare,
 * and turns the words of a key script into Qt keys.
 */
#include "AppFixture.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <map>

#include "LMSettings.h"

std::vector<std::string> AppFixture::Recent() const {
  std::vector<std::string> out;
  for (QAction* a : Form->FOpenHistory_mitem->actions()) out.push_back(HistoryFileName(*a));
  return out;
}

std::vector<std::string> AppFixture::PageCaptions() const {
  std::vector<std::string> out;
  for (int i = 0; i < Form->FNotebook->count(); ++i) out.push_back(Form->FNotebook->tabText(i).toStdString());
  return out;
}

Qt::Key AppFixture::NamedKey(const std::string& name) {
  static const std::map<std::string, Qt::Key> keys = {
      {"Tab", Qt::Key_Tab},       {"Return", Qt::Key_Return}, {"Esc", Qt::Key_Escape},
      {"Left", Qt::Key_Left},     {"Up", Qt::Key_Up},         {"Right", Qt::Key_Right},
      {"Down", Qt::Key_Down},     {"Insert", Qt::Key_Insert}, {"Delete", Qt::Key_Delete},
      {"F2", Qt::Key_F2},         {"F1", Qt::Key_F1},         {"F3", Qt::Key_F3},         {"F6", Qt::Key_F6},         {"F7", Qt::Key_F7},
      {"PgDown", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp},
  };
  // Qt numbers its letter keys in a row like ASCII, so "S" gives Key_A + 18, Key_S. Keys() has
  // already cut off the modifiers.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return Qt::Key(Qt::Key_A + (name[0] - 'A'));
  const auto it = keys.find(name);
  // Key_unknown tells Keys() to type the word as text, so a key name absent from the map is typed
  // out.
  return it == keys.end() ? Qt::Key_unknown : it->second;
}
