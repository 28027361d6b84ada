/*
 * Builds random programs that end by themselves and writes the same program in any of five
 * languages. TGenerator first draws a tree of statements per function, knowing nothing of the
 * language; TGenWriter then turns the trees into source text and notes each simple statement as it
 * goes. Both rely on values staying from 0 to 999, so arithmetic gives the same result in every
 * language. The generator must keep to what all five languages can express, since the writer
 * translates whatever it is given.
 */
#include "CodeGenerator.h"

#include <iterator>
#include <random>

namespace {

enum class TGenKind { Assign, Print, Helper, If, Switch, While, For, DoWhile, Break, Continue, Comment };

// One node type serves all kinds, and Kind decides which fields count. For an if or a switch,
// Bodies is as long as Conditions or Labels, or one longer; the extra last body is the else or the
// default.
struct TGenStatement {
  TGenKind Kind = TGenKind::Assign;
  std::string Comment;          // a line above the statement, without its marker
  bool BlockComment = false;    // written /* … */ where the language has it
  std::string TrailingComment;  // after a simple statement or a compound one's head, without its marker
  bool BlankBefore = false;
  bool Braceless = false;       // bodies of one plain statement written without braces where the language may
  std::string Target;           // the variable assigned, printed or counting
  std::string Expression;       // what is assigned, a switch's selector, a print's label
  int Count = 0;                // a loop's bound
  std::vector<std::vector<std::string>> Conditions;  // an if's branches: their comparisons
  std::vector<bool> Conjunction;                     // joined by and (else or)
  std::vector<std::vector<int>> Labels;              // a switch's cases: their values
  std::vector<std::string> BranchComments;           // above each branch after the first (or each case), or empty
  // An if's branches, then its else; a switch's cases, then its default; a loop's body.
  std::vector<std::vector<TGenStatement>> Bodies;
};

struct TGenFunction {
  std::string Name;
  std::string Comment;
  int Counters = 0;  // i0, i1, … each loop counts with one of its own
  // A helper of its own: nested where the language nests functions (Python,
  // JavaScript), else written before it.
  bool Helper = false;
  std::vector<TGenStatement> Body;
  std::string Result;
};

// The order matters: the two parameters come first, and Local() skips them by drawing from index 2
// on. TGenWriter::Function declares the other four under these names.
const char* const kVariables[] = {"a", "b", "v0", "v1", "v2", "v3"};
const char* const kRemarks[] = {"値を更新する", "合計を求める", "境界を調べる", "次の段階へ",
                                "繰り返しの準備", "ここで分岐する", "結果を表示する", "ＵＴＦ－８の全角文字"};

// Where a statement stands: what it may be.
struct TGenPlace {
  int Depth = 0;
  bool InLoop = false;
  bool InSwitch = false;   // inside a switch inside the innermost loop: no break (Python's would leave the loop)
  bool InDoWhile = false;  // the innermost loop is post-test: no continue (Python's would skip the test)
};

// One random stream feeds every choice, so a draw added or moved changes all that the same seed
// gives after it.
class TGenerator {
 public:
  TGenerator(unsigned ASeed, const std::string& APrefix) : FRandom(ASeed), FPrefix(APrefix) {}

  std::vector<TGenFunction> Functions() {
    std::vector<TGenFunction> functions;
    const int count = 3 + Pick(3);
    for (int i = 0; i < count; ++i) {
      TGenFunction f;
      f.Name = FPrefix + "_f" + std::to_string(i);
      // Block() reaches the function through this pointer: it reads the name and Helper, and
      // raises Counters for each loop. So name and Helper must be set before the body is drawn.
      FFunction = &f;
      // Only functions 0 to i - 1 may be called, which rules out recursion and lets C find each
      // callee defined before its use.
      FCallees = i;
      FCalls = 0;
      f.Comment = f.Name + ": " + Remark();
      f.Helper = Chance(50);
      f.Body = Block(TGenPlace(), 3, 7);
      // With every value at most 999 the sum is at most 999 * 13 = 12987, and the result is again
      // below 1000, as callers expect.
      f.Result = "(v0 + v1 * 7 + v2 * 3 + v3 + a) % 1000";
      functions.push_back(std::move(f));
    }
    return functions;
  }

