#include "LCImport.h"

#include <algorithm>
#include <map>
#include <vector>

#include "LCImportTable.h"
#include "LCSyntax.h"

namespace {

using TKind = TLCConstruct;

std::string TrimRight(std::string_view AText) {
  std::size_t end = AText.size();
  while (end > 0 && (AText[end - 1] == ' ' || AText[end - 1] == '\t' || AText[end - 1] == '\n')) --end;
  return std::string(AText.substr(0, end));
}

// Caption lines are separated by CR LF; a line after the first keeps its
// indentation from the source, which the export writes back as it is.
std::string CaptionOfText(std::string_view AText) {
  std::string caption;
  for (char ch : TrimRight(AText)) {
    if (ch == '\n') caption += "\r\n";
    else caption += ch;
  }
  return caption;
}

// A case line holds one line: a condition over several lines is joined.
std::string OneLine(std::string_view AText) {
  std::string line;
  bool blank = false;
  for (char ch : AText) {
    if (ch == '\n' || ch == '\r' || ch == '\t' || ch == ' ') {
      blank = true;
      continue;
    }
    if (blank && !line.empty()) line += ' ';
    blank = false;
    line += ch;
  }
  return line;
}

void PrependLines(std::string& ACaption, const std::vector<std::string>& ALines) {
  std::string lead;
  for (const std::string& l : ALines) lead += l + "\r\n";
  ACaption = lead + ACaption;
}

class TWalker {
 public:
  TWalker(std::string_view AText, TLCLanguage ALanguage, TLCChart& AChart, const std::string& AFileName)
      : FText(AText), FTable(LCSyntaxTableOf(ALanguage)), FChart(AChart) {
    FNames[AFileName] = 1;  // the file sheet's name
  }

  // The statements among ANode's children (from AFrom on) as boxes under
  // AInto; stray tokens (a parse that went wrong) are kept as they are.
  void Statements(TSNode ANode, TLCBox& AInto, const std::string& AScope, std::vector<std::string> APending = {},
                  uint32_t AFrom = 0) {
    const uint32_t count = ts_node_child_count(ANode);
    TLCBox* leaf = nullptr;  // the last box, when a same-line comment or a stray token may join it
    bool leafKeptAsIs = false;
    uint32_t leafEndRow = 0;
    uint32_t done = std::max(ts_node_start_byte(ANode), AFrom);  // the text up to here has its box
    bool any = false;  // a statement or comment of this sequence came before
    // A sequence that did not parse (a file the parser gave up on) holds
    // pieces of statements: those that are no construct stay as they are,
    // and so does whatever follows one on its line, so that the line comes
    // back as it was written.
    const bool pieces = LCNodeType(ANode) == "ERROR";
    for (uint32_t i = 0; i < count; ++i) {
      const TSNode c = ts_node_child(ANode, i);
      if (ts_node_end_byte(c) <= done && ts_node_end_byte(c) > ts_node_start_byte(c)) continue;
      if (!ts_node_is_named(c) && LCNodeType(c) == ";" && i > 0 && Kind(ts_node_child(ANode, i - 1)) == TKind::Class)
        continue;  // the template closes a class with it
      if (!ts_node_is_named(c) && IsDelimiter(ANode, c, i, count)) continue;
      if (Kind(c) == TKind::Comment || ((pieces || !ts_node_is_named(c)) && leaf && leafKeptAsIs)) {
        // A comment on the line a statement ends on stays on that line; so
        // does a stray token after text kept as it is.
        if (leaf && APending.empty() && ts_node_start_point(c).row == leafEndRow) {
          leaf->Caption += CaptionOfText(FText.substr(done, ts_node_end_byte(c) - done));
          leafEndRow = EndRow(c);
          done = ts_node_end_byte(c);
          continue;
        }
        if (Kind(c) == TKind::Comment) {
          if (any) APending.resize(APending.size() + BlankLines(done, ts_node_start_byte(c)));
          APending.push_back(CaptionOfText(LCNodeText(c, FText)));
          done = ts_node_end_byte(c);
          any = true;
          continue;
        }
      }
      // Blank lines between statements lead the next caption as empty lines.
      if (any) APending.resize(APending.size() + BlankLines(done, ts_node_start_byte(c)));
      any = true;
      if (IsLoop(c) && HasComment(APending)) {
        // The loop bar leads a loop's caption: the comments above it form a box of their own.
        AInto.Children.push_back(CommentBox(APending));
        APending.clear();
      }
      const bool keptAsIs = !ts_node_is_named(c) || LCNodeType(c) == "ERROR" || (pieces && Kind(c) == TKind::Other);
      TLCBox box = keptAsIs ? Verbatim(c) : Statement(c, AScope, APending);
      if (keptAsIs) PrependLines(box.Caption, APending);
      APending.clear();
      Append(AInto, std::move(box));
      const TLCBox& last = AInto.Children.back();
      leaf = last.Children.empty() && (keptAsIs || !IsMarkup(last.Caption)) ? &AInto.Children.back() : nullptr;
      leafKeptAsIs = keptAsIs;
      leafEndRow = EndRow(c);
      done = uint32_t(ts_node_start_byte(c) + TrimRight(keptAsIs ? LCNodeText(c, FText) : TextWithSemicolon(c)).size());
    }
    if (!APending.empty()) AInto.Children.push_back(CommentBox(APending));
  }

