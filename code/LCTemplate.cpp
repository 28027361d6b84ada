/*
 * Reads a language's template from the JSON in the program's resources, keeps it for the rest of
 * the run, and fills the named slots in its texts. LCTemplateOf is the way in and calls Load the
 * first time a language is asked for. LCFill is LCReplaceAll with braces put around the name.
 */
#include "LCTemplate.h"

#include <QFile>
#include <map>
#include <stdexcept>

#include "KRTJson.h"

// Outside any namespace, as the resource's initialiser is declared there.
static void InitTemplates() { Q_INIT_RESOURCE(templates); }

namespace {

TLCTemplate Load(TLCLanguage ALanguage) {
  // Must come before the file is opened: Qt does not register resources from a static library by
  // itself.
  InitTemplates();
  // Only the pointer is passed on, so the language name has to end with a zero byte.
  QFile file(QStringLiteral(":/code/templates/%1.json").arg(QString::fromUtf8(LCLanguageName(ALanguage).data())));
  if (!file.open(QIODevice::ReadOnly)) throw std::logic_error("no code template");
  const TKRTJsonValue json = ReadJson(file.readAll().toStdString());
  const auto get = [&](const char* name) { return RequireJson(json, name, TKRTJsonType::String, "").AsString(); };
  const auto strings = [&](const char* name) {
    std::vector<std::string> list;
    for (const TKRTJsonValue& v : RequireJson(json, name, TKRTJsonType::Array, "").AsArray()) list.push_back(v.AsString());
    return list;
  };
  TLCTemplate t;
  t.LeadingLines = strings("leadingLines");
  t.BlockCommentOpen = get("blockCommentOpen");
  t.BlockCommentClose = get("blockCommentClose");
  t.Open = get("open");
  t.Close = get("close");
  t.If = get("if");
  t.ElseIf = get("elseIf");
  t.Else = get("else");
  t.PostTestOpen = get("postTestOpen");
  t.PostTestClose = get("postTestClose");
  t.Switch = get("switch");
  t.SwitchCase = get("switchCase");
  t.SwitchDefault = get("switchDefault");
  t.SwitchRule = get("switchRule");
  t.SwitchRuleDefault = get("switchRuleDefault");
  t.BareOpen = get("bareOpen");
  t.BareClose = get("bareClose");
  t.EmptyBody = get("emptyBody");
  t.ClassClose = get("classClose");
  t.CommentOpen = get("commentOpen");
  t.CommentClose = get("commentClose");
  // Each entry is a pair of strings, the text to replace and its replacement. Their order is kept,
  // since the escapes are applied one after another.
  for (const TKRTJsonValue& v : RequireJson(json, "commentEscapes", TKRTJsonType::Array, "").AsArray())
    t.CommentEscapes.emplace_back(v.AsArray().at(0).AsString(), v.AsArray().at(1).AsString());
  t.Placeholder = get("placeholder");
  t.SkeletonCondition = get("skeletonCondition");
  t.SkeletonLoop = get("skeletonLoop");
  t.SkeletonBlock = get("skeletonBlock");
  t.Function = get("function");
  t.Call = get("call");
  t.Reserved = strings("reserved");
  t.UnitHeader = strings("unitHeader");
  t.UnitOpen = get("unitOpen");
  t.UnitClose = get("unitClose");
  t.MainOpen = get("mainOpen");
  t.MainClose = get("mainClose");
  t.MainEnd = get("mainEnd");
  t.StatementContext = get("statementContext");
  return t;
}

}  // namespace

const TLCTemplate& LCTemplateOf(TLCLanguage ALanguage) {
  static std::map<TLCLanguage, TLCTemplate> templates;
  auto it = templates.find(ALanguage);
  // A failed Load throws before anything is stored, so the next call tries again. Map entries do
  // not move when others are added, so references handed out earlier stay valid.
  if (it == templates.end()) it = templates.emplace(ALanguage, Load(ALanguage)).first;
  return it->second;
}

std::string LCReplaceAll(const std::string& AText, const std::string& AFrom, const std::string& ATo) {
  // An empty search text would match at the same place forever.
  if (AFrom.empty()) return AText;
  std::string out;
  std::size_t at = 0;
  // The search goes on behind each hit and does not look at inserted text, so a replacement may
  // contain the text it replaces. Replacing "aa" by "b" in "aaa" gives "ba".
  for (std::size_t hit; (hit = AText.find(AFrom, at)) != std::string::npos; at = hit + AFrom.size())
    out += AText.substr(at, hit - at) + ATo;
  return out + AText.substr(at);
}

std::string LCFill(const std::string& AText, const std::string& AName, const std::string& AValue) {
  // With the name cond and the value x, "if ({cond})" becomes "if (x)". A text without the slot
  // comes back unchanged.
  return LCReplaceAll(AText, "{" + AName + "}", AValue);
}
