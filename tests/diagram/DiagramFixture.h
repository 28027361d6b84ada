#pragma once
// Shared helpers of the diagram engine tests: readable failure output for Qt
// geometry and a diagram set up the way a note's view sets it up.

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <ostream>
#include <string>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"

// GoogleTest finds these by argument-dependent lookup (Qt's types live in the
// global namespace), so failures show coordinates instead of bytes.
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << " x " << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "(" << r.left() << ", " << r.top() << ") " << r.width() << " x " << r.height();
}

// The box of a node: left, top, width and height.
inline QRect BoxOf(const TKRTScreenTransition* n) { return n->Shape()->BoundsRect(); }

// A diagram with all four paddings 20 and automatic panel size on; box size
// 100, gap 40 and line width 1 are the constructor's values.
class PaddedDiagram : public ::testing::Test {
 protected:
  using Node = TKRTScreenTransition;

  PaddedDiagram() {
    D.SetPaddingLeft(20);
    D.SetPaddingTop(20);
    D.SetPaddingRight(20);
    D.SetPaddingBottom(20);
    D.SetAutoSize(true);
  }

  Node* AddRoot() { return D.NodeOfShape(D.AddRoot()); }
  Node* AddChild(Node* parent) { return D.AddChild(parent); }

  // Every box's bounds and outline, in creation order, to compare whole pictures.
  struct Snapshot {
    std::vector<QRect> Bounds;
    std::vector<std::vector<QPoint>> Outlines;
    bool operator==(const Snapshot& o) const { return Bounds == o.Bounds && Outlines == o.Outlines; }
    friend void PrintTo(const Snapshot& s, std::ostream* os) {
      for (const QRect& r : s.Bounds) {
        PrintTo(r, os);
        *os << "; ";
      }
    }
  };
  Snapshot Take() const { return SnapshotOf(D); }
  static Snapshot SnapshotOf(const TKRTBoxFlowDiagram& d) {
    Snapshot s;
    for (auto* c = d.FirstControl(); c; c = c->NextControl()) {
      const auto* shape = static_cast<const TKRTShape*>(c);
      s.Bounds.push_back(shape->BoundsRect());
      s.Outlines.push_back(shape->OutlinePoints());
    }
    return s;
  }

  TKRTBoxFlowDiagram D;
};
