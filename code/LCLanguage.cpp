/*
 * Translates between languages and the names, captions and file extensions that stand for them.
 * Two constant tables serve both directions: a search by text finds the language, and a search by
 * language takes the first row that has it, so row order is part of the result. A text that
 * matches no row gives an empty optional, not an error.
 */
#include "LCLanguage.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

struct TNamed {
  std::string_view Name;
  TLCLanguage Language;
};

// The first row of a language is the name LCLanguageName gives back, so "cpp" must stay ahead of
// "c++" and "python" ahead of "py". Names are in lower case, because the lookup lowers its input
// first.
constexpr TNamed kNames[] = {
    {"c", TLCLanguage::C},           {"cpp", TLCLanguage::Cpp},
    {"c++", TLCLanguage::Cpp},       {"java", TLCLanguage::Java},
    {"python", TLCLanguage::Python}, {"py", TLCLanguage::Python},
    {"javascript", TLCLanguage::JavaScript}, {"js", TLCLanguage::JavaScript},
};

constexpr TNamed kExtensions[] = {
    {"c", TLCLanguage::C},      {"h", TLCLanguage::C},      {"cpp", TLCLanguage::Cpp},
    {"cc", TLCLanguage::Cpp},   {"cxx", TLCLanguage::Cpp},  {"hpp", TLCLanguage::Cpp},
    {"hh", TLCLanguage::Cpp},   {"java", TLCLanguage::Java}, {"py", TLCLanguage::Python},
    {"js", TLCLanguage::JavaScript}, {"mjs", TLCLanguage::JavaScript},
};

std::string Lower(std::string_view AText) {
  std::string s(AText);
  // Taking unsigned char matters: tolower is undefined for negative values, which bytes of UTF-8
  // text become where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

std::string_view LCLanguageCaption(TLCLanguage ALanguage) {
  switch (ALanguage) {
    case TLCLanguage::C: return "C";
    case TLCLanguage::Cpp: return "C++";
    case TLCLanguage::Java: return "Java";
    case TLCLanguage::Python: return "Python";
    case TLCLanguage::JavaScript: return "JavaScript";
  }
  return {};
}

std::string_view LCLanguageExtension(TLCLanguage ALanguage) {
  // The first extension of the language is its usual one.
  for (const TNamed& n : kExtensions)
    if (n.Language == ALanguage) return n.Name;
  return {};
}

std::string_view LCLanguageName(TLCLanguage ALanguage) {
  for (const TNamed& n : kNames)
    if (n.Language == ALanguage) return n.Name;
  return {};
}

std::optional<TLCLanguage> LCLanguageOfName(std::string_view AName) {
  const std::string lower = Lower(AName);
  for (const TNamed& n : kNames)
    if (n.Name == lower) return n.Language;
  return std::nullopt;
}

// For "src/a.min.js" the base is "a.min.js" and the last dot leaves "js". Cutting the directory
// off first keeps a dot in a folder name from counting. A name like ".js" has its only dot at the
// front and so has no extension, and "a." leaves an empty one that matches no row.
std::optional<TLCLanguage> LCLanguageOfFileName(std::string_view AFileName) {
  const std::size_t slash = AFileName.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? AFileName : AFileName.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // Extensions are matched as written, as compilers do: ".C" is no C file here.
  const std::string_view ext = base.substr(dot + 1);
  for (const TNamed& n : kExtensions)
    if (n.Name == ext) return n.Language;
  return std::nullopt;
}

bool LCLooksLikeCpp(std::string_view AText) {
  // Compiled on the first call and kept, since building a regex is costly. The words count only at
  // the start of a line, after blanks, while "::" counts anywhere.
  static const std::regex cppOnly(
      R"((^|\n)\s*(class|namespace|template\s*<|using\s+namespace|public:|private:|protected:)|::)");
  return std::regex_search(AText.begin(), AText.end(), cppOnly);
}
