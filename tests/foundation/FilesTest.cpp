// Reading what the user names only when it is a regular file within the
// limit, refusing to save over anything else, and causes in the user's words.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "HostileFiles.h"
#include "KRTFiles.h"

namespace {

// gtest builds a new fixture for each test, so every test gets its own empty folder, removed again
// when the fixture is destroyed, and file names can repeat between tests.
struct Files : ::testing::Test {
  QTemporaryDir Dir;
  QString Path(const char* AName) const { return Dir.filePath(QString::fromUtf8(AName)); }
  // The local QFile closes on return, which flushes the bytes before the caller opens the path. A
  // failed open is reported with EXPECT because ASSERT works only in functions returning void.
  QString Write(const char* AName, const QByteArray& ABytes) const {
    QFile file(Path(AName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
    return file.fileName();
  }
};

// The cause KRTReadRegularFile or KRTCheckWriteTarget gives; empty when there is none.
QString Cause(const std::function<void()>& AWork) {
  // Only EKRTFileError becomes a cause; another exception type passes through and fails the test.
  try {
    AWork();
  } catch (const EKRTFileError& e) {
    return QString::fromUtf8(e.what());
  }
  return QString();
}

TEST_F(Files, ReadsWholeRegularFilesUpToTheLimit) {
  // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
  const QByteArray bytes("0123456789");
  const QString path = Write("ten.txt", bytes);
  EXPECT_EQ(KRTReadRegularFile(path, 10), bytes);
  EXPECT_EQ(KRTReadRegularFile(Write("empty.txt", {}), 10), QByteArray());
  EXPECT_EQ(Cause([&] { KRTReadRegularFile(path, 9); }), QStringLiteral("ファイルが大きすぎます (上限 9 バイト)"));
  // A file of the system that tells no size is still read to its end.
  EXPECT_TRUE(KRTReadRegularFile(QStringLiteral("/proc/self/status"), 1 << 20).contains("Pid:"));
}

TEST_F(Files, RefusesWhatIsNoRegularFileWithoutOpeningIt) {
  ASSERT_TRUE(hostile::MakeFifo(Path("pipe")));
  // 64 << 20 is 67,108,864, so this file is a single byte over the limit passed below.
  ASSERT_TRUE(hostile::MakeSparseFile(Path("huge.lumo"), (qint64(64) << 20) + 1));
  // A link is judged by what it leads to, so this one gets the same cause as /dev/zero itself.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero-link")));
  struct Case {
    QString path;
    QString cause;
  } const cases[] = {
      {Path("missing"), QStringLiteral("ファイルがありません")},
      {Dir.path(), QStringLiteral("フォルダです")},
      {Path("pipe"), QStringLiteral("通常のファイルではありません")},  // would block if opened
      {QStringLiteral("/dev/zero"), QStringLiteral("通常のファイルではありません")},  // would never end
      {Path("zero-link"), QStringLiteral("通常のファイルではありません")},
      {Path("huge.lumo"), QStringLiteral("ファイルが大きすぎます (上限 64 MB)")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cause([&] { KRTReadRegularFile(c.path, qint64(64) << 20); }), c.cause) << c.path.toStdString();
}

TEST_F(Files, UnreadableFileIsPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const QString path = Write("locked.txt", "x");
  // Leaving only the owner's write bit keeps the file regular and within the limit, so permission
  // is the one cause left to report.
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  EXPECT_EQ(Cause([&] { KRTReadRegularFile(path, 10); }), QStringLiteral("読み取りの権限がありません"));
}

TEST_F(Files, SavesMayReplaceRegularFilesOnly) {
  ASSERT_TRUE(hostile::MakeFifo(Path("pipe")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), Path("null-link")));
  // "gone" is never created. A check that follows the link finds nothing, just as for new.lumo,
  // yet the expected causes differ: a missing name may be written, a link to nothing may not.
  ASSERT_TRUE(QFile::link(Path("gone"), Path("dangling")));
  const QString regular = Write("note.lumo", "old");
  ASSERT_TRUE(QFile::link(regular, Path("note-link.lumo")));
  const QString refused = QStringLiteral("通常のファイルではないので上書きできません");
  struct Case {
    QString path;
    QString cause;  // empty: the save may go ahead
  } const cases[] = {
      {Path("new.lumo"), {}},
      {regular, {}},
      {Path("note-link.lumo"), {}},
      {Dir.path(), QStringLiteral("フォルダです")},
      {Path("pipe"), refused},
      {QStringLiteral("/dev/null"), refused},
      {Path("null-link"), refused},
      {Path("dangling"), refused},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cause([&] { KRTCheckWriteTarget(c.path); }), c.cause) << c.path.toStdString();
}

TEST_F(Files, ReadOnlyTargetIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
  const QString path = Write("kept.lumo", "old");
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  EXPECT_EQ(Cause([&] { KRTCheckWriteTarget(path); }), QStringLiteral("書き込みの権限がありません"));
}

TEST(FileFailure, AFullDiskIsNamedSo) {
  QFile full(QStringLiteral("/dev/full"));
  // Without Unbuffered, QFile would take the byte into its own buffer and report success, and the
  // full disk would show only at a later flush.
  if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) GTEST_SKIP() << "no /dev/full here";
  ASSERT_EQ(full.write("x", 1), -1);
  EXPECT_EQ(KRTFileFailure(full), QStringLiteral("ディスクの空きがありません"));
}

TEST(FileFailure, OpeningInAMissingFolderIsNamedSo) {
  QFile file(QStringLiteral("/nonexistent-lumora-folder/x.lumo"));
  // WriteOnly creates a missing file but not a missing folder, so the open fails and leaves its
  // error in the QFile for the next line.
  ASSERT_FALSE(file.open(QIODevice::WriteOnly));
  EXPECT_EQ(KRTFileFailure(file), QStringLiteral("ファイルかフォルダがありません"));
}

TEST(SizeText, UsesTheLargestWholeUnit) {
  EXPECT_EQ(KRTSizeText(qint64(64) << 20), QStringLiteral("64 MB"));
  EXPECT_EQ(KRTSizeText(512 * 1024), QStringLiteral("512 KB"));
  // A unit is used only when it divides the size exactly: 1,048,577 is one more than 1 MB, so it
  // stays in bytes, while 512 * 1024 falls short of 1 MB and becomes KB. Zero stays in bytes
  // although every unit divides it.
  EXPECT_EQ(KRTSizeText((qint64(1) << 20) + 1), QStringLiteral("1048577 バイト"));
  EXPECT_EQ(KRTSizeText(0), QStringLiteral("0 バイト"));
}

// Each offending byte becomes \x and two capital hex digits, one by one, while valid UTF-8 around
// it stays as it is. The array with the zero byte states its length, 6 + 1 + 5 = 12, because a
// plain literal would end at that byte.
TEST(VisibleBytes, EscapesControlBytesAndBytesOfNoCharacter) {
  struct Case {
    QByteArray bytes;
    const char* shown;
  } const cases[] = {
      {"plain.lumo", "plain.lumo"},
      {"日本語.lumo", "日本語.lumo"},
      {QByteArray("Select\0Shape", 12), "Select\\x00Shape"},
      {"\xfe.lumo", "\\xFE.lumo"},
      {"\xff\xfe.lumo", "\\xFF\\xFE.lumo"},
      {"a\nb\x7f", "a\\x0Ab\\x7F"},
      {"\xe6\x97", "\\xE6\\x97"},                 // a character cut short
      {"\xe6\x97.", "\\xE6\\x97."},               // and followed by another
      {"\xc0\xaf", "\\xC0\\xAF"},                 // an overlong slash
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},        // a surrogate
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},           // U+FFFD itself is a character
  };
  for (const Case& c : cases) EXPECT_EQ(KRTVisibleBytes(c.bytes), QString::fromUtf8(c.shown)) << c.shown;
}

}  // namespace
