#pragma once
// Recovery copies: while a note has unsaved changes, a copy of it in the note
// file format lies in the user's data folder, so a crash, a power cut or a
// killed session loses at most the last few seconds of work.
//
// Each running editor owns one session folder below the recovery folder and
// holds the session's lock (QLockFile) while it runs. A session whose lock
// can be taken belongs to an editor that is gone: its copies are stale and
// may be offered at start. Two running editors never touch each other's
// session. Per note the session holds N.lumo (the copy) and N.json (the
// note's file name and the time of the copy).

#include <QLockFile>
#include <QString>
#include <memory>
#include <string>
#include <vector>

struct TLNRecoveryCopy {
  std::string CopyFile;  // the copy itself
  std::string FileName;  // the note's own file, empty for an unnamed note
  std::string Time;      // when the copy was written, ISO 8601 local time
  long long Size = 0;    // bytes of the copy
};

// The copies of one session, listed in the order of their numbers.
std::vector<TLNRecoveryCopy> LNListRecoveryCopies(const QString& ASessionDir);

// A session of another editor that has ended: its lock is held by this
// object until it is released (the copies stay for a later start) or the
// session is removed.
class TLNStaleSession {
 public:
  TLNStaleSession(const QString& ADir, std::unique_ptr<QLockFile> ALock);
  ~TLNStaleSession();
  const QString& Dir() const { return FDir; }
  std::vector<TLNRecoveryCopy> Copies() const { return LNListRecoveryCopies(FDir); }
  // Moves a copy that cannot be opened into the recovery folder's "damaged"
  // folder, where the user can still find it; answers its new path.
  std::string SetAside(const TLNRecoveryCopy& ACopy) const;
  // Deletes the session's folder with its copies.
  void Remove();

 private:
  QString FDir;
  std::unique_ptr<QLockFile> FLock;
};

class TLNRecoveryStore {
 public:
  // ARoot: the recovery folder; DefaultRoot() in the editor.
  explicit TLNRecoveryStore(QString ARoot);
  ~TLNRecoveryStore();
  TLNRecoveryStore(const TLNRecoveryStore&) = delete;
  TLNRecoveryStore& operator=(const TLNRecoveryStore&) = delete;

  // QStandardPaths::AppDataLocation + "/recovery".
  static QString DefaultRoot();
  const QString& Root() const { return FRoot; }

  // Creates this editor's session folder and takes its lock; throws
  // ELNFileError when the folder cannot be made or locked.
  void Open();
  const QString& SessionDir() const { return FSessionDir; }

  // Replaces copy AId (atomically, through QSaveFile) with the note's text,
  // then its file name and the time beside it; throws ELNFileError.
  void Write(int AId, const std::string& AFileName, const std::string& AText);
  void Remove(int AId);
  // A normal exit: the session folder goes with its copies.
  void Close();

  // Sessions of editors that are gone, each now locked by this process.
  std::vector<std::unique_ptr<TLNStaleSession>> TakeStaleSessions() const;
  // Every copy of every session, live or stale, without taking any lock.
  std::vector<TLNRecoveryCopy> ListAll() const;

 private:
  QString FRoot;
  QString FSessionDir;
  std::unique_ptr<QLockFile> FLock;
};
