// Opening, switching and saving notes. The open of a large note (100,000
// or 1,000,000 boxes) is split into its phases, followed by its save, and and set against its floor, measured in the same run:
// parsing the JSON, measuring every caption once and one RelayoutFrom of
// every root.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QTabWidget>
#include <QTemporaryDir>
#include <ctime>
#include <optional>

#include "Forest.h"
#include "KRTShape.h"
#include "LMFileText.h"
#include "LMNoteDocument.h"
#include "LMNotebook.h"
#include "LMShapeSteps.h"

namespace {

// The phases are timed in this thread's processor time: on a shared machine
// the wall clock also counts the time others had the processor.
struct Clock {
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }
};

double MillisecondsSince(double AStart) { return Clock::now() - AStart; }

// A note file of `sheets` sheets of about `boxes` boxes each, the last selected.
std::string NoteFile(const QTemporaryDir& ADir, int sheets, int boxes, TKRTBoxFlowDiagramType type) {
  const std::string diagram = ForestJSON(boxes, type);
  std::string text = "{ \"selectIndex\" : " + std::to_string(sheets - 1) +
                     ", \"drawStartIndex\" : 0, \"sheets\" : [";
  for (int s = 0; s < sheets; ++s) {
    if (s > 0) text += ", ";
    text += "{ \"caption\" : \"Sheet" + std::to_string(s + 1) + "\", \"diagram\" : " + diagram + " }";
  }
  text += "] }";
  const std::string path = ADir.filePath(QStringLiteral("bench note.lumo")).toStdString();
  WriteFileText(path, text);
  return path;
}

