// The window's place and the recent files between runs: the settings
// functions on a menu, and the window restoring and saving them.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>

#include "AppFixture.h"
#include "KRTJsonConf.h"
#include "LMSettings.h"

namespace {

using Strings = std::vector<std::string>;

// Reads the file name kept with each action, in menu order from the top. The tests compare these
// names and not the visible text, where "&" is doubled.
Strings Entries(const QMenu& menu) {
  Strings out;
  for (QAction* a : menu.actions()) out.push_back(HistoryFileName(*a));
  return out;
}

// The tests work at two levels: some call the history functions on the bare Menu, others let a
// window read and write ConfPath(). Googletest builds a new fixture object per test, so Menu
// starts empty each time.
class Settings : public AppFixture {
 protected:
  std::string ConfPath() const { return Path("lumora.conf"); }
  // The bytes go in unchecked, so a test can also write broken JSON. WriteOnly truncates an
  // existing file, and the QFile closes on return, so the text is on disk before a window reads
  // it. A failing ASSERT_TRUE leaves only this helper, not the calling test.
  void WriteConf(const std::string& text) {
    QFile f(QString::fromStdString(ConfPath()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
  }
  // A window that reads and writes the settings file of the temporary folder.
  void StartWithSettings() {
    // The old window has to go first: a window with a settings file writes it when destroyed, and
    // the assignment below would destroy the old one only after the new one had read the file.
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
  // A name already in the menu moves to the top instead of appearing twice, and the action for it
  // is returned.
  QAction* moved = AddHistory(Menu, "a", 3);
  EXPECT_EQ(HistoryFileName(*moved), "a");
  EXPECT_EQ(Entries(Menu), (Strings{"a", "c", "b"}));
  AddHistory(Menu, "a", 3);
  EXPECT_EQ(Entries(Menu), (Strings{"a", "c", "b"}));
  // "A" is a fourth name with a limit of 3, so the bottom entry "b" drops out.
  AddHistory(Menu, "A", 3);  // letter case counts
  EXPECT_EQ(Entries(Menu), (Strings{"A", "a", "c"}));
  // An empty name adds no entry and gives a null action, so a caller must not use the result
  // unchecked.
  EXPECT_EQ(AddHistory(Menu, "", 3), nullptr);
  AddHistory(Menu, "x&y", 3);
  EXPECT_EQ(Menu.actions().first()->text(), "x&&y");  // shown with its "&", not as an access key
  EXPECT_EQ(Entries(Menu).front(), "x&y");
}

TEST_F(Settings, LoadHistorySkipsMissingAndDoubledNamesAndStopsAtAnEmptyOne) {
  const std::string a = WriteNote("a.lumo", "A"), b = WriteNote("b.lumo", "B"), c = WriteNote("c.lumo", "C");
  QDir(Dir.path()).mkdir("folder");
  // Only Item0 and Item4 are usable: Item1 does not exist, Item2 repeats Item0 and Item3 is a
  // folder. Item6 names a real file but comes after the empty Item5, which ends the list.
  WriteConf(R"({"History":{"Item0":")" + a + R"(","Item1":")" + Path("gone.lumo") + R"(","Item2":")" + a +
            R"(","Item3":")" + Path("folder") + R"(","Item4":")" + b + R"(","Item5":"","Item6":")" + c + R"("}})");
  TKRTJsonConf conf;
  conf.SetFilename(ConfPath());
  // Loading replaces what the menu held, so "old" must be gone afterwards.
  AddHistory(Menu, "old", 10);
  std::vector<QAction*> clicked;
  LoadHistory(conf, Menu, [&](QAction* item) { clicked.push_back(item); });
  EXPECT_EQ(Entries(Menu), (Strings{a, b}));
  // Index 1 is b. Triggering it must call the handler given to LoadHistory once, with that same
  // action.
  Menu.actions().at(1)->trigger();
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(HistoryFileName(*clicked[0]), b);

