#pragma once
// A rectangle as the controls store it: Left, Top, Right, Bottom, with the
// right column and the bottom row outside it (Right - Left is the width).

#include <QPoint>
#include <QRect>

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(QPoint p) const {
    return Left <= p.x() && p.x() < Right && Top <= p.y() && p.y() < Bottom;
  }
  // Empty rectangles give an empty QRect.
  QRect ToQRect() const { return IsEmpty() ? QRect() : QRect(Left, Top, Width(), Height()); }

  bool operator==(const TRect& o) const {
    return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
  }
  bool operator!=(const TRect& o) const { return !(*this == o); }
};
