#pragma once
// The readable text of a note, for diffs in version control: a header with
// the selected sheet, then each sheet ("= name") with its boxes as an
// indented outline, one tab a level:
//
//   = Sheet1
//   @ kind transitionDiagram
//   - ログイン
//   @ bold
//   	- メニュー
//   	  二行目
//
// "- " starts a box, "  " continues its caption on a new line (a CR LF of the
// caption), "@ " gives the box, sheet or note above a mark: "bold", "font"
// with the font object when it is not the default box font, "nofont" when the
// box has none, and "extra" with the members this program does not know.
// Within a line, "\" escapes: \\, \t, \r, \n, \xNN for control bytes and
// bytes that are no UTF-8, \x20 for a space at the end, \& for an empty line;
// the JSON of a mark keeps its own escapes and takes only \xNN.
// So every byte of every caption comes back, and text, note, text is the
// identity.

#include <string>
#include <string_view>

#include "KRTJson.h"
#include "LVTextLines.h"

// The first line of every note text.
extern const char* const kLVTextHeader;

// The text of a checked note object.
std::string LVNoteToText(const TKRTJsonValue& ANote);

// The note object of a text; throws EKRTJsonError naming the line and the
// fault when the text is no note text or describes no readable note.
TKRTJsonValue LVNoteFromText(std::string_view AText);

// Whether the note, sheet or diagram object names the member itself (the
// rest are "extra" members, carried along).
bool LVIsKnownNoteMember(std::string_view AName);
bool LVIsKnownSheetMember(std::string_view AName);
bool LVIsKnownDiagramMember(std::string_view AName);

// The font object of a new box of a note, bold or not.
TKRTJsonValue LVDefaultBoxFont(bool ABold);
