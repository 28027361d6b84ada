#pragma once
// The lines of a note's text (LVNoteText): the escapes that make every byte
// of a caption, a name or a mark's JSON showable on one line and recoverable.

#include <cstddef>
#include <string>
#include <string_view>

// The line break within a caption.
inline constexpr std::string_view kLVCaptionBreak = "\r\n";

// One line, escaped: \\, \t, \r, \n, \xNN for control bytes and bytes
// that are no UTF-8, \x20 for a space at the end. For captions' lines,
// sheet names and the paths that the comparison prints.
std::string LVEscapeLine(std::string_view ABytes);
// The bytes of an escaped line (\& stands for nothing); throws EKRTJsonError
// naming line ALine of the text when an escape is broken.
std::string LVUnescapeLine(std::string_view AText, std::size_t ALine);
// A caption for a one-line message: its lines escaped and joined with "\n".
std::string LVShownCaption(std::string_view ACaption);

// JSON on a line: the writer's form, with the bytes that a line cannot show
// as \xNN. The writer puts a backslash only before the other character of an
// escape ("\\\\" for a backslash itself), never before "x", so \x is free.
std::string LVJsonLine(const std::string& AJson);
std::string LVFromJsonLine(std::string_view ALine, std::size_t ANumber);

// A fault of the text at line ALine, as EKRTJsonError.
[[noreturn]] void LVTextFault(std::size_t ALine, const std::string& AWhat);
