// Finding one's way in the real window: the find bar, the standard keys and
// items, the key list, the title and status bar, the right click on a box.
#include <QAction>
#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <set>

#include "AppFixture.h"
#include "KRTComposition.h"
#include "KRTTabBar.h"
#include "LMFindBar.h"
#include "LMHelpWindow.h"
#include "LMKeyMap.h"
#include "LMStatusInfo.h"
#include "KRTZoom.h"
#include "LMTranslations.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the shown window with key events and reads back what the user sees: the sheet, the find
// count, the status message and the title. The form is shown in SetUp because the keys go to the
// widget that has the focus. Zoom below extends this fixture.
class Navigation : public AppFixture {
 protected:
  void SetUp() override { ShowForm(); }

  // The current note with sheets holding these forests; the first is shown.
  void BuildSheets(const Strings& forests) {
    // Starts at 1 because the note already has one sheet: three forests need two more.
    for (size_t i = 1; i < forests.size(); ++i) Note()->AddNewSheet();
    // The index is tested before it is decremented, so the unsigned counter runs from the last
    // forest down to 0 and stops without wrapping. Going backwards leaves the first sheet selected
    // at the end. Each sheet has to be selected before Build, which fills the current one.
    for (size_t i = forests.size(); i-- > 0;) {
      Note()->TabBar()->SetSelectIndex(int(i));
      // The second argument is the first root's caption, the text before the first "(" or ",".
      // "A(ログイン,B(Login))" gives "A"; for "C" nothing is found, and substr takes the whole string.
      Build(forests[i], forests[i].substr(0, forests[i].find_first_of("(,")));
    }
  }
  // Text beyond ASCII, one character a key event, as a keyboard types it.
  void Type(const char* text) {
    // The loop walks UTF-16 units, so a character beyond the basic plane would arrive as two
    // events. The receiver is looked up anew for each one, and a widget must have the focus.
    for (const QChar c : QString::fromUtf8(text))
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  int Sheet() const { return Note()->TabBar()->SelectIndex(); }
  std::string Count() const { return Form->FFind_bar->FCount_lbl->text().toStdString(); }
  std::string StatusMessage() const { return Form->StatusBar1->currentMessage().toStdString(); }
  std::string Title() {
    // Lets pending events run first, so that a title update still in the queue is not missed.
    QApplication::processEvents();
    return Form->windowTitle().toStdString();
  }
  void StartRename() {
    TKRTTabBar* bar = Note()->TabBar();
    // repaint() draws at once, so the rectangle read next belongs to the tabs as they now stand.
    // The double click goes to its centre.
    bar->repaint();
    const TRect r = bar->Tabs().Items(0)->Rect();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    // A failed ASSERT leaves only this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE, or they
    // would go on without a rename.
    ASSERT_TRUE(bar->IsEditing());
  }
};

TEST_F(Navigation, FindGoesThroughEverySheetWrapsAndGivesTheFocusBack) {
  // Full-width ログイン and half-width ﾛｸﾞｲﾝ画面 have to match each other, while Login must not match
  // them. That makes two hits, one on each of the first two sheets, and none on the third.
  BuildSheets({"A(ログイン,B(Login))", "ﾛｸﾞｲﾝ画面", "C"});
  View()->SelectNode(N("A"));
  Keys("F3");  // nothing to find yet: the bar asks for it
  ASSERT_TRUE(Form->FFind_bar->isVisible());
  Keys("Esc Ctrl+F");
  ASSERT_TRUE(Form->FFind_bar->isVisible());
  ASSERT_TRUE(Form->FFind_bar->FFind_ed->hasFocus());
  // The search runs while typing: the first hit is selected before Return is pressed.
  Type("ログイン");
  EXPECT_EQ(Selected(), "ログイン");
  EXPECT_EQ(Count(), "1 / 2");
  const struct {
    const char* Key;
    int Sheet;
    const char* Selected;
    const char* Count;
    const char* Status;
  } steps[] = {
      // The note about wrapping gives way to the count at the next step.
      {"Return", 1, "ﾛｸﾞｲﾝ画面", "2 / 2", ""},
      {"Return", 0, "ログイン", "1 / 2", LMFindWrappedToStart},
      {"Return", 1, "ﾛｸﾞｲﾝ画面", "2 / 2", "2 / 2"},
      {"Shift+Return", 0, "ログイン", "1 / 2", "1 / 2"},
      {"Shift+Return", 1, "ﾛｸﾞｲﾝ画面", "2 / 2", LMFindWrappedToEnd},
      {"F3", 0, "ログイン", "1 / 2", LMFindWrappedToStart},
      {"F3", 1, "ﾛｸﾞｲﾝ画面", "2 / 2", "2 / 2"},
      {"Shift+F3", 0, "ログイン", "1 / 2", "1 / 2"},
      {"Shift+F3", 1, "ﾛｸﾞｲﾝ画面", "2 / 2", LMFindWrappedToEnd},
  };
  // Starts the steps with an empty message. The first step expects it to stay empty, since the
  // count is written to the status bar only to replace a note about wrapping. The second step
  // wraps and shows that note, and the third replaces it with "2 / 2".
  Form->StatusBar1->clearMessage();
  for (const auto& s : steps) {
    Keys(s.Key);
    EXPECT_EQ(Sheet(), s.Sheet) << s.Key;
    EXPECT_EQ(Selected(), s.Selected) << s.Key;
    EXPECT_EQ(Count(), s.Count) << s.Key;
    EXPECT_EQ(StatusMessage(), s.Status) << s.Key;
    // Return opens the caption editor when the diagram has the focus; in the find bar it must only
    // move to the next hit.
    EXPECT_FALSE(Editing()) << s.Key;
  }
  // The search goes on from the box the user selected meanwhile.
  Note()->TabBar()->SetSelectIndex(0);
  View()->SelectNode(N("Login"));
  Keys("Ctrl+F LOGIN");
  EXPECT_EQ(Selected(), "Login");
  EXPECT_EQ(Count(), "1 / 1");
  // Emptied so that "zz" is the whole search text. A search without a hit shows "0 / 0" and leaves
  // the selected box alone.
  Form->FFind_bar->FFind_ed->clear();
  Keys("zz");
  EXPECT_EQ(Count(), "0 / 0");
  EXPECT_EQ(Selected(), "Login");
  Keys("Esc");
  EXPECT_FALSE(Form->FFind_bar->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(View()->Diagram()));
  // The key map acts again, and never acted on the find bar's keys.
  Keys("Left");
  // B is the parent of Login, so Left walks one step back towards the root. This works only
  // because Esc returned the focus to the diagram.
  EXPECT_EQ(Selected(), "B");
  EXPECT_TRUE(std::find(History().begin(), History().end(), "SelectShape.AddToShape") == History().end());
}

TEST_F(Navigation, FindCommitsACaptionBeingEditedAndSearchesIt) {
  Build("A", "A");
  // Tab adds a child box and opens its editor, and "neu" goes into the caption. It is still
  // uncommitted when Ctrl+F arrives, so the find bar must commit it first, or the search could not
  // find the new text.
  Keys("Tab neu");
  ASSERT_TRUE(Editing());
  Keys("Ctrl+F NEU");
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Tree(), "A(neu)");
  EXPECT_EQ(Selected(), "neu");
  EXPECT_EQ(Count(), "1 / 1");
}

