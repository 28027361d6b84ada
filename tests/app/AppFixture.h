#pragma once
// A main window as the editor builds it, unseen until a test shows it, with
// scripted answers, no user settings, and a temporary folder for note files.
// Keys are given as a script: "Tab B Esc Ctrl+Insert Shift+Tab" names keys
// (any of the map's keys, with Ctrl+, Shift+ and Alt+), every other word is typed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ForestNotation.h"
#include "KRTBoxFlowScrollDiagram.h"
#include "LMMainForm.h"
#include "LMNotebook.h"
#include "LMShapeEditor.h"

class AppFixture : public ::testing::Test {
 protected:
  AppFixture() { Start({}); }

  // Replaces the window by one started with these command-line files.
  void Start(const QStringList& files, const std::vector<std::string>& errors = {}) {
    Form.reset();
    TLMMainFormOptions options;
    options.Questions = &Q;
    options.UseSettings = false;
    options.Files = files;
    options.StartErrors = errors;
    Form = std::make_unique<TFLMMainForm>(options);
  }

  void ShowForm() {
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }

  TLNNotebook& Notes() const { return Form->Notes(); }
  TLNNote* Note() const { return Notes().CurrentNote(); }
  TKRTBoxFlowScrollDiagram* View() const { return Notes().CurrentDiagram(); }
  TKRTBoxFlowDiagram& D() const { return *View()->Diagram(); }
  TFLMShapeEditor* Editor() const { return qobject_cast<TFLMShapeEditor*>(View()->InplaceEditor()); }

  // Replaces the current diagram by the forest and selects the named box.
  void Build(const std::string& forest, const std::string& selected) {
    View()->SetInplaceEditorVisible(false);
    View()->Clear();
    BuildForest(D(), forest);
    View()->SelectNode(N(selected));
  }
  std::string Tree() const { return ForestText(D()); }
  TKRTScreenTransition* N(const std::string& caption) const {
    for (auto* c = D().FirstControl(); c; c = c->NextControl()) {
      auto* node = D().NodeOfShape(static_cast<TKRTShape*>(c));
      if (node && node->Caption() == caption) return node;
    }
    ADD_FAILURE() << "no box captioned " << caption;
    return nullptr;
  }
  std::string Selected() const {
    auto* n = View()->SelectedNode();
    return n ? n->Caption() : "(none)";
  }
  bool Editing() const { return Note()->IsEditingCaption(); }

  // The keywords recorded in the current sheet's history.
  std::vector<std::string> History() const {
    std::vector<std::string> out;
    for (const auto& h : Notes().CurrentSheet()->CommandList().History()) out.push_back(h.Param().Keyword());
    return out;
  }

  void Keys(const std::string& script) {
    std::istringstream words(script);
    for (std::string word; words >> word;) {
      // The caption editor takes the focus 50 ms after it shows; a typist waits for it.
      if (Note() && Editing() && !Editor()->FEditor->hasFocus()) Editor()->FVisibled_timerTimer();
      Qt::KeyboardModifiers mods;
      std::string name = word;
      for (const auto& [prefix, mod] : {std::pair{"Ctrl+", Qt::ControlModifier}, {"Shift+", Qt::ShiftModifier}, {"Alt+", Qt::AltModifier}})
        if (name.rfind(prefix, 0) == 0 && name.size() > std::string(prefix).size()) {
          mods |= mod;
          name = name.substr(std::string(prefix).size());
        }
      // A lone capital letter is a key only with a modifier ("Ctrl+S"); else it is typed.
      const bool letter = name.size() == 1 && std::isupper(static_cast<unsigned char>(name[0]));
      const Qt::Key key = letter && !mods ? Qt::Key_unknown : NamedKey(name);
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
      if (key != Qt::Key_unknown)
        QTest::keyClick(target, key, mods);
      else
        QTest::keyClicks(target, QString::fromStdString(word));
    }
  }

  // --- note files in the temporary folder
  std::string Path(const std::string& name) const { return QDir(Dir.path()).filePath(QString::fromStdString(name)).toStdString(); }
  // A note file of one sheet whose diagram is the given root captions.
  std::string WriteNote(const std::string& name, const std::string& rootCaption) {
    const std::string text = R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : )"
                             R"({ "rootShapes" : [{ "caption" : ")" + rootCaption + R"(", "shapes" : [] }] } }] })";
    QFile f(QString::fromStdString(Path(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
    return Path(name);
  }
  std::string ReadFile(const std::string& path) const {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
  }
  // The recent-file entries, most recent first.
  std::vector<std::string> Recent() const;
  std::vector<std::string> PageCaptions() const;

  QTemporaryDir Dir;
  TLMScriptedQuestions Q;
  std::unique_ptr<TFLMMainForm> Form;

 private:
  static Qt::Key NamedKey(const std::string& name);
};
