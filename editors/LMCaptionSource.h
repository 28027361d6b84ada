#pragma once
// A caption's bytes as the text area shows them, and back again. Every
// position of the text area's document remembers the bytes it was made
// from, so reading the text back gives every character the user did not
// touch byte for byte: line and paragraph separators, a leading
// byte-order mark, characters the document reserves for itself and bytes
// that are not UTF-8 survive an edit elsewhere in the caption. Only what the
// user typed is written in the editor's own form (CR LF between lines).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// The document lays out a whole block at once, at every change of it. So a
// line longer than a thousand characters is shown as several blocks, the
// later ones continuing the line (no bytes of the caption); and a caption of
// thousands of lines puts several of them in one block, between line
// separators, so the document is built from a few blocks instead of many.
class TLMCaptionSource {
 public:
  // Fills ADocument with the caption's bytes: a line break (CR LF, lone CR
  // or LF, U+2029) is a paragraph break, or a line separator inside a block
  // of many lines. Nothing of it can be undone.
  void Load(std::string_view ACaption, QTextDocument& ADocument);

  // Whether ABlock goes on with the line of the block before it.
  static bool ContinuesLine(const QTextBlock& ABlock);
  // A line break typed at the cursor: never one that continues a line, also
  // when typed inside a long one.
  static void InsertLineBreak(QTextCursor& ACursor);

  // The document replaced ARemoved positions from APosition by AAdded new ones.
  void Change(int APosition, int ARemoved, int AAdded);

  // The caption the document holds now.
  std::string Compose(const QTextDocument& ADocument) const;

  // Whether the document holds ACaption as loaded, untouched since.
  bool Holds(std::string_view ACaption) const { return !FChanged && FCaption == ACaption; }

 private:
  // The bytes one document position came from; a typed position has none.
  struct TPiece {
    std::uint32_t Offset;
    std::uint32_t Length;
    bool Typed;
  };
  std::string FCaption;
  std::vector<TPiece> FPieces;
  bool FChanged = false;
};
