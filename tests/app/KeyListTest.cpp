// The key list against the menus: every menu item that shows a key (its
// short cut, or the key map's key after the tab) is chosen on one fresh
// window and its key pressed on another, and the two windows must end alike.
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <sstream>

#include "AppFixture.h"
#include "KRTTabBar.h"
#include "LMClipboard.h"
#include "LMFindBar.h"
#include "LMHelpWindow.h"

namespace {

class KeyList : public AppFixture {
 protected:
  // A named note of two sheets, a change taken back (so that both undo and
  // redo have a step), B selected, and text on the clipboard.
  void Fresh() {
    Start({QString::fromStdString(WriteNote("start.lumo", "A"))});
    ShowForm();
    Build("A(B(C),D) E", "A");
    Note()->AddNewSheet();
    Note()->TabBar()->SetSelectIndex(0);
    Keys("Tab x Esc Ctrl+Z");
    View()->SelectNode(N("B"));
    auto* data = new QMimeData;
    data->setText(QStringLiteral("pasted"));
    QApplication::clipboard()->setMimeData(data);
    Q.Log.clear();
  }

  // The item at the key list's path ("編集 › 切り取り"), or nullptr.
  QAction* Item(const QString& APath) const {
    std::function<QAction*(const QMenu&, const QString&)> find = [&](const QMenu& AMenu, const QString& AAt) {
      for (QAction* item : AMenu.actions()) {
        const QString path = AAt + QStringLiteral(" › ") + LMPlainCaption(item->text());
        if (item->menu()) {
          if (QAction* found = find(*item->menu(), path)) return found;
        } else if (path == APath) {
          return item;
        }
      }
      return static_cast<QAction*>(nullptr);
    };
    for (const QAction* menu : Form->menuBar()->actions())
      if (menu->menu())
        if (QAction* found = find(*menu->menu(), LMPlainCaption(menu->text()))) return found;
    return nullptr;
  }

  // Runs AAct and answers what the window holds afterwards: each note with
  // its sheets, the selection, the histories, the questions asked, the
  // dialogs and windows shown (each dismissed), the clipboard, the saved
  // file, the zoom, the find bar and the status bar.
  std::string Outcome(const std::function<void()>& AAct) {
    std::vector<std::string> dialogs;
    QTimer dismiss;
    dismiss.setInterval(20);
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      dialogs.push_back(std::string(modal->metaObject()->className()) + " " + modal->windowTitle().toStdString());
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    });
    dismiss.start();
    AAct();
    QApplication::processEvents();
    dismiss.stop();

    std::ostringstream out;
    for (const std::string& d : dialogs) out << "dialog: " << d << "\n";
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != Form.get() && w->isVisible() && !qobject_cast<QMenu*>(w)) {
        out << "window: " << w->metaObject()->className() << " " << w->windowTitle().toStdString() << "\n";
        w->close();
      }
    for (const std::string& line : Q.Log) out << "asked: " << line << "\n";
    out << "window shown: " << Form->isVisible() << "\n";
    out << "notes: " << Notes().NoteCount() << ", on show " << Notes().SelectIndex() << "\n";
    for (int n = 0; n < Notes().NoteCount(); ++n) {
      TLNNote* note = Notes().Notes(n);
      out << "note " << note->FileName() << (note->Modified() ? " modified" : "") << "\n";
      for (int i = 0; i < note->SheetCount(); ++i) {
        const TLNSheet* sheet = note->Sheets(i);
        out << "  sheet " << sheet->Caption() << ": "
            << (sheet == note->CurrentSheet() ? note->Diagram()->Diagram()->JSONText() : sheet->DiagramText())
            << "\n";
      }
    }
    if (Note()) {
      const TLNSelection s = Note()->CurrentSelection();
      out << "selected: sheet " << s.Sheet << " at";
      for (int i : s.Node.Indexes()) out << " " << i;
      out << (Editing() ? ", editing" : "") << "\n";
      out << "commands:";
      for (const std::string& h : History()) out << " " << h;
      const TLNUndoStack& steps = Note()->UndoStack();
      out << "\nsteps: " << steps.Index() << " of " << steps.Count() << ", undo " << steps.UndoName() << ", redo "
          << steps.RedoName() << "\n";
      out << "zoom: " << View()->Zoom() << "\n";
    }
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    out << "clipboard: " << (clip ? clip->formats().join(QLatin1Char(' ')).toStdString() : "") << "\n"
        << (clip ? clip->data(LNClipboard::kShapesMime).toStdString() + "\n" + clip->text().toStdString() : "")
        << "\n";
    out << "file: " << ReadFile(Path("start.lumo")) << "\n";
    out << "find bar: " << Form->FFind_bar->isVisible() << "\n";
    out << "status: " << Form->StatusBar1->currentMessage().toStdString() << "\n";
    return out.str();
  }
};

TEST_F(KeyList, EveryKeyAMenuItemShowsDoesWhatTheItemDoes) {
  Fresh();
  std::vector<TLMHelpRow> rows;
  for (const TLMHelpRow& r : LMHelpRows(*Form->menuBar(), nullptr))
    if (r.Where == QStringLiteral("メニュー")) rows.push_back(r);
  ASSERT_FALSE(rows.empty());
  for (const TLMHelpRow& r : rows) {
    SCOPED_TRACE(r.Key.toStdString() + " " + r.Does.toStdString());
    const QKeySequence sequence = QKeySequence::fromString(r.Key, QKeySequence::NativeText);
    ASSERT_EQ(sequence.count(), 1);
    const QKeyCombination key = sequence[0];

    Fresh();
    QAction* item = Item(r.Does);
    ASSERT_NE(item, nullptr);
    const std::string chosen = Outcome([item] { item->trigger(); });

    Fresh();
    const std::string pressed = Outcome([&] {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
      QTest::keyClick(target, key.key(), key.keyboardModifiers());
    });
    EXPECT_EQ(pressed, chosen);
  }
}

}  // namespace
