#include "LMExportImageForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTFont.h"
#include "LMColorButton.h"
#include "LMDiagramExport.h"
#include "LMFileNameEdit.h"

namespace {

const char* const kImageExtItems[] = {"PNG", "Jpg", "Bmp"};
// Below 1 for a small picture of a large diagram; above for print quality.
const double kScales[] = {0.25, 0.5, 1, 1.5, 2, 3, 4};

QFont WindowsFont(const char* name, int height) {
  TKRTFont f;
  f.Name = name;
  f.Size = height;  // negative: a height in pixels
  f.CharSet = SHIFTJIS_CHARSET;
  return f.ToQFont();
}

QFrame* Panel(QWidget* parent) {
  auto* p = new QFrame(parent);
  p->setFrameShape(QFrame::NoFrame);
  return p;
}

bool ShowFailure(QWidget* parent, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    QMessageBox::critical(parent, QStringLiteral("Lumora"), QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace

QString ReplaceFileExtension(const QString& AName, const QString& AExtension) {
  const int lastSeparator = std::max(AName.lastIndexOf(QLatin1Char('/')),
                                     AName.lastIndexOf(QLatin1Char('\\')));
  const int dot = AName.lastIndexOf(QLatin1Char('.'));
  return (dot > lastSeparator ? AName.left(dot) : AName) + AExtension;
}

TFLMExportImageForm::TFLMExportImageForm(QWidget* AParent)
    : QDialog(AParent), FGuard([this](const std::function<void()>& a) { return ShowFailure(this, a); }) {
  setObjectName(QStringLiteral("FLMExportImageForm"));
  setWindowTitle(QStringLiteral("エクスポート画像ファイル"));
  setModal(true);
  setFont(WindowsFont("MS UI Gothic", -12));
  setFixedSize(540, 290);

  Panel2 = Panel(this);
  Panel2->setGeometry(0, 0, 540, 250);
  auto* inner = new QVBoxLayout(Panel2);
  inner->setContentsMargins(6, 6, 6, 6);
  inner->setSpacing(0);

  Panel3 = new QFrame(Panel2);
  Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel3->setLineWidth(2);
  Panel3->setFixedHeight(162);
  inner->addWidget(Panel3);

  FImageExt_rgrp = new QGroupBox(QStringLiteral("画像形式"), Panel3);
  FImageExt_rgrp->setGeometry(24, 16, 202, 48);
  FImageExt_items = new QButtonGroup(FImageExt_rgrp);
  auto* columns = new QHBoxLayout(FImageExt_rgrp);
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(QString::fromLatin1(kImageExtItems[i]), FImageExt_rgrp);
    FImageExt_items->addButton(item, i);
    columns->addWidget(item);
  }
  FImageExt_items->button(0)->setChecked(true);
  connect(FImageExt_items, &QButtonGroup::idClicked, this, [this] { FImageExt_rgrpClick(); });

  FBackground_grp = new QGroupBox(QStringLiteral("背景色"), Panel3);
  FBackground_grp->setGeometry(24, 74, 256, 56);
  FTranse_rbtn = new QRadioButton(QStringLiteral("透明"), FBackground_grp);
  FTranse_rbtn->setGeometry(10, 24, 50, 20);
  FTranse_rbtn->setChecked(true);
  FFill_rbtn = new QRadioButton(QStringLiteral("塗りつぶし"), FBackground_grp);
  FFill_rbtn->setGeometry(64, 24, 80, 20);
  FBackgroundColor_btn = new TLMColorButton(FBackground_grp);
  FBackgroundColor_btn->setGeometry(148, 20, 99, 25);

  FScale_lbl = new QLabel(QStringLiteral("倍率"), Panel3);
  FScale_lbl->setGeometry(24, 136, 40, 22);
  FScale_cmb = new QComboBox(Panel3);
  FScale_cmb->setGeometry(64, 136, 96, 22);
  for (const double scale : kScales) FScale_cmb->addItem(QStringLiteral("%1 倍").arg(scale), scale);
  FScale_cmb->setCurrentIndex(FScale_cmb->findData(1.0));
  FScale_lbl->setBuddy(FScale_cmb);

  Panel4 = Panel(Panel2);
  Panel4->setFixedHeight(58);
  inner->addWidget(Panel4);
  inner->addStretch(1);
  Label2 = new QLabel(QStringLiteral("エクスポートファイル名"), Panel4);
  Label2->move(10, 12);
  FFileName_ed = new TLMFileNameEdit(Panel4);
  FFileName_ed->setGeometry(10, 32, 491, 23);
  FFileName_ed->setFont(WindowsFont("ＭＳ ゴシック", -15));
  FFileName_ed->SetDialogTitle(QStringLiteral("エクスポートファイル名"));

  Panel1 = Panel(this);
  Panel1->setGeometry(0, 250, 540, 40);
  Bevel1 = new QFrame(Panel1);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel1->setGeometry(0, 0, 540, 2);
  FOk_btn = new QPushButton(QStringLiteral("OK"), Panel1);
  FOk_btn->setGeometry(347, 8, 90, 25);
  FOk_btn->setDefault(true);
  FCancel_btn = new QPushButton(QStringLiteral("キャンセル"), Panel1);
  FCancel_btn->setGeometry(443, 8, 90, 25);
  connect(FOk_btn, &QPushButton::clicked, this, [this] { FGuard([this] { FOk_btnClick(); }); });
  connect(FCancel_btn, &QPushButton::clicked, this, [this] { FCancel_btnClick(); });
}

int TFLMExportImageForm::ImageExtIndex() const { return FImageExt_items->checkedId(); }

void TFLMExportImageForm::SetImageExtIndex(int AIndex) {
  FImageExt_items->button(AIndex)->setChecked(true);
}

double TFLMExportImageForm::Scale() const { return FScale_cmb->currentData().toDouble(); }

QString TFLMExportImageForm::Extension() const {
  return QLatin1Char('.') + FImageExt_items->checkedButton()->text().toLower();
}

QString TFLMExportImageForm::FilterLabel() const {
  return FImageExt_items->checkedButton()->text().toUpper();
}

void TFLMExportImageForm::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  FGuard([this] { FormShow(); });
}

void TFLMExportImageForm::FormShow() {
  FFileName_ed->SetFileName(QString());
  FImageExt_rgrpClick();
}

void TFLMExportImageForm::FImageExt_rgrpClick() {
  const QString ext = Extension();
  FFileName_ed->SetFilter(QStringLiteral("%1 (%2)|*%3").arg(FilterLabel(), ext, ext));
  QString name = FFileName_ed->FileName();
  if (name.isEmpty() && FTarget) name = QString::fromStdString(FTarget().FileName);
  FFileName_ed->SetFileName(ReplaceFileExtension(name, ext));
  const bool png = ext.compare(QLatin1String(".png"), Qt::CaseInsensitive) == 0;
  FTranse_rbtn->setEnabled(png);
  if (!png) FFill_rbtn->setChecked(true);
}

void TFLMExportImageForm::FOk_btnClick() {
  Export();
  done(QDialog::Accepted);
}

void TFLMExportImageForm::FCancel_btnClick() { done(QDialog::Rejected); }

void TFLMExportImageForm::Export() {
  const QString name = FFileName_ed->FileName();
  TKRTBoxFlowScrollDiagram* view = FTarget ? FTarget().Diagram : nullptr;
  if (name.isEmpty() || !view) return;
  static const TLMExportFormat formats[] = {TLMExportFormat::Png, TLMExportFormat::Jpeg,
                                            TLMExportFormat::Bmp};
  const TLMExportFormat format = formats[ImageExtIndex()];
  TLMExportOptions options;
  options.Transparent = format == TLMExportFormat::Png && FTranse_rbtn->isChecked();
  options.Background = FBackgroundColor_btn->ButtonColor();
  options.Scale = Scale();
  ExportDiagram(*view->Diagram(), name, format, options);
}
