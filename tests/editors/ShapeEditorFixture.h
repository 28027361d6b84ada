#pragma once
// A note's diagram view with its caption editor, wired as a note wires them:
// the editor lies on the view and is the diagram's in-place editor, editing
// is on, and showing the editor fills it with the selected box's caption and
// font. The view is on show and active, so focus and visibility are real.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <ostream>
#include <string>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"
#include "LMShapeEditor.h"

static inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "(" << r.left() << ", " << r.top() << ") " << r.width() << " x " << r.height();
}
static inline void PrintTo(const QPoint& p, std::ostream* os) {
  *os << "(" << p.x() << ", " << p.y() << ")";
}

class ShapeEditorFixture : public ::testing::Test {
 protected:
  using TNode = TKRTBoxFlowScrollDiagram::TNode;

  ShapeEditorFixture() : ed(new TFLMShapeEditor(&view)) {
    view.SetPaddingLeft(20);
    view.SetPaddingTop(20);
    view.SetPaddingRight(20);
    view.SetPaddingBottom(20);
    view.SetEdited(true);
    view.SetInplaceEditor(ed);
    view.SetOnShowInplaceEditor([this](TKRTObject*) {
      const TNode* n = view.SelectedNode();
      ed->SetEditorFont(n->Shape()->Font());
      ed->SetEditText(n->Caption());
    });
    view.resize(400, 300);
    view.show();
    view.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    view.AddRoot();
    root = view.SelectedNode();
  }

  ~ShapeEditorFixture() override { ed->FPAD_pop->hide(); }

  // Shows the editor over the node's box, as Enter or F2 does, and waits
  // until the caret is placed.
  void Edit(TNode* ANode, const std::string& ACaption) {
    ANode->SetCaption(ACaption);
    view.SelectNode(ANode);
    view.EditNode(ANode);
    ASSERT_TRUE(ed->isVisible());
    WaitForCaret();
  }

  void WaitForCaret() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ed->FVisibled_timer->isActive(); }, 2000));
  }

  // Real key events into the text area.
  void Press(Qt::Key AKey, Qt::KeyboardModifiers AShift = Qt::NoModifier) {
    QTest::keyClick(ed->FEditor, AKey, AShift);
  }
  void Type(const char* AText) { QTest::keyClicks(ed->FEditor, QString::fromUtf8(AText)); }

  TKRTBoxFlowScrollDiagram view;
  TFLMShapeEditor* ed;  // the view frees it
  TNode* root = nullptr;
};
