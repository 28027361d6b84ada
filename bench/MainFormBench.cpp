// Key presses in the real main window, shown offscreen, on a note whose sheet
// holds 100,000 or 1,000,000 boxes (a random forest or a PAD chart): each
// measurement runs from the key event, through the key preview and the
// command list, to the end of the repaint it causes; with "outline" the
// outline panel is on show and follows each change.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Forest.h"
#include "KRTBoxFlowScrollDiagram.h"
#include "LMMainForm.h"
#include "LMNotebook.h"
#include "LMOutlinePanel.h"
#include "NoteWindow.h"

namespace {

// Counts the paints of the diagram, so that a result without a repaint shows.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    Paints += e->type() == QEvent::Paint;
    return false;
  }
};

struct TLargeNote {
  TLargeNote(int ABoxes, TKRTBoxFlowDiagramType AType)
      : Boxes(ABoxes), Type(AType), Window(ForestJSON(ABoxes, AType)), Form(&Window.Form()) {
    Form->resize(1280, 800);
    Form->show();
    QApplication::setActiveWindow(Form);
    Diagram()->installEventFilter(&Counter);
    Settle();
  }
  TKRTBoxFlowScrollDiagram* View() const { return Form->Notes().CurrentDiagram(); }
  TKRTBoxFlowDiagram* Diagram() const { return View()->Diagram(); }
  void ShowOutline(bool AShown) {
    Form->FOutline_panel->setVisible(AShown);
    Settle();
  }

  // Lets every queued repaint run to its end.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    Settle();
  }
  // The box made halfway through the load, where the forest is dense, or
  // the last leaf; in either case one that has a next sibling.
  TKRTScreenTransition* Start(bool middle) const {
    TKRTScreenTransition* node = LastLeaf(*Diagram());
    if (middle) {
      const TKRTGraphicControl* c = Diagram()->FirstControl();
      for (int i = 0; i < Diagram()->ShapeCount() / 2; ++i) c = c->NextControl();
      node = Diagram()->NodeOfShape(static_cast<const TKRTShape*>(c));
    }
    while (node && !node->NextSibling() && !node->PriorSibling()) node = node->Parent();
    if (node && !node->NextSibling()) node = node->PriorSibling();
    return node;
  }

  int Boxes;
  TKRTBoxFlowDiagramType Type;
  TBenchNoteWindow Window;
  TFLMMainForm* Form;
  TPaintCounter Counter;
};

// Built on first use of its size and kind, one at a time; freed while the
// application object still exists, since a window must not outlive it.
TLargeNote* LargeNoteInstance = nullptr;

// The note of ABoxes boxes of AType.
TLargeNote& LargeNote(int ABoxes, TKRTBoxFlowDiagramType AType) {
  if (LargeNoteInstance && (LargeNoteInstance->Boxes != ABoxes || LargeNoteInstance->Type != AType)) {
    delete LargeNoteInstance;
    LargeNoteInstance = nullptr;
  }
  if (!LargeNoteInstance) {
    static bool routineAdded = false;
    if (!routineAdded) {
      routineAdded = true;
      qAddPostRoutine([] {
        delete LargeNoteInstance;
        LargeNoteInstance = nullptr;
      });
    }
    LargeNoteInstance = new TLargeNote(ABoxes, AType);
  }
  return *LargeNoteInstance;
}

// The note of the benchmark's boxes (argument 1) and kind (argument 2), with
// the outline shown or not (argument 3).
TLargeNote& LargeNote(const benchmark::State& state) {
  TLargeNote& note = LargeNote(int(state.range(1)), static_cast<TKRTBoxFlowDiagramType>(state.range(2)));
  note.ShowOutline(state.range(3));
  return note;
}