 private:
  std::string_view FText;
  const TLCSyntaxTable& FTable;
  TLCChart& FChart;
  std::map<std::string, int> FNames;
  static constexpr int kMaxDepth = 200;
  int FDepth = 0;

  static TLCBox CommentBox(const std::vector<std::string>& AComments) {
    TLCBox box;
    for (std::size_t i = 0; i < AComments.size(); ++i) box.Caption += (i ? "\r\n" : "") + AComments[i];
    return box;
  }

  // Whether a caption is mark-up in place of the code (a loop's bar, a
  // function's reference, a block's mark): a comment on the line that code
  // ends on would end up inside the head the export writes, so it goes with
  // the next statement, as after a body's "}".
  static bool IsMarkup(std::string_view ACaption) {
    while (ACaption.substr(0, 2) == "\r\n") ACaption.remove_prefix(2);
    const std::size_t lastLine = ACaption.rfind("\r\n");
    return ACaption.substr(0, LCMark::kLoop.size()) == LCMark::kLoop ||
           ACaption.substr(0, LCMark::kSheetReference.size()) == LCMark::kSheetReference ||
           ACaption.substr(lastLine == std::string_view::npos ? 0 : lastLine + 2) == LCMark::kBareBlock;
  }

  // Whether the lines above a statement hold a comment (and not only blank lines).
  static bool HasComment(const std::vector<std::string>& ALines) {
    return std::any_of(ALines.begin(), ALines.end(), [](const std::string& l) { return !l.empty(); });
  }

  // A statement that stands for several boxes in sequence (a try and its
  // clauses, a label and its statement) comes as a box without caption over them.
  static void Append(TLCBox& AInto, TLCBox ABox) {
    if (!ABox.Caption.empty() || ABox.Children.empty()) return AInto.Children.push_back(std::move(ABox));
    for (TLCBox& b : ABox.Children) AInto.Children.push_back(std::move(b));
  }

  // The lines between the line AFrom is on and the line ATo is on that hold nothing.
  int BlankLines(uint32_t AFrom, uint32_t ATo) const {
    int blank = 0;
    bool started = false, empty = true;
    for (uint32_t at = AFrom; at < ATo && at < FText.size(); ++at) {
      const char ch = FText[at];
      if (ch == '\n') {
        if (started && empty) ++blank;
        started = true;
        empty = true;
      } else if (ch != ' ' && ch != '\t' && ch != '\r') {
        empty = false;
      }
    }
    return blank;
  }

  // The row of a node's last character (a preprocessor line ends after its line break).
  uint32_t EndRow(TSNode ANode) const {
    const std::string text = TrimRight(LCNodeText(ANode, FText));
    return ts_node_start_point(ANode).row + uint32_t(std::count(text.begin(), text.end(), '\n'));
  }

  bool IsLoop(TSNode ANode) const {
    const TKind kind = Kind(ANode);
    return (kind == TKind::While || kind == TKind::For || kind == TKind::DoWhile) &&
           ts_node_is_null(LCField(ANode, "alternative"));
  }

  TKind Kind(TSNode ANode) const {
    const auto it = FTable.Kinds.find(LCNodeType(ANode));
    return it == FTable.Kinds.end() ? TKind::Other : it->second;
  }

  // The braces of a block and the ":" of a case are no statements.
  // In JavaScript a block can hold the comment on the line after its "}"
  // (an empty one, a function's body): it stays a comment in the block.
  bool IsDelimiter(TSNode AParent, TSNode AChild, uint32_t AIndex, uint32_t ACount) const {
    const std::string_view type = LCNodeType(AChild);
    if (Kind(AParent) == TKind::Case) return true;  // "case", "default", ":", "->"
    if (AIndex == 0 && type == "{") return true;
    if (type != "}") return false;
    if (AIndex + 1 == ACount) return true;
    if (Kind(AParent) != TKind::Block) return false;
    for (uint32_t i = AIndex + 1; i < ACount; ++i)
      if (Kind(ts_node_child(AParent, i)) != TKind::Comment) return false;
    return true;
  }

