#pragma once
// The tree-sitter parse of a source text, held for one walk over it.

#include <tree_sitter/api.h>

#include <memory>
#include <string>
#include <string_view>

#include "LCLanguage.h"

class TLCSyntaxTree {
 public:
  TLCSyntaxTree(TLCLanguage ALanguage, std::string_view AText);
  TSNode Root() const { return ts_tree_root_node(FTree.get()); }

 private:
  struct TFreeParser {
    void operator()(TSParser* p) const { ts_parser_delete(p); }
  };
  struct TFreeTree {
    void operator()(TSTree* t) const { ts_tree_delete(t); }
  };
  std::unique_ptr<TSParser, TFreeParser> FParser;
  std::unique_ptr<TSTree, TFreeTree> FTree;
};

// Small helpers over nodes of one text.
std::string_view LCNodeType(TSNode ANode);
std::string_view LCNodeText(TSNode ANode, std::string_view AText);
TSNode LCField(TSNode ANode, const char* AField);
int LCNodeLine(TSNode ANode);  // counted from 1
