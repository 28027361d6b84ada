// Each construct's boxes: a table of small sources and the tree of captions
// the import makes of them, written as an indented outline ("⏎" for a line
// break inside a caption), and the source the export makes of that chart.
#include <gtest/gtest.h>

#include <string>

#include "CodeBoxes.h"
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
    // Code outside functions stays in order around the functions' references; a label is a box of its own before its statement, jumps are plain boxes.
    {TLCLanguage::C, "#include <stdio.h>\nint n;\nvoid f(void) {\n    goto end;\n    end:\n    return;\n}\nint m;\n",
     "== f.c\nf.c\n  #include <stdio.h>\n  int n;\n  ⇒ f\n  int m;\n== f\nvoid f(void)\n  goto end;\n  end:\n  return;\n", nullptr},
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
    // C++: try/catch as in Java; a template function is a sheet whose signature holds the template line; a template class is a class box.
    {TLCLanguage::Cpp, "template <typename T>\nT f(T a) {\n    try {\n        g();\n    } catch (const E& e) {\n        h();\n    } catch (...) {\n    }\n    return a;\n}\ntemplate <typename T> class B {\n    T v;\n};\n",
     "== f.c\nf.c\n  ⇒ f\n  template <typename T> class B\n    T v;\n== f\ntemplate <typename T>⏎T f(T a)\n  try\n    g();\n  catch (const E& e)\n    h();\n  catch (...)\n    \n  return a;\n",
     "template <typename T>\nT f(T a) {\n    try {\n        g();\n    }\n    catch (const E& e) {\n        h();\n    }\n    catch (...) {\n    }\n    return a;\n}\ntemplate <typename T> class B {\n    T v;\n};\n"},
    // C: labels are boxes of their own; blank lines between statements come back.
    {TLCLanguage::C, "#include <stdio.h>\n\nint n;\nvoid f(void) {\n    goto end;\n\n    end:\n    return;\n}\n\nint m;\n",
     "== f.c\nf.c\n  #include <stdio.h>\n  ⏎int n;\n  ⇒ f\n  ⏎int m;\n== f\nvoid f(void)\n  goto end;\n  ⏎end:\n  return;\n",
     nullptr},
    // Java: package, imports and fields in order; methods Class.method, nested classes Outer.Inner.method; a method without body is a statement.
    {TLCLanguage::Java, "package p;\nimport java.util.List;\nclass A {\n    int n = 1;\n    void m() {\n        n++;\n    }\n    static class B {\n        void k() {\n            return;\n        }\n    }\n}\ninterface I {\n    void f();\n}\n",
     "== f.c\nf.c\n  package p;\n  import java.util.List;\n  class A\n    int n = 1;\n    ⇒ A.m\n    static class B\n      ⇒ A.B.k\n  interface I\n    void f();\n== A.m\nvoid m()\n  n++;\n== A.B.k\nvoid k()\n  return;\n",
     nullptr},
    // Java: an else-if chain is one selection box, as in C; a plain if/else has 真 and 偽; comments between branches lead the next branch.
    {TLCLanguage::Java, "class A {\n    void m(int x) {\n        if (x < 0) {\n            a();\n        } else if (x == 0) {\n            b();\n        } else {\n            c();\n        }\n        if (x > 9) {\n            d();\n        } // 大きい\n        else {\n            e();\n        }\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    ⇒ A.m\n== A.m\nvoid m(int x)\n  if⏎case (x < 0)⏎case (x == 0)⏎case else\n    a();\n    b();\n    c();\n  if (x > 9)⏎case 真⏎case 偽\n    d();\n    // 大きい⏎e();\n",
     "class A {\n    void m(int x) {\n        if (x < 0) {\n            a();\n        } else if (x == 0) {\n            b();\n        } else {\n            c();\n        }\n        if (x > 9) {\n            d();\n        } else {\n            // 大きい\n            e();\n        }\n    }\n}\n"},
    // Java: switch, classic labels fall through; the arrow form marks its case lines with "->" and its branches are blocks.
    {TLCLanguage::Java, "class A {\n    void m(int x) {\n        switch (x) {\n            case 1:\n            case 2:\n                a();\n                break;\n            default:\n                b();\n        }\n        switch (x) {\n            case 1, 2 -> {\n                a();\n                b();\n            }\n            default -> c();\n        }\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    ⇒ A.m\n== A.m\nvoid m(int x)\n  switch (x)⏎case 1⏎case 2⏎case default\n    \n    \n      a();\n      break;\n    b();\n  switch (x)⏎case 1, 2 ->⏎case default ->\n    \n      a();\n      b();\n    c();\n",
     "class A {\n    void m(int x) {\n        switch (x) {\n            case 1:\n            case 2:\n                a();\n                break;\n            default:\n                b();\n        }\n        switch (x) {\n            case 1, 2 -> {\n                a();\n                b();\n            }\n            default -> {\n                c();\n            }\n        }\n    }\n}\n"},
    // Java: while, do-while (post-test), for, enhanced for.
    {TLCLanguage::Java, "class A {\n    void m(int[] xs) {\n        while (a()) {\n            b();\n        }\n        do {\n            c();\n        } while (d());\n        for (int i = 0; i < 3; i++) {\n            e(i);\n        }\n        for (int v : xs) {\n            f(v);\n        }\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    ⇒ A.m\n== A.m\nvoid m(int[] xs)\n  | while (a())\n    b();\n  | do … while (d())\n    c();\n  | for (int i = 0; i < 3; i++)\n    e(i);\n  | for (int v : xs)\n    f(v);\n",
     nullptr},
    // Java: try/catch/finally is a head box per clause in sequence; an empty catch keeps an empty box; synchronized is a head box too.
    {TLCLanguage::Java, "class A {\n    void m() {\n        try {\n            a();\n        } catch (E | F e) {\n            b();\n        } catch (G g) {\n        } finally {\n            c();\n        }\n        synchronized (this) {\n            d();\n        }\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    ⇒ A.m\n== A.m\nvoid m()\n  try\n    a();\n  catch (E | F e)\n    b();\n  catch (G g)\n    \n  finally\n    c();\n  synchronized (this)\n    d();\n",
     "class A {\n    void m() {\n        try {\n            a();\n        }\n        catch (E | F e) {\n            b();\n        }\n        catch (G g) {\n        }\n        finally {\n            c();\n        }\n        synchronized (this) {\n            d();\n        }\n    }\n}\n"},
    // Java: labels are boxes of their own before their loop; break and continue with a label are plain boxes; a lambda stays inside its statement; a generic signature starting with "<" stays as it is.
    {TLCLanguage::Java, "class A {\n    <T> T id(T v) {\n        outer:\n        for (;;) {\n            for (;;) {\n                continue outer;\n            }\n        }\n        Runnable r = () -> {\n            g();\n        };\n        return v;\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    ⇒ A.id\n== A.id\n<T> T id(T v)\n  outer:\n  | for (;;)\n    | for (;;)\n      continue outer;\n  Runnable r = () -> {⏎            g();⏎        };\n  return v;\n",
     nullptr},
    // JavaScript: top-level statements in order on the first sheet; functions, classes and methods Class.method, nested named functions outer.inner; a callback stays inside its statement.
    {TLCLanguage::JavaScript, "'use strict';\nconst n = 1;\nfunction outer(a) {\n  function inner(b) {\n    return b;\n  }\n  a.forEach((v) => {\n    inner(v);\n  });\n}\nclass A {\n  static k = 2;\n  m() {\n    return 1;\n  }\n}\nouter([n]);\n",
     "== f.c\nf.c\n  'use strict';\n  const n = 1;\n  ⇒ outer\n  class A\n    static k = 2;\n    ⇒ A.m\n  outer([n]);\n== outer\nfunction outer(a)\n  ⇒ outer.inner\n  a.forEach((v) => {⏎    inner(v);⏎  });\n== outer.inner\nfunction inner(b)\n  return b;\n== A.m\nm()\n  return 1;\n",
     nullptr},
    // JavaScript: if chains and switch as in C.
    {TLCLanguage::JavaScript, "function f(x) {\n  if (x < 0) {\n    a();\n  } else if (x === 0) {\n    b();\n  } else {\n    c();\n  }\n  switch (x) {\n    case 1:\n    case 2:\n      d();\n      break;\n    default:\n      e();\n  }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nfunction f(x)\n  if⏎case (x < 0)⏎case (x === 0)⏎case else\n    a();\n    b();\n    c();\n  switch (x)⏎case 1⏎case 2⏎case default\n    \n    \n      d();\n      break;\n    e();\n",
     nullptr},
    // JavaScript: while, do-while (post-test), for, for-in, for-of.
    {TLCLanguage::JavaScript, "function f(o, xs) {\n  while (a()) {\n    b();\n  }\n  do {\n    c();\n  } while (d());\n  for (let i = 0; i < 3; i++) {\n    e(i);\n  }\n  for (const k in o) {\n    g(k);\n  }\n  for (const v of xs) {\n    h(v);\n  }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nfunction f(o, xs)\n  | while (a())\n    b();\n  | do … while (d())\n    c();\n  | for (let i = 0; i < 3; i++)\n    e(i);\n  | for (const k in o)\n    g(k);\n  | for (const v of xs)\n    h(v);\n",
     nullptr},
    // JavaScript: try/catch/finally as in Java; labels are boxes of their own.
    {TLCLanguage::JavaScript, "function f() {\n  try {\n    a();\n  } catch (e) {\n    b(e);\n  } finally {\n    c();\n  }\n  outer: for (;;) {\n    break outer;\n  }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nfunction f()\n  try\n    a();\n  catch (e)\n    b(e);\n  finally\n    c();\n  outer:\n  | for (;;)\n    break outer;\n",
     "function f() {\n  try {\n    a();\n  }\n  catch (e) {\n    b(e);\n  }\n  finally {\n    c();\n  }\n  outer:\n  for (;;) {\n    break outer;\n  }\n}\n"},
    // Python: a comment after an elif's, else's or case's ":" leads its branch.
    {TLCLanguage::Python, "def f(x):\n    if x:\n        a()\n    elif y:\n        # 次\n        b()\n    else:\n        # 残り\n        c()\n",
     "== f.c\nf.c\n  ⇒ f\n== f\ndef f(x)\n  if⏎case x⏎case y⏎case else\n    a()\n    # 次⏎b()\n    # 残り⏎c()\n", nullptr},
    {TLCLanguage::Python, "def f(c):\n    match c:\n        case 1:\n            # 一\n            a()\n        case _:\n            # 他\n            b()\n            c()\n",
     "== f.c\nf.c\n  ⇒ f\n== f\ndef f(c)\n  match c⏎case 1⏎case _\n    # 一⏎a()\n    \n      # 他⏎b()\n      c()\n", nullptr},
    // Python: try/except/else/finally as in Java; with is a head box over its body.
    {TLCLanguage::Python, "def f():\n    try:\n        a()\n    except E as e:\n        b()\n    else:\n        c()\n    finally:\n        d()\n    with open(p) as g:\n        h(g)\n",
     "== f.c\nf.c\n  ⇒ f\n== f\ndef f()\n  try\n    a()\n  except E as e\n    b()\n  else\n    c()\n  finally\n    d()\n  with open(p) as g\n    h(g)\n",
     nullptr},
    // Python: match is a selection box like switch, a case line per pattern (with its guard).
    {TLCLanguage::Python, "def f(c):\n    match c:\n        case 1 | 2:\n            a()\n        case (x, y) if x > y:\n            b()\n        case _:\n            pass\n",
     "== f.c\nf.c\n  ⇒ f\n== f\ndef f(c)\n  match c⏎case 1 | 2⏎case (x, y) if x > y⏎case _\n    a()\n    b()\n    pass\n",
     nullptr},
    // Blank lines between statements lead the next caption as empty lines and come back.
    {TLCLanguage::Python, "import os\n\n\ndef f():\n    a = 1\n\n    # 二つ目\n    b = 2\n\n    for i in x:\n        pass\n    return a\n",
     "== f.c\nf.c\n  import os\n  ⏎⏎⇒ f\n== f\ndef f()\n  a = 1\n  ⏎# 二つ目⏎b = 2\n  ⏎| for i in x\n    pass\n  return a\n",
     nullptr},
    // Java: an enum's constants are one box, its members follow.
    {TLCLanguage::Java, "enum E {\n    A(1), B(2);\n\n    final int v;\n\n    E(int v) {\n        this.v = v;\n    }\n}\n",
     "== f.c\nf.c\n  enum E\n    A(1), B(2);\n    ⏎final int v;\n    ⏎⇒ E.E\n== E.E\nE(int v)\n  this.v = v;\n",
     nullptr},
    // Decorators and a JavaScript export lead the signature; only the function's own statements hang under it.
    {TLCLanguage::Python, "@cache\ndef f(x):\n    return x\n",
     "== f.c\nf.c\n  ⇒ f\n== f\n@cache⏎def f(x)\n  return x\n",
     nullptr},
    {TLCLanguage::JavaScript, "export function f() {\n  return 1;\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nexport function f()\n  return 1;\n",
     nullptr},
    // A block of its own: the comments above it lead its mark, blank lines above it come back, blocks nest.
    {TLCLanguage::C, "int f(void) {\n    // 一\n    {\n        int x = 1;\n    }\n\n    {\n        /* 二 */\n        {\n            g();\n        }\n    }\n\n    // 三\n    {\n    }\n    return 0;\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nint f(void)\n  // 一⏎{ … }\n    int x = 1;\n  ⏎{ … }\n    /* 二 */⏎{ … }\n      g();\n  ⏎// 三⏎{ … }\n  return 0;\n",
     nullptr},
    {TLCLanguage::Cpp, "int f() {\n    // 一\n    {\n        int x = 1;\n    }\n\n    {\n        /* 二 */\n        {\n            g();\n        }\n    }\n    return 0;\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nint f()\n  // 一⏎{ … }\n    int x = 1;\n  ⏎{ … }\n    /* 二 */⏎{ … }\n      g();\n  return 0;\n",
     nullptr},
    // Java: a class's initializer is such a block too.
    {TLCLanguage::Java, "class A {\n    // 初期化\n    {\n        n = 1;\n    }\n\n    void m() {\n        // 一\n        {\n            int x = 1;\n        }\n\n        {\n            /* 二 */\n            {\n                g();\n            }\n        }\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    // 初期化⏎{ … }\n      n = 1;\n    ⏎⇒ A.m\n== A.m\nvoid m()\n  // 一⏎{ … }\n    int x = 1;\n  ⏎{ … }\n    /* 二 */⏎{ … }\n      g();\n",
     nullptr},
    {TLCLanguage::JavaScript, "function f() {\n  // 一\n  {\n    let x = 1;\n  }\n\n  {\n    /* 二 */\n    {\n      g();\n    }\n  }\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nfunction f()\n  // 一⏎{ … }\n    let x = 1;\n  ⏎{ … }\n    /* 二 */⏎{ … }\n      g();\n",
     nullptr},
    // A comment after the "}" of a block, a loop or a function leads the next statement: the box's caption is no code it could follow.
    {TLCLanguage::C, "int f(void) {\n    {\n    } // 空\n    while (x) {} // 回らない\n    lab: {} // 印\n    return 0;\n} // 終わり\nint n;\n",
     "== f.c\nf.c\n  ⇒ f\n  // 終わり⏎int n;\n== f\nint f(void)\n  { … }\n  // 空\n  | while (x)\n  // 回らない⏎lab:\n  { … }\n  // 印⏎return 0;\n",
     "int f(void) {\n    {\n    }\n    // 空\n    while (x) {\n    }\n    // 回らない\n    lab:\n    {\n    }\n    // 印\n    return 0;\n}\n// 終わり\nint n;\n"},
    // JavaScript: a function's body and an empty block hold the comment after their "}", which stays in the body;
    // a class holds it too, and it follows the class.
    {TLCLanguage::JavaScript, "function f() {\n  {} // 空\n  while (x) {} // 回らない\n  g();\n} // 終わり\nclass A {} // 組\n",
     "== f.c\nf.c\n  ⇒ f\n  class A\n    \n  // 組\n== f\nfunction f()\n  { … }\n    // 空\n  | while (x)\n    // 回らない\n  g();\n  // 終わり\n",
     "function f() {\n  {\n    // 空\n  }\n  while (x) {\n    // 回らない\n  }\n  g();\n  // 終わり\n}\nclass A {\n}\n// 組\n"},
    // A comment over several lines above a statement, a block or a signature keeps its lines as written.
    {TLCLanguage::C, "int f(void) {\n    /* e\n       f */\n    x = 1;\n    /*\n     * 一\n\n     */\n    {\n        g(); /* a\n        b */\n    }\n    return 0;\n}\n",
     "== f.c\nf.c\n  ⇒ f\n== f\nint f(void)\n  /* e⏎       f */⏎x = 1;\n  /*⏎     * 一⏎⏎     */⏎{ … }\n    g(); /* a⏎        b */\n  return 0;\n",
     nullptr},
    {TLCLanguage::Java, "class A {\n    /**\n     * 数\n     */\n    int n() {\n        // a /* b\n        return 1;\n    }\n}\n",
     "== f.c\nf.c\n  class A\n    ⇒ A.n\n== A.n\n/**⏎     * 数⏎     */⏎int n()\n  // a /* b⏎return 1;\n",
     nullptr},
    // A region that does not parse stays as it is.
    {TLCLanguage::Python, "x = 1\ndef g(:\n    pass\n", nullptr, nullptr},
    // A file the parser gives up on: the pieces of a line stay on their line, and a string is never cut.
    {TLCLanguage::C, "int f(int v)\n{\n    if (v) {\n        return 1;\n    } else {\n     g(int n)\n{\n    return n;\n}\nint main(void)\n{\n    printf(\"s=%d x\n",
     "== f.c\nf.c\n  int f(int v)\n  {\n  if (v) {⏎        return 1;⏎    } else {\n  g(int n)\n  { … }\n    return n;\n  int main(void)\n  {\n  printf(\"s=%d x\n",
     "int f(int v)\n{\nif (v) {\n        return 1;\n    } else {\ng(int n)\n{\n    return n;\n}\nint main(void)\n{\nprintf(\"s=%d x\n"},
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
  // Only the broken statement is kept whole: the function still has its sheet and a box per statement.
  struct TCase {
    TLCLanguage Language;
    const char* Source;
    int Line;
  };
  const TCase cases[] = {
      {TLCLanguage::C, "int main(void) {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n", 3},
      {TLCLanguage::Cpp, "int main() {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n", 3},
      {TLCLanguage::Java, "class A {\n    int m() {\n        int x = 1;\n        x = = 2;\n        return x;\n    }\n}\n", 4},
      {TLCLanguage::JavaScript, "function f() {\n  let x = 1;\n  x = = 2;\n  return x;\n}\n", 3},
  };
  for (const TCase& c : cases) {
    const TLCChart chart = LCImportSource(c.Source, c.Language, "f");
    ASSERT_EQ(chart.Warnings.size(), 1u) << c.Source;
    EXPECT_EQ(chart.Warnings.front().Line, c.Line) << c.Source;
    ASSERT_EQ(chart.Sheets.size(), 2u) << c.Source;
    EXPECT_EQ(chart.Sheets[1].Root.Children.size(), 3u) << c.Source;
    EXPECT_EQ(LCExportSource(chart, c.Language), c.Source);
  }
}

