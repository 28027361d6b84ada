/*
 * Drives the lumora command line end to end: a test writes input files into its own temporary
 * folder, calls Run, and checks the exit code, the captured output and error text, and the files
 * left behind. The codes seen here are 0 for success, 1 for a run that failed on its files or
 * their contents, 2 for wrong usage, and no code where the editor should open. Most tests call
 * LMRunCommandLine inside the test process; two start the built program, where its environment or
 * raw file name bytes matter. Results are often checked by a second run, such as --dump-layout on
 * the note just saved, whose JSON is then read.
 */
#include <algorithm>
#include <fstream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "HostileFiles.h"
#include "KRTJson.h"
#include "LMCommandLine.h"
#include "LMFileText.h"

namespace {

// A note of two sheets: "Sheet1", a root with two children, selected; and
// "PAD", a selection box with two cases and a loop below its first case.
const char kNote[] =
    R"({ "selectIndex" : 0, "sheets" : [ )"
    R"({ "caption" : "Sheet1", "diagram" : { "diagramType" : "transitionDiagram", "rootShapes" : [ )"
    R"({ "caption" : "開始", "shapes" : [ { "caption" : "step 1", "shapes" : [] }, )"
    R"({ "caption" : "step 2", "shapes" : [] } ] } ] } }, )"
    R"({ "caption" : "PAD", "diagram" : { "diagramType" : "pad", "rootShapes" : [ )"
    R"({ "caption" : "条件\r\ncase 値1\r\ncase 値2", "shapes" : [ )"
    R"({ "caption" : "| 繰返", "shapes" : [ { "caption" : "a", "shapes" : [] } ] }, )"
    R"({ "caption" : "b", "shapes" : [] } ] } ] } } ] })";

// A fixture object is made anew for each test, so the folder starts with note.lumo alone and goes
// away, with what was written into it, when the test ends.
struct CommandLine : ::testing::Test {
  QTemporaryDir Dir;
  QString Out;
  QString Err;

  CommandLine() { Write("note.lumo", kNote); }

  QString Path(const char* name) const { return Dir.filePath(QString::fromUtf8(name)); }
  // Has to return void because ASSERT_TRUE leaves by a plain return; a failure to open ends this
  // function but not the test that called it. The text is written up to its first NUL, so a file
  // with NUL bytes has to be written another way.
  void Write(const char* name, const char* text) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  // Runs the command line in this process; answers the exit code, -1 for the editor.
  int Run(const QStringList& args) {
    // Out and Err hold the text of the latest run alone, so a test must read them before it calls
    // Run again, also when a helper such as a dump does the calling.
    Out.clear();
    Err.clear();
    QTextStream out(&Out);
    QTextStream err(&Err);
    // "lumora" takes the place of the program name, so args starts at the first real argument. An
    // empty optional becomes -1, which can't be mistaken for the exit codes 0, 1 and 2.
    const std::optional<int> code = LMRunCommandLine(QStringList{"lumora"} + args, out, err);
    return code ? *code : -1;
  }
};

TEST(HeadlessRun, RecognisesTheHeadlessOptionsOnly) {
  struct Case {
    std::vector<const char*> args;
    bool headless;
  };
  // The option may stand before or after the note and may carry its value after "=". The last case
  // starts with the letters of --export but is a file name, so a bare prefix match would wrongly
  // call it headless.
  const Case cases[] = {
      {{"lumora"}, false},
      {{"lumora", "a.lumo", "b.lumo"}, false},
      {{"lumora", "--export", "x.png", "a.lumo"}, true},
      {{"lumora", "a.lumo", "--export=x.png"}, true},
      {{"lumora", "--dump-layout", "a.lumo"}, true},
      {{"lumora", "--run", "s.txt", "a.lumo"}, true},
      {{"lumora", "--import-code", "a.c", "--output", "a.lumo"}, true},
      {{"lumora", "--export-code=a.py", "a.lumo"}, true},
      {{"lumora", "--help"}, true},
      {{"lumora", "--version"}, true},
      {{"lumora", "--exported.lumo"}, false},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // The cast drops const just to fit the char** that main gets; the strings are literals and
    // must not be written to. The array has no closing null pointer, so the callee has to go by
    // the count.
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(LMIsHeadlessRun(int(argv.size()), argv.data()), c.headless) << c.args.back();
  }
}

TEST_F(CommandLine, PlainFilesAskForTheEditor) {
  EXPECT_EQ(Run({Path("note.lumo")}), -1);
  EXPECT_EQ(Run({}), -1);
}

TEST_F(CommandLine, HelpAndVersion) {
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* option : {"--export", "--dump-layout", "--run", "--output", "--sheet", "--background", "--scale"})
    EXPECT_TRUE(Out.contains(QLatin1String(option))) << option;
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_TRUE(Out.startsWith(QCoreApplication::applicationName())) << Out.toStdString();
}

