#include "LMCaptionEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <algorithm>
#include <vector>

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

// Lines as shown: a block's, and one more after each line separator in it.
int LinesIn(const QString& ABlockText) { return 1 + int(ABlockText.count(QChar::LineSeparator)); }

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
  FLoading = true;
  FSource.Load(AText, *document());
  FLoading = false;
  moveCursor(QTextCursor::Start);
}

void TFLMCaptionEdit::InsertTextAtCaret(std::string_view AText) {
  QTextCursor c = textCursor();
  c.clearSelection();
  c.beginEditBlock();
  const QStringList lines = WithParagraphBreaks(AText).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) TLMCaptionSource::InsertLineBreak(c);
    c.insertText(lines[i]);
  }
  c.endEditBlock();
  setTextCursor(c);
}

int TFLMCaptionEdit::CaretLine() const {
  const QTextCursor c = textCursor();
  int line = 1;
  for (QTextBlock b = document()->begin(); b != c.block(); b = b.next()) line += LinesIn(b.text());
  return line + int(QStringView(c.block().text()).left(c.positionInBlock()).count(QChar::LineSeparator));
}

int TFLMCaptionEdit::CaretColumn() const {
  const QTextCursor c = textCursor();
  const int at = c.positionInBlock();
  return at - int(QStringView(c.block().text()).left(at).lastIndexOf(QChar::LineSeparator));
}

void TFLMCaptionEdit::SetCaretLineColumn(int ALine, int AColumn) {
  if (ALine < 1) return;
  QTextBlock b = document()->begin();
  for (; b.isValid() && ALine > LinesIn(b.text()); b = b.next()) ALine -= LinesIn(b.text());
  if (!b.isValid()) return;
  const QString text = b.text();
  qsizetype start = 0;
  for (int i = 1; i < ALine; ++i) start = text.indexOf(QChar::LineSeparator, start) + 1;
  qsizetype end = text.indexOf(QChar::LineSeparator, start);
  if (end < 0) end = text.size();
  QTextCursor c(b);
  c.setPosition(b.position() + int(start + std::clamp<qsizetype>(AColumn - 1, 0, end - start)));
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
  QTextCursor c = textCursor();
  // A new block takes the format of the caret's: one typed inside a long
  // line would continue it.
  if (e->matches(QKeySequence::InsertParagraphSeparator) && TLMCaptionSource::ContinuesLine(c.block())) {
    TLMCaptionSource::InsertLineBreak(c);
    setTextCursor(c);
    ensureCursorVisible();
    e->accept();
    return;
  }
  if (StepOverContinuation(e, c)) setTextCursor(c);
  QPlainTextEdit::keyPressEvent(e);
}

// Deleting or passing the break before a block that continues a line would
// change nothing of the caption: the key acts on the character beyond it.
bool TFLMCaptionEdit::StepOverContinuation(const QKeyEvent* e, QTextCursor& ACaret) const {
  using K = QKeySequence;
  const bool select = e->matches(K::SelectPreviousChar) || e->matches(K::SelectNextChar);
  if (ACaret.hasSelection() && !select) return false;
  const auto mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  const bool back = select ? e->matches(K::SelectPreviousChar)
                           : e->key() == Qt::Key_Backspace || e->matches(K::DeleteStartOfWord) ||
                                 e->matches(K::MoveToPreviousChar);
  const bool forth = select ? e->matches(K::SelectNextChar)
                            : e->matches(K::Delete) || e->matches(K::DeleteEndOfWord) || e->matches(K::MoveToNextChar);
  if (back && ACaret.atBlockStart() && TLMCaptionSource::ContinuesLine(ACaret.block()))
    return ACaret.movePosition(QTextCursor::PreviousCharacter, mode);
  if (forth && ACaret.atBlockEnd() && TLMCaptionSource::ContinuesLine(ACaret.block().next()))
    return ACaret.movePosition(QTextCursor::NextCharacter, mode);
  return false;
}

QMimeData* TFLMCaptionEdit::createMimeDataFromSelection() const {
  const QTextCursor c = textCursor();
  std::vector<int> breaks;
  for (QTextBlock b = document()->findBlock(c.selectionStart()).next();
       b.isValid() && b.position() <= c.selectionEnd(); b = b.next()) {
    if (TLMCaptionSource::ContinuesLine(b)) breaks.push_back(b.position() - 1 - c.selectionStart());
  }
  if (breaks.empty()) return QPlainTextEdit::createMimeDataFromSelection();
  QString text = QTextDocumentFragment(c).toPlainText();
  for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) text.remove(*at, 1);
  auto* data = new QMimeData;
  data->setText(text);
  return data;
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
