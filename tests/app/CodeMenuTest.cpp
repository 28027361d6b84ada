// ファイル › ソースコードから取り込み… and コードとして書き出し…, the dock of
// import warnings, the export's choices, and the document menu's PAD mode
// with undo, with scripted answers.
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "LMCodeExportDialog.h"
#include "LMImportWarnings.h"

namespace {

using CodeMenu = AppFixture;

void WriteAll(const std::string& AFile, const std::string& AText) {
  QFile f(QString::fromStdString(AFile));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(AText.data(), qint64(AText.size()));
}

std::vector<std::string> ListLines(const TFLMImportWarnings& AWarnings) {
  std::vector<std::string> lines;
  for (int i = 0; i < AWarnings.FWarnings_list->count(); ++i)
    lines.push_back(AWarnings.FWarnings_list->item(i)->text().toStdString());
  return lines;
}

TEST_F(CodeMenu, ASourceOpensAsANoteOfPadChartsAndGoesBackIntoCode) {
  const std::string source = "int main(void) {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n";
  WriteAll(Path("prog.c"), source);
  Q.SourceFiles = {{Path("prog.c")}};
  Q.SaveFiles = {Path("prog.lumo")};
  Form->ImportCode();
  ASSERT_EQ(Note()->FileName(), Path("prog.lumo"));
  ASSERT_EQ(Note()->SheetCount(), 2);
  EXPECT_EQ(Note()->Sheets(1)->Caption(), "main");
  EXPECT_TRUE(D().IsPadMode());
  EXPECT_TRUE(Form->FPadMode_mitem->isChecked());
  EXPECT_EQ(Q.Log, (std::vector<std::string>{"source? ", "save? " + Path("prog")  + ".lumo"}));
  EXPECT_EQ(ListLines(*Form->FImportWarnings),
            std::vector<std::string>{"prog.c 3 行目: 解析できない部分をそのまま残しました"});
  EXPECT_FALSE(Form->FImportWarnings->isHidden());

  Q.CodeExports = {{TLCLanguage::C, true}};
  Q.SaveFiles = {Path("back.c")};
  Form->ExportCode();
  EXPECT_EQ(ReadFile(Path("back.c")), source);
}

// Two functions with the same broken line and one at file level: each line
// of the list leads to its own box, by a click or by Return.
TEST_F(CodeMenu, EachWarningLeadsToItsBoxOnItsSheet) {
  WriteAll(Path("two.c"),
           "int g = 1;\n"
           "int first(void) {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n"
           "int second(void) {\n    int x = 3;\n    x = = 2;\n    return x + 1;\n}\n");
  Q.SourceFiles = {{Path("two.c")}};
  Q.SaveFiles = {Path("two.lumo")};
  ShowForm();
  Form->ImportCode();
  ASSERT_EQ(ListLines(*Form->FImportWarnings),
            (std::vector<std::string>{"two.c 4 行目: 解析できない部分をそのまま残しました",
                                      "two.c 9 行目: 解析できない部分をそのまま残しました"}));
  QListWidget* list = Form->FImportWarnings->FWarnings_list;
  EXPECT_TRUE(list->hasFocus());
  struct {
    int Row;
    bool ByKey;
    const char* Sheet;
    const char* Follows;  // the caption of the box before it, on that sheet
  } cases[] = {{1, false, "second", "int x = 3;"}, {0, false, "first", "int x = 1;"},
               {1, true, "second", "int x = 3;"},  {0, true, "first", "int x = 1;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Row) + (c.ByKey ? " Return" : " click"));
    Note()->TabBar()->SetSelectIndex(0);
    View()->SelectNode(D().Roots().front().get());
    if (c.ByKey) {
      list->setFocus();
      list->setCurrentRow(c.Row);
      Keys("Return");
    } else {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(c.Row)).center());
    }
    EXPECT_EQ(Note()->CurrentSheet()->Caption(), c.Sheet);
    auto* selected = View()->SelectedNode();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Caption(), "x = = 2;");
    ASSERT_NE(selected->PriorSibling(), nullptr);
    EXPECT_EQ(selected->PriorSibling()->Caption(), c.Follows);
  }
  // A line whose note was closed says so and leaves the page on show.
  Form->NewFile();
  Notes().CloseNote(0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(Form->StatusBar1->currentMessage().toStdString(), "この警告のノートは閉じられています。");
  EXPECT_EQ(PageCaptions(), std::vector<std::string>{"(None)"});
}