  void Warn(TSNode ANode) {
    FChart.Warnings.push_back({LCNodeLine(ANode), "解析できない部分をそのまま残しました"});
  }

  // The text of ANode up to its body, without a trailing ":" of Python;
  // comments between head and body go to AComments.
  std::string Head(TSNode ANode, TSNode ABody, std::vector<std::string>& AComments) const {
    const uint32_t start = ts_node_start_byte(ANode);
    return CaptionOfText(FText.substr(start, HeadEnd(ANode, ABody, AComments) - start));
  }

  // Where the head ends; the body may be a child's (a decorated or template
  // definition's), whose head then continues the head.
  uint32_t HeadEnd(TSNode ANode, TSNode ABody, std::vector<std::string>& AComments) const {
    uint32_t end = ts_node_start_byte(ANode);
    const uint32_t n = ts_node_child_count(ANode);
    for (uint32_t i = 0; i < n; ++i) {
      const TSNode c = ts_node_child(ANode, i);
      if (!ts_node_is_null(ABody) && ts_node_start_byte(c) >= ts_node_start_byte(ABody)) break;
      if (Kind(c) == TKind::Comment) {
        AComments.push_back(CaptionOfText(LCNodeText(c, FText)));
        continue;
      }
      if (FTable.ColonHeads && LCNodeType(c) == ":") continue;
      if (!ts_node_is_null(ABody) && ts_node_end_byte(c) > ts_node_start_byte(ABody))
        return ts_node_child_count(c) > 0 ? HeadEnd(c, ABody, AComments) : end;
      end = ts_node_end_byte(c);
    }
    return end;
  }

  std::string Unique(const std::string& AName) {
    const int n = ++FNames[AName];
    return n == 1 ? AName : AName + " (" + std::to_string(n) + ")";
  }

  std::string FunctionName(TSNode ANode) const {
    TSNode name = LCField(ANode, "name");
    if (ts_node_is_null(name)) {
      // C: the declarator chain (pointer, function) ends in the name.
      name = LCField(ANode, "declarator");
      while (!ts_node_is_null(name) && !ts_node_is_null(LCField(name, "declarator")))
        name = LCField(name, "declarator");
    }
    if (ts_node_is_null(name)) return "関数";
    std::string text = OneLine(LCNodeText(name, FText));
    for (std::size_t at; (at = text.find("::")) != std::string::npos;) text.replace(at, 2, ".");
    return text;
  }

  // The boxes of a body: its statements when it is a block, else itself.
  void Body(TSNode ABody, TLCBox& AInto, const std::string& AScope, std::vector<std::string> APending = {}) {
    if (ts_node_is_null(ABody)) return;
    if (Kind(ABody) == TKind::Block) Statements(ABody, AInto, AScope, std::move(APending));
    else if (Kind(ABody) == TKind::EnumBody) EnumBody(ABody, AInto, AScope, std::move(APending));
    else Append(AInto, Statement(ABody, AScope, APending));
  }

  // An enum's constants are one statement, up to the ";" its members follow.
  void EnumBody(TSNode ABody, TLCBox& AInto, const std::string& AScope, std::vector<std::string> APending) {
    const uint32_t n = ts_node_child_count(ABody);
    TSNode members{};
    uint32_t start = 0, end = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const TSNode c = ts_node_child(ABody, i);
      const std::string_view type = LCNodeType(c);
      if (type == "{" || type == "}" || (start == 0 && Kind(c) == TKind::Comment)) continue;
      if (Kind(c) == TKind::Block) {
        members = c;
        if (ts_node_child_count(c) > 0) end = ts_node_end_byte(ts_node_child(c, 0));  // its ";"
        if (start == 0) start = ts_node_start_byte(c);
        break;
      }
      if (start == 0) start = ts_node_start_byte(c);
      end = ts_node_end_byte(c);
    }
    if (end > start) {
      TLCBox constants{CaptionOfText(FText.substr(start, end - start)), {}};
      PrependLines(constants.Caption, APending);
      APending.clear();
      AInto.Children.push_back(std::move(constants));
    }
    if (!ts_node_is_null(members)) {
      // Blank lines between the constants and the first member stay, as between statements.
      for (uint32_t i = 0; i < ts_node_named_child_count(members); ++i) {
        const TSNode c = ts_node_named_child(members, i);
        if (ts_node_start_byte(c) < end) continue;
        if (end > start) APending.resize(APending.size() + BlankLines(end, ts_node_start_byte(c)));
        break;
      }
      Statements(members, AInto, AScope, std::move(APending), end);
    }
    else if (!APending.empty()) AInto.Children.push_back(CommentBox(APending));
  }

