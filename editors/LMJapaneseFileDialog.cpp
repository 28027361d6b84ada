/*
 * Puts an identity proxy between Qt's own file dialog and its file system model. Rows and indexes
 * stay as the model has them; for three columns the display text is rebuilt from the entry's
 * QFileInfo with a fixed Japanese locale. Other roles, such as icons, pass through unchanged.
 */
#include "LMJapaneseFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The file system model's columns as the dialog shows them.
enum { kNameColumn, kSizeColumn, kKindColumn, kDateColumn };

// The dialog's own model with its size, kind and date columns written anew.
class TLMJapaneseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& AIndex, int ARole) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (ARole != Qt::DisplayRole || AIndex.column() == kNameColumn || !files)
      return QIdentityProxyModel::data(AIndex, ARole);
    const QFileInfo info = files->fileInfo(mapToSource(AIndex));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    switch (AIndex.column()) {
      case kSizeColumn:
        return info.isDir() ? QString() : japanese.formattedDataSize(info.size());
      case kKindColumn:
        return Kind(info);
      case kDateColumn:
        return japanese.toString(info.lastModified(), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(AIndex, ARole);
    }
  }

 private:
  static QString Kind(const QFileInfo& AInfo) {
    if (AInfo.isDir()) return QStringLiteral("フォルダー");
    // The suffix is what follows the last dot: "a.tar.gz" becomes "gz ファイル", while "README" has
    // none and is plain "ファイル".
    if (AInfo.suffix().isEmpty()) return QStringLiteral("ファイル");
    return QStringLiteral("%1 ファイル").arg(AInfo.suffix());
  }
};

}  // namespace

void LMMakeFileDialogJapanese(QFileDialog& ADialog) {
  // The option comes first because a native dialog has no item model to wrap. The dialog, as
  // parent, deletes the proxy.
  ADialog.setOption(QFileDialog::DontUseNativeDialog);
  ADialog.setProxyModel(new TLMJapaneseFileColumns(&ADialog));
}
