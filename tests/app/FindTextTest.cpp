// The find bar's matching rules: letter case and full-width and half-width
// forms do not count, captions of several lines and several sheets are
// searched, hits come in note order; and the index prepared between events
// stays right through every kind of change.
#include <gtest/gtest.h>

#include <QThread>
#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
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

using FindIndexKept = AppFixture;

// One index kept over a session, prepared between the changes as the find
// bar prepares it, finds what an index made afresh finds after each change:
// typing, boxes added and deleted, undo and redo, paste, sheets added,
// renamed and switched.
TEST_F(FindIndexKept, HitsStayRightThroughEditsUndoPasteAndSheetChanges) {
  ShowForm();
  Build("ab(abc,b) x", "ab");
  Note()->SetModified(false);
  TLMFindIndex kept;
  const auto prepared = [&] {
    for (int tries = 0; !kept.Prepare(*Note(), 3) && tries < 5000; ++tries) QThread::msleep(1);
  };
  prepared();
  const struct {
    const char* Name;
    std::function<void()> Change;
  } steps[] = {
      {"a caption typed", [this] { Keys("Return z Esc"); }},
      {"a box added", [this] { Keys("Tab a b Esc"); }},
      {"undo", [this] { Keys("Ctrl+Z"); }},
      {"redo", [this] { Keys("Ctrl+Y"); }},
      {"copy and paste", [this] { Keys("Left Ctrl+C Ctrl+V"); }},
      {"a sheet added and typed on", [this] { Note()->AddNewSheet(); Keys("Return b x Esc"); }},
      {"the first sheet shown", [this] { Note()->TabBar()->SetSelectIndex(0); }},
      {"a box deleted", [this] { Keys("Right Delete"); }},
      {"undo of the delete", [this] { Keys("Ctrl+Z"); }},
      {"the second sheet renamed and shown", [this] {
         Note()->RenameSheet(1, "renamed");
         Note()->TabBar()->SetSelectIndex(1);
       }},
  };
  for (const auto& step : steps) {
    step.Change();
    prepared();
    TLMFindIndex fresh;
    fresh.Update(*Note());
    for (const char* query : {"a", "b", "ab", "z", "x", "bx"}) {
      const std::vector<TLMFindHit> expected = fresh.Find(QString::fromUtf8(query));
      EXPECT_EQ(kept.Find(QString::fromUtf8(query)), expected) << step.Name << ", " << query;
      kept.Update(*Note());
      EXPECT_EQ(kept.Find(QString::fromUtf8(query)), expected) << step.Name << ", " << query;
    }
  }
}

}  // namespace

// An edit while a walk of the sheet is under way is told as an interruption
// (the find bar then waits for a pause in the typing before walking again);
// a walk begun on a sheet walked to its end is not one.
TEST_F(FindIndexKept, AnEditUnderAWalkIsAnInterruption) {
  ShowForm();
  std::string roots;
  for (int i = 0; i < 20000; ++i) roots += (i ? ", " : "") + std::string(R"({ "caption" : "box )") + std::to_string(i) + R"(", "shapes" : [] })";
  Note()->Diagram()->LoadFromJSONText(R"({ "diagramType" : "transitionDiagram", "rootShapes" : [)" + roots + "] }");
  TLMFindIndex kept;
  EXPECT_FALSE(kept.Prepare(*Note(), 1));  // folding 20,000 captions takes longer
  EXPECT_FALSE(kept.Interrupted());
  Keys("Return z Esc");
  EXPECT_FALSE(kept.Prepare(*Note(), 1));
  EXPECT_TRUE(kept.Interrupted());
  for (int tries = 0; !kept.Prepare(*Note(), 3) && tries < 5000; ++tries) EXPECT_FALSE(kept.Interrupted());
  Keys("Return y Esc");
  kept.Prepare(*Note(), 1);
  EXPECT_FALSE(kept.Interrupted());
}
