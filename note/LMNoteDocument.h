#pragma once
// The note object of a file, checked as a whole before a note changes.

#include <string>

#include "KRTJson.h"

// Throws EKRTJsonError naming the member and its path in the document (for
// example sheets[2].diagram.rootShapes[0].caption) when the value is not a
// readable note: not an object, a required member missing, a member of
// another type, an integer beyond 32 bits, no sheet at all, or a
// "selectIndex" that names no sheet. The diagrams are checked to the last box.
void ValidateNoteDocument(const TKRTJsonValue& ADocument);

// The file's note object, checked to the last box as opening it would;
// throws ELNFileError or EKRTJsonError naming the file.
TKRTJsonValue ReadNoteDocument(const std::string& AFileName);

// Reads the file and checks it as opening it would, without a note; throws
// ELNFileError or EKRTJsonError naming the file.
void CheckNoteFile(const std::string& AFileName);
