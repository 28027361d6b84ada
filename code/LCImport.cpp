#include "LCImport.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "LCSyntax.h"

namespace {

enum class TKind { Other, Comment, Function, Class, Decorated, If, Switch, While, For, DoWhile, Block };

struct TSyntaxTable {
  std::unordered_map<std::string_view, TKind> Kinds;
  std::string_view ElseIf;      // the clause of a further condition ("" when else holds an if)
  std::string_view Else;        // the clause of the last branch
  std::string_view CaseClause;  // one branch of a switch
  bool ColonHeads;              // heads end with ":" (Python)
};

const TSyntaxTable& TableOf(TLCLanguage ALanguage) {
  static const TSyntaxTable c{
      {{"comment", TKind::Comment}, {"function_definition", TKind::Function}, {"if_statement", TKind::If},
       {"switch_statement", TKind::Switch}, {"while_statement", TKind::While}, {"for_statement", TKind::For},
       {"do_statement", TKind::DoWhile}, {"compound_statement", TKind::Block}},
      "", "else_clause", "case_statement", false};
  static const TSyntaxTable python{
      {{"comment", TKind::Comment}, {"function_definition", TKind::Function}, {"class_definition", TKind::Class},
       {"decorated_definition", TKind::Decorated}, {"if_statement", TKind::If}, {"while_statement", TKind::While},
       {"for_statement", TKind::For}, {"block", TKind::Block}},
      "elif_clause", "else_clause", "", true};
  static const TSyntaxTable cpp = [] {
    TSyntaxTable t = c;
    t.Kinds.insert({{"class_specifier", TKind::Class}, {"namespace_definition", TKind::Class},
                    {"for_range_loop", TKind::For}, {"field_declaration_list", TKind::Block},
                    {"declaration_list", TKind::Block}});
    return t;
  }();
  switch (ALanguage) {
    case TLCLanguage::Python: return python;
    case TLCLanguage::Cpp: return cpp;
    default: return c;
  }
}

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
      : FText(AText), FTable(TableOf(ALanguage)), FChart(AChart) {
    FNames[AFileName] = 1;  // the file sheet's name
  }

  // The statements among ANode's children as boxes under AInto; stray tokens
  // (a parse that went wrong) are kept as they are.
  void Statements(TSNode ANode, TLCBox& AInto, const std::string& AScope, std::vector<std::string> APending = {}) {
    const uint32_t count = ts_node_child_count(ANode);
    TLCBox* leaf = nullptr;  // the last box, when a same-line comment or a stray token may join it
    bool leafKeptAsIs = false;
    uint32_t leafEndRow = 0;
    uint32_t done = ts_node_start_byte(ANode);  // the text up to here has its box
    for (uint32_t i = 0; i < count; ++i) {
      const TSNode c = ts_node_child(ANode, i);
      if (ts_node_end_byte(c) <= done && ts_node_end_byte(c) > ts_node_start_byte(c)) continue;
      if (!ts_node_is_named(c) && LCNodeType(c) == ";" && i > 0 && Kind(ts_node_child(ANode, i - 1)) == TKind::Class)
        continue;  // the template closes a class with it
      if (!ts_node_is_named(c) && IsDelimiter(ANode, c, i, count)) continue;
      if (Kind(c) == TKind::Comment || (!ts_node_is_named(c) && leaf && leafKeptAsIs)) {
        // A comment on the line a statement ends on stays on that line; so
        // does a stray token after text kept as it is.
        if (leaf && APending.empty() && ts_node_start_point(c).row == leafEndRow) {
          leaf->Caption += CaptionOfText(FText.substr(done, ts_node_end_byte(c) - done));
          leafEndRow = EndRow(c);
          done = ts_node_end_byte(c);
          continue;
        }
        if (Kind(c) == TKind::Comment) {
          APending.push_back(CaptionOfText(LCNodeText(c, FText)));
          done = ts_node_end_byte(c);
          continue;
        }
      }
      if (IsPartOfHead(ANode, c)) continue;
      if (IsLoop(c) && !APending.empty()) {
        // The loop bar leads a loop's caption: the comments above it form a box of their own.
        AInto.Children.push_back(CommentBox(APending));
        APending.clear();
      }
      const bool keptAsIs = !ts_node_is_named(c) || LCNodeType(c) == "ERROR";
      TLCBox box = keptAsIs ? Verbatim(c) : Statement(c, AScope, APending);
      if (keptAsIs) PrependLines(box.Caption, APending);
      APending.clear();
      AInto.Children.push_back(std::move(box));
      leaf = AInto.Children.back().Children.empty() ? &AInto.Children.back() : nullptr;
      leafKeptAsIs = keptAsIs;
      leafEndRow = EndRow(c);
      done = uint32_t(ts_node_start_byte(c) + TrimRight(keptAsIs ? LCNodeText(c, FText) : TextWithSemicolon(c)).size());
    }
    if (!APending.empty()) AInto.Children.push_back(CommentBox(APending));
  }

