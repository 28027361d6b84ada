#pragma once
// The scale a diagram view shows its picture at: 10 % to 400 %, reached in
// fixed steps by the keys, smoothly by the wheel, or fitted to a window.

#include <QSize>

namespace KRTZoom {

constexpr double Min = 0.1;
constexpr double Max = 4.0;

// Brought within Min and Max.
double Clamp(double AZoom);
// The next step above or below AZoom (a zoom between steps goes to the next).
double StepIn(double AZoom);
double StepOut(double AZoom);
// One wheel event's worth: a notch (120) scales by the fourth root of two,
// a touch pad's smaller deltas by as much less.
double ByWheel(double AZoom, int AWheelDelta);
// The largest whole percentage at which AExtent fits into AWindow, within limits.
double ToFit(QSize AExtent, QSize AWindow);
// The zoom as the status bar shows it, in whole percent.
int Percent(double AZoom);

}  // namespace KRTZoom
