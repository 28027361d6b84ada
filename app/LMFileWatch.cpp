#include "LMFileWatch.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>

#include "LMNotebook.h"

namespace {

QPair<qint64, qint64> DiskStamp(const QFileInfo& AInfo) {
  return {AInfo.size(), AInfo.lastModified().toMSecsSinceEpoch()};
}

// The file the path leads to now, through links: device and inode; none
// when it leads nowhere.
QPair<quint64, quint64> FileIdentity(const QString& APath) {
  struct stat st {};
  if (::stat(QFile::encodeName(APath).constData(), &st) != 0) return {0, 0};
  return {quint64(st.st_dev), quint64(st.st_ino)};
}

}  // namespace

TLMFileWatch::TLMFileWatch(TLNNotebook& ANotes, std::function<void(TLNNote&)> AChanged, int ASettleMs)
    : FNotes(ANotes), FChanged(std::move(AChanged)) {
  FSettle.setSingleShot(true);
  FSettle.setInterval(ASettleMs);
  connect(&FSettle, &QTimer::timeout, this, &TLMFileWatch::CheckNow);
  // Another program often saves by writing a new file and renaming it over
  // the old one: the file's own watch ends then, its folder's goes on.
  connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TLMFileWatch::Touched);
  connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TLMFileWatch::Touched);
}

void TLMFileWatch::Touched() { FSettle.start(); }

void TLMFileWatch::Refresh() {
  std::vector<std::string> names;
  for (int i = 0; i < FNotes.NoteCount(); ++i) names.push_back(FNotes.Notes(i)->FileName());
  if (names == FWatchedNames) return;
  FWatchedNames = std::move(names);
  Watch();
}

void TLMFileWatch::Watch() {
  QSet<QString> wanted;
  for (int i = 0; i < FNotes.NoteCount(); ++i) {
    const std::string& name = FNotes.Notes(i)->FileName();
    if (name.empty()) continue;
    const QFileInfo info(QString::fromStdString(name));
    wanted.insert(info.absolutePath());
    if (info.exists()) wanted.insert(info.absoluteFilePath());
  }
  const QStringList watched = FWatcher.files() + FWatcher.directories();
  for (const QString& path : watched)
    if (!wanted.contains(path) || FWatchedFiles.value(path) != FileIdentity(path)) {
      FWatcher.removePath(path);
      FWatchedFiles.remove(path);
    }
  const QStringList still = FWatcher.files() + FWatcher.directories();
  for (const QString& path : wanted)
    if (!still.contains(path) && QFileInfo::exists(path) && FWatcher.addPath(path))
      FWatchedFiles.insert(path, FileIdentity(path));
}

void TLMFileWatch::CheckNow() {
  // A question is open: the answer may change the notes; look again after it.
  if (FReporting) {
    FSettle.start();
    return;
  }
  FReporting = true;
  for (int i = 0; i < FNotes.NoteCount(); ++i) {
    TLNNote* note = FNotes.Notes(i);
    if (!note->FileChangedOnDisk()) continue;
    const QFileInfo info(QString::fromStdString(note->FileName()));
    const auto stamp = DiskStamp(info);
    auto reported = FReported.find(info.absoluteFilePath());
    if (reported != FReported.end() && *reported == stamp) continue;
    FReported.insert(info.absoluteFilePath(), stamp);
    FChanged(*note);
    // The answer may have closed or reloaded notes.
    if (i >= FNotes.NoteCount()) break;
  }
  FReporting = false;
  // A file renamed over or deleted has left the watch: set it up again.
  Watch();
}