// No box holds a block: every statement of a body has a box of its own.
TEST(CodeMapping, NoBoxHoldsABlock) {
  struct TCase {
    TLCLanguage Language;
    const char* Source;
    int Boxes;  // of the last function's sheet
  };
  const TCase cases[] = {
      // signature, 3 statements, loop body of 2, the if's 2 branches
      {TLCLanguage::C,
       "int f(int n) {\n    int s = 0;\n    while (n > 0) {\n        if (n % 2) {\n            s += n;\n        }\n"
       "        n--;\n    }\n    return s;\n}\n", 8},
      // signature, try and its loop and call, catch and its statement, return
      {TLCLanguage::Cpp,
       "int f(int n) {\n    try {\n        for (int v : xs) {\n            g(v);\n        }\n    } catch (...) {\n"
       "        n = 0;\n    }\n    return n;\n}\n", 7},
      // signature, switch, a head over 2 calls, a call, the loop and its statement, return
      {TLCLanguage::Java,
       "class A {\n    int f(int n) {\n        switch (n) {\n            case 1 -> {\n                a();\n                b();\n"
       "            }\n            default -> c();\n        }\n        do {\n            n--;\n        } while (n > 0);\n"
       "        return n;\n    }\n}\n", 9},
      // signature, loop, if, a head over try and finally with a call each, the empty 偽 branch
      {TLCLanguage::JavaScript,
       "function f(o) {\n  for (const k in o) {\n    if (k) {\n      try {\n        g(k);\n      } finally {\n        h();\n"
       "      }\n    }\n  }\n}\n", 9},
      // signature, with, loop, statement, match, 2 branches
      {TLCLanguage::Python,
       "def f(n):\n    with g() as h:\n        while n:\n            n -= 1\n    match n:\n        case 0:\n            pass\n"
       "        case _:\n            return 1\n", 7},
  };
  for (const TCase& c : cases) {
    const TLCChart chart = LCImportSource(c.Source, c.Language, "f");
    EXPECT_TRUE(chart.Warnings.empty()) << c.Source;
    const int boxes = ExpectABoxPerStatement(chart.Sheets.back().Root);
    EXPECT_EQ(boxes, c.Boxes) << c.Source;
  }
}

}  // namespace
