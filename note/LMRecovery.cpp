// Recovery copies on disk: one locked session folder per running editor.
#include "LMRecovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>

#include "KRTFiles.h"
#include "LMFileText.h"

namespace {

const char* const LockName = "lock";
const char* const CopySuffix = ".lumo";
const char* const InfoSuffix = ".json";
const char* const DamagedName = "damaged";

constexpr QFile::Permissions OwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions OwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

QString LockPath(const QString& ADir) { return ADir + QLatin1Char('/') + QLatin1String(LockName); }

QString PathOf(const QString& ADir, int AId, const char* ASuffix) {
  return ADir + QLatin1Char('/') + QString::number(AId) + QLatin1String(ASuffix);
}

QString InfoPathOf(const QString& ACopyFile) {
  const QFileInfo copy(ACopyFile);
  return copy.absolutePath() + QLatin1Char('/') + copy.completeBaseName() + QLatin1String(InfoSuffix);
}

// Checked without following a link: a link is neither, whatever it leads to.
bool IsRealFolder(const QFileInfo& AInfo) { return !AInfo.isSymLink() && AInfo.isDir(); }
bool IsRealFile(const QFileInfo& AInfo) { return !AInfo.isSymLink() && AInfo.isFile(); }

// The folder made when missing, and closed to everyone but the user even when
// it was there before; anything else by that name stops the copies.
void MakePrivateFolder(const QString& APath) {
  const QFileInfo info(APath);
  if (info.isSymLink() || (info.exists() && !info.isDir()))
    throw ELNFileError("復元用のフォルダーの場所に別のものがあります: " + APath.toStdString());
  if (!info.exists() && !QDir().mkpath(APath))
    throw ELNFileError("復元用のフォルダーを作れません: " + APath.toStdString());
  if (!QFile::setPermissions(APath, OwnerOnlyFolder))
    throw ELNFileError("復元用のフォルダーの権限を変えられません: " + APath.toStdString());
}

// Written whole or not at all, readable by the user alone. A copy holds what
// the user typed: it must never be readable by others, whatever the umask.
void WritePrivateFile(const QString& APath, const std::string& AText) {
  // A link planted in the session is replaced, never written through.
  if (QFileInfo(APath).isSymLink()) QFile::remove(APath);
  QSaveFile file(APath);
  const auto fail = [&](const QString& ACause) {
    throw ELNFileError("復元用のコピーを書けません: " + APath.toStdString() + ": " + ACause.toStdString());
  };
  if (!file.open(QIODevice::WriteOnly)) fail(KRTFileFailure(file));
  if (!file.setPermissions(OwnerOnlyFile)) fail(KRTFileFailure(file));
  const qint64 size = static_cast<qint64>(AText.size());
  if (file.write(AText.data(), size) != size) {
    const QString cause = KRTFileFailure(file);
    file.cancelWriting();
    fail(cause);
  }
  if (!file.commit()) fail(KRTFileFailure(file));
}

// A lock is stale only when its process is gone. Qt would also take a lock
// older than 30 s by default, which would hand a running editor's copies to
// a second one.
std::unique_ptr<QLockFile> NewLock(const QString& ADir) {
  auto lock = std::make_unique<QLockFile>(LockPath(ADir));
  lock->setStaleLockTime(0);
  return lock;
}

// The file name, what the note knew of its file and the time beside a copy;
// a missing or broken record leaves the copy unnamed with the time of the file.
void ReadInfo(const QString& AInfoFile, TLNRecoveryCopy& ACopy) {
  if (!IsRealFile(QFileInfo(AInfoFile))) return;
  try {
    const TKRTJsonValue info = ParseJSON(ReadFileText(AInfoFile.toStdString()));
    if (const TKRTJsonValue* name = info.Find("fileName")) ACopy.FileName = name->AsString();
    if (const TKRTJsonValue* time = info.Find("time")) ACopy.Time = time->AsString();
    const TKRTJsonValue* size = info.Find("diskSize");
    const TKRTJsonValue* diskTime = info.Find("diskTime");
    if (size && diskTime) {
      ACopy.DiskSize = size->AsInteger();
      ACopy.DiskTime = diskTime->AsInteger();
    }
  } catch (const std::exception&) {
  }
}

// Real folders named "session-*"; a link of that name is no session.
QStringList SessionDirs(const QString& ARoot) {
  QStringList dirs;
  for (const QFileInfo& info : QDir(ARoot).entryInfoList({QStringLiteral("session-*")},
                                                         QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot |
                                                             QDir::Hidden,
                                                         QDir::Name))
    if (IsRealFolder(info)) dirs << info.absoluteFilePath();
  return dirs;
}

// The files an editor makes in its session: the lock, the copies and their
// records, and the temporary files they are written through.
bool IsSessionFile(const QString& AName) {
  static const QRegularExpression made(QStringLiteral(R"(^(lock|lock\.rmlock|\d+\.(lumo|json)(\.[A-Za-z0-9]{6})?)$)"));
  return made.match(AName).hasMatch();
}

// Deletes the session's own files, then the folder if nothing else is left in
// it; whatever else lies there (a link above all) is left alone.
void RemoveSessionFolder(const QString& ADir) {
  const QDir dir(ADir);
  for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    if (IsRealFile(entry) && IsSessionFile(entry.fileName())) QFile::remove(entry.absoluteFilePath());
  QDir().rmdir(ADir);
}

// The copy and its record, each only when it is a file.
void RemoveCopyFiles(const QString& ACopyFile) {
  for (const QString& path : {ACopyFile, InfoPathOf(ACopyFile)})
    if (IsRealFile(QFileInfo(path))) QFile::remove(path);
}

bool IsHiddenControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string LNShownText(const std::string& AText) {
  QString shown;
  for (const char32_t c : QString::fromStdString(AText).toUcs4()) {
    if (IsHiddenControl(c))
      shown += QStringLiteral("\\u") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    else
      shown += QString::fromUcs4(&c, 1);
  }
  return shown.toStdString();
}

std::vector<TLNRecoveryCopy> LNListRecoveryCopies(const QString& ASessionDir) {
  std::vector<std::pair<int, TLNRecoveryCopy>> numbered;
  const QDir dir(ASessionDir);
  for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.lumo")}, QDir::Files | QDir::NoSymLinks)) {
    bool ok = false;
    const int id = file.completeBaseName().toInt(&ok);
    if (!ok || !IsRealFile(file)) continue;
    TLNRecoveryCopy copy;
    copy.CopyFile = file.absoluteFilePath().toStdString();
    copy.Size = file.size();
    copy.Time = file.lastModified().toString(Qt::ISODate).toStdString();
    ReadInfo(InfoPathOf(file.absoluteFilePath()), copy);
    numbered.emplace_back(id, std::move(copy));
  }
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TLNRecoveryCopy> copies;
  for (auto& entry : numbered) copies.push_back(std::move(entry.second));
  return copies;
}

