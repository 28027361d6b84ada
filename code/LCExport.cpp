#include "LCExport.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "KRTCaptionMarkup.h"
#include "LCCodeText.h"
#include "LCNoteText.h"
#include "LCSkeleton.h"
#include "LCTemplate.h"

namespace {

std::vector<std::string> SplitLines(const std::string& ACaption) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = ACaption.find("\r\n", at);
    lines.push_back(ACaption.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return lines;
    at = end + 2;
  }
}

bool StartsWith(std::string_view AText, std::string_view APrefix) { return AText.substr(0, APrefix.size()) == APrefix; }

bool EndsWith(std::string_view AText, std::string_view ASuffix) {
  return AText.size() >= ASuffix.size() && AText.substr(AText.size() - ASuffix.size()) == ASuffix;
}

std::string Trim(std::string_view AText) {
  std::size_t b = 0, e = AText.size();
  while (b < e && (AText[b] == ' ' || AText[b] == '\t')) ++b;
  while (e > b && (AText[e - 1] == ' ' || AText[e - 1] == '\t')) --e;
  return std::string(AText.substr(b, e - b));
}

// "case" at the very start of a line, as a word of its own.
bool IsCaseLine(std::string_view ALine) {
  if (!StartsWith(ALine, LCMark::kCase)) return false;
  if (ALine.size() == LCMark::kCase.size()) return true;
  const char next = ALine[LCMark::kCase.size()];
  return next == ' ' || next == '\t';
}

bool IsEmptyLeaf(const TLCBox& ABox) { return ABox.Caption.empty() && ABox.Children.empty(); }

class TEmitter {
 public:
  TEmitter(const TLCChart& AChart, TLCLanguage ALanguage)
      : FChart(AChart), FLanguage(ALanguage), FTemplate(LCTemplateOf(ALanguage)), FIndent(AChart.Info.Indent),
        FSkeleton(FTemplate, FIndent, FOut) {
    for (const TLCSheet& s : AChart.Sheets)
      if (s.Role == TLCSheetRole::Function) FFunctions.emplace(s.Name, &s);
  }

  std::string Sheet(const TLCSheet& ASheet) {
    if (ASheet.Role == TLCSheetRole::Function) Function(ASheet, 0);
    else if (ASheet.Role == TLCSheetRole::File) FileBody(ASheet);
    else FSkeleton.Unit({&ASheet}, true);
    return FOut;
  }

  std::string Whole() {
    for (const TLCSheet& s : FChart.Sheets)
      if (s.Role == TLCSheetRole::File) FileBody(s);
    // Functions no box of the file refers to (sheets added later) follow it.
    for (const TLCSheet& s : FChart.Sheets)
      if (s.Role == TLCSheetRole::Function && !FDone.count(s.Name)) Function(s, 0);
    // Sheets drawn by hand follow as skeleton functions; alone, they make a program of their own.
    // Their names keep clear of the functions written above ("Class.method" defines "method").
    std::vector<const TLCSheet*> drawn;
    std::set<std::string> defined;
    for (const TLCSheet& s : FChart.Sheets) {
      if (s.Role == TLCSheetRole::Drawn) drawn.push_back(&s);
      if (s.Role == TLCSheetRole::Function) defined.insert(s.Name.substr(s.Name.rfind('.') + 1));
    }
    if (!drawn.empty()) FSkeleton.Unit(drawn, drawn.size() == FChart.Sheets.size(), std::move(defined));
    return FOut;
  }

 private:
  const TLCChart& FChart;
  TLCLanguage FLanguage;
  const TLCTemplate& FTemplate;
  std::string FIndent;
  std::map<std::string, const TLCSheet*> FFunctions;
  std::set<std::string> FDone;
  std::string FOut;
  TLCSkeletonWriter FSkeleton;
  std::unordered_map<std::string, bool> FStatements;  // IsStatement's answers
  // The captions the import wrote in the sheet being written, when known.
  const std::unordered_set<std::uint64_t>* FImported = nullptr;

  // Sets the sheet whose captions tell imported boxes from those added by hand, for one walk.
  class TSheetScope {
   public:
    TSheetScope(TEmitter& AEmitter, const TLCSheet& ASheet) : FEmitter(AEmitter), FBefore(AEmitter.FImported) {
      FEmitter.FImported = ASheet.ImportedCaptions ? &*ASheet.ImportedCaptions : nullptr;
    }
    ~TSheetScope() { FEmitter.FImported = FBefore; }

