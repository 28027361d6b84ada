#pragma once
// Source text into PAD charts: the tree-sitter walk that maps each construct
// to boxes. Which node types are which construct is a table per language
// (LCImportTable); the walk itself is shared.

#include <string>
#include <string_view>

#include "LCChart.h"

// AText is UTF-8 with "\n" line ends (LCDecodeSource's). AFileName names
// the file sheet. Regions that do not parse become boxes holding their text
// as it is, each with a warning; the import itself never fails on the text.
TLCChart LCImportSource(std::string_view AText, TLCLanguage ALanguage, const std::string& AFileName);
