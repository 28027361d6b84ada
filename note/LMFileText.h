#pragma once
// Whole-file reading and writing of note files, byte for byte. File names are
// UTF-8 and reach the file system in its own encoding.

#include <QtGlobal>
#include <stdexcept>
#include <string>

#include "KRTJson.h"

// A file that cannot be read or written; the text names the path and the
// cause in the user's words.
class ELNFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed read or save of AFileName, with the cause in the user's words.
ELNFileError LNReadError(const std::string& AFileName, const std::string& ACause);
ELNFileError LNSaveError(const std::string& AFileName, const std::string& ACause);
// The cause when memory runs out.
extern const char* const kLNNoMemory;

// The largest note file that is read: room for the largest note the editor
// holds (a million boxes take about 210 MB), and small enough that reading
// it cannot exhaust the memory. A change that would make a note larger is
// refused (TLNNote::RequireRoomFor), so every note saved opens again.
constexpr qint64 kLNMaxNoteFileBytes = qint64(256) << 20;

// Every byte of the regular file. Throws ELNFileError when it does not exist,
// is a folder, a device or a pipe, may not be read, fails while being read,
// holds more than kLNMaxNoteFileBytes or does not fit in memory.
std::string ReadFileText(const std::string& AFileName);

// Replaces the file with exactly these bytes. The bytes go to a new file
// beside it that takes the file's place only when all of them were written,
// so on any failure the old file stays as it was. A file that may be written
// in a folder that may not is written in place instead (LNWriteInPlace),
// keeping its permissions. Throws ELNFileError, also when the name leads to something
// other than a regular file (a device must never be replaced).
void WriteFileText(const std::string& AFileName, const std::string& AText);

// The first JSON value of the text; null for an empty text. Throws
// EKRTJsonError when the text is not JSON.
TKRTJsonValue ParseJSON(const std::string& AText);