// Each phase of opening, timed by hand inside one iteration so that they and
// the floor come from the same run.
void BM_OpenLargeNote(benchmark::State& state) {
  const auto type = static_cast<TKRTBoxFlowDiagramType>(state.range(1));
  QTemporaryDir dir;
  const std::string path = NoteFile(dir, 1, int(state.range(0)), type);
  QTabWidget control;
  TLNNotebook notebook(&control);
  TLNNote* note = notebook.NewNote();
  TKRTBoxFlowDiagram& d = *note->Diagram()->Diagram();
  double read = 0, parse = 0, validate = 0, open = 0, measure = 0, layout = 0, save = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    const std::string text = ReadFileText(path);
    read += MillisecondsSince(t);
    t = Clock::now();
    const TKRTJsonValue document = ParseJSON(text);
    parse += MillisecondsSince(t);
    t = Clock::now();
    ValidateNoteDocument(document);
    validate += MillisecondsSince(t);

    t = Clock::now();
    note->LoadFromFile(path);
    open += MillisecondsSince(t);

    // The floor's other two parts, on the boxes just loaded.
    t = Clock::now();
    int width = 0;
    // One set of metrics per run of boxes with the same font.
    std::optional<TKRTFont> font;
    std::optional<QFontMetrics> metrics;
    for (auto* c = d.FirstControl(); c; c = c->NextControl()) {
      const auto* shape = static_cast<const TKRTShape*>(c);
      if (font != shape->Font()) {
        font = shape->Font();
        metrics.emplace(font->ToQFont());
      }
      width += MultiLineTextExtent(*metrics, shape->Caption()).width();
    }
    benchmark::DoNotOptimize(width);
    measure += MillisecondsSince(t);
    t = Clock::now();
    for (const auto& root : d.Roots()) d.RelayoutFrom(root.get());
    layout += MillisecondsSince(t);

    // A save writes the very text it opened, so the next open reads the same.
    t = Clock::now();
    note->SaveToFile();
    save += MillisecondsSince(t);
  }
  const double n = double(state.iterations());
  const double floor = (parse + measure + layout) / n;
  state.counters["boxes"] = d.ShapeCount();
  state.counters["read_ms"] = read / n;
  state.counters["parse_ms"] = parse / n;
  state.counters["validate_ms"] = validate / n;
  // Opening after the read and the parse: checking, keeping the sheet's
  // text, building the boxes and laying them out.
  state.counters["build_layout_ms"] = (open - read - parse) / n;
  state.counters["open_ms"] = open / n;
  state.counters["floor_ms"] = floor;
  state.counters["floor_measure_ms"] = measure / n;
  state.counters["floor_layout_ms"] = layout / n;
  state.counters["open_per_floor"] = open / n / floor;
  state.counters["save_ms"] = save / n;
}
BENCHMARK(BM_OpenLargeNote)
    ->ArgsProduct({{100000, 1000000}, {bfdtTransitionDiagram, bfdtPAD}})
    ->ArgNames({"boxes", "pad"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A note of 20 sheets of 10,000 boxes: open it, switch through its sheets, save it.
struct TManySheets {
  QTemporaryDir dir;
  std::string path = NoteFile(dir, 20, 10000, bfdtTransitionDiagram);
  QTabWidget control;
  TLNNotebook notebook{&control};
  TLNNote* note = notebook.NewNote();
};

void BM_ManySheetsOpen(benchmark::State& state) {
  TManySheets f;
  for (auto _ : state) f.note->LoadFromFile(f.path);
  state.counters["sheets"] = f.note->SheetCount();
}
BENCHMARK(BM_ManySheetsOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ManySheetsSwitch(benchmark::State& state) {
  TManySheets f;
  f.note->LoadFromFile(f.path);
  TKRTTabBar* bar = f.note->TabBar();
  for (auto _ : state) bar->SetSelectIndex((bar->SelectIndex() + 1) % f.note->SheetCount());
  state.counters["boxes_on_show"] = f.note->Diagram()->Diagram()->ShapeCount();
}
BENCHMARK(BM_ManySheetsSwitch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ManySheetsSave(benchmark::State& state) {
  TManySheets f;
  f.note->LoadFromFile(f.path);
  for (auto _ : state) f.note->SaveToFile();
  state.counters["bytes"] = double(ReadFileText(f.path).size());
}
BENCHMARK(BM_ManySheetsSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// A one-box change on a sheet of 100,000 boxes, made and recorded, then
// undone and redone: each phase timed by hand in the same iteration, so the
// three can be set side by side. The change is made on the box in the middle
// of the load order (where the forest is dense) or on the last leaf, and is
// a new child (kind 0), a deleted box that has children (kind 1) or a new
// caption (kind 2).
void BM_UndoOneBoxChange(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = NoteFile(dir, 1, 100000, bfdtTransitionDiagram);
  QTabWidget control;
  TLNNotebook notebook(&control);
  TLNNote* note = notebook.NewNote();
  note->LoadFromFile(path);
  TKRTBoxFlowDiagram& d = note->DiagramControl();
  using TNode = TKRTScreenTransition;
  TNode* target = LastLeaf(d);
  if (state.range(0)) {
    const TKRTGraphicControl* c = d.FirstControl();
    for (int i = 0; i < d.ShapeCount() / 2; ++i) c = c->NextControl();
    target = d.NodeOfShape(static_cast<const TKRTShape*>(c));
  }
  // A box with children to delete: the target's parent, or the target.
  const int kind = int(state.range(1));
  if (kind == 1 && target->ChildCount() == 0) target = target->Parent();
  d.SelectNode(target);
  double make = 0, undo = 0, redo = 0;
  int serial = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    {
      TLNDiagramEdit edit(*note, "bench");
      TNode* n = d.SelectedNode();
      if (kind == 0)
        d.SelectNode(LNShapeSteps::AddChildren(edit, n, 1));
      else if (kind == 1)
        d.SelectNode(LNShapeSteps::DeleteNode(edit, n));
      else
        LNShapeSteps::SetCaption(edit, n, "キャプション" + std::to_string(++serial));
      edit.Commit();
    }
    make += MillisecondsSince(t);
    t = Clock::now();
    note->Undo();
    undo += MillisecondsSince(t);
    t = Clock::now();
    note->Redo();
    redo += MillisecondsSince(t);
    state.PauseTiming();
    note->Undo();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["boxes"] = d.ShapeCount();
  state.counters["make_ms"] = make / n;
  state.counters["undo_ms"] = undo / n;
  state.counters["redo_ms"] = redo / n;
  state.counters["undo_per_make"] = undo / make;
  state.counters["redo_per_make"] = redo / make;
  state.counters["history_bytes"] = double(note->UndoStack().Bytes());
}
BENCHMARK(BM_UndoOneBoxChange)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"middle", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Tab pressed N times on one box, then every add undone and redone: each
// step's cost must not grow with the number of siblings, so the time per
// step stays the same from 5,000 to 200,000 boxes.
void BM_UndoManyAddsUnderOneBox(benchmark::State& state) {
  const int adds = int(state.range(0));
  QTabWidget control;
  TLNNotebook notebook(&control);
  TLNNote* note = notebook.NewNote();
  TKRTBoxFlowDiagram& d = note->DiagramControl();
  TKRTScreenTransition* root = d.Roots().front().get();
  double undo = 0, redo = 0;
  for (auto _ : state) {
    state.PauseTiming();
    note->UndoStack().Clear();
    for (int i = 0; i < adds; ++i) {
      TLNDiagramEdit edit(*note, "bench");
      d.SelectNode(LNShapeSteps::AddChildren(edit, root, 1));
      edit.Commit();
    }
    state.ResumeTiming();
    auto t = Clock::now();
    for (int i = 0; i < adds; ++i) note->Undo();
    undo += MillisecondsSince(t);
    t = Clock::now();
    for (int i = 0; i < adds; ++i) note->Redo();
    redo += MillisecondsSince(t);
    state.PauseTiming();
    for (int i = 0; i < adds; ++i) note->Undo();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["undo_all_ms"] = undo / n;
  state.counters["redo_all_ms"] = redo / n;
  state.counters["undo_us_per_step"] = undo * 1e3 / n / adds;
  state.counters["redo_us_per_step"] = redo * 1e3 / n / adds;
}
BENCHMARK(BM_UndoManyAddsUnderOneBox)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(200000)
    ->ArgName("adds")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
