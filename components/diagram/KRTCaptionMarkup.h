#pragma once
// The small mark-up of captions: a leading label "<name>", a loop bar "|",
// a last line "--> <name>" that jumps to the box with that label, and the
// "case" branches of a PAD selection box. Read only: nothing here changes a
// caption.

#include <string>
#include <vector>

// The name between a leading "<" and the first ">" after it, or empty.
std::string ExtractLabel(const std::string& ACaption);

// The label a last line "--> <name>" names, or empty.
std::string ExtractJumpTarget(const std::string& ACaption);

// The trimmed texts after each "case" of a caption: a selection box's branch texts.
std::vector<std::string> BranchTexts(const std::string& ACaption);

// PAD mode, the rules of structured charts (code imported as PAD): "case"
// starts a branch only at the start of a line, so "lowercase(x)" or
// "use_case" never splits a caption.
// Where the first "case" line starts, or npos.
std::string::size_type FirstCaseLine(const std::string& ACaption);
// The trimmed texts after each "case" that starts a line.
std::vector<std::string> CaseLineTexts(const std::string& ACaption);

// The caption, trimmed, begins with "|": a PAD loop, never a selection box.
bool IsLoopCaption(const std::string& ACaption);
