// The find bar's matching rules: letter case and full-width and half-width
// forms do not count, captions of several lines and several sheets are
// searched, hits come in note order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMFindText.h"

namespace {

using Sheets = std::vector<std::vector<std::string>>;
using Hits = std::vector<TLMFindHit>;

Hits FindIn(const Sheets& sheets, const char* query) {
  TLMFindIndex index;
  for (size_t s = 0; s < sheets.size(); ++s) index.SetSheet(int(s), sheets[s]);
  return index.Find(QString::fromUtf8(query));
}

TEST(FindText, MatchingIgnoresCaseAndWidthsAcrossLinesAndSheets) {
  const struct {
    const char* Query;
    Sheets Captions;
    Hits Expected;
  } cases[] = {
      {"abc", {{"xABCx", "ab c", "Abc"}}, {{0, 0}, {0, 2}}},
      {"ＡＢＣ", {{"abc", "ＡＢＣ", "ａｂｃ", "ab"}}, {{0, 0}, {0, 1}, {0, 2}}},
      {"ﾛｸﾞｲﾝ", {{"ログイン画面", "ロクイン", "ﾛｸﾞｲﾝ"}}, {{0, 0}, {0, 2}}},
      {"ログイン", {{"ﾛｸﾞｲﾝ"}}, {{0, 0}}},
      {"１２", {{"x12y", "1 2"}}, {{0, 0}}},
      {"ΟΔΟΣ", {{"οδο\u03C2", "Οδός"}}, {{0, 0}}},
      {"二行目", {{"一行目\r\n二行目", "二行\r\n目"}}, {{0, 0}}},
      {"case", {{"x"}, {}, {"CASE 1", "y", "a\r\ncase 2"}}, {{2, 0}, {2, 2}}},
      {"zz", {{"a", "b"}, {"c"}}, {}},
      {"", {{"a", ""}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindIn(c.Captions, c.Query), c.Expected) << c.Query;
}

TEST(FindText, HitsFollowReplacedSheets) {
  TLMFindIndex index;
  index.SetSheet(0, {"a", "ab"});
  index.SetSheet(1, {"b"});
  EXPECT_EQ(index.Find(QStringLiteral("b")), (Hits{{0, 1}, {1, 0}}));
  index.SetSheet(0, {"x"});
  EXPECT_EQ(index.Find(QStringLiteral("b")), (Hits{{1, 0}}));
}

}  // namespace
