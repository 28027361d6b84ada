#pragma once
// Watches the files of the open notes for changes made by other programs
// (another editor, a sync tool, a checkout). Events are gathered until the
// files settle, since a writer often touches a file several times, and each
// change on disk is reported once, whatever the user answers about it.

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class TLNNote;
class TLNNotebook;

class TLMFileWatch : public QObject {
 public:
  // AChanged is called for each note whose file another program changed
  // since the note last read or wrote it.
  TLMFileWatch(TLNNotebook& ANotes, std::function<void(TLNNote&)> AChanged, int ASettleMs = 300);

  // Watches exactly the files (and their folders) of the notes open now;
  // costs nothing while the notes keep their file names (it runs at every edit).
  void Refresh();
  // Looks at every open note now, as if its file had just been touched.
  void CheckNow();

 private:
  void Touched();
  void Watch();

  TLNNotebook& FNotes;
  std::function<void(TLNNote&)> FChanged;
  QFileSystemWatcher FWatcher;
  QTimer FSettle;
  // Per file, the size and time already reported: one question per change.
  QHash<QString, QPair<qint64, qint64>> FReported;
  bool FReporting = false;
  // The notes' file names when the watch was last set up.
  std::vector<std::string> FWatchedNames;
  // Per watched file, the file its path led to when the watch began (device
  // and inode): the system watches that file, not the path, so when the path
  // leads elsewhere now (a link that came and went) the watch begins again.
  QHash<QString, QPair<quint64, quint64>> FWatchedFiles;
};
