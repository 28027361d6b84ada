/*
 * Sorts the node types of five tree-sitter grammars into a shared set of constructs. Each table
 * pairs a map from type name to construct with the names of the clauses that hold a further
 * condition and a last branch, and with a flag for heads that end in a colon. The C++ table starts
 * as a copy of the C table, while the others stand alone. The tables are built once at program
 * start and handed out by reference, so callers share them and nothing is written to them
 * afterwards.
 */
#include "LCImportTable.h"

namespace {

using K = TLCConstruct;

// The keys are views onto string literals, which live as long as the program; a key taken from a
// temporary string would dangle. ElseIf is empty because C has no clause of its own for a further
// condition: "else if" is an else_clause holding another if_statement.
const TLCSyntaxTable kC{{{"comment", K::Comment},
                         {"function_definition", K::Function},
                         {"if_statement", K::If},
                         {"switch_statement", K::Switch},
                         {"case_statement", K::Case},
                         {"while_statement", K::While},
                         {"for_statement", K::For},
                         {"do_statement", K::DoWhile},
                         {"compound_statement", K::Block},
                         {"labeled_statement", K::Label}},
                        "",
                        "else_clause",
                        false};

// The lambda runs during static initialization, where objects of one source file are built in the
// order they are defined. kC must therefore stay above this table, or an unbuilt map would be
// copied. The clause names and the colon flag come over with the copy.
const TLCSyntaxTable kCpp = [] {
  TLCSyntaxTable t = kC;
  // insert keeps an entry that is already there, so a type listed in kC cannot be given another
  // construct here; that would take an assignment through the index operator. New entries in kC
  // reach C++ as well.
  t.Kinds.insert({{"class_specifier", K::Class},
                  {"namespace_definition", K::Class},
                  {"template_declaration", K::Wrapper},
                  {"for_range_loop", K::For},
                  {"try_statement", K::Compound},
                  {"field_declaration_list", K::Block},
                  {"declaration_list", K::Block}});
  return t;
}();

// Both clause names are empty: the else branch hangs directly on the if_statement, with no clause
// node around it, and "else if" is simply another if_statement in that place. Old-style case
// groups and arrow rules are separate node types, and both become Case.
const TLCSyntaxTable kJava{{{"line_comment", K::Comment},
                            {"block_comment", K::Comment},
                            {"method_declaration", K::Function},
                            {"constructor_declaration", K::Function},
                            {"compact_constructor_declaration", K::Function},
                            {"class_declaration", K::Class},
                            {"interface_declaration", K::Class},
                            {"record_declaration", K::Class},
                            {"enum_declaration", K::Class},
                            {"enum_body", K::EnumBody},
                            {"enum_body_declarations", K::Block},
                            {"if_statement", K::If},
                            {"switch_expression", K::Switch},
                            {"switch_block_statement_group", K::Case},
                            {"switch_rule", K::Case},
                            {"while_statement", K::While},
                            {"for_statement", K::For},
                            {"enhanced_for_statement", K::For},
                            {"do_statement", K::DoWhile},
                            {"block", K::Block},
                            {"class_body", K::Block},
                            {"interface_body", K::Block},
                            {"constructor_body", K::Block},
                            {"try_statement", K::Compound},
                            {"try_with_resources_statement", K::Compound},
                            {"synchronized_statement", K::Compound},
                            {"static_initializer", K::Compound},
                            {"labeled_statement", K::Label}},
                           "",
                           "",
                           false};

// switch_default is a node type of its own, so it needs an entry beside switch_case to become a
// branch. Functions count here only in their declared or method form; arrow functions and function
// expressions have no entry.
const TLCSyntaxTable kJavaScript{{{"comment", K::Comment},
                                  {"function_declaration", K::Function},
                                  {"generator_function_declaration", K::Function},
                                  {"method_definition", K::Function},
                                  {"class_declaration", K::Class},
                                  {"export_statement", K::Wrapper},
                                  {"if_statement", K::If},
                                  {"switch_statement", K::Switch},
                                  {"switch_case", K::Case},
                                  {"switch_default", K::Case},
                                  {"while_statement", K::While},
                                  {"for_statement", K::For},
                                  {"for_in_statement", K::For},
                                  {"do_statement", K::DoWhile},
                                  {"statement_block", K::Block},
                                  {"class_body", K::Block},
                                  {"try_statement", K::Compound},
                                  {"labeled_statement", K::Label}},
                                 "",
                                 "else_clause",
                                 false};

// The one table that sets ElseIf and the colon flag, since an elif is a clause beside the else and
// not an if nested in it. DoWhile and Label have no entries because the language has neither
// construct.
const TLCSyntaxTable kPython{{{"comment", K::Comment},
                              {"function_definition", K::Function},
                              {"class_definition", K::Class},
                              {"decorated_definition", K::Wrapper},
                              {"if_statement", K::If},
                              {"match_statement", K::Switch},
                              {"case_clause", K::Case},
                              {"while_statement", K::While},
                              {"for_statement", K::For},
                              {"block", K::Block},
                              {"try_statement", K::Compound},
                              {"with_statement", K::Compound}},
                             "elif_clause",
                             "else_clause",
                             true};

}  // namespace

// The reference stays valid for the rest of the run. Initializers of static objects in other
// source files must not call this, as the tables may not be built yet at that point.
const TLCSyntaxTable& LCSyntaxTableOf(TLCLanguage ALanguage) {
  switch (ALanguage) {
    case TLCLanguage::Cpp: return kCpp;
    case TLCLanguage::Java: return kJava;
    case TLCLanguage::JavaScript: return kJavaScript;
    case TLCLanguage::Python: return kPython;
    // C shares the final return, which also covers a value outside the enumeration, so a reference
    // is returned in every case.
    case TLCLanguage::C: break;
  }
  return kC;
}
