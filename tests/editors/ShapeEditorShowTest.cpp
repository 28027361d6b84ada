// The caption editor being shown over a box: its look by diagram kind, its
// growth by the view's Gap, the delayed caret, and its place on a scrolled view.
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <functional>
#include <QToolBar>
#include <vector>

#include "ShapeEditorFixture.h"

namespace {

using ShapeEditorShow = ShapeEditorFixture;

TEST_F(ShapeEditorShow, ToolBarAndBevelFollowTheDiagramKindAtEachShowing) {
  // Hidden and shown again in turn, as every edit ends and begins.
  for (TKRTBoxFlowDiagramType kind : {bfdtPAD, bfdtTransitionDiagram, bfdtPAD}) {
    SCOPED_TRACE(kind == bfdtPAD ? "PAD" : "transition");
    view.SetInplaceEditorVisible(false);
    view.SetDiagramType(kind);
    Edit(root, "A");
    const bool pad = kind == bfdtPAD;
    EXPECT_EQ(ed->FToolBar->isVisible(), pad);
    EXPECT_EQ(ed->FBase_pnl->frameStyle(), pad ? (QFrame::Box | QFrame::Sunken) : QFrame::NoFrame);
    // The text area fills what the tool bar leaves.
    EXPECT_EQ(ed->FEditor->geometry().top(),
              ed->FBase_pnl->contentsRect().top() + (pad ? ed->FToolBar->height() : 0));
  }
}

TEST_F(ShapeEditorShow, TheDiagramUnderTheFrameDoesNotShowThrough) {
  QPalette green = view.Diagram()->palette();
  green.setColor(view.Diagram()->backgroundRole(), Qt::green);
  view.Diagram()->setPalette(green);
  view.SetDiagramType(bfdtPAD);
  Edit(root, "A");
  // The tool bar spans the frame, also the Gap beyond the box's right edge.
  const QImage shot = view.viewport()->grab().toImage();
  const QRect bar(ed->FToolBar->mapTo(view.viewport(), QPoint(0, 0)), ed->FToolBar->size());
  ASSERT_GT(bar.right(), root->Shape()->BoundsRect().right());
  int greenPixels = 0;
  for (int y = bar.top(); y <= bar.bottom(); ++y)
    for (int x = bar.left(); x <= bar.right(); ++x)
      greenPixels += shot.pixelColor(x, y) == QColor(Qt::green);
  EXPECT_EQ(greenPixels, 0);
}

TEST_F(ShapeEditorShow, ANewFrameStaysHiddenWhenItsViewComesUp) {
  TKRTBoxFlowScrollDiagram page;
  auto* fresh = new TFLMShapeEditor(&page);
  page.show();
  EXPECT_TRUE(fresh->isHidden());
  EXPECT_FALSE(fresh->FVisibled_timer->isActive());
}

struct GrowCase {
  const char* name;
  int gap;
  QRect box;       // the bounds the diagram gives the frame
  QRect expected;  // the frame once shown
};

class ShapeEditorGrow : public ShapeEditorFixture,
                        public ::testing::WithParamInterface<GrowCase> {};

TEST_P(ShapeEditorGrow, CoversTheBoxAndReachesGapBeyondItsRightAndBottom) {
  const GrowCase& c = GetParam();
  view.SetGap(c.gap);
  ed->setGeometry(c.box);
  ed->show();
  EXPECT_EQ(ed->geometry(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeEditorGrow,
    ::testing::Values(GrowCase{"DefaultGap", 40, {20, 20, 120, 60}, {20, 20, 160, 100}},
                      GrowCase{"SmallGap", 8, {160, 300, 100, 100}, {160, 300, 108, 108}},
                      GrowCase{"NoGap", 0, {5, 5, 33, 17}, {5, 5, 33, 17}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeEditorShow, ShowingOverABoxGrowsFromThatBoxEveryTime) {
  const QRect box = root->Shape()->BoundsRect();
  const QRect grown(box.topLeft(), box.size() + QSize(40, 40));
  Edit(root, "A");
  EXPECT_EQ(ed->geometry(), grown);

  // Hidden and shown again over the same box: grown once, not twice.
  view.SetInplaceEditorVisible(false);
  view.EditNode(root);
  EXPECT_EQ(ed->geometry(), grown);

  // Showing an editor on show, or the whole page again, is no new showing.
  ed->show();
  view.hide();
  view.show();
  EXPECT_EQ(ed->geometry(), grown);

  // Over another box, from that box's bounds.
  TNode* child = view.AddChild(root);
  view.SetInplaceEditorVisible(false);
  Edit(child, "B");
  const QRect childBox = child->Shape()->BoundsRect();
  EXPECT_EQ(ed->geometry(), QRect(childBox.topLeft(), childBox.size() + QSize(40, 40)));
}

// The text area lays out every line its frame shows: over a box taller and
// wider than the view (a caption of thousands of long lines) the frame is
// cut to the view's client area, and the text still starts at the box.
TEST_F(ShapeEditorShow, AFrameOverAHugeBoxIsNoLargerThanTheView) {
  std::string caption;
  for (int i = 0; i < 3000; ++i) caption += std::string(300, 'x') + "\r\n";
  Edit(root, caption);
  const QRect box = view.Diagram()->ContentToWidget(root->Shape()->BoundsRect());
  ASSERT_GT(box.height(), view.viewport()->height());
  ASSERT_GT(box.width(), view.viewport()->width());
  EXPECT_EQ(ed->size(), view.viewport()->size());
  EXPECT_EQ(ed->EditText(), caption);
}

TEST_F(ShapeEditorShow, ShowingPlacesTheCaretAtTheStartAndTheTimerNeverMovesIt) {
  root->SetCaption("abc\r\ndef");
  view.EditNode(root);
  EXPECT_TRUE(ed->FVisibled_timer->isActive());
  EXPECT_TRUE(ed->FVisibled_timer->isSingleShot());
  EXPECT_EQ(ed->FVisibled_timer->interval(), 50);
  EXPECT_EQ(ed->FEditor->CaretLine(), 1);
  EXPECT_EQ(ed->FEditor->CaretColumn(), 1);
  // The user moves the caret before the timer fires: it stays where they put it.
  Press(Qt::Key_End, Qt::ControlModifier);
  ed->FEditor->setOverwriteMode(true);
  ASSERT_EQ(ed->FEditor->CaretLine(), 2);

  WaitForCaret();
  EXPECT_EQ(QApplication::focusWidget(), ed->FEditor);
  EXPECT_EQ(ed->FEditor->CaretLine(), 2);
  EXPECT_EQ(ed->FEditor->CaretColumn(), 4);
  EXPECT_FALSE(ed->FEditor->overwriteMode());
  EXPECT_EQ(ed->FEditor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(ed->FEditor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  Type("X");
  EXPECT_EQ(ed->EditText(), "abc\r\ndefX");
}

// Keys sent with no pause after the editor shows keep their order, also
// when the timer fires in the middle of them.
TEST_F(ShapeEditorShow, KeysTypedAtOnceAfterShowingKeepTheirOrder) {
  for (const char* typed : {"abcdefgh", "メニュー画面"}) {
    view.SetInplaceEditorVisible(false);
    root->SetCaption("");
    view.EditNode(root);
    const QString text = QString::fromUtf8(typed);
    for (int i = 0; i < text.size(); ++i) {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, text.mid(i, 1),
                          Qt::NoModifier);
      if (i == 2) ed->FVisibled_timerTimer();
    }
    WaitForCaret();
    EXPECT_EQ(ed->EditText(), typed);
  }
}

TEST_F(ShapeEditorShow, TheTextTakesKeysAsSoonAsTheDiagramFocusesTheEditor) {
  root->SetCaption("a");
  view.EditNode(root);
  ASSERT_TRUE(ed->FVisibled_timer->isActive());
  EXPECT_EQ(QApplication::focusWidget(), ed->FEditor);
}

TEST_F(ShapeEditorShow, AnEditEndedBeforeTheCaretIsPlacedLeavesTheFocusAlone) {
  view.EditNode(root);
  view.SetInplaceEditorVisible(false);
  EXPECT_FALSE(ed->FVisibled_timer->isActive());
  view.Diagram()->setFocus();
  QTest::qWait(80);
  EXPECT_EQ(QApplication::focusWidget(), view.Diagram());
}

TEST_F(ShapeEditorShow, OnAScrolledViewTheEditorCoversItsBoxAndScrollsWithIt) {
  std::vector<TNode*> column;
  for (int i = 0; i < 8; ++i) column.push_back(view.AddChild(root));
  QCoreApplication::processEvents();
  view.verticalScrollBar()->setValue(300);
  view.horizontalScrollBar()->setValue(40);
  TNode* target = column[4];
  view.SelectNode(target);
  Edit(target, "B");
  const auto boxInView = [&] {
    return view.Diagram()->mapTo(view.viewport(),
                                 view.Diagram()->ContentToWidget(target->Shape()->BoundsRect().topLeft()));
  };
  ASSERT_NE(boxInView(), target->Shape()->BoundsRect().topLeft());
  EXPECT_EQ(ed->parentWidget(), view.viewport());
  EXPECT_EQ(ed->pos(), boxInView());

  view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 64);
  EXPECT_EQ(ed->pos(), boxInView());
}

TEST_F(ShapeEditorShow, AFrameOffAnyViewKeepsItsSizeAndLookButStillPlacesTheCaret) {
  QWidget page;
  page.show();
  auto* loose = new TFLMShapeEditor(&page);
  loose->SetEditText("x\r\ny");
  loose->FEditor->SetCaretLineColumn(2, 2);
  loose->setGeometry(0, 0, 120, 60);
  loose->show();
  EXPECT_EQ(loose->size(), QSize(120, 60));
  EXPECT_FALSE(loose->FToolBar->isHidden());
  EXPECT_EQ(loose->FEditor->CaretLine(), 1);
  EXPECT_EQ(loose->FEditor->CaretColumn(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !loose->FVisibled_timer->isActive(); }, 2000));
  EXPECT_EQ(loose->FEditor->CaretLine(), 1);
}

// Hiding the frame hands the focus back to the diagram; a key that still
// reaches the hidden text area (a paste among them) changes nothing.
TEST_F(ShapeEditorShow, HidingGivesTheFocusBackAndAHiddenTextTakesNoKeys) {
  Edit(root, "abc");
  ASSERT_EQ(QApplication::focusWidget(), ed->FEditor);
  view.SetInplaceEditorVisible(false);
  EXPECT_EQ(QApplication::focusWidget(), view.Diagram());

  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  for (const QKeySequence& keys : {QKeySequence(QKeySequence::Paste), QKeySequence(QKeySequence::Cut),
                                   QKeySequence(QStringLiteral("x"))}) {
    QKeyEvent press(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers(), keys.toString());
    press.ignore();
    QApplication::sendEvent(ed->FEditor, &press);
    EXPECT_FALSE(press.isAccepted()) << keys.toString().toStdString();
  }
  EXPECT_EQ(ed->EditText(), "abc");
}

// Pasting inserts plain text only; a clipboard without text inserts nothing.
TEST_F(ShapeEditorShow, APasteTakesPlainTextAndNothingElse) {
  Edit(root, "ab");
  WaitForCaret();
  const struct {
    const char* name;
    std::function<QMimeData*()> make;
    const char* expected;
  } cases[] = {
      {"empty", [] { return new QMimeData; }, "ab"},
      {"image only", [] {
         auto* m = new QMimeData;
         QImage picture(4, 4, QImage::Format_ARGB32);
         picture.fill(Qt::red);
         m->setImageData(picture);
         return m;
       }, "ab"},
      {"rich text", [] {
         auto* m = new QMimeData;
         m->setHtml(QStringLiteral("<b>x</b>"));
         m->setText(QStringLiteral("x\ny"));
         return m;
       }, "x\r\nyab"},
  };
  for (const auto& c : cases) {
    ed->SetEditText("ab");
    QApplication::clipboard()->setMimeData(c.make());
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed->EditText(), c.expected) << c.name;
  }
}

}  // namespace
