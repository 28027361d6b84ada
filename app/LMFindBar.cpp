/*
 * Builds a row of search controls and leads typing, Return and the arrow buttons into one routine,
 * Go. Go brings the caption index up to date, asks it for all hits, finds the place of the
 * selected box among them, shows another sheet if the hit lies there and selects the box.
 * Meanwhile a single-shot timer that starts itself again works on the index ahead of the search.
 */
#include "LMFindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMMainFormLink.h"
#include "LMNotebook.h"

const char* const LMFindWrappedToStart = "ノートの末尾まで検索しました。先頭から続けます。";
const char* const LMFindWrappedToEnd = "ノートの先頭まで検索しました。末尾から続けます。";

namespace {

// How often the index is looked at, and the longest slice of work on it.
constexpr int PrepareLookMs = 500;
constexpr qint64 PrepareSliceMs = 3;

}  // namespace

TFLMFindBar::TFLMFindBar(TLNNotebook& ANotes, QStatusBar* AStatusBar, QWidget* AParent)
    : QFrame(AParent), FNotes(ANotes), FStatusBar(AStatusBar) {
  setObjectName(QStringLiteral("FFind_bar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(new QLabel(QStringLiteral("検索:"), this));
  FFind_ed = new QLineEdit(this);
  FFind_ed->setObjectName(QStringLiteral("FFind_ed"));
  FFind_ed->setClearButtonEnabled(true);
  FFind_ed->installEventFilter(this);
  layout->addWidget(FFind_ed, 1);
  FCount_lbl = new QLabel(this);
  FCount_lbl->setMinimumWidth(80);
  FCount_lbl->setAlignment(Qt::AlignCenter);
  layout->addWidget(FCount_lbl);
  const struct {
    const char* Text;
    const char* Hint;
    void (TFLMFindBar::*Click)();
  } buttons[] = {
      {"▲", "前を検索 (Shift+Return, Shift+F3)", &TFLMFindBar::FindPrior},
      {"▼", "次を検索 (Return, F3)", &TFLMFindBar::FindNext},
      {"×", "閉じる (Esc)", &TFLMFindBar::Close},
  };
  for (const auto& b : buttons) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(b.Text));
    button->setToolTip(QString::fromUtf8(b.Hint));
    // A click on a button leaves the focus in the text, so the user can go on typing.
    button->setFocusPolicy(Qt::NoFocus);
    // The member pointer is copied for the lambda, because the table of buttons is gone once the
    // constructor ends.
    const auto click = b.Click;
    connect(button, &QToolButton::clicked, this, [this, click] { GuardUserAction([&] { (this->*click)(); }); });
    layout->addWidget(button);
  }
  // textEdited comes from the user's typing and not from setText. Direction 0 lets a match stay
  // selected while more of its text is typed.
  connect(FFind_ed, &QLineEdit::textEdited, this, [this] { GuardUserAction([this] { Go(0); }); });
  FPrepare_timer = new QTimer(this);
  FPrepare_timer->setSingleShot(true);
  connect(FPrepare_timer, &QTimer::timeout, this, [this] { GuardUserAction([this] { PrepareIndex(); }); });
  FPrepare_timer->start(PrepareLookMs);
  hide();
}

void TFLMFindBar::PrepareIndex() {
  const TLNNote* note = FNotes.CurrentNote();
  // Without a note or diagram there is nothing to prepare, which counts as current and keeps the
  // slow pace. Unfinished work starts the timer with 0 ms, so that waiting events get their turn
  // between slices.
  const bool current = !note || !note->Diagram() || FIndex.Prepare(*note, PrepareSliceMs);
  // An edit under the walk: walking again at once would cost a whole walk
  // of a huge sheet at every key; the next look comes after a pause.
  FPrepare_timer->start(current || FIndex.Interrupted() ? PrepareLookMs : 0);
}

void TFLMFindBar::Open() {
  show();
  FFind_ed->setFocus(Qt::ShortcutFocusReason);
  FFind_ed->selectAll();
}

