#pragma once
// One editor window for all of a user's notes: a running editor listens on a
// local socket of its user and display, and a later start hands its note
// files to it and ends instead of opening a second window.
//
// The socket lies in the user's runtime folder, which only that user may
// enter; its file is the user's alone, and each side also checks that the
// other runs as the same user. The request is "lumora-open", then each file
// name as an absolute path, each of these ended by a NUL byte, then one more
// NUL; the editor answers "lumora-ok" before it opens anything.

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <functional>

// How long a start waits for a running editor's answer before it passes that
// editor over and opens a window of its own.
constexpr int kLMHandOverTimeoutMs = 2000;
// What a running editor hears at once, so that nothing a local program sends
// can make it hold much memory: this many starts at the same time (more are
// turned away at once), and this many bytes of one request. A request names
// each file by its absolute path, at most PATH_MAX (4096) bytes, so it holds
// 256 of the longest paths or thousands of usual ones; a start with more
// files opens a window of its own.
constexpr int kLMMaxHandOvers = 8;
constexpr qint64 kLMMaxHandOverBytes = 256 * 4096;

// What the command line asks of the editor: the note files, and whether to
// open a separate window ("--new-window") instead of joining a running one.
struct TLMEditorStart {
  QStringList Files;
  bool NewWindow = false;
};
// AArguments without the program name.
TLMEditorStart LMEditorStart(const QStringList& AArguments);

// The socket of this user's editor on this display (the platform's display
// name is part of it, so files open on the screen they were started from).
// Empty when the user has no private runtime folder: then every editor keeps
// to itself.
QString LMEditorSocketName();

// Hands the files (made absolute here) to the editor listening at AName and
// answers whether it took them. Nothing listening, a peer of another user or
// an editor that has not answered within ATimeoutMs all answer false.
bool LMHandFilesToEditor(const QString& AName, const QStringList& AFiles,
                         int ATimeoutMs = kLMHandOverTimeoutMs);

// The running editor's side: takes the lists that later starts hand over and
// gives each to its handler from the message loop, after the start that sent
// it has had its answer and while no modal dialog is on screen.
class TLMEditorServer : public QObject {
  Q_OBJECT

 public:
  using TOnFiles = std::function<void(const QStringList& AFiles)>;
  explicit TLMEditorServer(TOnFiles AOnFiles, QObject* AParent = nullptr);

  // Listens at AName and answers whether it does. A socket file left by an
  // editor that ended without removing it is replaced; a name that another
  // editor holds, answering or not, is left to it.
  bool Listen(const QString& AName);

 private:
  void Accept();
  void Read(QLocalSocket* ASocket);
  // Closes the connection unanswered and frees it with its buffers.
  static void Drop(QLocalSocket* ASocket);
  void Deliver(const QStringList& AFiles);

  // The connections being heard; before FServer, which frees them last.
  int FConnections = 0;
  QLocalServer FServer;
  TOnFiles FOnFiles;
};
