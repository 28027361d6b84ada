#pragma once
// Which tree-sitter node types of a language are which construct: the one
// part of the import that differs between languages.

#include <string_view>
#include <unordered_map>

#include "LCLanguage.h"

enum class TLCConstruct {
  Other,     // a statement kept as its text (a lambda stays inside it)
  Comment,
  Function,  // its own sheet
  Class,     // a head box over its members
  Wrapper,   // decorators, "template <…>", "export" before a function or class
  If,
  Switch,
  Case,      // one branch of a switch or match
  While,
  For,
  DoWhile,
  Block,     // braces (or an indented block) holding statements
  EnumBody,  // an enum's constants, then its members
  Compound,  // clauses of a head over a body each: try/catch/finally, with, synchronized
  Label,
};

struct TLCSyntaxTable {
  std::unordered_map<std::string_view, TLCConstruct> Kinds;
  std::string_view ElseIf;  // the clause of a further condition ("" when else holds an if)
  std::string_view Else;    // the clause of the last branch ("" when "alternative" is the branch itself)
  bool ColonHeads;          // heads end with ":" (Python)
};

const TLCSyntaxTable& LCSyntaxTableOf(TLCLanguage ALanguage);