   private:
    TEmitter& FEmitter;
    const std::unordered_set<std::uint64_t>* FBefore;
  };

  // A caption the import wrote, or a statement edited or typed by hand.
  bool IsCode(const TLCBox& ABox) const {
    return FImported->count(LCCaptionKey(ABox.Caption)) || (ABox.Children.empty() && LCReadsAsCode(ABox.Caption, FLanguage));
  }

  bool HoldsImported(const TLCBox& ABox) const {
    std::vector<const TLCBox*> stack;
    for (const TLCBox& c : ABox.Children) stack.push_back(&c);
    while (!stack.empty()) {
      const TLCBox* b = stack.back();
      stack.pop_back();
      if (IsCode(*b)) return true;
      for (const TLCBox& c : b->Children) stack.push_back(&c);
    }
    return false;
  }

  // A box of an imported sheet whose caption is no code. A loop's or a
  // selection's head over imported boxes is taken for an edited one: as
  // code it compiles or fails to, where as a comment it would run its body
  // once, unnoticed.
  bool IsAddedByHand(const TLCBox& ABox) const {
    if (!FImported || IsCode(ABox)) return false;
    const bool head = IsLoopCaption(ABox.Caption) || FirstCaseLine(ABox.Caption) != std::string::npos;
    return !(head && HoldsImported(ABox));
  }

  // A box added by hand: over boxes of its own only, a skeleton that never
  // runs; over imported boxes (put between them and their parent), a
  // comment and a placeholder, and those boxes where they were, so the
  // program behaves as before.
  void AddedByHand(const TLCBox& ABox, int ALevel) {
    if (!HoldsImported(ABox)) return FSkeleton.Box(ABox, ALevel, true);
    FSkeleton.Comment(ABox.Caption, ALevel);
    FSkeleton.Placeholder(ALevel);
    Boxes(ABox.Children, ALevel);
  }

  // Boxes in sequence at one level, with no body around them.
  void Boxes(const std::vector<TLCBox>& ABoxes, int ALevel) {
    for (const TLCBox& b : ABoxes) Box(b, ALevel);
  }

  // Whether a caption over boxes is a statement. A head parses as an error,
  // which is slow, and heads repeat ("try", "finally"): each is parsed once.
  bool IsStatement(const std::string& ACaption) {
    const auto [it, added] = FStatements.try_emplace(ACaption, false);
    if (added) it->second = LCIsStatement(ACaption, FLanguage);
    return it->second;
  }

  void FileBody(const TLCSheet& ASheet) {
    const TSheetScope scope(*this, ASheet);
    Body(ASheet.Root.Children, 0);
  }

  void Line(int ALevel, const std::string& AText) {
    for (int i = 0; i < ALevel; ++i) FOut += FIndent;
    FOut += AText;
    FOut += '\n';
  }

  // A caption's lines: the comments and annotations before a statement and
  // its first line are indented to the level; the lines after that continue
  // the statement, as those after a comment's first continue the comment,
  // and keep the source's own indentation (inside a string that spans lines
  // it is part of the string).
  void Lines(int ALevel, const std::vector<std::string>& ALines, const std::string& ASuffix) {
    bool statementBegun = false, inComment = false;
    for (std::size_t i = 0; i < ALines.size(); ++i) {
      const std::string text = ALines[i] + (i + 1 == ALines.size() ? ASuffix : "");
      if (statementBegun || inComment || text.empty()) {
        FOut += text + '\n';
        inComment = inComment && text.find(FTemplate.BlockCommentClose) == std::string::npos;
        continue;
      }
      const std::string line = Trim(text);
      statementBegun = !IsLeadingLine(line);
      Line(ALevel, line);
      inComment = !statementBegun && OpensComment(line);
    }
  }

  // Whether a line before a statement opens a comment that goes on past it.
  bool OpensComment(const std::string& ALine) const {
    const std::string& open = FTemplate.BlockCommentOpen;
    return !open.empty() && StartsWith(ALine, open) && ALine.find(FTemplate.BlockCommentClose, open.size()) == std::string::npos;
  }

