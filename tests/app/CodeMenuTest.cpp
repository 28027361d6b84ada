// ファイル › ソースコードから取り込み… and コードとして書き出し…, and the
// document menu's PAD mode with undo, with scripted answers.
#include <QFile>
#include <gtest/gtest.h>

#include "AppFixture.h"

namespace {

using CodeMenu = AppFixture;

std::string ReadAll(const std::string& AFile) {
  QFile f(QString::fromStdString(AFile));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll().toStdString();
}

void WriteAll(const std::string& AFile, const std::string& AText) {
  QFile f(QString::fromStdString(AFile));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(AText.data(), qint64(AText.size()));
}

TEST_F(CodeMenu, ASourceOpensAsANoteOfPadChartsAndGoesBackIntoCode) {
  const std::string source = "int main(void) {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n";
  WriteAll(Path("prog.c"), source);
  Q.OpenFiles = {Path("prog.c")};
  Q.SaveFiles = {Path("prog.lumo")};
  Form->ImportCode();
  ASSERT_EQ(Note()->FileName(), Path("prog.lumo"));
  ASSERT_EQ(Note()->SheetCount(), 2);
  EXPECT_EQ(Note()->Sheets(1)->Caption(), "main");
  EXPECT_TRUE(D().IsPadMode());
  EXPECT_TRUE(Form->FPadMode_mitem->isChecked());
  ASSERT_FALSE(Q.Log.empty());
  EXPECT_EQ(Q.Log.front(), "source? ");
  EXPECT_EQ(Q.Log.back(), "message: 解析できない部分をそのまま残しました:\r\n3 行目");

  Q.SaveFiles = {Path("back.c")};
  Form->ExportCode();
  EXPECT_EQ(ReadAll(Path("back.c")), source);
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
