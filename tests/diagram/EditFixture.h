#pragma once
// A diagram set up as a note's view sets it up (paddings 20), built from a
// compact tree notation, with its events written to a log.

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ForestNotation.h"
#include "KRTBoxFlowDiagram.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"

// Readable failures for Qt geometry. Internal linkage keeps these private to
// each test file's program while argument-dependent lookup still finds them.
static inline void PrintTo(const QPoint& p, std::ostream* os) {
  *os << "(" << p.x() << ", " << p.y() << ")";
}
static inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "(" << r.left() << ", " << r.top() << ") " << r.width() << " x " << r.height();
}

class EditFixture : public ::testing::Test {
 protected:
  using Node = TKRTScreenTransition;

  EditFixture() {
    D.SetPaddingLeft(20);
    D.SetPaddingTop(20);
    D.SetPaddingRight(20);
    D.SetPaddingBottom(20);
    D.resize(640, 480);
  }

  // Builds a forest in the notation of ForestNotation.h.
  void Build(const std::string& text) { BuildForest(D, text); }

  // The forest in the same notation.
  std::string Tree() const { return ForestText(D); }

  // The node whose caption is the name; fails the test when there is none.
  Node* N(const std::string& caption) const {
    for (auto* c = D.FirstControl(); c; c = c->NextControl()) {
      Node* node = D.NodeOfShape(static_cast<TKRTShape*>(c));
      if (node && node->Caption() == caption) return node;
    }
    ADD_FAILURE() << "no box captioned " << caption;
    return nullptr;
  }

  std::string NameOf(const Node* node) const { return node ? node->Caption() : "(none)"; }

  // Hooks every event of the diagram; each appends its name to Log.
  void LogEvents() {
    D.OnCreateShape = [this](TKRTObject*) { Log.push_back("create"); };
    D.OnSelectShape = [this](TKRTObject*) { Log.push_back("select"); };
    D.OnChange = [this](TKRTObject*) { Log.push_back("change"); };
    D.OnShowInplaceEditor = [this](TKRTObject*) { Log.push_back("show"); };
    D.OnHideInplaceEditor = [this](TKRTObject*) { Log.push_back("hide"); };
    D.OnClick = [this](TKRTObject*) { Log.push_back("click"); };
  }

  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : Log) n += e == event;
    return n;
  }

  TKRTBoxFlowDiagram D;
  std::vector<std::string> Log;
};
