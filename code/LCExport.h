#pragma once
// PAD charts into source text. Imported sheets come back as the code they
// came from; the layout of each construct comes from the language's template.

#include <optional>
#include <stdexcept>
#include <string>

#include "LCChart.h"

class ELCExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ELCExportError for a box nested ALevel deep past any code's
// nesting: writing a deeper chart would exhaust the stack.
void LCCheckNesting(int ALevel);

// The source text (UTF-8, "\n" line ends) of the whole chart, or of the one
// sheet named by ASheet, in ALanguage.
std::string LCExportSource(const TLCChart& AChart, TLCLanguage ALanguage, const TLCSheet* ASheet = nullptr);
