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
// note's file name, what the note knew of that file, and the time of the
// copy). The folders are the user's alone (0700), the copies too (0600).
//
// Nothing in the recovery folder is followed when it is a link, and only
// what the editor makes there is ever deleted, each entry checked first.

#include <QDateTime>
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
  // The note file's size and time (ms since the epoch) as the note last read
  // or wrote it; size -1 when the note never did (or the copy is older than
  // these members).
  long long DiskSize = -1;
  long long DiskTime = 0;
};

// The copies of one session, listed in the order of their numbers.
std::vector<TLNRecoveryCopy> LNListRecoveryCopies(const QString& ASessionDir);

// The text on one line in its own reading order: line breaks, other control
// characters and bidirectional controls written as "\uXXXX".
std::string LNShownText(const std::string& AText);

// A session of another editor that has ended, or one this editor cannot
// judge (its lock names another computer or cannot be read). An ended
// session's lock is held by this object until it is released (the copies
// stay for a later start) or the session is removed; a session that cannot
// be judged is never locked, and only the copies the user names go.
class TLNStaleSession {
 public:
  TLNStaleSession(const QString& ADir, std::unique_ptr<QLockFile> ALock, std::string AHost = {});
  ~TLNStaleSession();
  const QString& Dir() const { return FDir; }
  // True when the lock could not be taken: another computer's or unreadable.
  bool Foreign() const { return !FLock; }
  // The computer the lock names; empty when it cannot be read.
  const std::string& Host() const { return FHost; }
  std::vector<TLNRecoveryCopy> Copies() const { return LNListRecoveryCopies(FDir); }
  // Moves a copy that cannot be opened into the recovery folder's "damaged"
  // folder, where the user can still find it for a while; answers its new path.
  std::string SetAside(const TLNRecoveryCopy& ACopy) const;
  // Deletes one copy with its record.
  void RemoveCopy(const TLNRecoveryCopy& ACopy) const;
  // Done with the session: a held one with no copies left goes, folder and
  // lock; any other keeps what is left for a later start.
  void Finish();

 private:
  QString FDir;
  std::unique_ptr<QLockFile> FLock;
  std::string FHost;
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
  // then its file name, what the note knew of that file and the time beside
  // it; throws ELNFileError.
  void Write(int AId, const std::string& AFileName, long long ADiskSize, long long ADiskTime,
             const std::string& AText);
  void Remove(int AId);
  // A normal exit: the session folder goes with its copies.
  void Close();

  // Sessions of editors that are gone, each now locked by this process,
  // then those whose lock names another computer or cannot be read.
  std::vector<std::unique_ptr<TLNStaleSession>> TakeStaleSessions() const;
  // Every copy of every session, live or stale, without taking any lock.
  std::vector<TLNRecoveryCopy> ListAll() const;
  // Deletes the set-aside copies in "damaged" last changed before ABefore.
  void RemoveDamagedBefore(const QDateTime& ABefore) const;

 private:
  QString FRoot;
  QString FSessionDir;
  std::unique_ptr<QLockFile> FLock;
};

// How long a copy that cannot be opened stays in "damaged".
constexpr int LNDamagedKeepDays = 30;
