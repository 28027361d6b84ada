#include "LMFileText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void Fail(const char* AWhat, const QString& APath, const QString& AReason) {
  throw ELNFileError(std::string(AWhat) + " \"" + APath.toStdString() + "\": " +
                     AReason.toStdString());
}

}  // namespace

std::string ReadFileText(const std::string& AFileName) {
  const QString path = QString::fromStdString(AFileName);
  QFile file(path);
  // Qt opens a directory without complaint on some systems; say what it is.
  if (QFileInfo(path).isDir()) Fail("Cannot read", path, QStringLiteral("it is a directory"));
  if (!file.open(QIODevice::ReadOnly)) Fail("Cannot read", path, file.errorString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) Fail("Cannot read", path, file.errorString());
  return bytes.toStdString();
}

void WriteFileText(const std::string& AFileName, const std::string& AText) {
  const QString path = QString::fromStdString(AFileName);
  QSaveFile file(path);
  // Unbuffered: a buffered write that the disk takes only in part would be
  // flushed short by the commit without an error, and replace the old file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    Fail("Cannot save", path, file.errorString());
  const qint64 size = static_cast<qint64>(AText.size());
  if (file.write(AText.data(), size) != size) {
    const QString reason = file.errorString();
    file.cancelWriting();
    Fail("Cannot save", path, reason);
  }
  if (!file.commit()) Fail("Cannot save", path, file.errorString());
}

TKRTJsonValue ParseJSON(const std::string& AText) {
  if (AText.empty()) return TKRTJsonValue();
  return ReadJson(AText);
}
