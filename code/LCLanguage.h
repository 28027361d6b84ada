#pragma once
// The five languages the code import reads and the export writes, and how a
// file or a --language value names one.

#include <optional>
#include <string>
#include <string_view>

enum class TLCLanguage { C, Cpp, Java, Python, JavaScript };

// Every language, in the order the window offers them.
inline constexpr TLCLanguage kLCLanguages[] = {TLCLanguage::C, TLCLanguage::Cpp, TLCLanguage::Java,
                                               TLCLanguage::Python, TLCLanguage::JavaScript};

// The short name used by --language and stored in an imported chart: "c",
// "cpp", "java", "python", "javascript".
std::string_view LCLanguageName(TLCLanguage ALanguage);
// The language as the window names it: "C", "C++", "Java", "Python", "JavaScript".
std::string_view LCLanguageCaption(TLCLanguage ALanguage);
// The extension (without the dot) a file of the language is written with:
// "c", "cpp", "java", "py", "js".
std::string_view LCLanguageExtension(TLCLanguage ALanguage);
// A --language value or a stored name; also takes the usual aliases
// ("c++", "py", "js").
std::optional<TLCLanguage> LCLanguageOfName(std::string_view AName);
// The language a file name's extension stands for (.c .h .cpp .cc .cxx .hpp
// .hh .java .py .js .mjs); nothing for others.
std::optional<TLCLanguage> LCLanguageOfFileName(std::string_view AFileName);
// A ".h" file is C unless its text uses what only C++ has.
bool LCLooksLikeCpp(std::string_view AText);
