/*
 * Checks a settings store that keeps values in a JSON file under slash-separated paths such as
 * Screen/Top. The fixture gives each test a fresh temporary folder; a test puts bytes there itself
 * or lets the store write them, then compares values or the raw file. SetFilename reads the file
 * and Flush writes it, so a file must be in place before it is named, and changes must be flushed
 * before the file is looked at. Unreadable files and failed writes are expected as EKRTJsonError,
 * with the file named in the message.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "KRTJsonConf.h"

namespace {

class JsonConf : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
  // The QFile closes when this returns, so the bytes are in the file before the store opens it.
  // ASSERT_TRUE needs a void function and leaves only this helper, not the calling test.
  void Write(const std::string& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    // The marker keeps a file that cannot be opened apart from an empty one in a failed
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  QTemporaryDir dir;
};

TEST_F(JsonConf, MissingFileStartsEmptyAndWritesNestedMembersInOrder) {
  TKRTJsonConf conf;
  // A file that does not exist is no error: the store starts empty and each get returns its
  // default.
  conf.SetFilename(Path("a.conf"));
  EXPECT_EQ(conf.GetValue("Screen/Top", 7), 7);
  EXPECT_EQ(conf.GetValue("History/Item0", std::string("none")), "none");
  conf.SetValue("Screen/Top", 10);
  conf.SetValue("Screen/Left", -5);
  conf.SetValue("History/Item0", std::string("/home/u/計画.lumo"));
  conf.SetValue("Screen/Top", 11);  // replaces, keeps its place
  conf.Flush();
  // Top stays ahead of Left although it was set again last. Slashes in strings are written as \/
  // while Japanese text stays as plain UTF-8.
  EXPECT_EQ(Read(Path("a.conf")).toStdString(),
            R"({ "Screen" : { "Top" : 11, "Left" : -5 }, "History" : { "Item0" : "\/home\/u\/計画.lumo" } })");

  TKRTJsonConf again;
  again.SetFilename(Path("a.conf"));
  EXPECT_EQ(again.GetValue("Screen/Top", 0), 11);
  // A leading slash is accepted and leads to the same member.
  EXPECT_EQ(again.GetValue("/Screen/Left", 0), -5);
  EXPECT_EQ(again.GetValue("History/Item0", std::string()), "/home/u/計画.lumo");
  EXPECT_FALSE(again.Modified());
}

TEST_F(JsonConf, ValuesOfAnotherTypeReadAsTheirDecimalTextOrTheDefault) {
  Write(Path("b.conf"),
        R"({"Screen":{"Top":"120","Left":"12px","Width":true,"Height":9999999999,"X":"-3"},"History":5})");
  TKRTJsonConf conf;
  conf.SetFilename(Path("b.conf"));
  // Text counts as a number only when all of it is one: "120" gives 120 and "-3" gives -3, but
  // "12px" is not cut to 12. 9999999999 is beyond a 32-bit int, and History is a number with no
  // members, so both give the default 1.
  struct {
    const char* Path;
    int Expected;
  } cases[] = {{"Screen/Top", 120}, {"Screen/Left", 1},   {"Screen/Width", 1},
               {"Screen/Height", 1}, {"Screen/X", -3},     {"History/Item0", 1}};
  for (const auto& c : cases) EXPECT_EQ(conf.GetValue(c.Path, 1), c.Expected) << c.Path;
  EXPECT_EQ(conf.GetValue("Screen/Top", std::string("d")), "120");
  EXPECT_EQ(conf.GetValue("Screen/Width", std::string("d")), "d");
  // A member that is no object is replaced by one when a path runs through it.
  conf.SetValue("History/Item0", std::string("x"));
  EXPECT_EQ(conf.GetValue("History/Item0", std::string()), "x");
}

TEST_F(JsonConf, UnreadableFilesFailNamingTheFile) {
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {{"text.conf", "not json"}, {"array.conf", "[1,2]"}, {"empty.conf", ""}};
  // An empty file fails like any other text that is not a JSON object; only a missing file counts
  // as empty settings.
  for (const auto& c : cases) {
    Write(Path(c.Name), c.Bytes);
    TKRTJsonConf conf;
    try {
      conf.SetFilename(Path(c.Name));
      ADD_FAILURE() << c.Name << " was read";
    } catch (const EKRTJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(Path(c.Name)), std::string::npos) << e.what();
    }
    // After the failed read the store still answers, with defaults.
    EXPECT_EQ(conf.GetValue("Screen/Top", 3), 3);
  }
}

TEST_F(JsonConf, ASettingsFileIsWritableWhenItAndItsFolderTakeAWrite) {
  QDir(dir.path()).mkpath("bin");
  Write(Path("blocker"), "a file, not a folder");
  EXPECT_TRUE(CanWriteConfFile(Path("bin/editor.conf")));
  EXPECT_TRUE(CanWriteConfFile(Path("new/deeper/lumora.conf")));  // folders made on writing
  // The parent here is a regular file, so the folder can neither be used nor made.
  EXPECT_FALSE(CanWriteConfFile(Path("blocker/lumora.conf")));
}

TEST_F(JsonConf, FilesNotRegularOrTooLargeAreRefusedNamingFileAndCause) {
  // The string alone is as long as the limit, so the text around it takes the file over. It is
  // well-formed JSON, which leaves its size as the one reason to refuse it.
  Write(Path("large.conf"), "{\"History\":{\"Item0\":\"" + QByteArray(KRTConfFileLimit, 'a') + "\"}}");
  // Reading this device never reaches an end, so the kind of file has to be checked before its
  // contents are read.
  QFile::link("/dev/zero", QString::fromStdString(Path("zero.conf")));
  QDir(dir.path()).mkdir("folder.conf");
  const struct {
    const char* Name;
    const char* Cause;
  } cases[] = {{"large.conf", "ファイルが大きすぎます (上限 1 MB)"},
               {"zero.conf", "通常のファイルではありません"},
               {"folder.conf", "フォルダです"}};
  for (const auto& c : cases) {
    TKRTJsonConf conf;
    try {
      conf.SetFilename(Path(c.Name));
      ADD_FAILURE() << c.Name << " was read";
    } catch (const EKRTJsonError& e) {
      EXPECT_EQ(std::string(e.what()), "設定ファイル " + Path(c.Name) + " を読み込めません: " + c.Cause);
    }
  }
}

TEST_F(JsonConf, StringListsReadTheNumberedRunAndAreReplacedWhole) {
  // Item1 stands before Item0 in the file, yet the list comes out by number. Item4 is a string but
  // lies behind the number at Item3, so it is not reached.
  Write(Path("list.conf"), R"({"H":{"Item1":"b","Item01":"x","Item0":"a","Item2":"c","Item1":"y",)"
                           R"("Item3":4,"Item4":"after a number","Other":"o"},"S":"s"})");
  TKRTJsonConf conf;
  conf.SetFilename(Path("list.conf"));
  // "Item01" is no number's spelling; the first of two equal names counts; a number ends the run.
  EXPECT_EQ(conf.GetStringList("H", "Item"), (std::vector<std::string>{"a", "b", "c"}));
  // A section that is a string, or is not there, gives an empty list and no error.
  EXPECT_TRUE(conf.GetStringList("S", "Item").empty());
  EXPECT_TRUE(conf.GetStringList("Missing", "Item").empty());
  conf.SetStringList("H", "Item", {"n0", "n1"});
  conf.Flush();
  // The whole object H is replaced: Item01, Item4 and Other go too, while S beside it stays.
  EXPECT_EQ(Read(Path("list.conf")), QByteArray(R"({ "H" : { "Item0" : "n0", "Item1" : "n1" }, "S" : "s" })"));
}

TEST_F(JsonConf, FailedWriteThrowsAndFlushWithoutChangesWritesNothing) {
  TKRTJsonConf conf;
  conf.SetFilename(Path("untouched.conf"));
  conf.Flush();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("untouched.conf"))));

  Write(Path("blocker"), "a file, not a folder");
  // Naming a file under a path that is no folder must not throw, since this call is outside the
  // try; the failure is due at Flush.
  conf.SetFilename(Path("blocker") + "/x.conf");
  conf.SetValue("Screen/Top", 1);
  try {
    conf.Flush();
    ADD_FAILURE() << "written";
  } catch (const EKRTJsonError& e) {
    // rfind from position 0 tests for a prefix, which leaves the cause at the end of the message
    // open.
    EXPECT_EQ(std::string(e.what()).rfind("設定ファイル " + Path("blocker") + "/x.conf に書き込めません: ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(Read(Path("blocker")), QByteArray("a file, not a folder"));
}

TEST_F(JsonConf, WritingCreatesTheMissingSettingsFolder) {
  TKRTJsonConf conf;
  conf.SetFilename(Path("new/folder/lumora.conf"));
  conf.SetValue("Screen/Top", 1);
  conf.Flush();
  EXPECT_EQ(Read(Path("new/folder/lumora.conf")), QByteArray(R"({ "Screen" : { "Top" : 1 } })"));
}

// The third argument says whether the file beside the program can be written. A name given as the
// second argument wins even when that is false, and is taken relative to the program's folder.
TEST_F(JsonConf, SettingsLiveBesideAPortableProgramElseInTheUserFolder) {
  const std::string program = Path("bin/editor.exe");
  const std::string user = Path("user");
  QDir(dir.path()).mkpath("bin");
  EXPECT_EQ(ConfFileBeside(program), Path("bin/editor.conf"));
  EXPECT_EQ(ChooseConfFileName(program, "", true, user), Path("bin/editor.conf"));
  // A file beside the program that cannot be written would never keep anything.
  EXPECT_EQ(ChooseConfFileName(program, "", false, user), Path("user/lumora.conf"));
  EXPECT_EQ(ChooseConfFileName(program, "other.json", false, user), Path("bin/other.json"));
  // Installed: root may write the program's folder, the settings still go to the user's.
  for (const char* installed : {"/usr/bin/lumora", "/usr/local/bin/lumora"})
    EXPECT_EQ(ChooseConfFileName(installed, "", true, user), Path("user/lumora.conf")) << installed;
}

}  // namespace
