/*
 * Reads the mark-up that a box's caption carries: a label at its start, a jump on its last line,
 * the texts of its branches and the bar that opens a loop. The functions work on the caption alone
 * and share no state. What is absent comes back as an empty string, an empty list or npos.
 */
#include "KRTCaptionMarkup.h"

#include <algorithm>
#include <cctype>

#include "KRTText.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::string ExtractLabel(const std::string& ACaption) {
  const std::string t = Trim(ACaption);
  if (t.empty() || t[0] != '<') return std::string();
  const size_t close = t.find('>', 1);
  if (close == std::string::npos) return std::string();
  // "<a> text" gives "a"; "<>" gives an empty string, the same as no label.
  return t.substr(1, close - 1);
}

std::string ExtractJumpTarget(const std::string& ACaption) {
  const std::string t = Trim(ACaption);
  if (t.empty()) return std::string();
  const std::vector<std::string> lines = SplitLines(t);
  const std::string last = Trim(lines.back());
  if (!StartsWith(last, "-->")) return std::string();
  const std::string r = Trim(last.substr(3));
  // For "--> <end>" r is "<end>", five characters, and the three inside are returned.
  if (r.size() < 2 || r.front() != '<' || r.back() != '>' || r == "<>") return std::string();
  return r.substr(1, r.size() - 2);
}

std::vector<std::string> BranchTexts(const std::string& ACaption) {
  std::vector<std::string> pieces;
  size_t at = ACaption.find("case");
  while (at != std::string::npos) {
    // In "x case a case b" the matches at 2 and 9 give "a" and "b"; what precedes the first is
    // dropped.
    const size_t start = at + 4;
    at = ACaption.find("case", start);
    pieces.push_back(
        Trim(ACaption.substr(start, at == std::string::npos ? std::string::npos : at - start)));
  }
  return pieces;
}

namespace {

// The first line start at or after AFrom whose line begins with the word "case".
size_t NextCaseLine(const std::string& ACaption, size_t AFrom) {
  size_t at = AFrom;
  // A start in the middle of a line moves on to the next line.
  if (at > 0 && at <= ACaption.size() && ACaption[at - 1] != '\n') {
    at = ACaption.find('\n', at);
    if (at == std::string::npos) return at;
    ++at;
  }
  while (at < ACaption.size()) {
    if (ACaption.compare(at, 4, "case") == 0) {
      // The caption's end counts as a blank, so a closing "case" matches, while "cases" and
      // "case_1" do not.
      const unsigned char next = at + 4 < ACaption.size() ? ACaption[at + 4] : ' ';
      if (!std::isalnum(next) && next != '_') return at;
    }
    at = ACaption.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return std::string::npos;
}

}  // namespace

std::string::size_type FirstCaseLine(const std::string& ACaption) { return NextCaseLine(ACaption, 0); }

std::vector<std::string> CaseLineTexts(const std::string& ACaption) {
  std::vector<std::string> pieces;
  for (size_t at = FirstCaseLine(ACaption); at != std::string::npos;) {
    const size_t start = at + 4;
    // The search resumes behind the word, so a second "case" on the same line stays in the text.
    at = NextCaseLine(ACaption, start);
    pieces.push_back(Trim(ACaption.substr(start, at == std::string::npos ? std::string::npos : at - start)));
  }
  return pieces;
}

bool IsLoopCaption(const std::string& ACaption) {
  // Only the first character that is no blank counts: a caption of many
  // lines is not copied to find it.
  const auto first = std::find_if(ACaption.begin(), ACaption.end(),
                                  [](char c) { return static_cast<unsigned char>(c) > 32; });
  return first != ACaption.end() && *first == '|';
}
