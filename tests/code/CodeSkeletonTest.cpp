// Charts drawn by hand become code skeletons that compile (C, C++, Java) or
// parse (Python, JavaScript) and, run, do nothing and end with status 0;
// boxes added by hand to an imported sheet come back as comments and
// placeholders, and the program behaves as before.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "CodeTools.h"
#include "LCCodeText.h"
#include "LCExport.h"
#include "LCImport.h"
#include "LCNoteText.h"

namespace {

const TLCLanguage kLanguages[] = {TLCLanguage::C, TLCLanguage::Cpp, TLCLanguage::Java, TLCLanguage::Python,
                                  TLCLanguage::JavaScript};

const char* ExtensionOf(TLCLanguage ALanguage) {
  switch (ALanguage) {
    case TLCLanguage::C: return ".c";
    case TLCLanguage::Cpp: return ".cpp";
    case TLCLanguage::Java: return ".java";
    case TLCLanguage::Python: return ".py";
    case TLCLanguage::JavaScript: return ".js";
  }
  return "";
}

TLCBox B(const std::string& ACaption, std::vector<TLCBox> AChildren = {}) { return {ACaption, std::move(AChildren)}; }

TLCSheet Drawn(const std::string& AName, TLCBox ARoot, bool APadMode = false) {
  TLCSheet sheet;
  sheet.Name = AName;
  sheet.Root = std::move(ARoot);
  sheet.PadMode = APadMode;
  return sheet;
}

QString Write(const QTemporaryDir& ADir, const QString& AName, const std::string& AText) {
  const QString path = ADir.filePath(AName);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(AText));
  return path;
}

// The chart's code in every language compiles or parses, and runs to status 0 with no output
// (the callers skip when a tool is missing).
void ExpectSkeletonsWork(const TLCChart& AChart, const std::string& AWhat) {
  QTemporaryDir dir;
  for (const TLCLanguage language : kLanguages) {
    const std::string code = LCExportSource(AChart, language);
    const QString source = Write(dir, QStringLiteral("skeleton") + ExtensionOf(language), code);
    const TCodeRun checked = CheckSource(source, language, dir.path());
    EXPECT_EQ(checked.Status, 0) << AWhat << " in " << LCLanguageName(language) << ":\n"
                                 << checked.Output.toStdString() << "\n" << code;
    if (checked.Status != 0) continue;
    const TCodeRun run = RunChecked(source, language, dir.path(), "PadChart");
    EXPECT_EQ(run.Status, 0) << AWhat << " in " << LCLanguageName(language) << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.isEmpty()) << AWhat << " in " << LCLanguageName(language) << ": " << run.Output.toStdString();
  }
}

bool AllToolsInstalled() {
  for (const TLCLanguage language : kLanguages)
    if (!CodeToolInstalled(language)) return false;
  return true;
}

// How many lines of the code are ALine, indentation aside.
int CountLines(const std::string& ACode, const std::string& ALine) {
  int n = 0;
  for (std::size_t at = 0; at < ACode.size();) {
    const std::size_t end = std::min(ACode.find('\n', at), ACode.size());
    const std::size_t text = std::min(ACode.find_first_not_of(' ', at), end);
    if (ACode.compare(text, end - text, ALine) == 0) ++n;
    at = end + 1;
  }
  return n;
}

// Captions that would end a comment early, or a line, in one language or another.
const char* const kBreakingCaptions[] = {
    "終わり */ int x = 1; /*",  "一行目\r\n二行目\n三行目\r四行目", "\"\"\"三重引用\"\"\"",
    "末尾に円記号 \\",            "Java の \\u000a と \\u002a/ と \\\\u000a", "三文字表記 ?\?/",
    "// と /* と # と -->",       "JS の行区切り\xE2\x80\xA8return 1", "制御文字\x01\x7F\x0B\x0C",
    "壊れた UTF-8 \xFF\xC3(",     "coding: latin-1"};

struct TCase {
  const char* What;
  TLCSheet Sheet;
  int Placeholders;  // the placeholder statements the C code holds: one a box without children
  int Ifs;           // the selections
  int Loops;
};