// ---------------------------------------------------------------------------

TLNStaleSession::TLNStaleSession(const QString& ADir, std::unique_ptr<QLockFile> ALock, std::string AHost)
    : FDir(ADir), FLock(std::move(ALock)), FHost(std::move(AHost)) {}

TLNStaleSession::~TLNStaleSession() = default;

std::string TLNStaleSession::SetAside(const TLNRecoveryCopy& ACopy) const {
  const QString damaged = QFileInfo(FDir).absolutePath() + QLatin1Char('/') + QLatin1String(DamagedName);
  MakePrivateFolder(damaged);
  const QFileInfo source(QString::fromStdString(ACopy.CopyFile));
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  const QString target =
      damaged + QLatin1Char('/') + QFileInfo(FDir).fileName() + QLatin1Char('-') + stamp + QLatin1Char('-') + source.fileName();
  if (!QFile::rename(source.absoluteFilePath(), target))
    throw ELNFileError("復元用のコピーを移せません: " + ACopy.CopyFile + " → " + target.toStdString());
  QFile::rename(InfoPathOf(source.absoluteFilePath()), target + QLatin1String(InfoSuffix));
  // Kept for a while from the day it was set aside, not from the day it was written.
  QFile moved(target);
  if (moved.open(QIODevice::ReadWrite))
    moved.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
  return target.toStdString();
}

