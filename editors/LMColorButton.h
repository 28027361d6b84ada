#pragma once
// A button that shows a colour and lets the user choose another one.

#include <QColor>
#include <QPushButton>

class TLMColorButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TLMColorButton(QWidget* AParent = nullptr);

  QColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(const QColor& AColor);

 private:
  void ChooseColor();

  QColor FButtonColor;
};
