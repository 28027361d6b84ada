// Any bytes as a source file: the first byte picks the language, the rest is
// the file. Bytes of no known encoding are refused; anything else imports
// (regions that do not parse are kept as they are), makes a note that opens,
// and exports from that note again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "KRTJson.h"
#include "LCEncoding.h"
#include "LCExport.h"
#include "LCImport.h"
#include "LCNoteText.h"
#include "LMNoteDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  const TLCLanguage languages[] = {TLCLanguage::C, TLCLanguage::Cpp, TLCLanguage::Java, TLCLanguage::Python,
                                   TLCLanguage::JavaScript};
  const TLCLanguage language = languages[AData[0] % 5];
  TLCDecodedText decoded;
  try {
    decoded = LCDecodeSource(std::string(reinterpret_cast<const char*>(AData) + 1, ASize - 1));
  } catch (const ELCEncodingError&) {
    return 0;
  }
  TLCChart chart = LCImportSource(decoded.Text, language, "fuzz");
  chart.Info.Format = decoded.Format;
  const std::string note = LCNoteTextOfChart(chart);
  ValidateNoteDocument(ReadJson(note));
  const TLCChart back = LCChartOfNoteText(note);
  FuzzCheck(back.Sheets.size() == chart.Sheets.size(), "every sheet reads back");
  try {
    LCExportSource(back, language);
  } catch (const ELCExportError&) {
    // A post-test loop drawn in a language without one.
  }
  return 0;
}