 private:
  // Gives 0 to AN - 1. AN must be above zero, as it is the divisor.
  int Pick(int AN) { return int(FRandom() % unsigned(AN)); }
  bool Chance(int APercent) { return Pick(100) < APercent; }
  std::string Remark() { return kRemarks[Pick(int(std::size(kRemarks)))] + std::string(" ") + std::to_string(Pick(100)); }
  std::string Variable() { return kVariables[Pick(int(std::size(kVariables)))]; }
  std::string Local() { return kVariables[2 + Pick(int(std::size(kVariables)) - 2)]; }  // never a parameter
  std::string Term() { return Chance(60) ? Variable() : std::to_string(Pick(100)); }

  // (t op t [op t]) % 1000: below 1000³, no int overflows.
  std::string Expression() {
    // Two or three terms, each from 0 to 999. The largest product, 999 * 999 * 999 = 997002999,
    // fits a 32-bit int, and as nothing is negative, % means the same in Python as in the other
    // languages.
    std::string e = "(" + Term();
    for (int i = 0, n = 1 + Pick(2); i < n; ++i) e += (Chance(50) ? " + " : " * ") + Term();
    return e + ") % 1000";
  }

  std::string Comparison() {
    switch (Pick(4)) {
      case 0: {
        // The remainder compared with is drawn below the divisor, so the test can come true: a
        // divisor of 4 is compared with 0 to 3.
        const int by = 2 + Pick(4);
        return Variable() + " % " + std::to_string(by) + " == " + std::to_string(Pick(by));
      }
      case 1: return Variable() + " < " + std::to_string(Pick(1000));
      case 2: return Variable() + " != " + Local();
      default: return Local() + " > " + Variable();
    }
  }

  std::vector<TGenStatement> Block(const TGenPlace& APlace, int AMin, int AMax) {
    std::vector<TGenStatement> block;
    // n is drawn once, from AMin to AMax inclusive. Callers pass an AMin of at least 1: Python
    // needs a statement in each body, which a comment is not, and Braceless() looks at the first
    // entry.
    for (int i = 0, n = AMin + Pick(AMax - AMin + 1); i < n; ++i) block.push_back(Statement(APlace));
    if (Chance(10)) {
      // A comment after a block's last statement.
      TGenStatement comment;
      comment.Kind = TGenKind::Comment;
      comment.Comment = Remark();
      comment.BlockComment = Chance(30);
      block.push_back(comment);
    }
    return block;
  }

  TGenStatement Statement(const TGenPlace& APlace) {
    TGenStatement s;
    // One roll picks the kind, and a range that is not allowed falls through to the next. A roll
    // of 40 is a helper call in a function that has a helper and an assignment in one that has
    // none.
    const int roll = Pick(100);
    // Bodies lie one level deeper than their statement, so compound statements nest three deep at
    // most and the recursion ends.
    const bool compound = APlace.Depth < 3;
    if (compound && roll < 14) {
      If(APlace, s);
    } else if (compound && roll < 22) {
      Switch(APlace, s);
    } else if (compound && roll < 36) {
      Loop(APlace, s);
    } else if (FFunction->Helper && roll < 44) {
      s.Kind = TGenKind::Helper;
      s.Target = Local();
      s.Expression = Variable();
    } else if (roll < 70) {
      s.Kind = TGenKind::Assign;
      s.Target = Local();
      s.Expression = Expression();
      // Calls go only to functions written before and never inside a loop: every run stays short.
      if (!APlace.InLoop && FCallees > 0 && FCalls < 2 && Chance(40)) {
        ++FCalls;
        // Two calls per function, each run at most once per run of the caller, keep the total
        // small: with five functions, one call of the last runs at most 31 bodies (1, 3, 7, 15,
        // 31).
        s.Expression = "(" + FPrefix + "_f" + std::to_string(Pick(FCallees)) + "(" + Term() + ", " + Term() + ") + " +
                       Term() + ") % 1000";
      }
    } else {
      s.Kind = TGenKind::Print;
      s.Target = Variable();
      // FPrints runs on through all functions of a seed, so each label is unique and the output
      // shows which print ran.
      s.Expression = FFunction->Name + " 地点" + std::to_string(FPrints++) + " 値=";
    }
    if (Chance(20)) {
      s.Comment = Remark();
      s.BlockComment = Chance(30);
    }
    // The writer puts no trailing comment on a switch's head, so none is drawn for it.
    if (s.Kind != TGenKind::Switch && Chance(15)) s.TrailingComment = Remark();
    s.BlankBefore = Chance(8);
    return s;
  }

