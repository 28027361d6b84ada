#pragma once
// Named commands run from command strings: a keyword, optionally followed by
// a JSON object with the parameters, e.g. Lumora.Open {"file_name":"a.lumo"}.
// The newest runs of undoable commands are kept in the list's history.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KRTJson.h"
#include "KRTObject.h"

class TKRTCommandParam : public TKRTObject {
 public:
  // Splits at the first "{" and reads the first JSON value from there on.
  // An unreadable JSON part throws EKRTJsonError.
  void Parse(std::string_view command);

  const std::string& Keyword() const { return FKeyword; }
  // From the first "{" to the end; empty when there is none.
  const std::string& JSONText() const { return FJSONText; }
  // The value read from JSONText, or nullptr when it was empty.
  const TKRTJsonValue* JSONData() const { return FJSONData ? &*FJSONData : nullptr; }
  // JSONData when it is an object, else nullptr.
  const TKRTJsonValue* JSONObject() const;
  // A member of the parameter object. Throws EKRTJsonError when the string
  // carried no object or the object lacks the member.
  const TKRTJsonValue& Get(std::string_view name) const;

 private:
  std::string FKeyword;
  std::string FJSONText;
  std::optional<TKRTJsonValue> FJSONData;
};

// The sender is the command item that runs. The param lives only for the run.
using TKRTCommandExecuteEvent =
    std::function<void(TKRTObject* Sender, const TKRTCommandParam& Param)>;

class TKRTCommandItem : public TKRTObject {
 public:
  bool IsUndo() const { return FIsUndo; }
  void SetIsUndo(bool v) { FIsUndo = v; }
  const std::string& Keyword() const { return FKeyword; }
  void SetKeyword(std::string v) { FKeyword = std::move(v); }

  TKRTCommandExecuteEvent OnExecute;
  // Kept with the command; the list never calls it.
  TKRTCommandExecuteEvent OnUndo;

  // Calls OnExecute with this item as sender, when it is set.
  void DoExecute(const TKRTCommandParam& param);

 private:
  bool FIsUndo = false;
  std::string FKeyword;
};

class TKRTCommandCollection {
 public:
  TKRTCommandCollection() = default;
  TKRTCommandCollection(const TKRTCommandCollection&) = delete;
  TKRTCommandCollection& operator=(const TKRTCommandCollection&) = delete;

  std::size_t Count() const { return FItems.size(); }
  // Throws std::out_of_range for an index past the end.
  TKRTCommandItem& Items(std::size_t index) const { return *FItems.at(index); }
  TKRTCommandItem& Add();
  // Replaces the items with copies of the source's items.
  void Assign(const TKRTCommandCollection& source);
  // The first item whose keyword equals this one, ASCII letters compared
  // without case; nullptr when none does.
  std::shared_ptr<TKRTCommandItem> Find(std::string_view keyword) const;

 private:
  // Shared so that a run keeps its item alive even if a handler replaces the
  // commands, and history entries can tell when their item is gone.
  std::vector<std::shared_ptr<TKRTCommandItem>> FItems;
};

class TKRTCommandHistory : public TKRTObject {
 public:
  TKRTCommandHistory(const std::shared_ptr<TKRTCommandItem>& command,
                     std::unique_ptr<TKRTCommandParam> param)
      : FCommand(command), FParam(std::move(param)) {}

  // The item that ran, not owned; nullptr once it is no longer registered.
  TKRTCommandItem* Command() const { return FCommand.lock().get(); }
  const TKRTCommandParam& Param() const { return *FParam; }

 private:
  std::weak_ptr<TKRTCommandItem> FCommand;
  std::unique_ptr<TKRTCommandParam> FParam;
};

class TKRTCommandList : public TKRTObject {
 public:
  TKRTCommandCollection& Commands() { return FCommands; }
  const TKRTCommandCollection& Commands() const { return FCommands; }
  // Copies the items; the given collection stays the caller's.
  void SetCommands(const TKRTCommandCollection& v) { FCommands.Assign(v); }
  // Undoable runs, oldest first; only the newest kHistoryLimit stay, since
  // each holds its whole command string (a caption's full text) and nothing
  // replays them: the note's undo history is what takes changes back.
  static constexpr std::size_t kHistoryLimit = 1000;
  const std::deque<TKRTCommandHistory>& History() const { return FHistory; }

  // Appends a command, even when one with the same keyword exists.
  TKRTCommandItem& AddCommand(std::string keyword, bool isUndo, TKRTCommandExecuteEvent onExecute,
                              TKRTCommandExecuteEvent onUndo);
  // Runs the first command whose keyword matches; nothing when none does.
  // An unreadable JSON part and a failing handler throw, and leave no entry.
  void Execute(std::string_view command);

 private:
  std::deque<TKRTCommandHistory> FHistory;
  TKRTCommandCollection FCommands;  // freed before the history
};

// Command strings with one string parameter: the keyword as it is, a blank,
// and {"file_name":"..."} or {"message":"..."} with the value escaped.
std::string FileNameCommand(std::string_view keyword, std::string_view fileName);
std::string MessageCommand(std::string_view keyword, std::string_view message);