// Every key benchmark on both sizes and both kinds, with and without the
// outline (a filter such as "boxes:1000000/pad:1/outline:0" picks one note,
// which is then built once a benchmark).
void Sizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& AExtra,
           std::initializer_list<int64_t> AMiddle = {0, 1}) {
  for (int64_t pad : {bfdtTransitionDiagram, bfdtPAD}) {
    for (int64_t boxes : {100000, 1000000}) {
      for (int64_t outline : {0, 1}) {
        for (int64_t middle : AMiddle) {
          if (AExtra.empty()) b->Args({middle, boxes, pad, outline});
          for (int64_t extra : AExtra) b->Args({middle, boxes, pad, outline, extra});
        }
      }
    }
  }
  if (AExtra.empty()) b->ArgNames({"middle", "boxes", "pad", "outline"});
  else b->ArgNames({"middle", "boxes", "pad", "outline", "redo"});
  b->Unit(benchmark::kMillisecond);
}
void KeySizes(benchmark::internal::Benchmark* b) { Sizes(b, {}); }
void UndoSizes(benchmark::internal::Benchmark* b) { Sizes(b, {0, 1}); }
// For keys at boxes the benchmark finds itself (middle:0 only).
void LowestBoxSizes(benchmark::internal::Benchmark* b) { Sizes(b, {}, {0}); }

void Report(benchmark::State& state, TLargeNote& note, int paintsBefore) {
  state.counters["boxes"] = note.Diagram()->ShapeCount();
  state.counters["paints_per_key"] =
      benchmark::Counter(note.Counter.Paints - paintsBefore, benchmark::Counter::kAvgIterations);
}

// Down and Up in turn: the selection moves to the next sibling and back.
void BM_KeyMovesSelection(benchmark::State& state) {
  TLargeNote& note = LargeNote(state);
  note.View()->SelectNode(note.Start(state.range(0)));
  TLargeNote::Settle();
  const int paints = note.Counter.Paints;
  bool down = true;
  for (auto _ : state) {
    note.Press(down ? Qt::Key_Down : Qt::Key_Up);
    down = !down;
  }
  Report(state, note, paints);
}
BENCHMARK(BM_KeyMovesSelection)->Apply(KeySizes);

