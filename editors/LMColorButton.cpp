/*
 * A button whose icon is a swatch of its colour; the constructor's white and the dialog's choice
 * both go through SetButtonColor.
 */
#include "LMColorButton.h"

#include <QColorDialog>
#include <QPixmap>

TLMColorButton::TLMColorButton(QWidget* AParent) : QPushButton(AParent) {
  connect(this, &QPushButton::clicked, this, &TLMColorButton::ChooseColor);
  SetButtonColor(Qt::white);
}

void TLMColorButton::SetButtonColor(const QColor& AColor) {
  if (AColor == FButtonColor && !icon().isNull()) return;
  FButtonColor = AColor;
  // The colour shows as a swatch that fills most of the button.
  QPixmap swatch(64, 14);
  swatch.fill(FButtonColor);
  setIconSize(swatch.size());
  setIcon(QIcon(swatch));
}

void TLMColorButton::ChooseColor() {
  const QColor chosen = QColorDialog::getColor(FButtonColor, this);
  // A cancelled dialog returns an invalid colour, which leaves the button unchanged.
  if (chosen.isValid()) SetButtonColor(chosen);
}
