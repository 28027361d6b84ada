#pragma once
// Files the user names, read and written within limits: only regular files (a
// device or a pipe would never end, and must never be replaced), and never
// more bytes than the caller allows.

#include <QByteArray>
#include <QString>
#include <stdexcept>

class QFileDevice;

// A file that cannot be read. The text is the cause in the user's words; the
// caller names the file, since only it knows what the file is to the user.
class EKRTFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cause of the operation on AFile that has just failed, in the user's
// words for the common causes (read right after the failure: it comes from
// errno); the system's own text for the rest.
QString KRTFileFailure(const QFileDevice& AFile);
// The cause an errno value stands for, as KRTFileFailure words it.
QString KRTErrnoFailure(int AError);

// A size in the units a person reads: "64 MB", "512 KB", "100 バイト".
QString KRTSizeText(qint64 ABytes);

// Every byte of the regular file APath; throws EKRTFileError when it does not
// exist, is a folder or a device, may not be read, fails while being read or
// holds more than ALimit bytes.
QByteArray KRTReadRegularFile(const QString& APath, qint64 ALimit);

// Throws EKRTFileError when APath names something other than a regular file
// (a folder, a device, a pipe, a link leading nowhere), which a save must
// never replace, or a file that may not be written; a path that does not
// exist yet is fine.
void KRTCheckWriteTarget(const QString& APath);

// Bytes as a person can read them in a one-line message: UTF-8 characters
// as they are, every control byte and every byte that is no part of a UTF-8
// character as \xNN (a NUL becomes \x00 instead of ending the text).
QString KRTVisibleBytes(const QByteArray& ABytes);
