// Charts drawn by hand become code skeletons that compile (C, C++, Java) or
// parse (Python, JavaScript) and, run, do nothing and end with status 0;
// boxes added by hand to an imported sheet come back as comments and
// placeholders, and the program behaves as before.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "CodeTools.h"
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

// The chart's code in every language compiles or parses, and runs to status 0 with no output.
void ExpectSkeletonsWork(const TLCChart& AChart, const std::string& AWhat) {
  QTemporaryDir dir;
  for (const TLCLanguage language : kLanguages) {
    if (!CodeToolInstalled(language)) {
      ADD_FAILURE() << "not reached: the test skips when a tool is missing";
      continue;
    }
    const std::string code = LCExportSource(AChart, language);
    const QString source = Write(dir, QStringLiteral("skeleton") + ExtensionOf(language), code);
    const TCodeRun checked = CheckSource(source, language, dir.path());
    EXPECT_EQ(checked.Status, 0) << AWhat << " in " << LCLanguageName(language) << ":\n"
                                 << checked.Output.toStdString() << "\n" << code;
    if (checked.Status != 0) continue;
    const TCodeRun run = RunSource(source, language, dir.path(), "PadChart");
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
    "末尾に円記号 \\",            "Java の \\u000a と \\u002a/ と \\\\u000a", "三文字表記 ??/",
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
  const char* names[] = {"if", "class", "main", "def", "function", "初期化処理", "1番目", "", "データ 読込み2", "処理", "処理"};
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

}  // namespace