// The long names of the options a text lists: the help's lines start with
// them, the manual page's entries follow ".TP" in its OPTIONS section.
std::set<std::string> OptionNames(const QString& AText, const QString& ALinePattern) {
  std::set<std::string> names;
  const QRegularExpression line(ALinePattern);
  // Matches both the plain "--dump-layout" and the manual's escaped "\-\-dump\-layout". The second
  // is captured as "dump\-layout", and removing the backslashes makes the two spellings equal.
  // One-letter options have no second hyphen and are not matched.
  const QRegularExpression name(QStringLiteral(R"(-(?:\\)?-([a-z](?:[a-z]|\\?-)*))"));
  for (const QString& l : AText.split(QLatin1Char('\n'))) {
    // Skips lines that merely mention an option, such as the wrapped rest of a description, so
    // that a name counts where it is listed and not where it is talked about.
    if (!line.match(l).hasMatch()) continue;
    for (auto it = name.globalMatch(l); it.hasNext();) names.insert(it.next().captured(1).remove(QLatin1Char('\\')).toStdString());
  }
  return names;
}

TEST_F(CommandLine, ManualPageListsTheOptionsOfHelp) {
  ASSERT_EQ(Run({"--help"}), 0);
  const std::set<std::string> help = OptionNames(Out, QStringLiteral("^  -"));
  QFile page(QStringLiteral(LUMORA_MANUAL_PAGE));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(page.readAll());
  // The search for the next section starts one character further on, or it would find this same
  // heading again and leave an empty range.
  const qsizetype from = text.indexOf(QLatin1String(".SH OPTIONS"));
  const qsizetype to = text.indexOf(QLatin1String(".SH "), from + 1);
  ASSERT_GE(from, 0);
  // Each entry's first line is the one after ".TP".
  QStringList entries;
  const QStringList lines = text.mid(from, to - from).split(QLatin1Char('\n'));
  for (int i = 1; i < lines.size(); ++i)
    if (lines[i - 1] == QLatin1String(".TP")) entries << lines[i];
  // The pattern keeps entry lines that begin with a dot, that is, with a formatting macro. Both
  // lists become sorted sets, so neither order nor repeats matter in the comparison below.
  const std::set<std::string> manual = OptionNames(entries.join(QLatin1Char('\n')), QStringLiteral("^\\."));
  // Two empty sets would be equal too, so this catches the case where the patterns no longer match
  // the layout of the texts.
  EXPECT_GE(help.size(), 10u);
  EXPECT_EQ(manual, help);
  EXPECT_TRUE(text.contains(QLatin1String("recovery"))) << "the recovery folder";
}

