// --text, --from-text, --diff and --merge as scripts and Git run them.
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KRTJson.h"
#include "LMCommandLine.h"
#include "LMFileText.h"
#include "LVNoteText.h"
#include "VersionsFixture.h"

namespace {

// Drives the version options through LMRunCommandLine inside the test process and checks the exit
// code, the printed text and the files written. WriteNote turns note text into a JSON file in a
// temporary directory, Run passes the arguments and refills Out and Err, and the test reads those
// strings or the files back. The codes differ by option: wrong usage gives 2, --diff gives 0, 1 or
// 2 for equal, different and unreadable notes, --merge gives 1 for a conflict and 2 for a bad
// file, while --text and --from-text give 1 for a file they can't use.
struct VersionCommands : ::testing::Test {
  QTemporaryDir Dir;
  QString Out;
  QString Err;

  std::string Path(const char* AName) const { return Dir.filePath(QString::fromUtf8(AName)).toStdString(); }
  void WriteNote(const char* AName, const std::string& ABody) const {
    WriteFileText(Path(AName), WriteJson(NoteOf(ABody)));
  }
  // Clears both strings first, so after two runs in one test only the output of the second is
  // seen. An empty optional becomes -1, a code that no test here expects, so the comparison fails.
  int Run(const std::vector<std::string>& AArgs) {
    Out.clear();
    Err.clear();
    QTextStream out(&Out);
    QTextStream err(&Err);
    QStringList args{"lumora"};
    for (const std::string& a : AArgs) args << QString::fromStdString(a);
    const std::optional<int> code = LMRunCommandLine(args, out, err);
    return code ? *code : -1;
  }
};

TEST(VersionHeadlessRun, NeverHandsTheWorkToARunningEditor) {
  for (const char* option : {"--text", "--from-text", "--diff", "--merge"}) {
    // The elements of argv are pointers to writable char, hence the array here and the copy of the
    // option on the next line.
    char program[] = "lumora";
    std::string copy = option;
    char* argv[] = {program, copy.data()};
    EXPECT_TRUE(LMIsHeadlessRun(2, argv)) << option;
  }
}

TEST_F(VersionCommands, TextAndBackGiveTheSameFile) {
  // In the C++ literal \\t and \\x20 reach the note text as backslash sequences, not as a tab or a
  // space.
  WriteNote("a.lumo", "= 仕様\n@ kind pad\n- 開始\n@ bold\n\t- 二行の\n\t  見出し\\t\n= 二\n- x\\x20\n");
  ASSERT_EQ(Run({"--text", Path("a.lumo")}), 0) << Err.toStdString();
  EXPECT_EQ(Out.toStdString(), LVNoteToText(ReadJson(ReadFileText(Path("a.lumo")))));
  WriteFileText(Path("a.txt"), Out.toStdString());
  ASSERT_EQ(Run({"--from-text", Path("a.txt"), "--output", Path("b.lumo")}), 0) << Err.toStdString();
  // Whole files are compared, not bodies, so whatever WriteJson put into a.lumo has to survive the
  // way through text.
  EXPECT_EQ(ReadFileText(Path("b.lumo")), ReadFileText(Path("a.lumo")));
}

// Message is only a piece of the expected error text.
struct TUsage {
  std::vector<std::string> Args;
  const char* Message;
};

TEST_F(VersionCommands, WrongUseIsAUsageErrorThatSaysWhatIsMissing) {
  WriteNote("a.lumo", "= S\n- a\n");
  const std::string a = Path("a.lumo");
  // The file a.lumo exists and holds a proper note, so the code 2 comes from the arguments and not
  // from an unreadable file.
  const TUsage cases[] = {
      {{"--text"}, "ノートファイルを一つ"},
      {{"--text", a, a}, "ノートファイルを一つ"},
      {{"--from-text", a}, "--output"},
      {{"--from-text", a, "--output", a, a}, "ノートファイルをとりません"},
      {{"--text", a, "--output", a}, "--output"},
      {{"--diff", a}, "OLD NEW"},
      {{"--merge", a, a}, "BASE OURS THEIRS"},
      {{"--diff", a, a, "--merge"}, "どれか一つだけ"},
      {{"--diff", a, a, "--sheet", "0"}, "--export とともに"},
  };
  for (const TUsage& c : cases) {
    EXPECT_EQ(Run(c.Args), 2) << c.Message;
    EXPECT_TRUE(Err.contains(QString::fromUtf8(c.Message))) << Err.toStdString();
  }
}

TEST_F(VersionCommands, AFaultyTextNamesFileAndLineAndWritesNothing) {
  WriteFileText(Path("bad.txt"), std::string(kLVTextHeader) + "\n= S\n- a\n\t\t- b\n");
  EXPECT_EQ(Run({"--from-text", Path("bad.txt"), "--output", Path("o.lumo")}), 1);
  EXPECT_TRUE(Err.contains(QString::fromStdString(Path("bad.txt")))) << Err.toStdString();
  EXPECT_TRUE(Err.contains(QStringLiteral("4 行目"))) << Err.toStdString();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("o.lumo"))));
  EXPECT_EQ(Run({"--text", Path("missing.lumo")}), 1);
  EXPECT_TRUE(Err.contains(QString::fromStdString(Path("missing.lumo")))) << Err.toStdString();
}

