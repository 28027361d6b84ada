// Random source text: the programs in programs/ mutated at random (seeded)
// go through import, the note text and export. Whatever the text, the
// import makes a note that opens, the export writes it back (or refuses a
// post-test loop its language lacks), and the import reads that export
// again. Of a text that parses, exporting the import of the export changes
// nothing more.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <random>

#include "KRTJson.h"
#include "LCEncoding.h"
#include "LCExport.h"
#include "LCImport.h"
#include "LCLanguage.h"
#include "LCNoteText.h"
#include "LMNoteDocument.h"

namespace {

// Pieces of code the mutations insert: what opens and closes blocks, strings and comments.
const char* const kPieces[] = {"{", "}", "(", ")", ":", ";", "\n", "\n    ", "if (x) ", "else ", "case 1:",
                               "while (y)", "do ", "/*", "*/", "//", "#", "\"", "'", "`", "\\", "日本語",
                               "\t", "\r\n", "def f():\n", "break;", "<T>", "|", "-->"};

std::string Mutated(const std::string& AText, std::mt19937& ARandom) {
  std::string text = AText;
  for (int i = 0, n = 1 + int(ARandom() % 4); i < n && !text.empty(); ++i) {
    const std::size_t at = ARandom() % text.size();
    const std::size_t length = std::min<std::size_t>(1 + ARandom() % 40, text.size() - at);
    switch (ARandom() % 4) {
      case 0: text.erase(at, length); break;
      case 1: text.insert(at, text.substr(ARandom() % text.size(), length)); break;
      case 2: text.insert(at, kPieces[ARandom() % std::size(kPieces)]); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

// The export of AText's import through the note text; AClean tells whether all of it parsed.
std::string ExportedOf(const std::string& AText, TLCLanguage ALanguage, bool* AClean = nullptr) {
  const TLCChart imported = LCImportSource(AText, ALanguage, "mutated");
  if (AClean) *AClean = imported.Warnings.empty();
  EXPECT_FALSE(imported.Sheets.empty());
  const std::string note = LCNoteTextOfChart(imported);
  ValidateNoteDocument(ReadJson(note));
  const TLCChart chart = LCChartOfNoteText(note);
  EXPECT_EQ(chart.Sheets.size(), imported.Sheets.size());
  return LCExportSource(chart, ALanguage);
}

TEST(CodeMutation, MutatedProgramsImportAndExportStably) {
  const QDir programs(LUMORA_CODE_PROGRAMS);
  const QStringList files = programs.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  std::mt19937 random(2024);
  int stable = 0;
  for (const QString& file : files) {
    const std::optional<TLCLanguage> language = LCLanguageOfFileName(file.toStdString());
    ASSERT_TRUE(language) << file.toStdString();
    QFile source(programs.filePath(file));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const std::string original = source.readAll().toStdString();
    for (int i = 0; i < 60; ++i) {
      TLCDecodedText decoded;
      try {
        decoded = LCDecodeSource(Mutated(original, random));
      } catch (const ELCEncodingError&) {
        continue;  // a cut through a character: no text of any encoding
      }
      try {
        bool clean = false;
        const std::string once = ExportedOf(decoded.Text, *language, &clean);
        const std::string twice = ExportedOf(once, *language);
        // A source that parses comes back as source the export keeps as it is.
        if (clean) {
          EXPECT_EQ(twice, once) << decoded.Text;
          ++stable;
        }
      } catch (const ELCExportError&) {
        // A post-test loop in a language without one.
      }
    }
  }
  EXPECT_GT(stable, 0) << "some mutations still parse";
}

}  // namespace
