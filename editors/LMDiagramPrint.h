#pragma once
// Prints a diagram in one of two layouts: the whole sheet on one page,
// scaled down to fit (never up), or at full size across as many pages as
// it needs, left to right, then top to bottom. Drawn as the PDF export
// draws it, so text keeps its size against the boxes and stays text.

#include <QString>

class QPrinter;
class TKRTBoxFlowDiagram;

enum class TLMPrintLayout { FitToPage, FullSize };

struct TLMPrintOptions {
  TLMPrintLayout Layout = TLMPrintLayout::FitToPage;
  // A line below the diagram on every page: the sheet's name and "n / N".
  bool Footer = false;
  QString SheetName;
};

// The most pages one print may take; a larger one is refused before any page.
constexpr int kLMMaxPrintPages = 10000;

// Answers the number of pages printed. Throws std::runtime_error with the
// reason when printing cannot start or would take too many pages.
int PrintDiagram(TKRTBoxFlowDiagram& ADiagram, QPrinter& APrinter, const TLMPrintOptions& AOptions);
