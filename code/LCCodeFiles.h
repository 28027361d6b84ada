#pragma once
// Source files into notes and notes into source files: what the command
// line (and the window) call. Failures throw std::runtime_error with a
// Japanese message that names the file.

#include <QString>
#include <optional>
#include <vector>

#include "LCChart.h"
#include "LCWarningPlaces.h"

// Source files larger than this are refused: far beyond any one file a
// person keeps, small enough to parse in memory.
constexpr qint64 kLCMaxSourceBytes = qint64(32) << 20;

// The language of ASource: ALanguage when given, else its extension (a ".h"
// holding C++ is C++). Throws when neither tells.
TLCLanguage LCSourceLanguage(const QString& ASource, const std::optional<TLCLanguage>& ALanguage,
                             std::string_view AText);
// Reads and imports ASource; APlaces, when given, receives where the box of
// each warning lies.
TLCChart LCImportFile(const QString& ASource, const std::optional<TLCLanguage>& ALanguage,
                      std::vector<TLCBoxPlace>* APlaces = nullptr);
// Saves the chart as the note ANote.
void LCSaveChartAsNote(const TLCChart& AChart, const QString& ANote);
// Imports ASource and saves the note ANote; answers the warnings.
std::vector<TLCWarning> LCImportFileToNote(const QString& ASource, const QString& ANote,
                                           const std::optional<TLCLanguage>& ALanguage);
// Writes the note's code (the whole note, or the sheet ASheet by number or
// name) to AOut in ALanguage, or the language of AOut's extension.
void LCExportNoteToFile(const QString& ANote, const QString& AOut, const QString& ASheet,
                        const std::optional<TLCLanguage>& ALanguage);
// The same from the note's text (a note open in the window); ANoteName names it in messages.
void LCExportNoteTextToFile(const std::string& ANoteText, const QString& ANoteName, const QString& AOut,
                            const QString& ASheet, const std::optional<TLCLanguage>& ALanguage);
// The file dialogs' filter for source files ("Description|*.ext ...").
extern const char* const LCSourceFilter;
