#pragma once
// A caption's bytes as the text area shows them, and back again. Every
// position of the text area's document remembers the bytes it was made
// from, so reading the text back gives every character the user did not
// touch byte for byte: line and paragraph separators, a leading
// byte-order mark, characters the document reserves for itself and bytes
// that are not UTF-8 survive an edit elsewhere in the caption. Only what the
// user typed is written in the editor's own form (CR LF between lines).

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

class TLMCaptionSource {
 public:
  // Takes the caption's bytes and answers the text for the document, one
  // paragraph break ('\n') for each CR LF, lone CR or LF and U+2029.
  QString Load(std::string_view ACaption);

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