  // One branch: its one box, an empty box, or a head box over several.
  TLCBox Branch(TSNode ABody, const std::string& AScope) {
    TLCBox holder;
    Body(ABody, holder, AScope);
    if (holder.Children.size() == 1) return std::move(holder.Children.front());
    return holder;
  }

  // Whether an error lies outside the bodies and clauses of a construct,
  // where it cannot be kept in one statement's box.
  bool HeadHasError(TSNode ANode) const {
    const uint32_t n = ts_node_child_count(ANode);
    for (uint32_t i = 0; i < n; ++i) {
      const TSNode c = ts_node_child(ANode, i);
      if (LCNodeType(c) == "ERROR" || ts_node_is_missing(c)) return true;
      if (!ts_node_has_error(c)) continue;
      const std::string_view type = LCNodeType(c);
      const bool nested = Kind(c) != TKind::Other || type == FTable.Else || type == FTable.ElseIf ||
                          type == "expression_statement" || !ts_node_is_null(BlockOf(c));
      if (!nested) return true;
    }
    return false;
  }

  // A declaration's ";" can be a sibling of its node (a struct at file
  // level), so can the ":" of "public:".
  std::string_view TextWithSemicolon(TSNode ANode) const {
    const TSNode next = ts_node_next_sibling(ANode);
    const uint32_t start = ts_node_start_byte(ANode);
    const uint32_t end = !ts_node_is_null(next) && !ts_node_is_named(next) &&
                                 (LCNodeType(next) == ";" || LCNodeType(next) == ":")
                             ? ts_node_end_byte(next) : ts_node_end_byte(ANode);
    return FText.substr(start, end - start);
  }

  TLCBox Verbatim(TSNode ANode) {
    Warn(ANode);
    return {CaptionOfText(LCNodeText(ANode, FText)), {}};
  }

  TLCBox Statement(TSNode ANode, const std::string& AScope, const std::vector<std::string>& AComments) {
    // The walk goes down as the code nests; far beyond any code a person
    // writes, the rest stays as it is rather than exhaust the stack.
    struct TDepth {
      int& Depth;
      explicit TDepth(int& ADepth) : Depth(++ADepth) {}
      ~TDepth() { --Depth; }
    } depth(FDepth);
    TLCBox box;
    if (FDepth > kMaxDepth) {
      box = Verbatim(ANode);
      PrependLines(box.Caption, AComments);
      return box;
    }
    if (LCNodeType(ANode) == "ERROR" || ts_node_is_missing(ANode)) {
      box = Verbatim(ANode);
      PrependLines(box.Caption, AComments);
      return box;
    }
    const TKind kind = Kind(ANode);
    if (kind != TKind::Other && kind != TKind::Block && kind != TKind::Comment && HeadHasError(ANode)) {
      box = Verbatim(ANode);
      PrependLines(box.Caption, AComments);
      return box;
    }
    // A construct without structure to show, or one whose error cannot be
    // placed in a part of it, keeps its text whole.
    if (kind == TKind::Other || kind == TKind::Block || kind == TKind::Comment) {
      if (kind == TKind::Block && !ts_node_has_error(ANode)) {
        box.Caption = std::string(LCMark::kBareBlock);
        Statements(ANode, box, AScope);
      } else if (ts_node_has_error(ANode)) {
        box = Verbatim(ANode);
      } else {
        box.Caption = CaptionOfText(TextWithSemicolon(ANode));
      }
      PrependLines(box.Caption, AComments);
      return box;
    }
    switch (kind) {
      case TKind::Function:
      case TKind::Wrapper: return FunctionReference(ANode, AScope, AComments);
      case TKind::Class: return Class(ANode, AScope, AComments);
      case TKind::If: box = If(ANode, AScope); break;
      case TKind::Switch: box = Switch(ANode, AScope); break;
      case TKind::While:
      case TKind::For:
      case TKind::DoWhile: return Loop(ANode, kind, AScope, AComments);
      case TKind::Compound: return Compound(ANode, AScope, AComments);
      case TKind::Label: return Label(ANode, AScope, AComments);
      default: break;
    }
    PrependLines(box.Caption, AComments);
    return box;
  }

  TLCBox Text(TSNode ANode, const std::vector<std::string>& AComments) const {
    TLCBox box{CaptionOfText(TextWithSemicolon(ANode)), {}};
    PrependLines(box.Caption, AComments);
    return box;
  }