TEST_F(Navigation, StandardKeysActAndTheKeyMapsKeysStayTheSame) {
  BuildSheets({"A", "B", "C"});
  Keys("Ctrl+PgDown");
  EXPECT_EQ(Sheet(), 1);
  // From sheet 1 the first press goes to 0 and the second round to 2, the last of three.
  // Ctrl+PgDown then wraps the other way.
  Keys("Ctrl+PgUp Ctrl+PgUp");
  EXPECT_EQ(Sheet(), 2);  // round the first sheet
  Keys("Ctrl+PgDown");
  EXPECT_EQ(Sheet(), 0);
  View()->SelectNode(N("A"));
  Keys("Ctrl+Tab");  // still the key map's Tab: a new box
  EXPECT_TRUE(Editing());
  // Esc ends the edit but keeps the text: the box stays with the caption x.
  Keys("x Esc");
  EXPECT_EQ(Tree(), "A(x)");

  Keys("Ctrl+O");
  Keys("Ctrl+Shift+S");
  // Nothing follows the question marks because the note has no file name to propose. No file was
  // queued as an answer, so both dialogs end without a choice.
  EXPECT_EQ(Q.Log, (Strings{"open? ", "save? "}));
  Keys("Ctrl+N");
  EXPECT_EQ(Notes().NoteCount(), 2);
  Keys("Ctrl+W");  // the new note holds nothing unsaved: no question
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(Tree(), "A(x)");
  Keys("Ctrl+W");  // modified: the close question, cancelled
  EXPECT_EQ(Q.Log.back(), "close: 閉じる確認 / 編集中のドキュメントがあります。\r\n閉じてもよろしいですか？ / (None)");
  EXPECT_EQ(Notes().NoteCount(), 1);
  // Queues the answer for the next close question. The one before found no answer queued and
  // counted as cancelled.
  Q.CloseAnswers.push_back(TLMCloseAnswer::Discard);
  Keys("Ctrl+W");
  EXPECT_EQ(Notes().NoteCount(), 0);
  EXPECT_EQ(Title(), "Lumora");
  Keys("Ctrl+W Tab Ctrl+PgDown F3");  // nothing to act on
  Keys("Ctrl+N");
  EXPECT_EQ(Notes().NoteCount(), 1);
  // The new note is unmodified, so quitting asks nothing. A question would be cancelled for want
  // of an answer and the window would stay visible.
  Keys("Ctrl+Q");
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(Navigation, NoStandardKeyActsDuringARenameOrAComposition) {
  BuildSheets({"A", "B"});
  ASSERT_NO_FATAL_FAILURE(StartRename());
  // While a tab is being renamed, none of these keys may switch the sheet, close or add a note, or
  // open the find bar.
  Keys("Ctrl+PgDown Ctrl+W Ctrl+N Ctrl+F");
  EXPECT_EQ(Sheet(), 0);
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_FALSE(Form->FFind_bar->isVisible());
  Keys("Esc");
  ASSERT_FALSE(Note()->TabBar()->IsEditing());

  View()->SelectNode(N("A"));
  Keys("Return");
  ASSERT_TRUE(Editing());
  QWidget* editor = QApplication::focusWidget();
  // Preedit text that is not empty puts the editor into a running composition, in which the keys
  // belong to the input method.
  QInputMethodEvent preedit(QStringLiteral("にほん"), {});
  QApplication::sendEvent(editor, &preedit);
  Keys("Ctrl+PgDown Ctrl+N");
  EXPECT_EQ(Sheet(), 0);
  EXPECT_EQ(Notes().NoteCount(), 1);
  // An event without preedit text but with a commit string ends the composition and inserts 日本.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本"));
  QApplication::sendEvent(editor, &commit);
  // A key handed on as the composition ends still belongs to it; one pressed later acts.
  QTest::qWait(TKRTComposition::EndGraceMs + 20);
  Keys("Ctrl+PgDown");  // composed: the key acts again, the caption is kept
  EXPECT_EQ(Sheet(), 1);
  // The text stands before the old caption because the editor opens with the caret at the start.
  // The switch of sheets committed it.
  EXPECT_EQ(Notes().Notes(0)->Sheets(0)->DiagramText().find("日本A") != std::string::npos, true);
}

TEST_F(Navigation, TheKeyListIsTheKeyMapAndTheMenus) {
  const std::vector<TLMHelpRow> rows = LMHelpRows(*Form->menuBar(), Note()->SheetPopup());
  std::set<std::pair<QString, QString>> shown;
  // Pairs in a set make the checks independent of the order of the rows and of repeated ones.
  for (const TLMHelpRow& r : rows) shown.insert({r.Key, r.Does});
  for (const TLMKeyMapRow& k : LMKeyMapRows())
    EXPECT_TRUE(shown.count({QKeySequence(k.Key).toString(QKeySequence::NativeText), QString::fromUtf8(k.Does)}))
        << k.Does;
  // The expected names show how a row is formed: the menu, "›" and the item, without access key or
  // dots, so "閉じる(&C)" becomes "ファイル › 閉じる". Ctrl+S and Ctrl+Ins come from the key text after the
  // tab, as those items hold no short cut. An item with two keys, such as 拡大, has a row for each.
  const std::pair<const char*, const char*> items[] = {
      {"Ctrl+W", "ファイル › 閉じる"},      {"Ctrl+Q", "ファイル › 終了"},
      {"Ctrl+N", "ファイル › 新規作成"},    {"Ctrl+S", "ファイル › 上書き保存"},
      {"Ctrl+Ins", "編集 › 兄弟図形を作成"}, {"F3", "編集 › 次を検索"},
      {"Ctrl+PgDown", "ドキュメント › 次のシート"}, {"F1", "ヘルプ › キー操作一覧"},
      {"Ctrl++", "表示 › 拡大"},             {"Ctrl+=", "表示 › 拡大"},
  };
  for (const auto& [key, item] : items)
    EXPECT_TRUE(shown.count({QString::fromUtf8(key), QString::fromUtf8(item)})) << key << " " << item;
  EXPECT_TRUE(shown.count({QStringLiteral("シートのタブを右クリック"), QStringLiteral("シートの追加、シートの削除")}));
  EXPECT_TRUE(shown.count({QStringLiteral("Left"), QStringLiteral("行を折りたたむ、または親の行へ")}));
  EXPECT_TRUE(shown.count({QStringLiteral("アウトラインの行を別の行へドラッグ"), QStringLiteral("その図形の遷移先に移す")}));
  // An item added to a menu later is listed with its key.
  Form->FDocument_menu->addAction(QStringLiteral("拡大(&I)"))->setShortcut(Qt::CTRL | Qt::Key_Plus);
  // The rows are built from the live menus at each call, so the item just added must appear. Key
  // and text are compared within one row, because Ctrl++ is already listed for the view menu. The
  // sheet popup may be left out with nullptr.
  bool listed = false;
  for (const TLMHelpRow& r : LMHelpRows(*Form->menuBar(), nullptr))
    listed |= r.Key == QStringLiteral("Ctrl++") && r.Does == QStringLiteral("ドキュメント › 拡大");
  EXPECT_TRUE(listed);

  // Every key the key map takes, with any modifiers, has its row.
  Build("A", "A");
  // Runs twice, with and without an open caption editor, because the keys consumed may differ.
  // Each pass tries 255 key codes with all eight modifier states.
  for (const bool editing : {false, true}) {
    if (editing) Keys("Return");
    for (int vk = 1; vk < 256; ++vk)
      for (TLMShiftState shift = 0; shift < 8; ++shift) {
        if (!Form->KeyMapConsumes(TLMKey(vk), shift)) continue;
        bool covered = false;
        for (const TLMKeyMapRow& k : LMKeyMapRows()) {
          // The row's key is sent through the same KeyCodeOf and ShiftStateOf that translate key
          // events, so both sides are compared in the key map's own codes.
          const QKeyEvent event(QEvent::KeyPress, k.Key.key(), k.Key.keyboardModifiers());
          const TLMShiftState named = ShiftStateOf(event);
          // The modifiers a row names must be held, but others may be added: a row for plain Left
          // also covers Shift+Left, while one naming Ctrl does not cover the bare key.
          covered |= KeyCodeOf(event) == vk && (shift & named) == named;
        }
        EXPECT_TRUE(covered) << "key " << vk << " shift " << shift << (editing ? " editing" : "");
      }
  }

  // Esc ends the edit left open by the second pass.
  Keys("Esc F1");
  ASSERT_TRUE(Form->FHelpWindow && Form->FHelpWindow->isVisible());
  // The rows are counted afresh here; the list taken at the start lacks the item added to the
  // document menu since.
  EXPECT_EQ(Form->FHelpWindow->FKeys_grid->rowCount(), int(LMHelpRows(*Form->menuBar(), Note()->SheetPopup()).size()));
  Form->FHelpWindow->close();
}

TEST_F(Navigation, TitleFollowsOpenEditAndSave) {
  EXPECT_EQ(Title(), "(None) - Lumora");
  Form->OpenFile(WriteNote("plan.lumo", "A"));
  EXPECT_EQ(Title(), "plan - Lumora");
  View()->SelectNode(N("A"));
  Keys("Tab x Esc");
  EXPECT_EQ(Title(), "plan * - Lumora");
  Keys("Ctrl+S");
  EXPECT_EQ(Title(), "plan - Lumora");
  Keys("Ctrl+N");
  EXPECT_EQ(Title(), "(None) - Lumora");
  // The new note was added behind the opened one, so index 0 is plan. Going back to it must bring
  // its title back without any edit.
  Form->FNotebook->setCurrentIndex(0);
  EXPECT_EQ(Title(), "plan - Lumora");
}

TEST_F(Navigation, StatusBarCountsBoxesAndShowsThePathOfCaptions) {
  const std::string longCaption(60, 'x');
  Build("Root(Child(" + longCaption + "),Other)", longCaption);
  // Only the first line of a caption may appear in the path, so the second must be missing below.
  D().Roots()[0]->GetChild(0)->SetCaption("Child\r\nsecond line");
  QApplication::processEvents();
  // The caption was set on the node itself and not through a command, so the status information is
  // refreshed explicitly.
  Form->FStatusInfo->Refresh();
  EXPECT_EQ(Form->FStatusInfo->FCount_lbl->text().toStdString(), "図形 4 個");
  // 60 characters are cut to 24: 11 from the front, the ellipsis, and 12 from the end.
  EXPECT_EQ(Form->FStatusInfo->FPath_lbl->text().toStdString(),
            "Root › Child › " + std::string(11, 'x') + "…" + std::string(12, 'x'));
  // A text that just fits stays whole. Otherwise the ellipsis counts towards the maximum and an
  // odd remaining character goes to the end: a maximum of 6 leaves 5, two in front and three
  // behind; a maximum of 5 leaves two on each side.
  const struct {
    const char* Text;
    int Max;
    const char* Expected;
  } cuts[] = {{"abcdef", 6, "abcdef"}, {"abcdefg", 6, "ab…efg"}, {"ログイン画面です", 5, "ログ…です"}};
  for (const auto& c : cuts)
    EXPECT_EQ(LMShortened(QString::fromUtf8(c.Text), c.Max).toStdString(), c.Expected) << c.Text;
}

// A deep box's path keeps its two ends, whatever lies between; an empty
// caption at the root adds no separator before the next one.
TEST_F(Navigation, PathOfADeepBoxShowsTheEndsOfTheWholePath) {
  for (const char* rootCaption : {"top", ""}) {
    SCOPED_TRACE(rootCaption);
    // A diagram on its own is enough here; the path is read from the nodes, not from the window.
    TKRTBoxFlowDiagram d;
    TKRTScreenTransition* n = d.NodeOfShape(d.AddRoot());
    n->SetCaption(rootCaption);
    std::string whole = rootCaption;
    for (int depth = 1; depth < 3000; ++depth) {
      n = d.AddChild(n);
      const std::string caption = "b" + std::to_string(depth);
      n->SetCaption(caption + "\r\nsecond line");
      // The expected text is built the simple way, as one whole string. With an empty root it
      // starts at "b1" instead of " › b1".
      if (!whole.empty()) whole += " › ";
      whole += caption;
      // The depths cover three cases. Under "top", depth 5 gives 28 characters, which fit into
      // 160; depth 40 gives 234 and is cut; depth 2999 is far beyond the limit.
      if (depth == 5 || depth == 40 || depth == 2999) {
        EXPECT_EQ(LMCaptionPath(n), LMShortened(QString::fromStdString(whole), 160)) << depth;
      }
    }
  }
}

TEST_F(Navigation, RightClickOnABoxSelectsItAndOffersTheEditMenu) {
  Build("A(B,C)", "A");
  Keys("Return");  // an edit in progress is committed first
  // Typed at the start of the open caption, which makes A into yA once the right click commits it.
  Keys("y");
  // At 100 % the box's bounds serve directly as widget coordinates; the Zoom tests have to convert
  // them with ContentToWidget.
  const QPoint at = N("C")->Shape()->BoundsRect().center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, View()->Diagram()->mapToGlobal(at));
  QApplication::sendEvent(View()->Diagram(), &click);
  EXPECT_EQ(Selected(), "C");
  EXPECT_EQ(Tree(), "yA(B,C)");
  ASSERT_EQ(QApplication::activePopupWidget(), static_cast<QWidget*>(Form->FEdit_menu));
  Form->FEdit_menu->close();
  // The item acts on the selection, so that C disappears proves that the right click moved it
  // there from A.
  Form->FDeleteShape_mitem->trigger();
  EXPECT_EQ(Tree(), "yA(B)");
}

}  // namespace