  void If(const TGenPlace& APlace, TGenStatement& AStatement) {
    AStatement.Kind = TGenKind::If;
    AStatement.Braceless = Chance(30);
    TGenPlace inner = APlace;
    ++inner.Depth;
    const int branches = 1 + Pick(3);
    for (int i = 0; i < branches; ++i) {
      // Each branch gets one or two comparisons. Conjunction gets an entry either way, so that
      // both lists share an index.
      AStatement.Conditions.push_back({Comparison()});
      if (Chance(30)) AStatement.Conditions.back().push_back(Comparison());
      AStatement.Conjunction.push_back(Chance(50));
      AStatement.Bodies.push_back(Block(inner, 1, 3));
    }
    if (Chance(60)) AStatement.Bodies.push_back(Block(inner, 1, 3));
    // This must follow the last body, as it adds one entry per body.
    BranchComments(AStatement);
    // A jump only in the first branch: another branch always goes on, so
    // no statement after the if is unreachable (javac refuses those).
    if (APlace.InLoop && Chance(40)) {
      const bool mayBreak = !APlace.InSwitch, mayContinue = !APlace.InDoWhile;
      TGenStatement jump;
      // With both jumps allowed a draw decides, with one allowed that one is taken, and in a
      // switch inside a post-test loop neither is added. The jump goes to the end of the body, so
      // no statement follows it there.
      jump.Kind = mayBreak && (!mayContinue || Chance(50)) ? TGenKind::Break : TGenKind::Continue;
      if (mayBreak || mayContinue) AStatement.Bodies.front().push_back(jump);
    }
  }

  void Switch(const TGenPlace& APlace, TGenStatement& AStatement) {
    AStatement.Kind = TGenKind::Switch;
    const int by = 3 + Pick(4);
    // The divisor is 3 to 6 and the variable is never negative, so the selector is one of the
    // values tried as labels below.
    AStatement.Expression = Variable() + " % " + std::to_string(by);
    TGenPlace inner = APlace;
    ++inner.Depth;
    inner.InSwitch = true;
    for (int value = 0; value < by; ++value) {
      // A value left out goes to the default, or past the switch if there is none.
      if (Chance(40)) continue;
      // The value joins the case before it, sharing its body. With a divisor of 4, 0 starting a
      // case, 1 left out, 2 joining and 3 starting another, Labels is {0, 2}, {3} with two bodies.
      // No value comes twice, which compilers refuse.
      if (!AStatement.Labels.empty() && Chance(30))
        AStatement.Labels.back().push_back(value);
      else {
        AStatement.Labels.push_back({value});
        AStatement.Bodies.push_back(Block(inner, 1, 3));
      }
    }
    // A switch without labels always gets a default, because Python's match needs at least one
    // case.
    if (AStatement.Labels.empty() || Chance(60)) AStatement.Bodies.push_back(Block(inner, 1, 2));
    BranchComments(AStatement);
  }

  void BranchComments(TGenStatement& AStatement) {
    // Empty texts are stored too, since the writer looks the comment up by the body's index.
    for (std::size_t i = 0; i < AStatement.Bodies.size(); ++i)
      AStatement.BranchComments.push_back(Chance(15) ? Remark() : std::string());
  }

  void Loop(const TGenPlace& APlace, TGenStatement& AStatement) {
    const int kind = Pick(3);
    AStatement.Kind = kind == 0 ? TGenKind::While : kind == 1 ? TGenKind::For : TGenKind::DoWhile;
    // A counter of its own keeps a nested loop from resetting the one around it.
    AStatement.Target = "i" + std::to_string(FFunction->Counters++);
    AStatement.Count = 1 + Pick(4);
    AStatement.Braceless = Chance(30);
    // A fresh place, not a copy: a switch or post-test loop further out no longer limits the
    // jumps, which now act on this loop. Only the depth carries over.
    TGenPlace inner;
    inner.Depth = APlace.Depth + 1;
    inner.InLoop = true;
    inner.InDoWhile = AStatement.Kind == TGenKind::DoWhile;
    AStatement.Bodies.push_back(Block(inner, 1, 3));
  }

