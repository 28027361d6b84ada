#include "LMCaptionEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The document keeps one block per line; a line break typed with Shift
// (a separator inside a block) is a line break of the caption too.
QString WithParagraphBreaks(std::string_view AText) {
  QString s = QString::fromUtf8(AText.data(), qsizetype(AText.size()));
  s.replace(CRLF, QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace

TFLMCaptionEdit::TFLMCaptionEdit(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::contentsChange, this, [this](int APosition, int ARemoved, int AAdded) {
    if (!FLoading) FSource.Change(APosition, ARemoved, AAdded);
  });
}

// Not toPlainText(): it turns no-break spaces into blanks.
std::string TFLMCaptionEdit::Text() const { return FSource.Compose(*document()); }

void TFLMCaptionEdit::SetText(const std::string& AText) {
  // Showing the editor again over the same box: laying out a caption of
  // megabytes anew would take a second each time.
  if (FSource.Holds(AText)) {
    moveCursor(QTextCursor::Start);
    return;
  }
  const QString shown = FSource.Load(AText);
  FLoading = true;
  setPlainText(shown);
  FLoading = false;
  moveCursor(QTextCursor::Start);
}

void TFLMCaptionEdit::InsertTextAtCaret(std::string_view AText) {
  QTextCursor c = textCursor();
  c.clearSelection();
  c.insertText(WithParagraphBreaks(AText));
  setTextCursor(c);
}

int TFLMCaptionEdit::CaretLine() const { return textCursor().blockNumber() + 1; }

int TFLMCaptionEdit::CaretColumn() const { return textCursor().positionInBlock() + 1; }

void TFLMCaptionEdit::SetCaretLineColumn(int ALine, int AColumn) {
  const QTextBlock b = document()->findBlockByNumber(ALine - 1);
  if (!b.isValid()) return;
  QTextCursor c(b);
  c.setPosition(b.position() + std::clamp(AColumn - 1, 0, b.length() - 1));
  setTextCursor(c);
}

void TFLMCaptionEdit::keyPressEvent(QKeyEvent* e) {
  if (!isVisible()) {
    e->ignore();
    return;
  }
  int key = e->key();
  if (OnKeyDown) OnKeyDown(this, key, e->modifiers());
  if (key == 0) {
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

bool TFLMCaptionEdit::canInsertFromMimeData(const QMimeData* ASource) const {
  return ASource && ASource->hasText();
}

void TFLMCaptionEdit::insertFromMimeData(const QMimeData* ASource) {
  if (!isVisible() || !canInsertFromMimeData(ASource)) return;
  InsertTextAtCaret(ASource->text().toStdString());
}

QVariant TFLMCaptionEdit::inputMethodQuery(Qt::InputMethodQuery AQuery) const {
  const QVariant answer = QPlainTextEdit::inputMethodQuery(AQuery);
  if (AQuery != Qt::ImCursorRectangle && AQuery != Qt::ImAnchorRectangle) return answer;
  return answer.toRectF().translated(viewport()->pos());
}