std::vector<TCase> Cases() {
  const std::string two = "在庫はあるか\r\ncase ある\r\ncase ない";
  const std::string three = "区分\r\ncase 甲\r\ncase 乙\r\ncase 丙";
  std::vector<TCase> cases = {
      // As the chart draws them: without PAD mode several children are branches, with it a sequence.
      {"several children", Drawn("Sheet1", B("伝票を処理する", {B("読み込む"), B("集計する"), B("書き出す")})), 3, 1, 0},
      {"sequence", Drawn("Sheet1", B("伝票を処理する", {B("読み込む"), B("集計する"), B("書き出す")}), true), 3, 0, 0},
      {"selection of two", Drawn("選択", B("出荷", {B(two, {B("出荷する"), B("発注する")})})), 2, 1, 0},
      {"selection of three", Drawn("三分岐", B("分類", {B(three, {B("甲の処理"), B("乙の処理"), B("丙の処理")})})), 3, 1, 0},
      {"selection with an empty branch", Drawn("空の分岐", B("確認", {B(two, {B("出荷する"), B("")})})), 2, 1, 0},
      {"selection with fewer case lines than branches",
       Drawn("分岐", B("", {B("条件だけ\r\ncase 一つ", {B("a"), B("b"), B("c")})})), 3, 1, 0},
      {"loops", Drawn("繰返し", B("| 集計", {B("| 全件について", {B("加算する")}), B("| 空の繰返し"),
                                              B("| 二つの手順", {B("読む"), B("足す")})})), 4, 0, 4},
      {"nesting", Drawn("入れ子", B("| 各行", {B(two, {B("| 各列", {B(three, {B("x"), B("y"), B("z")})}),
                                                       B("見出し", {B("中身")})})})), 4, 2, 2},
      {"a loop on top", Drawn("top", B("| 永遠に", {B("待つ")})), 1, 0, 1},
      {"PAD mode: lowercase(x) is no case line", Drawn("pad", B("手順", {B("lowercase(x) を使う", {B("一"), B("二")}),
                                                                      B("条件\r\ncase 真\r\ncase 偽", {B("三"), B("四")})}), true),
       4, 1, 0},
  };
  TLCSheet roots = Drawn("roots", B("", {B("最初"), B("| 次", {B("中")}), B("最後")}));
  roots.SeveralRoots = true;
  cases.push_back({"several top boxes", roots, 3, 0, 1});
  std::vector<TLCBox> breaking;
  for (const char* caption : kBreakingCaptions) breaking.push_back(B(caption));
  breaking.push_back(B(std::string("ヌル\0文字", 13)));
  breaking.push_back(B("| 繰返し */ \\", {B("case */\r\ncase \\", {B("*/"), B("\"\"\"")})}));
  cases.push_back({"captions that would break out of a comment", Drawn("壊す */ 名前", B("見出し */", breaking), true),
                   int(breaking.size()) + 1, 1, 1});
  // Names that are keywords, "main", Japanese, numbers, empty, or taken twice.
  const char* names[] = {"if",     "class", "main", "def",           "function", "undefined",
                         "初期化処理", "1番目", "",     "データ 読込み2", "処理",     "処理"};
  for (const char* name : names) cases.push_back({name, Drawn(name, B("名前の試し", {B("手順")})), 1, 0, 0});
  return cases;
}

TEST(CodeSkeleton, DrawnChartsCompileInEveryLanguage) {
  if (!AllToolsInstalled()) GTEST_SKIP() << "cc, c++, javac, python3 and node are needed (scripts/install-deps)";
  TLCChart whole;
  for (TCase& c : Cases()) {
    TLCChart one;
    one.Sheets.push_back(c.Sheet);
    const std::string code = LCExportSource(one, TLCLanguage::C);
    // One placeholder per box without children; an "if" per selection, a loop per loop box.
    EXPECT_EQ(CountLines(code, ";"), c.Placeholders) << c.What << ":\n" << code;
    EXPECT_EQ(CountLines(code, "if (0) {"), c.Ifs) << c.What << ":\n" << code;
    EXPECT_EQ(CountLines(code, "while (0) {"), c.Loops) << c.What << ":\n" << code;
    whole.Sheets.push_back(std::move(c.Sheet));
  }
  ExpectSkeletonsWork(whole, "the table");
}

