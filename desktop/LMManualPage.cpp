// Writes the manual page: the template with its version filled in and its
// "@OPTIONS@" line replaced by the options of the shared table, the same
// ones --help lists. Usage: LMManualPage TEMPLATE OUTPUT VERSION
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "LMOptionTable.h"

namespace {

// Hyphens in a name are minus signs, as a user types them.
std::string Minus(const std::string& AText) {
  std::string out;
  for (const char c : AText) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

void WriteOptions(std::ostream& AOut) {
  for (const TLMOptionRow& row : kLMOptionRows) {
    const std::string name = "\\-\\-" + Minus(row.Name);
    AOut << ".TP\n";
    if (*row.ShortName)
      AOut << ".BR \\-" << row.ShortName << " \", \" " << name << '\n';
    else if (*row.ValueName)
      AOut << ".BI " << name << " \" " << row.ValueName << "\"\n";
    else
      AOut << ".B " << name << '\n';
    AOut << row.Manual << '\n';
  }
}

void Replace(std::string& AText, const std::string& AFrom, const std::string& ATo) {
  for (std::size_t at = AText.find(AFrom); at != std::string::npos; at = AText.find(AFrom, at + ATo.size()))
    AText.replace(at, AFrom.size(), ATo);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: LMManualPage TEMPLATE OUTPUT VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream page;
  std::ofstream out(argv[2]);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "@OPTIONS@") {
      WriteOptions(page);
      continue;
    }
    Replace(line, "@PROJECT_VERSION@", argv[3]);
    page << line << '\n';
  }
  out << page.str();
  out.close();
  if (!in.eof() || !out) {
    std::cerr << "LMManualPage: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
