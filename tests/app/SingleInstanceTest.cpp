// Handing note files from a later start to the running editor over its local
// socket: what arrives, a socket left by a crash, an editor that does not
// answer, requests that are refused, and where the socket lies.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "LMSingleInstance.h"

namespace {

const auto kOthersMayEnter = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// A Unix socket bound at APath by hand: listening without ever accepting (an
// editor too busy to answer), or closed without removing its file (a crash).
class TRawSocket {
 public:
  TRawSocket(const QString& APath, bool AListen) : FFd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, APath.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (AListen)
      EXPECT_EQ(listen(FFd, 8), 0);
    else
      Close();
  }
  ~TRawSocket() { Close(); }
  void Close() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

 private:
  int FFd;
};

class SingleInstance : public ::testing::Test {
 protected:
  QString Name() const { return QDir(Dir.path()).filePath(QStringLiteral("lumora-test.socket")); }

  // Hands the files over from another thread while this one runs the
  // server's message loop; nothing when the hand-over did not end in time.
  std::optional<bool> HandOver(const QStringList& AFiles, int ATimeoutMs = kLMHandOverTimeoutMs) {
    bool taken = false;
    std::unique_ptr<QThread> client(
        QThread::create([&] { taken = LMHandFilesToEditor(Name(), AFiles, ATimeoutMs); }));
    client->start();
    if (!QTest::qWaitFor([&] { return client->isFinished(); }, ATimeoutMs + 3000)) {
      client->wait();
      return std::nullopt;
    }
    return taken;
  }

  // Lets the server hand on what it was given (it does so from the message loop).
  void Settle() { QTest::qWait(20); }

  QTemporaryDir Dir;
  std::vector<QStringList> Received;
  TLMEditorServer Server{[this](const QStringList& AFiles) { Received.push_back(AFiles); }};
};

TEST_F(SingleInstance, TheFilesArriveInOrderAsAbsoluteNames) {
  ASSERT_TRUE(Server.Listen(Name()));
  const QString here = QDir::currentPath();
  const struct {
    QStringList Sent;
    QStringList Arrived;
  } cases[] = {
      {{}, {}},  // a start without files
      {{QStringLiteral("/notes/plan.lumo")}, {QStringLiteral("/notes/plan.lumo")}},
      {{QStringLiteral("rel ative.lumo"), QStringLiteral("../up.lumo")},
       {here + QStringLiteral("/rel ative.lumo"), QDir::cleanPath(here + QStringLiteral("/../up.lumo"))}},
      {{QStringLiteral("/n/計画\n第2版.lumo"), QStringLiteral("/n/a&b.lumo")},
       {QStringLiteral("/n/計画\n第2版.lumo"), QStringLiteral("/n/a&b.lumo")}},
  };
  for (const auto& c : cases) {
    Received.clear();
    EXPECT_EQ(HandOver(c.Sent), true) << c.Sent.join(QLatin1Char('|')).toStdString();
    Settle();
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received.front(), c.Arrived);
  }
}

TEST_F(SingleInstance, FilesWaitForTheQuestionOnScreen) {
  ASSERT_TRUE(Server.Listen(Name()));
  QDialog question;
  question.setModal(true);
  question.show();
  EXPECT_EQ(HandOver({QStringLiteral("/a.lumo")}), true);  // the start ends at once
  QTest::qWait(300);
  EXPECT_TRUE(Received.empty());
  question.hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Received.empty(); }, 2000));
  EXPECT_EQ(Received, std::vector<QStringList>{{QStringLiteral("/a.lumo")}});
}

TEST_F(SingleInstance, TheSocketIsTheUsersAlone) {
  ASSERT_TRUE(Server.Listen(Name()));
  const QFileInfo socket(Name());
  EXPECT_EQ(socket.ownerId(), geteuid());
  EXPECT_FALSE(socket.permissions() & kOthersMayEnter);
}

TEST_F(SingleInstance, WithoutAnEditorTheStartKeepsItsFiles) {
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(HandOver({QStringLiteral("/a.lumo")}), false);
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_FALSE(LMHandFilesToEditor(QString(), {QStringLiteral("/a.lumo")}));  // no runtime folder
}

TEST_F(SingleInstance, ASocketLeftByACrashIsReplaced) {
  TRawSocket crashed(Name(), false);
  ASSERT_TRUE(QFileInfo::exists(Name()));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(HandOver({QStringLiteral("/a.lumo")}), false);
  EXPECT_LT(timer.elapsed(), 1000);

  ASSERT_TRUE(Server.Listen(Name()));
  EXPECT_EQ(HandOver({QStringLiteral("/a.lumo")}), true);
  Settle();
  EXPECT_EQ(Received, std::vector<QStringList>{{QStringLiteral("/a.lumo")}});
}

