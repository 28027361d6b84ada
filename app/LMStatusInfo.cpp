/*
 * Turns the current note into a window title and three status bar labels. A request made through
 * Schedule waits for the event loop, then Refresh reads the note afresh and rewrites everything,
 * so no shown text is cached here. The caption path is built by walking parents up from the
 * selected box, shortening each caption, then cutting the joined result once more if it is still
 * too long.
 */
#include "LMStatusInfo.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTZoom.h"
#include "LMNotebook.h"

namespace {
const int MaxCaptionInPath = 24;
const int MaxPath = 160;
}  // namespace

QString LMWindowTitle(const TLNNote* ANote) {
  const QString program = QStringLiteral("Lumora");
  if (!ANote) return program;
  return QString::fromStdString(ANote->GetCaption()) + QStringLiteral(" - ") + program;
}

QString LMShortened(const QString& AText, int AMax) {
  if (AText.size() <= AMax) return AText;
  // The "…" takes one of the AMax characters: for 24, 11 are kept in front and 12 behind.
  const int head = (AMax - 1) / 2;
  const int tail = AMax - 1 - head;
  return AText.left(head) + QStringLiteral("…") + AText.right(tail);
}

QString LMCaptionPath(const TKRTScreenTransition* ANode) {
  std::vector<const TKRTScreenTransition*> chain;  // from the root down to the box
  for (const TKRTScreenTransition* n = ANode; n; n = n->Parent()) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  const auto join = [&](size_t AFirst, size_t AEnd, int AStopAfter) {
    QString path;
    // Stops once the path is longer than AStopAfter, so a result within that limit is complete.
    for (size_t i = AFirst; i < AEnd && path.size() <= AStopAfter; ++i) {
      // Only the first line is shown: a long caption is not converted whole.
      const std::string& caption = chain[i]->Caption();
      // Without a line break the search gives npos, which min turns into the whole length.
      const size_t length = std::min(caption.find_first_of("\r\n"), caption.size());
      if (!path.isEmpty()) path += QStringLiteral(" › ");
      path += LMShortened(QString::fromUtf8(caption.data(), qsizetype(length)), MaxCaptionInPath);
    }
    return path;
  };
  // A deep box shows only the two ends of its path: the captions between
  // them are never read, so the status bar costs the same at any depth.
  const QString head = join(0, chain.size(), MaxPath);
  if (head.size() <= MaxPath) return head;
  // Of 160 characters, 79 go to the head, one to "…" and 80 to the tail.
  const int tailLength = MaxPath - 1 - (MaxPath - 1) / 2;
  QString tail;
  // Doubling the number of boxes taken from the end keeps the repeated joins cheap, even when
  // captions are very short.
  for (size_t count = 1;; count *= 2) {
    const size_t first = chain.size() > count ? chain.size() - count : 0;
    tail = join(first, chain.size(), INT_MAX);
    if (tail.size() >= tailLength || first == 0) break;
  }
  return head.left((MaxPath - 1) / 2) + QStringLiteral("…") + tail.right(tailLength);
}

TLMStatusInfo::TLMStatusInfo(QWidget& AWindow, TLNNotebook& ANotes, QStatusBar& AStatusBar)
    : QObject(&AWindow), FWindow(AWindow), FNotes(ANotes) {
  FPath_lbl = new QLabel(&AStatusBar);
  FPath_lbl->setObjectName(QStringLiteral("FPath_lbl"));
  FCount_lbl = new QLabel(&AStatusBar);
  FCount_lbl->setObjectName(QStringLiteral("FCount_lbl"));
  AStatusBar.addWidget(FCount_lbl);
  // The stretch of 1 gives the path the spare width.
  AStatusBar.addWidget(FPath_lbl, 1);
  FZoom_lbl = new QLabel(&AStatusBar);
  FZoom_lbl->setObjectName(QStringLiteral("FZoom_lbl"));
  AStatusBar.addPermanentWidget(FZoom_lbl);
}

void TLMStatusInfo::Schedule() {
  if (FScheduled) return;
  FScheduled = true;
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

void TLMStatusInfo::Refresh() {
  // Cleared first, so a request made during the refresh queues another one.
  FScheduled = false;
  const TLNNote* note = FNotes.CurrentNote();
  FWindow.setWindowTitle(LMWindowTitle(note));
  const TKRTBoxFlowScrollDiagram* view = note ? note->Diagram() : nullptr;
  if (!view) {
    FCount_lbl->clear();
    FPath_lbl->clear();
    FZoom_lbl->clear();
    return;
  }
  FCount_lbl->setText(QStringLiteral("図形 %1 個").arg(view->Diagram()->ShapeCount()));
  FPath_lbl->setText(LMCaptionPath(view->SelectedNode()));
  FZoom_lbl->setText(QStringLiteral("%1 %").arg(KRTZoom::Percent(view->Zoom())));
}
