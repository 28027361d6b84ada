/*
 * Builds the export dialog and turns its choices into one ExportDiagram call. Each showing empties
 * the name, and the format handler then fills it from the target's file name, sets the filter and
 * settles which backgrounds can be chosen; a click on a format runs the same handler. OK reads the
 * controls and asks the target again for its view, so no diagram is kept between showings. Showing
 * and OK both run inside FGuard, which by default reports an exception in a message box.
 */
#include "LMExportImageForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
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

// The position is the button's id and also picks the entry of formats in Export, so both lists
// keep one order. The texts serve as extension and filter label too: "Jpg" gives ".jpg" and "JPG".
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

// Catches what derives from std::exception and reads its text as UTF-8; anything else passes
// through to the caller.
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

// A dot counts only after the last separator. "a.b/c" has its dot at 1 and the separator at 3, so
// ".png" is appended: "a.b/c.png"; "a/b.txt" has them at 3 and 1 and becomes "a/b.png". With
// neither present both are -1 and the name is kept whole.
QString ReplaceFileExtension(const QString& AName, const QString& AExtension) {
  const int lastSeparator = std::max(AName.lastIndexOf(QLatin1Char('/')),
                                     AName.lastIndexOf(QLatin1Char('\\')));
  const int dot = AName.lastIndexOf(QLatin1Char('.'));
  return (dot > lastSeparator ? AName.left(dot) : AName) + AExtension;
}

// The default guard captures this as the message box's parent; SetErrorGuard may replace it later,
// since the OK handler reads FGuard at each click.
TFLMExportImageForm::TFLMExportImageForm(QWidget* AParent)
    : QDialog(AParent), FGuard([this](const std::function<void()>& a) { return ShowFailure(this, a); }) {
  setObjectName(QStringLiteral("FLMExportImageForm"));
  setWindowTitle(QStringLiteral("エクスポート画像ファイル"));
  setModal(true);
  setFont(WindowsFont("MS UI Gothic", -12));

  // Layouts throughout: every text keeps its room at any font and scale.
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  Panel2 = Panel(this);
  page->addWidget(Panel2, 1);
  auto* inner = new QVBoxLayout(Panel2);
  inner->setContentsMargins(10, 10, 10, 10);
  inner->setSpacing(12);

  Panel3 = new QFrame(Panel2);
  Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel3->setLineWidth(2);
  inner->addWidget(Panel3);
  auto* choices = new QGridLayout(Panel3);
  choices->setContentsMargins(14, 12, 14, 12);
  choices->setHorizontalSpacing(8);
  choices->setVerticalSpacing(10);

  FImageExt_rgrp = new QGroupBox(QStringLiteral("画像形式"), Panel3);
  FImageExt_items = new QButtonGroup(FImageExt_rgrp);
  auto* formats = new QHBoxLayout(FImageExt_rgrp);
  formats->setSpacing(16);
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(QString::fromLatin1(kImageExtItems[i]), FImageExt_rgrp);
    FImageExt_items->addButton(item, i);
    formats->addWidget(item);
  }
  formats->addStretch(1);
  FImageExt_items->button(0)->setChecked(true);
  connect(FImageExt_items, &QButtonGroup::idClicked, this, [this] { FImageExt_rgrpClick(); });
  choices->addWidget(FImageExt_rgrp, 0, 0, 1, 3);

  FBackground_grp = new QGroupBox(QStringLiteral("背景色"), Panel3);
  auto* background = new QHBoxLayout(FBackground_grp);
  background->setSpacing(16);
  FTranse_rbtn = new QRadioButton(QStringLiteral("透明"), FBackground_grp);
  FTranse_rbtn->setChecked(true);
  background->addWidget(FTranse_rbtn);
  FFill_rbtn = new QRadioButton(QStringLiteral("塗りつぶし"), FBackground_grp);
  background->addWidget(FFill_rbtn);
  FBackgroundColor_btn = new TLMColorButton(FBackground_grp);
  FBackgroundColor_btn->setMinimumWidth(99);
  background->addWidget(FBackgroundColor_btn);
  background->addStretch(1);
  choices->addWidget(FBackground_grp, 1, 0, 1, 3);

  FScale_lbl = new QLabel(QStringLiteral("倍率"), Panel3);
  choices->addWidget(FScale_lbl, 2, 0);
  FScale_cmb = new QComboBox(Panel3);
  for (const double scale : kScales) FScale_cmb->addItem(QStringLiteral("%1 倍").arg(scale), scale);
  FScale_cmb->setCurrentIndex(FScale_cmb->findData(1.0));
  FScale_lbl->setBuddy(FScale_cmb);
  choices->addWidget(FScale_cmb, 2, 1);
  choices->setColumnStretch(2, 1);

  Panel4 = Panel(Panel2);
  inner->addWidget(Panel4);
  inner->addStretch(1);
  auto* file = new QVBoxLayout(Panel4);
  file->setContentsMargins(0, 0, 0, 0);
  file->setSpacing(4);
  Label2 = new QLabel(QStringLiteral("エクスポートファイル名"), Panel4);
  file->addWidget(Label2);
  FFileName_ed = new TLMFileNameEdit(Panel4);
  FFileName_ed->setFont(WindowsFont("ＭＳ ゴシック", -15));
  FFileName_ed->SetDialogTitle(QStringLiteral("エクスポートファイル名"));
  file->addWidget(FFileName_ed);
  Label2->setBuddy(FFileName_ed);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  page->addWidget(Bevel1);
  Panel1 = Panel(this);
  page->addWidget(Panel1);
  auto* buttons = new QHBoxLayout(Panel1);
  buttons->setContentsMargins(10, 8, 10, 8);
  buttons->addStretch(1);
  FOk_btn = new QPushButton(QStringLiteral("OK"), Panel1);
  FOk_btn->setMinimumWidth(90);
  FOk_btn->setDefault(true);
  buttons->addWidget(FOk_btn);
  FCancel_btn = new QPushButton(QStringLiteral("キャンセル"), Panel1);
  FCancel_btn->setMinimumWidth(90);
  buttons->addWidget(FCancel_btn);
  // Wide enough for a long file name; never smaller than the layout needs.
  resize(sizeHint().expandedTo(QSize(540, 0)));
  connect(FOk_btn, &QPushButton::clicked, this, [this] { FGuard([this] { FOk_btnClick(); }); });
  connect(FCancel_btn, &QPushButton::clicked, this, [this] { FCancel_btnClick(); });
}