void TFLMFindBar::Close() {
  hide();
  TKRTBoxFlowScrollDiagram* view = FNotes.CurrentDiagram();
  if (!view) return;
  QWidget* target = view->Diagram();
  // A diagram that takes no focus leaves it to the scroll view around it.
  if (target->focusPolicy() == Qt::NoFocus) target = view;
  target->setFocus(Qt::OtherFocusReason);
}

bool TFLMFindBar::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Answering true for a key ends its handling here; all other events go on to the text field.
  if (AWatched != FFind_ed || AEvent->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(AEvent);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      GuardUserAction([&] { Go(key->modifiers() & Qt::ShiftModifier ? -1 : +1); });
      return true;
    case Qt::Key_Escape:
      Close();
      return true;
    default:
      return false;
  }
}

void TFLMFindBar::Go(int ADirection) {
  // A step with nothing to find asks for the text.
  if (ADirection != 0 && FFind_ed->text().isEmpty()) return Open();
  TLNNote* note = FNotes.CurrentNote();
  FCount_lbl->clear();
  if (!note || !note->Diagram()) return;
  // A caption being edited is part of what is searched.
  CommitCaption();
  FIndex.Update(*note);
  const std::vector<TLMFindHit> hits = FIndex.Find(FFind_ed->text());
  // Only direction 0 gets here with an empty text. The count stays blank then, instead of showing
  // "0 / 0".
  if (FFind_ed->text().isEmpty()) return;
  if (hits.empty()) {
    FCount_lbl->setText(QStringLiteral("0 / 0"));
    return;
  }
  // Where the search starts: the box selected, or before the sheet's first box.
  TLMFindHit here{note->TabBar()->SelectIndex(), -1};
  std::vector<TKRTScreenTransition*> order = LMDocumentOrder(*note->Diagram()->Diagram());
  if (const auto* selected = note->Diagram()->SelectedNode())
    here.Box = int(std::find(order.begin(), order.end(), selected) - order.begin());
  // Find lists the hits by sheet and then by box, the order these binary searches need. With hits
  // at boxes 2 and 5 of one sheet and box 2 selected, direction 0 stays at 2 and +1 goes to 5.
  // Direction -1 finds nothing earlier, so it goes round to 5.
  auto at = hits.end();
  bool wrapped = false;
  if (ADirection >= 0) {
    at = ADirection == 0 ? std::lower_bound(hits.begin(), hits.end(), here)
                         : std::upper_bound(hits.begin(), hits.end(), here);
    if (at == hits.end()) {
      at = hits.begin();
      wrapped = true;
    }
  } else {
    at = std::lower_bound(hits.begin(), hits.end(), here);
    if (at == hits.begin()) {
      at = hits.end();
      wrapped = true;
    }
    // The lower bound is the first hit not before the selection, so the previous match is one
    // back. After going round this steps from the end to the last hit, which exists because an
    // empty list has returned above.
    --at;
  }
  if (at->Sheet != here.Sheet) {
    note->TabBar()->SetSelectIndex(at->Sheet);
    // The old list holds the boxes of the sheet just left; the hit's number counts those of the
    // sheet now on show.
    order = LMDocumentOrder(*note->Diagram()->Diagram());
  }
  if (at->Box < int(order.size())) note->Diagram()->SelectNode(order[size_t(at->Box)]);
  const QString count = QStringLiteral("%1 / %2").arg(at - hits.begin() + 1).arg(hits.size());
  FCount_lbl->setText(count);
  if (wrapped)
    ShowNote(QString::fromUtf8(ADirection < 0 ? LMFindWrappedToEnd : LMFindWrappedToStart));
  else if (FStatusBar && !FNote.isEmpty() && FStatusBar->currentMessage() == FNote)
    ShowNote(count);  // a note about wrapping, still on show, would no longer be true
}

void TFLMFindBar::ShowNote(const QString& AText) {
  if (!FStatusBar) return;
  FNote = AText;
  FStatusBar->showMessage(AText, 5000);
}
