#include "KRTFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {

[[noreturn]] void Fail(const QString& AReason) { throw EKRTFileError(AReason.toStdString()); }

}  // namespace

QString KRTFileFailure(const QFileDevice& AFile) {
  // Qt keeps only the system's text; errno still holds the cause right after the failed call.
  if (AFile.error() == QFileDevice::NoError) return AFile.errorString();
  switch (errno) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("ディスクの空きがありません");
    case EACCES:
    case EPERM:
      return QStringLiteral("権限がありません");
    case EROFS:
      return QStringLiteral("読み取り専用の場所です");
    case ENOMEM:
      return QStringLiteral("メモリが足りません");
    default:
      break;
  }
  return AFile.errorString();
}

QString KRTSizeText(qint64 ABytes) {
  constexpr qint64 KB = 1024, MB = KB * 1024;
  if (ABytes >= MB && ABytes % MB == 0) return QStringLiteral("%1 MB").arg(ABytes / MB);
  if (ABytes >= KB && ABytes % KB == 0) return QStringLiteral("%1 KB").arg(ABytes / KB);
  return QStringLiteral("%1 バイト").arg(ABytes);
}

QByteArray KRTReadRegularFile(const QString& APath, qint64 ALimit) {
  // Looked at before opening: opening a pipe waits for a writer that may never come.
  const QFileInfo info(APath);
  if (!info.exists()) Fail(QStringLiteral("ファイルがありません"));
  if (info.isDir()) Fail(QStringLiteral("フォルダです"));
  if (!info.isFile()) Fail(QStringLiteral("通常のファイルではありません"));
  if (!info.isReadable()) Fail(QStringLiteral("読み取りの権限がありません"));
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) Fail(KRTFileFailure(file));
  // And again on what was opened, in case the name now leads elsewhere.
  struct stat st {};
  if (fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode))
    Fail(QStringLiteral("通常のファイルではありません"));
  const QString tooLarge = QStringLiteral("ファイルが大きすぎます（上限 %1）").arg(KRTSizeText(ALimit));
  if (st.st_size > ALimit) Fail(tooLarge);
  // One byte more than allowed tells a file that grew since it was looked at.
  QByteArray bytes = file.read(ALimit + 1);
  if (file.error() != QFileDevice::NoError) Fail(KRTFileFailure(file));
  if (bytes.size() > ALimit) Fail(tooLarge);
  return bytes;
}

void KRTCheckWriteTarget(const QString& APath) {
  const QFileInfo info(APath);
  if (!info.exists() && !info.isSymLink()) return;
  if (info.isDir()) Fail(QStringLiteral("フォルダです"));
  if (!info.isFile()) Fail(QStringLiteral("通常のファイルではないので上書きできません"));
}