// Random charts drawn by hand: captions from prose, mark-up and text that
// breaks comments, loops, selections with and without enough case lines,
// several top boxes, PAD mode on and off, names of every kind.
class TRandomChart {
 public:
  explicit TRandomChart(unsigned ASeed) : FRandom(ASeed) {}

  TLCSheet Sheet() {
    TLCSheet sheet = Drawn(Text(), Box(0), Chance(2));
    if (Chance(5)) {
      sheet.SeveralRoots = true;
      sheet.Root.Caption.clear();
    }
    return sheet;
  }

 private:
  std::mt19937 FRandom;

  int Below(int AN) { return std::uniform_int_distribution<int>(0, AN - 1)(FRandom); }
  bool Chance(int AOneIn) { return Below(AOneIn) == 0; }

  std::string Text() {
    static const std::vector<std::string> words = [] {
      std::vector<std::string> w = {"データを読み込む", "合計", "if", "main", "class", "x", "1", "<ラベル>", "--> <ラベル>",
                                    "*/", "/*", "\\", "\"\"\"", "\r\n", "\n", "case", "lowercase(x)", "| 途中の棒", " "};
      for (const char* c : kBreakingCaptions) w.push_back(c);
      w.push_back(std::string("\0", 1));
      return w;
    }();
    std::string text;
    for (int i = Below(4); i >= 0; --i) text += words[std::size_t(Below(int(words.size())))];
    return text;
  }

  TLCBox Box(int ADepth) {
    TLCBox box{Text(), {}};
    const int children = ADepth < 4 ? Below(4) : 0;
    for (int i = 0; i < children; ++i) box.Children.push_back(Box(ADepth + 1));
    if (Chance(4)) box.Caption = "| " + box.Caption;
    for (int i = Below(children + 2); i > 0; --i) box.Caption += "\r\ncase " + Text();
    return box;
  }
};

TEST(CodeSkeleton, RandomDrawnChartsCompileInEveryLanguage) {
  if (!AllToolsInstalled()) GTEST_SKIP() << "cc, c++, javac, python3 and node are needed (scripts/install-deps)";
  TLCChart chart;
  TRandomChart random(20261218);
  for (int i = 0; i < 60; ++i) chart.Sheets.push_back(random.Sheet());
  ExpectSkeletonsWork(chart, "random charts");
}

// A note's sheet in PAD mode switched on by hand ("padMode" : {}) is still a
// drawn sheet, and several top boxes are read as steps in order.
TEST(CodeSkeleton, NoteTextTellsSheetsDrawnByHand) {
  const std::string box = "{ \"caption\" : \"手順\", \"shapes\" : [{ \"caption\" : \"一\", \"shapes\" : [] }, "
                          "{ \"caption\" : \"二\", \"shapes\" : [] }] }";
  const std::string note = "{ \"selectIndex\" : 0, \"drawStartIndex\" : 0, \"sheets\" : ["
                           "{ \"caption\" : \"パッド\", \"diagram\" : { \"diagramType\" : \"pad\", \"rootShapes\" : [" + box +
                           "], \"padMode\" : {} } }, "
                           "{ \"caption\" : \"二つ\", \"diagram\" : { \"diagramType\" : \"pad\", \"rootShapes\" : [" + box +
                           ", " + box + "] } }] }";
  const TLCChart chart = LCChartOfNoteText(note);
  ASSERT_EQ(chart.Sheets.size(), 2u);
  EXPECT_EQ(chart.Sheets[0].Role, TLCSheetRole::Drawn);
  EXPECT_EQ(LCExportSource(chart, TLCLanguage::Python, &chart.Sheets[0]),
            "# -*- coding: utf-8 -*-\n# パッド\n# 手順\ndef sheet1():\n    # 一\n    pass\n    # 二\n    pass\n\n"
            "if __name__ == \"__main__\":\n    sheet1()\n");
  EXPECT_TRUE(chart.Sheets[1].SeveralRoots);
  // Two top boxes, each a selection of two branches as drawn without PAD mode.
  EXPECT_EQ(CountLines(LCExportSource(chart, TLCLanguage::C, &chart.Sheets[1]), "if (0) {"), 2);
}