  // Saving replaces the history by the menu's entries.
  SaveHistory(conf, Menu);
  EXPECT_EQ(conf.GetStringList("History", "Item"), (Strings{a, b}));
  // Item6 was in the file before saving. Getting the default back shows that the old keys were
  // removed, not just Item0 and Item1 overwritten.
  EXPECT_EQ(conf.GetValue("History/Item6", std::string("gone")), "gone");
}

// Quadratic reading took minutes on this history: 64,000 names of missing
// files, then 64,000 spellings of one note.
TEST_F(Settings, AHugeHistoryGivesItsFirstTenUsableEntriesAndSavesTen) {
  const std::string note = WriteNote("a.lumo", "A");
  const std::string folder = QFileInfo(QString::fromStdString(note)).absolutePath().toStdString();
  Strings names;
  for (int i = 0; i < 64000; ++i) names.push_back(Path("gone" + std::to_string(i) + ".lumo"));
  // Spelled with "./" and "//" for the bits of i: the same file each time.
  for (int i = 0; i < 64000; ++i) {
    std::string name = folder;
    // Sixteen bits reach 65535, so each i below 64000 gets its own spelling. A set bit adds "/."
    // and a clear one "/": i = 1 gives "/." and then fifteen slashes. The slash before "a.lumo"
    // below keeps a last "." from joining the file name.
    for (int bit = 0; bit < 16; ++bit) name += (i >> bit & 1) ? "/." : "/";
    names.push_back(name + "/a.lumo");
  }
  TKRTJsonConf conf;
  conf.SetFilename(ConfPath());
  conf.SetStringList("History", "Item", names);
  LoadHistory(conf, Menu, nullptr);
  // The 64,000 missing names do not use up the limit of ten. Doubles are judged by spelling, not
  // by the file reached, so ten spellings of one note all stay.
  EXPECT_EQ(Entries(Menu), Strings(names.begin() + 64000, names.begin() + 64010));
  SaveHistory(conf, Menu);
  EXPECT_EQ(conf.GetStringList("History", "Item"), Entries(Menu));
}

TEST_F(Settings, TheWindowComesBackWhereItWasWithItsRecentFiles) {
  const std::string a = WriteNote("a.lumo", "A");
  StartWithSettings();
  Form->move(40, 30);
  Form->resize(700, 500);
  Form->OpenFile(a);
  // Destroying the window is what saves the settings, so the file can be read only after this.
  Form.reset();
  // The whole text is compared, so the order of the keys, the spacing and the "\/" escape in file
  // names are all fixed by this test.
  EXPECT_EQ(ReadFile(ConfPath()),
            R"({ "Screen" : { "Top" : 30, "Left" : 40, "Width" : 700, "Height" : 500 }, "History" : { "Item0" : ")" +
                QString::fromStdString(a).replace("/", "\\/").toStdString() +
                R"(" }, "Outline" : { "Visible" : 0 } })");
  StartWithSettings();
  EXPECT_EQ(Form->pos(), QPoint(40, 30));
  EXPECT_EQ(Form->size(), QSize(700, 500));
  EXPECT_EQ(Recent(), Strings{a});
}

TEST_F(Settings, BoundsReadFromTextOrDefaultedKeepTheWindowsOwn) {
  // Top is text but reads as the number 50. Left is no number and Height is absent, so those two
  // keep the window's own values, 221 and 649.
  WriteConf(R"({"Screen":{"Top":"50","Left":"x","Width":400}})");
  StartWithSettings();
  EXPECT_EQ(Form->pos(), QPoint(221, 50));
  // The window's own height, unless the screen is lower.
  const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
  EXPECT_EQ(Form->size(), QSize(400, std::min(649, screenHeight)));
}

