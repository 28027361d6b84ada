/*
 * Judges a caption by parsing it with tree-sitter inside the language's statement context, so that
 * it is read as part of a function's body. TStatements builds the filled text and its tree;
 * LCReadsAsCode then walks the names of the whole tree, while LCIsStatement looks only at the
 * first token. Both ask Parsed first, since a blank caption has no tree.
 */
#include "LCCodeText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "KRTText.h"
#include "LCSyntax.h"
#include "LCTemplate.h"

namespace {

// A caption parsed as statements in a function's body of the language.
class TStatements {
 public:
  TStatements(std::string_view ACaption, TLCLanguage ALanguage) {
    ForEachLine(ACaption, [&](std::string_view ALine) { (FStatement += ALine) += '\n'; });
    const std::string& context = LCTemplateOf(ALanguage).StatementContext;
    // Filling changes nothing before the placeholder, so its offset in the template is also the
    // caption's offset in FText.
    FFrom = uint32_t(context.find("{statement}"));
    FText = LCFill(context, "statement", FStatement);
    if (!Trim(FStatement).empty()) FTree.emplace(ALanguage, FText);
  }

  // Not blank, and parsed without error.
  bool Parsed() const { return FTree && !ts_node_has_error(FTree->Root()); }
  std::string Trimmed() const { return Trim(FStatement); }
  const std::string& Text() const { return FText; }
  TSNode Root() const { return FTree->Root(); }

  // The caption's first token, comments aside.
  TSNode FirstToken() const {
    // Goes down from the root, at each level into the first child that ends beyond FFrom; what the
    // context puts before the caption ends by then and is passed over.
    TSNode node = Root();
    for (bool down = true; down;) {
      down = false;
      for (uint32_t i = 0; i < ts_node_child_count(node) && !down; ++i) {
        const TSNode c = ts_node_child(node, i);
        if (ts_node_end_byte(c) > FFrom && LCNodeType(c).find("comment") == std::string_view::npos) {
          node = c;
          down = true;
        }
      }
    }
    return node;
  }

 private:
  std::string FStatement;
  std::string FText;
  uint32_t FFrom = 0;  // where the caption starts in FText
  std::optional<TLCSyntaxTree> FTree;
};

// The suffix also takes in node kinds such as type_identifier and field_identifier.
bool EndsWithIdentifier(std::string_view AType) {
  return AType.size() >= 10 && AType.substr(AType.size() - 10) == "identifier";
}

}  // namespace

bool LCReadsAsCode(std::string_view ACaption, TLCLanguage ALanguage) {
  const TStatements statements(ACaption, ALanguage);
  if (!statements.Parsed()) return false;
  // Without its semicolon "foo;" equals its one identifier and is refused below, while "foo();"
  // leaves "foo()", which no identifier matches.
  std::string lone = statements.Trimmed();
  if (!lone.empty() && lone.back() == ';') lone.pop_back();
  std::vector<TSNode> stack{statements.Root()};
  while (!stack.empty()) {
    const TSNode node = stack.back();
    stack.pop_back();
    if (EndsWithIdentifier(LCNodeType(node))) {
      const std::string_view name = LCNodeText(node, statements.Text());
      if (name == lone) return false;
      // Only names are tested: 値 = 1 is refused, but print("値") passes, as the string is no
      // identifier.
      if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    }
    for (uint32_t i = 0; i < ts_node_child_count(node); ++i) stack.push_back(ts_node_child(node, i));
  }
  return true;
}

bool LCIsStatement(std::string_view ACaption, TLCLanguage ALanguage) {
  const TStatements statements(ACaption, ALanguage);
  if (!statements.Parsed()) return false;
  const TSNode first = statements.FirstToken();
  if (!EndsWithIdentifier(LCNodeType(first))) return true;
  const std::vector<std::string>& keywords = LCTemplateOf(ALanguage).Reserved;
  return std::find(keywords.begin(), keywords.end(), LCNodeText(first, statements.Text())) == keywords.end();
}
