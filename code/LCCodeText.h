#pragma once
// Whether a caption a person typed into an imported sheet is code: a
// statement edited or written by hand stays code, prose becomes a comment.
// And whether an imported caption is a statement complete in itself or the
// head of a body.

#include <string_view>

#include "LCLanguage.h"

// ACaption parses as statements of the language in a function's body,
// without error, every name in it ASCII, and it is more than a lone name
// (which is how a word of prose parses in Python and JavaScript).
bool LCReadsAsCode(std::string_view ACaption, TLCLanguage ALanguage);

// ACaption parses as statements of the language in a function's body,
// without error, and its first word is no keyword taken for a name: a head
// ("class A", "try") does not parse without its body, and a clause's head
// that would ("catch (e)", "except (A, B)") parses as a call of a keyword.
bool LCIsStatement(std::string_view ACaption, TLCLanguage ALanguage);
