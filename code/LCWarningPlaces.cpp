/*
 * Finds a warning's box by comparing trimmed text, as boxes carry no line numbers here.
 * TCaptionWalk first lists the caption lines of all sheets in reading order, each with the place
 * of its box. LCPlacesOfWarnings then groups caption lines and source lines by text and pairs them
 * by their rank among equal ones. The work is done on views into the chart and the source, while
 * the result holds only indices.
 */
#include "LCWarningPlaces.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

namespace {

std::string_view Trimmed(std::string_view AText) {
  // CR counts as blank, so a source line that still ends in one compares equal to its caption
  // line.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!AText.empty() && blank(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && blank(AText.back())) AText.remove_suffix(1);
  return AText;
}

// Gives at least one line, even for an empty text; a break at the very end adds an empty last
// line.
std::vector<std::string_view> Lines(std::string_view AText, std::string_view ABreak) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = AText.find(ABreak, at);
    lines.push_back(AText.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return lines;
    at = end + ABreak.size();
  }
}

// One caption line of a box, in the order the source reads.
struct TCaptionLine {
  std::string_view Text;  // trimmed
  std::size_t Place;      // index into the places found
};

class TCaptionWalk {
 public:
  explicit TCaptionWalk(const TLCChart& AChart) : FChart(AChart), FVisited(AChart.Sheets.size(), false) {
    // All names must be known before the walk begins, since a reference may point to a later
    // sheet. Of two sheets with the same name the first is kept.
    for (std::size_t i = 0; i < AChart.Sheets.size(); ++i) FSheetOfName.emplace(AChart.Sheets[i].Name, int(i));
    // Sheets already entered through a reference are skipped; those nobody refers to follow here
    // in order.
    for (std::size_t i = 0; i < AChart.Sheets.size(); ++i) Sheet(int(i));
  }

  std::vector<TLCBoxPlace> Places;
  std::vector<TCaptionLine> Lines;

 private:
  // Depth first with an explicit stack: code nests as deep as it likes.
  void Sheet(int AIndex) {
    // Stops sheets that refer to each other from looping, and lists a sheet called twice only at
    // its first reference.
    if (FVisited[std::size_t(AIndex)]) return;
    FVisited[std::size_t(AIndex)] = true;
    struct TFrame {
      const TLCBox* Box;
      std::vector<int> Path;
    };
    std::vector<TFrame> stack{{&FChart.Sheets[std::size_t(AIndex)].Root, {0}}};
    while (!stack.empty()) {
      TFrame f = std::move(stack.back());
      stack.pop_back();
      Box(*f.Box, AIndex, f.Path);
      // Pushed last to first, so the first child is popped next and the boxes come in reading
      // order. The root's second child gets the path {0, 1}.
      for (std::size_t i = f.Box->Children.size(); i-- > 0;) {
        std::vector<int> path = f.Path;
        path.push_back(int(i));
        stack.push_back({&f.Box->Children[i], std::move(path)});
      }
    }
  }

  void Box(const TLCBox& ABox, int ASheet, const std::vector<int>& APath) {
    const std::string_view caption = ABox.Caption;
    if (caption.substr(0, LCMark::kSheetReference.size()) == LCMark::kSheetReference) {
      const auto it = FSheetOfName.find(std::string(caption.substr(LCMark::kSheetReference.size())));
      // The sheet's boxes take the place of the reference. A reference to an unknown name is
      // treated as a plain box.
      if (it != FSheetOfName.end()) return Sheet(it->second);
    }
    Places.push_back({ASheet, APath});
    // The member Lines hides the function of that name inside the class, hence the leading "::".
    for (std::string_view line : ::Lines(caption, "\r\n"))
      if (!Trimmed(line).empty()) Lines.push_back({Trimmed(line), Places.size() - 1});
  }

  const TLCChart& FChart;
  std::vector<bool> FVisited;
  std::map<std::string, int> FSheetOfName;
};

}  // namespace

std::vector<TLCBoxPlace> LCPlacesOfWarnings(const TLCChart& AChart, std::string_view AText) {
  std::vector<TLCBoxPlace> places(AChart.Warnings.size());
  if (AChart.Warnings.empty()) return places;
  const TCaptionWalk walk(AChart);
  // The caption lines of each text, in source order: the n-th source line
  // of a text is in the n-th box line of that text.
  std::unordered_map<std::string_view, std::vector<std::size_t>> boxLinesOf;
  for (std::size_t i = 0; i < walk.Lines.size(); ++i) boxLinesOf[walk.Lines[i].Text].push_back(i);
  const std::vector<std::string_view> source = Lines(AText, "\n");
  std::unordered_map<std::string_view, std::vector<int>> sourceLinesOf;  // 1-based
  for (std::size_t i = 0; i < source.size(); ++i) sourceLinesOf[Trimmed(source[i])].push_back(int(i) + 1);

  for (std::size_t w = 0; w < AChart.Warnings.size(); ++w) {
    const int line = AChart.Warnings[w].Line;
    if (line < 1 || line > int(source.size())) continue;
    const std::string_view text = Trimmed(source[std::size_t(line) - 1]);
    if (text.empty()) continue;
    const auto exact = boxLinesOf.find(text);
    if (exact != boxLinesOf.end()) {
      const std::vector<int>& same = sourceLinesOf[text];
      const std::size_t nth = std::size_t(std::lower_bound(same.begin(), same.end(), line) - same.begin());
      places[w] = walk.Places[walk.Lines[exact->second[std::min(nth, exact->second.size() - 1)]].Place];
      continue;
    }
    // A region that starts after other code on its line: its box holds the rest of the line.
    for (const TCaptionLine& l : walk.Lines)
      if (text.size() > l.Text.size() && text.substr(text.size() - l.Text.size()) == l.Text) {
        // The first caption line in reading order that ends the source line wins: "else x = 1;"
        // finds "x = 1;". Equal lengths need no test, as they would have matched exactly above.
        places[w] = walk.Places[l.Place];
        break;
      }
  }
  return places;
}