// Several files at once: those that cannot be read, decoded or told apart
// by their language are each named in a message, and the others still come
// in, each on a page of its own; cancelling one note's name skips it alone.
TEST_F(CodeMenu, SeveralFilesImportEachOnItsOwnAndFailuresNameTheirFile) {
  WriteAll(Path("a.py"), "def f():\n    return 1\n");
  WriteAll(Path("b.js"), "let a = 1;\na = = 2;\n");
  WriteAll(Path("skipped.c"), "int h(void) { return 0; }\n");
  WriteAll(Path("notes.txt"), "hello\n");
  WriteAll(Path("bytes.c"), std::string("int \x81\xff\xfe x;\n"));
  Q.SourceFiles = {{Path("a.py"), Path("notes.txt"), Path("missing.c"), Path("bytes.c"), Path("b.js"), Path("skipped.c")}};
  Q.SaveFiles = {Path("a.lumo"), Path("b.lumo")};
  Form->ImportCode();
  EXPECT_EQ(PageCaptions(), (std::vector<std::string>{"a", "b"}));
  const std::vector<std::string> errors = Q.Errors();
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& [error, file] : {std::pair{errors[0], "notes.txt"}, {errors[1], "missing.c"}, {errors[2], "bytes.c"}})
    EXPECT_NE(error.find("\"" + Path(file) + "\": "), std::string::npos) << error;
  EXPECT_EQ(ListLines(*Form->FImportWarnings),
            std::vector<std::string>{"b.js 2 行目: 解析できない部分をそのまま残しました"});
}

// The note file holds each box as the editor writes it: going through the
// sheets stores each one back as the same text.
TEST_F(CodeMenu, ShowingTheSheetsOfAnImportChangesNoneOfThem) {
  WriteAll(Path("s.c"), "int g;\nint f(void) {\n    if (g) {\n        g = 0;\n    }\n    return g;\n}\n");
  Q.SourceFiles = {{Path("s.c")}};
  Q.SaveFiles = {Path("s.lumo")};
  Form->ImportCode();
  ASSERT_EQ(Note()->SheetCount(), 2);
  const std::string file = Note()->Sheets(0)->DiagramText(), function = Note()->Sheets(1)->DiagramText();
  for (const int sheet : {1, 0, 1}) Note()->TabBar()->SetSelectIndex(sheet);
  EXPECT_EQ(Note()->Sheets(0)->DiagramText(), file);
  EXPECT_EQ(D().JSONText(), function);
}

TEST_F(CodeMenu, TheNoteOfAnImportIsNeverOneOpenOnAPage) {
  WriteAll(Path("p.c"), "int h(void) { return 0; }\n");
  const std::string open = WriteNote("open.lumo", "kept");
  Form->OpenFile(open);
  Q.SourceFiles = {{Path("p.c")}};
  Q.SaveFiles = {open};
  Form->ImportCode();
  ASSERT_EQ(Q.Errors().size(), 1u);
  EXPECT_NE(Q.Errors()[0].find("開いているファイルには保存できません"), std::string::npos);
  EXPECT_EQ(ReadFile(open), ReadFile(WriteNote("same.lumo", "kept")));
  EXPECT_EQ(Notes().NoteCount(), 1);
}