TEST(PlaceOnScreens, AWindowComesBackUnlessItsTitleAreaIsOnTheScreens) {
  const QRect left(0, 0, 1000, 800), right(1000, 0, 800, 600);
  // The title area is the top 30 pixels of the bounds over their full width. Bounds at y = 700 on
  // a screen 800 high stay, since 700 to 730 is visible, while y = 590 on the screen 600 high
  // moves up to 600 - 400 = 200.
  const int title = 30;
  // Bounds that do not fit are first cut to the screen's size and then shifted just far enough: x
  // = 900 with width 500 on a screen 1000 wide becomes 500. Bounds touching no screen go to the
  // first in the list, even if it is not the leftmost.
  const struct {
    const char* Name;
    QRect Bounds;
    QList<QRect> Screens;
    QRect Expected;
  } cases[] = {
      {"inside", QRect(100, 100, 500, 400), {left}, QRect(100, 100, 500, 400)},
      {"bottom part off the screen", QRect(100, 700, 500, 400), {left}, QRect(100, 700, 500, 400)},
      {"title across two screens", QRect(800, 50, 500, 400), {left, right}, QRect(800, 50, 500, 400)},
      {"off every screen", QRect(5000, 30, 500, 400), {left}, QRect(500, 30, 500, 400)},
      {"only a corner on screen", QRect(900, 750, 500, 400), {left}, QRect(500, 400, 500, 400)},
      {"menu bar above the screen", QRect(100, -20, 500, 400), {left}, QRect(100, 0, 500, 400)},
      {"title right of the first screen's end", QRect(900, 50, 500, 400), {left}, QRect(500, 50, 500, 400)},
      {"title under the second screen's bottom", QRect(1200, 590, 500, 400), {left, right},
       QRect(1200, 200, 500, 400)},
      {"off the screens: onto the first", QRect(-3000, -3000, 500, 400), {right, left}, QRect(1000, 0, 500, 400)},
      {"larger than its screen", QRect(0, 0, 3000, 2000), {left}, QRect(0, 0, 1000, 800)},
      {"larger and off", QRect(-5000, 100, 3000, 2000), {left}, QRect(0, 0, 1000, 800)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceOnScreens(c.Bounds, title, c.Screens), c.Expected) << c.Name;
}

TEST_F(Settings, AWindowRestoredOffTheScreenComesBackOnIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Left, Top and Width are all out of range, while the height of 200 fits. Only the height should
  // survive, with the width cut to the screen's.
  WriteConf(R"({"Screen":{"Top":-50,"Left":)" + std::to_string(screen.right() + 5000) + R"(,"Width":)" +
            std::to_string(screen.width() + 300) + R"(,"Height":200}})");
  StartWithSettings();
  EXPECT_EQ(QRect(Form->pos(), Form->size()), QRect(screen.left(), screen.top(), screen.width(), 200));
}

TEST_F(Settings, ACorruptSettingsFileIsKeptAsideAndTheStartGoesOn) {
  WriteConf("{ broken");
  StartWithSettings();
  EXPECT_EQ(Notes().NoteCount(), 1);
  EXPECT_EQ(Form->pos(), QPoint(221, 165));
  EXPECT_EQ(ReadFile(ConfPath() + ".bad"), "{ broken");
  // No question may be put to the user for a bad settings file; the status bar message checked
  // below takes its place.
  EXPECT_TRUE(Q.Log.empty());
  // The user learns of it where they look, with the file's name.
  const std::string shown = Form->statusBar()->currentMessage().toStdString();
  // rfind with position 0 can match only at the start, so a result of 0 means that the message
  // begins with this text.
  EXPECT_EQ(shown.rfind("設定ファイル " + ConfPath() + " を読み込めません: JSON テキストではありません", 0), 0u) << shown;
  EXPECT_NE(shown.find(ConfPath() + ".bad として残し"), std::string::npos) << shown;
  // Closing writes a good settings file where the bad one was. It also has to come before the next
  // WriteConf, or the window's save would overwrite that text.
  Form.reset();
  EXPECT_EQ(ReadFile(ConfPath()).rfind(R"({ "Screen" : { "Top" : 165)", 0), 0u);
  // A second bad file does not replace the first one kept.
  WriteConf("[]");
  StartWithSettings();
  // "[]" is valid JSON but not an object, and it is set aside like broken text. As ".bad" is
  // taken, the name gets a number.
  EXPECT_EQ(ReadFile(ConfPath() + ".bad1"), "[]");
  EXPECT_EQ(ReadFile(ConfPath() + ".bad"), "{ broken");
}

}  // namespace