  std::mt19937 FRandom;
  std::string FPrefix;
  TGenFunction* FFunction = nullptr;
  int FCallees = 0;
  int FCalls = 0;
  int FPrints = 0;
};

// The functions in one language's text.
class TGenWriter {
 public:
  // Text and statements are appended to AProgram, which is held by reference and must outlive the
  // writer.
  TGenWriter(TLCLanguage ALanguage, TGeneratedProgram& AProgram) : FLanguage(ALanguage), FProgram(AProgram) {}

  void Program(const std::vector<TGenFunction>& AFunctions, const std::string& AJavaClass) {
    Line(0, Comment("生成されたプログラム: 取り込みと書き出しで振る舞いが変わらないこと", false));
    const int base = FLanguage == TLCLanguage::Java ? 1 : 0;
    switch (FLanguage) {
      case TLCLanguage::C: Line(0, "#include <stdio.h>"); break;
      case TLCLanguage::Cpp: Line(0, "#include <iostream>"); break;
      case TLCLanguage::Java: Line(0, "class " + AJavaClass + " {"); break;
      case TLCLanguage::Python: Line(0, "import sys"); break;
      case TLCLanguage::JavaScript: Line(0, "'use strict';"); break;
    }
    // Definitions come before the main part, in the order drawn, so C and C++ need no prototypes.
    for (const TGenFunction& f : AFunctions) Function(f, base);
    Main(AFunctions, base);
    if (FLanguage == TLCLanguage::Java) Line(0, "}");
  }

 private:
  bool Python() const { return FLanguage == TLCLanguage::Python; }
  std::string End() const { return Python() ? "" : ";"; }
  std::string Declared(const std::string& AName) const {
    if (Python()) return AName;
    return (FLanguage == TLCLanguage::JavaScript ? "let " : "int ") + AName;
  }
  std::string Comment(const std::string& AText, bool ABlock) const {
    // Python has no block comment, so ABlock has no effect there.
    if (Python()) return "# " + AText;
    return ABlock ? "/* " + AText + " */" : "// " + AText;
  }
  std::string Condition(const std::vector<std::string>& AComparisons, bool AAnd) const {
    std::string c = AComparisons.front();
    for (std::size_t i = 1; i < AComparisons.size(); ++i)
      c += (Python() ? (AAnd ? " and " : " or ") : (AAnd ? " && " : " || ")) + AComparisons[i];
    return Python() ? c : "(" + c + ")";
  }
  std::string Print(const std::string& ALabel, const std::string& AValue) const {
    switch (FLanguage) {
      // The label, the value and a line end come out alike in each language. The doubled backslash
      // leaves an escape in the generated string, not a real line break that would split the
      // literal.
      case TLCLanguage::C: return "printf(\"" + ALabel + "%d\\n\", " + AValue + ");";
      case TLCLanguage::Cpp: return "std::cout << \"" + ALabel + "\" << " + AValue + " << \"\\n\";";
      case TLCLanguage::Java: return "System.out.println(\"" + ALabel + "\" + " + AValue + ");";
      case TLCLanguage::Python: return "print(\"" + ALabel + "\" + str(" + AValue + "))";
      case TLCLanguage::JavaScript: return "console.log(\"" + ALabel + "\" + " + AValue + ");";
    }
    return std::string();
  }

  // Source thus ends with a line feed after every call, which If() relies on when it adds to the
  // last line.
  void Line(int ALevel, const std::string& AText) { FProgram.Source += std::string(4 * ALevel, ' ') + AText + "\n"; }
  // A statement that must come out as a box of its own.
  void Simple(int ALevel, const std::string& AText, const std::string& ATrailing = std::string()) {
    // Noted without indentation and trailing comment, the form in which ExpectABoxPerStatement
    // collects the boxes' lines.
    FProgram.Statements.push_back(AText);
    Line(ALevel, AText + Trailing(ATrailing));
  }
  // Opens a block: "head {" or "head:".
  void Open(int ALevel, const std::string& AHead, const std::string& ATrailing = std::string()) {
    Line(ALevel, AHead + (Python() ? ":" : " {") + Trailing(ATrailing));
  }
  // A comment after a line's code, or nothing.
  std::string Trailing(const std::string& AComment) const {
    return AComment.empty() ? std::string() : "  " + Comment(AComment, false);
  }
  void Close(int ALevel) {
    // In Python the smaller indentation of the next line closes the block.
    if (!Python()) Line(ALevel, "}");
  }