namespace {

// Qt's own texts come in Japanese: the standard buttons of a question.
TEST(Translations, StandardDialogsSpeakJapanese) {
  // Kept in a variable to the end of the test, since a QTranslator that is destroyed no longer
  // supplies its texts.
  const auto translations = LMInstallQtTranslations();
  ASSERT_FALSE(translations->isEmpty()) << "Qt's Japanese translations are missing (qt6-translations-l10n)";
  QMessageBox box(QMessageBox::Question, QStringLiteral("終了の確認"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "キャンセル");
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "はい(&Y)");
  // The command line's own help and errors too, also where Qt's file has no text.
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  const QString help = parser.helpText();
  // Checks both sides: the English wording is gone and the Japanese one is there.
  EXPECT_FALSE(help.contains(QStringLiteral("Displays"))) << help.toStdString();
  EXPECT_TRUE(help.contains(QStringLiteral("コマンドラインオプションのヘルプを表示する。"))) << help.toStdString();
  // parse() only reports failure and keeps the error text, whereas process() would end the test
  // program at an unknown option.
  EXPECT_FALSE(parser.parse({QStringLiteral("lumora"), QStringLiteral("--nothing")}));
  EXPECT_EQ(parser.errorText().toStdString(), "'nothing' は未知のオプションです。");
}

}  // namespace

