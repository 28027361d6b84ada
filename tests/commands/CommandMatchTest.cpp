/*
 * Checks how TKRTCommandList picks the item for a command string and what the handler receives.
 * The keyword is split off first and then compared with the registered ones in order, ignoring
 * case for ASCII letters only; the first match runs and the rest are passed over. The other tests
 * cover the sender and parameter given to a handler, the item AddCommand returns, and the copying
 * done by SetCommands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KRTCommandList.h"

namespace {

// Registered in this order; each handler logs its index.
const std::vector<std::string> kKeywords = {
    "Lumora.Open", "Lumora.Open", "SelectShape.SetCaption", "Ｌｕｍｏｒａ", "Ärger", "", "Lumora.Save", "a@b",
};

struct TMatchCase {
  const char* Name;
  std::string Command;
  int Expected;  // index of the item that runs, -1 for none
};

// Blanks around the keyword are dropped only when a JSON part follows, so "Lumora.Open " finds
// nothing while "  Lumora.Save \t{}" finds item 6. The codes of @ and ` differ by 0x20, just like
// a capital and its small letter, so "A`B" tells a true letter fold from a mere bit change. The
// NUL case gives its length of 12 to keep the last byte.
const TMatchCase kMatchCases[] = {
    {"exact", "Lumora.Save", 6},
    {"small letters", "lumora.open", 0},
    {"capitals with parameter", R"(LUMORA.OPEN {"file_name":"x"})", 0},
    {"earlier of two equal keywords", "Lumora.Open", 0},
    {"trailing blank without JSON part", "Lumora.Open ", -1},
    {"leading blank without JSON part", " Lumora.Open", -1},
    {"blanks trimmed before JSON part", "  Lumora.Save \t{}", 6},
    {"mixed case with parameter", R"(selectshape.SETCAPTION {"message":"m"})", 2},
    {"empty keyword from a leading brace", "{}", 5},
    {"empty string", "", 5},
    {"non-ASCII identical", "Ärger", 4},
    {"non-ASCII case differs", "ärger", -1},
    {"full-width letters case differs", "ｌｕｍｏｒａ", -1},
    {"full-width identical", "Ｌｕｍｏｒａ", 3},
    {"shorter", "Lumora.Ope", -1},
    {"longer", "Lumora.Open2", -1},
    {"other punctuation", "Lumora_Open", -1},
    {"NUL byte makes it longer", std::string("Lumora.Save\0", 12), -1},
    {"letters fold, @ and ` do not", "A`B", -1},
    {"letters fold around @", "A@B", 7},
    {"unknown", "Lumora.Quit", -1},
};

TEST(CommandList, RunsTheFirstItemWhoseKeywordMatches) {
  for (const TMatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.Name);
    TKRTCommandList list;
    std::vector<int> runs;
    // Each handler takes its own copy of i; a reference would show the loop's later value.
    for (std::size_t i = 0; i < kKeywords.size(); ++i)
      list.AddCommand(kKeywords[i], false,
                      [&runs, i](TKRTObject*, const TKRTCommandParam&) { runs.push_back(int(i)); },
                      nullptr);
    list.Execute(c.Command);
    if (c.Expected < 0) {
      EXPECT_TRUE(runs.empty());
    } else {
      // Comparing the whole vector also shows that a later item with an equal keyword stays quiet:
      // "Lumora.Open" stands at 0 and 1, and only 0 runs.
      EXPECT_EQ(runs, std::vector<int>{c.Expected});
    }
    // Every item was added as not undoable, so even a match leaves no history.
    EXPECT_TRUE(list.History().empty());
  }
}

TEST(CommandList, HandlerGetsItsItemAndTheParsedParameter) {
  TKRTCommandList list;
  TKRTObject* sender = nullptr;
  std::string keyword, fileName;
  TKRTCommandItem& item = list.AddCommand(
      "Lumora.Open", false,
      [&](TKRTObject* s, const TKRTCommandParam& p) {
        sender = s;
        keyword = p.Keyword();
        fileName = p.Get("file_name").AsString();
      },
      nullptr);
  list.Execute(R"(lumora.open {"file_name":"C:\\a.lumo"})");
  // The sender is the stored item itself, at the address AddCommand returned. The keyword keeps
  // the typed small letters, and the doubled backslash of the JSON text arrives as one.
  EXPECT_EQ(sender, &item);
  EXPECT_EQ(keyword, "lumora.open");
  EXPECT_EQ(fileName, "C:\\a.lumo");
}

TEST(CommandList, AddCommandAppendsAndSetsEveryProperty) {
  TKRTCommandList list;
  int undos = 0;
  list.AddCommand("A", false, nullptr, nullptr);
  TKRTCommandItem& b = list.AddCommand("B", true, nullptr, [&](TKRTObject*, const TKRTCommandParam&) { ++undos; });
  ASSERT_EQ(list.Commands().Count(), 2u);
  EXPECT_EQ(&list.Commands().Items(1), &b);
  EXPECT_EQ(b.Keyword(), "B");
  EXPECT_TRUE(b.IsUndo());
  EXPECT_FALSE(b.OnExecute);
  ASSERT_TRUE(b.OnUndo);
  // B has no OnExecute, so this run calls nothing at all, though the item is undoable.
  list.Execute("B");
  EXPECT_EQ(undos, 0);  // the list stores OnUndo and never calls it
  // The count is 2, so index 2 is the first one out of range and must throw.
  EXPECT_THROW(list.Commands().Items(2), std::out_of_range);
  TKRTCommandItem fresh;
  EXPECT_FALSE(fresh.IsUndo());
  EXPECT_EQ(fresh.Keyword(), "");
}

TEST(CommandList, SetCommandsCopiesTheItems) {
  TKRTCommandCollection source;
  std::vector<std::string> runs;
  TKRTCommandItem& added = source.Add();
  added.SetKeyword("Copied");
  added.OnExecute = [&](TKRTObject*, const TKRTCommandParam& p) { runs.push_back(p.Keyword()); };
  TKRTCommandList list;
  list.AddCommand("Old", false, nullptr, nullptr);
  // Replaces the whole set, so "Old" is gone afterwards, and takes copies: renaming the source
  // item below does not reach the list.
  list.SetCommands(source);
  ASSERT_EQ(list.Commands().Count(), 1u);
  EXPECT_NE(&list.Commands().Items(0), &source.Items(0));
  source.Items(0).SetKeyword("Changed");
  // The copy still answers to "Copied" and carries the handler along, which logs the spelling
  // typed here.
  list.Execute("copied");
  list.Execute("Old");
  EXPECT_EQ(runs, std::vector<std::string>{"copied"});
}

}  // namespace
