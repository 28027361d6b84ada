#include "LCCodeText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "KRTText.h"
#include "LCSyntax.h"
#include "LCTemplate.h"

bool LCReadsAsCode(std::string_view ACaption, TLCLanguage ALanguage) {
  std::string statement;
  ForEachLine(ACaption, [&](std::string_view ALine) { (statement += ALine) += '\n'; });
  const std::string trimmed = Trim(statement);
  if (trimmed.empty()) return false;
  const std::string text = LCFill(LCTemplateOf(ALanguage).StatementContext, "statement", statement);
  const TLCSyntaxTree tree(ALanguage, text);
  if (ts_node_has_error(tree.Root())) return false;
  std::string lone = trimmed;
  if (!lone.empty() && lone.back() == ';') lone.pop_back();
  std::vector<TSNode> stack{tree.Root()};
  while (!stack.empty()) {
    const TSNode node = stack.back();
    stack.pop_back();
    const std::string_view type = LCNodeType(node);
    if (type.size() >= 10 && type.substr(type.size() - 10) == "identifier") {
      const std::string_view name = LCNodeText(node, text);
      if (name == lone) return false;
      if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    }
    for (uint32_t i = 0; i < ts_node_child_count(node); ++i) stack.push_back(ts_node_child(node, i));
  }
  return true;
}
