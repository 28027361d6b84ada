/*
 * Turns stored colour values into Qt colours, through a palette for system colours and byte by
 * byte for the rest.
 */
#include "KRTColor.h"

#include <QGuiApplication>

namespace {

QPalette::ColorRole SystemColorRole(TColor c) {
  switch (c) {
    case clWindow: return QPalette::Base;
    case clBtnFace: return QPalette::Button;
    case clHighlight: return QPalette::Highlight;
    case clHighlightText: return QPalette::HighlightedText;
    case clBtnText: return QPalette::ButtonText;
    // Unlisted system values also get the window text colour.
    case clWindowText:
    default: return QPalette::WindowText;
  }
}

}  // namespace

QColor ColorToQColor(TColor c, const QPalette& palette) {
  // Always the Active group, so losing focus changes no colour.
  if (IsSystemColor(c)) return palette.color(QPalette::Active, SystemColorRole(c));
  // 0x0080FF gives red 255, green 128, blue 0.
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor ColorToQColor(TColor c) { return ColorToQColor(c, QGuiApplication::palette()); }