// A chart nested far deeper than code is refused with a message, not a crash.
TEST(CodeSkeleton, ChartsNestedTooDeepAreRefused) {
  TLCBox deep = B("底");
  for (int i = 0; i < 5000; ++i) {
    TLCBox outer = B(i % 2 ? "| 繰返し" : "入れ子");
    outer.Children.push_back(std::move(deep));
    deep = std::move(outer);
  }
  TLCChart chart;
  chart.Sheets.push_back(Drawn("深い", std::move(deep)));
  EXPECT_THROW(LCExportSource(chart, TLCLanguage::C), ELCExportError);
}

struct TProgram {
  TLCLanguage Language;
  const char* File;
  const char* Source;
  const char* MainClass = nullptr;  // Java's
};

const TProgram kPrograms[] = {
    {TLCLanguage::C, "prog.c",
     "#include <stdio.h>\nint main(void) {\n    int total = 0;  // 合計\n"
     "    for (int i = 0; i < 4; i++) {\n        total += i;\n    }\n"
     "    printf(\"%d\\n\", total);\n    return 3;\n}\n"},
    {TLCLanguage::Cpp, "prog.cpp",
     "#include <iostream>\nint main() {\n    int total = 0;  // 合計\n"
     "    for (int i = 0; i < 4; i++) {\n        total += i;\n    }\n"
     "    std::cout << total << \"\\n\";\n    return 3;\n}\n"},
    {TLCLanguage::Python, "prog.py",
     "import sys\n\ndef main():\n    total = 0  # 合計\n"
     "    for i in range(4):\n        total += i\n    print(total)\n    return 3\n\nsys.exit(main())\n"},
    {TLCLanguage::Java, "Prog.java",
     "class Prog {\n    public static void main(String[] args) {\n        int total = 0;  // 合計\n"
     "        for (int i = 0; i < 4; i++) {\n            total += i;\n        }\n        System.out.println(total);\n"
     "        System.exit(3);\n    }\n}\n",
     "Prog"},
    {TLCLanguage::JavaScript, "prog.js",
     "function main() {\n    let total = 0;  // 合計\n    for (let i = 0; i < 4; i++) {\n        total += i;\n    }\n"
     "    console.log(total);\n    return 3;\n}\nprocess.exitCode = main();\n"},
};

TLCChart ImportedNote(const TProgram& AProgram) {
  return LCChartOfNoteText(LCNoteTextOfChart(LCImportSource(AProgram.Source, AProgram.Language, AProgram.File)));
}

// The statements of the program's function, as imported: the total (with a comment on its line), the
// loop, the output and the exit.
std::vector<TLCBox>& MainSteps(TLCChart& AChart) { return AChart.Sheets.at(1).Root.Children; }

// Boxes a person added to the function's sheet (a note, a box between the
// loop and its body, a selection and a loop of their own) and to the
// file's, and a sheet drawn by hand.
void AddBoxesByHand(TLCChart& AChart) {
  std::vector<TLCBox>& steps = MainSteps(AChart);
  for (TLCBox& b : steps)
    if (b.Caption.rfind("| ", 0) == 0) b.Children.front() = B("加算の前に記録する", {b.Children.front()});
  steps.insert(steps.begin() + 1, B("ここで入力を検証する */ \\\r\n\"\"\" 続き"));
  steps.insert(steps.begin() + 2, B("在庫は足りるか\r\ncase 足りる\r\ncase 足りない", {B("出荷する"), B("| 入荷まで", {B("待つ")})}));
  AChart.Sheets.at(0).Root.Children.push_back(B("ファイルの終わりのメモ"));
  // A sheet drawn by hand in the note, named like the program's function.
  AChart.Sheets.push_back(Drawn("main", B("後で書く", {B("手順")})));
}

