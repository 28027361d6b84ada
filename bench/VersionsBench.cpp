// Notes under version control at size: two versions of a 100,000-box note
// (captions edited here and there, subtrees moved) compared and merged from
// their files, as Git's drivers run them. The target is under 2 s each.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "Forest.h"
#include "KRTJson.h"
#include "LMFileText.h"
#include "LVCommands.h"

namespace {

TKRTJsonValue Note(int ABoxes) {
  return ReadJson(R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : )" +
                  ForestJSON(ABoxes, bfdtTransitionDiagram) + " }] }");
}

TKRTJsonValue::TArray& Roots(TKRTJsonValue& ANote) {
  return ANote.Find("sheets")->AsArray()[0].Find("diagram")->Find("rootShapes")->AsArray();
}

// Every AStep-th box in document order gets a new caption; then the first
// child of every root moves to the end of the last root's children.
void Edit(TKRTJsonValue& ANote, int AStep, const char* AMark) {
  std::vector<TKRTJsonValue*> stack;
  for (TKRTJsonValue& root : Roots(ANote)) stack.push_back(&root);
  for (int n = 0; !stack.empty(); ++n) {
    TKRTJsonValue* node = stack.back();
    stack.pop_back();
    if (n % AStep == 0) *node->Find("caption") = node->Find("caption")->AsString() + AMark;
    for (TKRTJsonValue& child : node->Find("shapes")->AsArray()) stack.push_back(&child);
  }
  auto& roots = Roots(ANote);
  std::vector<TKRTJsonValue> moving;
  for (std::size_t r = 0; r + 1 < roots.size(); ++r) {
    auto& children = roots[r].Find("shapes")->AsArray();
    if (children.empty()) continue;
    moving.push_back(std::move(children.front()));
    children.erase(children.begin());
  }
  for (TKRTJsonValue& m : moving) roots.back().Find("shapes")->Append(std::move(m));
}

struct TVersions {
  QTemporaryDir Dir;
  std::string Base, Ours, Theirs, Out;
  explicit TVersions(int ABoxes)
      : Base(Dir.filePath("base.lumo").toStdString()), Ours(Dir.filePath("ours.lumo").toStdString()),
        Theirs(Dir.filePath("theirs.lumo").toStdString()), Out(Dir.filePath("out.lumo").toStdString()) {
    WriteFileText(Base, WriteJson(Note(ABoxes)));
    TKRTJsonValue ours = Note(ABoxes);
    Edit(ours, 97, " (改)");
    WriteFileText(Ours, WriteJson(ours));
    TKRTJsonValue theirs = Note(ABoxes);
    Edit(theirs, 89, " (変更)");
    WriteFileText(Theirs, WriteJson(theirs));
  }
};

void BM_DiffNoteFiles(benchmark::State& state) {
  const TVersions v(int(state.range(0)));
  std::string report;
  for (auto _ : state) benchmark::DoNotOptimize(LVDiffFiles(v.Base, v.Ours, report));
  state.counters["lines"] = double(std::count(report.begin(), report.end(), '\n'));
}
BENCHMARK(BM_DiffNoteFiles)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MergeNoteFiles(benchmark::State& state) {
  const TVersions v(int(state.range(0)));
  std::string report;
  for (auto _ : state) benchmark::DoNotOptimize(LVMergeFiles(v.Base, v.Ours, v.Theirs, v.Out, report));
  state.counters["conflict_lines"] = double(std::count(report.begin(), report.end(), '\n'));
}
BENCHMARK(BM_MergeNoteFiles)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NoteText(benchmark::State& state) {
  const TVersions v(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LVNoteFileText(v.Base));
}
BENCHMARK(BM_NoteText)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
