// Source → note → source keeps the program's behaviour: the programs in
// programs/ are imported, saved as note text, read back, exported, and the
// original and the exported program are run (C and C++ through the system compiler,
// Java through javac, Python and JavaScript through their interpreters) to give
// the same output and exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "KRTJson.h"
#include "LCCodeFiles.h"
#include "LCExport.h"
#include "LCNoteText.h"
#include "LMNoteDocument.h"

namespace {

struct TRun {
  QByteArray Output;
  int Status = -1;
};

TRun RunProgram(const QString& AProgram, const QStringList& AArguments, const QString& AFolder) {
  QProcess p;
  p.setWorkingDirectory(AFolder);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(AProgram, AArguments);
  EXPECT_TRUE(p.waitForStarted(10000)) << AProgram.toStdString() << " is missing: scripts/install-deps installs it";
  EXPECT_TRUE(p.waitForFinished(60000)) << AProgram.toStdString();
  return {p.readAll(), p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

// The program's behaviour: compiled (into AFolder) and run, or run by its interpreter.
TRun Behaviour(const QString& ASource, TLCLanguage ALanguage, const char* AMainClass, const QString& AFolder) {
  const QString name = QFileInfo(ASource).fileName();
  switch (ALanguage) {
    case TLCLanguage::Python: return RunProgram("python3", {ASource}, AFolder);
    case TLCLanguage::JavaScript: return RunProgram("node", {ASource}, AFolder);
    case TLCLanguage::Java: {
      const QString classes = AFolder + "/" + name + ".classes";
      const TRun compiled = RunProgram("javac", {"-encoding", "UTF-8", "-d", classes, ASource}, AFolder);
      EXPECT_EQ(compiled.Status, 0) << compiled.Output.toStdString();
      return RunProgram("java", {"-cp", classes, AMainClass}, AFolder);
    }
    case TLCLanguage::C:
    case TLCLanguage::Cpp: break;
  }
  const QString binary = AFolder + "/" + name + ".bin";
  const bool cpp = ALanguage == TLCLanguage::Cpp;
  const TRun compiled = RunProgram(cpp ? "c++" : "cc", {cpp ? "-std=c++17" : "-std=c11", "-o", binary, ASource}, AFolder);
  EXPECT_EQ(compiled.Status, 0) << compiled.Output.toStdString();
  return RunProgram(binary, {}, AFolder);
}

std::string ExportedThroughTheNote(const QString& ASource) {
  const TLCChart imported = LCImportFile(ASource, std::nullopt);
  EXPECT_TRUE(imported.Warnings.empty()) << imported.Warnings.front().Line;
  const std::string note = LCNoteTextOfChart(imported);
  ValidateNoteDocument(ReadJson(note));  // a note the editor opens
  const TLCChart chart = LCChartOfNoteText(note);
  return LCEncodeSource(LCExportSource(chart, chart.Info.Language), chart.Info.Format);
}

int BlankLines(const QByteArray& AText) {
  int blank = 0;
  const QList<QByteArray> lines = AText.split('\n');
  for (int i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].trimmed().isEmpty()) ++blank;
  return blank;
}

struct TProgram {
  const char* File;
  TLCLanguage Language;
  const char* Tool;       // what runs it; the case is skipped without it
  const char* MainClass;  // Java's
};

void PrintTo(const TProgram& AProgram, std::ostream* AOut) { *AOut << AProgram.File; }

class CodeRoundTrip : public testing::TestWithParam<TProgram> {};

TEST_P(CodeRoundTrip, ProgramBehavesAsBeforeAfterImportAndExport) {
  const TProgram& c = GetParam();
  if (QStandardPaths::findExecutable(c.Tool).isEmpty())
    GTEST_SKIP() << c.Tool << " is missing: scripts/install-deps installs it";
  QTemporaryDir dir;
  const QString original = QStringLiteral(LUMORA_CODE_PROGRAMS "/") + c.File;
  const QString exported = dir.filePath(QStringLiteral("exported_") + c.File);
  QFile out(exported);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  const std::string text = ExportedThroughTheNote(original);
  out.write(QByteArray::fromStdString(text));
  out.close();
  const TRun before = Behaviour(original, c.Language, c.MainClass, dir.path());
  const TRun after = Behaviour(exported, c.Language, c.MainClass, dir.path());
  EXPECT_FALSE(before.Output.isEmpty()) << c.File;
  EXPECT_NE(before.Status, 0) << c.File << ": the programs end with a status of their own";
  EXPECT_EQ(after.Output, before.Output) << c.File << "\n" << text;
  EXPECT_EQ(after.Status, before.Status) << c.File;
  // Blank lines come back as they stood (a body of one line may gain braces, never a blank line).
  QFile source(original);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  EXPECT_EQ(BlankLines(QByteArray::fromStdString(text)), BlankLines(source.readAll())) << c.File;
}

INSTANTIATE_TEST_SUITE_P(Programs, CodeRoundTrip,
                         testing::Values(TProgram{"constructs.c", TLCLanguage::C, "cc", nullptr},
                                         TProgram{"constructs.cpp", TLCLanguage::Cpp, "c++", nullptr},
                                         TProgram{"constructs.py", TLCLanguage::Python, "python3", nullptr},
                                         TProgram{"constructs.java", TLCLanguage::Java, "javac", "demo.Constructs"},
                                         TProgram{"constructs.js", TLCLanguage::JavaScript, "node", nullptr}),
                         [](const testing::TestParamInfo<TProgram>& AInfo) {
                           return std::string(LCLanguageName(AInfo.param.Language));
                         });

}  // namespace
