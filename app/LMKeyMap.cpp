/*
 * Translates between three forms of a key: Qt's key events, a virtual-key code with a modifier
 * set, and the packed short cut of a menu item. KeyCodeOf and ShiftStateOf read the two halves of
 * one event and belong together; ShortCutToKey splits a packed number into the same two halves, so
 * a menu click can be handled like a key press. The table at the end describes the keys in words
 * for the help list.
 */
#include "LMKeyMap.h"

#include <QKeyEvent>

TLMKey KeyCodeOf(const QKeyEvent& AEvent) {
  const int key = AEvent.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return TLMKey(key);  // the same codes
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return TLMKey(key);
  // F1 is 112 and the rest follow without gaps, so F2 gives 112 + 1 = 113, which is VK_F2.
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
  // KeyCodeOf turns Back-tab into a plain Tab, so Shift is set for it here even if the event's
  // modifiers lack it; otherwise it would act as Tab.
  if (m & Qt::ShiftModifier || AEvent.key() == Qt::Key_Backtab) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

void ShortCutToKey(TLMShortCut AShortCut, TLMKey& AKey, TLMShiftState& AShift) {
  // The flags lie above the low byte: Ctrl+Insert is 16384 + 45 = 16429, whose low byte is 45
  // again.
  AKey = AShortCut & 0xFF;
  AShift = 0;
  if (AShortCut & scShift) AShift |= ssShift;
  if (AShortCut & scCtrl) AShift |= ssCtrl;
  if (AShortCut & scAlt) AShift |= ssAlt;
}

// Matches whole numbers, so a combination not listed gives an empty text and a new edit menu item
// needs its case here. The help list parses these texts with QKeySequence, so they must be
// spellings it knows.
const char* ShortCutText(TLMShortCut AShortCut) {
  switch (AShortCut) {
    case VK_TAB: return "Tab";
    case VK_INSERT: return "Insert";
    case VK_INSERT | scCtrl: return "Ctrl+Insert";
    case VK_DELETE: return "Delete";
    case VK_DELETE | scCtrl: return "Ctrl+Delete";
    case VK_UP | scAlt: return "Alt+Up";
    case VK_DOWN | scAlt: return "Alt+Down";
    case VK_LEFT | scAlt: return "Alt+Left";
    case VK_RIGHT | scAlt: return "Alt+Right";
    case VK_Z | scCtrl: return "Ctrl+Z";
    case VK_Y | scCtrl: return "Ctrl+Y";
    case VK_X | scCtrl: return "Ctrl+X";
    case VK_C | scCtrl: return "Ctrl+C";
    case VK_C | scCtrl | scShift: return "Ctrl+Shift+C";
    case VK_V | scCtrl: return "Ctrl+V";
    default: return "";
  }
}

const std::vector<TLMKeyMapRow>& LMKeyMapRows() {
  static const char* const always = "見出しの編集中も";
  static const char* const notEditing = "見出しの編集中を除く";
  // Built on the first call and then kept, so the returned reference stays valid; the help shows
  // the rows in this order.
  static const std::vector<TLMKeyMapRow> rows = {
      {Qt::Key_Tab, always, "遷移先の図形を作成して見出しを編集 (PAD図の case は分岐の数まで)"},
      {Qt::SHIFT | Qt::Key_Tab, always, "親の図形を選択"},
      {Qt::Key_Insert, always, "遷移先との間に図形を作成して見出しを編集"},
      {Qt::CTRL | Qt::Key_Insert, always, "兄弟図形を作成して見出しを編集"},
      {Qt::Key_Escape, always, "見出しの編集を終える"},
      {Qt::CTRL | Qt::Key_S, always, "上書き保存"},
      {Qt::CTRL | Qt::Key_B, always, "太字の切り替え"},
      {Qt::Key_Return, notEditing, "見出しを編集"},
      {Qt::Key_F2, notEditing, "見出しを編集"},
      {Qt::Key_Left, notEditing, "親の図形を選択"},
      {Qt::Key_Right, notEditing, "最初の遷移先を選択"},
      {Qt::Key_Up, notEditing, "前の兄弟図形を選択"},
      {Qt::Key_Down, notEditing, "次の兄弟図形を選択"},
      {Qt::Key_Delete, notEditing, "図形の削除"},
      {Qt::CTRL | Qt::Key_Delete, notEditing, "図形を部分木ごと削除"},
      {Qt::ALT | Qt::Key_Up, notEditing, "図形を兄弟の中で上へ移動"},
      {Qt::ALT | Qt::Key_Down, notEditing, "図形を兄弟の中で下へ移動"},
      {Qt::ALT | Qt::Key_Left, notEditing, "部分木を折りたたむ"},
      {Qt::ALT | Qt::Key_Right, notEditing, "折りたたんだ部分木を展開"},
      {Qt::CTRL | Qt::Key_Z, notEditing, "元に戻す"},
      {Qt::CTRL | Qt::Key_Y, notEditing, "やり直し"},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, notEditing, "やり直し"},
      {Qt::CTRL | Qt::Key_X, notEditing, "図形を部分木ごと切り取り"},
      {Qt::CTRL | Qt::Key_C, notEditing, "図形を部分木ごとコピー"},
      {Qt::CTRL | Qt::Key_V, notEditing, "選択中の図形の子として貼り付け"},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_C, notEditing, "シートを画像としてコピー"},
      {Qt::CTRL | Qt::Key_P, always, "印刷"},
      {Qt::CTRL | Qt::Key_Space, "PAD図の見出しの編集中", "case とループのひな形のメニュー"},
  };
  return rows;
}
