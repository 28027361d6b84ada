#pragma once
// Small helpers over UTF-8 captions.

#include <string>
#include <string_view>
#include <vector>

// Removes every byte up to 32 (blanks, tabs, line breaks) from both ends.
std::string Trim(std::string_view s);

// The lines of a text ending at CR LF, CR or LF; a break at the very end adds no line.
std::vector<std::string> SplitLines(std::string_view s);
