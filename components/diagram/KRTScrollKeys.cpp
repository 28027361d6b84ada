/*
 * Turns a key event into a scroll command and carries the command out on two scroll bars, in
 * separate steps, so that a caller can test for None before acting.
 */
#include "KRTScrollKeys.h"

#include <QKeyEvent>
#include <QScrollBar>

TKRTScrollKey ScrollKeyOf(const QKeyEvent& AEvent) {
  // The keypad's modifier does not make another key.
  const Qt::KeyboardModifiers m = AEvent.modifiers() & ~Qt::KeypadModifier;
  // The modifiers must match exactly: Home without Ctrl, or Ctrl+Shift+End, gives None.
  if (m == Qt::NoModifier) {
    if (AEvent.key() == Qt::Key_PageUp) return TKRTScrollKey::PageUp;
    if (AEvent.key() == Qt::Key_PageDown) return TKRTScrollKey::PageDown;
  } else if (m == Qt::ControlModifier) {
    if (AEvent.key() == Qt::Key_Home) return TKRTScrollKey::Start;
    if (AEvent.key() == Qt::Key_End) return TKRTScrollKey::End;
  }
  return TKRTScrollKey::None;
}

void ApplyScrollKey(TKRTScrollKey AKey, QScrollBar& AHorizontal, QScrollBar& AVertical) {
  switch (AKey) {
    case TKRTScrollKey::PageUp: AVertical.triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case TKRTScrollKey::PageDown: AVertical.triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case TKRTScrollKey::Start:
      // Start and End move both bars, while the page keys leave the horizontal one alone.
      AHorizontal.triggerAction(QAbstractSlider::SliderToMinimum);
      AVertical.triggerAction(QAbstractSlider::SliderToMinimum);
      break;
    case TKRTScrollKey::End:
      AHorizontal.triggerAction(QAbstractSlider::SliderToMaximum);
      AVertical.triggerAction(QAbstractSlider::SliderToMaximum);
      break;
    case TKRTScrollKey::None: break;
  }
}
