/*
 * Gives fuzz runs a private working folder and checks that must hold for a note whatever was done
 * to it. The round trip compares three forms of one note: its text in memory, the file written
 * from it, and a second note loaded from that file. Both notes then step through their sheets
 * together, because the forest and layout checks see only the diagram on show. This moves the
 * selected sheet and the notebook page, so both are put back at the end.
 */
#include "NoteFuzzChecks.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <vector>

#include "ForestCheck.h"
#include "LMFileText.h"
#include "LMNoteDocument.h"
#include "LMNotebook.h"

void EnterSandbox() {
  // Static, so the folder is made on the first call and lasts beyond it; a later call only makes
  // it current again.
  static QTemporaryDir sandbox;
  FuzzCheck(sandbox.isValid() && QDir::setCurrent(sandbox.path()), "no private folder");
}

void ClearSandbox() {
  QDir here(QDir::currentPath());
  // Folders are not listed, so a subfolder stays.
  for (const QString& name : here.entryList(QDir::Files | QDir::Hidden | QDir::System)) here.remove(name);
}

void WriteSandboxFile(const std::string& AName, const std::string& ABytes) {
  QFile file(QString::fromStdString(AName));
  FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(ABytes.data(), qint64(ABytes.size())) == qint64(ABytes.size()),
            "cannot write into the private folder");
}

bool PassesNoteCheck(const std::string& AName) {
  try {
    CheckNoteFile(AName);
    return true;
  } catch (const EKRTJsonError&) {
  } catch (const ELNFileError&) {
  }
  return false;
}

std::string NoteState(TLNNote& ANote) {
  std::string s = ANote.FileName() + (ANote.Modified() ? "|*|" : "|-|") + ANote.DocumentText();
  // Captions come from the tab bar, not the sheets, so a stray tab shows even when the text is
  // unchanged. An unmodified note with tabs A and B gives name|-|text|A|B.
  for (int i = 0; i < ANote.TabBar()->Tabs().Count(); ++i) s += "|" + ANote.TabBar()->Tabs().Items(i)->Caption();
  return s;
}

namespace {

void CheckSheetsMatchTabs(const TLNNote& ANote) {
  const int count = ANote.SheetCount();
  FuzzCheck(count >= 1 && ANote.TabBar()->Tabs().Count() == count, "the sheets and the tabs differ in number");
  for (int i = 0; i < count; ++i)
    FuzzCheck(ANote.Sheets(i)->Caption() == ANote.TabBar()->Tabs().Items(i)->Caption(),
              "a sheet and its tab differ in name");
  const int selected = ANote.TabBar()->SelectIndex();
  FuzzCheck(selected >= 0 && selected < count && ANote.CurrentSheet() == ANote.Sheets(selected),
            "the selected tab is not the sheet on show");
}

std::vector<QRect> SoundPicture(const TLNNote& ANote) {
  const TKRTBoxFlowDiagram& d = ANote.DiagramControl();
  FuzzCheck(ForestFault(d).empty(), "a diagram is no sound forest");
  std::vector<QRect> boxes;
  for (auto* c = d.FirstControl(); c; c = c->NextControl()) boxes.push_back(c->BoundsRect());
  return boxes;
}

}  // namespace

void CheckSaveAndReload(TLNNotebook& ANotebook, TLNNote& ANote, const std::string& AName,
                        bool AComparePictures) {
  CheckSheetsMatchTabs(ANote);
  const std::string text = ANote.DocumentText();
  ANote.SetFileName(AName);
  ANote.SaveToFile();
  FuzzCheck(ReadFileText(AName) == text, "the saved file is not the note's text");
  FuzzCheck(PassesNoteCheck(AName), "a saved note fails the check before opening");

  const int page = ANotebook.SelectIndex();
  TLNNote& again = *ANotebook.NewNote();
  again.LoadFromFile(AName);
  FuzzCheck(again.DocumentText() == text, "a saved note opens to another text");
  CheckSheetsMatchTabs(again);

  const int selected = ANote.TabBar()->SelectIndex();
  for (int i = 0; i < ANote.SheetCount(); ++i) {
    ANote.ShowSheet(i);
    again.ShowSheet(i);
    const std::vector<QRect> boxes = SoundPicture(ANote);
    // The reloaded picture is taken first, so its forest is checked even when the boxes are not
    // compared.
    FuzzCheck(SoundPicture(again) == boxes || !AComparePictures, "a sheet lays out otherwise once reloaded");
    FuzzCheck(ANote.Diagram()->JSONText() == again.Diagram()->JSONText(), "a sheet differs once reloaded");
  }
  ANote.ShowSheet(selected);
  again.ShowSheet(selected);
  FuzzCheck(ANote.DocumentText() == again.DocumentText(), "the notes differ once every sheet was shown");
  // Counts on NewNote having put the reloaded note last.
  ANotebook.CloseNote(ANotebook.NoteCount() - 1);
  ANotebook.SetSelectIndex(page);
}