TEST_F(VersionCommands, DiffExitsAsDiffDoes) {
  WriteNote("a.lumo", "= S\n- a\n");
  WriteNote("b.lumo", "= S\n- b\n");
  EXPECT_EQ(Run({"--diff", Path("a.lumo"), Path("a.lumo")}), 0);
  EXPECT_EQ(Out, QString());
  EXPECT_EQ(Run({"--diff", Path("a.lumo"), Path("b.lumo")}), 1);
  EXPECT_EQ(Out.toStdString(), "シート \"S\":\n  変更: b: 見出し \"a\" → \"b\"\n");
  EXPECT_EQ(Run({"--diff", Path("a.lumo"), Path("missing.lumo")}), 2);
  EXPECT_TRUE(Err.contains(QString::fromStdString(Path("missing.lumo")))) << Err.toStdString();
  // A missing file ends with 2, just like wrong usage; the absent hint at --help tells the two
  // apart.
  EXPECT_FALSE(Err.contains(QStringLiteral("--help"))) << Err.toStdString();
}

TEST_F(VersionCommands, MergeWritesOverOursAsGitExpects) {
  WriteNote("base.lumo", "= S\n- a\n- b\n");
  WriteNote("ours.lumo", "= S\n- A\n- b\n");
  WriteNote("theirs.lumo", "= S\n- a\n- B\n");
  // This run has to come first: with --output it leaves ours.lumo alone, while the later run
  // without it overwrites ours.lumo.
  EXPECT_EQ(Run({"--merge", Path("base.lumo"), Path("ours.lumo"), Path("theirs.lumo"), "--output", Path("out.lumo")}), 0)
      << Err.toStdString();
  EXPECT_EQ(BodyOf(ReadJson(ReadFileText(Path("out.lumo")))), "= S\n- A\n- B\n");
  EXPECT_EQ(BodyOf(ReadJson(ReadFileText(Path("ours.lumo")))), "= S\n- A\n- b\n");
  EXPECT_EQ(Run({"--merge", Path("base.lumo"), Path("ours.lumo"), Path("theirs.lumo")}), 0) << Err.toStdString();
  EXPECT_EQ(ReadFileText(Path("ours.lumo")), ReadFileText(Path("out.lumo")));
}

TEST_F(VersionCommands, MergeEndsWithOneOnAConflictAndTwoOnAnError) {
  WriteNote("base.lumo", "= S\n- a\n");
  WriteNote("ours.lumo", "= S\n- A1\n");
  WriteNote("theirs.lumo", "= S\n- A2\n");
  EXPECT_EQ(Run({"--merge", Path("base.lumo"), Path("ours.lumo"), Path("theirs.lumo")}), 1);
  EXPECT_TRUE(Out.contains(QStringLiteral("競合"))) << Out.toStdString();
  // A conflict still writes the result over ours.lumo, with both captions under a bold box.
  EXPECT_EQ(BodyOf(ReadJson(ReadFileText(Path("ours.lumo")))), "= S\n- 競合\n@ bold\n\t- A1\n\t- A2\n");
  // Read after the conflicting merge has rewritten ours.lumo; the two failing runs below must
  // leave exactly these bytes.
  const std::string before = ReadFileText(Path("ours.lumo"));
  EXPECT_EQ(Run({"--merge", Path("missing.lumo"), Path("ours.lumo"), Path("theirs.lumo")}), 2);
  EXPECT_TRUE(Err.contains(QString::fromStdString(Path("missing.lumo")))) << Err.toStdString();
  // Well-formed JSON, but without any sheets, so it fails as a note and not as a missing file.
  WriteFileText(Path("broken.lumo"), "{ \"selectIndex\" : 0 }");
  EXPECT_EQ(Run({"--merge", Path("base.lumo"), Path("ours.lumo"), Path("broken.lumo")}), 2);
  EXPECT_TRUE(Err.contains(QString::fromStdString(Path("broken.lumo")))) << Err.toStdString();
  EXPECT_EQ(ReadFileText(Path("ours.lumo")), before);
}

}  // namespace