TEST_F(CodeMenu, CancelledQuestionsLeaveEverythingAsItWas) {
  Q.SourceFiles = {{}};
  Form->ImportCode();
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(Q.Log, std::vector<std::string>{"source? "});
  EXPECT_TRUE(Form->FImportWarnings->isHidden());

  Build("A(B)", "B");
  const std::string before = Note()->DocumentText();
  const bool modified = Note()->Modified();
  for (const bool atLanguage : {true, false}) {
    Q.Log.clear();
    if (!atLanguage) Q.CodeExports = {{TLCLanguage::Java, false}};
    Form->ExportCode();
    EXPECT_EQ(Q.Log.size(), atLanguage ? 1u : 2u);
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
  }
  EXPECT_EQ(Note()->DocumentText(), before);
  EXPECT_EQ(Note()->Modified(), modified);
}

// The language proposed is the sheet's own when it came from an import, C
// for a sheet drawn by hand; the sheet on show or the whole note is written,
// under a name with the language's extension, and the note stays as it was.
TEST_F(CodeMenu, TheExportWritesTheChoiceAndLeavesTheNote) {
  const std::string source = "import os\ndef f():\n    return 1\nprint(f())\n";
  WriteAll(Path("m.py"), source);
  Q.SourceFiles = {{Path("m.py")}};
  Q.SaveFiles = {Path("m.lumo")};
  Form->ImportCode();
  Form->NewFile();
  struct {
    int Note;
    int Sheet;
    TLMCodeExportChoice Answer;
    std::string Proposed;
    std::string Preset;
    std::string Written;  // "" for a skeleton of a sheet drawn by hand
  } cases[] = {
      {0, 1, {TLCLanguage::Python, false}, "code? python / sheet / f", Path("f.py"), "def f():\n    return 1\n"},
      {0, 0, {TLCLanguage::Python, true}, "code? python / sheet / m.py", Path("m.py"), source},
      {1, 0, {TLCLanguage::JavaScript, false}, "code? c / sheet / Sheet1", "Sheet1.js", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Proposed);
    Notes().SetSelectIndex(c.Note);
    Note()->TabBar()->SetSelectIndex(c.Sheet);
    const std::string before = Note()->DocumentText();
    const bool modified = Note()->Modified();
    Q.Log.clear();
    Q.CodeExports = {c.Answer};
    const std::string out = Path("out" + std::to_string(&c - cases));
    Q.SaveFiles = {out};
    Form->ExportCode();
    ASSERT_EQ(Q.Log, (std::vector<std::string>{c.Proposed, "save? " + c.Preset}));
    if (!c.Written.empty()) EXPECT_EQ(ReadFile(out), c.Written);
    else EXPECT_NE(ReadFile(out), "(missing)");
    EXPECT_EQ(Note()->DocumentText(), before);
    EXPECT_EQ(Note()->Modified(), modified);
  }
  EXPECT_EQ(Q.Errors(), std::vector<std::string>{});
}

TEST_F(CodeMenu, TheExportDialogProposesAndAnswersTheChoice) {
  TFLMCodeExportDialog dialog({TLCLanguage::Java, true}, "main", nullptr);
  EXPECT_EQ(dialog.FLanguage_combo->currentText(), "Java");
  EXPECT_TRUE(dialog.FNote_radio->isChecked());
  EXPECT_EQ(dialog.FSheet_radio->text(), "表示中のシート「main」(&S)");
  EXPECT_EQ(dialog.Choice(), (TLMCodeExportChoice{TLCLanguage::Java, true}));
  dialog.FLanguage_combo->setCurrentIndex(dialog.FLanguage_combo->findText("Python"));
  dialog.FSheet_radio->setChecked(true);
  EXPECT_EQ(dialog.Choice(), (TLMCodeExportChoice{TLCLanguage::Python, false}));
}

TEST_F(CodeMenu, PadModeTogglesWithUndo) {
  ShowForm();
  EXPECT_FALSE(D().IsPadMode());
  Form->FPadMode_mitem->trigger();
  EXPECT_TRUE(D().IsPadMode());
  EXPECT_TRUE(Note()->Modified());
  Keys("Ctrl+Z");
  EXPECT_FALSE(D().IsPadMode());
  EXPECT_FALSE(Form->FPadMode_mitem->isChecked());
  Keys("Ctrl+Y");
  EXPECT_TRUE(D().IsPadMode());
}

}  // namespace
