/*
 * Connects the note functions to files: the inputs are read in full first and an output is written
 * last, so an exception on the way to the write leaves the old file as it was.
 */
#include "LVCommands.h"

#include "LMFileText.h"
#include "LMNoteDocument.h"
#include "LVNoteDiff.h"
#include "LVNoteMerge.h"
#include "LVNoteText.h"

std::string LVNoteFileText(const std::string& ANoteFile) {
  return LVNoteToText(ReadNoteDocument(ANoteFile));
}

void LVNoteFileFromText(const std::string& ATextFile, const std::string& AOutput) {
  const std::string text = ReadFileText(ATextFile);
  TKRTJsonValue note;
  // LVNoteFromText sees only the text, so its error gets the file name here.
  try {
    note = LVNoteFromText(text);
  } catch (const EKRTJsonError& e) {
    throw EKRTJsonError("\"" + ATextFile + "\" を読めません: " + e.what());
  }
  WriteFileText(AOutput, WriteJson(note));
}

bool LVDiffFiles(const std::string& AOldFile, const std::string& ANewFile, std::string& AReport) {
  const TKRTJsonValue oldNote = ReadNoteDocument(AOldFile);
  const TKRTJsonValue newNote = ReadNoteDocument(ANewFile);
  AReport = LVNoteDifferences(oldNote, newNote);
  return !AReport.empty();
}

bool LVMergeFiles(const std::string& ABaseFile, const std::string& AOursFile, const std::string& ATheirsFile,
                  const std::string& AOutput, std::string& AReport) {
  const TKRTJsonValue base = ReadNoteDocument(ABaseFile);
  const TKRTJsonValue ours = ReadNoteDocument(AOursFile);
  const TKRTJsonValue theirs = ReadNoteDocument(ATheirsFile);
  const TLVMergeResult result = LVMergeNotes(base, ours, theirs);
  // The note is saved with or without conflicts: a true result means that it holds some, not that
  // the merge failed.
  WriteFileText(AOutput, WriteJson(result.Note));
  AReport.clear();
  for (const std::string& conflict : result.Conflicts) AReport += "競合: " + conflict + "\n";
  return !result.Conflicts.empty();
}