  // The last named child that is no comment: what a label or a wrapper stands before.
  TSNode LastStatement(TSNode ANode) const {
    for (uint32_t i = ts_node_named_child_count(ANode); i > 0; --i) {
      const TSNode c = ts_node_named_child(ANode, i - 1);
      if (Kind(c) != TKind::Comment) return c;
    }
    return {};
  }

  // The block a clause or a definition holds: its body, or its first child that is a block.
  TSNode BlockOf(TSNode ANode) const {
    const TSNode body = LCField(ANode, "body");
    if (!ts_node_is_null(body) && Kind(body) == TKind::Block) return body;
    const uint32_t n = ts_node_named_child_count(ANode);
    for (uint32_t i = 0; i < n; ++i)
      if (Kind(ts_node_named_child(ANode, i)) == TKind::Block) return ts_node_named_child(ANode, i);
    return {};
  }

  TLCBox FunctionReference(TSNode ANode, const std::string& AScope, const std::vector<std::string>& AComments) {
    const TSNode definition = Kind(ANode) == TKind::Wrapper ? LastStatement(ANode) : ANode;
    if (ts_node_is_null(definition) || HeadHasError(definition)) {
      TLCBox box = Verbatim(ANode);
      PrependLines(box.Caption, AComments);
      return box;
    }
    if (Kind(definition) == TKind::Class) return Class(ANode, AScope, AComments, definition);
    const TSNode body = LCField(definition, "body");
    // A declaration without body (an interface's method, "template <…> int f();") is one statement.
    if (Kind(definition) != TKind::Function || ts_node_is_null(body)) return Text(ANode, AComments);
    TLCSheet sheet;
    sheet.Name = Unique(AScope + FunctionName(definition));
    sheet.Role = TLCSheetRole::Function;
    std::vector<std::string> inner;
    sheet.Root.Caption = Head(ANode, body, inner);
    // Blank lines above stay where the function stood; its comments go with it.
    std::size_t blank = 0;
    while (blank < AComments.size() && AComments[blank].empty()) ++blank;
    PrependLines(sheet.Root.Caption, {AComments.begin() + long(blank), AComments.end()});
    const std::size_t index = FChart.Sheets.size();
    FChart.Sheets.push_back(std::move(sheet));
    TLCBox root;
    Body(body, root, FChart.Sheets[index].Name + ".", std::move(inner));
    FChart.Sheets[index].Root.Children = std::move(root.Children);
    TLCBox reference{std::string(LCMark::kSheetReference) + FChart.Sheets[index].Name, {}};
    PrependLines(reference.Caption, {AComments.begin(), AComments.begin() + long(blank)});
    return reference;
  }

  // A head over a body; an empty body keeps an empty box, so the head still opens one.
  TLCBox HeadOver(std::string ACaption, TSNode ABody, const std::string& AScope, std::vector<std::string> AInner) {
    TLCBox box{std::move(ACaption), {}};
    Body(ABody, box, AScope, std::move(AInner));
    if (box.Children.empty()) box.Children.emplace_back();
    return box;
  }

  TLCBox Class(TSNode ANode, const std::string& AScope, const std::vector<std::string>& AComments,
               TSNode ADefinition = {}) {
    const TSNode definition = ts_node_is_null(ADefinition) ? ANode : ADefinition;
    const TSNode body = LCField(definition, "body");
    if (ts_node_is_null(body)) return Text(ANode, AComments);  // "class A;"
    std::vector<std::string> inner;
    std::string head = Head(ANode, body, inner);
    PrependLines(head, AComments);
    TLCBox box = HeadOver(std::move(head), body, AScope + FunctionName(definition) + ".", std::move(inner));
    // JavaScript's class holds the comment on the line after its "}": a box after the class.
    std::vector<std::string> after;
    for (uint32_t i = 0; i < ts_node_named_child_count(definition); ++i) {
      const TSNode c = ts_node_named_child(definition, i);
      if (Kind(c) == TKind::Comment && ts_node_start_byte(c) >= ts_node_end_byte(body))
        after.push_back(CaptionOfText(LCNodeText(c, FText)));
    }
    if (after.empty()) return box;
    TLCBox group;
    group.Children.push_back(std::move(box));
    group.Children.push_back(CommentBox(after));
    return group;
  }

