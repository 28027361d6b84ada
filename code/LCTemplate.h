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
  std::string BlockCommentOpen, BlockCommentClose;  // a comment that may span lines; "" for none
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
  // Skeletons of charts drawn by hand.
  std::string CommentOpen, CommentClose;      // around each line of a comment
  std::vector<std::pair<std::string, std::string>> CommentEscapes;  // replaced in a comment's text, in order
  std::string Placeholder;                    // the statement of a box
  std::string SkeletonCondition;              // {cond} of a branch's If or ElseIf
  std::string SkeletonLoop;                   // the head of a loop that never runs
  std::string SkeletonBlock;                  // the head of a nested block
  std::string Function;                       // the head of a sheet's function; {name}
  std::string Call;                           // a call of it; {name}
  std::vector<std::string> Reserved;          // names a function may not have
  std::vector<std::string> UnitHeader;        // the first lines of a unit of drawn sheets alone
  std::string UnitOpen, UnitClose;            // around the functions ("" for none)
  std::string MainOpen, MainClose;            // around the calls of a unit of drawn sheets alone
  std::string MainEnd;                        // the last statement of main ("" for none)
  std::string StatementContext;               // a function's body around {statement}: to parse a caption in
};

const TLCTemplate& LCTemplateOf(TLCLanguage ALanguage);
// AText with every AFrom replaced by ATo.
std::string LCReplaceAll(const std::string& AText, const std::string& AFrom, const std::string& ATo);
// AText with every "{NAME}" replaced by AValue.
std::string LCFill(const std::string& AText, const std::string& AName, const std::string& AValue);