struct TKey {
  Qt::Key Key;
  const char* Text = "";
  Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

// Each iteration presses the keys before (not measured), the measured key
// and the keys after (not measured); only the measured key's paints count.
void TimeKey(benchmark::State& state, std::initializer_list<TKey> before, TKey measured,
             std::initializer_list<TKey> after) {
  TLargeNote& note = LargeNote(state);
  note.View()->SelectNode(note.Start(state.range(0)));
  TLargeNote::Settle();
  const int paints = note.Counter.Paints;
  int untimedPaints = 0;
  const auto untimed = [&](std::initializer_list<TKey> keys) {
    state.PauseTiming();
    const int start = note.Counter.Paints;
    for (const TKey& k : keys) note.Press(k.Key, k.Modifiers, QString::fromLatin1(k.Text));
    untimedPaints += note.Counter.Paints - start;
    state.ResumeTiming();
  };
  for (auto _ : state) {
    untimed(before);
    note.Press(measured.Key, measured.Modifiers, QString::fromLatin1(measured.Text));
    untimed(after);
  }
  note.Counter.Paints -= untimedPaints;
  Report(state, note, paints);
}

// Tab adds a child, selects it and opens the caption editor on it; Escape
// and Delete (not measured) take it away again.
void BM_KeyAddsBox(benchmark::State& state) {
  TimeKey(state, {}, {Qt::Key_Tab}, {{Qt::Key_Escape}, {Qt::Key_Delete}});
}
BENCHMARK(BM_KeyAddsBox)->Apply(KeySizes);

// Insert puts a box between the selected box and its parent, which moves
// the selected box's subtree a column to the right; Escape and Ctrl+Z (not
// measured) take it back, so the next Insert meets the same forest.
void BM_KeyInsertsBox(benchmark::State& state) {
  TimeKey(state, {}, {Qt::Key_Insert}, {{Qt::Key_Escape}, {Qt::Key_Z, "", Qt::ControlModifier}});
}
BENCHMARK(BM_KeyInsertsBox)->Apply(KeySizes);

// Ctrl+Z takes back a box that Tab added (Escape closed its editor), Ctrl+Y
// makes it again: each measured against the Tab of BM_KeyAddsBox.
void BM_KeyUndoesAndRedoesAddedBox(benchmark::State& state) {
  TLargeNote& note = LargeNote(state);
  note.View()->SelectNode(note.Start(state.range(0)));
  TLargeNote::Settle();
  const bool redo = state.range(4);
  const int paints = note.Counter.Paints;
  int untimedPaints = 0;
  const auto untimed = [&](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
    state.PauseTiming();
    const int before = note.Counter.Paints;
    for (const auto& [key, modifiers] : keys) note.Press(key, modifiers);
    untimedPaints += note.Counter.Paints - before;
    state.ResumeTiming();
  };
  for (auto _ : state) {
    untimed({{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}});
    if (redo) untimed({{Qt::Key_Z, Qt::ControlModifier}});
    note.Press(redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
    if (redo) untimed({{Qt::Key_Z, Qt::ControlModifier}});
  }
  note.Counter.Paints -= untimedPaints;
  Report(state, note, paints);
}
BENCHMARK(BM_KeyUndoesAndRedoesAddedBox)->Apply(UndoSizes);

// Delete takes away a box that Tab and Escape (not measured) added.
void BM_KeyDeletesBox(benchmark::State& state) {
  TimeKey(state, {{Qt::Key_Tab}, {Qt::Key_Escape}}, {Qt::Key_Delete}, {});
}
BENCHMARK(BM_KeyDeletesBox)->Apply(KeySizes);

// Delete takes away a box that Insert and Escape (not measured) put above
// the selected box: its subtree moves back the column it was shifted.
void BM_KeyDeletesInsertedBox(benchmark::State& state) {
  TimeKey(state, {{Qt::Key_Insert}, {Qt::Key_Escape}}, {Qt::Key_Delete}, {});
}
BENCHMARK(BM_KeyDeletesInsertedBox)->Apply(KeySizes);

// Ctrl+Delete takes away the lowest boxes (the subtree that holds the
// diagram's lowest row) after Insert and Escape (not measured) put a box
// above the root of their tree: the whole tree moved a column to the right
// in one go, and the bottom edge is found again among the boxes left.
// Ctrl+Z twice (not measured) brings the note back.
void BM_KeyDeletesLowestRowAfterShift(benchmark::State& state) {
  TLargeNote& note = LargeNote(state);
  const int paints = note.Counter.Paints;
  int untimedPaints = 0;
  const auto untimed = [&](const std::function<void()>& AKeys) {
    state.PauseTiming();
    const int start = note.Counter.Paints;
    AKeys();
    untimedPaints += note.Counter.Paints - start;
    state.ResumeTiming();
  };
  const auto select = [&](TKRTScreenTransition* ANode) {
    note.View()->SelectNode(ANode);
    TLargeNote::Settle();
  };
  for (auto _ : state) {
    untimed([&] {
      TKRTScreenTransition* root = LowestRow(*note.Diagram());
      while (root->Parent()) root = root->Parent();
      select(root);
      note.Press(Qt::Key_Insert);
      note.Press(Qt::Key_Escape);
      select(LowestRow(*note.Diagram()));
    });
    note.Press(Qt::Key_Delete, Qt::ControlModifier);
    untimed([&] {
      for (int i = 0; i < 2; ++i) note.Press(Qt::Key_Z, Qt::ControlModifier);
    });
  }
  note.Counter.Paints -= untimedPaints;
  Report(state, note, paints);
}
BENCHMARK(BM_KeyDeletesLowestRowAfterShift)->Apply(LowestBoxSizes);

// Escape ends the caption editor and commits a caption typed (not measured)
// into a new box: the box grows by a line and the boxes below it move.
void BM_CaptionCommit(benchmark::State& state) {
  TimeKey(state, {{Qt::Key_Tab}, {Qt::Key_A, "a"}, {Qt::Key_Return, "\r"}, {Qt::Key_B, "b"}},
          {Qt::Key_Escape}, {{Qt::Key_Delete}});
}
BENCHMARK(BM_CaptionCommit)->Apply(KeySizes);

// Showing the outline on the 100,000 boxes, to its first paint; hiding it
// again is not measured.
void BM_OutlineOpens(benchmark::State& state) {
  TLargeNote& note = LargeNote(100000, bfdtTransitionDiagram);
  note.ShowOutline(false);
  for (auto _ : state) {
    note.ShowOutline(true);
    state.PauseTiming();
    note.ShowOutline(false);
    state.ResumeTiming();
  }
  state.counters["boxes"] = note.Diagram()->ShapeCount();
}
BENCHMARK(BM_OutlineOpens)->Unit(benchmark::kMillisecond);

}  // namespace
