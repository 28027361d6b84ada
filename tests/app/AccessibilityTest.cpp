// The diagram through Qt's accessibility interfaces, as a screen reader
// reads it: the selected box is the focused object, named by its caption and
// described by its place and kind; selection moves raise focus events and
// caption commits name changes. Qt hands events on only while its AT-SPI
// bridge is on: ctest runs this through RunWithScreenReaderBus.sh.
#include <QAccessible>
#include <QElapsedTimer>

#include "AppFixture.h"
#include "LMOutlinePanel.h"
#include "LMOutlineView.h"

namespace {

struct TAccessibleEventLog {
  static std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
  }
  static void Record(QAccessibleEvent* AEvent) {
    const char* type = AEvent->type() == QAccessible::Focus         ? "focus"
                       : AEvent->type() == QAccessible::NameChanged ? "name"
                                                                    : nullptr;
    if (!type) return;
    QAccessibleInterface* target = AEvent->accessibleInterface();
    // The outline's rows, read as a list's.
    if (target && target->role() == QAccessible::ListItem && AEvent->type() == QAccessible::Focus)
      return Events().push_back("row " + target->text(QAccessible::Name).toStdString());
    // The boxes' events; the caption editor and the widgets have their own.
    if (!target || target->role() != QAccessible::TreeItem) return;
    Events().push_back(std::string(type) + " " + (target ? target->text(QAccessible::Name).toStdString() : "?"));
  }
};

class Accessibility : public AppFixture {
 protected:
  void SetUp() override {
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 5000) QTest::qWait(20);
    ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus: run through RunWithScreenReaderBus.sh";
    // A real X server without a window manager: the window asks for the focus itself.
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QAccessible::installUpdateHandler(&TAccessibleEventLog::Record);
    // As a screen reader does, walking the window.
    QAccessible::queryAccessibleInterface(&D());
    TAccessibleEventLog::Events().clear();
  }
  void TearDown() override { QAccessible::installUpdateHandler(nullptr); }
  QAccessibleInterface* Focused() const {
    QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(&D());
    return diagram ? diagram->focusChild() : nullptr;
  }
  std::string Text(QAccessible::Text AText) const {
    QAccessibleInterface* box = Focused();
    return box ? box->text(AText).toStdString() : "(none)";
  }
};

TEST_F(Accessibility, TheSelectedBoxIsTheFocusedObjectWithItsCaptionAndPlace) {
  const struct {
    const char* Forest;
    const char* Selected;
    bool Pad;
    const char* Name;
    const char* Description;
  } cases[] = {
      {"A(B,C(x,y,z,w),D,E,F)", "C", false, "C", "2 / 5, 深さ 2, 子 4 個"},
      {"A(B,C(x,y,z,w),D,E,F)", "A", false, "A", "1 / 1, 深さ 1, 子 5 個"},
      {"R S T", "T", false, "T", "3 / 3, 深さ 1, 子 0 個"},
      {"A(B(C(D)))", "D", false, "D", "1 / 1, 深さ 4, 子 0 個"},
      {"Acasecase(B,C)", "Acasecase", true, "Acasecase", "1 / 1, 深さ 1, 子 2 個, 選択"},
      {"|loop(B,C)", "|loop", true, "|loop", "1 / 1, 深さ 1, 子 2 個, 繰り返し"},
      {"Acase1case2(B,C)", "C", true, "C", "2 / 2, 深さ 2, 子 0 個, case 2"},
      {"A(B,C)", "C", false, "C", "2 / 2, 深さ 2, 子 0 個"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + " " + c.Selected);
    View()->SetDiagramType(c.Pad ? bfdtPAD : bfdtTransitionDiagram);
    Build(c.Forest, c.Selected);
    QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(&D());
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->childCount(), 1);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(diagram->child(0), Focused());
    EXPECT_EQ(Focused()->parent(), diagram);
    EXPECT_EQ(Focused()->role(), QAccessible::TreeItem);
    EXPECT_EQ(Text(QAccessible::Name), c.Name);
    EXPECT_EQ(Text(QAccessible::Description), c.Description);
    const QRect box = D().ContentToWidget(N(c.Selected)->Shape()->BoundsRect());
    EXPECT_EQ(Focused()->rect(), QRect(D().mapToGlobal(box.topLeft()), box.size()));
  }
}

TEST_F(Accessibility, KeysRaiseFocusEventsAndCaptionCommitsNameChanges) {
  Build("A(B,C(x))", "B");
  D().setFocus();
  QApplication::processEvents();
  TAccessibleEventLog::Events().clear();
  // Return keeps the selection (no event); Escape hands the focus back to
  // the box and then commits its caption.
  Keys("Down Right Left Return y Esc");
  EXPECT_EQ(TAccessibleEventLog::Events(),
            (std::vector<std::string>{"focus C", "focus x", "focus C", "focus C", "name yC"}));
  EXPECT_TRUE(Focused()->state().focused);
  TAccessibleEventLog::Events().clear();
  Keys("Ctrl+Z");
  EXPECT_EQ(TAccessibleEventLog::Events(), std::vector<std::string>{"name C"});
  TAccessibleEventLog::Events().clear();
  Keys("Alt+Up Ctrl+Delete");
  EXPECT_EQ(TAccessibleEventLog::Events(), (std::vector<std::string>{"focus A"}));
  EXPECT_EQ(Text(QAccessible::Description), "1 / 1, 深さ 1, 子 1 個");
}

// The outline's rows reach a screen reader as the focused items of a list,
// each named by its caption, as the keys move through them.
TEST_F(Accessibility, TheOutlinesRowsAreReadAsTheKeysReachThem) {
  Form->FOutline_panel->show();
  Build("A(B(x),C)", "A");
  TFLMOutlineView* outline = Form->FOutline_panel->View();
  outline->setFocus();
  QApplication::processEvents();
  TAccessibleEventLog::Events().clear();
  Keys("Down Down Left Left Down");
  EXPECT_EQ(TAccessibleEventLog::Events(), (std::vector<std::string>{"row B", "row x", "row B", "row C"}));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(outline);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->focusChild(), nullptr);
  EXPECT_EQ(list->focusChild()->text(QAccessible::Name).toStdString(), "C");
}

}  // namespace