namespace {

// The real question before a close: the note's name beneath the text,
// 保存 as the default so that Return saves, Escape as キャンセル.
TEST(CloseQuestion, SavesOnReturnKeepsOnEscapeAndNamesTheNote) {
  const struct {
    Qt::Key Key;
    TLMCloseAnswer Answer;
  } cases[] = {{Qt::Key_Return, TLMCloseAnswer::Save}, {Qt::Key_Escape, TLMCloseAnswer::Cancel}};
  for (const auto& c : cases) {
    QStringList buttons;
    QString name;
    // The question blocks until it is answered, so the answer is queued beforehand. The timer
    // fires inside the box's own event loop, reads the texts while the box still exists, and then
    // presses the key that closes it.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      name = box->informativeText();
      if (box->defaultButton()) buttons << QStringLiteral("default ") + box->defaultButton()->text();
      QTest::keyClick(box, c.Key);
    });
    TLMQtQuestions questions(nullptr);
    EXPECT_EQ(questions.AskSaveBeforeClose("終了の確認", "?", "計画"), c.Answer);
    // The order of a message box's buttons depends on the platform's style, so they are sorted.
    // The entry for the default button begins with a Latin letter and therefore comes first.
    buttons.sort();
    EXPECT_EQ(buttons.join(u',').toStdString(), "default 保存,はい,キャンセル,保存");
    EXPECT_EQ(name.toStdString(), "計画");
  }
}

