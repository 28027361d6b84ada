// Each construct's boxes: a table of small sources and the tree of captions
// the import makes of them, written as an indented outline ("⏎" for a line
// break inside a caption), and the source the export makes of that chart.
#include <gtest/gtest.h>

#include <string>

#include "LCExport.h"
#include "LCImport.h"

namespace {

void Outline(const TLCBox& ABox, int ALevel, std::string& AOut) {
  std::string caption = ABox.Caption;
  for (std::size_t at; (at = caption.find("\r\n")) != std::string::npos;) caption.replace(at, 2, "⏎");
  AOut += std::string(2 * ALevel, ' ') + caption + "\n";
  for (const TLCBox& child : ABox.Children) Outline(child, ALevel + 1, AOut);
}

// Every sheet: "== name" and its boxes.
std::string OutlineOf(const TLCChart& AChart) {
  std::string out;
  for (const TLCSheet& s : AChart.Sheets) {
    out += "== " + s.Name + "\n";
    Outline(s.Root, 0, out);
  }
  return out;
}

struct TCase {
  TLCLanguage Language;
  const char* Source;
  const char* Boxes;
  const char* Exported;  // nullptr: the source itself
};

const TCase kCases[] = {
    // A plain if/else: the condition, then 真 and 偽.
    {TLCLanguage::C, "int f(int x) {\n    if (x > 0) {\n        x = 1;\n    } else {\n        x = 2;\n    }\n    return x;\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nint f(int x)\n  if (x > 0)⏎case 真⏎case 偽\n    x = 1;\n    x = 2;\n  return x;\n", nullptr},
    // An if without else keeps an empty 偽 branch; a branch of several statements hangs under a head box.
    {TLCLanguage::C, "void f(void) {\n    if (a) {\n        b();\n        c();\n    }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nvoid f(void)\n  if (a)⏎case 真⏎case 偽\n    \n      b();\n      c();\n    \n", nullptr},
    // An else-if chain is one selection box: a case line per condition, then else.
    {TLCLanguage::C, "void f(void) {\n    if (a) {\n        x();\n    } else if (b) {\n        y();\n    } else {\n        z();\n    }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nvoid f(void)\n  if⏎case (a)⏎case (b)⏎case else\n    x();\n    y();\n    z();\n", nullptr},
    // switch: one case line per label, default as "case default"; a label without statements falls through.
    {TLCLanguage::C, "void f(int c) {\n    switch (c) {\n        case 1:\n        case 2:\n            g();\n            break;\n        default:\n            h();\n    }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nvoid f(int c)\n  switch (c)⏎case 1⏎case 2⏎case default\n    \n    \n      g();\n      break;\n    h();\n", nullptr},
    // Loops: pre-test with the bar, post-test marked "do …".
    {TLCLanguage::C, "void f(void) {\n    for (i = 0; i < 3; i++) {\n        g(i);\n    }\n    do {\n        h();\n    } while (k());\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nvoid f(void)\n  | for (i = 0; i < 3; i++)\n    g(i);\n  | do … while (k())\n    h();\n", nullptr},
    // Comments: above a statement they lead its caption, on its line they stay there, above a loop they are a box.
    {TLCLanguage::C, "void f(void) {\n    // 初期化\n    x = 0; /* 零 */\n    /* 繰り返す */\n    while (x < 3) {\n        x++;\n    }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nvoid f(void)\n  // 初期化⏎x = 0; /* 零 */\n  /* 繰り返す */\n  | while (x < 3)\n    x++;\n", nullptr},
    // Code outside functions stays in order around the functions' references; labels and jumps are plain boxes.
    {TLCLanguage::C, "#include <stdio.h>\nint n;\nvoid f(void) {\n    goto end;\n    end:\n    return;\n}\nint m;\n",
     "== f.c\nf.c\n  #include <stdio.h>\n  int n;\n  ⇒ f\n  int m;\n== f\nvoid f(void)\n  goto end;\n  end:⏎    return;\n", nullptr},
    // Python: heads without ":", elif chains, methods named Class.method, nested functions outer.inner.
    {TLCLanguage::Python, "class A:\n    def m(self):\n        if x:\n            pass\n        elif y:\n            return 1\n        else:\n            return 2\n",
     "== f.c\nf.c\n  class A\n    ⇒ A.m\n== A.m\ndef m(self)\n  if⏎case x⏎case y⏎case else\n    pass\n    return 1\n    return 2\n", nullptr},
    {TLCLanguage::Python, "def outer():\n    def inner():\n        return 1\n    for v in range(3):\n        print(v)\n    return inner()\n",
     "== f.c\nf.c\n  ⇒ outer\n== outer\ndef outer()\n  ⇒ outer.inner\n  | for v in range(3)\n    print(v)\n  return inner()\n== outer.inner\ndef inner()\n  return 1\n", nullptr},
    // Two functions of one name get sheets of their own.
    {TLCLanguage::Python, "def f():\n    return 1\ndef f():\n    return 2\n",
     "== f.c\nf.c\n  ⇒ f\n  ⇒ f (2)\n== f\ndef f()\n  return 1\n== f (2)\ndef f()\n  return 2\n", nullptr},
    // C++: classes and namespaces hang their members; methods are named Class.method.
    {TLCLanguage::Cpp, "class A {\npublic:\n    int m() {\n        return 1;\n    }\n};\nint A::n() {\n    for (int v : xs) {\n        f(v);\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    public:\n    ⇒ A.m\n  ⇒ A.n\n== A.m\nint m()\n  return 1;\n== A.n\nint A::n()\n  | for (int v : xs)\n    f(v);\n",
     "class A {\n    public:\n    int m() {\n        return 1;\n    }\n};\nint A::n() {\n    for (int v : xs) {\n        f(v);\n    }\n}\n"},
    // A region that does not parse stays as it is.
    {TLCLanguage::Python, "x = 1\ndef g(:\n    pass\n", nullptr, nullptr},
};

TEST(CodeMapping, EachConstructBecomesItsBoxesAndComesBack) {
  for (const TCase& c : kCases) {
    const TLCChart chart = LCImportSource(c.Source, c.Language, "f.c");
    if (c.Boxes) {
      EXPECT_EQ(OutlineOf(chart), c.Boxes) << c.Source;
    }
    EXPECT_EQ(LCExportSource(chart, c.Language), c.Exported ? c.Exported : c.Source) << c.Source;
  }
}

TEST(CodeMapping, RegionsThatDoNotParseAreReportedWithTheirLines) {
  const TLCChart python = LCImportSource("x = 1\ndef g(:\n    pass\n", TLCLanguage::Python, "f.py");
  ASSERT_FALSE(python.Warnings.empty());
  EXPECT_EQ(python.Warnings.front().Line, 2);
  const TLCChart c = LCImportSource("int main(void) {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n", TLCLanguage::C, "f.c");
  ASSERT_EQ(c.Warnings.size(), 1u);
  EXPECT_EQ(c.Warnings.front().Line, 3);
  // Only the broken statement is kept whole: the function still has its sheet and a box per statement.
  ASSERT_EQ(c.Sheets.size(), 2u);
  EXPECT_EQ(c.Sheets[1].Root.Children.size(), 3u);
  EXPECT_EQ(LCExportSource(c, TLCLanguage::C), "int main(void) {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n");
}

// No box holds a block: every statement of a body has a box of its own.
TEST(CodeMapping, NoBoxHoldsABlock) {
  const char* source =
      "int f(int n) {\n    int s = 0;\n    while (n > 0) {\n        if (n % 2) {\n            s += n;\n        }\n"
      "        n--;\n    }\n    return s;\n}\n";
  const TLCChart chart = LCImportSource(source, TLCLanguage::C, "f.c");
  std::vector<const TLCBox*> stack{&chart.Sheets[1].Root};
  int boxes = 0;
  while (!stack.empty()) {
    const TLCBox* b = stack.back();
    stack.pop_back();
    ++boxes;
    if (b->Children.empty()) {
      EXPECT_EQ(b->Caption.find('{'), std::string::npos) << b->Caption;
    }
    for (const TLCBox& child : b->Children) stack.push_back(&child);
  }
  EXPECT_EQ(boxes, 8);  // signature, 3 statements, loop body of 2, the if's 2 branches
}

}  // namespace
