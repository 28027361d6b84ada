#include "KRTFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

[[noreturn]] void Fail(const QString& AReason) { throw EKRTFileError(AReason.toStdString()); }

// Read in pieces of this size when the file says nothing of its size (files
// under /proc) or grows while it is read.
constexpr qint64 ReadPiece = 1 << 20;

}  // namespace

namespace {

// The common causes in the user's words; empty for the rest.
QString CauseWords(int AError) {
  switch (AError) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("ディスクの空きがありません");
    case EFBIG:
      return QStringLiteral("ファイルの大きさの上限を超えます");
    case EACCES:
    case EPERM:
      return QStringLiteral("権限がありません");
    case EROFS:
      return QStringLiteral("読み取り専用の場所です");
    case ENOMEM:
      return QStringLiteral("メモリが足りません");
    case ENOENT:
      return QStringLiteral("ファイルかフォルダがありません");
    case ENOTDIR:
      return QStringLiteral("途中にフォルダでないものがあります");
    case EISDIR:
      return QStringLiteral("フォルダです");
    case EIO:
      return QStringLiteral("装置の読み書きに失敗しました");
    default:
      return QString();
  }
}

}  // namespace

QString KRTFileFailure(const QFileDevice& AFile) {
  // Qt keeps only the system's text; errno still holds the cause right after the failed call.
  if (AFile.error() == QFileDevice::NoError) return AFile.errorString();
  const QString words = CauseWords(errno);
  return words.isEmpty() ? AFile.errorString() : words;
}

QString KRTErrnoFailure(int AError) {
  const QString words = CauseWords(AError);
  return words.isEmpty() ? QString::fromLocal8Bit(std::strerror(AError)) : words;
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
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) Fail(KRTFileFailure(file));
  // And again on what was opened, in case the name now leads elsewhere.
  struct stat st {};
  if (fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode))
    Fail(QStringLiteral("通常のファイルではありません"));
  const QString tooLarge = QStringLiteral("ファイルが大きすぎます (上限 %1)").arg(KRTSizeText(ALimit));
  if (st.st_size > ALimit) Fail(tooLarge);
  // The size the file gives, one byte more to see it end; then pieces, so that
  // a file that grows is still stopped one byte past the limit.
  errno = 0;
  QByteArray bytes = file.read(st.st_size + 1);
  while (bytes.size() <= ALimit && file.error() == QFileDevice::NoError) {
    const QByteArray more = file.read(qMin(ReadPiece, ALimit + 1 - bytes.size()));
    if (more.isEmpty()) break;
    bytes += more;
  }
  if (file.error() != QFileDevice::NoError) Fail(KRTFileFailure(file));
  if (bytes.size() > ALimit) Fail(tooLarge);
  return bytes;
}

void KRTCheckWriteTarget(const QString& APath) {
  const QFileInfo info(APath);
  if (!info.exists() && !info.isSymLink()) return;
  if (info.isDir()) Fail(QStringLiteral("フォルダです"));
  if (!info.isFile()) Fail(QStringLiteral("通常のファイルではないので上書きできません"));
  if (!info.isWritable()) Fail(QStringLiteral("書き込みの権限がありません"));
}

QString KRTVisibleBytes(const QByteArray& ABytes) {
  QString text;
  for (qsizetype i = 0; i < ABytes.size();) {
    const auto lead = static_cast<unsigned char>(ABytes[i]);
    // The length a UTF-8 character starting with this byte has; it counts
    // only when the whole character decodes back to the same bytes.
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const QByteArray character = ABytes.mid(i, length);
    const QString decoded = QString::fromUtf8(character);
    const bool control = lead < 0x20 || lead == 0x7F;
    if (!control && character.size() == length && decoded.toUtf8() == character) {
      text += decoded;
      i += length;
    } else {
      text += QStringLiteral("\\x") + QString::number(lead, 16).rightJustified(2, QLatin1Char('0')).toUpper();
      ++i;
    }
  }
  return text;
}
