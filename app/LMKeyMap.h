#pragma once
// Keys as the key map names them: the platform's virtual-key codes and a set
// of modifiers, and menu short cuts stored as one number (the key code in the
// low byte plus 16384 for Ctrl, 8192 for Shift, 32768 for Alt).

#include <QKeyCombination>
#include <cstdint>
#include <vector>

class QKeyEvent;

using TLMKey = std::uint16_t;

enum : TLMKey {
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_B = 66,
  VK_C = 67,
  VK_P = 80,
  VK_S = 83,
  VK_V = 86,
  VK_X = 88,
  VK_Y = 89,
  VK_Z = 90,
  VK_F2 = 113,
};

enum TLMShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TLMShiftState = unsigned;

using TLMShortCut = std::uint16_t;
enum : TLMShortCut { scShift = 8192, scCtrl = 16384, scAlt = 32768 };

// The key code of a Qt key event, or 0 for a key without one. Back-tab (Qt's
// name for Shift+Tab) is Tab.
TLMKey KeyCodeOf(const QKeyEvent& AEvent);
TLMShiftState ShiftStateOf(const QKeyEvent& AEvent);

void ShortCutToKey(TLMShortCut AShortCut, TLMKey& AKey, TLMShiftState& AShift);
// The short cut's text as a menu shows it, e.g. "Ctrl+Insert".
const char* ShortCutText(TLMShortCut AShortCut);

// The key map's rules as the help lists them: a key (a Qt key combination)
// and what it does. The map itself lives in the main window's FormKeyDown;
// a test holds the two together, so a key added there must be added here.
struct TLMKeyMapRow {
  QKeyCombination Key;
  const char* When;  // when the key acts, empty for always
  const char* Does;
};
const std::vector<TLMKeyMapRow>& LMKeyMapRows();
