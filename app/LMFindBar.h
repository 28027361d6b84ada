#pragma once
// The find bar under the tool bar: it searches the captions of every sheet
// of the note on show as the user types, selects a match (showing its sheet
// when needed) and counts matches as "3 / 17". Return and Shift+Return go to
// the next and previous match, wrapping around with a note in the status
// bar, which the next step replaces by the count; Escape closes the bar and gives the focus back to the diagram. The
// place among the matches follows the selection, so moving around the
// diagram between two searches goes on from the box selected.

#include <QFrame>
#include <QString>

#include "LMFindText.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
class TLNNotebook;

class TFLMFindBar : public QFrame {
  Q_OBJECT

 public:
  TFLMFindBar(TLNNotebook& ANotes, QStatusBar* AStatusBar, QWidget* AParent);

  // Shows the bar with the focus in its text, all of it selected.
  void Open();
  // Hides the bar; the focus goes back to the diagram on show.
  void Close();
  void FindNext() { Go(+1); }
  void FindPrior() { Go(-1); }

  QLineEdit* FFind_ed = nullptr;
  QLabel* FCount_lbl = nullptr;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // ADirection 0 stays on a match at the selection, +1 and -1 step.
  void Go(int ADirection);
  // A note in the status bar for a while.
  void ShowNote(const QString& AText);

  TLNNotebook& FNotes;
  QStatusBar* FStatusBar;
  // The bar's last note in the status bar; while it is on show, steps update it.
  QString FNote;
  TLMFindIndex FIndex;
  // Keeps the index current for the note on show, so that the first key of
  // a search finds it ready: a look every moment, and slices of a few
  // milliseconds between events while there is work.
  QTimer* FPrepare_timer = nullptr;
  void PrepareIndex();
};

// The status bar's notes when a search goes round the end of the note.
extern const char* const LMFindWrappedToStart;
extern const char* const LMFindWrappedToEnd;
