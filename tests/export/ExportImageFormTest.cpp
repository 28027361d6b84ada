/*
 * Drives the image export dialog as a user would, by clicking its real controls, and reads back
 * the files it writes; a short last case covers the PDF dialog. The fixture wires the dialog to a
 * view, a note name and an error guard, which the tests change or inspect through shared members.
 * Showing the dialog proposes a file name from the note's name and the chosen format, so tests set
 * the note name before showing and type their own file name after it. OK then exports through the
 * guard, whose result decides whether the dialog closes.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMColorButton.h"
#include "LMExportImageForm.h"
#include "LMExportPDFForm.h"
#include "LMFileNameEdit.h"

namespace {

// The dialog over a view with two boxes, the first selected and marked; the
// guard records failures instead of showing them.
struct ImageForm : ::testing::Test {
  QTemporaryDir Dir;
  // Declared before Form and so destroyed after it, because the target handed to the dialog holds
  // this view's address.
  TKRTBoxFlowScrollDiagram View;
  TFLMExportImageForm Form;
  std::string NoteFile;
  std::vector<std::string> Errors;

  ImageForm() {
    View.SetPaddingLeft(20);
    View.SetPaddingTop(20);
    View.SetShapeFocused(true);
    View.AddRoot();
    View.AddChild(View.SelectedNode());
    // Selects the root explicitly, so the tests that compare the selection after an export do not
    // depend on what adding the child selected.
    View.SelectNode(View.Diagram()->Roots()[0].get());
    // NoteFile is read at each call, not captured by value, so a test can rename the note after
    // construction.
    Form.SetTarget([this] { return TLMExportTarget{NoteFile, &View}; });
    // Answers true when the action ran through and false when it threw; on false the dialog must
    // stay open.
    Form.SetErrorGuard([this](const std::function<void()>& action) {
      try {
        action();
        return true;
      } catch (const std::exception& e) {
        Errors.push_back(e.what());
      }
      return false;
    });
  }

  QString Name() const { return Form.FFileName_ed->FileName(); }
  // Items are 0 for PNG, 1 for Jpg and 2 for Bmp. A click, unlike setting the checked state, also
  // emits the clicked signal.
  void Choose(int item) { Form.FImageExt_items->button(item)->click(); }
};

TEST_F(ImageForm, CreatedWithItsCaptionsAndChoices) {
  EXPECT_EQ(Form.windowTitle(), QStringLiteral("エクスポート画像ファイル"));
  EXPECT_EQ(Form.FImageExt_rgrp->title(), QStringLiteral("画像形式"));
  QStringList items;
  for (auto* b : Form.FImageExt_items->buttons()) items << b->text();
  EXPECT_EQ(items, QStringList({"PNG", "Jpg", "Bmp"}));
  EXPECT_EQ(Form.ImageExtIndex(), 0);
  EXPECT_EQ(Form.FBackground_grp->title(), QStringLiteral("背景色"));
  EXPECT_TRUE(Form.FTranse_rbtn->isChecked());
  EXPECT_EQ(Form.FTranse_rbtn->text(), QStringLiteral("透明"));
  EXPECT_EQ(Form.FFill_rbtn->text(), QStringLiteral("塗りつぶし"));
  EXPECT_EQ(Form.FBackgroundColor_btn->ButtonColor(), QColor(Qt::white));
  EXPECT_EQ(Form.FOk_btn->text(), QStringLiteral("OK"));
  EXPECT_EQ(Form.FCancel_btn->text(), QStringLiteral("キャンセル"));
  EXPECT_EQ(Form.FFileName_ed->DialogTitle(), QStringLiteral("エクスポートファイル名"));
}

// Shown at its own size (ctest runs this also with QT_SCALE_FACTOR=2): each
// control has the room it asks for, inside its parent, and none covers another.
TEST_F(ImageForm, EveryControlHasItsRoomAndNoneOverlaps) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  EXPECT_GE(Form.width(), 540);
  int checked = 0;
  for (QWidget* w : Form.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&Form) || w->isWindow()) continue;
    const std::string name = (w->metaObject()->className() + QStringLiteral(" ") + w->objectName()).toStdString();
    const QSize hint = w->sizeHint();
    // A widget without a layout or a hint of its own reports an invalid size, which asks for no
    // room.
    if (hint.isValid()) {
      EXPECT_GE(w->width(), hint.width()) << name;
      EXPECT_GE(w->height(), hint.height()) << name;
    }
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name << " outside its parent";
    for (QObject* other : w->parentWidget()->children()) {
      auto* sibling = qobject_cast<QWidget*>(other);
      if (sibling && sibling != w && sibling->isVisibleTo(&Form) && !sibling->isWindow()) {
        EXPECT_FALSE(w->geometry().intersects(sibling->geometry())) << name << " covers a sibling";
      }
    }
    ++checked;
  }
  // Keeps the test from passing because the loop skipped nearly everything.
  EXPECT_GE(checked, 15);
}

TEST_F(ImageForm, ShowProposesTheNotesNameWithTheFormatsExtension) {
  // The backslashes are plain text to the dialog on every platform: only the extension after the
  // last dot is replaced.
  NoteFile = "C:\\work\\plan.lumo";
  Form.show();
  EXPECT_EQ(Name(), QStringLiteral("C:\\work\\plan.png"));
  EXPECT_EQ(Form.FFileName_ed->Filter(), QStringLiteral("PNG (.png)|*.png"));

  Choose(1);
  EXPECT_EQ(Name(), QStringLiteral("C:\\work\\plan.jpg"));
  EXPECT_EQ(Form.FFileName_ed->Filter(), QStringLiteral("JPG (.jpg)|*.jpg"));
  // Jpg holds no transparency, so that choice is disabled and the fill takes over.
  EXPECT_FALSE(Form.FTranse_rbtn->isEnabled());
  EXPECT_TRUE(Form.FFill_rbtn->isChecked());

  // Back to PNG: "透明" can be chosen again but is not chosen for the user.
  Choose(0);
  EXPECT_TRUE(Form.FTranse_rbtn->isEnabled());
  EXPECT_TRUE(Form.FFill_rbtn->isChecked());

  // The format persists; the name is proposed anew at the next show.
  Choose(2);
  Form.hide();
  // The dot in the folder name must survive; only ".lumo" gives way to ".bmp".
  NoteFile = "/home/u/notes.v2/other.lumo";
  Form.show();
  EXPECT_EQ(Name(), QStringLiteral("/home/u/notes.v2/other.bmp"));
}

// An extension starts at the last dot after the last slash or backslash. In "a.b/c" the dot
// belongs to the folder, so ".png" is appended; in "dir/.hidden" the name is all extension, which
// leaves "dir/.png".
TEST_F(ImageForm, NameProposals) {
  struct Case {
    const char* typed;
    const char* want;
  };
  const Case cases[] = {
      {"", ".png"},  // a note never saved
      {"diagram", "diagram.png"},
      {"a.b/c", "a.b/c.png"},
      {"x\\y.z\\w", "x\\y.z\\w.png"},
      {"pic.jpeg", "pic.png"},
      {"dir/.hidden", "dir/.png"},
  };
  Form.show();
  for (const Case& c : cases) {
    Form.FFileName_ed->SetFileName(QString::fromUtf8(c.typed));
    // Called directly to propose again for the typed name while the format stays PNG.
    Form.FImageExt_rgrpClick();
    EXPECT_EQ(Name(), QString::fromUtf8(c.want)) << c.typed;
  }
}

TEST_F(ImageForm, OkWritesTheWholeDiagramAndKeepsTheSelectionMarked) {
  Form.show();
  const QString path = Dir.filePath("out.png");
  Form.FFileName_ed->SetFileName(path);
  Form.FOk_btn->click();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_FALSE(Form.isVisible());
  const QImage written(path);
  EXPECT_EQ(written.size(), QSize(View.DiagramWidth(), View.DiagramHeight()));
  // Transparent is the initial choice, so the PNG must carry an alpha channel.
  EXPECT_TRUE(written.hasAlphaChannel());
  EXPECT_TRUE(View.ShapeFocused());
  EXPECT_EQ(View.SelectedNode(), View.Diagram()->Roots()[0].get());
}

TEST_F(ImageForm, FilledBmpUsesTheButtonColour) {
  Form.show();
  Choose(2);
  Form.FBackgroundColor_btn->SetButtonColor(QColor(1, 2, 3));
  const QString path = Dir.filePath("out.bmp");
  Form.FFileName_ed->SetFileName(path);
  Form.FOk_btn->click();
  // The corner lies in the 20 pixel padding, where only background is painted, and BMP stores
  // colours without loss, so the match can be exact.
  EXPECT_EQ(QImage(path).pixel(0, 0), qRgb(1, 2, 3));
}

// The scale sits below the format group, starts at 1 and stays chosen.
TEST_F(ImageForm, ScaleChoiceWritesTheScaledPicture) {
  EXPECT_EQ(Form.FScale_lbl->text(), QStringLiteral("倍率"));
  EXPECT_EQ(Form.Scale(), 1.0);
  EXPECT_GE(Form.FScale_cmb->findData(0.5), 0);
  // Chosen before the first show, which must not reset it.
  Form.FScale_cmb->setCurrentIndex(Form.FScale_cmb->findData(2.0));
  EXPECT_EQ(Form.FScale_cmb->currentText(), QStringLiteral("2 倍"));
  Form.show();
  EXPECT_GE(Form.FScale_cmb->geometry().top(), Form.FImageExt_rgrp->geometry().bottom());
  Choose(1);
  const QString path = Dir.filePath("out.jpg");
  Form.FFileName_ed->SetFileName(path);
  Form.FOk_btn->click();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(QImage(path).size(), QSize(View.DiagramWidth(), View.DiagramHeight()) * 2);
  // Unlike the file name, the scale outlasts closing and showing again.
  Form.show();
  EXPECT_EQ(Form.Scale(), 2.0);
}

TEST_F(ImageForm, FailureKeepsTheDialogOpen) {
  Form.show();
  // The missing folder makes the write fail, and the message must name the path.
  const QString path = Dir.filePath("no-such-folder/out.png");
  Form.FFileName_ed->SetFileName(path);
  Form.FOk_btn->click();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find(path.toStdString()), std::string::npos) << Errors[0];
  EXPECT_TRUE(Form.isVisible());
  // The selection mark must be there after a failed export too, not just after a successful one.
  EXPECT_TRUE(View.ShapeFocused());
}

TEST_F(ImageForm, EmptyNameOrNoNoteWritesNothingAndCloses) {
  Form.show();
  Form.FFileName_ed->SetFileName(QString());
  Form.FOk_btn->click();
  // An empty name still counts as accepted: the dialog closes without writing or reporting an
  // error.
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_TRUE(QDir(Dir.path()).isEmpty());

  Form.SetTarget([] { return TLMExportTarget{}; });
  Form.show();
  // The name is valid here, so only the default target can be what stops the export.
  Form.FFileName_ed->SetFileName(Dir.filePath("x.png"));
  Form.FOk_btn->click();
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(QDir(Dir.path()).isEmpty());
}

TEST_F(ImageForm, CancelWritesNothing) {
  Form.show();
  Form.FFileName_ed->SetFileName(Dir.filePath("x.png"));
  Form.FCancel_btn->click();
  // The result tells Cancel apart from an OK that wrote nothing, which ends as accepted.
  EXPECT_EQ(Form.result(), QDialog::Rejected);
  EXPECT_TRUE(QDir(Dir.path()).isEmpty());
}

TEST(PdfForm, HasCaptionSizeAndTwoIdleButtons) {
  TFLMExportPDFForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("PDFエクスポート"));
  // Read before the dialog is shown, so this is the size set at construction.
  EXPECT_EQ(form.size(), QSize(719, 545));
  EXPECT_EQ(form.FOk_btn->text(), QStringLiteral("OK"));
  EXPECT_EQ(form.FCancel_btn->text(), QStringLiteral("キャンセル"));
  form.show();
  form.FOk_btn->click();
  form.FCancel_btn->click();
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
