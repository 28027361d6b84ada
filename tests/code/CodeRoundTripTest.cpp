// Source → note → source keeps the program's behaviour: the programs in
// programs/ are imported, saved as note text, read back, exported, and the
// original and the exported program are run (C and C++ through the system compiler,
// Python through its interpreter) to give the same output and exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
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

// The program's behaviour: compiled and run, or run by its interpreter.
TRun Behaviour(const QString& ASource, TLCLanguage ALanguage, const QString& AFolder) {
  if (ALanguage == TLCLanguage::Python) return RunProgram("python3", {ASource}, AFolder);
  const QString binary = ASource + ".bin";
  const bool cpp = ALanguage == TLCLanguage::Cpp;
  const TRun compiled = RunProgram(cpp ? "c++" : "cc", {cpp ? "-std=c++17" : "-std=c11", "-o", binary, ASource}, AFolder);
  EXPECT_EQ(compiled.Status, 0) << compiled.Output.toStdString();
  return RunProgram(binary, {}, AFolder);
}

std::string ExportedThroughTheNote(const QString& ASource) {
  const TLCChart imported = LCImportFile(ASource, std::nullopt);
  EXPECT_TRUE(imported.Warnings.empty());
  const std::string note = LCNoteTextOfChart(imported);
  ValidateNoteDocument(ReadJson(note));  // a note the editor opens
  const TLCChart chart = LCChartOfNoteText(note);
  return LCEncodeSource(LCExportSource(chart, chart.Info.Language), chart.Info.Format);
}

TEST(CodeRoundTrip, ProgramsBehaveAsBeforeAfterImportAndExport) {
  struct TCase {
    const char* File;
    TLCLanguage Language;
  };
  const TCase cases[] = {
      {"constructs.c", TLCLanguage::C}, {"constructs.cpp", TLCLanguage::Cpp}, {"constructs.py", TLCLanguage::Python}};
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    const QString original = QStringLiteral(LUMORA_CODE_PROGRAMS "/") + c.File;
    const QString exported = dir.filePath(QStringLiteral("exported_") + c.File);
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(ExportedThroughTheNote(original)));
    out.close();
    const TRun before = Behaviour(original, c.Language, dir.path());
    const TRun after = Behaviour(exported, c.Language, dir.path());
    EXPECT_FALSE(before.Output.isEmpty()) << c.File;
    EXPECT_NE(before.Status, 0) << c.File << ": the programs end with a status of their own";
    EXPECT_EQ(after.Output, before.Output) << c.File;
    EXPECT_EQ(after.Status, before.Status) << c.File;
  }
}

}  // namespace
