#include "LMShapeEditor.h"

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTComposition.h"

namespace {

constexpr int CARET_DELAY_MS = 50;

// The font the frame is designed with; the note replaces it by the box's.
TKRTFont DesignedFont() {
  TKRTFont f;
  f.Name = "ＭＳ ゴシック";
  f.Size = -15;
  f.CharSet = SHIFTJIS_CHARSET;
  return f;
}

QWidget* ClientAreaOf(QWidget* AOwner) {
  if (auto* view = qobject_cast<TKRTBoxFlowScrollDiagram*>(AOwner)) return view->viewport();
  return AOwner;
}

// The font's height as the component library stores it: a size in points is
// kept as the negated pixel height at the screen's resolution.
int StoredHeight(const TKRTFont& AFont, const QWidget* AWidget) {
  if (AFont.Size > 0) return -qRound(AFont.Size * AWidget->logicalDpiY() / 72.0);
  if (AFont.Size < 0) return AFont.Size;
  return -QFontInfo(AWidget->font()).pixelSize();
}

// A 16-pixel tool button picture drawn in black on white.
template <class Draw>
QIcon ToolImage(Draw ADraw) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  ADraw(p);
  return QIcon(pm);
}

// A PAD selection box, its right edge notched.
QIcon CaseImage() {
  return ToolImage([](QPainter& p) {
    p.drawPolygon(QPolygon({{1, 2}, {14, 2}, {10, 8}, {14, 13}, {1, 13}}));
  });
}

// A PAD loop box, a second bar inside its left edge.
QIcon LoopImage() {
  return ToolImage([](QPainter& p) {
    p.drawRect(1, 2, 13, 11);
    p.drawLine(4, 2, 4, 13);
  });
}

QToolButton* NewToolButton(QToolBar* ABar, const QIcon& AImage, const char* AHint) {
  auto* b = new QToolButton(ABar);
  b->setIcon(AImage);
  b->setToolTip(QString::fromUtf8(AHint));
  b->setAutoRaise(true);
  ABar->addWidget(b);
  return b;
}

}  // namespace

TFLMShapeEditor::TFLMShapeEditor(QWidget* AOwner)
    : QFrame(ClientAreaOf(AOwner)),
      FBase_pnl(new QFrame(this)),
      FToolBar(new QToolBar(FBase_pnl)),
      FCase_btn(NewToolButton(FToolBar, CaseImage(), "case")),
      FLoop_btn(NewToolButton(FToolBar, LoopImage(), "loop")),
      FEditor(new TFLMCaptionEdit(FBase_pnl)),
      FVisibled_timer(new QTimer(this)),
      FPAD_pop(new QMenu(this)),
      FCaptionType_mitem(FPAD_pop->addMenu(QString::fromUtf8("図形"))->menuAction()),
      FCase_mitem(FCaptionType_mitem->menu()->addAction(QString::fromUtf8("case 条件"))),
      FLoop_mitem(FCaptionType_mitem->menu()->addAction(QStringLiteral("loop"))) {
  auto* frameLayout = new QVBoxLayout(this);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->addWidget(FBase_pnl);

  // A panel is opaque: the diagram under the frame must not show through.
  FBase_pnl->setAutoFillBackground(true);
  SetBaseBevels(true);
  auto* panelLayout = new QVBoxLayout(FBase_pnl);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);
  panelLayout->addWidget(FToolBar);
  panelLayout->addWidget(FEditor, 1);

  FToolBar->setMovable(false);
  FToolBar->setFloatable(false);
  FToolBar->setIconSize(QSize(16, 16));
  connect(FCase_btn, &QToolButton::clicked, this, [this] { FCase_btnClick(); });
  connect(FLoop_btn, &QToolButton::clicked, this, [this] { FLoop_btnClick(); });
  connect(FCase_mitem, &QAction::triggered, this, [this] { FCase_mitemClick(); });
  connect(FLoop_mitem, &QAction::triggered, this, [this] { FLoop_mitemClick(); });

  FEditor->setFrameShape(QFrame::Box);
  FEditor->setLineWidth(1);
  FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
  FEditor->OnKeyDown = [this](TKRTObject* s, int& k, Qt::KeyboardModifiers m) {
    FEditorKeyDown(s, k, m);
  };
  ApplyEditorSettings();
  SetEditorFont(DesignedFont());
  // The view re-places a shown frame over its box at a new zoom; the frame
  // then grows by the zoomed Gap again and its text takes the zoomed size.
  if (auto* view = qobject_cast<TKRTBoxFlowScrollDiagram*>(AOwner)) {
    connect(view, &TKRTBoxFlowScrollDiagram::ZoomChanged, this, [this] {
      ApplyZoomToFont();
      if (!isHidden()) FitToView();
    });
  }
  // Whoever focuses the frame (the diagram, when it shows it) focuses the text.
  setFocusProxy(FEditor);

  FVisibled_timer->setSingleShot(true);
  FVisibled_timer->setInterval(CARET_DELAY_MS);
  connect(FVisibled_timer, &QTimer::timeout, this, [this] { FVisibled_timerTimer(); });
  // Hidden until the diagram shows it over a box, also when its parent is
  // shown first: a frame brought up with its parent would skip the fitting.
  hide();
}

