/*
 * Runs commands given as text, a keyword with an optional JSON object behind it. Execute parses
 * the text, looks the keyword up in the collection, calls the item's handler and, for an undoable
 * item, keeps the item and its parameters in a bounded history. The functions at the end build
 * command texts in the form that Parse reads.
 */
#include "KRTCommandList.h"

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only ASCII letters match across case; every other byte, those of
// multi-byte characters included, must be identical.
bool SameKeyword(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// Keyword K, name "message" and value "hi" give K {"message":"hi"}. Only the value is escaped, so
// the keyword and name must need no escaping, and a brace in the keyword would make Parse cut it
// short.
std::string StringParamCommand(std::string_view keyword, std::string_view name,
                               std::string_view value) {
  std::string out(keyword);
  out += " {\"";
  out += name;
  out += "\":\"";
  AppendJsonEscaped(out, value);
  out += "\"}";
  return out;
}

}  // namespace

void TKRTCommandParam::Parse(std::string_view command) {
  FKeyword.clear();
  FJSONText.clear();
  FJSONData.reset();
  const std::size_t brace = command.find('{');
  if (brace == std::string_view::npos) {
    FKeyword = command;  // untrimmed: a trailing blank makes another keyword
    return;
  }
  FKeyword = Trim(command.substr(0, brace));
  FJSONText = command.substr(brace);
  FJSONData = ReadJson(FJSONText);
}

// The pointer leads into FJSONData, so it holds only until the next Parse.
const TKRTJsonValue* TKRTCommandParam::JSONObject() const {
  return FJSONData && FJSONData->Type() == TKRTJsonType::Object ? &*FJSONData : nullptr;
}

const TKRTJsonValue& TKRTCommandParam::Get(std::string_view name) const {
  const TKRTJsonValue* object = JSONObject();
  if (!object)
    throw EKRTJsonError("コマンド \"" + FKeyword + "\" に JSON オブジェクトの引数がありません");
  return object->Get(name);
}

void TKRTCommandItem::DoExecute(const TKRTCommandParam& param) {
  // An item without a handler does nothing here, yet Execute still records it when it is undoable.
  if (!OnExecute) return;
  const TKRTCommandExecuteEvent handler = OnExecute;  // survives the handler replacing OnExecute
  handler(this, param);
}

// The reference outlasts later calls of Add, since the vector moves only the pointers to the
// items.
TKRTCommandItem& TKRTCommandCollection::Add() {
  FItems.push_back(std::make_shared<TKRTCommandItem>());
  return *FItems.back();
}

// Copies the items themselves, so later changes to one collection do not show in the other. The
// copies are complete before FItems is replaced, which also makes assigning a collection to itself
// work.
void TKRTCommandCollection::Assign(const TKRTCommandCollection& source) {
  std::vector<std::shared_ptr<TKRTCommandItem>> copies;
  copies.reserve(source.FItems.size());
  for (const auto& item : source.FItems) copies.push_back(std::make_shared<TKRTCommandItem>(*item));
  FItems = std::move(copies);
}

std::shared_ptr<TKRTCommandItem> TKRTCommandCollection::Find(std::string_view keyword) const {
  // The first match wins, so a later item with the same keyword is not reached.
  for (const auto& item : FItems)
    if (SameKeyword(item->Keyword(), keyword)) return item;
  return nullptr;
}

TKRTCommandItem& TKRTCommandList::AddCommand(std::string keyword, bool isUndo,
                                             TKRTCommandExecuteEvent onExecute,
                                             TKRTCommandExecuteEvent onUndo) {
  TKRTCommandItem& item = FCommands.Add();
  item.SetKeyword(std::move(keyword));
  item.SetIsUndo(isUndo);
  item.OnExecute = std::move(onExecute);
  item.OnUndo = std::move(onUndo);
  return item;
}

void TKRTCommandList::Execute(std::string_view command) {
  auto param = std::make_unique<TKRTCommandParam>();
  param->Parse(command);
  // This shared pointer keeps the item alive even if its handler changes the collection. An
  // unknown keyword is ignored without an error.
  const std::shared_ptr<TKRTCommandItem> item = FCommands.Find(param->Keyword());
  if (!item) return;
  item->DoExecute(*param);
  // Only now: a run started by the handler is already recorded before this one.
  if (!item->IsUndo()) return;
  // A full history drops its oldest entry to make room. A handler that throws never gets this far,
  // so its command is not recorded.
  if (FHistory.size() == kHistoryLimit) FHistory.pop_front();
  FHistory.emplace_back(item, std::move(param));
}

std::string FileNameCommand(std::string_view keyword, std::string_view fileName) {
  return StringParamCommand(keyword, "file_name", fileName);
}

std::string MessageCommand(std::string_view keyword, std::string_view message) {
  return StringParamCommand(keyword, "message", message);
}
