#pragma once
// The command-line side of notes under version control, on files: each reads
// its notes as opening them would and names the file in every failure.

#include <string>

// The readable text of the note file (LVNoteText).
std::string LVNoteFileText(const std::string& ANoteFile);

// Reads the text file and saves the note it describes as AOutput.
void LVNoteFileFromText(const std::string& ATextFile, const std::string& AOutput);

// Puts the differences between the two note files into AReport and answers
// whether there are any.
bool LVDiffFiles(const std::string& AOldFile, const std::string& ANewFile, std::string& AReport);

// Merges the changes from ABaseFile to AOursFile and to ATheirsFile and saves
// the note as AOutput (which may be AOursFile: it is replaced only by a
// whole, checked note). Puts one line a conflict into AReport and answers
// whether there were any.
bool LVMergeFiles(const std::string& ABaseFile, const std::string& AOursFile, const std::string& ATheirsFile,
                  const std::string& AOutput, std::string& AReport);