  // try/catch/finally, with, synchronized: a head box over its body per
  // clause, in sequence, as the clauses stand in the code.
  TLCBox Compound(TSNode ANode, const std::string& AScope, const std::vector<std::string>& AComments) {
    const TSNode first = BlockOf(ANode);
    if (ts_node_is_null(first)) return Text(ANode, AComments);
    TLCBox group;
    std::vector<std::string> inner;
    std::string head = Head(ANode, first, inner);
    PrependLines(head, AComments);
    group.Children.push_back(HeadOver(std::move(head), first, AScope, std::move(inner)));
    std::vector<std::string> pending;
    const uint32_t n = ts_node_named_child_count(ANode);
    for (uint32_t i = 0; i < n; ++i) {
      const TSNode c = ts_node_named_child(ANode, i);
      if (ts_node_start_byte(c) < ts_node_end_byte(first)) continue;
      if (Kind(c) == TKind::Comment) {
        pending.push_back(CaptionOfText(LCNodeText(c, FText)));
        continue;
      }
      const TSNode body = BlockOf(c);
      if (ts_node_is_null(body) || HeadHasError(c)) {
        group.Children.push_back(Verbatim(c));
        PrependLines(group.Children.back().Caption, pending);
      } else {
        std::string clause = Head(c, body, inner);
        PrependLines(clause, pending);
        group.Children.push_back(HeadOver(std::move(clause), body, AScope, std::move(inner)));
      }
      pending.clear();
      inner.clear();
    }
    if (!pending.empty()) group.Children.push_back(CommentBox(pending));
    return group;
  }

  // A label is a box of its own before its statement's boxes.
  TLCBox Label(TSNode ANode, const std::string& AScope, const std::vector<std::string>& AComments) {
    const TSNode statement = LastStatement(ANode);
    uint32_t colon = 0;
    const uint32_t n = ts_node_child_count(ANode);
    for (uint32_t i = 0; i < n && colon == 0; ++i)
      if (LCNodeType(ts_node_child(ANode, i)) == ":") colon = ts_node_end_byte(ts_node_child(ANode, i));
    if (ts_node_is_null(statement) || colon == 0 || ts_node_start_byte(statement) < colon) return Text(ANode, AComments);
    TLCBox group;
    const uint32_t start = ts_node_start_byte(ANode);
    group.Children.push_back({CaptionOfText(FText.substr(start, colon - start)), {}});
    PrependLines(group.Children.back().Caption, AComments);
    std::vector<std::string> inner;
    for (uint32_t i = 0; i < ts_node_named_child_count(ANode); ++i) {
      const TSNode c = ts_node_named_child(ANode, i);
      if (Kind(c) == TKind::Comment && ts_node_start_byte(c) >= colon) inner.push_back(CaptionOfText(LCNodeText(c, FText)));
    }
    if (IsLoop(statement) && !inner.empty()) {
      group.Children.push_back(CommentBox(inner));
      inner.clear();
    }
    Append(group, Statement(statement, AScope, inner));
    return group;
  }

  TLCBox Loop(TSNode ANode, TKind AKind, const std::string& AScope, const std::vector<std::string>& AComments) {
    // A loop with an else clause has no PAD form: its text stays whole.
    if (!ts_node_is_null(LCField(ANode, "alternative"))) {
      TLCBox box{CaptionOfText(LCNodeText(ANode, FText)), {}};
      PrependLines(box.Caption, AComments);
      return box;
    }
    const TSNode body = LCField(ANode, "body");
    TLCBox box;
    std::vector<std::string> inner;
    if (AKind == TKind::DoWhile) {
      box.Caption = std::string(LCMark::kLoop) + std::string(LCMark::kPostTest) + "while " +
                    OneLine(LCNodeText(LCField(ANode, "condition"), FText));
    } else {
      box.Caption = std::string(LCMark::kLoop) + Head(ANode, body, inner);
    }
    Body(body, box, AScope, std::move(inner));
    // Blank lines above a loop lead its caption; the bar is what the caption begins with after them.
    if (!HasComment(AComments)) {
      PrependLines(box.Caption, AComments);
      return box;
    }
    // Comments above a single-statement body's loop: a head box over them and the loop.
    TLCBox group;
    group.Children.push_back(CommentBox(AComments));
    group.Children.push_back(std::move(box));
    return group;
  }

  // The comments before a branch lead its first box; a loop's bar must stay first, so they get a box.
  void AttachComments(TLCBox& ABranch, const std::vector<std::string>& AComments) const {
    if (AComments.empty()) return;
    if (!ABranch.Caption.empty() && ABranch.Caption.compare(0, LCMark::kLoop.size(), LCMark::kLoop) != 0) {
      PrependLines(ABranch.Caption, AComments);
    } else if (ABranch.Caption.empty() && !ABranch.Children.empty()) {
      AttachComments(ABranch.Children.front(), AComments);
    } else {
      TLCBox group;
      group.Children.push_back(CommentBox(AComments));
      if (!ABranch.Caption.empty()) group.Children.push_back(std::move(ABranch));
      ABranch = std::move(group);
    }
  }