TEST(About, NamesTheVersionTheLicenceAndQt) {
  // A made-up version shows that the text takes it from the application when it is called.
  QCoreApplication::setApplicationVersion(QStringLiteral("9.8"));
  const QString text = LMAboutText();
  EXPECT_TRUE(text.contains(QStringLiteral("Lumora 9.8"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("ライセンス"))) << text.toStdString();
  // qVersion() names the Qt library loaded at run time, which can differ from the one used for
  // building.
  EXPECT_TRUE(text.contains(QString::fromLatin1(qVersion()))) << text.toStdString();
}

}  // namespace

namespace {

// Adds the zoom label and single Ctrl key presses to the navigation helpers. Shown lets pending
// events run before it reads, so the label has caught up with the last key.
class Zoom : public Navigation {
 protected:
  std::string Shown() {
    QApplication::processEvents();
    return Form->FStatusInfo->FZoom_lbl->text().toStdString();
  }
  void Press(Qt::Key AKey) { QTest::keyClick(QApplication::focusWidget(), AKey, Qt::ControlModifier); }
};

TEST_F(Zoom, KeysStepEachSheetKeepsItsZoomAndTheFileHoldsNone) {
  BuildSheets({"A(B,C)", "D"});
  Note()->SetFileName(Path("zoom.lumo"));
  Note()->SaveToFile();
  // The file as saved before any zooming. After both sheets have been zoomed and the note saved
  // again, it must be identical byte for byte.
  const std::string unzoomed = ReadFile(Path("zoom.lumo"));
  EXPECT_EQ(Shown(), "100 %");
  // Each row starts where the one before ended: 100, 110, 125, back to 110 and 100, then 90 and
  // 75. Ctrl+= zooms in just like Ctrl++.
  const struct {
    Qt::Key Key;
    const char* Shown;
  } steps[] = {{Qt::Key_Plus, "110 %"}, {Qt::Key_Equal, "125 %"}, {Qt::Key_Minus, "110 %"},
               {Qt::Key_0, "100 %"},    {Qt::Key_Minus, "90 %"},  {Qt::Key_Minus, "75 %"}};
  for (const auto& s : steps) {
    Press(s.Key);
    EXPECT_EQ(Shown(), s.Shown) << QKeySequence(s.Key).toString().toStdString();
  }
  Keys("Ctrl+PgDown");
  EXPECT_EQ(Shown(), "100 %");  // a sheet not zoomed yet
  Press(Qt::Key_Plus);
  Keys("Ctrl+PgUp");
  EXPECT_EQ(Shown(), "75 %");
  EXPECT_DOUBLE_EQ(View()->Zoom(), 0.75);
  Keys("Ctrl+PgDown");
  EXPECT_EQ(Shown(), "110 %");
  Keys("Ctrl+PgUp");
  Note()->SaveToFile();
  EXPECT_EQ(ReadFile(Path("zoom.lumo")), unzoomed);

  // Ctrl+wheel and the fit item show in the status bar too.
  QWheelEvent wheel(QPointF(30, 30), D().mapToGlobal(QPointF(30, 30)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&D(), &wheel);
  // One notch of the wheel leads from 75 to 89 %, a value between the 75 and 90 % that the keys
  // stop at.
  EXPECT_EQ(Shown(), "89 %");
  Form->FFitToWindow_mitem->trigger();
  // Computed from the diagram's extent and the viewport, because the fitting zoom depends on the
  // window's size.
  EXPECT_EQ(Shown(), QString("%1 %").arg(KRTZoom::Percent(KRTZoom::ToFit(D().Extent(), View()->maximumViewportSize()))).toStdString());
}

// Fitting the diagram to the window and switching its kind both move the
// selected box; it stays on screen.
TEST_F(Zoom, FitAndTheDiagramKindKeepTheSelectedBoxInView) {
  // Takes the box from content to diagram coordinates, which applies the zoom, and from there to
  // the viewport, which applies the scrolling. contains() demands the whole box, not just a part
  // of it.
  const auto inView = [this](const std::string& ACaption) {
    const QRect box = D().ContentToWidget(N(ACaption)->Shape()->BoundsRect());
    return View()->viewport()->rect().contains(QRect(D().mapTo(View()->viewport(), box.topLeft()), box.size()));
  };
  // A chain runs right in a transition diagram and down in a PAD chart; the
  // column of siblings is too tall to fit even at the smallest zoom.
  std::string chain = "z";
  // Wraps from the inside out: z, c0(z), c1(c0(z)) and so on up to c11, which puts z 13 levels
  // below A.
  for (int i = 0; i < 12; ++i) chain = "c" + std::to_string(i) + "(" + chain + ")";
  std::string column;
  // Every sibling brings its own leading comma, so the column can be appended directly to the
  // chain inside A's brackets.
  for (int i = 0; i < 120; ++i) column += ",s" + std::to_string(i);
  Build("A(" + chain + column + ")", "A");
  QApplication::processEvents();
  // One target for each direction: z lies at the far end of the chain, s119 at the end of the
  // column.
  for (const std::string& target : {std::string("z"), std::string("s119")}) {
    SCOPED_TRACE(target);
    // Each pass starts again at 100 % with the target selected and visible; otherwise the checks
    // after it would say nothing about fitting or switching. The last step returns to the
    // transition diagram for the next pass.
    View()->SetZoom(1.0);
    View()->SelectNode(N(target));
    ASSERT_TRUE(inView(target));
    Form->FFitToWindow_mitem->trigger();
    EXPECT_TRUE(inView(target)) << "fit, zoom " << View()->Zoom();
    Form->FPAD_mitem->trigger();
    EXPECT_TRUE(inView(target)) << "PAD";
    Form->FTransitionDiagram_mitem->trigger();
    EXPECT_TRUE(inView(target)) << "transition";
  }
}

TEST_F(Zoom, ClicksAndRightClicksHitTheBoxAsTheZoomShowsIt) {
  // One zoom below and one above 100 %, so that a hit test that ignored the scale or applied it
  // the wrong way round would miss the box.
  for (const double zoom : {0.5, 2.5}) {
    Build("A(B,C)", "A");
    View()->SetZoom(zoom);
    SCOPED_TRACE(zoom);
    const QPoint c = D().ContentToWidget(N("C")->Shape()->BoundsRect().center());
    QContextMenuEvent right(QContextMenuEvent::Mouse, c, D().mapToGlobal(c));
    QApplication::sendEvent(&D(), &right);
    EXPECT_EQ(Selected(), "C");
    ASSERT_EQ(QApplication::activePopupWidget(), static_cast<QWidget*>(Form->FEdit_menu));
    // The menu is closed before the left click, so that no open popup stands between the click and
    // the diagram.
    Form->FEdit_menu->close();
    QTest::mouseClick(&D(), Qt::LeftButton, {}, D().ContentToWidget(N("B")->Shape()->BoundsRect().center()));
    EXPECT_EQ(Selected(), "B");
  }
}

TEST_F(Zoom, TheCaptionEditorTakesTheZoomedBoxAndFontButCompositionKeepsTheKeys) {
  Build("A(B,C)", "B");
  Keys("Return");
  ASSERT_TRUE(Editing());
  // The font at 100 % is the base for every later comparison; sizes are always derived from it, so
  // rounding does not add up from step to step.
  const QFont unzoomed = Editor()->FEditor->font();
  QInputMethodEvent preedit(QStringLiteral("にほん"), {});
  QApplication::sendEvent(QApplication::focusWidget(), &preedit);
  Press(Qt::Key_Plus);
  EXPECT_EQ(View()->Zoom(), 1.0);  // the key belongs to the composition
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本"));
  QApplication::sendEvent(QApplication::focusWidget(), &commit);
  QTest::qWait(TKRTComposition::EndGraceMs + 20);

  // Leads through 110, 125, 100 and 90 %. The editor has to stay open all the while and follow the
  // box.
  for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0, Qt::Key_Minus}) {
    Press(key);
    const double zoom = View()->Zoom();
    SCOPED_TRACE(zoom);
    ASSERT_TRUE(Editing());
    const QRect box = D().ContentToWidget(N("B")->Shape()->BoundsRect());
    // The gap is scaled and rounded on its own: a gap of 10 at 125 % would give 12.5 and so 13.
    const int gap = int(std::lround(View()->Gap() * zoom));
    // The editor's geometry is in viewport coordinates, hence the mapping. It is larger than the
    // box by one gap in width and height.
    EXPECT_EQ(Editor()->geometry(), QRect(D().mapTo(View()->viewport(), box.topLeft()), box.size() + QSize(gap, gap)));
    const QFont font = Editor()->FEditor->font();
    // A QFont is sized in pixels or in points, and pixelSize() is -1 for the latter. The unit in
    // use is the one that must scale; whole pixels are rounded and never fall below 1.
    if (unzoomed.pixelSize() > 0)
      EXPECT_EQ(font.pixelSize(), std::max(1, int(std::lround(unzoomed.pixelSize() * zoom))));
    else
      EXPECT_DOUBLE_EQ(font.pointSizeF(), unzoomed.pointSizeF() * zoom);
  }
  Keys("Esc");
  // Zooming during the edit lost nothing: the composed text is in the caption once Esc has ended
  // it.
  EXPECT_EQ(Tree(), "A(日本B,C)");
}

}  // namespace
