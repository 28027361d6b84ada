// The export menu: the image dialog, and PDF and SVG files written at once.
#include "KRTBoxFlowScrollDiagram.h"
#include "LMDiagramExport.h"
#include "LMExportImageForm.h"
#include "LMMainForm.h"
#include "LMNotebook.h"

// Connects the image dialog to the form and writes PDF and SVG files directly. The dialog gets
// callbacks instead of a note, so each call finds the note and diagram then on show, and its work
// can run under the form's Guard. The vector commands share one path: ask for a name, then export
// with default options.
void TFLMMainForm::SetExportImageForm(TFLMExportImageForm* AForm) {
  FExportImageForm = AForm;
  if (!AForm) return;
  AForm->SetTarget([this] {
    TLMExportTarget target;
    if (TLNNote* note = CurrentNote()) target.FileName = note->FileName();
    target.Diagram = CurrentDiagram();
    return target;
  });
  AForm->SetErrorGuard([this](const std::function<void()>& AWork) { return Guard(AWork); });
}

void TFLMMainForm::FExportImage_mitemClick() {
  if (FExportImageForm) FExportImageForm->exec();
}

void TFLMMainForm::FExportPDF_mitemClick() { ExportVector("PDF (.pdf)|*.pdf", TLMExportFormat::Pdf); }

void TFLMMainForm::FExportSVG_mitemClick() { ExportVector("SVG (.svg)|*.svg", TLMExportFormat::Svg); }

// The extension is cut from the filter after its asterisk: "PDF (.pdf)|*.pdf" gives ".pdf". An
// unnamed note proposes no name, and cancelling writes nothing.
void TFLMMainForm::ExportVector(const char* AFilter, TLMExportFormat AFormat) {
  TKRTBoxFlowScrollDiagram* D = CurrentDiagram();
  if (!D) return;
  // The note's name with the picture's extension, as the image dialog proposes it.
  const QString extension = QString::fromLatin1(AFilter).section(QLatin1Char('*'), 1);
  const QString noteName = QString::fromStdString(CurrentNote()->FileName());
  const QString preset = noteName.isEmpty() ? QString() : ReplaceFileExtension(noteName, extension);
  const auto name = FQuestions->ChooseSaveFile(preset.toStdString(), AFilter);
  if (!name) return;
  ExportDiagram(*D->Diagram(), QString::fromStdString(*name), AFormat, TLMExportOptions());
}