TEST_F(SingleInstance, AnEditorThatDoesNotAnswerIsPassedOverAndKeepsItsName) {
  TRawSocket busy(Name(), true);
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(HandOver({QStringLiteral("/a.lumo")}), false);
  EXPECT_GE(timer.elapsed(), kLMHandOverTimeoutMs - 50);
  EXPECT_LT(timer.elapsed(), kLMHandOverTimeoutMs + 1500);

  EXPECT_FALSE(Server.Listen(Name()));
  EXPECT_TRUE(QFileInfo::exists(Name()));
}

TEST_F(SingleInstance, MalformedRequestsAreRefusedUnanswered) {
  ASSERT_TRUE(Server.Listen(Name()));
  const QByteArray requests[] = {
      QByteArray("hello\0/a.lumo\0\0", 15),        // not a request of this program
      QByteArray("lumora-open\0a.lumo\0\0", 20),   // a name not made absolute
  };
  for (const QByteArray& request : requests) {
    QLocalSocket socket;
    socket.connectToServer(Name());
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(request);
    ASSERT_TRUE(socket.waitForBytesWritten(1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 2000));
    EXPECT_EQ(socket.readAll(), QByteArray());
  }
  Settle();
  EXPECT_TRUE(Received.empty());
}

// Whatever a local program sends, the editor holds a bounded number of
// connections of bounded size, each for the hand-over's time at most, and
// goes on answering starts afterwards.
TEST_F(SingleInstance, ConnectionsAndRequestsAreBoundedAndTheEditorStillAnswers) {
  ASSERT_TRUE(Server.Listen(Name()));
  const auto unconnected = [](const std::vector<std::unique_ptr<QLocalSocket>>& ASockets) {
    return std::count_if(ASockets.begin(), ASockets.end(),
                         [](const auto& s) { return s->state() == QLocalSocket::UnconnectedState; });
  };
  // More silent connections than are heard: the extra ones are closed at once.
  const int extra = 4;
  std::vector<std::unique_ptr<QLocalSocket>> silent;
  for (int i = 0; i < kLMMaxHandOvers + extra; ++i) {
    silent.push_back(std::make_unique<QLocalSocket>());
    silent.back()->connectToServer(Name());
    ASSERT_TRUE(silent.back()->waitForConnected(1000));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return unconnected(silent) >= extra; }, 1000));
  QTest::qWait(50);
  EXPECT_EQ(unconnected(silent), extra);
  EXPECT_EQ(HandOver({QStringLiteral("/busy.lumo")}), false);  // every place is taken
  // Silent ones go after the hand-over's time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return unconnected(silent) == int(silent.size()); },
                              kLMHandOverTimeoutMs + 1000));

  // A request longer than any list of paths is refused unanswered.
  QLocalSocket flood;
  flood.connectToServer(Name());
  ASSERT_TRUE(flood.waitForConnected(1000));
  flood.write(QByteArray("lumora-open\0/", 13) + QByteArray(kLMMaxHandOverBytes, 'a') + QByteArray("\0\0", 2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; }, 2000));
  EXPECT_EQ(flood.readAll(), QByteArray());
  // A start with more files than a request holds keeps them.
  const QStringList many(int(kLMMaxHandOverBytes / 4000) + 1, QStringLiteral("/") + QString(4000, QLatin1Char('n')));
  EXPECT_EQ(HandOver(many), false);

  Settle();
  EXPECT_TRUE(Received.empty());
  EXPECT_EQ(HandOver({QStringLiteral("/a.lumo")}), true);
  Settle();
  EXPECT_EQ(Received, std::vector<QStringList>{{QStringLiteral("/a.lumo")}});
}

TEST_F(SingleInstance, TheSocketLiesInThePrivateRuntimeFolderAndNamesTheDisplay) {
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", Dir.path().toLocal8Bit());
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  ASSERT_TRUE(QFile::setPermissions(Dir.path(), owner));
  const QString name = LMEditorSocketName();
  EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(Dir.path()).absoluteFilePath());
  EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("lumora-offscreen.socket"));

  ASSERT_TRUE(QFile::setPermissions(Dir.path(), owner | QFileDevice::ReadOther | QFileDevice::ExeOther));
  // A folder that others may enter is no place for it.
  EXPECT_NE(QFileInfo(LMEditorSocketName()).absolutePath(), QFileInfo(Dir.path()).absoluteFilePath());
  if (wasSet)
    qputenv("XDG_RUNTIME_DIR", saved);
  else
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(EditorStart, NewWindowIsAnOptionAnywhereAndTheFilesKeepTheirOrder) {
  const TLMEditorStart start = LMEditorStart({QStringLiteral("b.lumo"), QStringLiteral("--new-window"),
                                              QStringLiteral("a.lumo")});
  EXPECT_TRUE(start.NewWindow);
  EXPECT_EQ(start.Files, (QStringList{QStringLiteral("b.lumo"), QStringLiteral("a.lumo")}));
  EXPECT_FALSE(LMEditorStart({QStringLiteral("a.lumo")}).NewWindow);
}

}  // namespace
