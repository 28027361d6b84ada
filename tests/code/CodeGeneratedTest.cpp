// Property test over generated programs: random but terminating programs
// (CodeGenerator) in each language behave the same after import, the note
// text and export, keep every comment, and every statement of theirs has a
// box of its own.
// The functions of several seeds share one program, so that each language
// compiles twice per run.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "CodeBoxes.h"
#include "CodeGenerator.h"
#include "CodeTools.h"
#include "KRTJson.h"
#include "LCEncoding.h"
#include "LCExport.h"
#include "LCImport.h"
#include "LCNoteText.h"
#include "LMNoteDocument.h"

namespace {

// Each seed gives 3 to 5 functions, so six of them give a program of 18 to 30. Fixed seeds let a
// failure be repeated.
const std::vector<unsigned> kSeeds = {1, 2, 3, 4, 5, 6};
const char* const kJavaClass = "Generated";

// True only if the file opened and took every byte. Without QIODevice::Text the line ends are
// written as they stand, and leaving the function closes the file before a tool reads it.
bool Write(const QString& AFile, const std::string& AText) {
  QFile out(AFile);
  return out.open(QIODevice::WriteOnly) && out.write(AText.data(), qint64(AText.size())) == qint64(AText.size());
}

// Each comment of a text, from its marker to the end of its line, in sorted order.
std::vector<std::string> CommentsOf(const std::string& AText) {
  std::vector<std::string> comments;
  std::size_t from = 0;
  for (std::size_t end; from < AText.size(); from = end + 1) {
    end = std::min(AText.find('\n', from), AText.size());
    const std::string line = AText.substr(from, end - from);
    // The earliest marker wins, as npos is larger than any position. The blank belongs to the
    // marker, so "#include" is no comment.
    const std::size_t at = std::min({line.find("// "), line.find("/* "), line.find("# ")});
    if (at != std::string::npos) comments.push_back(line.substr(at));
  }
  std::sort(comments.begin(), comments.end());
  return comments;
}

class CodeGenerated : public testing::TestWithParam<TLCLanguage> {};

TEST_P(CodeGenerated, ProgramBehavesAsBeforeAndEachStatementHasABox) {
  const TLCLanguage language = GetParam();
  if (!CodeToolInstalled(language))
    GTEST_SKIP() << CodeToolOf(language).toStdString() << " is missing: scripts/install-deps installs it";
  const TGeneratedProgram program = GenerateProgram(kSeeds, language, kJavaClass);

  const TLCChart imported = LCImportSource(program.Source, language, "generated");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(imported.Warnings.empty()) << imported.Warnings.front().Line << "\n" << program.Source;
  std::vector<std::string> boxed;
  for (const TLCSheet& sheet : imported.Sheets) ExpectABoxPerStatement(sheet.Root, &boxed);
  // This names a statement that has no box, but one box satisfies it for every repeat of the same
  // text.
  for (const std::string& statement : program.Statements)
    EXPECT_NE(std::find(boxed.begin(), boxed.end(), statement), boxed.end()) << statement << " has no box of its own";
  std::sort(boxed.begin(), boxed.end());
  std::vector<std::string> statements = program.Statements;
  std::sort(statements.begin(), statements.end());
  // Repeats count here: three "break;" in the program need three in the boxes. Both ranges must be
  // sorted for this, and boxes with other lines, such as heads, may be left over.
  EXPECT_TRUE(std::includes(boxed.begin(), boxed.end(), statements.begin(), statements.end()))
      << "statements written more than once share a box";

  const std::string note = LCNoteTextOfChart(imported);
  ValidateNoteDocument(ReadJson(note));
  // The export starts from the chart read back from the note text, not from the imported one, so a
  // loss in that text shows up in the runs below.
  const TLCChart chart = LCChartOfNoteText(note);
  const std::string exported = LCExportSource(chart, language);

  QTemporaryDir dir;
  const std::string extension = language == TLCLanguage::Python       ? ".py"
                                : language == TLCLanguage::JavaScript ? ".js"
                                : language == TLCLanguage::Java       ? ".java"
                                : language == TLCLanguage::Cpp        ? ".cpp"
                                                                      : ".c";
  const QString original = dir.filePath(QString::fromStdString("generated" + extension));
  const QString back = dir.filePath(QString::fromStdString("exported" + extension));
  ASSERT_TRUE(Write(original, program.Source));
  ASSERT_TRUE(Write(back, exported));
  const TCodeRun before = RunSource(original, language, dir.path(), kJavaClass);
  const TCodeRun after = RunSource(back, language, dir.path(), kJavaClass);
  EXPECT_FALSE(before.Output.isEmpty());
  // The program ends with total % 100 + 1, which is 1 to 100, so a status of 0 or less did not
  // come from its own last statement. The check stops here, since there would be nothing to
  // compare with.
  ASSERT_GT(before.Status, 0) << before.Output.toStdString() << program.Source;
  EXPECT_EQ(after.Output, before.Output) << exported;
  EXPECT_EQ(after.Status, before.Status) << exported;
  // Sorted lists let a comment change its place but not its text or its number of occurrences.
  EXPECT_EQ(CommentsOf(exported), CommentsOf(program.Source)) << exported;
}

INSTANTIATE_TEST_SUITE_P(Languages, CodeGenerated,
                         testing::Values(TLCLanguage::C, TLCLanguage::Cpp, TLCLanguage::Java, TLCLanguage::Python,
                                         TLCLanguage::JavaScript),
                         [](const testing::TestParamInfo<TLCLanguage>& AInfo) {
                           return std::string(LCLanguageName(AInfo.param));
                         });

}  // namespace
