// Every dialog the editor opens, on a desktop whose language is not Japanese
// (ctest runs this program with LANG=C.UTF-8): none of Qt's English texts
// shows, not even in a file list's size, kind and date columns.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "LMColorButton.h"
#include "LMExportImageForm.h"
#include "LMFileNameEdit.h"
#include "LMMainForm.h"
#include "LMQuestions.h"
#include "LMTranslations.h"

namespace {

// Runs AWork on a window of its own, without the user's settings.
void InAWindow(const std::function<void(TFLMMainForm&)>& AWork) {
  TLMScriptedQuestions questions;
  TLMMainFormOptions options;
  options.Questions = &questions;
  options.UseSettings = false;
  TFLMMainForm form(options);
  AWork(form);
}

// Qt's English texts in its dialogs, whole words; the months' names stand
// for a date written in the desktop's language.
const char* const kEnglish[] = {
    "Folder", "File", "Files", "bytes", "KB", "MB", "Cancel", "Open", "Save", "Look in", "Name", "Size",
    "Type", "Kind", "Date Modified", "Back", "Forward", "Parent Directory", "Create New Folder", "List View",
    "Detail View", "Files of type", "File name", "Computer", "Drive", "Yes", "No", "Close", "Print", "Page setup",
    "Zoom in", "Zoom out", "Portrait", "Landscape", "Basic colors", "Custom colors", "Hue", "Sat", "Val", "Red",
    "Green", "Blue", "Alpha channel", "Pick Screen Color", "Add to Custom Colors", "About", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
    "Nov", "Dec"};

// Every text the widget and its children show or offer: titles, labels,
// buttons, tool tips, actions, list entries, headers and item views' cells.
QStringList Texts(QWidget* ADialog) {
  QStringList texts{ADialog->windowTitle()};
  for (auto* w : ADialog->findChildren<QLabel*>()) texts << w->text();
  for (auto* w : ADialog->findChildren<QAbstractButton*>()) texts << w->text() << w->toolTip();
  for (auto* w : ADialog->findChildren<QAction*>()) texts << w->text() << w->toolTip();
  for (auto* w : ADialog->findChildren<QGroupBox*>()) texts << w->title();
  for (auto* w : ADialog->findChildren<QLineEdit*>()) texts << w->placeholderText();
  for (auto* w : ADialog->findChildren<QComboBox*>())
    for (int i = 0; i < w->count(); ++i) texts << w->itemText(i);
  for (auto* view : ADialog->findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* model = view->model();
    if (!model) continue;
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
      texts << model->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
        texts << model->index(r, c, view->rootIndex()).data().toString();
    }
  }
  return texts;
}

QStringList EnglishIn(const QStringList& ATexts) {
  QStringList found;
  for (const QString& text : ATexts)
    for (const char* word : kEnglish)
      if (text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word)))))
        found << QStringLiteral("%1 (in \"%2\")").arg(QLatin1String(word), text);
  return found;
}

// A file view that lists the folder's entries, or none at all.
bool FilesListed(QWidget* ADialog) {
  for (auto* view : ADialog->findChildren<QAbstractItemView*>())
    if (view->isVisible() && view->model() && view->model()->columnCount(view->rootIndex()) >= 4)
      return view->model()->rowCount(view->rootIndex()) > 0;
  return true;
}

// Runs AOpen, which shows a modal dialog and waits for it, and answers that
// dialog's texts, read once its files are listed; the dialog is then closed.
QStringList TextsOfDialog(const std::function<void()>& AOpen) {
  QStringList texts;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || (!FilesListed(dialog) && ++ticks < 250)) return;
    timer.stop();
    texts = Texts(dialog);
    dialog->close();
  });
  timer.start(20);
  AOpen();
  return texts;
}

class JapaneseDialogs : public ::testing::Test {
 protected:
  JapaneseDialogs() {
    QDir(Dir.path()).mkpath(QStringLiteral("sub"));
    QFile file(Dir.filePath(QStringLiteral("plan.lumo")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, ' '));
  }
  std::string Folder() const { return Dir.path().toStdString(); }

  std::unique_ptr<QTranslator> Translations = LMInstallQtTranslations();
  QTemporaryDir Dir;
  QWidget Window;
  TLMQtQuestions Questions{&Window};
};

struct TDialogCase {
  const char* Name;
  std::function<void()> Open;
  // Texts that show that the dialog was read through; "" for none.
  const char* Shows;
};

}  // namespace

TEST_F(JapaneseDialogs, NoEnglishTextInAnyDialog) {
  ASSERT_NE(QLocale::system().language(), QLocale::Japanese) << "run under LANG=C.UTF-8";
  ASSERT_FALSE(Translations->isEmpty()) << "Qt's Japanese translations are missing (qt6-translations-l10n)";
  const std::string plan = QDir(Dir.path()).filePath(QStringLiteral("plan.lumo")).toStdString();
  const TDialogCase cases[] = {
      {"open", [this] { Questions.ChooseOpenFile(Folder()); }, "300 バイト"},
      {"save as", [&] { Questions.ChooseSaveFile(plan, LMNoteFilter); }, "lumo ファイル"},
      {"question", [this] { Questions.AskYesCancel("確認", "よろしいですか？"); }, "キャンセル"},
      {"message", [this] { Questions.ShowMessage("保存しました"); }, ""},
      {"error", [this] { Questions.ShowError("失敗しました"); }, ""},
      {"recovery", [this] { Questions.AskRecover("復元", {"a.lumo"}); }, "後で"},
      {"export image", [] { TFLMExportImageForm form; form.exec(); }, ""},
      {"export file name",
       [this] {
         TLMFileNameEdit edit;
         edit.SetFileName(Dir.filePath(QStringLiteral("plan.png")));
         edit.BrowseButton()->click();
       },
       "フォルダー"},
      {"colour", [] { TLMColorButton().click(); }, ""},
      {"print preview",
       [] { InAWindow([](TFLMMainForm& AForm) { AForm.Print(); }); },
       ""},
      {"about",
       [] { InAWindow([](TFLMMainForm& AForm) { AForm.ShowAbout(); }); },
       ""},
  };
  for (const TDialogCase& c : cases) {
    const QStringList texts = TextsOfDialog(c.Open);
    EXPECT_FALSE(texts.isEmpty()) << c.Name << ": no dialog";
    EXPECT_EQ(EnglishIn(texts).join(QLatin1String("; ")).toStdString(), "") << c.Name;
    if (*c.Shows) EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.Shows))) << c.Name;
  }
}
