/*
 * Carries a source file to a chart and a note, and back. An import reads the bytes, decodes them
 * to UTF-8, settles the language and builds the chart, which keeps the file's encoding and line
 * endings in Info.Format. An export turns the note's text into a chart, generates code for one
 * sheet or the whole note, and encodes it in that kept format before writing. Errors of the
 * reading, parsing and encoding steps are caught where they arise and thrown again through About
 * with the file concerned.
 */
#include "LCCodeFiles.h"

#include <QFileInfo>
#include <stdexcept>

#include "KRTFiles.h"
#include "KRTJson.h"
#include "LCExport.h"
#include "LCImport.h"
#include "LCNoteText.h"
#include "LMFileText.h"

namespace {

std::runtime_error About(const QString& AFile, const std::string& AReason) {
  return std::runtime_error("\"" + AFile.toStdString() + "\": " + AReason);
}

std::string ReadFile(const QString& AFile, qint64 ALimit) {
  try {
    return KRTReadRegularFile(AFile, ALimit).toStdString();
  } catch (const EKRTFileError& e) {
    throw About(AFile, e.what());
  }
}

void WriteFile(const QString& AFile, const std::string& AText) {
  try {
    // Comes before the write, so that a refused target is left as it was.
    KRTCheckWriteTarget(AFile);
    WriteFileText(AFile.toStdString(), AText);
  } catch (const EKRTFileError& e) {
    throw About(AFile, e.what());
  }
}

const TLCSheet* SheetNamed(const TLCChart& AChart, const QString& ASheet) {
  bool isNumber = false;
  const int index = ASheet.toInt(&isNumber);
  // A whole number is taken as an index from 0 and nothing else: with three sheets "2" is the
  // third, and "3" gives null even if a sheet bears that name. Of sheets with the same name the
  // first one answers.
  if (isNumber) return index >= 0 && index < int(AChart.Sheets.size()) ? &AChart.Sheets[index] : nullptr;
  for (const TLCSheet& s : AChart.Sheets)
    if (s.Name == ASheet.toStdString()) return &s;
  return nullptr;
}

}  // namespace

TLCLanguage LCSourceLanguage(const QString& ASource, const std::optional<TLCLanguage>& ALanguage,
                             std::string_view AText) {
  if (ALanguage) return *ALanguage;
  const std::optional<TLCLanguage> byName = LCLanguageOfFileName(ASource.toStdString());
  if (!byName) throw About(ASource, "拡張子から言語がわかりません (--language で c, cpp, java, python, javascript を指定してください)。");
  if (*byName == TLCLanguage::C && ASource.endsWith(QLatin1String(".h")) && LCLooksLikeCpp(AText))
    return TLCLanguage::Cpp;
  return *byName;
}

TLCChart LCImportFile(const QString& ASource, const std::optional<TLCLanguage>& ALanguage,
                      std::vector<TLCBoxPlace>* APlaces) {
  const std::string bytes = ReadFile(ASource, kLCMaxSourceBytes);
  TLCDecodedText decoded;
  try {
    decoded = LCDecodeSource(bytes);
  } catch (const ELCEncodingError& e) {
    throw About(ASource, e.what());
  }
  const TLCLanguage language = LCSourceLanguage(ASource, ALanguage, decoded.Text);
  TLCChart chart = LCImportSource(decoded.Text, language, QFileInfo(ASource).fileName().toStdString());
  // The import sees only the decoded text, so the format is attached here; with the defaults left
  // in place an export would write a CP932 file back as UTF-8.
  chart.Info.Format = decoded.Format;
  if (APlaces) *APlaces = LCPlacesOfWarnings(chart, decoded.Text);
  return chart;
}

void LCSaveChartAsNote(const TLCChart& AChart, const QString& ANote) { WriteFile(ANote, LCNoteTextOfChart(AChart)); }

std::vector<TLCWarning> LCImportFileToNote(const QString& ASource, const QString& ANote,
                                           const std::optional<TLCLanguage>& ALanguage) {
  TLCChart chart = LCImportFile(ASource, ALanguage);
  LCSaveChartAsNote(chart, ANote);
  return std::move(chart.Warnings);
}

const char* const LCSourceFilter = "ソースコード|*.py *.js *.mjs *.java *.hpp *.hh *.cxx *.cc *.cpp *.h *.c";

void LCExportNoteToFile(const QString& ANote, const QString& AOut, const QString& ASheet,
                        const std::optional<TLCLanguage>& ALanguage) {
  LCExportNoteTextToFile(ReadFile(ANote, qint64(256) << 20), ANote, AOut, ASheet, ALanguage);
}

void LCExportNoteTextToFile(const std::string& ANoteText, const QString& ANote, const QString& AOut,
                            const QString& ASheet, const std::optional<TLCLanguage>& ALanguage) {
  TLCChart chart;
  try {
    chart = LCChartOfNoteText(ANoteText);
  } catch (const EKRTJsonError& e) {
    throw About(ANote, std::string("ノートとして読めません: ") + e.what());
  }
  const TLCSheet* sheet = nullptr;
  if (!ASheet.isEmpty()) {
    sheet = SheetNamed(chart, ASheet);
    if (!sheet) throw About(ANote, "シート \"" + ASheet.toStdString() + "\" がありません。");
  }
  std::optional<TLCLanguage> language = ALanguage ? ALanguage : LCLanguageOfFileName(AOut.toStdString());
  if (!language) throw About(AOut, "拡張子から言語がわかりません (--language で指定してください)。");
  // The complete bytes exist before AOut is touched, so a failed conversion leaves an existing
  // file alone. What the language cannot express is reported against the note, a character the
  // encoding cannot hold against the output file.
  std::string bytes;
  try {
    bytes = LCEncodeSource(LCExportSource(chart, *language, sheet), chart.Info.Format);
  } catch (const ELCExportError& e) {
    throw About(ANote, e.what());
  } catch (const ELCEncodingError& e) {
    throw About(AOut, e.what());
  }
  WriteFile(AOut, bytes);
}