void TLNStaleSession::RemoveCopy(const TLNRecoveryCopy& ACopy) const {
  RemoveCopyFiles(QString::fromStdString(ACopy.CopyFile));
}

void TLNStaleSession::Finish() {
  const bool emptied = FLock && Copies().empty();
  FLock.reset();
  if (emptied) RemoveSessionFolder(FDir);
}

// ---------------------------------------------------------------------------

TLNRecoveryStore::TLNRecoveryStore(QString ARoot) : FRoot(std::move(ARoot)) {}

TLNRecoveryStore::~TLNRecoveryStore() = default;

QString TLNRecoveryStore::DefaultRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

void TLNRecoveryStore::Open() {
  MakePrivateFolder(FRoot);
  const QString name = QStringLiteral("session-%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QDateTime::currentMSecsSinceEpoch());
  const QString dir = FRoot + QLatin1Char('/') + name;
  MakePrivateFolder(dir);
  auto lock = NewLock(dir);
  if (!lock->tryLock(0)) throw ELNFileError("復元用のフォルダーをロックできません: " + dir.toStdString());
  FSessionDir = dir;
  FLock = std::move(lock);
}

void TLNRecoveryStore::Write(int AId, const std::string& AFileName, long long ADiskSize, long long ADiskTime,
                             const std::string& AText) {
  WritePrivateFile(PathOf(FSessionDir, AId, CopySuffix), AText);
  TKRTJsonValue info = TKRTJsonValue::NewObject();
  info.Add("fileName", AFileName)
      .Add("diskSize", ADiskSize)
      .Add("diskTime", ADiskTime)
      .Add("time", QDateTime::currentDateTime().toString(Qt::ISODate).toStdString());
  WritePrivateFile(PathOf(FSessionDir, AId, InfoSuffix), WriteJson(info));
}

void TLNRecoveryStore::Remove(int AId) { RemoveCopyFiles(PathOf(FSessionDir, AId, CopySuffix)); }

void TLNRecoveryStore::Close() {
  if (FSessionDir.isEmpty()) return;
  FLock.reset();
  RemoveSessionFolder(FSessionDir);
  FSessionDir.clear();
}

std::vector<std::unique_ptr<TLNStaleSession>> TLNRecoveryStore::TakeStaleSessions() const {
  std::vector<std::unique_ptr<TLNStaleSession>> ended, foreign;
  for (const QString& dir : SessionDirs(FRoot)) {
    if (dir == QFileInfo(FSessionDir).absoluteFilePath()) continue;
    auto lock = NewLock(dir);
    if (lock->tryLock(0)) {
      ended.push_back(std::make_unique<TLNStaleSession>(dir, std::move(lock)));
      continue;
    }
    // Held by a running editor here, or not to be judged from here.
    qint64 pid = 0;
    QString host, application;
    const bool readable = lock->getLockInfo(&pid, &host, &application);
    if (readable && (host.isEmpty() || host == QSysInfo::machineHostName())) continue;
    foreign.push_back(std::make_unique<TLNStaleSession>(dir, nullptr, readable ? host.toStdString() : std::string()));
  }
  for (auto& session : foreign) ended.push_back(std::move(session));
  return ended;
}

std::vector<TLNRecoveryCopy> TLNRecoveryStore::ListAll() const {
  std::vector<TLNRecoveryCopy> all;
  for (const QString& dir : SessionDirs(FRoot))
    for (TLNRecoveryCopy& copy : LNListRecoveryCopies(dir)) all.push_back(std::move(copy));
  return all;
}

void TLNRecoveryStore::RemoveDamagedBefore(const QDateTime& ABefore) const {
  const QFileInfo damaged(FRoot + QLatin1Char('/') + QLatin1String(DamagedName));
  if (!IsRealFolder(damaged)) return;
  for (const QFileInfo& entry :
       QDir(damaged.absoluteFilePath()).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System))
    if (IsRealFile(entry) && entry.lastModified() < ABefore) QFile::remove(entry.absoluteFilePath());
}
