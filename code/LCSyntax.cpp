/*
 * Parses a whole source text with the grammar of its language and reads types, text, fields and
 * lines from the resulting nodes. The constructor throws when a step fails, so a finished object
 * holds a tree. Nodes carry only positions, so LCNodeText must get the same text that was parsed.
 */
#include "LCSyntax.h"

#include <cstring>
#include <stdexcept>

extern "C" {
const TSLanguage* tree_sitter_c();
const TSLanguage* tree_sitter_cpp();
const TSLanguage* tree_sitter_java();
const TSLanguage* tree_sitter_python();
const TSLanguage* tree_sitter_javascript();
}

namespace {

const TSLanguage* Grammar(TLCLanguage ALanguage) {
  switch (ALanguage) {
    case TLCLanguage::C: return tree_sitter_c();
    case TLCLanguage::Cpp: return tree_sitter_cpp();
    case TLCLanguage::Java: return tree_sitter_java();
    case TLCLanguage::Python: return tree_sitter_python();
    case TLCLanguage::JavaScript: return tree_sitter_javascript();
  }
  return nullptr;
}

}  // namespace

TLCSyntaxTree::TLCSyntaxTree(TLCLanguage ALanguage, std::string_view AText) : FParser(ts_parser_new()) {
  if (!ts_parser_set_language(FParser.get(), Grammar(ALanguage)))
    throw std::runtime_error("構文解析器を読み込めません (ABI が合いません)。");
  // The parser takes the length as 32 bits; a larger one would be cut off by the cast below.
  if (AText.size() > UINT32_MAX) throw std::runtime_error("ソースが大きすぎます。");
  FTree.reset(ts_parser_parse_string(FParser.get(), nullptr, AText.data(), uint32_t(AText.size())));
  // Source with syntax errors still gives a tree, with error nodes in it; null means the parse
  // itself failed.
  if (!FTree) throw std::runtime_error("ソースを構文解析できません。");
}

std::string_view LCNodeType(TSNode ANode) { return ts_node_type(ANode); }

std::string_view LCNodeText(TSNode ANode, std::string_view AText) {
  const uint32_t start = ts_node_start_byte(ANode);
  const uint32_t end = ts_node_end_byte(ANode);
  return AText.substr(start, end - start);
}

TSNode LCField(TSNode ANode, const char* AField) {
  // Gives a null node when the field is absent, so callers test with ts_node_is_null before
  // reading it.
  return ts_node_child_by_field_name(ANode, AField, uint32_t(std::strlen(AField)));
}

int LCNodeLine(TSNode ANode) { return int(ts_node_start_point(ANode).row) + 1; }
