// The box each import warning leads to: the sheet and the box that hold
// the region kept as it was.
#include <gtest/gtest.h>

#include "LCImport.h"
#include "LCWarningPlaces.h"

namespace {

// "SHEET: CAPTION" of the box at the place, or "(none)".
std::string Describe(const TLCChart& AChart, const TLCBoxPlace& APlace) {
  // The first path entry stands for the root box, so it has to be 0. The sheet test comes first
  // because a negative index cast to std::size_t would become a huge one.
  if (APlace.Sheet < 0 || APlace.Path.empty() || APlace.Path.front() != 0) return "(none)";
  const TLCSheet& sheet = AChart.Sheets.at(std::size_t(APlace.Sheet));
  const TLCBox* box = &sheet.Root;
  // Entry 0 is the root where the walk starts, so steps begin at 1: path {0, 2} gives the root's
  // third child. at() throws on a wrong index instead of reading past the children.
  for (std::size_t i = 1; i < APlace.Path.size(); ++i) box = &box->Children.at(std::size_t(APlace.Path[i]));
  return sheet.Name + ": " + box->Caption;
}

TEST(WarningPlaces, EachWarningLeadsToTheBoxOfItsRegion) {
  const struct {
    const char* Name;
    TLCLanguage Language;
    const char* Source;
    // Listed in the order of the warnings, since the test compares whole vectors.
    std::vector<std::string> Boxes;  // one per warning
  } cases[] = {
      {"equal lines in two functions", TLCLanguage::C,
       "int f(void) {\n    x = = 2;\n    return 0;\n}\nint g(void) {\n    x = = 2;\n    return 1;\n}\n",
       {"f: x = = 2;", "g: x = = 2;"}},
      {"outside functions", TLCLanguage::C, "int a;\nb = = 1;\nint f(void) { return 0; }\n",
       {"s: b = = 1;"}},
      {"a nested function", TLCLanguage::Python,
       "def outer():\n    def inner():\n        y = = 1\n        return y\n    return inner\n",
       {"outer.inner: y = = 1"}},
      {"after the function that refers to it", TLCLanguage::JavaScript,
       "function f() {\n  return 1;\n}\nlet a = = 2;\n", {"s: let a = = 2;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The name "s" comes back as the sheet of lines outside functions, hence "s: b = = 1;".
    const TLCChart chart = LCImportSource(c.Source, c.Language, "s");
    const std::vector<TLCBoxPlace> places = LCPlacesOfWarnings(chart, c.Source);
    ASSERT_EQ(places.size(), chart.Warnings.size());
    std::vector<std::string> boxes;
    for (const TLCBoxPlace& p : places) boxes.push_back(Describe(chart, p));
    EXPECT_EQ(boxes, c.Boxes);
  }
}

}  // namespace
