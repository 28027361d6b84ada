// Saving in place on a disk that fills up: the note lies in a folder its
// user may not write, on a small disk of its own that tests/RunOnSmallDisk.sh
// mounts and hands to the user nobody.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "LMInPlaceSave.h"
#include "NoteFixture.h"

namespace {

struct SpaceCase {
  const char* name;
  qint64 freeBytes;  // left free on the disk before the save
  bool saved;
  friend void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }
};

class SmallDisk : public NoteFixture, public ::testing::WithParamInterface<SpaceCase> {
 protected:
  SmallDisk() : Disk(qEnvironmentVariable("LUMORA_SMALL_DISK")) { LNSetInPlaceFolder(Kept.path()); }
  ~SmallDisk() override {
    QFile::remove(Filler());
    LNSetInPlaceFolder(QString());
  }

  void SetUp() override {
    ASSERT_FALSE(Disk.isEmpty()) << "runs through tests/RunOnSmallDisk.sh, which mounts the disk";
    ASSERT_NE(geteuid(), 0u) << "root would write the folder, and the note would never be saved in place";
  }

  std::string NotePath() const { return (Disk + QStringLiteral("/locked/note.lumo")).toStdString(); }
  QString Filler() const { return Disk + QStringLiteral("/free/filler"); }

  qint64 FreeBytes() const {
    struct statvfs fs {};
    EXPECT_EQ(statvfs(QFile::encodeName(Disk).constData(), &fs), 0);
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
  }

  // Takes all but AFree bytes of the disk.
  void FillUpTo(qint64 AFree) {
    const int fd = ::open(QFile::encodeName(Filler()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(posix_fallocate(fd, 0, FreeBytes() - AFree), 0);
    ::close(fd);
    ASSERT_LE(FreeBytes(), AFree);
  }

  QString Disk;
  QTemporaryDir Kept;
};

// A note far larger than what it holds now, and than a nearly full disk takes.
TEST_P(SmallDisk, SavingInPlaceFailsBeforeAByteChangesOrSucceedsKeepingThePermissions) {
  const SpaceCase& c = GetParam();
  const std::string path = NotePath();
  {
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(old.write(kExampleNote.data(), qint64(kExampleNote.size())), qint64(kExampleNote.size()));
  }
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  TLNNote* note = NewNote();
  note->SetFileName(path);
  note->Diagram()->SelectedNode()->SetCaption(std::string(300'000, 'x'));
  note->SetModified(true);
  FillUpTo(c.freeBytes);

  std::string error;
  try {
    note->SaveToFile();
  } catch (const std::exception& e) {
    error = e.what();
  }

  if (c.saved) {
    EXPECT_EQ(error, "");
    EXPECT_TRUE(ReadFileText(path) == note->DocumentText());
    EXPECT_FALSE(note->Modified());
  } else {
    EXPECT_EQ(error, "\"" + path + "\" に保存できません: ディスクの空きがありません");
    const std::string now = ReadFileText(path);
    EXPECT_TRUE(now == kExampleNote) << "the note is byte-identical; it holds " << now.size() << " bytes";
    EXPECT_TRUE(note->Modified());
  }
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written where it lies";
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_TRUE(QDir(Kept.path()).entryList(QDir::Files).isEmpty()) << "the old bytes kept during the save are gone";
}

INSTANTIATE_TEST_SUITE_P(InPlace, SmallDisk,
                         ::testing::Values(SpaceCase{"DiskFull", 32 << 10, false},
                                           SpaceCase{"RoomEnough", 512 << 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
