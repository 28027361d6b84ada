#include "LMSingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

namespace {

const QByteArray kRequest = QByteArrayLiteral("lumora-open");
const QByteArray kAnswer = QByteArrayLiteral("lumora-ok");
// A request ends with an empty entry; no entry is empty before it.
const QByteArray kRequestEnd("\0\0", 2);
// How often handed files look whether the question on screen has gone.
constexpr int kModalPollMs = 100;

// Whether the process at the other end of the connected local socket runs as
// this process's user.
bool PeerIsThisUser(qintptr ASocket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(int(ASocket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

QString DisplayName() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("wayland"))
    return platform + QLatin1Char('-') + qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
  if (platform == QLatin1String("xcb")) return platform + QLatin1Char('-') + qEnvironmentVariable("DISPLAY");
  return platform;
}

int Remaining(const QDeadlineTimer& ADeadline) {
  return int(std::max<qint64>(0, ADeadline.remainingTime()));
}

QByteArray Request(const QStringList& AFiles) {
  QByteArray request = kRequest + '\0';
  for (const QString& file : AFiles) request += QFileInfo(file).absoluteFilePath().toUtf8() + '\0';
  return request + '\0';
}

}  // namespace

TLMEditorStart LMEditorStart(const QStringList& AArguments) {
  TLMEditorStart start;
  for (const QString& argument : AArguments) {
    if (argument == QLatin1String("--new-window"))
      start.NewWindow = true;
    else
      start.Files << argument;
  }
  return start;
}

QString LMEditorSocketName() {
  // Qt hands out the session's runtime folder only when this user owns it and
  // nobody else may enter it; else a folder of its own making, checked alike.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return {};
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  const QString display = DisplayName().replace(unsafe, QStringLiteral("_"));
  return QDir(folder).filePath(QStringLiteral("lumora-%1.socket").arg(display));
}

bool LMHandFilesToEditor(const QString& AName, const QStringList& AFiles, int ATimeoutMs) {
  if (AName.isEmpty()) return false;
  const QByteArray request = Request(AFiles);
  // More than an editor takes: this start keeps its files.
  if (request.size() > kLMMaxHandOverBytes) return false;
  const QDeadlineTimer deadline(ATimeoutMs);
  QLocalSocket socket;
  socket.connectToServer(AName);
  if (!socket.waitForConnected(Remaining(deadline)) || !PeerIsThisUser(socket.socketDescriptor()))
    return false;
  socket.write(request);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(Remaining(deadline))) return false;
  while (socket.bytesAvailable() < kAnswer.size())
    if (!socket.waitForReadyRead(Remaining(deadline))) return false;
  return socket.read(kAnswer.size()) == kAnswer;
}

TLMEditorServer::TLMEditorServer(TOnFiles AOnFiles, QObject* AParent)
    : QObject(AParent), FOnFiles(std::move(AOnFiles)) {
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&FServer, &QLocalServer::newConnection, this, &TLMEditorServer::Accept);
}

bool TLMEditorServer::Listen(const QString& AName) {
  if (AName.isEmpty()) return false;
  if (QFileInfo::exists(AName)) {
    // A socket that takes a connection belongs to an editor that runs, even
    // when it is too busy to answer; one that refuses was left by a crash.
    QLocalSocket probe;
    probe.connectToServer(AName);
    if (probe.waitForConnected(kLMHandOverTimeoutMs)) return false;
    QLocalServer::removeServer(AName);
  }
  return FServer.listen(AName);
}

void TLMEditorServer::Accept() {
  while (QLocalSocket* socket = FServer.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (FConnections >= kLMMaxHandOvers || !PeerIsThisUser(socket->socketDescriptor())) {
      Drop(socket);
      continue;
    }
    ++FConnections;
    connect(socket, &QObject::destroyed, this, [this] { --FConnections; });
    // A start gives up after the hand-over's time: so does the editor.
    QTimer::singleShot(kLMHandOverTimeoutMs, socket, [socket] { Drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    Read(socket);
  }
}

void TLMEditorServer::Drop(QLocalSocket* ASocket) {
  ASocket->abort();
  ASocket->deleteLater();
}

void TLMEditorServer::Read(QLocalSocket* ASocket) {
  // No list of paths is this long: the sender is no start of this program.
  if (ASocket->bytesAvailable() > kLMMaxHandOverBytes) {
    Drop(ASocket);
    return;
  }
  const QByteArray data = ASocket->peek(ASocket->bytesAvailable());
  const qsizetype end = data.indexOf(kRequestEnd);
  if (end < 0) return;
  ASocket->read(end + kRequestEnd.size());
  const QList<QByteArray> entries = data.left(end).split('\0');
  QStringList files;
  for (qsizetype i = 1; i < entries.size(); ++i) files << QString::fromUtf8(entries[i]);
  const auto isAbsolute = [](const QString& AFile) { return QDir::isAbsolutePath(AFile); };
  if (entries.front() != kRequest || !std::all_of(files.begin(), files.end(), isAbsolute)) {
    Drop(ASocket);
    return;
  }
  ASocket->write(kAnswer);
  // A start that has stopped waiting opens a window of its own: then the
  // answer cannot be written and the files are not opened here as well.
  const bool answered = ASocket->flush();
  ASocket->disconnectFromServer();
  if (answered) QTimer::singleShot(0, this, [this, files] { Deliver(files); });
}

void TLMEditorServer::Deliver(const QStringList& AFiles) {
  // A question on screen is answered first: opening now would act behind it
  // (a close that was just confirmed, an open that was asked about).
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(kModalPollMs, this, [this, AFiles] { Deliver(AFiles); });
    return;
  }
  FOnFiles(AFiles);
}
