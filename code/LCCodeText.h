#pragma once
// Whether a caption a person typed into an imported sheet is code: a
// statement edited or written by hand stays code, prose becomes a comment.

#include <string_view>

#include "LCLanguage.h"

// ACaption parses as statements of the language in a function's body,
// without error, every name in it ASCII, and it is more than a lone name
// (which is how a word of prose parses in Python and JavaScript).
bool LCReadsAsCode(std::string_view ACaption, TLCLanguage ALanguage);
