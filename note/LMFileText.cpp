#include "LMFileText.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <new>

#include "KRTFiles.h"
#include "LMInPlaceSave.h"

namespace {

[[noreturn]] void FailToRead(const QString& APath, const QString& AReason) {
  throw LNReadError(APath.toStdString(), AReason.toStdString());
}

[[noreturn]] void FailToSave(const QString& APath, const QString& AReason) {
  throw LNSaveError(APath.toStdString(), AReason.toStdString());
}

// A note that exists, in a folder where no new file can be made beside it
// (the folder of the file a link leads to, where QSaveFile writes).
bool NeedsWritingInPlace(const QString& APath) {
  const QFileInfo info(APath);
  if (!info.exists()) return false;
  return !QFileInfo(QFileInfo(info.canonicalFilePath()).absolutePath()).isWritable();
}

void WriteAll(QSaveFile& AFile, const QString& APath, const std::string& AText) {
  // Unbuffered: a buffered write that the disk takes only in part would be
  // flushed short by the commit without an error, and replace the old file.
  // errno is cleared before each step, so that the cause read from it is that step's.
  errno = 0;
  if (!AFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) FailToSave(APath, KRTFileFailure(AFile));
  // A disk that fills up takes part of a write without an error; the next
  // write then fails with the cause.
  qint64 written = 0;
  const qint64 size = static_cast<qint64>(AText.size());
  while (written < size) {
    errno = 0;
    const qint64 n = AFile.write(AText.data() + written, size - written);
    if (n <= 0) {
      const QString reason = KRTFileFailure(AFile);
      AFile.cancelWriting();
      FailToSave(APath, reason);
    }
    written += n;
  }
  errno = 0;
  if (!AFile.commit()) FailToSave(APath, KRTFileFailure(AFile));
}

}  // namespace

const char* const kLNNoMemory = "メモリが足りません";

ELNFileError LNReadError(const std::string& AFileName, const std::string& ACause) {
  return ELNFileError("\"" + AFileName + "\" を読み込めません: " + ACause);
}

ELNFileError LNSaveError(const std::string& AFileName, const std::string& ACause) {
  return ELNFileError("\"" + AFileName + "\" に保存できません: " + ACause);
}

std::string ReadFileText(const std::string& AFileName) {
  const QString path = QString::fromStdString(AFileName);
  try {
    return KRTReadRegularFile(path, kLNMaxNoteFileBytes).toStdString();
  } catch (const EKRTFileError& e) {
    FailToRead(path, QString::fromUtf8(e.what()));
  } catch (const std::bad_alloc&) {
    FailToRead(path, QString::fromUtf8(kLNNoMemory));
  }
}

void WriteFileText(const std::string& AFileName, const std::string& AText) {
  const QString path = QString::fromStdString(AFileName);
  try {
    KRTCheckWriteTarget(path);
  } catch (const EKRTFileError& e) {
    FailToSave(path, QString::fromUtf8(e.what()));
  }
  // Qt's own fallback writes in place without a reservation: a full disk
  // would leave the note cut short.
  if (NeedsWritingInPlace(path)) {
    LNWriteInPlace(path, AText);
    return;
  }
  QSaveFile file(path);
  WriteAll(file, path, AText);
}

TKRTJsonValue ParseJSON(const std::string& AText) {
  if (AText.empty()) return TKRTJsonValue();
  return ReadJson(AText);
}
