#pragma once
// Things a user may name where a note, a script or a picture is expected,
// made on the spot: pipes, device nodes and huge files that take no disk.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace hostile {

// A named pipe: opening it to read waits for a writer that never comes.
inline bool MakeFifo(const QString& APath) { return mkfifo(QFile::encodeName(APath).constData(), 0666) == 0; }

// A character device like /dev/null; only root may make one (false otherwise).
inline bool MakeNullDevice(const QString& APath) {
  return mknod(QFile::encodeName(APath).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// A file of ASize bytes with holes instead of data: as large as wanted, free on disk.
inline bool MakeSparseFile(const QString& APath, qint64 ASize) {
  QFile file(APath);
  return file.open(QIODevice::WriteOnly) && file.resize(ASize);
}

// The kind of what is at APath itself (S_IFREG, S_IFIFO, S_IFCHR…), 0 when nothing is.
inline mode_t FileType(const QString& APath) {
  struct stat st {};
  if (lstat(QFile::encodeName(APath).constData(), &st) != 0) return 0;
  return st.st_mode & S_IFMT;
}

}  // namespace hostile
