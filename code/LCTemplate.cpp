#include "LCTemplate.h"

#include <QFile>
#include <map>
#include <stdexcept>

#include "KRTJson.h"

// Outside any namespace, as the resource's initialiser is declared there.
static void InitTemplates() { Q_INIT_RESOURCE(templates); }

namespace {

TLCTemplate Load(TLCLanguage ALanguage) {
  InitTemplates();
  QFile file(QStringLiteral(":/code/templates/%1.json").arg(QString::fromUtf8(LCLanguageName(ALanguage).data())));
  if (!file.open(QIODevice::ReadOnly)) throw std::logic_error("no code template");
  const TKRTJsonValue json = ReadJson(file.readAll().toStdString());
  const auto get = [&](const char* name) { return RequireJson(json, name, TKRTJsonType::String, "").AsString(); };
  TLCTemplate t;
  for (const TKRTJsonValue& v : RequireJson(json, "leadingLines", TKRTJsonType::Array, "").AsArray())
    t.LeadingLines.push_back(v.AsString());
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
  return t;
}

}  // namespace

const TLCTemplate& LCTemplateOf(TLCLanguage ALanguage) {
  static std::map<TLCLanguage, TLCTemplate> templates;
  auto it = templates.find(ALanguage);
  if (it == templates.end()) it = templates.emplace(ALanguage, Load(ALanguage)).first;
  return it->second;
}

std::string LCFill(const std::string& AText, const std::string& AName, const std::string& AValue) {
  const std::string key = "{" + AName + "}";
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = AText.find(key, at)) != std::string::npos; at = hit + key.size())
    out += AText.substr(at, hit - at) + AValue;
  return out + AText.substr(at);
}