  bool NestsFunctions() const { return Python() || FLanguage == TLCLanguage::JavaScript; }
  std::string HelperOf(const TGenFunction& AFunction) const {
    // A nested helper is visible only in its function, so one name serves all. Elsewhere the
    // helpers share one scope and need the function's name to tell them apart.
    return NestsFunctions() ? "helper" : AFunction.Name + "_helper";
  }

  void Helper(const TGenFunction& AFunction, int ALevel) {
    const std::string name = HelperOf(AFunction);
    Line(ALevel, Comment("補助: " + name, false));
    switch (FLanguage) {
      case TLCLanguage::Python: Open(ALevel, "def " + name + "(x)"); break;
      case TLCLanguage::JavaScript: Open(ALevel, "function " + name + "(x)"); break;
      default: Open(ALevel, "static int " + name + "(int x)");
    }
    // For x up to 999 the value before the remainder is at most 2998, so the result keeps to the
    // range below 1000.
    Simple(ALevel + 1, "return (x * 3 + 1) % 1000" + End());
    Close(ALevel);
  }

  void Function(const TGenFunction& AFunction, int ALevel) {
    // Statement() needs it to name the helper it calls.
    FFunction = &AFunction;
    if (AFunction.Helper && !NestsFunctions()) {
      Line(ALevel, "");
      Helper(AFunction, ALevel);
    }
    Line(ALevel, "");
    Line(ALevel, Comment(AFunction.Comment, false));
    switch (FLanguage) {
      case TLCLanguage::C:
      case TLCLanguage::Cpp: Open(ALevel, "static int " + AFunction.Name + "(int a, int b)"); break;
      case TLCLanguage::Java: Open(ALevel, "static int " + AFunction.Name + "(int a, int b)"); break;
      case TLCLanguage::Python: Open(ALevel, "def " + AFunction.Name + "(a, b)"); break;
      case TLCLanguage::JavaScript: Open(ALevel, "function " + AFunction.Name + "(a, b)"); break;
    }
    // The locals start apart from each other yet below 1000: with a = 990, v3 starts at (990 + 51)
    // % 1000 = 41.
    for (int i = 0; i < 4; ++i)
      Simple(ALevel + 1, Declared("v" + std::to_string(i)) + " = (a + " + std::to_string(i * 17) + ") % 1000" + End());
    // Loops only assign their counters, so all are declared here, whatever block the loop stands
    // in.
    for (int i = 0; i < AFunction.Counters; ++i) Simple(ALevel + 1, Declared("i" + std::to_string(i)) + " = 0" + End());
    if (AFunction.Helper && NestsFunctions()) Helper(AFunction, ALevel + 1);
    Block(AFunction.Body, ALevel + 1);
    Simple(ALevel + 1, "return " + AFunction.Result + End());
    Close(ALevel);
  }

  void Main(const std::vector<TGenFunction>& AFunctions, int ALevel) {
    int level = ALevel;
    if (FLanguage == TLCLanguage::C || FLanguage == TLCLanguage::Cpp || FLanguage == TLCLanguage::Java) {
      Line(ALevel, "");
      Open(ALevel, FLanguage == TLCLanguage::Java ? "public static void main(String[] args)" : "int main()");
      ++level;
    }
    Simple(level, Declared("total") + " = 0" + End());
    // The arguments differ per function and stay below 1000: function 11 is called with 407 and
    // 1001 % 1000 = 1.
    for (std::size_t i = 0; i < AFunctions.size(); ++i)
      Simple(level, "total = (total + " + AFunctions[i].Name + "(" + std::to_string(i * 37 % 1000) + ", " +
                        std::to_string(i * 91 % 1000) + ")) % 1000" + End());
    Simple(level, Print("合計=", "total"));
    // The status is 1 to 100, never 0, and depends on the result of every function, so a changed
    // result is likely to show here as well as in the output.
    const std::string status = "total % 100 + 1";
    switch (FLanguage) {
      case TLCLanguage::Java: Simple(level, "System.exit(" + status + ");"); break;
      case TLCLanguage::Python: Simple(level, "sys.exit(" + status + ")"); break;
      // Setting exitCode lets Node finish writing its output, which process.exit() could cut
      // short.
      case TLCLanguage::JavaScript: Simple(level, "process.exitCode = " + status + ";"); break;
      default: Simple(level, "return " + status + ";");
    }
    if (level != ALevel) Close(ALevel);
  }

