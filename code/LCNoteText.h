#pragma once
// Imported charts as note text and back. Each sheet's diagram is a PAD
// diagram with the optional member "padMode" after "rootShapes": the chart
// is drawn in PAD mode, and the member keeps what the code export needs
// (language, encoding, line endings, indentation, the sheet's role).

#include <optional>
#include <string>

#include "LCChart.h"

// The whole note file text (one line, the note writer's form).
std::string LCNoteTextOfChart(const TLCChart& AChart);
// The chart of a note's text; sheets without the member are drawn by hand.
// Throws EKRTJsonError for text that is no note.
TLCChart LCChartOfNoteText(std::string_view ANoteText);
// The language a sheet was imported from, read from its diagram's "padMode"
// member (the object's text); nothing for a sheet drawn by hand.
std::optional<TLCLanguage> LCLanguageOfPadMode(std::string_view APadModeText);
// A caption's key among an imported sheet's captions (TLCSheet::ImportedCaptions).
std::uint64_t LCCaptionKey(std::string_view ACaption);
