#include "LMFileText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const char* const CannotRead = "を読み込めません";
const char* const CannotSave = "に保存できません";

[[noreturn]] void Fail(const char* AWhat, const QString& APath, const QString& AReason) {
  throw ELNFileError("\"" + APath.toStdString() + "\" " + AWhat + ": " + AReason.toStdString());
}

// The usual reasons in the user's words; the system's text for the rest.
QString ReadFailure(const QString& APath, const QFile& AFile) {
  const QFileInfo info(APath);
  if (!info.exists()) return QStringLiteral("ファイルがありません");
  if (!info.isReadable()) return QStringLiteral("読み取りの権限がありません");
  return AFile.errorString();
}

}  // namespace

std::string ReadFileText(const std::string& AFileName) {
  const QString path = QString::fromStdString(AFileName);
  QFile file(path);
  // Qt opens a directory without complaint on some systems; say what it is.
  if (QFileInfo(path).isDir()) Fail(CannotRead, path, QStringLiteral("フォルダです"));
  if (!file.open(QIODevice::ReadOnly)) Fail(CannotRead, path, ReadFailure(path, file));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) Fail(CannotRead, path, file.errorString());
  return bytes.toStdString();
}

void WriteFileText(const std::string& AFileName, const std::string& AText) {
  const QString path = QString::fromStdString(AFileName);
  QSaveFile file(path);
  // Unbuffered: a buffered write that the disk takes only in part would be
  // flushed short by the commit without an error, and replace the old file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    Fail(CannotSave, path, file.errorString());
  const qint64 size = static_cast<qint64>(AText.size());
  if (file.write(AText.data(), size) != size) {
    const QString reason = file.errorString();
    file.cancelWriting();
    Fail(CannotSave, path, reason);
  }
  if (!file.commit()) Fail(CannotSave, path, file.errorString());
}

TKRTJsonValue ParseJSON(const std::string& AText) {
  if (AText.empty()) return TKRTJsonValue();
  return ReadJson(AText);
}