  bool IsLeadingLine(const std::string& ALine) const {
    const std::string t = Trim(ALine);
    for (const std::string& prefix : FTemplate.LeadingLines)
      if (StartsWith(t, prefix)) return true;
    return false;
  }

  void Close(int ALevel, const std::string& AClose) {
    if (!AClose.empty()) Line(ALevel, AClose);
  }

  void Body(const std::vector<TLCBox>& ABoxes, int ALevel) {
    for (const TLCBox& b : ABoxes) Box(b, ALevel);
    // A body that wrote only comments or nothing still needs its statement where the language asks for one.
    if (ALevel > 0 && !FTemplate.EmptyBody.empty() && !HasStatement(ABoxes)) Line(ALevel, FTemplate.EmptyBody);
  }

  // Whether a box writes a statement (more than comments and nothing).
  bool HasStatement(const std::vector<TLCBox>& ABoxes) const {
    for (const TLCBox& b : ABoxes) {
      if (!b.Children.empty() && (!b.Caption.empty() || HasStatement(b.Children))) return true;
      if (b.Children.empty() && !b.Caption.empty() && !IsCommentOnly(b.Caption)) return true;
    }
    return false;
  }

  bool IsCommentOnly(const std::string& ACaption) const {
    for (const std::string& line : SplitLines(ACaption)) {
      const std::string t = Trim(line);
      if (!t.empty() && (!IsLeadingLine(t) || StartsWith(t, "@"))) return false;
    }
    return true;
  }

  void Branch(const TLCBox& ABox, int ALevel) {
    if (ABox.Caption.empty()) Body(ABox.Children, ALevel);
    else Body({ABox}, ALevel);
  }

  void Function(const TLCSheet& ASheet, int ALevel) {
    if (!FDone.insert(ASheet.Name).second) return;
    const TSheetScope scope(*this, ASheet);
    Lines(ALevel, SplitLines(ASheet.Root.Caption), FTemplate.Open);
    Body(ASheet.Root.Children, ALevel + 1);
    Close(ALevel, FTemplate.Close);
  }