  TLCBox If(TSNode ANode, const std::string& AScope) {
    struct TArm {
      std::string Condition;
      TSNode Body;
      std::vector<std::string> Comments;  // between the branch before and this one
    };
    std::vector<TArm> arms;
    TArm last{};  // the else branch
    bool hasElse = false;
    std::vector<std::string> headComments;
    const TSNode firstBody = LCField(ANode, "consequence");
    const std::string head = Head(ANode, firstBody, headComments);
    TSNode at = ANode;
    std::vector<std::string> pending;
    for (;;) {
      arms.push_back({OneLine(LCNodeText(LCField(at, "condition"), FText)), LCField(at, "consequence"), pending});
      pending.clear();
      TSNode next{};
      const TSNode alternative = LCField(at, "alternative");
      const uint32_t n = ts_node_named_child_count(at);
      for (uint32_t i = 0; i < n; ++i) {
        const TSNode c = ts_node_named_child(at, i);
        const std::string_view type = LCNodeType(c);
        if (Kind(c) == TKind::Comment && ts_node_start_byte(c) > ts_node_start_byte(arms.back().Body)) {
          pending.push_back(CaptionOfText(LCNodeText(c, FText)));
        } else if (type == FTable.ElseIf) {
          const TSNode body = LCField(c, "consequence");
          ClauseComments(c, body, pending);
          arms.push_back({OneLine(LCNodeText(LCField(c, "condition"), FText)), body, pending});
          pending.clear();
        } else if ((!FTable.Else.empty() && type == FTable.Else) ||
                   (FTable.Else.empty() && !ts_node_is_null(alternative) && ts_node_eq(c, alternative))) {
          // The else clause holds its statement; without a clause node, "alternative" is the statement itself.
          TSNode body = FTable.Else.empty() ? c : LCField(c, "body");
          if (ts_node_is_null(body))
            for (uint32_t k = 0; k < ts_node_named_child_count(c); ++k)
              if (Kind(ts_node_named_child(c, k)) != TKind::Comment) body = ts_node_named_child(c, k);
          if (!ts_node_is_null(body) && Kind(body) == TKind::If && FTable.ElseIf.empty()) next = body;
          else {
            if (!FTable.Else.empty()) ClauseComments(c, body, pending);
            last = {std::string(), body, pending};
            pending.clear();
            hasElse = true;
          }
        }
      }
      if (ts_node_is_null(next)) break;
      at = next;
    }
    TLCBox box;
    const std::string caseLine = std::string(LCMark::kCase) + " ";
    if (arms.size() == 1) {
      box.Caption = head + "\r\n" + caseLine + std::string(LCMark::kTrue) + "\r\n" + caseLine + std::string(LCMark::kFalse);
    } else {
      box.Caption = "if";
      for (const TArm& arm : arms) box.Caption += "\r\n" + caseLine + arm.Condition;
      box.Caption += "\r\n" + caseLine + std::string(LCMark::kElse);
    }
    arms.front().Comments = headComments;
    for (const TArm& arm : arms) {
      box.Children.push_back(Branch(arm.Body, AScope));
      AttachComments(box.Children.back(), arm.Comments);
    }
    box.Children.push_back(hasElse ? Branch(last.Body, AScope) : TLCBox{});
    AttachComments(box.Children.back(), last.Comments);
    return box;
  }

  // The comments of an elif, else or case clause between AFrom and its body
  // (Python's, after the ":"): they lead the branch.
  void ClauseComments(TSNode AClause, TSNode ABody, std::vector<std::string>& AInto, uint32_t AFrom = 0) const {
    for (uint32_t k = 0; k < ts_node_named_child_count(AClause); ++k) {
      const TSNode c = ts_node_named_child(AClause, k);
      if (Kind(c) == TKind::Comment && ts_node_start_byte(c) >= AFrom &&
          (ts_node_is_null(ABody) || ts_node_start_byte(c) < ts_node_start_byte(ABody)))
        AInto.push_back(CaptionOfText(LCNodeText(c, FText)));
    }
  }

  // The end of a case clause's head: after its ":" or "->".
  static uint32_t CaseHeadEnd(TSNode AClause) {
    const uint32_t n = ts_node_child_count(AClause);
    for (uint32_t i = 0; i < n; ++i) {
      const TSNode c = ts_node_child(AClause, i);
      if (!ts_node_is_named(c) && (LCNodeType(c) == ":" || LCNodeType(c) == "->")) return ts_node_end_byte(c);
    }
    return ts_node_start_byte(AClause);
  }

