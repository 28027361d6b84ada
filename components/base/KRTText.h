#pragma once
// Small helpers over UTF-8 captions.

#include <string>
#include <string_view>
#include <vector>

// The length of the well-formed UTF-8 sequence at AText[AAt] (1 for ASCII),
// or 0 when the bytes there are none: overlong forms, surrogates and code
// points past U+10FFFF count as none.
std::size_t KRTUtf8Length(std::string_view AText, std::size_t AAt);

// Removes every byte up to 32 (blanks, tabs, line breaks) from both ends.
std::string Trim(std::string_view s);

// The lines of a text ending at CR LF, CR or LF; a break at the very end adds no line.
std::vector<std::string> SplitLines(std::string_view s);

// Calls AVisit with each line SplitLines would give, as a view into the text:
// a caption of millions of lines is walked without copying it.
template <class F>
void ForEachLine(std::string_view s, F&& AVisit) {
  size_t start = 0;
  while (start < s.size()) {
    size_t end = start;
    while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    AVisit(s.substr(start, end - start));
    if (end < s.size() && s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n') ++end;
    start = end + 1;
  }
}