// Each kind of bad usage: exit code 2 and one line that says what is wrong.
TEST_F(CommandLine, BadUsage) {
  const QString note = Path("note.lumo");
  struct Case {
    QStringList args;
    const char* says;
  };
  // The files s.txt and o.txt are never created, yet the code is 2 and not 1: usage is judged
  // before any file is opened. Some values sit on an edge: "#ff0000" with a line break after it,
  // which a pattern ending in "$" could let through; 4.01, just above the accepted 4; and "nan",
  // which compares false with both bounds and so slips past a check for too small or too large.
  const Case cases[] = {
      {{"--export", Path("x.png")}, "ノートファイル"},
      {{"--export", Path("x.png"), note, note}, "ノートファイル"},
      {{"--bogus", "--export", Path("x.png"), note}, "bogus"},
      {{note, "--export"}, "export"},
      {{"--export", Path("x.gif"), note}, "x.gif"},
      {{"--export", Path("x.png"), "--background", "red", note}, "red"},
      {{"--export", Path("x.png"), "--background", "#ff0000\n", note}, "#ff0000"},
      {{"--export", Path("x.jpg"), "--background", "transparent", note}, "#RRGGBB"},
      {{"--export", Path("x.png"), "--dump-layout", note}, "一つだけ"},
      {{"--run", Path("s.txt"), note}, "--output"},
      {{"--paste-outline", Path("o.txt"), note}, "--output"},
      {{"--paste-outline", Path("o.txt"), "--dump-layout", note}, "一つだけ"},
      {{"--dump-layout", "--sheet", "0", note}, "--sheet"},
      {{"--dump-layout", "--scale", "2", note}, "--scale"},
      {{"--export", Path("x.png"), "--scale", "0", note}, "0.1"},
      {{"--export", Path("x.png"), "--scale", "4.01", note}, "4.01"},
      {{"--export", Path("x.png"), "--scale", "zwei", note}, "zwei"},
      {{"--export", Path("x.png"), "--scale", "nan", note}, "nan"},
      {{"--export", Path("x.svg"), "--scale", "2", note}, "--scale"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(Err.startsWith("lumora: ")) << Err.toStdString();
    EXPECT_TRUE(Err.contains(QString::fromUtf8(c.says))) << Err.toStdString();
    // One line break in total also means that the one inside the "#ff0000\n" argument must not
    // reach the message as it is.
    EXPECT_EQ(Err.count('\n'), 1) << Err.toStdString();
  }
  // A refused run must not leave even an empty or partly written picture behind.
  EXPECT_TRUE(QDir(Dir.path()).entryList({"x.*"}).isEmpty());
}

// Each kind of failure: exit code 1 and one line naming the file and the reason.
TEST_F(CommandLine, Failures) {
  Write("broken.lumo", "{ \"selectIndex\" : 0, ");
  Write("script.txt", "NoSuchCommand.AtAll\n");
  const QString note = Path("note.lumo");
  struct Case {
    QStringList args;
    QString names;
  };
  // An empty script is a valid one that does nothing, so that run gets as far as saving and fails
  // on the output folder. An empty outline is itself the failure, and the message names it. For an
  // unknown command the script's path is followed by the line, here ":1".
  const Case cases[] = {
      {{"--export", Path("x.png"), Path("missing.lumo")}, Path("missing.lumo")},
      {{"--dump-layout", Path("broken.lumo")}, Path("broken.lumo")},
      {{"--export", Path("x.png"), "--sheet", "7", note}, note},
      {{"--export", Path("x.png"), "--sheet", "nope", note}, "nope"},
      {{"--export", Path("no-folder/x.png"), note}, Path("no-folder/x.png")},
      {{"--run", Path("missing.txt"), note, "--output", Path("o.lumo")}, Path("missing.txt")},
      {{"--run", Path("script.txt"), note, "--output", Path("o.lumo")}, Path("script.txt") + ":1"},
      {{"--run", Path("empty.txt"), note, "--output", Path("no-folder/o.lumo")}, Path("no-folder/o.lumo")},
      {{"--paste-outline", Path("missing.txt"), note, "--output", Path("o.lumo")}, Path("missing.txt")},
      {{"--paste-outline", Path("empty.txt"), note, "--output", Path("o.lumo")}, Path("empty.txt")},
  };
  // The table above holds paths alone, so it is enough that this file exists before the loop
  // starts.
  Write("empty.txt", "");
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.args.join(' ').toStdString();
    EXPECT_TRUE(Err.startsWith("lumora: ") && Err.contains(c.names)) << Err.toStdString();
    EXPECT_EQ(Err.count('\n'), 1) << Err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(Path("x.png")));
  EXPECT_FALSE(QFile::exists(Path("o.lumo")));
}

// An outline whose boxes would make the note larger than opening reads is
// refused before anything is built, naming the note and both sizes.
TEST_F(CommandLine, APasteThatWouldMakeTheNoteUnopenableIsRefused) {
  std::string lines;
  // The text must stay below the 16 MB limit for text files, or that check would refuse it first
  // and the size of the resulting note would go untested.
  for (int i = 0; i < 1300000; ++i) lines += "a\n";  // 2.6 MB, about 270 MB of boxes
  Write("many.txt", lines.c_str());
  const QString note = Path("note.lumo");
  EXPECT_EQ(Run({"--paste-outline", Path("many.txt"), note, "--output", Path("o.lumo")}), 1);
  EXPECT_TRUE(Err.startsWith("lumora: ") && Err.contains(note) && Err.contains("上限 256 MB")) << Err.toStdString();
  EXPECT_FALSE(QFile::exists(Path("o.lumo")));
}