  // A case line's text: the value after "case" ("default" as such), with
  // "->" after it for a branch of the arrow form.
  std::string CaseValue(TSNode AClause, uint32_t AHeadEnd) const {
    const uint32_t start = ts_node_start_byte(AClause);
    std::string head = OneLine(FText.substr(start, AHeadEnd - start));
    std::string rule;
    if (head.size() >= 2 && head.compare(head.size() - 2, 2, "->") == 0) {
      head.resize(head.size() - 2);
      rule = " " + std::string(LCMark::kRule);
    } else if (!head.empty() && head.back() == ':') {
      head.pop_back();
    }
    while (!head.empty() && head.back() == ' ') head.pop_back();
    if (head.compare(0, 5, "case ") == 0) head.erase(0, 5);
    return head + rule;
  }

  // The block that is a branch's body as a whole: a match case's, or the one
  // statement after an arrow. Braces after "case 1:" are a block of its own.
  TSNode CaseBody(TSNode AClause, uint32_t AHeadEnd) const {
    const TSNode consequence = LCField(AClause, "consequence");
    if (!ts_node_is_null(consequence)) return consequence;
    TSNode only{};
    const uint32_t n = ts_node_named_child_count(AClause);
    for (uint32_t i = 0; i < n; ++i) {
      const TSNode c = ts_node_named_child(AClause, i);
      if (ts_node_start_byte(c) < AHeadEnd || Kind(c) == TKind::Comment) continue;
      if (!ts_node_is_null(only)) return {};
      only = c;
    }
    const bool arrow = AHeadEnd >= 2 && FText.substr(AHeadEnd - 2, 2) == "->";
    return arrow && !ts_node_is_null(only) && Kind(only) == TKind::Block ? only : TSNode{};
  }

  TLCBox Switch(TSNode ANode, const std::string& AScope) {
    const TSNode body = LCField(ANode, "body");
    std::vector<std::string> comments;
    TLCBox box{Head(ANode, body, comments), {}};
    const uint32_t n = ts_node_named_child_count(body);
    std::vector<std::string> pending = comments;
    for (uint32_t i = 0; i < n; ++i) {
      const TSNode c = ts_node_named_child(body, i);
      if (Kind(c) == TKind::Comment) {
        pending.push_back(CaptionOfText(LCNodeText(c, FText)));
        continue;
      }
      if (Kind(c) != TKind::Case) {
        // Statements before the first case are never run; keep them as a branch without a value.
        TLCBox branch = Statement(c, AScope, pending);
        pending.clear();
        box.Caption += "\r\n" + std::string(LCMark::kCase);
        box.Children.push_back(std::move(branch));
        continue;
      }
      const uint32_t headEnd = CaseHeadEnd(c);
      box.Caption += "\r\n" + std::string(LCMark::kCase) + " " + CaseValue(c, headEnd);
      TLCBox holder;
      const TSNode body = CaseBody(c, headEnd);
      if (!ts_node_is_null(body)) {
        ClauseComments(c, body, pending, headEnd);
        Body(body, holder, AScope, pending);
      }
      else Statements(c, holder, AScope, pending, headEnd);
      pending.clear();
      box.Children.push_back(holder.Children.size() == 1 ? std::move(holder.Children.front()) : std::move(holder));
    }
    if (box.Children.empty()) return {CaptionOfText(LCNodeText(ANode, FText)), {}};
    return box;
  }
};

// The indentation of the first indented line: the unit the export indents by.
std::string IndentUnit(std::string_view AText) {
  std::size_t at = 0;
  while (at < AText.size()) {
    const std::size_t end = AText.find('\n', at);
    const std::string_view line = AText.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    if (n > 0 && n < line.size()) return std::string(line.substr(0, n));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return "    ";
}

}  // namespace

TLCChart LCImportSource(std::string_view AText, TLCLanguage ALanguage, const std::string& AFileName) {
  TLCChart chart;
  chart.Info.Language = ALanguage;
  chart.Info.Indent = IndentUnit(AText);
  TLCSyntaxTree tree(ALanguage, AText);
  chart.Sheets.push_back({AFileName, TLCSheetRole::File, {AFileName, {}}});
  TLCBox root;
  TWalker(AText, ALanguage, chart, AFileName).Statements(tree.Root(), root, "");
  chart.Sheets.front().Root.Children = std::move(root.Children);
  return chart;
}
