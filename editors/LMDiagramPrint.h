#pragma once
// Prints a diagram in one of two layouts: the whole sheet on one page,
// scaled down to fit (never up), or at full size across as many pages as
// it needs, left to right, then top to bottom. Painted as vectors, so text
// stays text in a PDF.

class QPrinter;
class TKRTBoxFlowDiagram;

enum class TLMPrintLayout { FitToPage, FullSize };

// Answers the number of pages printed.
int PrintDiagram(TKRTBoxFlowDiagram& ADiagram, QPrinter& APrinter, TLMPrintLayout ALayout);
