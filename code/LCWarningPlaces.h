#pragma once
// Where the box of each import warning lies, so the window can take the user
// there. A warning names a source line only; the box is the one whose caption
// holds that line's text, found in the order the source reads (a function's
// sheet where the file sheet refers to it).

#include <string_view>
#include <vector>

#include "LCChart.h"

struct TLCBoxPlace {
  int Sheet = -1;         // -1: no box holds the line
  std::vector<int> Path;  // the root's index, then the index among the siblings at each level down
};

// One place per warning of AChart, in its order; AText is the source the
// chart was imported from (UTF-8, "\n" line ends).
std::vector<TLCBoxPlace> LCPlacesOfWarnings(const TLCChart& AChart, std::string_view AText);