// Statements given boxes by hand: a note, and a box over a note and a loop.
void GiveStatementsBoxesByHand(TLCChart& AChart) {
  std::vector<TLCBox>& steps = MainSteps(AChart);
  steps.at(0).Children = {B("初期値を記録する")};
  steps.at(2).Children = {B("出力を確かめる", {B("桁を数える"), B("| 行ごとに", {B("読む")})})};
}

// The loop and the output moved under the total, the exit under the output.
void MoveStatementsUnderStatements(TLCChart& AChart) {
  std::vector<TLCBox>& steps = MainSteps(AChart);
  steps.at(2).Children.push_back(std::move(steps.at(3)));
  steps.at(0).Children = {std::move(steps.at(1)), std::move(steps.at(2))};
  steps.resize(1);
}

struct TEdit {
  const char* What;
  void (*Apply)(TLCChart&);
  std::vector<std::string> Comments;  // the captions added by hand, which the code keeps
};

const TEdit kEdits[] = {
    {"boxes added by hand", AddBoxesByHand,
     {"ここで入力を検証する", "加算の前に記録する", "入荷まで",
      "ファイルの終わりのメモ", "後で書く"}},
    {"statements given boxes by hand", GiveStatementsBoxesByHand,
     {"初期値を記録する", "出力を確かめる", "行ごとに"}},
    {"statements moved under statements", MoveStatementsUnderStatements, {}},
};

TEST(CodeSkeleton, BoxesAddedByHandToAnImportedSheetKeepItsBehaviour) {
  QTemporaryDir dir;
  for (const TProgram& p : kPrograms) {
    if (!CodeToolInstalled(p.Language)) GTEST_SKIP() << CodeToolOf(p.Language).toStdString() << " is missing";
    const TCodeRun before =
        RunSource(Write(dir, QString("original_") + p.File, p.Source), p.Language, dir.path(), p.MainClass);
    EXPECT_EQ(before.Output, "6\n") << p.File;
    for (const TEdit& edit : kEdits) {
      TLCChart chart = ImportedNote(p);
      edit.Apply(chart);
      const std::string code = LCEncodeSource(LCExportSource(chart, p.Language), chart.Info.Format);
      for (const std::string& comment : edit.Comments) EXPECT_NE(code.find(comment), std::string::npos) << code;
      // A sheet drawn by hand keeps clear of the program's own "main".
      EXPECT_EQ(CountLines(code, "def main():"), p.Language == TLCLanguage::Python ? 1 : 0) << code;
      const TCodeRun after = RunSource(Write(dir, p.File, code), p.Language, dir.path(), p.MainClass);
      EXPECT_EQ(after.Output, before.Output) << edit.What << ", " << p.File << ":\n" << code;
      EXPECT_EQ(after.Status, 3) << edit.What << ", " << p.File << ":\n" << code;
    }
  }
}

// Statements edited in an imported sheet, a loop's head and a leaf, stay code.
TEST(CodeSkeleton, StatementsEditedInAnImportedSheetStayCode) {
  QTemporaryDir dir;
  for (const TProgram& p : kPrograms) {
    if (!CodeToolInstalled(p.Language)) GTEST_SKIP() << CodeToolOf(p.Language).toStdString() << " is missing";
    TLCChart chart = ImportedNote(p);
    std::vector<TLCBox*> stack{&chart.Sheets.at(1).Root};
    while (!stack.empty()) {
      TLCBox* b = stack.back();
      stack.pop_back();
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"4", "5"}, {"total += i", "total += 2 * i"}})
        if (const std::size_t at = b->Caption.find(from); at != std::string::npos) b->Caption.replace(at, from.size(), to);
      for (TLCBox& c : b->Children) stack.push_back(&c);
    }
    const std::string code = LCEncodeSource(LCExportSource(chart, p.Language), chart.Info.Format);
    const TCodeRun run = RunSource(Write(dir, p.File, code), p.Language, dir.path(), p.MainClass);
    EXPECT_EQ(run.Output, "20\n") << p.File << ":\n" << code;
  }
}

