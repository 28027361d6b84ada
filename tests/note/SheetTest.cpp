// A sheet's command list, its sheet object, and the main window link.
#include <gtest/gtest.h>

#include "LMFileText.h"
#include "LMMainFormLink.h"
#include "LMSheet.h"

namespace {

// Checks how a sheet gets its commands, how it reads and writes its JSON object, and how free
// functions reach the main window. A TRecordingForm is the registered main form for as long as it
// lives, and logs the calls it gets as text. Tests declare it before their sheets, so it outlives
// them and the pointer its command captures stays valid.
class TRecordingForm : public ILNMainForm {
 public:
  TRecordingForm() { SetLNMainForm(this); }
  ~TRecordingForm() override { SetLNMainForm(nullptr); }
  void CommitCaption() override { Log.push_back("commit"); }
  void RegisterCommands(TKRTCommandList& AList) override {
    AList.AddCommand("Test.Run", true, [this](TKRTObject*, const TKRTCommandParam&) {
      Log.push_back("run");
    }, nullptr);
  }
  void ExecuteCommand(const std::string& AText) override { Log.push_back("execute " + AText); }
  void ReportError(const std::string& AText) override { Log.push_back("error " + AText); }
  std::vector<std::string> Log;
};

TEST(Sheet, GetsTheCommandTableAndKeepsItsOwnHistory) {
  TRecordingForm form;
  TLNSheet a, b;
  // Registered as "Test.Run": the lookup ignores case.
  a.ExecuteCommand("test.RUN");
  EXPECT_EQ(form.Log, std::vector<std::string>{"run"});
  EXPECT_EQ(a.CommandList().History().size(), 1u);
  EXPECT_EQ(b.CommandList().History().size(), 0u);
}

TEST(Sheet, WithoutAMainWindowHasNoCommands) {
  // No form is registered here, as each earlier one cleared the link in its destructor.
  TLNSheet sheet;
  EXPECT_EQ(sheet.CommandList().Commands().Count(), 0u);
  ExecuteCommand("Test.Run");  // nothing to pass it to
  CommitCaption();
}

TEST(Sheet, SheetObjectKeepsTheDiagramTextInTheWritersForm) {
  TLNSheet sheet;
  // The unknown key "x" is dropped on writing, and the diagram text gets the writer's spacing
  // while its keys keep their order.
  sheet.LoadFromJSON(ReadJson(R"({"caption":"計画","x":1,"diagram":{"rootShapes":[],"diagramType":"pad"}})"));
  EXPECT_EQ(sheet.Caption(), "計画");
  EXPECT_EQ(sheet.DiagramText(), R"({ "rootShapes" : [], "diagramType" : "pad" })");
  EXPECT_EQ(WriteJson(sheet.ToJSON()),
            R"({ "caption" : "計画", "diagram" : { "rootShapes" : [], "diagramType" : "pad" } })");
}

TEST(MainFormLink, GuardReportsAFailureInsteadOfThrowing) {
  TRecordingForm form;
  // The exception ends inside the guard and its text goes to ReportError, so the next command
  // still runs.
  GuardUserAction([] { throw ELNFileError("disk full"); });
  ExecuteCommand("X.Y");
  EXPECT_EQ(form.Log, (std::vector<std::string>{"error disk full", "execute X.Y"}));
}

}  // namespace
