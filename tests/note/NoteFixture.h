#pragma once
// A notebook on a tab widget, with a fake main window that records what the
// notes ask of it, a temporary folder for files and the worked example note.

#include <gtest/gtest.h>

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMFileText.h"
#include "LMNotebook.h"
#include "LMShapeEditor.h"

// A note with two sheets: a transition diagram, bold ログイン leading to
// メニュー; the selected PAD sheet with one two-line box.
extern const std::string kExampleNote;

class TFakeMainForm : public ILNMainForm {
 public:
  TFakeMainForm() { SetLNMainForm(this); }
  ~TFakeMainForm() override { SetLNMainForm(nullptr); }

  // As the main window does: the editor's text becomes the selected caption.
  void CommitCaption() override {
    Log.push_back("commit");
    if (!Notebook) return;
    TLNNote* note = Notebook->CurrentNote();
    if (!note || !note->IsEditingCaption()) return;
    note->Diagram()->SetInplaceEditorVisible(false);
    if (auto* node = note->Diagram()->SelectedNode()) node->SetCaption(note->EditorText());
  }
  void RegisterCommands(TKRTCommandList& AList) override {
    AList.AddCommand("Test.Run", true, [this](TKRTObject*, const TKRTCommandParam&) {
      Log.push_back("run");
    }, nullptr);
  }
  void ExecuteCommand(const std::string& AText) override {
    if (TLNSheet* sheet = Notebook ? Notebook->CurrentSheet() : nullptr) sheet->ExecuteCommand(AText);
  }
  void ReportError(const std::string& AText) override { Errors.push_back(AText); }

  TLNNotebook* Notebook = nullptr;
  std::vector<std::string> Log;
  std::vector<std::string> Errors;
};

class NoteFixture : public ::testing::Test {
 protected:
  NoteFixture() {
    Control.resize(800, 600);
    Form.Notebook = &Notebook;
  }

  TLNNote* NewNote() { return Notebook.NewNote(); }

  std::string Path(const std::string& AName) const {
    return Dir.filePath(QString::fromStdString(AName)).toStdString();
  }
  // Written plainly, without the note's safe (and slower) save.
  std::string Write(const std::string& AName, const std::string& AText) const {
    const std::string path = Path(AName);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(AText.data(), qint64(AText.size()));
    return path;
  }

  // Everything a failed open must leave alone, in one comparable text.
  static std::string State(TLNNote* ANote) {
    std::string s = ANote->FileName() + "|" + (ANote->Modified() ? "*" : "-") + "|" +
                    std::to_string(ANote->TabBar()->SelectIndex()) + "|" +
                    ANote->Diagram()->JSONText();
    for (int i = 0; i < ANote->SheetCount(); ++i) {
      s += "|" + ANote->Sheets(i)->Caption() + "=" + ANote->TabBar()->Tabs().Items(i)->Caption() +
           ":" + ANote->Sheets(i)->DiagramText();
    }
    if (!ANote->TabBar()->OnSelectChange || !ANote->TabBar()->OnSelectChangeing) s += "|detached";
    return s;
  }

  // The captions of the boxes of the diagram on show, in document order.
  static std::string Captions(TLNNote* ANote) {
    std::string out;
    for (auto* c = ANote->Diagram()->Diagram()->FirstControl(); c; c = c->NextControl()) {
      if (!out.empty()) out += ",";
      out += static_cast<TKRTShape*>(c)->Caption();
    }
    return out;
  }

  TFakeMainForm Form;
  QTabWidget Control;
  TLNNotebook Notebook{&Control};
  QTemporaryDir Dir;
};