  void Block(const std::vector<TGenStatement>& ABlock, int ALevel) {
    for (const TGenStatement& s : ABlock) Statement(s, ALevel);
  }

  void Statement(const TGenStatement& AStatement, int ALevel) {
    const TGenStatement& s = AStatement;
    if (s.BlankBefore) Line(0, "");
    if (!s.Comment.empty()) Line(ALevel, Comment(s.Comment, s.BlockComment));
    switch (s.Kind) {
      case TGenKind::Assign: Simple(ALevel, s.Target + " = " + s.Expression + End(), s.TrailingComment); break;
      case TGenKind::Print: Simple(ALevel, Print(s.Expression, s.Target), s.TrailingComment); break;
      case TGenKind::Helper:
        Simple(ALevel, s.Target + " = " + HelperOf(*FFunction) + "(" + s.Expression + ")" + End(), s.TrailingComment);
        break;
      case TGenKind::Break: Simple(ALevel, "break" + End()); break;
      case TGenKind::Continue: Simple(ALevel, "continue" + End()); break;
      // Its text is already written by the comment line above the switch.
      case TGenKind::Comment: break;
      case TGenKind::If: If(s, ALevel); break;
      case TGenKind::Switch: Switch(s, ALevel); break;
      case TGenKind::While:
        // The reset stands right before the loop because a loop around it may run it again.
        Simple(ALevel, s.Target + " = 0" + End());
        Open(ALevel, Python() ? "while " + Bound(s) : "while (" + Bound(s) + ")", s.TrailingComment);
        // The counter goes up before the drawn statements, so a continue among them cannot skip it
        // and the loop ends.
        Simple(ALevel + 1, s.Target + " = " + s.Target + " + 1" + End());
        Block(s.Bodies.front(), ALevel + 1);
        Close(ALevel);
        break;
      case TGenKind::For:
        if (Braceless(s)) {
          // A head without braces is written without its trailing comment, here and in If().
          Line(ALevel, "for (" + s.Target + " = 0; " + Bound(s) + "; " + s.Target + "++)");
          Block(s.Bodies.front(), ALevel + 1);
          break;
        }
        Open(ALevel, Python() ? "for " + s.Target + " in range(" + std::to_string(s.Count) + ")"
                              : "for (" + s.Target + " = 0; " + Bound(s) + "; " + s.Target + "++)",
             s.TrailingComment);
        Block(s.Bodies.front(), ALevel + 1);
        Close(ALevel);
        break;
      case TGenKind::DoWhile:
        Simple(ALevel, s.Target + " = 0" + End());
        Open(ALevel, Python() ? "while True" : "do", s.TrailingComment);
        Simple(ALevel + 1, s.Target + " = " + s.Target + " + 1" + End());
        Block(s.Bodies.front(), ALevel + 1);
        if (Python()) {
          // Python has no post-test loop, so the test closes an endless one. With a bound of 3 the
          // counter is 1, 2, 3 at the test and the third run leaves, as in the do-while form.
          Open(ALevel + 1, "if not (" + Bound(s) + ")");
          Simple(ALevel + 2, "break");
        } else {
          Line(ALevel, "} while (" + Bound(s) + ");");
        }
        break;
    }
  }

