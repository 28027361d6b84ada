#pragma once
// The font object of the note files.

#include "KRTFont.h"
#include "KRTJson.h"

// { "name", "size", "charSet", "color", "bold", "italic", "strikeOut", "underline" }
TKRTJsonValue FontToJSON(const TKRTFont& AFont);
// Reads every member (all are required) into AFont; the style becomes
// exactly the flags that are true. Throws EKRTJsonError naming the member's
// path below APath (the font object's own) and leaves AFont as it was when a
// member is missing or of another type.
void JSONToFont(const TKRTJsonValue& AObject, TKRTFont& AFont, std::string_view APath = {});
