#pragma once
// What the note fuzzers ask of every note they end with, and the private
// folder their files live in.

#include <string>

#include "FuzzCheck.h"

class TLNNote;
class TLNNotebook;

// Makes a new private folder the working folder for the rest of the run,
// so that the relative file names of inputs stay inside it. Corpus and
// artifact paths given to the fuzzer must therefore be absolute.
void EnterSandbox();
// Removes every file of the working folder, so that no input sees the
// files an earlier one left.
void ClearSandbox();
void WriteSandboxFile(const std::string& AName, const std::string& ABytes);

// Whether the file passes the check a file gets before it opens.
bool PassesNoteCheck(const std::string& AName);

// Everything a failed open must leave alone, in one comparable text.
std::string NoteState(TLNNote& ANote);

// Saves the note under AName and checks that the file is its text, passes
// the check a file gets before it opens, and opens in a new note of
// ANotebook to the same text; both notes then show every sheet in turn,
// each a sound forest with the same diagram text and, when AComparePictures,
// the same boxes (an edited diagram's layout depends on its history, so only
// a loaded one is compared). The new note is closed at the end and the note
// is on show again, on the sheet it was on.
void CheckSaveAndReload(TLNNotebook& ANotebook, TLNNote& ANote, const std::string& AName,
                        bool AComparePictures);
