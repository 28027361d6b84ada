#pragma once
// A shown scrolling view with helpers to build diagrams and read what it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "KRTBoxFlowScrollDiagram.h"

namespace {

using TNode = TKRTBoxFlowScrollDiagram::TNode;

// A shown 400×300 view with the paddings the note gives its view. With the
// default boxes (100×100) and Gap 40 a root sits at (20, 20), its children
// in a column at x 160, y 20 + 140k, and a chain runs right at x 20 + 140k.
struct ScrollView : ::testing::Test {
  TKRTBoxFlowScrollDiagram view;

  ScrollView() {
    view.SetPaddingLeft(20);
    view.SetPaddingTop(20);
    view.SetPaddingRight(20);
    view.SetPaddingBottom(20);
    view.resize(400, 300);
    view.show();
  }

  QScrollBar* VBar() const { return view.verticalScrollBar(); }
  QScrollBar* HBar() const { return view.horizontalScrollBar(); }
  TKRTBoxFlowDiagram* D() const { return view.Diagram(); }

  // The view shows or hides its bars for the diagram's new size a moment later.
  static void Settle() { QCoreApplication::processEvents(); }

  void SetBars(int h, int v) {
    HBar()->setValue(h);
    VBar()->setValue(v);
  }

  // The box's rectangle in the viewport's coordinates, as the zoom shows it.
  QRect InView(const TKRTShape* s) const {
    const QRect r = D()->ContentToWidget(s->BoundsRect());
    return QRect(D()->mapTo(view.viewport(), r.topLeft()), r.size());
  }

  TNode* Root() {
    view.AddRoot();
    return view.SelectedNode();
  }

  // A root with n children in a column; answers the children.
  std::vector<TNode*> BuildColumn(int n) {
    TNode* root = Root();
    std::vector<TNode*> children;
    for (int i = 0; i < n; ++i) children.push_back(view.AddChild(root));
    Settle();
    return children;
  }

  // A chain of n boxes running right; answers them all.
  std::vector<TNode*> BuildRow(int n) {
    std::vector<TNode*> nodes{Root()};
    while (int(nodes.size()) < n) nodes.push_back(view.AddChild(nodes.back()));
    Settle();
    return nodes;
  }

  // A root with `rows` chains of `cols` boxes each; answers every box.
  std::vector<TNode*> BuildGrid(int rows, int cols) {
    std::vector<TNode*> nodes{Root()};
    for (int r = 0; r < rows; ++r) {
      TNode* n = view.AddChild(nodes.front());
      nodes.push_back(n);
      for (int c = 1; c < cols; ++c) nodes.push_back(n = view.AddChild(n));
    }
    Settle();
    return nodes;
  }

  // The bars' values: the point of the picture that should be at the viewport's top left.
  QPoint Bars() const { return QPoint(HBar()->value(), VBar()->value()); }

  // What the viewport shows is the picture from the bars' values on, and
  // the diagram widget covers exactly the part of the viewport it fills.
  ::testing::AssertionResult ShowsWhatTheBarsSay() const {
    const double zoom = view.Zoom();
    const QSize extent(int(std::ceil(D()->Extent().width() * zoom)), int(std::ceil(D()->Extent().height() * zoom)));
    const QSize shown = view.viewport()->size().boundedTo(QSize(extent.width() - Bars().x(),
                                                                extent.height() - Bars().y()));
    if (D()->pos() != QPoint(0, 0) || D()->size() != shown) {
      return ::testing::AssertionFailure() << "diagram widget at " << D()->pos().x() << ","
                                           << D()->pos().y() << " size " << D()->width() << "x"
                                           << D()->height();
    }
    const QImage seen = view.viewport()->grab(QRect(QPoint(0, 0), shown)).toImage().convertToFormat(QImage::Format_RGB32);
    QImage want(shown, QImage::Format_RGB32);
    want.fill(D()->palette().color(QPalette::Button));
    QPainter p(&want);
    p.translate(-Bars());
    p.scale(zoom, zoom);
    D()->PaintArea(p, D()->ShownArea());
    p.end();
    if (seen != want) return ::testing::AssertionFailure() << "picture differs at bars " << Bars().x() << "," << Bars().y();
    return ::testing::AssertionSuccess();
  }

  // A wheel notch at a point of the picture; a sideways one as systems that
  // turn a notch with Shift sideways deliver it.
  void Wheel(QPoint APosInDiagram, int ADelta, Qt::KeyboardModifiers AModifiers = Qt::NoModifier,
             bool ASideways = false) {
    const QPoint at = D()->ContentToWidget(APosInDiagram);
    const QPoint angle = ASideways ? QPoint(ADelta, 0) : QPoint(0, ADelta);
    QWheelEvent e(at, D()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, AModifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(D(), &e);
    // Qt hands a notch the diagram leaves on to its parent only when it came
    // from the system; this one did not.
    if (!e.isAccepted()) QApplication::sendEvent(view.viewport(), &e);
  }
};

}  // namespace