  void Box(const TLCBox& ABox, int ALevel) {
    LCCheckNesting(ALevel);
    if (IsAddedByHand(ABox)) return AddedByHand(ABox, ALevel);
    // Blank lines above a statement lead its caption; its mark-up follows them.
    std::size_t blank = 0;
    while (ABox.Caption.compare(blank, 2, "\r\n") == 0) blank += 2;
    FOut.append(blank / 2, '\n');
    const std::string caption = ABox.Caption.substr(blank);
    if (StartsWith(caption, LCMark::kSheetReference)) {
      const auto it = FFunctions.find(caption.substr(LCMark::kSheetReference.size()));
      if (it != FFunctions.end()) return Function(*it->second, ALevel);
    }
    const std::vector<std::string> lines = SplitLines(caption);
    if (!ABox.Children.empty()) {
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsCaseLine(lines[i])) return Selection(ABox, lines, i, ALevel);
    }
    if (StartsWith(caption, "|")) return Loop(lines, ABox.Children, ALevel);
    if (lines.back() == LCMark::kBareBlock && !FTemplate.BareOpen.empty()) {
      // The comments above a block lead its mark, as they lead a statement.
      Lines(ALevel, {lines.begin(), lines.end() - 1}, "");
      Line(ALevel, FTemplate.BareOpen);
      Body(ABox.Children, ALevel + 1);
      return Close(ALevel, FTemplate.BareClose);
    }
    if (caption.empty()) return Boxes(ABox.Children, ALevel);
    if (ABox.Children.empty()) return Lines(ALevel, lines, "");
    // A statement given boxes opens no body (Python would refuse "x = 1:"):
    // they follow it, so it runs as it did and they after it, in order.
    if (IsStatement(caption)) {
      Lines(ALevel, lines, "");
      return Boxes(ABox.Children, ALevel);
    }
    Lines(ALevel, lines, FTemplate.Open);
    Body(ABox.Children, ALevel + 1);
    const std::string head = Trim(lines.back());
    const bool isClass = StartsWith(head, "class ") || StartsWith(head, "struct ") || StartsWith(head, "template");
    Close(ALevel, isClass && !FTemplate.ClassClose.empty() ? FTemplate.ClassClose : FTemplate.Close);
  }

  void Loop(std::vector<std::string> ALines, const std::vector<TLCBox>& AChildren, int ALevel) {
    std::string& first = ALines.front();
    first.erase(0, 1);
    if (StartsWith(first, " ")) first.erase(0, 1);
    if (StartsWith(first, LCMark::kPostTest)) {
      if (FTemplate.PostTestOpen.empty())
        throw ELCExportError("この言語には後判定の繰り返しがありません: " + first);
      std::string condition = first.substr(LCMark::kPostTest.size());
      if (StartsWith(condition, "while ")) condition.erase(0, 6);
      Line(ALevel, FTemplate.PostTestOpen);
      Body(AChildren, ALevel + 1);
      return Line(ALevel, LCFill(FTemplate.PostTestClose, "cond", condition));
    }
    Lines(ALevel, ALines, FTemplate.Open);
    Body(AChildren, ALevel + 1);
    Close(ALevel, FTemplate.Close);
  }

  void Selection(const TLCBox& ABox, const std::vector<std::string>& ALines, std::size_t AFirstCase, int ALevel) {
    std::vector<std::string> head(ALines.begin(), ALines.begin() + AFirstCase);
    std::vector<std::string> values;
    for (std::size_t i = AFirstCase; i < ALines.size(); ++i)
      if (IsCaseLine(ALines[i])) values.push_back(Trim(ALines[i].substr(LCMark::kCase.size())));
    const std::size_t n = ABox.Children.size();
    values.resize(n);
    const std::string last = head.empty() ? std::string() : Trim(head.back());
    if (!FTemplate.Switch.empty() && StartsWith(last, FTemplate.Switch)) {
      Lines(ALevel, head, FTemplate.Open);
      for (std::size_t i = 0; i < n; ++i) {
        // "case 1 ->": the arrow form, whose branch is a block of its own.
        const bool rule = !FTemplate.SwitchRule.empty() && EndsWith(values[i], LCMark::kRule);
        const std::string value = rule ? Trim(values[i].substr(0, values[i].size() - LCMark::kRule.size())) : values[i];
        if (value == LCMark::kDefault) Line(ALevel + 1, rule ? FTemplate.SwitchRuleDefault : FTemplate.SwitchDefault);
        else if (!value.empty()) Line(ALevel + 1, LCFill(rule ? FTemplate.SwitchRule : FTemplate.SwitchCase, "value", value));
        if (!IsEmptyLeaf(ABox.Children[i])) Branch(ABox.Children[i], ALevel + 2);
        if (rule) Line(ALevel + 1, FTemplate.Close);
      }
      return Close(ALevel, FTemplate.Close);
    }
    const bool chain = last == "if" || head.empty();
    if (!chain) {
      // A plain if/else: the head is the condition as written, the branches 真 and 偽.
      Lines(ALevel, head, FTemplate.Open);
      Branch(ABox.Children[0], ALevel + 1);
      for (std::size_t i = 1; i < n; ++i) {
        if (IsEmptyLeaf(ABox.Children[i])) continue;
        Line(ALevel, FTemplate.Else);
        Branch(ABox.Children[i], ALevel + 1);
      }
      return Close(ALevel, FTemplate.Close);
    }
    if (!head.empty()) head.pop_back();
    Lines(ALevel, head, "");
    for (std::size_t i = 0; i < n; ++i) {
      const bool isElse = values[i] == LCMark::kElse;
      if (isElse && IsEmptyLeaf(ABox.Children[i])) continue;
      if (isElse) Line(ALevel, FTemplate.Else);
      else Line(ALevel, LCFill(i == 0 ? FTemplate.If : FTemplate.ElseIf, "cond", values[i]));
      Branch(ABox.Children[i], ALevel + 1);
    }
    Close(ALevel, FTemplate.Close);
  }
};

}  // namespace

void LCCheckNesting(int ALevel) {
  if (ALevel > 1000) throw ELCExportError("図形の入れ子が深すぎて、コードにできません。");
}

std::string LCExportSource(const TLCChart& AChart, TLCLanguage ALanguage, const TLCSheet* ASheet) {
  TEmitter emitter(AChart, ALanguage);
  std::string text = ASheet ? emitter.Sheet(*ASheet) : emitter.Whole();
  if (!AChart.Info.Format.FinalLineBreak && !text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