// What a person types into an imported sheet: code in the sheet's language, or prose.
TEST(CodeSkeleton, CaptionsTypedByHandAreToldCodeOrProse) {
  struct TCaption {
    const char* Text;
    bool C, Java, Python, JavaScript;
  };
  const TCaption cases[] = {
      {"データを読み込む", false, false, false, false},
      {"合計を求める(税込み)", false, false, false, false},
      {"TODO", false, false, false, false},
      {"ここで検証する */", false, false, false, false},
      {"データ = 1;", false, false, false, false},
      {"", false, false, false, false},
      {"total += 2 * i;", true, true, true, true},
      {"printf(\"合計\\n\");", true, true, true, true},
      {"// 初期化\r\ncount = 0;", true, true, false, true},
      {"print(total)", false, false, true, true},
      {"return total;", true, true, true, true},
      {"| while (x)", false, false, false, false},
  };
  for (const TCaption& c : cases) {
    EXPECT_EQ(LCReadsAsCode(c.Text, TLCLanguage::C), c.C) << c.Text;
    EXPECT_EQ(LCReadsAsCode(c.Text, TLCLanguage::Cpp), c.C) << c.Text;
    EXPECT_EQ(LCReadsAsCode(c.Text, TLCLanguage::Java), c.Java) << c.Text;
    EXPECT_EQ(LCReadsAsCode(c.Text, TLCLanguage::Python), c.Python) << c.Text;
    EXPECT_EQ(LCReadsAsCode(c.Text, TLCLanguage::JavaScript), c.JavaScript) << c.Text;
  }
}

// The heads the import writes over a body are no statements in their
// language, comments above them or not; statements are.
TEST(CodeSkeleton, HeadsAreToldFromStatements) {
  using L = TLCLanguage;
  const std::vector<L> c = {L::C, L::Cpp}, cpp = {L::Cpp}, java = {L::Java}, python = {L::Python},
                       js = {L::JavaScript}, all = {L::C, L::Cpp, L::Java, L::Python, L::JavaScript};
  struct TCaption {
    const char* Text;
    std::vector<TLCLanguage> Languages;
  };
  const TCaption heads[] = {
      {"class A", all},
      {"struct S : B", cpp},
      {"namespace n", cpp},
      {"template <typename T>\r\nclass A", cpp},
      {"try", all},
      {"catch (...)", cpp},
      {"catch (const std::exception& e)", cpp},
      {"public final class A extends B implements C", java},
      {"@Deprecated\r\ninterface I", java},
      {"enum E", java},
      {"record R(int x)", java},
      {"static", java},
      {"synchronized (this)", java},
      {"try (var r = open())", java},
      {"catch (IllegalStateException | IllegalArgumentException e)", java},
      {"finally", java},
      {"class A(B)", python},
      {"@dataclass\r\nclass A", python},
      {"except ValueError as e", python},
      {"except (KeyError, IndexError)", python},
      {"except", python},
      {"else", python},
      {"finally", python},
      {"with open(p) as f", python},
      {"async with a as b", python},
      {"class A extends B", js},
      {"export default class A", js},
      {"catch (e)", js},
      {"// 後始末\r\ncatch ({ message })", js},
      {"finally", js},
  };
  const TCaption statements[] = {
      {"x = 1;", all},
      {"// 初期化\r\ncount = 0;  // 合計", c},
      {"int x = 1;", c},
      {"printf(\"%d\\n\", x);", c},
      {"std::cout << x;", cpp},
      {"System.out.println(x);", java},
      {"x = 1", python},
      {"print(x)  # 出力", python},
      {"return 3", python},
      {"合計 = 0", python},
      {"let x = 1", js},
      {"console.log(x)", js},
  };
  for (const TCaption& head : heads)
    for (const TLCLanguage language : head.Languages)
      EXPECT_FALSE(LCIsStatement(head.Text, language)) << head.Text << " in " << LCLanguageName(language);
  for (const TCaption& statement : statements)
    for (const TLCLanguage language : statement.Languages)
      EXPECT_TRUE(LCIsStatement(statement.Text, language)) << statement.Text << " in " << LCLanguageName(language);
}

}  // namespace
