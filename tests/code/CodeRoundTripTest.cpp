// Source → note → source keeps the program's behaviour: the programs in
// programs/ are imported, saved as note text, read back, exported, and the
// original and the exported program are run (C and C++ through the system compiler,
// Java through javac, Python and JavaScript through their interpreters) to give
// the same output and exit status.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CodeTools.h"
#include "KRTJson.h"
#include "LCCodeFiles.h"
#include "LCExport.h"
#include "LCNoteText.h"
#include "LMNoteDocument.h"

namespace {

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
  const char* MainClass;  // Java's
};

void PrintTo(const TProgram& AProgram, std::ostream* AOut) { *AOut << AProgram.File; }

class CodeRoundTrip : public testing::TestWithParam<TProgram> {};

TEST_P(CodeRoundTrip, ProgramBehavesAsBeforeAfterImportAndExport) {
  const TProgram& c = GetParam();
  if (!CodeToolInstalled(c.Language))
    GTEST_SKIP() << CodeToolOf(c.Language).toStdString() << " is missing: scripts/install-deps installs it";
  QTemporaryDir dir;
  const QString original = QStringLiteral(LUMORA_CODE_PROGRAMS "/") + c.File;
  const QString exported = dir.filePath(QStringLiteral("exported_") + c.File);
  QFile out(exported);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  const std::string text = ExportedThroughTheNote(original);
  out.write(QByteArray::fromStdString(text));
  out.close();
  const TCodeRun before = RunSource(original, c.Language, dir.path(), c.MainClass);
  const TCodeRun after = RunSource(exported, c.Language, dir.path(), c.MainClass);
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
                         testing::Values(TProgram{"constructs.c", TLCLanguage::C, nullptr},
                                         TProgram{"constructs.cpp", TLCLanguage::Cpp, nullptr},
                                         TProgram{"constructs.py", TLCLanguage::Python, nullptr},
                                         TProgram{"constructs.java", TLCLanguage::Java, "demo.Constructs"},
                                         TProgram{"constructs.js", TLCLanguage::JavaScript, nullptr}),
                         [](const testing::TestParamInfo<TProgram>& AInfo) {
                           return std::string(LCLanguageName(AInfo.param.Language));
                         });

}  // namespace
