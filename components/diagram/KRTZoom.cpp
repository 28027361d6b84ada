#include "KRTZoom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kSteps[] = {0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};
// A zoom this close to a step counts as on it: wheel zooms rarely land on one exactly.
constexpr double kOnStep = 1e-6;

}  // namespace

namespace KRTZoom {

double Clamp(double AZoom) {
  if (!std::isfinite(AZoom)) return 1.0;
  return std::clamp(AZoom, Min, Max);
}

double StepIn(double AZoom) {
  for (const double step : kSteps)
    if (step > AZoom + kOnStep) return step;
  return Max;
}

double StepOut(double AZoom) {
  for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
    if (*it < AZoom - kOnStep) return *it;
  return Min;
}

double ByWheel(double AZoom, int AWheelDelta) { return Clamp(AZoom * std::exp2(AWheelDelta / 480.0)); }

double ToFit(QSize AExtent, QSize AWindow) {
  if (AExtent.isEmpty() || AWindow.isEmpty()) return 1.0;
  const double fit = std::min(double(AWindow.width()) / AExtent.width(),
                              double(AWindow.height()) / AExtent.height());
  // Whole percent, rounded down, so the scaled picture is never a pixel too large.
  return Clamp(std::floor(fit * 100 + kOnStep) / 100);
}

int Percent(double AZoom) { return int(std::lround(AZoom * 100)); }

}  // namespace KRTZoom
