// Recovery copies on disk: one locked session folder per running editor.
#include "LMRecovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "LMFileText.h"

namespace {

const char* const LockName = "lock";
const char* const CopySuffix = ".lumo";
const char* const InfoSuffix = ".json";

QString LockPath(const QString& ADir) { return ADir + QLatin1Char('/') + QLatin1String(LockName); }

std::string PathOf(const QString& ADir, int AId, const char* ASuffix) {
  return (ADir + QLatin1Char('/') + QString::number(AId) + QLatin1String(ASuffix)).toStdString();
}

// A lock is stale only when its process is gone. Qt would also take a lock
// older than 30 s by default, which would hand a running editor's copies to
// a second one.
std::unique_ptr<QLockFile> NewLock(const QString& ADir) {
  auto lock = std::make_unique<QLockFile>(LockPath(ADir));
  lock->setStaleLockTime(0);
  return lock;
}

// The file name and time beside a copy; a missing or broken record leaves
// the copy unnamed with the time of the file.
void ReadInfo(const QString& AInfoFile, TLNRecoveryCopy& ACopy) {
  try {
    const TKRTJsonValue info = ParseJSON(ReadFileText(AInfoFile.toStdString()));
    if (const TKRTJsonValue* name = info.Find("fileName")) ACopy.FileName = name->AsString();
    if (const TKRTJsonValue* time = info.Find("time")) ACopy.Time = time->AsString();
  } catch (const std::exception&) {
  }
}

QStringList SessionDirs(const QString& ARoot) {
  QStringList dirs;
  const QDir root(ARoot);
  for (const QString& name : root.entryList({QStringLiteral("session-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    dirs << root.filePath(name);
  return dirs;
}

}  // namespace

std::vector<TLNRecoveryCopy> LNListRecoveryCopies(const QString& ASessionDir) {
  std::vector<std::pair<int, TLNRecoveryCopy>> numbered;
  const QDir dir(ASessionDir);
  for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.lumo")}, QDir::Files)) {
    bool ok = false;
    const int id = file.completeBaseName().toInt(&ok);
    if (!ok) continue;
    TLNRecoveryCopy copy;
    copy.CopyFile = file.absoluteFilePath().toStdString();
    copy.Size = file.size();
    copy.Time = file.lastModified().toString(Qt::ISODate).toStdString();
    ReadInfo(dir.filePath(file.completeBaseName() + QLatin1String(InfoSuffix)), copy);
    numbered.emplace_back(id, std::move(copy));
  }
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TLNRecoveryCopy> copies;
  for (auto& entry : numbered) copies.push_back(std::move(entry.second));
  return copies;
}

// ---------------------------------------------------------------------------

TLNStaleSession::TLNStaleSession(const QString& ADir, std::unique_ptr<QLockFile> ALock)
    : FDir(ADir), FLock(std::move(ALock)) {}

TLNStaleSession::~TLNStaleSession() = default;

std::string TLNStaleSession::SetAside(const TLNRecoveryCopy& ACopy) const {
  QDir damaged(QFileInfo(FDir).absolutePath() + QStringLiteral("/damaged"));
  damaged.mkpath(QStringLiteral("."));
  const QFileInfo source(QString::fromStdString(ACopy.CopyFile));
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  const QString target = damaged.filePath(QFileInfo(FDir).fileName() + QLatin1Char('-') + stamp + QLatin1Char('-') +
                                          source.fileName());
  if (!QFile::rename(source.absoluteFilePath(), target))
    throw ELNFileError("復元用のコピーを移せません: " + ACopy.CopyFile + " → " + target.toStdString());
  QFile::rename(source.absolutePath() + QLatin1Char('/') + source.completeBaseName() + QLatin1String(InfoSuffix),
                target + QLatin1String(InfoSuffix));
  return target.toStdString();
}

void TLNStaleSession::Remove() {
  FLock.reset();
  QDir(FDir).removeRecursively();
}

// ---------------------------------------------------------------------------

TLNRecoveryStore::TLNRecoveryStore(QString ARoot) : FRoot(std::move(ARoot)) {}

TLNRecoveryStore::~TLNRecoveryStore() = default;

QString TLNRecoveryStore::DefaultRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

void TLNRecoveryStore::Open() {
  const QString name = QStringLiteral("session-%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QDateTime::currentMSecsSinceEpoch());
  const QString dir = FRoot + QLatin1Char('/') + name;
  if (!QDir().mkpath(dir)) throw ELNFileError("復元用のフォルダーを作れません: " + dir.toStdString());
  auto lock = NewLock(dir);
  if (!lock->tryLock(0)) throw ELNFileError("復元用のフォルダーをロックできません: " + dir.toStdString());
  FSessionDir = dir;
  FLock = std::move(lock);
}

void TLNRecoveryStore::Write(int AId, const std::string& AFileName, const std::string& AText) {
  WriteFileText(PathOf(FSessionDir, AId, CopySuffix), AText);
  TKRTJsonValue info = TKRTJsonValue::NewObject();
  info.Add("fileName", AFileName).Add("time", QDateTime::currentDateTime().toString(Qt::ISODate).toStdString());
  WriteFileText(PathOf(FSessionDir, AId, InfoSuffix), WriteJson(info));
}

void TLNRecoveryStore::Remove(int AId) {
  QFile::remove(QString::fromStdString(PathOf(FSessionDir, AId, CopySuffix)));
  QFile::remove(QString::fromStdString(PathOf(FSessionDir, AId, InfoSuffix)));
}

void TLNRecoveryStore::Close() {
  if (FSessionDir.isEmpty()) return;
  FLock.reset();
  QDir(FSessionDir).removeRecursively();
  FSessionDir.clear();
}

std::vector<std::unique_ptr<TLNStaleSession>> TLNRecoveryStore::TakeStaleSessions() const {
  std::vector<std::unique_ptr<TLNStaleSession>> sessions;
  for (const QString& dir : SessionDirs(FRoot)) {
    if (dir == FSessionDir) continue;
    auto lock = NewLock(dir);
    if (lock->tryLock(0)) sessions.push_back(std::make_unique<TLNStaleSession>(dir, std::move(lock)));
  }
  return sessions;
}

std::vector<TLNRecoveryCopy> TLNRecoveryStore::ListAll() const {
  std::vector<TLNRecoveryCopy> all;
  for (const QString& dir : SessionDirs(FRoot))
    for (TLNRecoveryCopy& copy : LNListRecoveryCopies(dir)) all.push_back(std::move(copy));
  return all;
}
