// The window's place and the recent files between runs: the settings
// functions on a menu, and the window restoring and saving them.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "AppFixture.h"
#include "KRTJsonConf.h"
#include "LMSettings.h"

namespace {

using Strings = std::vector<std::string>;

Strings Entries(const QMenu& menu) {
  Strings out;
  for (QAction* a : menu.actions()) out.push_back(HistoryFileName(*a));
  return out;
}

class Settings : public AppFixture {
 protected:
  std::string ConfPath() const { return Path("lumora.conf"); }
  void WriteConf(const std::string& text) {
    QFile f(QString::fromStdString(ConfPath()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
  }
  // A window that reads and writes the settings file of the temporary folder.
  void StartWithSettings() {
    Form.reset();
    TLMMainFormOptions options;
    options.Questions = &Q;
    options.SettingsFile = ConfPath();
    Form = std::make_unique<TFLMMainForm>(options);
  }
  QMenu Menu;
};

TEST_F(Settings, AddHistoryPutsNamesOnTopWithoutDoublesAndKeepsTheLimit) {
  for (const char* n : {"a", "b", "c"}) AddHistory(Menu, n, 3);
  EXPECT_EQ(Entries(Menu), (Strings{"c", "b", "a"}));
  QAction* moved = AddHistory(Menu, "a", 3);
  EXPECT_EQ(HistoryFileName(*moved), "a");
  EXPECT_EQ(Entries(Menu), (Strings{"a", "c", "b"}));
  AddHistory(Menu, "a", 3);
  EXPECT_EQ(Entries(Menu), (Strings{"a", "c", "b"}));
  AddHistory(Menu, "A", 3);  // letter case counts
  EXPECT_EQ(Entries(Menu), (Strings{"A", "a", "c"}));
  EXPECT_EQ(AddHistory(Menu, "", 3), nullptr);
  AddHistory(Menu, "x&y", 3);
  EXPECT_EQ(Menu.actions().first()->text(), "x&&y");  // shown with its "&", not as an access key
  EXPECT_EQ(Entries(Menu).front(), "x&y");
}

TEST_F(Settings, LoadHistorySkipsMissingAndDoubledNamesAndStopsAtAnEmptyOne) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B"), c = WriteNote("c.lumo", "C");
  QDir(Dir.path()).mkdir("folder");
  WriteConf(R"({"History":{"Item0":")" + a + R"(","Item1":")" + Path("gone.lumo") + R"(","Item2":")" + a +
            R"(","Item3":")" + Path("folder") + R"(","Item4":")" + b + R"(","Item5":"","Item6":")" + c + R"("}})");
  TKRTJsonConf conf;
  conf.SetFilename(ConfPath());
  AddHistory(Menu, "old", 10);
  std::vector<QAction*> clicked;
  LoadHistory(conf, Menu, [&](QAction* item) { clicked.push_back(item); });
  EXPECT_EQ(Entries(Menu), (Strings{a, b}));
  Menu.actions().at(1)->trigger();
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(HistoryFileName(*clicked[0]), b);

  // Saving writes items 0 and 1 and leaves the higher ones as they were.
  SaveHistory(conf, Menu);
  EXPECT_EQ(conf.GetValue("History/Item1", std::string()), b);
  EXPECT_EQ(conf.GetValue("History/Item6", std::string()), c);
}

TEST_F(Settings, TheWindowComesBackWhereItWasWithItsRecentFiles) {
  const std::string a = WriteNote("a.lumo", "A");
  StartWithSettings();
  Form->move(40, 30);
  Form->resize(700, 500);
  Form->OpenFile(a);
  Form.reset();
  EXPECT_EQ(ReadFile(ConfPath()),
            R"({ "Screen" : { "Top" : 30, "Left" : 40, "Width" : 700, "Height" : 500 }, "History" : { "Item0" : ")" +
                QString::fromStdString(a).replace("/", "\\/").toStdString() + R"(" } })");
  StartWithSettings();
  EXPECT_EQ(Form->pos(), QPoint(40, 30));
  EXPECT_EQ(Form->size(), QSize(700, 500));
  EXPECT_EQ(Recent(), Strings{a});
}

TEST_F(Settings, BoundsReadFromTextOrDefaultedKeepTheWindowsOwn) {
  WriteConf(R"({"Screen":{"Top":"50","Left":"x","Width":640}})");
  StartWithSettings();
  EXPECT_EQ(Form->pos(), QPoint(221, 50));
  EXPECT_EQ(Form->size(), QSize(640, 649));
}

TEST_F(Settings, AWindowOffEveryScreenMovesOntoThePrimaryScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const auto place = [&](int left, int top) {
    Form.reset();  // it would write its own bounds
    WriteConf(R"({"Screen":{"Top":)" + std::to_string(top) + R"(,"Left":)" + std::to_string(left) +
              R"(,"Width":500,"Height":400}})");
    StartWithSettings();
  };
  place(screen.right() + 5000, screen.top() + 30);
  EXPECT_EQ(Form->pos(), screen.topLeft());
  EXPECT_EQ(Form->size(), QSize(500, 400));
  // Partly on a screen is usable: it stays.
  place(screen.right() - 100, screen.top() + 30);
  EXPECT_EQ(Form->pos(), QPoint(screen.right() - 100, screen.top() + 30));
}

TEST_F(Settings, ACorruptSettingsFileIsKeptAsideAndTheStartGoesOn) {
  WriteConf("{ broken");
  StartWithSettings();
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(Form->pos(), QPoint(221, 165));
  EXPECT_EQ(ReadFile(ConfPath() + ".bad"), "{ broken");
  EXPECT_TRUE(Q.Log.empty());
  Form.reset();
  EXPECT_EQ(ReadFile(ConfPath()).rfind(R"({ "Screen" : { "Top" : 165)", 0), 0u);
  // A second bad file does not replace the first one kept.
  WriteConf("[]");
  StartWithSettings();
  EXPECT_EQ(ReadFile(ConfPath() + ".bad1"), "[]");
  EXPECT_EQ(ReadFile(ConfPath() + ".bad"), "{ broken");
}

}  // namespace
