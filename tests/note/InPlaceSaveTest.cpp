// Saving in place: the new size is reserved first, the old bytes wait in the
// recovery folder until the new ones are on the disk, and a save a kill cut
// short gets its old bytes back at the next start.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "LMFileText.h"
#include "LMInPlaceSave.h"
#include "UnfinishedSave.h"

extern const std::string kExampleNote;

namespace {

// Each test has a folder for its notes and another for the old bytes, so it can list what a save
// leaves in the recovery folder without its own files among them.
class InPlaceSave : public ::testing::Test {
 protected:
  InPlaceSave() { LNSetInPlaceFolder(Kept.path()); }
  // Runs before the members are destroyed, so the setting no longer names Kept when that folder is
  // deleted.
  ~InPlaceSave() override { LNSetInPlaceFolder(QString()); }

  // The file is closed when it goes out of scope, so the bytes are written out by the time the
  // caller has the path.
  QString Write(const QString& AName, const std::string& AText) const {
    const QString path = Files.filePath(AName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText.data(), qint64(AText.size()));
    return path;
  }
  // A file that cannot be opened gives "(missing)", which keeps it apart from an empty one.
  static std::string Read(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
  }
  // Sorted by name, so whole lists can be compared.
  QStringList KeptFiles() const { return QDir(Kept.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir Files;
  QTemporaryDir Kept;
};

TEST_F(InPlaceSave, WritesWhereTheFileLiesKeepingItsModeAndLeavesNothingBehind) {
  const QString path = Write(QStringLiteral("n.lumo"), kExampleNote);
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  // The file first grows, then shrinks to two bytes, then to none: old bytes left behind a shorter
  // text would show.
  for (const std::string& text : {kExampleNote + kExampleNote, std::string("{}"), std::string()}) {
    LNWriteInPlace(path, text);
    EXPECT_EQ(Read(path), text);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The same inode means the file was written itself and not replaced by a new one under its
    // name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(KeptFiles(), QStringList());
  }
  EXPECT_EQ(QFile::permissions(Kept.path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
      << "only the user reads what their notes held";
}

// The file size limit stops the reservation, as a full disk does.
TEST_F(InPlaceSave, AReservationThatFailsChangesNoByte) {
  const QString path = Write(QStringLiteral("n.lumo"), kExampleNote);
  std::string error;
  {
    // 100 bytes above the old size: a copy of the old bytes fits, the new text of three times that
    // size does not.
    FileSizeLimit full(kExampleNote.size() + 100);
    ASSERT_TRUE(full.Active());
    try {
      LNWriteInPlace(path, std::string(kExampleNote.size() * 3, 'x'));
    } catch (const ELNFileError& e) {
      error = e.what();
    }
  }
  EXPECT_EQ(error, "\"" + path.toStdString() + "\" に保存できません: ファイルの大きさの上限を超えます");
  EXPECT_EQ(Read(path), kExampleNote);
  EXPECT_EQ(KeptFiles(), QStringList());
}

TEST_F(InPlaceSave, ASaveCutShortGetsItsOldBytesBackAtTheNextStart) {
  const QString path = Write(QStringLiteral("n.lumo"), std::string(100, 'n'));  // half of the new bytes
  LeaveUnfinishedSave(Kept.path(), QStringLiteral("1-2-3"), path, kExampleNote);
  // One message for each save that was mended, to be shown to the user.
  const std::vector<std::string> told = LNMendUnfinishedSaves();
  EXPECT_EQ(told, std::vector<std::string>{"\"" + path.toStdString() +
                                           "\" の保存が途中で終わっていたため、保存前の内容に戻しました。"});
  EXPECT_EQ(Read(path), kExampleNote);
  EXPECT_EQ(KeptFiles(), QStringList());
  EXPECT_TRUE(LNMendUnfinishedSaves().empty()) << "mended once";
}

TEST_F(InPlaceSave, OldBytesThatCannotGoBackStayAsANoteFile) {
  const QString gone = Files.filePath(QStringLiteral("gone.lumo"));
  // The note itself is never written here, so the old bytes have no file to go back to, and none
  // may be made for them.
  LeaveUnfinishedSave(Kept.path(), QStringLiteral("1-2-3"), gone, kExampleNote);
  const QString kept = Kept.filePath(QStringLiteral("1-2-3.lumo"));
  EXPECT_EQ(LNMendUnfinishedSaves(),
            std::vector<std::string>{"\"" + gone.toStdString() +
                                     "\" の保存が途中で終わっていましたが、保存前の内容に戻せません: "
                                     "ファイルかフォルダがありません\r\n保存前の内容は \"" +
                                     kept.toStdString() + "\" に残してあります。"});
  EXPECT_EQ(Read(kept), kExampleNote);
  EXPECT_EQ(KeptFiles(), QStringList{QStringLiteral("1-2-3.lumo")}) << "nor put back at a later start";
  EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(InPlaceSave, ASaveStillRunningIsLeftAloneAndOneThatNeverBeganIsDropped) {
  const std::string half(100, 'n');
  const QString running = Write(QStringLiteral("running.lumo"), half);
  const QString unbegun = Write(QStringLiteral("unbegun.lumo"), half);
  LeaveUnfinishedSave(Kept.path(), QStringLiteral("1-2-3"), running, kExampleNote);
  // Killed before its record was whole: the file was never touched.
  LeaveUnfinishedSave(Kept.path(), QStringLiteral("4-5-6"), unbegun, kExampleNote, false);
  // Held as a running save would hold it. It has to stay locked through the mending, because the
  // lock is what sets this record apart from one left by a killed save.
  QLockFile lock(Kept.filePath(QStringLiteral("1-2-3.lock")));
  ASSERT_TRUE(lock.tryLock(0));

  EXPECT_TRUE(LNMendUnfinishedSaves().empty());
  EXPECT_EQ(Read(running), half);
  EXPECT_EQ(Read(unbegun), half);
  // The record whose lock is held stays whole, while nothing of 4-5-6 is left.
  EXPECT_EQ(KeptFiles(), (QStringList{QStringLiteral("1-2-3.json"), QStringLiteral("1-2-3.lock"),
                                      QStringLiteral("1-2-3.old")}));
}

}  // namespace
