#include "LMKeyMap.h"

#include <QKeyEvent>

TLMKey KeyCodeOf(const QKeyEvent& AEvent) {
  const int key = AEvent.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return TLMKey(key);  // the same codes
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return TLMKey(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return TLMKey(112 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

TLMShiftState ShiftStateOf(const QKeyEvent& AEvent) {
  const Qt::KeyboardModifiers m = AEvent.modifiers();
  TLMShiftState s = 0;
  if (m & Qt::ShiftModifier || AEvent.key() == Qt::Key_Backtab) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

void ShortCutToKey(TLMShortCut AShortCut, TLMKey& AKey, TLMShiftState& AShift) {
  AKey = AShortCut & 0xFF;
  AShift = 0;
  if (AShortCut & scShift) AShift |= ssShift;
  if (AShortCut & scCtrl) AShift |= ssCtrl;
  if (AShortCut & scAlt) AShift |= ssAlt;
}

const char* ShortCutText(TLMShortCut AShortCut) {
  switch (AShortCut) {
    case VK_TAB: return "Tab";
    case VK_INSERT: return "Insert";
    case VK_INSERT | scCtrl: return "Ctrl+Insert";
    case VK_DELETE: return "Delete";
    case VK_Z | scCtrl: return "Ctrl+Z";
    case VK_Y | scCtrl: return "Ctrl+Y";
    case VK_X | scCtrl: return "Ctrl+X";
    case VK_C | scCtrl: return "Ctrl+C";
    case VK_C | scCtrl | scShift: return "Ctrl+Shift+C";
    case VK_V | scCtrl: return "Ctrl+V";
    default: return "";
  }
}
