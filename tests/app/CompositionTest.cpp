// Keys that arrive during an input method's composition, as input methods
// that deliver keys as plain key events send them: none acts on the diagram
// or the note, in the caption editor and in a sheet tab's rename editor; a
// key handed on at the very end of a composition still belongs to it. Both
// editors tell the input method where the caret is.
#include <QInputMethodEvent>
#include <QInputMethod>
#include <QLineEdit>

#include "AppFixture.h"
#include "KRTComposition.h"
#include "KRTTabBar.h"

namespace {

class Composition : public AppFixture {
 protected:
  void SetUp() override { ShowForm(); }

  static void Preedit(const QString& AText) {
    QInputMethodEvent e(AText, {});
    QApplication::sendEvent(QApplication::focusWidget(), &e);
  }
  static void Commit(const QString& AText) {
    QInputMethodEvent e;
    e.setCommitString(AText);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
  }
  // Past the time in which an input method hands on the key that ended a composition.
  static void Pause() { QTest::qWait(TKRTComposition::EndGraceMs + 20); }

  bool Bold() const { return N(Selected())->Shape()->Font().Bold; }
};

const char* const KeysOfTheMap[] = {"Tab",  "Return", "Esc",    "Left",   "Right", "Up",
                                    "Down", "Insert", "Delete", "Ctrl+B", "Ctrl+S", "F2"};

TEST_F(Composition, NoKeyOfTheMapActsDuringACompositionInTheCaptionEditor) {
  Build("A(B)", "B");
  Keys("F2");
  for (const char* key : KeysOfTheMap) {
    Preedit(QStringLiteral("か"));
    Keys(key);
    EXPECT_TRUE(Editing()) << key;
    EXPECT_EQ(D().ShapeCount(), 2) << key;
    EXPECT_EQ(Selected(), "B") << key;
    EXPECT_FALSE(Bold()) << key;
    EXPECT_TRUE(Q.Log.empty()) << key;  // Ctrl+S asked for no file name
    Commit(QString());
  }
  // The composition committed: the keys belong to the map again.
  Preedit(QStringLiteral("にほんご"));
  Commit(QStringLiteral("日本語"));
  Pause();
  Keys("Esc");
  EXPECT_FALSE(Editing());
  EXPECT_NE(D().Roots()[0]->GetChild(0)->Caption().find("日本語"), std::string::npos);
}

TEST_F(Composition, AKeyHandedOnAsTheCompositionEndsBelongsToIt) {
  Build("A", "A");
  Keys("F2");
  Preedit(QStringLiteral("か"));
  Commit(QStringLiteral("か"));
  Keys("Ctrl+S Tab");  // handed on at once by the input method
  EXPECT_TRUE(Q.Log.empty());
  EXPECT_EQ(D().ShapeCount(), 1);
  Pause();
  Keys("Tab");  // pressed by the user later
  EXPECT_EQ(D().ShapeCount(), 2);
}

TEST_F(Composition, NoKeyEndsARenameDuringAComposition) {
  TKRTTabBar* bar = Note()->TabBar();
  QApplication::processEvents();
  const TRect r = bar->Tabs().Items(0)->Rect();
  QTest::mouseDClick(bar->window()->windowHandle(), Qt::LeftButton, {},
                     bar->mapTo(bar->window(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
  ASSERT_TRUE(bar->IsEditing());
  for (const char* key : KeysOfTheMap) {
    Preedit(QStringLiteral("か"));
    Keys(key);
    EXPECT_TRUE(bar->IsEditing()) << key;
    EXPECT_EQ(Note()->SheetCount(), 1) << key;
    EXPECT_EQ(D().ShapeCount(), 1) << key;
    EXPECT_TRUE(Q.Log.empty()) << key;
    Commit(QString());
  }
  bar->InplaceEditor()->clear();
  Preedit(QStringLiteral("にほんご"));
  Commit(QStringLiteral("日本語"));
  Pause();
  Keys("Return");
  EXPECT_FALSE(bar->IsEditing());
  EXPECT_EQ(Note()->Sheets(0)->Caption(), "日本語");
}

// The input method opens its candidates beside the caret: both editors
// answer with the caret's rectangle, also on a second line of a grown caption.
TEST_F(Composition, BothEditorsAnswerWithTheCaretsRectangle) {
  // Where the input method places its candidates, in the window: the
  // editor's answer through the transform Qt gives the input method.
  const auto answered = [] {
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    return QGuiApplication::inputMethod()->cursorRectangle().toRect();
  };
  const auto inWindow = [](QWidget* AArea, QRect ACaret) {
    return QRect(AArea->mapTo(AArea->window(), ACaret.topLeft()), ACaret.size());
  };
  Build("A", "A");
  Keys("F2");
  QPlainTextEdit* caption = Editor()->FEditor;
  const QRect firstLine = answered();
  EXPECT_EQ(firstLine, inWindow(caption->viewport(), caption->cursorRect()));
  Keys("Return");  // a second line: the caret moves down and right
  caption->insertPlainText(QStringLiteral("日本"));
  const QRect caret = answered();
  EXPECT_EQ(caret, inWindow(caption->viewport(), caption->cursorRect()));
  EXPECT_GT(caret.top(), firstLine.top());
  EXPECT_GT(caret.left(), firstLine.left());
  Keys("Esc");

  TKRTTabBar* bar = Note()->TabBar();
  QApplication::processEvents();
  const TRect r = bar->Tabs().Items(0)->Rect();
  QTest::mouseDClick(bar->window()->windowHandle(), Qt::LeftButton, {},
                     bar->mapTo(bar->window(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
  QLineEdit* rename = bar->InplaceEditor();
  ASSERT_TRUE(bar->IsEditing());
  rename->end(false);
  const QRect end = answered();
  rename->home(false);
  const QRect home = answered();
  const QRect editor(rename->mapTo(rename->window(), QPoint(0, 0)), rename->size());
  EXPECT_TRUE(editor.contains(home.center()));
  EXPECT_TRUE(editor.contains(end.center()));
  EXPECT_GT(end.left(), home.left());
}

}  // namespace
