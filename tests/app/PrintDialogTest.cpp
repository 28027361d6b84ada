// The print preview of the sheet on show: the layout and the footer chosen
// on its tool bar, the pages counted from the diagram's whole extent (the
// note's view keeps the diagram widget at its viewport's size).
#include <QCheckBox>
#include <QComboBox>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <cmath>
#include <functional>

#include "AppFixture.h"

namespace {

struct PrintDialog : AppFixture {
  // A root with `n` children in a column.
  void LoadColumn(int n) {
    std::string children;
    for (int i = 1; i <= n; ++i)
      children += std::string(i > 1 ? "," : "") + R"({"caption":"画面 )" + std::to_string(i) + R"(","shapes":[]})";
    D().LoadFromJSONText(R"({"rootShapes":[{"caption":"開始","shapes":[)" + children + "]}]}");
  }

  // Opens the preview, hands it to ALook once it is on show, then closes it.
  void WithPreview(const std::function<void(QPrintPreviewDialog&)>& ALook) {
    bool looked = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (dialog) {
        ALook(*dialog);
        looked = true;
        dialog->reject();
      }
    });
    Form->Print();
    EXPECT_TRUE(looked);
  }
};

QComboBox* LayoutChoice(QPrintPreviewDialog& ADialog) {
  for (QComboBox* box : ADialog.findChildren<QComboBox*>())
    if (box->findText(QStringLiteral("実寸 (複数ページ)")) >= 0) return box;
  return nullptr;
}

TEST_F(PrintDialog, CountsThePagesOfTheWholeDiagramInEachLayout) {
  ShowForm();
  LoadColumn(40);
  ASSERT_GT(D().Extent().height(), D().height());
  WithPreview([&](QPrintPreviewDialog& ADialog) {
    auto* preview = ADialog.findChild<QPrintPreviewWidget*>();
    QComboBox* layout = LayoutChoice(ADialog);
    auto* footer = ADialog.findChild<QCheckBox*>();
    ASSERT_TRUE(preview && layout && footer);
    EXPECT_EQ(layout->currentText(), QStringLiteral("1 ページに収める"));
    EXPECT_EQ(footer->text(), QStringLiteral("ページ番号とシート名"));
    EXPECT_FALSE(footer->isChecked());
    EXPECT_EQ(preview->pageCount(), 1);
    layout->setCurrentIndex(layout->findText(QStringLiteral("実寸 (複数ページ)")));
    const QRectF area = ADialog.printer()->pageLayout().paintRect(QPageLayout::Point);
    const double rows = std::floor(area.height() * D().logicalDpiY() / 72.0);
    EXPECT_EQ(preview->pageCount(), int(std::ceil(D().Extent().height() / rows)));
    footer->setChecked(true);
    EXPECT_GE(preview->pageCount(), int(std::ceil(D().Extent().height() / rows)));
  });
}

}  // namespace
