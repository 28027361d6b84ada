#pragma once
// Qt's own file dialog with every text Japanese, whatever the desktop's
// language: Qt's Japanese translation covers its captions, but the size,
// kind and date columns come from the system locale and from texts that
// translation lacks.

class QFileDialog;

// Makes the dialog Qt's own (a native one speaks the desktop's language)
// and gives its file list Japanese sizes, kinds ("フォルダー", "ファイル",
// "txt ファイル") and dates. Call before the dialog is shown.
void LMMakeFileDialogJapanese(QFileDialog& ADialog);
