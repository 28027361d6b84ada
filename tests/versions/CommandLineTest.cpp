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

struct VersionCommands : ::testing::Test {
  QTemporaryDir Dir;
  QString Out;
  QString Err;

  std::string Path(const char* AName) const { return Dir.filePath(QString::fromUtf8(AName)).toStdString(); }
  void WriteNote(const char* AName, const std::string& ABody) const {
    WriteFileText(Path(AName), WriteJson(NoteOf(ABody)));
  }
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
    char program[] = "lumora";
    std::string copy = option;
    char* argv[] = {program, copy.data()};
    EXPECT_TRUE(LMIsHeadlessRun(2, argv)) << option;
  }
}

TEST_F(VersionCommands, TextAndBackGiveTheSameFile) {
  WriteNote("a.lumo", "= 仕様\n@ kind pad\n- 開始\n@ bold\n\t- 二行の\n\t  見出し\\t\n= 二\n- x\\x20\n");
  ASSERT_EQ(Run({"--text", Path("a.lumo")}), 0) << Err.toStdString();
  EXPECT_EQ(Out.toStdString(), LVNoteToText(ReadJson(ReadFileText(Path("a.lumo")))));
  WriteFileText(Path("a.txt"), Out.toStdString());
  ASSERT_EQ(Run({"--from-text", Path("a.txt"), "--output", Path("b.lumo")}), 0) << Err.toStdString();
  EXPECT_EQ(ReadFileText(Path("b.lumo")), ReadFileText(Path("a.lumo")));
}

struct TUsage {
  std::vector<std::string> Args;
  const char* Message;
};

TEST_F(VersionCommands, WrongUseIsAUsageErrorThatSaysWhatIsMissing) {
  WriteNote("a.lumo", "= S\n- a\n");
  const std::string a = Path("a.lumo");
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
  EXPECT_FALSE(Err.contains(QStringLiteral("--help"))) << Err.toStdString();
}

}  // namespace
