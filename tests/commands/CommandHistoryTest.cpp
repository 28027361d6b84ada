/*
 * Checks what TKRTCommandList keeps in its history when commands run. A run is recorded after its
 * handler returns, and only for an undoable item, so a handler that throws leaves no entry and a
 * nested run is recorded before the one that started it. The table covers these rules; the later
 * tests cover the entry's pointer to its item, the size limit, and handlers that replace the
 * command set or themselves while running.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "KRTCommandList.h"

namespace {

// What the registered handler does after logging its keyword. None registers an empty handler
// instead, and NeedsMember asks for "file_name", which throws when the command does not carry it.
enum class THandler { Log, None, Throw, RunInner, NeedsMember };

struct TCommand {
  std::string Keyword;
  bool IsUndo;
  THandler Handler;
};

struct THistoryCase {
  const char* Name;
  std::vector<TCommand> Commands;
  std::vector<std::string> Run;
  std::vector<std::string> Log;      // keywords of the handlers that ran, in order
  std::vector<std::string> History;  // JSON texts of the entries, oldest first
  // True when at least one of the runs threw; the runs after it are still made.
  bool Throws;
};

// The log holds the keyword as the command spelled it, hence "add" for the item "Add". In the
// nested case Outer logs first and then runs Inner, which finishes first, so the log reads Outer,
// Inner while the history reads i, o.
const THistoryCase kHistoryCases[] = {
    {"undoable run three times",
     {{"Add", true, THandler::Log}},
     {R"(Add {"n":1})", R"(Add {"n":2})", R"(add {"n":3})"},
     {"Add", "Add", "add"},
     {R"({"n":1})", R"({"n":2})", R"({"n":3})"},
     false},
    {"not undoable", {{"Save", false, THandler::Log}}, {"Save", "Save"}, {"Save", "Save"}, {}, false},
    {"undoable without handler still recorded", {{"Mark", true, THandler::None}}, {R"(Mark {"m":0})"}, {},
     {R"({"m":0})"}, false},
    {"no handler, not undoable", {{"Mark", false, THandler::None}}, {"Mark"}, {}, {}, false},
    {"unknown keyword", {{"Add", true, THandler::Log}}, {"Other {}"}, {}, {}, false},
    {"failing handler leaves no entry", {{"Fail", true, THandler::Throw}}, {R"(Fail {"f":1})"}, {"Fail"}, {},
     true},
    {"unreadable JSON runs nothing", {{"Add", true, THandler::Log}}, {"Add {oops}"}, {}, {}, true},
    {"missing member leaves no entry", {{"Open", true, THandler::NeedsMember}}, {R"(Open {"other":1})"},
     {"Open"}, {}, true},
    {"no parameter object leaves no entry", {{"Open", true, THandler::NeedsMember}}, {"Open"}, {"Open"}, {},
     true},
    {"inner run recorded before the outer one",
     {{"Outer", true, THandler::RunInner}, {"Inner", true, THandler::Log}},
     {R"(Outer {"o":1})"},
     {"Outer", "Inner"},
     {R"({"i":1})", R"({"o":1})"},
     false},
    {"earlier runs stay when a later one fails",
     {{"Add", true, THandler::Log}, {"Fail", true, THandler::Throw}},
     {R"(Add {"a":1})", "Fail {}"},
     {"Add", "Fail"},
     {R"({"a":1})"},
     true},
};

TEST(CommandList, HistoryRecordsUndoableRunsAfterTheirHandlers) {
  for (const THistoryCase& c : kHistoryCases) {
    SCOPED_TRACE(c.Name);
    TKRTCommandList list;
    std::vector<std::string> log;
    for (const TCommand& command : c.Commands) {
      TKRTCommandExecuteEvent onExecute;
      // A copy, so that the handler does not refer to the table entry through the loop variable.
      const THandler kind = command.Handler;
      if (kind != THandler::None)
        onExecute = [&list, &log, kind](TKRTObject*, const TKRTCommandParam& p) {
          // Logged before anything can throw, so a failing handler still shows that it was
          // reached.
          log.push_back(p.Keyword());
          if (kind == THandler::Throw) throw std::runtime_error("handler failed");
          if (kind == THandler::RunInner) list.Execute(R"(Inner {"i":1})");
          if (kind == THandler::NeedsMember) p.Get("file_name");
        };
      list.AddCommand(command.Keyword, command.IsUndo, onExecute, nullptr);
    }
    bool threw = false;
    for (const std::string& run : c.Run) {
      // The try is inside the loop so that one failure does not stop the remaining runs.
      try {
        list.Execute(run);
      } catch (const std::exception&) {
        threw = true;
      }
    }
    EXPECT_EQ(threw, c.Throws);
    EXPECT_EQ(log, c.Log);
    std::vector<std::string> history;
    for (const TKRTCommandHistory& entry : list.History()) {
      history.push_back(entry.Param().JSONText());
      // Must stop the test on null, because the next line dereferences the pointer.
      ASSERT_NE(entry.Command(), nullptr);
      EXPECT_TRUE(entry.Command()->IsUndo());
      // Text and parsed value go together: an entry has both or neither.
      EXPECT_EQ(entry.Param().JSONData() != nullptr, !entry.Param().JSONText().empty());
    }
    EXPECT_EQ(history, c.History);
  }
}

TEST(CommandList, EntriesPointAtTheRegisteredItem) {
  TKRTCommandList list;
  list.AddCommand("First", true, nullptr, nullptr);
  TKRTCommandItem& second = list.AddCommand("Second", true, nullptr, nullptr);
  // Matching ignores the case of the letters, yet the entry's parameter keeps the spelling that
  // was typed.
  list.Execute("second");
  ASSERT_EQ(list.History().size(), 1u);
  EXPECT_EQ(list.History()[0].Command(), &second);
  EXPECT_EQ(list.History()[0].Param().Keyword(), "second");
}

// Each entry holds its whole command string: a long session keeps only the
// newest entries, oldest dropped first.
TEST(CommandList, HistoryKeepsOnlyTheNewestEntries) {
  TKRTCommandList list;
  list.AddCommand("Set", true, nullptr, nullptr);
  // Five runs too many push out messages "0" to "4", so "5" becomes the oldest entry.
  const std::size_t runs = TKRTCommandList::kHistoryLimit + 5;
  for (std::size_t n = 0; n < runs; ++n) {
    list.Execute(MessageCommand("Set", std::to_string(n)));
    // Checked after each run, so the history may not exceed the limit even between runs.
    EXPECT_LE(list.History().size(), TKRTCommandList::kHistoryLimit);
  }
  ASSERT_EQ(list.History().size(), TKRTCommandList::kHistoryLimit);
  EXPECT_EQ(list.History().front().Param().Get("message").AsString(), "5");
  EXPECT_EQ(list.History().back().Param().Get("message").AsString(), std::to_string(runs - 1));
}

TEST(CommandList, ReplacingTheCommandsFromAHandlerIsSafe) {
  TKRTCommandList list;
  TKRTCommandCollection empty;
  int runs = 0;
  list.AddCommand("Reset", true,
                  [&](TKRTObject* sender, const TKRTCommandParam&) {
                    // The item has to outlive its removal until the handler returns: the counter
                    // captured by the handler and the sender are both used after this call.
                    list.SetCommands(empty);  // frees the list's copy of this very item
                    ++runs;
                    EXPECT_TRUE(static_cast<TKRTCommandItem*>(sender)->IsUndo());
                  },
                  nullptr);
  list.Execute("Reset");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(list.Commands().Count(), 0u);
  // The run is still recorded although its item left the list meanwhile; the entry then answers
  // null for the command, so callers have to check it.
  ASSERT_EQ(list.History().size(), 1u);
  EXPECT_EQ(list.History()[0].Command(), nullptr);  // no longer registered
  // No item matches any more, so the count stays at 1.
  list.Execute("Reset");
  EXPECT_EQ(runs, 1);
}

TEST(CommandList, HandlerMayReplaceItsOwnOnExecute) {
  TKRTCommandList list;
  int runs = 0;
  TKRTCommandItem& item = list.AddCommand("Once", false, nullptr, nullptr);
  item.OnExecute = [&](TKRTObject*, const TKRTCommandParam& p) {
    // Clearing the member must not destroy the function being executed, as the next lines still
    // use its captures. The second Execute finds the item with an empty handler and does nothing.
    item.OnExecute = nullptr;
    ++runs;
    EXPECT_EQ(p.Keyword(), "Once");  // the captures are still alive
  };
  list.Execute("Once");
  list.Execute("Once");
  EXPECT_EQ(runs, 1);
}

}  // namespace
