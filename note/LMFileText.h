#pragma once
// Whole-file reading and writing of note files, byte for byte. File names are
// UTF-8 and reach the file system in its own encoding.

#include <stdexcept>
#include <string>

#include "KRTJson.h"

// A file that cannot be read or written; the text names the path and the
// file system's reason.
class ELNFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every byte of the file. Throws ELNFileError when it does not exist, is a
// directory, may not be read or fails while being read.
std::string ReadFileText(const std::string& AFileName);

// Replaces the file with exactly these bytes. The bytes go to a new file
// beside it that takes the file's place only when all of them were written,
// so on any failure the old file stays as it was; throws ELNFileError.
void WriteFileText(const std::string& AFileName, const std::string& AText);

// The first JSON value of the text; null for an empty text. Throws
// EKRTJsonError when the text is not JSON.
TKRTJsonValue ParseJSON(const std::string& AText);