// Not -1: the constructor checks the first button, and in an exclusive group a click moves the
// choice but does not clear it.
int TFLMExportImageForm::ImageExtIndex() const { return FImageExt_items->checkedId(); }

// AIndex must be 0 to 2, as button() answers null for an unknown id. setChecked does not raise
// idClicked, so name, filter and background stay as they are until FImageExt_rgrpClick runs.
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
  // An exception must not leave a Qt event handler, and FormShow calls the target's function.
  FGuard([this] { FormShow(); });
}

void TFLMExportImageForm::FormShow() {
  // Emptying the name first makes the format handler take the target's name instead of the one
  // from the last use.
  FFileName_ed->SetFileName(QString());
  FImageExt_rgrpClick();
}

void TFLMExportImageForm::FImageExt_rgrpClick() {
  const QString ext = Extension();
  FFileName_ed->SetFilter(QStringLiteral("%1 (%2)|*%3").arg(FilterLabel(), ext, ext));
  QString name = FFileName_ed->FileName();
  // A name already in the edit stays and only its extension changes, so switching from PNG to Bmp
  // turns "a.png" into "a.bmp".
  if (name.isEmpty() && FTarget) name = QString::fromStdString(FTarget().FileName);
  FFileName_ed->SetFileName(ReplaceFileExtension(name, ext));
  const bool png = ext.compare(QLatin1String(".png"), Qt::CaseInsensitive) == 0;
  FTranse_rbtn->setEnabled(png);
  // The two buttons share a parent and exclude each other, so this also unchecks the transparent
  // one. Going back to PNG enables that button again but leaves the fill chosen.
  if (!png) FFill_rbtn->setChecked(true);
}

void TFLMExportImageForm::FOk_btnClick() {
  // A throw from Export skips done(), which is what keeps the dialog open.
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
