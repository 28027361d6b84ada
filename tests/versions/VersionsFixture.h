#pragma once
// Notes for the tests of notes under version control, written in the note
// text: "= sheet", "- box", one tab a level.

#include <random>
#include <string>

#include "KRTJson.h"
#include "LVNoteText.h"

// The note of the text's body (the header and "selectIndex 0" are added).
inline TKRTJsonValue NoteOf(const std::string& ABody) {
  return LVNoteFromText(std::string(kLVTextHeader) + "\nselectIndex 0\n" + ABody);
}

// The text's body of a note, without the header lines.
inline std::string BodyOf(const TKRTJsonValue& ANote) {
  const std::string text = LVNoteToText(ANote);
  return text.substr(text.find("\n=") + 1);
}

// A random caption from pieces that a text format could trip over.
inline std::string RandomCaption(std::mt19937& ARandom) {
  static const char* const kPieces[] = {"a", "図形", "- ", "\r\n", "\r", "\n", "\t", " ", "\\", "@ ",
                                        "= ", "\xFF", "\xE3\x81", "\x01", "\\x41", "\\&", "\"", "#", "|"};
  std::uniform_int_distribution<int> count(0, 5), piece(0, int(std::size(kPieces)) - 1);
  std::string caption;
  for (int n = count(ARandom); n > 0; --n) caption += kPieces[piece(ARandom)];
  return caption;
}
