#include "LMCaptionSource.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// The length of the well-formed UTF-8 sequence at AAt and its code point,
// or 0 when the bytes there are not one.
std::size_t Utf8Sequence(std::string_view s, std::size_t AAt, char32_t& ACode) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(AAt);
  if (b0 < 0x80) {
    ACode = b0;
    return 1;
  }
  std::size_t length;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, ACode = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, ACode = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, ACode = b0 & 0x07;
  } else {
    return 0;
  }
  if (AAt + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(AAt + i) & 0xC0) != 0x80) return 0;
    ACode = (ACode << 6) | (byte(AAt + i) & 0x3F);
  }
  const bool surrogate = ACode >= 0xD800 && ACode <= 0xDFFF;
  return ACode < min || ACode > 0x10FFFF || surrogate ? 0 : length;
}

// Characters the document keeps for its own frames: shown as a replacement
// character, so the document never takes them for structure.
bool ReservedByDocument(char32_t c) {
  return c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC || c == 0;
}

const QChar Paragraph(u'\n');
const QChar Replacement(0xFFFD);

// A line is shown in blocks of at most this many characters: a keystroke
// lays out its block again, and a thousand characters of Japanese mixed
// with Latin take milliseconds.
constexpr std::size_t LongestBlockLine = 1024;
// A caption of more lines than this puts up to LinesPerBlock of them in one
// block, as long as the block is shorter than LinesBlockLength: the document
// costs about a microsecond per block to build.
constexpr std::ptrdiff_t ManyLines = 1024;
constexpr std::size_t LinesPerBlock = 32;
constexpr std::size_t LinesBlockLength = 1024;
// The block format's mark of a block that continues the line before it.
constexpr int ContinuesLineProperty = QTextFormat::UserProperty;

// Typed text in the caption's form: CR LF for either kind of break.
void AppendTyped(std::string& AOut, QString& ARun) {
  if (ARun.isEmpty()) return;
  ARun.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  ARun.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  AOut += ARun.toStdString();
  ARun.clear();
}

}  // namespace

void TLMCaptionSource::Load(std::string_view ACaption, QTextDocument& ADocument) {
  FCaption.assign(ACaption);
  FPieces.clear();
  FChanged = false;
  const bool manyLines = std::count(ACaption.begin(), ACaption.end(), '\n') > ManyLines;
  // A byte never makes more than one position, and a block continuing a
  // line takes one more for each LongestBlockLine before it: written in
  // place, since appending a character at a time costs more than the rest of
  // a caption of megabytes together.
  const std::size_t most = ACaption.size() + ACaption.size() / LongestBlockLine;
  FPieces.reserve(most);
  QString text(qsizetype(most), Qt::Uninitialized);
  QChar* shown = text.data();
  std::vector<int> continued;
  // The block being filled: its positions, its lines, and where its last line starts.
  std::size_t blockLength = 0, blockLines = 1, lineStart = 0;
  const auto add = [&](QChar AShown, std::size_t AOffset, std::size_t ALength) {
    *shown++ = AShown;
    FPieces.push_back({std::uint32_t(AOffset), std::uint32_t(ALength), false});
    ++blockLength;
  };
  const auto newBlock = [&] { blockLength = 0, blockLines = 1, lineStart = 0; };
  const auto lineBreak = [&](std::size_t AOffset, std::size_t ALength) {
    if (manyLines && blockLines < LinesPerBlock && blockLength < LinesBlockLength) {
      add(QChar::LineSeparator, AOffset, ALength);
      ++blockLines, lineStart = blockLength;
    } else {
      add(Paragraph, AOffset, ALength);
      newBlock();
    }
  };
  for (std::size_t at = 0; at < ACaption.size();) {
    const char b = ACaption[at];
    if (b == '\r' || b == '\n') {
      const std::size_t length = b == '\r' && at + 1 < ACaption.size() && ACaption[at + 1] == '\n' ? 2 : 1;
      lineBreak(at, length);
      at += length;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = Utf8Sequence(ACaption, at, code);
    if (length != 0 && code == 0x2029) {
      lineBreak(at, length);
      at += length;
      continue;
    }
    if (blockLength - lineStart >= LongestBlockLine) {
      continued.push_back(int(shown - text.constData()));
      add(Paragraph, at, 0);
      newBlock();
    }
    if (length == 0) {
      add(Replacement, at, 1);
      ++at;
    } else if (ReservedByDocument(code)) {
      add(Replacement, at, length);
      at += length;
    } else if (code > 0xFFFF) {
      // Two document positions: the first carries the bytes, the second none.
      add(QChar::highSurrogate(code), at, length);
      add(QChar::lowSurrogate(code), at + length, 0);
      at += length;
    } else {
      add(QChar(char16_t(code)), at, length);
      at += length;
    }
  }
  text.truncate(shown - text.constData());

  // One edit: the layout forgets the blocks once instead of laying out each
  // block marked as continuing.
  const bool undoable = ADocument.isUndoRedoEnabled();
  ADocument.setUndoRedoEnabled(false);
  QTextCursor edit(&ADocument);
  edit.beginEditBlock();
  // The document's own loading: the text edit's then gives every character
  // the caret's format once more, a fifth of the time.
  ADocument.setPlainText(text);
  QTextBlockFormat continuing;
  continuing.setProperty(ContinuesLineProperty, true);
  for (const int position : continued) {
    edit.setPosition(position + 1);
    edit.setBlockFormat(continuing);
  }
  edit.endEditBlock();
  ADocument.setUndoRedoEnabled(undoable);
}

bool TLMCaptionSource::ContinuesLine(const QTextBlock& ABlock) {
  return ABlock.isValid() && ABlock.blockFormat().boolProperty(ContinuesLineProperty);
}

void TLMCaptionSource::InsertLineBreak(QTextCursor& ACursor) {
  ACursor.insertBlock(QTextBlockFormat(), ACursor.charFormat());
}

void TLMCaptionSource::Change(int APosition, int ARemoved, int AAdded) {
  if (ARemoved == 0 && AAdded == 0) return;
  FChanged = true;
  const std::size_t at = std::min(std::size_t(std::max(APosition, 0)), FPieces.size());
  const std::size_t removed = std::min(std::size_t(std::max(ARemoved, 0)), FPieces.size() - at);
  FPieces.erase(FPieces.begin() + qsizetype(at), FPieces.begin() + qsizetype(at + removed));
  FPieces.insert(FPieces.begin() + qsizetype(at), std::size_t(std::max(AAdded, 0)), TPiece{0, 0, true});
}

std::string TLMCaptionSource::Compose(const QTextDocument& ADocument) const {
  if (!FChanged) return FCaption;
  std::string out;
  out.reserve(FCaption.size());
  QString typed;
  std::size_t position = 0;
  const auto take = [&](QChar AShown) {
    // A position the bookkeeping lost track of is read as typed.
    if (position < FPieces.size() && !FPieces[position].Typed) {
      AppendTyped(out, typed);
      const TPiece& p = FPieces[position];
      out.append(FCaption, p.Offset, p.Length);
    } else {
      typed += AShown;
    }
    ++position;
  };
  for (QTextBlock b = ADocument.begin(); b.isValid(); b = b.next()) {
    if (b != ADocument.begin()) {
      // A break inside a long line has no bytes, also when an undo brought it back.
      if (ContinuesLine(b)) ++position;
      else take(QChar::ParagraphSeparator);
    }
    for (const QChar c : b.text()) take(c);
  }
  AppendTyped(out, typed);
  return out;
}
