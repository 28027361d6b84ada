// Saving in place, with the old bytes kept until the new ones are on the disk.
#include "LMInPlaceSave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "KRTFiles.h"
#include "LMFileText.h"
#include "LMRecovery.h"

namespace {

// Per save, in the folder: ID.lock while it runs; ID.old, the old bytes; then
// ID.json, the file's name, put there by a rename once the old bytes are
// whole. A record found at a start belongs to a save that did not end.
const char* const LockSuffix = ".lock";
const char* const OldSuffix = ".old";
const char* const RecordSuffix = ".json";
const char* const PartSuffix = ".part";
// Old bytes that could not be put back stay as a note file the user can open.
const char* const KeptSuffix = ".lumo";

QString& ChosenFolder() {
  static QString folder;
  return folder;
}

[[noreturn]] void Fail(const QString& AFile, const QString& ACause) {
  throw LNSaveError(AFile.toStdString(), ACause.toStdString());
}

QByteArray Native(const QString& APath) { return QFile::encodeName(APath); }

// A file descriptor, closed when it goes.
class TFd {
 public:
  explicit TFd(int AFd) : FFd(AFd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }

 private:
  int FFd;
};

// Each helper answers false with errno set to the cause.
bool ReadAll(int AFd, std::string& ABytes) {
  ABytes.clear();
  char piece[1 << 16];
  for (;;) {
    const ssize_t n = ::pread(AFd, piece, sizeof piece, off_t(ABytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    ABytes.append(piece, std::size_t(n));
  }
}

bool WriteAllAt(int AFd, const std::string& ABytes) {
  std::size_t done = 0;
  while (done < ABytes.size()) {
    const ssize_t n = ::pwrite(AFd, ABytes.data() + done, ABytes.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

// The file holds exactly ABytes, on the disk.
bool Replace(int AFd, const std::string& ABytes) {
  return WriteAllAt(AFd, ABytes) && ::ftruncate(AFd, off_t(ABytes.size())) == 0 && ::fsync(AFd) == 0;
}

bool WriteNewFile(const QString& APath, const std::string& ABytes) {
  const TFd file(::open(Native(APath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  return file.Valid() && WriteAllAt(file.Get(), ABytes) && ::fsync(file.Get()) == 0;
}

bool SyncFolder(const QString& APath) {
  const TFd folder(::open(Native(APath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.Valid() && ::fsync(folder.Get()) == 0;
}

// Puts ABytes back into the regular file APath where it lies.
bool PutBack(const QString& APath, const std::string& ABytes) {
  const TFd file(::open(Native(APath).constData(), O_WRONLY | O_CLOEXEC));
  if (!file.Valid()) return false;
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  return Replace(file.Get(), ABytes);
}

// A save's lock: held by its editor while it saves; a lock whose process is
// gone is taken by the next start.
std::unique_ptr<QLockFile> TakeLock(const QString& APath) {
  auto lock = std::make_unique<QLockFile>(APath);
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

// The old bytes of one save in the folder, under the save's lock.
class TOldBytes {
 public:
  TOldBytes(QString AFolder, QString AId, std::unique_ptr<QLockFile> ALock)
      : FFolder(std::move(AFolder)), FId(std::move(AId)), FLock(std::move(ALock)) {}

  // Keeps ABytes, the old content of AFile, whole and on the disk; throws
  // ELNFileError (about AFile) when they cannot be kept.
  static TOldBytes Keep(const QString& AFile, const std::string& ABytes) {
    const QString folder = LNInPlaceFolder();
    // Only the user reads what their notes held.
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
      Fail(AFile, QStringLiteral("保存前の内容を控えるフォルダーを作れません: ") + folder);
    // Notes are saved on the window's thread, recovery copies on a worker.
    static std::atomic<int> count{0};
    const QString id = QStringLiteral("%1-%2-%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QDateTime::currentMSecsSinceEpoch())
                           .arg(++count);
    auto lock = TakeLock(folder + QLatin1Char('/') + id + QLatin1String(LockSuffix));
    if (!lock) Fail(AFile, QStringLiteral("保存前の内容を控えられません: ") + folder);
    TOldBytes kept(folder, id, std::move(lock));
    TKRTJsonValue record = TKRTJsonValue::NewObject();
    record.Add("fileName", AFile.toStdString());
    errno = 0;
    if (!WriteNewFile(kept.Path(OldSuffix), ABytes) || !WriteNewFile(kept.Path(PartSuffix), WriteJson(record)) ||
        ::rename(Native(kept.Path(PartSuffix)).constData(), Native(kept.Path(RecordSuffix)).constData()) != 0 ||
        !SyncFolder(folder)) {
      const QString cause = KRTErrnoFailure(errno);
      QFile::remove(kept.Path(PartSuffix));
      kept.Drop();
      Fail(AFile, QStringLiteral("保存前の内容を控えられません (%1): %2").arg(folder, cause));
    }
    return kept;
  }

  QString Path(const char* ASuffix) const { return FFolder + QLatin1Char('/') + FId + QLatin1String(ASuffix); }

  // The file holds what it should: the old bytes go, the record first.
  void Drop() {
    QFile::remove(Path(RecordSuffix));
    QFile::remove(Path(OldSuffix));
    FLock.reset();
  }

  // The old bytes could not be put back: they stay as a note file of their
  // own, and no later start writes them over the file. Answers their path.
  QString SetAside() {
    const QString kept = Path(KeptSuffix);
    const bool moved = QFile::rename(Path(OldSuffix), kept);
    QFile::remove(Path(RecordSuffix));
    FLock.reset();
    return moved ? kept : Path(OldSuffix);
  }

 private:
  QString FFolder;
  QString FId;
  std::unique_ptr<QLockFile> FLock;
};

// The message for a file whose old bytes could not be put back.
QString KeptText(const QString& ACause, const QString& AKept) {
  return ACause + QStringLiteral("\r\n保存前の内容は \"%1\" に残してあります。").arg(AKept);
}

// Puts back the old bytes of an unfinished save, whose lock AOld holds.
std::string Mend(TOldBytes& AOld) {
  QString target;
  std::string bytes;
  bool restored = false;
  QString cause;
  try {
    target = QString::fromStdString(
        ParseJSON(ReadFileText(AOld.Path(RecordSuffix).toStdString())).Get("fileName").AsString());
    bytes = ReadFileText(AOld.Path(OldSuffix).toStdString());
    errno = 0;
    restored = PutBack(target, bytes);
    if (!restored) cause = KRTErrnoFailure(errno);
  } catch (const std::exception& e) {
    cause = QString::fromUtf8(e.what());
  }
  if (restored) {
    AOld.Drop();
    return QStringLiteral("\"%1\" の保存が途中で終わっていたため、保存前の内容に戻しました。").arg(target).toStdString();
  }
  return QStringLiteral("\"%1\" の保存が途中で終わっていましたが、保存前の内容に戻せません: %2")
      .arg(target, KeptText(cause, AOld.SetAside()))
      .toStdString();
}

}  // namespace

QString LNInPlaceFolder() {
  const QString& chosen = ChosenFolder();
  return chosen.isEmpty() ? TLNRecoveryStore::DefaultRoot() + QStringLiteral("/inplace") : chosen;
}

void LNSetInPlaceFolder(const QString& AFolder) { ChosenFolder() = AFolder; }

void LNWriteInPlace(const QString& APath, const std::string& AText) {
  errno = 0;
  const TFd file(::open(Native(APath).constData(), O_RDWR | O_CLOEXEC));
  if (!file.Valid()) Fail(APath, KRTErrnoFailure(errno));
  const int fd = file.Get();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    Fail(APath, QStringLiteral("通常のファイルではないので上書きできません"));
  std::string old;
  if (!ReadAll(fd, old)) Fail(APath, KRTErrnoFailure(errno));
  TOldBytes kept = TOldBytes::Keep(APath, old);

  // After the first changed byte, every failure puts the old bytes back.
  const auto failChanged = [&](int AError) {
    const QString cause = KRTErrnoFailure(AError);
    if (Replace(fd, old)) {
      kept.Drop();
      Fail(APath, cause);
    }
    Fail(APath, KeptText(cause, kept.SetAside()));
  };
  // Room first: a full disk then fails before an old byte changes.
  if (!AText.empty()) {
    if (const int error = ::posix_fallocate(fd, 0, off_t(AText.size()))) {
      // A reservation that failed part of the way may have made the file longer.
      if (::fstat(fd, &st) != 0 || st.st_size != off_t(old.size())) failChanged(error);
      kept.Drop();
      Fail(APath, KRTErrnoFailure(error));
    }
  }
  if (!Replace(fd, AText)) failChanged(errno);
  kept.Drop();
}

std::vector<std::string> LNMendUnfinishedSaves() {
  std::vector<std::string> messages;
  const QDir folder(LNInPlaceFolder());
  if (!folder.exists()) return messages;
  const auto lockOf = [&](const QString& AId) { return TakeLock(folder.filePath(AId + QLatin1String(LockSuffix))); };
  for (const QFileInfo& record : folder.entryInfoList({QLatin1String("*") + RecordSuffix}, QDir::Files, QDir::Name)) {
    const QString id = record.completeBaseName();
    // A save of an editor that still runs holds its lock.
    auto lock = lockOf(id);
    if (!lock) continue;
    TOldBytes old(folder.absolutePath(), id, std::move(lock));
    messages.push_back(Mend(old));
  }
  // A save killed before its record was whole had not touched its file yet.
  for (const QFileInfo& left :
       folder.entryInfoList({QLatin1String("*") + OldSuffix, QLatin1String("*") + PartSuffix}, QDir::Files)) {
    const QString id = left.completeBaseName();
    if (folder.exists(id + QLatin1String(RecordSuffix))) continue;
    if (const auto lock = lockOf(id)) QFile::remove(left.absoluteFilePath());
  }
  return messages;
}
