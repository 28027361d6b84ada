// Random input on the real main window: key presses, typed and composed
// text, clicks, double and right clicks and drags on boxes, tabs, scroll bars
// and arrows, the sheet popup and the edit menu, the window's own keys (find,
// sheets, new and close note, zoom, save and save as) and Ctrl+wheel, the
// note's file changed by another program and the buttons of the bar that
// tells of it, the code import and export with the warnings' list, with a
// clipboard that holds anything or nothing. After every
// event the note must be sound: its tabs and sheets agree, the sheet on show
// is the one selected (at the zoom it was left at), no sheet but the one left
// takes the diagram on show, the forest is consistent, a hidden caption
// editor holds no focus; and now and then a save and a reload give the same
// note. LUMORA_RANDOM_SEED and LUMORA_RANDOM_EVENTS choose the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ForestCheck.h"
#include "KRTBoxFlowScrollDiagram.h"
#include "KRTTabBar.h"
#include "KRTTabScrollButtons.h"
#include "LMChangedOnDiskBar.h"
#include "LMFileWatch.h"
#include "LMImportWarnings.h"
#include "LMMainForm.h"
#include "LMNotebook.h"
#include "LMShapeEditor.h"

namespace {

using TNode = TKRTScreenTransition;

unsigned long EnvNumber(const char* AName, unsigned long ADefault) {
  const QByteArray value = qgetenv(AName);
  bool ok = false;
  const unsigned long n = value.toULong(&ok);
  return ok ? n : ADefault;
}

class RandomInput : public ::testing::Test {
 protected:
  RandomInput() : Rng(Seed) {
    TLMMainFormOptions options;
    options.Questions = &Q;
    options.UseSettings = false;
    Form = std::make_unique<TFLMMainForm>(options);
    Form->resize(900, 700);
    Form->show();
    QApplication::setActiveWindow(Form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  ~RandomInput() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  // --- the window's parts
  TLNNote* Note() const { return Form->Notes().CurrentNote(); }
  TKRTBoxFlowScrollDiagram* View() const { return Form->Notes().CurrentDiagram(); }
  TKRTBoxFlowDiagram* D() const { return View() ? View()->Diagram() : nullptr; }
  TKRTTabBar* Tabs() const { return Note() ? Note()->TabBar() : nullptr; }
  bool Editing() const { return Note() && Note()->IsEditingCaption(); }
  bool Renaming() const { return Tabs() && Tabs()->IsEditing(); }

  int Pick(int ACount) { return std::uniform_int_distribution<int>(0, ACount - 1)(Rng); }
  bool Chance(int APercent) { return Pick(100) < APercent; }

  // Where a key goes: an open popup menu first, as the window system does.
  QWidget* KeyTarget() const {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
  }

  // The boxes whose centre is on show, in the diagram widget's coordinates.
  std::vector<QPoint> VisibleBoxes() const {
    std::vector<QPoint> out;
    if (!D()) return out;
    const QRect shown = D()->WidgetToContent(QRect(D()->mapFrom(View()->viewport(), QPoint(0, 0)),
                                                   View()->viewport()->size()));
    for (const TNode* n : ForestNodes(*D())) {
      const QPoint centre = n->Shape()->BoundsRect().center();
      if (shown.contains(centre)) out.push_back(D()->ContentToWidget(centre));
    }
    return out;
  }
  QPoint TabCentre(int AIndex) const {
    const TRect r = Tabs()->Tabs().Items(AIndex)->Rect();
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  std::vector<int> DrawnTabs() const {
    std::vector<int> out;
    if (!Tabs()) return out;
    for (int i = 0; i < Tabs()->Tabs().Count(); ++i) {
      const TRect r = Tabs()->Tabs().Items(i)->Rect();
      if (r.Right > 0 && r.Left < Tabs()->width() && !r.IsEmpty()) out.push_back(i);
    }
    return out;
  }

  // --- the events
  void Key(Qt::Key AKey, Qt::KeyboardModifiers AMods, const std::string& AName) {
    Log(AName);
    Stepped = (AMods & Qt::ControlModifier) && (AKey == Qt::Key_Z || AKey == Qt::Key_Y);
    QTest::keyClick(KeyTarget(), AKey, AMods);
  }
  void Text(const QString& AText) {
    Log("type " + AText.toStdString());
    for (const QChar c : AText) {
      if (c.unicode() < 0x80 && c.isLetterOrNumber())
        QTest::keyClicks(KeyTarget(), QString(c));
      else
        QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  // A composition as an input method delivers it: pre-edit text, and now or
  // some events later the commit; keys in between belong to the composition.
  void Compose(const QString& AText) {
    QWidget* target = KeyTarget();
    if (!target->testAttribute(Qt::WA_InputMethodEnabled)) return;
    if (Chance(50)) {
      Log("pre-edit " + AText.toStdString());
      QInputMethodEvent preedit(AText, {});
      QApplication::sendEvent(target, &preedit);
      if (Chance(50)) return;
    }
    Log("commit " + AText.toStdString());
    QInputMethodEvent commit;
    commit.setCommitString(AText);
    QApplication::sendEvent(target, &commit);
  }
  void Clipboard() {
    auto* data = new QMimeData;
    switch (Pick(4)) {
      case 0: Log("clipboard empty"); break;
      case 1: Log("clipboard text"); data->setText(QStringLiteral("貼\r\npaste\tme")); break;
      case 2: {
        Log("clipboard picture");
        QImage picture(3, 3, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        data->setImageData(picture);
        break;
      }
      default: Log("clipboard foreign"); data->setData(QStringLiteral("application/x-foreign"), "\x01\x02");
    }
    QApplication::clipboard()->setMimeData(data);
  }
  void ClickBox(Qt::MouseButton AButton, bool ADouble) {
    const std::vector<QPoint> boxes = VisibleBoxes();
    if (boxes.empty()) return;
    const QPoint at = boxes[size_t(Pick(int(boxes.size())))];
    Log(std::string(ADouble ? "double " : "") + (AButton == Qt::RightButton ? "right " : "") + "click box");
    if (ADouble)
      QTest::mouseDClick(D(), AButton, {}, at);
    else
      QTest::mouseClick(D(), AButton, {}, at);
    // A right click on a box offers the edit menu.
    ClosePopup();
  }
  void DragBox() {
    const std::vector<QPoint> boxes = VisibleBoxes();
    if (boxes.size() < 2) return;
    const QPoint from = boxes[size_t(Pick(int(boxes.size())))];
    const QPoint to = boxes[size_t(Pick(int(boxes.size())))];
    Log("drag box");
    QTest::mousePress(D(), Qt::LeftButton, {}, from);
    QTest::mouseMove(D(), from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(D(), to);
    QTest::mouseRelease(D(), Qt::LeftButton, {}, to);
  }
  void ClickTab(Qt::MouseButton AButton, bool ADouble) {
    const std::vector<int> drawn = DrawnTabs();
    if (drawn.empty()) return;
    const QPoint at = TabCentre(drawn[size_t(Pick(int(drawn.size())))]);
    Log(std::string(ADouble ? "double " : "") + (AButton == Qt::RightButton ? "right " : "") + "click tab");
    if (ADouble)
      QTest::mouseDClick(Tabs(), AButton, {}, at);
    else
      QTest::mouseClick(Tabs(), AButton, {}, at);
  }
  void DragTab() {
    const std::vector<int> drawn = DrawnTabs();
    if (drawn.size() < 2) return;
    const QPoint from = TabCentre(drawn[size_t(Pick(int(drawn.size())))]);
    const QPoint to = TabCentre(drawn[size_t(Pick(int(drawn.size())))]);
    Log("drag tab");
    QTest::mousePress(Tabs(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Tabs(), from + QPoint(0, QApplication::startDragDistance() + 1));
    QTest::mouseMove(Tabs(), to);
    // Now and then something else ends the drag: a right click, a popup.
    if (Chance(30)) {
      Log("right click during the drag");
      QTest::mouseClick(Tabs(), Qt::RightButton, {}, to);
      ClosePopup();
    }
    QTest::mouseRelease(Tabs(), Qt::LeftButton, {}, to);
  }
  void ScrollBar() {
    if (!View()) return;
    QScrollBar* bar = Chance(50) ? View()->verticalScrollBar() : View()->horizontalScrollBar();
    if (!bar->isVisible()) return;
    Log("click scroll bar");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(Pick(bar->width()), Pick(bar->height())));
  }
  void TabArrow() {
    if (!Tabs()) return;
    TKRTTabScrollButtons* arrows = Tabs()->ScrollButtons();
    QToolButton* b = Chance(50) ? arrows->LeftButton() : arrows->RightButton();
    if (!b->isEnabled()) return;
    Log("tab arrow");
    b->click();
  }
  // ソースコードから取り込み… (a small source with a region that does not
  // parse, the note's name given or not, or nothing chosen), コードとして書き出し…
  // (a language and extent, then a file in the temporary folder, or
  // cancelled at either question), or a line of the import warnings' list.
  void CodeItem() {
    QListWidget* warnings = Form->FImportWarnings->FWarnings_list;
    const int r = Pick(3);
    if (r == 0) {
      const QString source = Dir.filePath(QStringLiteral("src.c"));
      QFile file(source);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Trail();
      file.write("int main(void) {\n    int x = 1;\n    x = = 2;\n    return x;\n}\n");
      file.close();
      if (Chance(70)) Q.SourceFiles.push_back({source.toStdString()});
      if (Chance(70)) Q.SaveFiles.push_back(NewFileName());
      Log("import code");
      Form->FImportCode_mitem->trigger();
    } else if (r == 1) {
      if (Chance(70)) {
        Q.CodeExports.push_back({kLCLanguages[Pick(int(std::size(kLCLanguages)))], Chance(50)});
        if (Chance(70)) Q.SaveFiles.push_back(Dir.filePath(QStringLiteral("out%1.txt").arg(++Files)).toStdString());
      }
      Log("export code");
      Form->FExportCode_mitem->trigger();
    } else if (Form->FImportWarnings->isVisible() && warnings->count() > 0) {
      Log("warning line");
      warnings->setFocus();
      warnings->setCurrentRow(Pick(warnings->count()));
      QTest::keyClick(warnings, Qt::Key_Return);
    }
    Q.SourceFiles.clear();
    Q.SaveFiles.clear();
    Q.CodeExports.clear();
  }
  // A menu item of the window, never one that opens a file or an export dialog.
  void MenuItem() {
    std::vector<QAction*> items;
    // The document menu: the kind, the sheets and their order.
    for (const QMenu* menu : {Form->FEdit_menu, Form->FDocument_menu})
      for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isEnabled()) items.push_back(a);
    items.push_back(Form->FFold_mitem);
    items.push_back(Form->FUnfold_mitem);
    if (Chance(5)) items.push_back(Form->FNewFile_mitem);
    QAction* a = items[size_t(Pick(int(items.size())))];
    Log("menu " + a->text().toStdString());
    Stepped = a == Form->FUndo_mitem || a == Form->FRedo_mitem;
    a->trigger();
  }
  // The window's own keys that open no dialog: find, sheets, new and close.
  void StandardKey() {
    const struct {
      Qt::Key Key;
      Qt::KeyboardModifiers Mods;
      const char* Name;
    } keys[] = {
        {Qt::Key_F, Qt::ControlModifier, "Ctrl+F"},          {Qt::Key_F3, Qt::NoModifier, "F3"},
        {Qt::Key_F3, Qt::ShiftModifier, "Shift+F3"},         {Qt::Key_PageDown, Qt::ControlModifier, "Ctrl+PgDown"},
        {Qt::Key_PageUp, Qt::ControlModifier, "Ctrl+PgUp"},  {Qt::Key_N, Qt::ControlModifier, "Ctrl+N"},
        {Qt::Key_W, Qt::ControlModifier, "Ctrl+W"},          {Qt::Key_F7, Qt::NoModifier, "F7"},
        {Qt::Key_F7, Qt::ShiftModifier, "Shift+F7"},          {Qt::Key_T, Qt::ControlModifier, "Ctrl+T"},
        {Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+PgUp"},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+PgDown"},
    };
    const auto& k = keys[Pick(int(std::size(keys)))];
    // Now and then a modified note is closed too: without saving, or saved
    // first (an unnamed one given a name or not).
    if (k.Key == Qt::Key_W && Chance(30)) {
      Q.CloseAnswers.push_back(Chance(50) ? TLMCloseAnswer::Save : TLMCloseAnswer::Discard);
      if (Chance(50)) Q.SaveFiles.push_back(NewFileName());
    }
    Key(k.Key, k.Mods, k.Name);
    Q.CloseAnswers.clear();
    Q.SaveFiles.clear();
  }
  // The zoom: its keys, the wheel with Ctrl over the diagram, or the fit item.
  void Zoom() {
    if (!D()) return;
    const int r = Pick(6);
    if (r < 4) {
      static const Qt::Key keys[] = {Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus, Qt::Key_0};
      return Key(keys[r], Qt::ControlModifier, QKeySequence(Qt::CTRL | keys[r]).toString().toStdString());
    }
    if (r == 4) {
      Log("fit to window");
      return Form->FFitToWindow_mitem->trigger();
    }
    const QPoint at(Pick(std::max(1, D()->width())), Pick(std::max(1, D()->height())));
    const int delta = Chance(50) ? 120 : -120;
    Log("ctrl wheel " + std::to_string(delta));
    QWheelEvent wheel(at, D()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(D(), &wheel);
  }
  void SwitchNote() {
    const int count = Form->FNotebook->count();
    if (count < 2) return;
    Log("switch note");
    Form->FNotebook->setCurrentIndex(Pick(count));
  }
  // Ctrl+S, or Ctrl+Shift+S, which always asks for a name: given one
  // (a new file) or cancelled.
  void Save() {
    const bool saveAs = Chance(30);
    const std::string name = Chance(50) ? NewFileName() : std::string();
    if (!name.empty()) Q.SaveFiles.push_back(name);
    const bool named = Note() && !Note()->FileName().empty();
    if (saveAs)
      Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+S");
    else
      Key(Qt::Key_S, Qt::ControlModifier, "Ctrl+S");
    // An answer the key did not ask for (a rename took it) is not kept for later.
    Q.SaveFiles.clear();
    if (Note() && (saveAs ? !name.empty() && Note()->FileName() == name : named || !Note()->FileName().empty())) Saved();
  }
  // Another program touches the note's file: a note without unsaved changes
  // is asked whether to read it again, one with changes shows its bar; or
  // one of the bar's buttons, when it shows.
  void ChangedOnDisk() {
    if (!Note()) return;
    TLMChangedOnDiskBar* bar = TLMChangedOnDiskBar::Find(*Note()->Page());
    if (bar && bar->isVisible() && Chance(70)) {
      QPushButton* button = Chance(50) ? bar->FReload_btn : bar->FIgnore_btn;
      Log("bar " + button->text().toStdString());
      QTest::mouseClick(button, Qt::LeftButton);
      if (button == bar->FReload_btn) Reloaded();
      return;
    }
    if (Note()->FileName().empty()) return;
    Log("file changed elsewhere");
    QFile file(QString::fromStdString(Note()->FileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << Trail();
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(1),
                                 QFileDevice::FileModificationTime));
    file.close();
    const bool reload = Chance(50);
    if (reload) Q.Answers.push_back(true);
    Form->FileWatch().CheckNow();
    if (reload && Q.Answers.empty()) Reloaded();
    Q.Answers.clear();
  }
  // A reload made the note's sheets anew; a new one may lie where an old one was.
  void Reloaded() {
    Reload = true;
    for (int i = 0; i < Note()->SheetCount(); ++i) SheetZooms.erase(Note()->Sheets(i));
    LastShown.erase(Note());
  }
  // An open popup menu: one of its items, or closed.
  void ClosePopup() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    std::vector<QAction*> items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isEnabled() && !a->menu()) items.push_back(a);
    menu->close();
    if (items.empty() || Chance(30)) return;
    QAction* a = items[size_t(Pick(int(items.size())))];
    Log("popup " + a->text().toStdString());
    a->trigger();
  }

  void OneEvent() {
    Stepped = false;
    Reload = false;
    const int boxes = D() ? D()->ShapeCount() : 0;
    // The diagrams stay small enough for every check after every event.
    const int growth = boxes > 120 ? 2 : 10;
    const int r = Pick(100);
    if (r < growth) return Key(Qt::Key_Tab, {}, "Tab");
    if (r < 14) return Key(Qt::Key_Insert, Chance(50) ? Qt::ControlModifier : Qt::NoModifier, "Insert");
    if (r < 22) {
      if (Chance(25)) return Key(Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete");
      return Key(Qt::Key_Delete, {}, "Delete");
    }
    if (r < 34) {
      // With Alt: move among the siblings, fold and unfold.
      static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
      const Qt::Key arrow = arrows[Pick(4)];
      if (Chance(30)) return Key(arrow, Qt::AltModifier, "Alt+arrow " + std::to_string(arrow));
      return Key(arrow, {}, "arrow");
    }
    if (r < 38) return Key(Qt::Key_Return, {}, "Return");
    if (r < 41) return Key(Qt::Key_F2, {}, "F2");
    if (r < 46) return Key(Qt::Key_Escape, {}, "Escape");
    if (r < 48) return Key(Qt::Key_Tab, Qt::ShiftModifier, "Shift+Tab");
    if (r < 53) {
      static const Qt::Key letters[] = {Qt::Key_B, Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_A, Qt::Key_Z,
                                        Qt::Key_Z, Qt::Key_Y, Qt::Key_Y, Qt::Key_Space, Qt::Key_Insert};
      const Qt::Key k = letters[Pick(11)];
      const Qt::KeyboardModifiers mods = Qt::ControlModifier | (Chance(20) ? Qt::ShiftModifier : Qt::NoModifier);
      return Key(k, mods, QKeySequence(int(mods) | k).toString().toStdString());
    }
    if (r < 55) {
      if (Chance(50)) return Key(Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert");
      return StandardKey();
    }
    if (r < 62) {
      static const char* const words[] = {"abc", "ログイン", "x", "case 1", "|", "<L>", "-->", "ﾒﾆｭｰ", "A\u00A0B"};
      return Text(QString::fromUtf8(words[Pick(9)]));
    }
    if (r < 64) return Compose(Chance(50) ? QStringLiteral("日本語") : QStringLiteral("か"));
    if (r < 65) return Clipboard();
    if (r < 71) return ClickBox(Chance(15) ? Qt::RightButton : Qt::LeftButton, Chance(30));
    if (r < 74) return DragBox();
    if (r < 79) return ClickTab(Chance(20) ? Qt::RightButton : Qt::LeftButton, Chance(20));
    if (r < 81) return DragTab();
    if (r < 83) return ScrollBar();
    if (r < 85) return TabArrow();
    if (r < 90) return Chance(10) ? CodeItem() : MenuItem();
    if (r < 91) return SwitchNote();
    if (r < 92) return Save();
    if (r < 94) {
      // The sheet popup's items, as a right click on a tab offers them.
      if (!Note()) return;
      Log("sheet popup");
      Note()->SheetPopup()->popup(Form->mapToGlobal(QPoint(10, 10)));
      return ClosePopup();
    }
    if (r < 95) return ChangedOnDisk();
    if (r < 96) {
      // The caption editor's caret timer fires now and then between keys.
      if (Editing() && Note()->CaptionEditor()->FVisibled_timer->isActive()) {
        Log("caret timer");
        Note()->CaptionEditor()->FVisibled_timerTimer();
      }
      return;
    }
    if (r < 97) return Zoom();
    // Editing keys in a caption, scrolling keys on the diagram (Ctrl+Home and Ctrl+End too).
    static const Qt::Key edits[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Backspace, Qt::Key_PageDown, Qt::Key_PageUp};
    const Qt::KeyboardModifiers mods = Chance(25) ? Qt::ControlModifier : Qt::NoModifier;
    return Key(edits[Pick(5)], mods, "edit or scroll key");
  }

  // --- the checks
  struct TShadow {
    const TLNNote* Note = nullptr;
    const TLNSheet* Shown = nullptr;
    bool Editing = false;
    std::string Live;
    std::map<const TLNSheet*, std::string> Texts;
  };
  TShadow Observe() const {
    TShadow s;
    s.Note = Note();
    if (!s.Note || !D()) return s;
    s.Shown = Note()->CurrentSheet();
    s.Editing = Editing();
    s.Live = D()->JSONText();
    for (int i = 0; i < Note()->SheetCount(); ++i) s.Texts[Note()->Sheets(i)] = Note()->Sheets(i)->DiagramText();
    return s;
  }

  void CheckSheets(const TShadow& ABefore) {
    for (int n = 0; n < Form->Notes().NoteCount(); ++n) {
      TLNNote* note = Form->Notes().Notes(n);
      ASSERT_EQ(note->TabBar()->Tabs().Count(), note->SheetCount()) << Trail();
      for (int i = 0; i < note->SheetCount(); ++i)
        ASSERT_EQ(note->TabBar()->Tabs().Items(i)->Caption(), note->Sheets(i)->Caption()) << Trail();
      const int selected = note->TabBar()->SelectIndex();
      ASSERT_TRUE(selected >= 0 && selected < note->SheetCount()) << Trail();
      ASSERT_EQ(note->CurrentSheet(), note->Sheets(selected)) << Trail();
    }
    if (!Note() || Note() != ABefore.Note || !ABefore.Shown || Reload) return;
    const TLNSheet* shown = Note()->CurrentSheet();
    for (const auto& [sheet, text] : ABefore.Texts) {
      if (sheet == ABefore.Shown || sheet == shown) continue;
      bool alive = false;
      for (int i = 0; i < Note()->SheetCount(); ++i) alive |= Note()->Sheets(i) == sheet;
      // A sheet that is neither left nor entered keeps its text.
      if (alive) ASSERT_EQ(sheet->DiagramText(), text) << Trail();
    }
    if (shown == ABefore.Shown) return;
    // A switch: the diagram on show is the sheet entered (an undo or a redo
    // then takes back or makes its step there), and the sheet left took what
    // was on show.
    if (!Editing() && !Stepped) ASSERT_EQ(D()->JSONText(), shown->DiagramText()) << "switched sheets" << Trail();
    if (!ABefore.Editing && ABefore.Texts.count(ABefore.Shown)) {
      for (int i = 0; i < Note()->SheetCount(); ++i)
        if (Note()->Sheets(i) == ABefore.Shown)
          ASSERT_EQ(ABefore.Shown->DiagramText(), ABefore.Live) << "the sheet left" << Trail();
    }
  }

  // What the note's file would hold, but the selected sheet and scroll place.
  std::string Content(TLNNote* ANote) const {
    std::string text;
    for (int i = 0; i < ANote->SheetCount(); ++i) {
      const TLNSheet* sheet = ANote->Sheets(i);
      text += sheet->Caption() + '\0';
      text += (sheet == ANote->CurrentSheet() ? ANote->Diagram()->JSONText() : sheet->DiagramText()) + '\0';
    }
    return text;
  }
  // A note is modified whenever its content differs from what it held when
  // it was last saved, opened or made.
  void CheckModifiedMark() {
    // A closed note's place may go to a new one.
    std::map<const TLNNote*, std::string> open;
    for (int n = 0; n < Form->Notes().NoteCount(); ++n) {
      const auto it = CleanContent.find(Form->Notes().Notes(n));
      if (it != CleanContent.end()) open.insert(*it);
    }
    CleanContent.swap(open);
    for (int n = 0; n < Form->Notes().NoteCount(); ++n) {
      TLNNote* note = Form->Notes().Notes(n);
      const auto clean = CleanContent.find(note);
      if (clean == CleanContent.end()) {
        ASSERT_FALSE(note->Modified()) << "a new note" << Trail();
        CleanContent[note] = Content(note);
      } else if (!note->Modified()) {
        ASSERT_EQ(Content(note), clean->second) << "content changed without the modified mark" << Trail();
      }
    }
  }
  // Each sheet comes back at the zoom it was left at, however it was left
  // (its note need not be the one on show then).
  void CheckSheetZooms() {
    if (!Note() || !View()) return;
    const TLNSheet* shown = Note()->CurrentSheet();
    auto& last = LastShown[Note()];
    if (last.first && last.first != shown) {
      SheetZooms[last.first] = last.second;
      const auto left = SheetZooms.find(shown);
      if (left != SheetZooms.end()) ASSERT_EQ(View()->Zoom(), left->second) << "zoom of the sheet entered" << Trail();
    }
    last = {shown, View()->Zoom()};
  }
  // A sheet that left every note (deleted, or its note closed) may be freed
  // and its address taken by a new sheet.
  void ForgetGoneSheets() {
    std::set<const TLNSheet*> present;
    for (int n = 0; n < Form->Notes().NoteCount(); ++n)
      for (int i = 0; i < Form->Notes().Notes(n)->SheetCount(); ++i) present.insert(Form->Notes().Notes(n)->Sheets(i));
    for (auto it = SheetZooms.begin(); it != SheetZooms.end();)
      it = present.count(it->first) ? std::next(it) : SheetZooms.erase(it);
    for (auto it = LastShown.begin(); it != LastShown.end();)
      it = present.count(it->second.first) ? std::next(it) : LastShown.erase(it);
  }
  // After a save: what the note holds now is its clean state.
  void Saved() {
    if (Note() && !Note()->Modified()) CleanContent[Note()] = Content(Note());
  }

  void CheckAfterEvent(const TShadow& ABefore) {
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(CheckSheets(ABefore));
    ASSERT_NO_FATAL_FAILURE(CheckSheetZooms());
    ForgetGoneSheets();
    if (D()) ASSERT_EQ(ForestFault(*D()), "") << Trail();
    // The selected box is always on show, never folded away.
    if (D()) ASSERT_FALSE(D()->IsHiddenByFold(D()->SelectedNode())) << Trail();
    if (TFLMShapeEditor* editor = Note() ? Note()->CaptionEditor() : nullptr) {
      if (editor->isHidden()) ASSERT_FALSE(editor->isAncestorOf(QApplication::focusWidget())) << Trail();
    }
    ASSERT_EQ(Q.Errors(), std::vector<std::string>{}) << Trail();
    ASSERT_NO_FATAL_FAILURE(CheckModifiedMark());
  }

  // Saved, opened as another note and saved again: the same bytes.
  void CheckSaveAndReload() {
    if (!Note() || Editing() || Renaming() || QApplication::activePopupWidget()) return;
    if (Note()->FileName().empty()) Q.SaveFiles.push_back(NewFileName());
    // A file touched by the other program is overwritten, as the user may choose.
    if (Note()->FileChangedOnDisk()) Q.Answers.push_back(true);
    Form->Save();
    Q.Answers.clear();
    if (Note()->FileName().empty()) return;
    ASSERT_FALSE(Note()->Modified()) << Trail();
    Saved();
    const std::string saved = ReadFile(Note()->FileName());
    QWidget page;
    TLNNote again(&page);
    again.LoadFromFile(Note()->FileName());
    const std::string copy = NewFileName();
    again.SetFileName(copy);
    again.SaveToFile();
    ASSERT_EQ(ReadFile(copy), saved) << "a save and a reload differ" << Trail();
  }

  // --- bookkeeping
  void Log(const std::string& AEvent) {
    Recent.push_back(std::to_string(Events) + ": " + AEvent);
    if (Recent.size() > 40) Recent.pop_front();
  }
  std::string Trail() const {
    std::ostringstream s;
    s << "\nseed " << Seed << ", event " << Events << "; the last events:";
    for (const std::string& e : Recent) s << "\n  " << e;
    return s.str();
  }
  std::string NewFileName() { return Dir.filePath(QStringLiteral("n%1.lumo").arg(++Files)).toStdString(); }
  static std::string ReadFile(const std::string& APath) {
    QFile f(QString::fromStdString(APath));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
  }

  const unsigned long Seed = EnvNumber("LUMORA_RANDOM_SEED", 20261215);
  const unsigned long Count = EnvNumber("LUMORA_RANDOM_EVENTS", 12000);
  std::mt19937 Rng;
  QTemporaryDir Dir;
  TLMScriptedQuestions Q;
  std::unique_ptr<TFLMMainForm> Form;
  std::deque<std::string> Recent;
  std::map<const TLNNote*, std::string> CleanContent;
  // The zoom each sheet was left at, and each note's sheet on show with its zoom.
  std::map<const TLNSheet*, double> SheetZooms;
  std::map<const TLNNote*, std::pair<const TLNSheet*, double>> LastShown;
  unsigned long Events = 0;
  // The event was an undo or a redo, which may show another sheet and then change it.
  bool Stepped = false;
  // The event read the note's file again: its sheets are all new.
  bool Reload = false;
  int Files = 0;
};

TEST_F(RandomInput, TheNoteStaysSoundWhateverTheUserDoes) {
  ASSERT_NO_FATAL_FAILURE(CheckModifiedMark());  // the note the window starts with
  for (Events = 0; Events < Count; ++Events) {
    const TShadow before = Observe();
    OneEvent();
    ASSERT_NO_FATAL_FAILURE(CheckAfterEvent(before));
    if (Events % 250 == 249) ASSERT_NO_FATAL_FAILURE(CheckSaveAndReload());
  }
  ASSERT_NO_FATAL_FAILURE(CheckSaveAndReload());
}

}  // namespace
