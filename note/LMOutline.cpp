#include "LMOutline.h"

#include <QStringView>

namespace {

// Leading blanks of a line: tabs and spaces apart, since the width of a tab
// is known only once the space step of the whole text is.
struct TIndent {
  int Tabs = 0;
  int Spaces = 0;
};

TIndent IndentOf(QStringView ALine, qsizetype& AEnd) {
  TIndent Indent;
  AEnd = 0;
  for (; AEnd < ALine.size(); ++AEnd) {
    if (ALine[AEnd] == u'\t')
      ++Indent.Tabs;
    else if (ALine[AEnd] == u' ' || ALine[AEnd] == QChar(0x3000))
      ++Indent.Spaces;
    else
      break;
  }
  return Indent;
}

// "- ", "* ", "+ " and "1. " go; anything else is the caption itself.
QStringView WithoutMarker(QStringView AText) {
  if (AText.size() >= 2 && (AText[0] == u'-' || AText[0] == u'*' || AText[0] == u'+') &&
      AText[1] == u' ')
    return AText.mid(2).trimmed();
  qsizetype Digits = 0;
  while (Digits < AText.size() && AText[Digits].isDigit()) ++Digits;
  if (Digits > 0 && Digits + 1 < AText.size() && AText[Digits] == u'.' &&
      AText[Digits + 1] == u' ')
    return AText.mid(Digits + 2).trimmed();
  return AText;
}

struct TRawLine {
  TIndent Indent;
  QStringView Text;
};

}  // namespace

TLNOutline ParseOutline(const QString& AText) {
  std::vector<TRawLine> Raw;
  // CR, LF and CR LF each end a line: programs put any of them on the clipboard.
  const qsizetype Size = AText.size();
  qsizetype Start = 0;
  while (Start <= Size) {
    qsizetype End = Start;
    while (End < Size && AText[End] != u'\n' && AText[End] != u'\r') ++End;
    QStringView Line = QStringView(AText).mid(Start, End - Start);
    Start = End + (End + 1 < Size && AText[End] == u'\r' && AText[End + 1] == u'\n' ? 2 : 1);
    qsizetype TextStart = 0;
    TIndent Indent = IndentOf(Line, TextStart);
    QStringView Text = Line.mid(TextStart).trimmed();
    if (!Text.isEmpty()) Raw.push_back({Indent, Text});
  }
  // The smallest increase of spaces from one line to the next is one level.
  int Step = 0;
  for (std::size_t I = 1; I < Raw.size(); ++I) {
    int Rise = Raw[I].Indent.Spaces - Raw[I - 1].Indent.Spaces;
    if (Rise > 0 && (Step == 0 || Rise < Step)) Step = Rise;
  }
  if (Step == 0) Step = 1;
  // The widths of the lines still open above the current one: a line hangs
  // under the last of them narrower than itself.
  std::vector<int> OpenWidths;
  TLNOutline Outline;
  Outline.reserve(Raw.size());
  for (const TRawLine& Line : Raw) {
    const int Width = Line.Indent.Tabs * Step + Line.Indent.Spaces;
    while (!OpenWidths.empty() && OpenWidths.back() >= Width) OpenWidths.pop_back();
    Outline.push_back({static_cast<int>(OpenWidths.size()), WithoutMarker(Line.Text).toString()});
    OpenWidths.push_back(Width);
  }
  return Outline;
}

QString OutlineText(const TLNOutline& AOutline) {
  QString Text;
  for (const TLNOutlineLine& Line : AOutline) {
    Text += QString(Line.Level, u'\t');
    QString Caption = Line.Caption;
    Caption.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    Caption.replace(u'\n', QLatin1String(" / "));
    Caption.replace(u'\r', QLatin1String(" / "));
    Text += Caption;
    Text += u'\n';
  }
  return Text;
}