 private:
  std::string_view FText;
  const TSyntaxTable& FTable;
  TLCChart& FChart;
  std::map<std::string, int> FNames;
  static constexpr int kMaxDepth = 200;
  int FDepth = 0;

  static TLCBox CommentBox(const std::vector<std::string>& AComments) {
    TLCBox box;
    for (std::size_t i = 0; i < AComments.size(); ++i) box.Caption += (i ? "\r\n" : "") + AComments[i];
    return box;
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
  bool IsDelimiter(TSNode AParent, TSNode AChild, uint32_t AIndex, uint32_t ACount) const {
    const std::string_view type = LCNodeType(AChild);
    if (LCNodeType(AParent) == FTable.CaseClause) return true;  // "case", "default", ":"
    return (AIndex == 0 && type == "{") || (AIndex + 1 == ACount && type == "}");
  }

  // A case clause's value is its first named child, no statement.
  bool IsPartOfHead(TSNode AParent, TSNode AChild) const {
    if (LCNodeType(AParent) != FTable.CaseClause) return false;
    const TSNode value = LCField(AParent, "value");
    return !ts_node_is_null(value) && ts_node_eq(value, AChild);
  }

  void Warn(TSNode ANode) {
    FChart.Warnings.push_back({LCNodeLine(ANode), "解析できない部分をそのまま残しました"});
  }

  // The text of ANode up to its body, without a trailing ":" of Python;
  // comments between head and body go to AComments.
  std::string Head(TSNode ANode, TSNode ABody, std::vector<std::string>& AComments) const {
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
      end = ts_node_end_byte(c);
    }
    const uint32_t start = ts_node_start_byte(ANode);
    return CaptionOfText(FText.substr(start, end - start));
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
    else {
      AInto.Children.push_back(Statement(ABody, AScope, APending));
    }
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
                          type == FTable.CaseClause || type == "labeled_statement" || type == "expression_statement";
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
      case TKind::Decorated: return FunctionReference(ANode, AScope, AComments);
      case TKind::Class: return Class(ANode, AScope, AComments);
      case TKind::If: box = If(ANode, AScope); break;
      case TKind::Switch: box = Switch(ANode, AScope); break;
      case TKind::While:
      case TKind::For:
      case TKind::DoWhile: return Loop(ANode, kind, AScope, AComments);
      default: break;
    }
    PrependLines(box.Caption, AComments);
    return box;
  }

  TLCBox FunctionReference(TSNode ANode, const std::string& AScope, const std::vector<std::string>& AComments) {
    TSNode definition = ANode;
    if (Kind(ANode) == TKind::Decorated) definition = LCField(ANode, "definition");
    if (ts_node_is_null(definition) || HeadHasError(definition)) {
      TLCBox box = Verbatim(ANode);
      PrependLines(box.Caption, AComments);
      return box;
    }
    if (Kind(definition) == TKind::Class) return Class(ANode, AScope, AComments, definition);
    const TSNode body = LCField(definition, "body");
    TLCSheet sheet;
    sheet.Name = Unique(AScope + FunctionName(definition));
    sheet.Role = TLCSheetRole::Function;
    std::vector<std::string> inner;
    sheet.Root.Caption = Head(ANode, body, inner);
    PrependLines(sheet.Root.Caption, AComments);
    const std::size_t index = FChart.Sheets.size();
    FChart.Sheets.push_back(std::move(sheet));
    TLCBox root;
    Body(body, root, FChart.Sheets[index].Name + ".", std::move(inner));
    FChart.Sheets[index].Root.Children = std::move(root.Children);
    return {std::string(LCMark::kSheetReference) + FChart.Sheets[index].Name, {}};
  }

  TLCBox Class(TSNode ANode, const std::string& AScope, const std::vector<std::string>& AComments,
               TSNode ADefinition = {}) {
    const TSNode definition = ts_node_is_null(ADefinition) ? ANode : ADefinition;
    const TSNode body = LCField(definition, "body");
    std::vector<std::string> inner;
    TLCBox box{Head(ANode, body, inner), {}};
    PrependLines(box.Caption, AComments);
    Body(body, box, AScope + FunctionName(definition) + ".", std::move(inner));
    return box;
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
    if (AComments.empty()) return box;
    // Comments above a single-statement body's loop: a head box over them and the loop.
    TLCBox group;
    group.Children.push_back(CommentBox(AComments));
    group.Children.push_back(std::move(box));
    return group;
  }

  TLCBox If(TSNode ANode, const std::string& AScope) {
    struct TArm {
      std::string Condition;
      TSNode Body;
    };
    std::vector<TArm> arms;
    TSNode elseBody{};
    bool hasElse = false;
    std::vector<std::string> headComments;
    const TSNode firstBody = LCField(ANode, "consequence");
    const std::string head = Head(ANode, firstBody, headComments);
    TSNode at = ANode;
    for (;;) {
      arms.push_back({OneLine(LCNodeText(LCField(at, "condition"), FText)), LCField(at, "consequence")});
      TSNode next{};
      const uint32_t n = ts_node_named_child_count(at);
      for (uint32_t i = 0; i < n; ++i) {
        const TSNode c = ts_node_named_child(at, i);
        const std::string_view type = LCNodeType(c);
        if (type == FTable.ElseIf) {
          arms.push_back({OneLine(LCNodeText(LCField(c, "condition"), FText)), LCField(c, "consequence")});
        } else if (type == FTable.Else) {
          TSNode body = LCField(c, "body");
          if (ts_node_is_null(body))
            for (uint32_t k = 0; k < ts_node_named_child_count(c); ++k)
              if (Kind(ts_node_named_child(c, k)) != TKind::Comment) body = ts_node_named_child(c, k);
          if (!ts_node_is_null(body) && Kind(body) == TKind::If && FTable.ElseIf.empty()) next = body;
          else {
            elseBody = body;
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
    for (const TArm& arm : arms) box.Children.push_back(Branch(arm.Body, AScope));
    box.Children.push_back(hasElse ? Branch(elseBody, AScope) : TLCBox{});
    if (!headComments.empty() && !box.Children.front().Caption.empty())
      PrependLines(box.Children.front().Caption, headComments);
    return box;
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
      if (LCNodeType(c) != FTable.CaseClause) {
        // Statements before the first case are never run; keep them as a branch without a value.
        TLCBox branch = Statement(c, AScope, pending);
        pending.clear();
        box.Caption += "\r\n" + std::string(LCMark::kCase);
        box.Children.push_back(std::move(branch));
        continue;
      }
      const TSNode value = LCField(c, "value");
      box.Caption += "\r\n" + std::string(LCMark::kCase) + " " +
                     (ts_node_is_null(value) ? std::string(LCMark::kDefault) : OneLine(LCNodeText(value, FText)));
      TLCBox holder;
      Statements(c, holder, AScope, pending);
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
