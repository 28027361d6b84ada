// Source → note → source keeps the program's behaviour: the programs in
// programs/ are imported, saved as note text, read back, exported, and the
// original and the exported program are run (C and C++ through the system compiler,
// Python through its interpreter) to give the same output and exit status.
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
    const TCodeRun before = RunSource(original, c.Language, dir.path());
    const TCodeRun after = RunSource(exported, c.Language, dir.path());
    EXPECT_FALSE(before.Output.isEmpty()) << c.File;
    EXPECT_NE(before.Status, 0) << c.File << ": the programs end with a status of their own";
    EXPECT_EQ(after.Output, before.Output) << c.File;
    EXPECT_EQ(after.Status, before.Status) << c.File;
  }
}

}  // namespace