  // Whether bodies go without braces: the statement asks for it, each body is one plain statement.
  bool Braceless(const TGenStatement& AStatement) const {
    if (Python() || !AStatement.Braceless) return false;
    for (const std::vector<TGenStatement>& body : AStatement.Bodies) {
      const TGenStatement& only = body.front();
      // A comment or blank line of its own, or a compound statement, rules the form out for all
      // bodies. With plain bodies only, an else cannot attach to an inner if.
      if (body.size() != 1 || !only.Comment.empty() || only.BlankBefore || only.Kind == TGenKind::If ||
          only.Kind == TGenKind::Switch || only.Kind == TGenKind::While || only.Kind == TGenKind::For ||
          only.Kind == TGenKind::DoWhile || only.Kind == TGenKind::Comment)
        return false;
    }
    return true;
  }

  std::string Bound(const TGenStatement& ALoop) const { return ALoop.Target + " < " + std::to_string(ALoop.Count); }

  void If(const TGenStatement& AIf, int ALevel) {
    for (std::size_t i = 0; i < AIf.Bodies.size(); ++i) {
      std::string head;
      // The index one past the last condition is the else, so Conditions and Conjunction must not
      // be read for it.
      if (i == AIf.Conditions.size())
        head = "else";
      else
        head = std::string(i == 0 ? "if " : Python() ? "elif " : "else if ") +
               Condition(AIf.Conditions[i], AIf.Conjunction[i]);
      const std::string& comment = AIf.BranchComments[i];
      // The first branch's comment is drawn but not written, as there is no branch before it to
      // stand after.
      if (i > 0 && !comment.empty()) Line(ALevel, Comment(comment, false));
      if (Braceless(AIf)) {
        Line(ALevel, head);
        Block(AIf.Bodies[i], ALevel + 1);
        continue;
      }
      if (i == 0 || Python() || !comment.empty())
        Open(ALevel, head, AIf.TrailingComment);
      else  // "} else if (…) {" on the line that closed the branch before
        FProgram.Source.insert(FProgram.Source.size() - 1, " " + head + " {" + Trailing(AIf.TrailingComment));
      Block(AIf.Bodies[i], ALevel + 1);
      Close(ALevel);
    }
  }

  void Switch(const TGenStatement& ASwitch, int ALevel) {
    Open(ALevel, Python() ? "match " + ASwitch.Expression : "switch (" + ASwitch.Expression + ")");
    for (std::size_t i = 0; i < ASwitch.Bodies.size(); ++i) {
      if (!ASwitch.BranchComments[i].empty()) Line(ALevel + 1, Comment(ASwitch.BranchComments[i], false));
      if (Python()) {
        std::string pattern;
        // The body past the last label list is the default, which Python writes as the pattern _.
        if (i == ASwitch.Labels.size()) pattern = "_";
        for (std::size_t k = 0; i < ASwitch.Labels.size() && k < ASwitch.Labels[i].size(); ++k)
          pattern += (k ? " | " : "") + std::to_string(ASwitch.Labels[i][k]);
        Open(ALevel + 1, "case " + pattern);
      } else if (i == ASwitch.Labels.size()) {
        Line(ALevel + 1, "default:");
      } else {
        // Labels that share a body stand on lines of their own and fall through to it; Python
        // joins them as "0 | 2".
        for (int value : ASwitch.Labels[i]) Line(ALevel + 1, "case " + std::to_string(value) + ":");
      }
      Block(ASwitch.Bodies[i], ALevel + 2);
      // Keeps a case from running into the next one. Python's match does not fall through, and a
      // break there would leave the loop around it.
      if (!Python()) Simple(ALevel + 2, "break;");
    }
    Close(ALevel);
  }

  TLCLanguage FLanguage;
  TGeneratedProgram& FProgram;
  const TGenFunction* FFunction = nullptr;  // the one being written
};

}  // namespace

TGeneratedProgram GenerateProgram(const std::vector<unsigned>& ASeeds, TLCLanguage ALanguage,
                                  const std::string& AJavaClass) {
  std::vector<TGenFunction> functions;
  for (unsigned seed : ASeeds) {
    // The seed goes into the prefix, so names such as s1_f0 and s2_f0 do not clash when the groups
    // are joined.
    std::vector<TGenFunction> group = TGenerator(seed, "s" + std::to_string(seed)).Functions();
    functions.insert(functions.end(), group.begin(), group.end());
  }
  TGeneratedProgram program;
  TGenWriter(ALanguage, program).Program(functions, AJavaClass);
  return program;
}
