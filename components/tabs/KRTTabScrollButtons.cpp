/*
 * Two arrow buttons step a position; clicks, SetPosition and SetMax all end in UpdateButtons,
 * which disables an arrow that has nowhere left to go.
 */
#include "KRTTabScrollButtons.h"

#include <QToolButton>
#include <algorithm>

TKRTTabScrollButtons::TKRTTabScrollButtons(QWidget* AParent)
    : QWidget(AParent), FLeft(new QToolButton(this)), FRight(new QToolButton(this)) {
  FLeft->setArrowType(Qt::LeftArrow);
  FRight->setArrowType(Qt::RightArrow);
  for (QToolButton* b : {FLeft, FRight}) {
    // Holding an arrow keeps scrolling; the buttons never take the focus
    // from a caption being edited.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(FLeft, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(FRight, &QToolButton::clicked, this, [this] { Step(+1); });
  UpdateButtons();
}

void TKRTTabScrollButtons::SetPosition(int APosition) {
  FPosition = std::clamp(APosition, 0, FMax);
  UpdateButtons();
}

void TKRTTabScrollButtons::SetMax(int AMax) {
  // Must come before SetPosition, whose std::clamp needs an upper bound not below 0.
  FMax = std::max(AMax, 0);
  SetPosition(FPosition);
}

void TKRTTabScrollButtons::Step(int ADelta) {
  SetPosition(FPosition + ADelta);
  // Comes last, so a handler reads the new position; SetPosition and SetMax by themselves raise
  // nothing.
  if (OnClick) OnClick(this);
}

void TKRTTabScrollButtons::UpdateButtons() {
  FLeft->setEnabled(FPosition > 0);
  FRight->setEnabled(FPosition < FMax);
}

void TKRTTabScrollButtons::resizeEvent(QResizeEvent*) {
  const int half = width() / 2;
  FLeft->setGeometry(0, 0, half, height());
  // The right arrow takes the odd pixel: 33 wide gives 16 and 17.
  FRight->setGeometry(half, 0, width() - half, height());
}