// Pipes, devices and huge files where a note, a script or the result belongs:
// refused at once with the file and the cause, the pipe left a pipe.
TEST_F(CommandLine, HostileFilesAreRefused) {
  const QString note = Path("note.lumo"), pipe = Path("pipe"), script = Path("script.txt");
  ASSERT_TRUE(hostile::MakeFifo(pipe));
  // One byte over the limit is the smallest size that has to be refused, so an off-by-one in the
  // check shows up here and for huge.txt below.
  ASSERT_TRUE(hostile::MakeSparseFile(Path("huge.lumo"), kLNMaxNoteFileBytes + 1));
  ASSERT_TRUE(hostile::MakeSparseFile(Path("huge.txt"), kLMMaxTextFileBytes + 1));
  Write("script.txt", "SelectShape.AddToShape\n");
  const QString notRegular = QStringLiteral("通常のファイルではありません");
  struct Case {
    QStringList args;
    QString names, cause;
  };
  // Opening a pipe that has no writer blocks, and /dev/zero has no end, so a run that tried to
  // read one of them would hang or fill memory instead of failing. The last case has good inputs
  // and gets as far as the output, which is the pipe.
  const Case cases[] = {
      {{"--dump-layout", pipe}, pipe, notRegular},
      {{"--dump-layout", "/dev/zero"}, "/dev/zero", notRegular},
      {{"--export", Path("x.png"), "/dev/zero"}, "/dev/zero", notRegular},
      {{"--dump-layout", Path("huge.lumo")}, Path("huge.lumo"), "上限 256 MB"},
      {{"--run", "/dev/zero", note, "--output", Path("o.lumo")}, "/dev/zero", notRegular},
      {{"--run", pipe, note, "--output", Path("o.lumo")}, pipe, notRegular},
      {{"--run", Path("huge.txt"), note, "--output", Path("o.lumo")}, Path("huge.txt"), "上限 16 MB"},
      {{"--paste-outline", Path("huge.txt"), note, "--output", Path("o.lumo")}, Path("huge.txt"), "上限 16 MB"},
      {{"--run", script, note, "--output", pipe}, pipe, "上書きできません"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.args.join(' ').toStdString();
    EXPECT_TRUE(Err.startsWith("lumora: ") && Err.contains(c.names) && Err.contains(c.cause)) << Err.toStdString();
  }
  // Saving by renaming a finished file onto the target would put a regular file in the pipe's
  // place; the type shows that this did not happen.
  EXPECT_EQ(hostile::FileType(pipe), S_IFIFO);
  EXPECT_FALSE(QFile::exists(Path("o.lumo")));
  EXPECT_FALSE(QFile::exists(Path("x.png")));
}

// As root a device node can be made: --output onto it leaves it a device.
TEST_F(CommandLine, OutputOntoADeviceLeavesTheDevice) {
  const QString device = Path("null");
  // Without the right to make device nodes there is nothing to test, so the test is skipped rather
  // than failed.
  if (!hostile::MakeNullDevice(device)) GTEST_SKIP() << "only root makes device nodes";
  Write("script.txt", "SelectShape.AddToShape\n");
  EXPECT_EQ(Run({"--run", Path("script.txt"), Path("note.lumo"), "--output", device}), 1);
  EXPECT_TRUE(Err.contains(device) && Err.contains("上書きできません")) << Err.toStdString();
  EXPECT_EQ(hostile::FileType(device), S_IFCHR);
}

// A NUL byte in a keyword is shown, and the message goes on past it.
TEST_F(CommandLine, ControlBytesInAScriptAreShownEscaped) {
  // Written directly because Write would stop at the NUL. The '\0' is added as a single char for
  // the same reason: inside a literal it would cut the text short.
  QFile script(Path("script.txt"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QByteArray("SelectShape.AddToShape\nSelect") + '\0' + "Shape\x01.AddToShape\n");
  script.close();
  EXPECT_EQ(Run({"--run", Path("script.txt"), Path("note.lumo"), "--output", Path("o.lumo")}), 1);
  EXPECT_TRUE(Err.contains(Path("script.txt") + ":2")) << Err.toStdString();
  EXPECT_TRUE(Err.contains(QStringLiteral("コマンド \"Select\\x00Shape\\x01.AddToShape\" はありません")))
      << Err.toStdString();
  // The first line is a valid command and has no error, but the script fails on its second line,
  // so nothing is saved.
  EXPECT_FALSE(QFile::exists(Path("o.lumo")));
}

// Arguments as the system hands them over: bytes that are no UTF-8 would name
// another file, so such an argument is left out with a message showing it.
TEST(DecodeArguments, KeepsUtf8AndRefusesOtherBytes) {
  // Six strings go in: the program name and three arguments are kept, two are refused. The bad
  // byte in the program name is no reason to refuse, as it names no file to work on. The fifth
  // string holds a real U+FFFD in valid UTF-8, so looking for that character in the decoded text
  // would be the wrong test for bad bytes.
  std::vector<const char*> raw{"/usr/bin/lum\xf6ra", "--output", "\xfe.lumo", "日本.lumo", "a\xef\xbf\xbd.lumo",
                               "\xff\xfe.lumo"};
  QStringList refused;
  const QStringList args = LMDecodeArguments(int(raw.size()), const_cast<char**>(raw.data()), refused);
  EXPECT_EQ(args.mid(1), (QStringList{"--output", QString::fromUtf8("日本.lumo"), QString::fromUtf8("a\uFFFD.lumo")}));
  ASSERT_EQ(refused.size(), 2);
  EXPECT_TRUE(refused[0].contains(QStringLiteral("\"\\xFE.lumo\""))) << refused[0].toStdString();
  EXPECT_TRUE(refused[1].contains(QStringLiteral("\"\\xFF\\xFE.lumo\""))) << refused[1].toStdString();
}

TEST_F(CommandLine, RefusedArgumentsMakeAHeadlessRunAUsageError) {
  const QStringList refused{QStringLiteral("引数 \"\\xFE.lumo\" は UTF-8 として読めないバイトを含むので使えません")};
  QTextStream out(&Out), err(&Err);
  // Called directly because Run doesn't pass on refused arguments. The message must reach Err even
  // though the remaining arguments lack a note as well.
  EXPECT_EQ(LMRunCommandLine({"lumora", "--dump-layout"}, out, err, refused), std::optional<int>(2));
  EXPECT_TRUE(Err.contains(refused.front())) << Err.toStdString();
  EXPECT_EQ(LMRunCommandLine({"lumora", Path("note.lumo")}, out, err, refused), std::nullopt) << "the editor shows it";
}

TEST_F(CommandLine, ExportsTheChosenSheet) {
  const QString note = Path("note.lumo");
  ASSERT_EQ(Run({"--export", Path("first.png"), note}), 0) << Err.toStdString();
  ASSERT_EQ(Run({"--export", Path("pad.bmp"), "--sheet", "PAD", "--background", "#102030", note}), 0)
      << Err.toStdString();
  // --sheet takes a caption or an index counted from 0, so "1" is the second sheet, the same one
  // that "PAD" names above.
  ASSERT_EQ(Run({"--export", Path("pad.svg"), "--sheet", "1", note}), 0) << Err.toStdString();
  EXPECT_TRUE(Err.isEmpty());
  const QImage first(Path("first.png"));
  // Sheet1: the root at (20, 20) with two children in a column at x 160.
  EXPECT_EQ(first.size(), QSize(20 + 100 + 40 + 100 + 20, 20 + 100 + 40 + 100 + 20));
  // The corner lies in the margin, so it shows the background, which is transparent for a PNG when
  // none is given.
  EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
  const QImage pad(Path("pad.bmp"));
  EXPECT_NE(pad.size(), first.size());
  // The three channels differ, so a mix-up of red and blue would be noticed.
  EXPECT_EQ(pad.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
  QFile svg(Path("pad.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  // The captions can be found because the SVG keeps them as text; drawn as outlines they would be
  // missing here.
  const QString text = QString::fromUtf8(svg.readAll());
  for (const char* caption : {"条件", "値1", "値2", "繰返"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
}

TEST_F(CommandLine, ExportsAtAScale) {
  const QString note = Path("note.lumo");
  const QSize sheet(280, 280);
  // The sheet is 280 by 280 at scale 1, so the files measure 560, 140 and 1120 pixels a side. The
  // 4 is the largest scale accepted.
  for (const auto& [scale, file, size] : {std::tuple{"2", "x2.png", sheet * 2}, std::tuple{"0.5", "half.jpg", sheet / 2},
                                          std::tuple{"4", "x4.bmp", sheet * 4}}) {
    ASSERT_EQ(Run({"--export", Path(file), "--scale", scale, note}), 0) << Err.toStdString();
    EXPECT_EQ(QImageReader(Path(file)).size(), size) << file;
  }
}

TEST_F(CommandLine, DumpsEveryBoxOfEverySheet) {
  ASSERT_EQ(Run({"--dump-layout", Path("note.lumo")}), 0) << Err.toStdString();
  const TKRTJsonValue dump = ReadJson(Out.toStdString());
  const TKRTJsonValue& sheets = dump.Get("sheets");
  ASSERT_EQ(sheets.AsArray().size(), 2u);
  const TKRTJsonValue& first = sheets.AsArray()[0];
  EXPECT_EQ(first.Get("caption").AsString(), "Sheet1");
  EXPECT_EQ(first.Get("width").AsInt32(), 280);
  const TKRTJsonValue& boxes = first.Get("boxes");
  ASSERT_EQ(boxes.AsArray().size(), 3u);
  struct Box {
    const char* caption;
    int parent, left, top;
  };
  // A parent is the index of a box in the same sheet's list, or -1 for a root. The children's left
  // edge is 20 + 100 + 40 = 160, and the second child's top comes from the same sum.
  const Box want[] = {{"開始", -1, 20, 20}, {"step 1", 0, 160, 20}, {"step 2", 0, 160, 160}};
  for (size_t i = 0; i < 3; ++i) {
    const TKRTJsonValue& b = boxes.AsArray()[i];
    EXPECT_EQ(b.Get("caption").AsString(), want[i].caption);
    EXPECT_EQ(b.Get("parent").AsInt32(), want[i].parent);
    EXPECT_EQ(b.Get("left").AsInt32(), want[i].left);
    EXPECT_EQ(b.Get("top").AsInt32(), want[i].top);
    EXPECT_EQ(b.Get("cases").AsInt32(), 0);
  }
  const TKRTJsonValue& pad = sheets.AsArray()[1];
  EXPECT_EQ(pad.Get("diagramType").AsString(), "pad");
  const TKRTJsonValue& padBoxes = pad.Get("boxes");
  ASSERT_EQ(padBoxes.AsArray().size(), 4u);
  // The two "case" lines in the caption of the selection box give the count.
  EXPECT_EQ(padBoxes.AsArray()[0].Get("cases").AsInt32(), 2);
  // Boxes are listed depth first: the selection, its loop, the loop's "a", then "b". Listed level
  // by level, index 2 would be "b".
  EXPECT_EQ(padBoxes.AsArray()[2].Get("caption").AsString(), "a");
  EXPECT_EQ(padBoxes.AsArray()[2].Get("parent").AsInt32(), 1);
}

TEST_F(CommandLine, RunsAScriptOnTheSelectedSheetAndSaves) {
  // The blank line in the middle is skipped and is no unknown command. Two commands add two boxes
  // to the three of the selected sheet, which makes 5, while the other sheet keeps its 4.
  Write("script.txt", "SelectShape.AddToShape\n\nSelectShape.AddToShape\n");
  const QString out = Path("out.lumo");
  ASSERT_EQ(Run({"--run", Path("script.txt"), Path("note.lumo"), "--output", out}), 0)
      << Err.toStdString();
  ASSERT_EQ(Run({"--dump-layout", out}), 0) << Err.toStdString();
  const TKRTJsonValue dump = ReadJson(Out.toStdString());
  EXPECT_EQ(dump.Get("sheets").AsArray()[0].Get("boxes").AsArray().size(), 5u);
  EXPECT_EQ(dump.Get("sheets").AsArray()[1].Get("boxes").AsArray().size(), 4u);
}

TEST_F(CommandLine, PastesAnOutlineUnderTheFirstRootOfTheSelectedSheet) {
  const auto boxes = [this](const QString& ANote) {
    EXPECT_EQ(Run({"--dump-layout", ANote}), 0) << Err.toStdString();
    const TKRTJsonValue dump = ReadJson(Out.toStdString());
    std::vector<std::pair<std::string, int>> list;
    // Parents as indexes into the whole list, across sheets.
    for (const TKRTJsonValue& sheet : dump.Get("sheets").AsArray()) {
      // The dump counts parents from 0 in each sheet, so the number of boxes already collected is
      // added. In note.lumo the second sheet starts at 3, so its loop's parent 0 becomes 3; a root
      // stays at -1.
      const int first = int(list.size());
      for (const TKRTJsonValue& box : sheet.Get("boxes").AsArray()) {
        const int parent = box.Get("parent").AsInt32();
        list.emplace_back(box.Get("caption").AsString(), parent < 0 ? -1 : first + parent);
      }
    }
    return list;
  };
  Write("outline.txt", "- 親\r\n  - 子\r\n- 次\r\n");
  const QString out = Path("out.lumo");
  const auto before = boxes(Path("note.lumo"));
  ASSERT_EQ(Run({"--paste-outline", Path("outline.txt"), Path("note.lumo"), "--output", out}), 0)
      << Err.toStdString();
  const auto after = boxes(out);
  // The three outline lines become three boxes, so the 7 of the note grow to 10.
  ASSERT_EQ(after.size(), before.size() + 3);
  std::vector<std::string> captions;
  for (const auto& box : after) captions.push_back(box.first);
  for (const char* caption : {"親", "子", "次"})
    EXPECT_EQ(std::count(captions.begin(), captions.end(), caption), 1) << caption;
  const auto at = [&](const char* ACaption) {
    return int(std::find(captions.begin(), captions.end(), ACaption) - captions.begin());
  };
  // The indented line belongs to the line above it, and the two lines at the outer level share one
  // parent.
  EXPECT_EQ(after[at("子")].second, at("親"));
  EXPECT_EQ(after[at("次")].second, after[at("親")].second);
}

#ifdef LUMORA_PROGRAM
// The program itself: no display needed, exit codes and one-line messages.
TEST_F(CommandLine, ProgramChoosesTheOffscreenPlatformItself) {
  QProcess lumora;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A child process inherits the test's environment, and a platform set there for the tests would
  // hide whether the program picks one by itself.
  env.remove("QT_QPA_PLATFORM");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  lumora.setProcessEnvironment(env);
  lumora.start(LUMORA_PROGRAM, {"--export", Path("p.pdf"), Path("note.lumo")});
  ASSERT_TRUE(lumora.waitForFinished(30000));
  EXPECT_EQ(lumora.exitCode(), 0) << lumora.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(Path("p.pdf")));

  // The same QProcess is started again and keeps the environment set above. An unknown picture
  // format is wrong usage, hence code 2.
  lumora.start(LUMORA_PROGRAM, {"--export", Path("p.tiff"), Path("note.lumo")});
  ASSERT_TRUE(lumora.waitForFinished(30000));
  EXPECT_EQ(lumora.exitCode(), 2);
  const QString err = QString::fromUtf8(lumora.readAllStandardError());
  EXPECT_TRUE(err.startsWith("lumora: ") && err.contains("p.tiff")) << err.toStdString();
}

// Names that are no UTF-8, given byte for byte through the shell: refused,
// and the file whose name they would decode to is left alone.
TEST_F(CommandLine, ProgramRefusesNamesThatAreNoUtf8) {
  const QByteArray dir = QFile::encodeName(Dir.path());
  // The name is passed as bytes because a QString can't carry bytes that are not UTF-8. The stream
  // is a temporary, so the file is flushed and closed at the end of the statement, before the
  // program starts.
  const auto writeRaw = [&](const QByteArray& AName, const QByteArray& AText) {
    std::ofstream(std::string(dir + "/" + AName), std::ios::binary) << AText.toStdString();
  };
  writeRaw("\xef\xbf\xbd.lumo", "keep");  // U+FFFD, what \xfe decodes to
  writeRaw("\xff\xfe.lumo", kNote);
  Write("script.txt", "SelectShape.AddToShape\n");
  struct Case {
    const char* shell;  // "$1" is the folder
    const char* shown;
  } const cases[] = {
      {R"(--run "$1/script.txt" "$1/note.lumo" --output "$1/$(printf '\376').lumo")", "\\xFE.lumo"},
      {R"(--dump-layout "$1/$(printf '\377\376').lumo")", "\\xFF\\xFE.lumo"},
  };
  for (const Case& c : cases) {
    QProcess lumora;
    // The shell gets the program as $0 and the folder as $1, and its printf makes the raw bytes:
    // octal 376 is 0xFE and 377 is 0xFF. With exec the program replaces the shell, so the exit
    // code read below is its own.
    lumora.start("/bin/sh", {"-c", QStringLiteral("exec \"$0\" ") + QString::fromUtf8(c.shell), LUMORA_PROGRAM, Dir.path()});
    ASSERT_TRUE(lumora.waitForFinished(30000));
    const QString err = QString::fromUtf8(lumora.readAllStandardError());
    EXPECT_EQ(lumora.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.shown)) && err.contains("UTF-8")) << err.toStdString();
  }
  // Had the output name been decoded and used, this file would now hold a note instead of "keep".
  std::ifstream kept(std::string(dir + "/\xef\xbf\xbd.lumo"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  EXPECT_NE(access((dir + "/\xfe.lumo").constData(), F_OK), 0) << "nothing written under the name given";
  // Qt lists this name decoded and could not remove it with the folder.
  unlink((dir + "/\xff\xfe.lumo").constData());
}
#endif

}  // namespace

namespace {

// Source code into a note and back, headless; warnings name the line.
TEST_F(CommandLine, ImportsAndExportsCode) {
  // The text is laid out just as the export writes it, with four spaces and braces on the line of
  // the statement, because it is compared byte for byte after the way there and back.
  const char source[] = "int main(void) {\n    int x = 2;\n    if (x > 1) {\n        x = 0;\n    }\n    return x;\n}\n";
  Write("prog.c", source);
  ASSERT_EQ(Run({"--import-code", Path("prog.c"), "--output", Path("prog.lumo")}), 0) << Err.toStdString();
  EXPECT_TRUE(Err.isEmpty()) << Err.toStdString();
  ASSERT_EQ(Run({"--dump-layout", Path("prog.lumo")}), 0) << Err.toStdString();
  EXPECT_TRUE(Out.contains(QStringLiteral("\"caption\" : \"main\""))) << Out.toStdString();
  ASSERT_EQ(Run({"--export-code", Path("back.c"), Path("prog.lumo")}), 0) << Err.toStdString();
  QFile back(Path("back.c"));
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll().toStdString(), source);
  // One sheet alone, by name.
  ASSERT_EQ(Run({"--export-code", Path("main.c"), "--sheet", "main", Path("prog.lumo")}), 0) << Err.toStdString();
  EXPECT_TRUE(QFile::exists(Path("main.c")));

  Write("broken.py", "x = 1\ndef g(:\n    pass\n");
  // A syntax error in the source does not fail the import: the code is 0, and the warning gives
  // the file and the line of the broken def, 2.
  ASSERT_EQ(Run({"--import-code", Path("broken.py"), "--output", Path("broken.lumo")}), 0);
  EXPECT_TRUE(Err.startsWith(QStringLiteral("lumora: ") + Path("broken.py") + ":2: ")) << Err.toStdString();

  struct Case {
    QStringList args;
    int code;
    const char* says;
  };
  // Unlike in the tests above, both kinds of exit code share one table. The language follows from
  // the file's extension when --language is not given, so importing a .lumo file fails with a hint
  // at that option, and exporting to .rb fails naming the file.
  const Case cases[] = {
      {{"--import-code", Path("prog.c")}, 2, "--output"},
      {{"--import-code", Path("prog.c"), "--output", Path("o.lumo"), "--language", "cobol"}, 2, "cobol"},
      {{"--import-code", Path("prog.c"), "--output", Path("o.lumo"), Path("note.lumo")}, 2, "ノートファイル"},
      {{"--dump-layout", "--language", "c", Path("note.lumo")}, 2, "--language"},
      {{"--import-code", Path("missing.c"), "--output", Path("o.lumo")}, 1, "missing.c"},
      {{"--import-code", Path("prog.lumo"), "--output", Path("o.lumo")}, 1, "--language"},
      {{"--export-code", Path("out.rb"), Path("prog.lumo")}, 1, "out.rb"},
      {{"--export-code", Path("out.c"), "--sheet", "nope", Path("prog.lumo")}, 1, "nope"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.args.join(' ').toStdString();
    EXPECT_TRUE(Err.contains(QString::fromUtf8(c.says))) << Err.toStdString();
    EXPECT_EQ(Err.count('\n'), 1) << Err.toStdString();
  }
  // Neither the usage errors nor the failed runs may create their output file.
  EXPECT_FALSE(QFile::exists(Path("o.lumo")));
  EXPECT_FALSE(QFile::exists(Path("out.rb")));
}

}  // namespace
