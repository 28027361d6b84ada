#pragma once
// The tab bar's scroll buttons: a left and a right arrow side by side that
// step a position within 0 … Max, like a horizontal up-down control.

#include <QWidget>

#include "KRTObject.h"

class QToolButton;

class TKRTTabScrollButtons : public QWidget, public TKRTObject {
  Q_OBJECT

 public:
  explicit TKRTTabScrollButtons(QWidget* AParent);

  int Position() const { return FPosition; }
  // Kept within 0 … Max.
  void SetPosition(int APosition);
  int Max() const { return FMax; }
  // Never below 0; a position past the new maximum comes down to it.
  void SetMax(int AMax);

  QToolButton* LeftButton() const { return FLeft; }
  QToolButton* RightButton() const { return FRight; }

  // Raised after an arrow has stepped the position (or found it at its end).
  TNotifyEvent OnClick;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Step(int ADelta);
  void UpdateButtons();

  QToolButton* FLeft;
  QToolButton* FRight;
  int FPosition = 0;
  int FMax = 0;
};