void TFLMShapeEditor::SetEditorFont(const TKRTFont& AFont) {
  FEditorFont = AFont;
  ApplyZoomToFont();
  QPalette p = FEditor->palette();
  p.setColor(QPalette::Text, ColorToQColor(AFont.Color, p));
  FEditor->setPalette(p);
}

void TFLMShapeEditor::ApplyZoomToFont() {
  QFont font = FEditorFont.ToQFont();
  const double zoom = ViewZoom();
  if (zoom != 1.0) {
    if (font.pixelSize() > 0) font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * zoom))));
    else font.setPointSizeF(std::max(0.5, font.pointSizeF() * zoom));
  }
  FEditor->setFont(font);
}

QPoint TFLMShapeEditor::PADPopupPoint() const {
  const QRect caret = FEditor->cursorRect();
  QPoint at = FEditor->viewport()->mapToGlobal(caret.topLeft());
  // The text is shown at the view's zoom, and so is its height.
  at.ry() -= int(std::lround(StoredHeight(FEditorFont, FEditor) * ViewZoom()));
  return at;
}

void TFLMShapeEditor::setVisible(bool visible) {
  const bool wasHidden = isHidden();
  const bool hadFocus = isAncestorOf(QApplication::focusWidget());
  // Fitted before it shows: showing sends the text area its size, and it
  // lays out every line that size holds.
  if (visible && wasHidden) FitToView();
  QFrame::setVisible(visible);
  if (isHidden() == wasHidden) return;
  if (isHidden()) {
    // A caret placed after the edit ended would take the focus from whatever has it now.
    FVisibled_timer->stop();
    // The window never moves the focus on by itself (Tab belongs to the key
    // map), so a hidden text area would keep it and take the next keys.
    if (hadFocus) FocusDiagram();
    FFocusAfterEdit = nullptr;
    return;
  }
  // The caret is placed now, before any key can arrive; the timer only
  // hands over the focus and never moves a caret that typing has moved.
  FEditor->SetCaretLineColumn(1, 1);
  FVisibled_timer->start();
}

void TFLMShapeEditor::FocusDiagram() {
  if (FFocusAfterEdit && FFocusAfterEdit->isVisible()) return FFocusAfterEdit->setFocus(Qt::OtherFocusReason);
  TKRTBoxFlowScrollDiagram* view = ParentView();
  if (!view) return;
  QWidget* target = view->Diagram();
  if (!target || target->focusPolicy() == Qt::NoFocus) target = view;
  target->setFocus(Qt::OtherFocusReason);
}

void TFLMShapeEditor::FEditorKeyDown(TKRTObject*, int& Key, Qt::KeyboardModifiers Shift) {
  if (!Shift.testFlag(Qt::ControlModifier) || Key != Qt::Key_Space) return;
  if (TKRTComposition::Instance().OwnsKeys()) return;
  const TKRTBoxFlowScrollDiagram* view = ParentView();
  if (!view || view->DiagramType() != bfdtPAD) return;
  Key = 0;
  FPAD_pop->popup(PADPopupPoint());
}

void TFLMShapeEditor::FVisibled_timerTimer() {
  FVisibled_timer->stop();
  ApplyEditorSettings();
  if (!isVisible()) return;
  FEditor->setFocus();
}

double TFLMShapeEditor::ViewZoom() const {
  const TKRTBoxFlowScrollDiagram* view = ParentView();
  return view ? view->Zoom() : 1.0;
}

TKRTBoxFlowScrollDiagram* TFLMShapeEditor::ParentView() const {
  QWidget* p = parentWidget();
  if (auto* view = qobject_cast<TKRTBoxFlowScrollDiagram*>(p)) return view;
  if (!p) return nullptr;
  auto* view = qobject_cast<TKRTBoxFlowScrollDiagram*>(p->parentWidget());
  return view && view->viewport() == p ? view : nullptr;
}

// The diagram has just given the frame its box's bounds: cover the box and
// reach Gap beyond its right and bottom edges, but never beyond the size of
// the view's client area: the text area lays out every line it shows, and
// a box of a caption of megabytes is hundreds of thousands of pixels tall.
void TFLMShapeEditor::FitToView() {
  const TKRTBoxFlowScrollDiagram* view = ParentView();
  if (!view) return;
  const bool pad = view->DiagramType() == bfdtPAD;
  FToolBar->setVisible(pad);
  SetBaseBevels(pad);
  const int gap = int(std::lround(view->Gap() * ViewZoom()));
  const QSize shown = view->viewport()->size();
  resize(std::min(width() + gap, std::max(shown.width(), 1)), std::min(height() + gap, std::max(shown.height(), 1)));
}

// Designed with a raised inner and a lowered outer bevel: an etched edge.
void TFLMShapeEditor::SetBaseBevels(bool AOn) {
  FBase_pnl->setFrameStyle(AOn ? QFrame::Box | QFrame::Sunken : QFrame::NoFrame);
  FBase_pnl->setLineWidth(1);
  FBase_pnl->setMidLineWidth(0);
}

// No scroll bars and typing inserts (a plain text edit has no gutter).
void TFLMShapeEditor::ApplyEditorSettings() {
  FEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FEditor->setOverwriteMode(false);
}
