#pragma once
// The keywords and layout a language's code is written with, read from the
// language's template in the program's resources (templates/NAME.json):
// the export has one code path for every language.

#include <string>
#include <vector>

#include "LCLanguage.h"

struct TLCTemplate {
  // How the lines that stand before a statement on lines of their own start
  // (comments, annotations): they are indented like the statement.
  std::vector<std::string> LeadingLines;
  std::string Open;           // after a head that opens a body
  std::string Close;          // the line after a body ("" for none)
  std::string If, ElseIf, Else;               // the lines of a chain; {cond} is the branch's condition
  std::string PostTestOpen, PostTestClose;    // a loop that tests at its end; "" when the language has none
  std::string Switch;                         // the keyword a switch head starts with; "" for none
  std::string SwitchCase, SwitchDefault;      // {value}
  std::string SwitchRule, SwitchRuleDefault;  // the arrow form ("case {value} -> {"); "" when the language has none
  std::string BareOpen, BareClose;            // a block of its own
  std::string EmptyBody;                      // the statement of a body with none
  std::string ClassClose;                     // the line after a class's body, when not Close
};

const TLCTemplate& LCTemplateOf(TLCLanguage ALanguage);
// AText with every "{NAME}" replaced by AValue.
std::string LCFill(const std::string& AText, const std::string& AName, const std::string& AValue);
