#pragma once
// The multi-line text area of the caption editor: a plain text edit whose
// text is read and written with CR LF line breaks, and whose key-down event
// sees every key first and can swallow it.

#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <string_view>

#include "KRTObject.h"
#include "LMCaptionSource.h"

// Key is the key code (Qt::Key); setting it to 0 swallows the key, any other
// value lets the key go on unchanged.
using TKRTKeyEvent = std::function<void(TKRTObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

class TFLMCaptionEdit : public QPlainTextEdit, public TKRTObject {
  Q_OBJECT

 public:
  explicit TFLMCaptionEdit(QWidget* parent = nullptr);

  // The whole text. What the user did not touch reads back byte for byte;
  // typed line breaks read as CR LF. Writing accepts CR LF, CR or LF between
  // lines; a break at the very end stays an empty last line. The caret goes
  // to the start.
  std::string Text() const;
  void SetText(const std::string& AText);

  // Inserts at the caret, replacing nothing (a selection is kept as text);
  // the caret ends after the inserted text.
  void InsertTextAtCaret(std::string_view AText);

  // The caret as line and column, both counted from 1, as shown: a line
  // separator starts a line, and so does each block of a long line; the
  // column counts characters (UTF-16 units) from the start of the line.
  int CaretLine() const;
  int CaretColumn() const;
  void SetCaretLineColumn(int ALine, int AColumn);

  TKRTKeyEvent OnKeyDown;

 protected:
  // A hidden text area takes no keys: they belong to whatever is on show.
  void keyPressEvent(QKeyEvent* e) override;
  // A paste inserts plain text only, and nothing when the clipboard has none.
  bool canInsertFromMimeData(const QMimeData* ASource) const override;
  void insertFromMimeData(const QMimeData* ASource) override;
  // The caret's place in the text area's own coordinates, where the input
  // method opens its candidates: the text edit answers in its viewport's.
  QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
  // A copy leaves out the breaks inside long lines.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  bool StepOverContinuation(const QKeyEvent* e, QTextCursor& ACaret) const;

  TLMCaptionSource FSource;
  bool FLoading = false;
};
