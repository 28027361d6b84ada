#include "LMStatusInfo.h"

#include <QLabel>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTimer>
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
  const int head = (AMax - 1) / 2;
  const int tail = AMax - 1 - head;
  return AText.left(head) + QStringLiteral("…") + AText.right(tail);
}

QString LMCaptionPath(const TKRTScreenTransition* ANode) {
  std::vector<QString> parts;
  for (const TKRTScreenTransition* n = ANode; n; n = n->Parent()) {
    const QString caption = QString::fromStdString(n->Caption());
    const QString firstLine = caption.left(caption.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
    parts.push_back(LMShortened(firstLine, MaxCaptionInPath));
  }
  QString path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!path.isEmpty()) path += QStringLiteral(" › ");
    path += *it;
  }
  return LMShortened(path, MaxPath);
}

TLMStatusInfo::TLMStatusInfo(QWidget& AWindow, TLNNotebook& ANotes, QStatusBar& AStatusBar)
    : QObject(&AWindow), FWindow(AWindow), FNotes(ANotes) {
  FPath_lbl = new QLabel(&AStatusBar);
  FPath_lbl->setObjectName(QStringLiteral("FPath_lbl"));
  FCount_lbl = new QLabel(&AStatusBar);
  FCount_lbl->setObjectName(QStringLiteral("FCount_lbl"));
  AStatusBar.addWidget(FCount_lbl);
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
