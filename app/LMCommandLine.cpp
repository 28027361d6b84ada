/*
 * Runs the program's window-less commands: export, layout dump, script, outline paste, code import
 * and export, comparison, merge and the list of recovery copies. The raw arguments are first
 * scanned for a headless option and decoded; LMRunCommandLine then passes them to Run, which
 * checks how the options combine before it opens a note. Bad usage travels as a thrown TExit and
 * other failures as exceptions, and LMRunCommandLine turns both into one line of error text and an
 * exit code. When no command is asked for it returns nothing, and the caller goes on without a
 * headless run.
 */
#include "LMCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTFiles.h"
#include "KRTJson.h"
#include "LMDiagramExport.h"
#include "LMFileText.h"
#include "LMHeadlessEditor.h"
#include "LMNote.h"
#include "LMOptionTable.h"
#include "LMClipboard.h"
#include "LMRecovery.h"
#include "LMSheet.h"
#include "LCCodeFiles.h"
#include "LVCommands.h"

namespace {

// Compared with the raw arguments, before any parser exists. A new command has to be added here as
// well as in Run, or LMIsHeadlessRun will not notice it. Options that only accompany a command,
// such as --output, are left out.
const char* const kHeadlessOptions[] = {"--export", "--dump-layout", "--run", "--recover-list", "--paste-outline",
                                        "--import-code", "--export-code", "--help",
                                        "--version", "-h", "-?", "-v", "--help-all",
                                        "--text", "--from-text", "--diff", "--merge"};

// A run that ends with a message: bad usage or a failure.
struct TExit {
  // The type does not derive from std::exception, so a handler for that class lets it pass and
  // LMRunCommandLine needs a handler of its own for it.
  int Code;
  QString Message;
  bool IsUsage = true;  // the message ends with the hint to --help
};

// Throws instead of returning, so the code after a check can rely on the check having passed.
[[noreturn]] void Usage(const QString& AMessage) { throw TExit{kLMExitUsage, AMessage}; }

// Whether the argument is one of the headless options, alone or with "=value".
bool IsHeadlessOption(const char* AArgument) {
  for (const char* option : kHeadlessOptions) {
    const size_t n = std::strlen(option);
    // The character after the name decides. "--export-code" begins with "--export", but its ninth
    // character is '-', so it matches only its own entry, while "--export=a.png" matches here.
    // Reading that character is within the string, because the first n characters were found
    // equal.
    if (std::strncmp(AArgument, option, n) == 0 && (AArgument[n] == '\0' || AArgument[n] == '='))
      return true;
  }
  return false;
}

// An option of the shared table, by its name.
QCommandLineOption TableOption(const char* AName) {
  for (const TLMOptionRow& row : kLMOptionRows)
    if (std::strcmp(row.Name, AName) == 0)
      return QCommandLineOption(QString::fromUtf8(row.Name), QString::fromUtf8(row.Help),
                                QString::fromUtf8(row.ValueName));
  // A name missing from the table is a mistake in the program, not in the user's input, so it is
  // no usage error.
  throw std::logic_error(std::string("no option ") + AName);
}

// These objects serve to ask the parser, while Run registers others built from the same rows. The
// parser looks options up by name, so the two sets need to agree in nothing else.
struct TOptions {
  QCommandLineOption Export = TableOption("export");
  QCommandLineOption DumpLayout = TableOption("dump-layout");
  QCommandLineOption Run = TableOption("run");
  QCommandLineOption RecoverList = TableOption("recover-list");
  QCommandLineOption PasteOutline = TableOption("paste-outline");
  QCommandLineOption Text = TableOption("text");
  QCommandLineOption FromText = TableOption("from-text");
  QCommandLineOption Diff = TableOption("diff");
  QCommandLineOption Merge = TableOption("merge");
  QCommandLineOption Output = TableOption("output");
  QCommandLineOption Sheet = TableOption("sheet");
  QCommandLineOption Background = TableOption("background");
  QCommandLineOption Scale = TableOption("scale");
  QCommandLineOption ImportCode = TableOption("import-code");
  QCommandLineOption ExportCode = TableOption("export-code");
  QCommandLineOption Language = TableOption("language");
  // The editor's own option (LMSingleInstance); known here so that it is no usage error.
  QCommandLineOption NewWindow = TableOption("new-window");
};

// Without a value the picture is transparent where the format allows it, and JPEG and BMP fall
// back to the default background of TLMExportOptions. Only an explicit "transparent" is refused
// for those two.
TLMExportOptions BackgroundOption(const QString& AValue, TLMExportFormat AFormat) {
  TLMExportOptions options;
  const bool canBeTransparent = AFormat != TLMExportFormat::Jpeg && AFormat != TLMExportFormat::Bmp;
  if (AValue.isEmpty() || AValue == QLatin1String("transparent")) {
    if (!canBeTransparent && !AValue.isEmpty())
      Usage(QStringLiteral("JPEG と BMP の背景は透明にできません: #RRGGBB で色を指定してください"));
    options.Transparent = canBeTransparent;
    return options;
  }
  // Anchored at the very end: "$" would also let a trailing line break through.
  static const QRegularExpression rgb(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
  // QColor would also take names and short forms; the pattern keeps to one notation. "#12ab9F"
  // passes, while "red" and "#fff" are usage errors.
  if (!rgb.match(AValue).hasMatch())
    Usage(QStringLiteral("--background は transparent か #RRGGBB です: \"%1\"").arg(AValue));
  options.Background = QColor(AValue);
  return options;
}

// The picture's scale; vector pages have none.
double ScaleOption(const QString& AValue, TLMExportFormat AFormat) {
  // An option left out is accepted for every format, so the refusal for PDF and SVG comes only
  // after this line.
  if (AValue.isEmpty()) return 1;
  if (AFormat == TLMExportFormat::Pdf || AFormat == TLMExportFormat::Svg)
    Usage(QStringLiteral("--scale は png, jpg, bmp に指定します (PDF と SVG はどの大きさでも鮮明です)"));
  bool isNumber = false;
  const double scale = AValue.toDouble(&isNumber);
  // The range test is negated as a whole so that a NaN, for which every comparison is false, is
  // refused too.
  if (!isNumber || !(scale >= kLMMinExportScale && scale <= kLMMaxExportScale))
    Usage(QStringLiteral("--scale は %1 から %2 までの数です: \"%3\"")
              .arg(kLMMinExportScale).arg(kLMMaxExportScale).arg(AValue));
  return scale;
}

void Export(const QCommandLineParser& AParser, const TOptions& AOptions, const QString& ANote) {
  // The format and both picture options are settled before the note is opened, so a wrong option
  // is reported without reading the file. The format has to come first, since the other two are
  // judged by it.
  const QString out = AParser.value(AOptions.Export);
  const std::optional<TLMExportFormat> format = ExportFormatOfFileName(out);
  if (!format) {
    Usage(QStringLiteral("\"%1\": 拡張子から形式がわかりません (png, jpg, bmp, pdf, svg)").arg(out));
  }
  TLMExportOptions options = BackgroundOption(AParser.value(AOptions.Background), *format);
  options.Scale = ScaleOption(AParser.value(AOptions.Scale), *format);
  TLMHeadlessEditor note(ANote);
  TKRTBoxFlowDiagram& diagram = note.ShowSheet(note.SheetIndex(AParser.value(AOptions.Sheet)));
  ExportDiagram(diagram, out, *format, options);
}

TKRTJsonValue BoxLayout(const TKRTBoxFlowDiagram& ADiagram, const TKRTScreenTransition* ANode,
                        int AParent) {
  const QRect r = ANode->Shape()->BoundsRect();
  TKRTJsonValue box = TKRTJsonValue::NewObject();
  box.Add("caption", ANode->Caption())
      .Add("parent", AParent)
      .Add("left", r.left())
      .Add("top", r.top())
      .Add("width", r.width())
      .Add("height", r.height())
      .Add("cases", ADiagram.CaseCount(ANode));
  return box;
}

// Every box in document order; "parent" is the index of the parent's entry, -1 for a root.
TKRTJsonValue SheetLayout(const TKRTBoxFlowDiagram& ADiagram, const std::string& ACaption) {
  TKRTJsonValue boxes = TKRTJsonValue::NewArray();
  // An explicit stack walks the trees, so a deep diagram does not use up the call stack. Whatever
  // is pushed last is visited first, which is why roots and children are pushed in reverse. With
  // roots A and D, and B and C below A, the order is A 0, B 1, C 2, D 3, with parents -1, 0, 0,
  // -1.
  std::vector<std::pair<const TKRTScreenTransition*, int>> stack;
  for (auto it = ADiagram.Roots().rbegin(); it != ADiagram.Roots().rend(); ++it)
    stack.emplace_back(it->get(), -1);
  int count = 0;
  while (!stack.empty()) {
    const auto [node, parent] = stack.back();
    stack.pop_back();
    boxes.Append(BoxLayout(ADiagram, node, parent));
    // One box is appended for each node taken off the stack, so the counter equals the box's
    // position in the array. The children pushed next carry it as their parent.
    const int index = count++;
    for (int i = node->ChildCount() - 1; i >= 0; --i) stack.emplace_back(node->GetChild(i), index);
  }
  TKRTJsonValue sheet = TKRTJsonValue::NewObject();
  sheet.Add("caption", ACaption)
      .Add("diagramType", ADiagram.DiagramType() == bfdtPAD ? "pad" : "transitionDiagram")
      .Add("width", ADiagram.Extent().width())
      .Add("height", ADiagram.Extent().height())
      .Add("boxes", std::move(boxes));
  return sheet;
}

void DumpLayout(const QString& ANote, QTextStream& AOut) {
  TLMHeadlessEditor note(ANote);
  TKRTJsonValue sheets = TKRTJsonValue::NewArray();
  for (int i = 0; i < note.Note().SheetCount(); ++i) {
    const TKRTBoxFlowDiagram& diagram = note.ShowSheet(i);
    sheets.Append(SheetLayout(diagram, note.Note().Sheets(i)->Caption()));
  }
  TKRTJsonValue root = TKRTJsonValue::NewObject();
  // The file name is written as it was given on the command line, not as a full path.
  root.Add("file", ANote.toStdString()).Add("sheets", std::move(sheets));
  AOut << QString::fromStdString(WriteJson(root)) << '\n';
}

// A script or an outline; one larger than kLMMaxTextFileBytes is no text a person wrote.
QByteArray ReadTextFile(const QString& AFileName) {
  try {
    return KRTReadRegularFile(AFileName, kLMMaxTextFileBytes);
  } catch (const EKRTFileError& e) {
    // Several files can take part in one run, so the message has to say which one failed.
    // Exceptions of other types go on to the caller unchanged.
    throw AboutFile(AFileName, e.what());
  }
}

void SaveAs(TLNNote& ANote, const QString& AOutput) {
  // SaveToFile takes no name, so the note is renamed first; otherwise the save would go to the
  // name the note already has.
  ANote.SetFileName(AOutput.toStdString());
  try {
    ANote.SaveToFile();
  } catch (const std::exception& e) {
    throw AboutFile(AOutput, e.what());
  }
}

// Runs the script's command strings on the note and saves it under AOutput.
void RunScript(const QString& AScript, const QString& ANote, const QString& AOutput) {
  // The script is read and split before the note is opened. The save comes last, so an exception
  // from a command leaves the output unwritten.
  const std::vector<TLMScriptLine> lines = ScriptCommands(QString::fromUtf8(ReadTextFile(AScript)));
  TLMHeadlessEditor editor(ANote);
  editor.RunScript(lines, AScript);
  SaveAs(editor.Note(), AOutput);
}

// Adds the outline's trees under the first root of the selected sheet, as a
// paste of the text there would, and saves the note under AOutput.
void PasteOutline(const QString& AOutline, const QString& ANote, const QString& AOutput) {
  LNClipboard::TTrees trees;
  trees.Outline = LNClipboard::ForestOfOutline(ParseOutline(QString::fromUtf8(ReadTextFile(AOutline))));
  // An outline that yields no trees is an error, so the run does not end in success with nothing
  // pasted.
  if (trees.Empty()) throw AboutFile(AOutline, "貼り付ける行がありません。");
  TLMHeadlessEditor editor(ANote);
  // The path {0} is the first root. A sheet without boxes has none, and there is then no place to
  // paste under.
  TKRTBoxFlowDiagram::TNode* root = TLNNodePath({0}).Resolve(editor.Note().DiagramControl());
  if (!root) throw AboutFile(ANote, "選択中のシートに貼り付け先の図形がありません。");
  try {
    // The size is checked before the edit begins, so a note that would grow too large is refused
    // with nothing pasted yet.
    editor.Note().RequireRoomFor(LNClipboard::PastedTextSize(editor.Note().DiagramControl(), root, trees));
  } catch (const ELNNoteTooLarge& e) {
    throw AboutFile(ANote, e.what());
  }
  TLNDiagramEdit edit(editor.Note(), "貼り付け");
  LNClipboard::Paste(edit, root, trees);
  // The edit is committed before the save, so that the file is written from the finished change.
  edit.Commit();
  SaveAs(editor.Note(), AOutput);
}

// --text, --from-text, --diff and --merge. The comparison and the merge end
// with 2 on any error, as diff and Git's merge drivers do.
int RunVersionCommand(const QCommandLineParser& AParser, const TOptions& AOptions, QTextStream& AOut) {
  const QStringList files = AParser.positionalArguments();
  const bool fromText = AParser.isSet(AOptions.FromText);
  const bool merge = AParser.isSet(AOptions.Merge);
  // Run has let exactly one command through, so whatever is not --from-text, --text or --merge
  // must be --diff. The same number then picks the message for a wrong count of files.
  const qsizetype wanted = fromText ? 0 : AParser.isSet(AOptions.Text) ? 1 : merge ? 3 : 2;
  if (files.size() != wanted)
    Usage(fromText ? QStringLiteral("--from-text はノートファイルをとりません: 保存先は --output で指定します")
          : wanted == 1 ? QStringLiteral("--text にはノートファイルを一つ指定してください")
          : wanted == 2 ? QStringLiteral("--diff には比べるノートファイル OLD NEW を指定してください")
                        : QStringLiteral("--merge にはノートファイル BASE OURS THEIRS を指定してください"));
  if (fromText && !AParser.isSet(AOptions.Output))
    Usage(QStringLiteral("--from-text には保存するノートを --output で指定してください"));
  // --text and --diff write their result to AOut and have no file to save.
  if (!fromText && !merge && AParser.isSet(AOptions.Output))
    Usage(QStringLiteral("--output は --run、--paste-outline、--from-text、--merge、--import-code とともに指定します"));
  if (AParser.isSet(AOptions.Sheet) || AParser.isSet(AOptions.Background) || AParser.isSet(AOptions.Scale))
    Usage(QStringLiteral("--sheet、--background、--scale は --export とともに指定します"));
  const auto name = [&](int AIndex) { return files[AIndex].toStdString(); };
  // For --diff and --merge kLMExitFailure already is a regular answer, given when the result is
  // true below. Their errors need the other code so that a calling script can tell the two apart.
  const int errorCode = AParser.isSet(AOptions.Text) || fromText ? kLMExitFailure : kLMExitUsage;
  try {
    if (AParser.isSet(AOptions.Text)) {
      AOut << QString::fromStdString(LVNoteFileText(name(0)));
      return kLMExitSuccess;
    }
    if (fromText) {
      LVNoteFileFromText(AParser.value(AOptions.FromText).toStdString(), AParser.value(AOptions.Output).toStdString());
      return kLMExitSuccess;
    }
    std::string report;
    // A merge without --output hands over the second file, OURS, as the target. With BASE OURS
    // THEIRS and --output given, that option's value takes its place.
    const bool differs =
        merge ? LVMergeFiles(name(0), name(1), name(2),
                             AParser.isSet(AOptions.Output) ? AParser.value(AOptions.Output).toStdString() : name(1), report)
              : LVDiffFiles(name(0), name(1), report);
    // The report is written whatever the answer is, so it also accompanies the failure code.
    AOut << QString::fromStdString(report);
    return differs ? kLMExitFailure : kLMExitSuccess;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is itself a std::exception, so its handler must stand first to give its own
    // text. The false keeps the hint to --help off messages that are not about usage.
    throw TExit{errorCode, QString::fromUtf8(kLNNoMemory), false};
  } catch (const std::exception& e) {
    throw TExit{errorCode, QString::fromUtf8(e.what()), false};
  }
}

std::optional<TLCLanguage> LanguageOption(const QCommandLineParser& AParser, const TOptions& AOptions) {
  // No value means that the option was left out, and the import or export is told so. A name that
  // is not known never turns into that: it ends the run.
  if (!AParser.isSet(AOptions.Language)) return std::nullopt;
  const QString value = AParser.value(AOptions.Language);
  const std::optional<TLCLanguage> language = LCLanguageOfName(value.toStdString());
  if (!language) Usage(QStringLiteral("--language は c, cpp, java, python, javascript のどれかです: \"%1\"").arg(value));
  return language;
}

// Source into a note; each region kept as it was is reported with its line.
void ImportCode(const QCommandLineParser& AParser, const TOptions& AOptions, QTextStream& AErr) {
  // Warnings do not change the exit code: the import has returned by the time they are printed,
  // and Run reports success. A line reads "lumora: a.c:12: " followed by the text.
  const QString source = AParser.value(AOptions.ImportCode);
  for (const TLCWarning& w : LCImportFileToNote(source, AParser.value(AOptions.Output), LanguageOption(AParser, AOptions)))
    AErr << "lumora: " << source << ':' << w.Line << ": " << QString::fromStdString(w.Text) << '\n';
}

// Gives the exit code, or -1 when no command was asked for. The order of the checks matters: the
// branches that take no single note return early, and the later checks count on that.
int Run(const QStringList& AArguments, const QStringList& ARefused, QTextStream& AOut, QTextStream& AErr) {
  // A headless run with an argument left out would do something else than asked.
  if (!ARefused.isEmpty() &&
      std::any_of(AArguments.begin(), AArguments.end(),
                  [](const QString& a) { return IsHeadlessOption(a.toUtf8().constData()); }))
    Usage(ARefused.front());
  TOptions o;
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Lumora: 構造化ダイアグラムエディタ"));
  const QCommandLineOption help = parser.addHelpOption();
  // Help and version come from Qt. The loop below passes over table rows with an empty Help text,
  // so such an option is known to the parser only when it is added elsewhere.
  const QCommandLineOption version = parser.addVersionOption();
  // In the table's order, which the manual page follows too.
  for (const TLMOptionRow& row : kLMOptionRows)
    if (*row.Help) parser.addOption(TableOption(row.Name));
  parser.addPositionalArgument(QStringLiteral("NOTE.lumo"), QStringLiteral("ノートファイル"));
  // parse hands an error back, where process would print it and end the program by itself; this
  // way the message takes the same path as the others.
  if (!parser.parse(AArguments)) Usage(parser.errorText());
  // Help and version are answered before the commands are counted, so they win over a command on
  // the same line. An unknown option is still refused first.
  if (parser.isSet(help)) {
    AOut << parser.helpText();
    return kLMExitSuccess;
  }
  if (parser.isSet(version)) {
    AOut << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
         << '\n';
    return kLMExitSuccess;
  }
  // Each option set adds one: --export together with --run gives 2 and is refused, and a note's
  // name alone gives 0.
  const int commands = int(parser.isSet(o.Export)) + int(parser.isSet(o.DumpLayout)) +
                       int(parser.isSet(o.Run)) + int(parser.isSet(o.RecoverList)) +
                       int(parser.isSet(o.PasteOutline)) + int(parser.isSet(o.ImportCode)) +
                       int(parser.isSet(o.ExportCode)) + int(parser.isSet(o.Text)) + int(parser.isSet(o.FromText)) +
                       int(parser.isSet(o.Diff)) + int(parser.isSet(o.Merge));
  if (commands == 0) return -1;
  if (commands > 1)
    Usage(QStringLiteral("--export, --dump-layout, --run, --paste-outline, --import-code, --export-code, --recover-list, "
                         "--text, --from-text, --diff, --merge はどれか一つだけ指定してください"));
  // This has to stand before the version commands branch off, since RunVersionCommand does not
  // look at --language.
  if (parser.isSet(o.Language) && !parser.isSet(o.ImportCode) && !parser.isSet(o.ExportCode))
    Usage(QStringLiteral("--language は --import-code か --export-code とともに指定します"));
  if (parser.isSet(o.Text) || parser.isSet(o.FromText) || parser.isSet(o.Diff) || parser.isSet(o.Merge))
    return RunVersionCommand(parser, o, AOut);
  if (parser.isSet(o.ImportCode)) {
    // The source is the option's own value and the note is written to --output, so a file name
    // standing alone would have no part to play.
    if (!parser.positionalArguments().isEmpty()) Usage(QStringLiteral("--import-code はノートファイルをとりません"));
    if (!parser.isSet(o.Output)) Usage(QStringLiteral("--import-code と --output はともに指定します"));
    if (parser.isSet(o.Sheet) || parser.isSet(o.Background) || parser.isSet(o.Scale))
      Usage(QStringLiteral("--sheet、--background、--scale は --import-code とともには指定できません"));
    ImportCode(parser, o, AErr);
    return kLMExitSuccess;
  }
  // Prints a line for each copy, with the note's name, the time, the size and the copy's file
  // separated by tabs.
  if (parser.isSet(o.RecoverList)) {
    if (!parser.positionalArguments().isEmpty()) Usage(QStringLiteral("--recover-list はノートファイルをとりません"));
    for (const TLNRecoveryCopy& c : TLNRecoveryStore(TLNRecoveryStore::DefaultRoot()).ListAll())
      // A name holding a line break or a tab would break the line apart.
      AOut << QString::fromStdString(LNShownText(c.FileName)) << '\t' << QString::fromStdString(LNShownText(c.Time))
           << '\t' << c.Size << '\t' << QString::fromStdString(LNShownText(c.CopyFile)) << '\n';
    return kLMExitSuccess;
  }
  // The commands left here (--export, --export-code, --dump-layout, --run and --paste-outline)
  // each work on one note.
  if (parser.positionalArguments().size() != 1)
    Usage(QStringLiteral("ノートファイルを一つ指定してください"));
  if (!parser.isSet(o.Export) && (parser.isSet(o.Background) || parser.isSet(o.Scale)))
    Usage(QStringLiteral("--background、--scale は --export とともに指定します"));
  if (!parser.isSet(o.Export) && !parser.isSet(o.ExportCode) && parser.isSet(o.Sheet))
    Usage(QStringLiteral("--sheet は --export か --export-code とともに指定します"));
  // The comparison refuses both halves of a pair: --run without --output gives true against false,
  // and --export with --output gives false against true.
  if ((parser.isSet(o.Run) || parser.isSet(o.PasteOutline)) != parser.isSet(o.Output))
    Usage(QStringLiteral("--run または --paste-outline と --output はともに指定します"));
  const QString note = parser.positionalArguments().front();
  try {
    // The last branch needs no test of its own: one command is set, and those not named in this
    // chain have returned above.
    if (parser.isSet(o.Export)) Export(parser, o, note);
    else if (parser.isSet(o.ExportCode))
      LCExportNoteToFile(note, parser.value(o.ExportCode), parser.value(o.Sheet), LanguageOption(parser, o));
    else if (parser.isSet(o.DumpLayout)) DumpLayout(note, AOut);
    else if (parser.isSet(o.PasteOutline)) PasteOutline(parser.value(o.PasteOutline), note, parser.value(o.Output));
    else RunScript(parser.value(o.Run), note, parser.value(o.Output));
  } catch (const std::bad_alloc&) {
    // Only running out of memory is given the note's name here. Other exceptions, usage errors
    // among them, leave as they were thrown.
    throw AboutFile(note, kLNNoMemory);
  }
  return kLMExitSuccess;
}

// One line: the message box's text, for standard error.
QString OneLine(QString AText) {
  // The pair has to go first: "a\r\nb" becomes "a b", whereas replacing the line feed alone would
  // leave the carriage return in the text.
  AText.replace(QLatin1String("\r\n"), QLatin1String(" "));
  AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return AText.trimmed();
}

}  // namespace

namespace {

// Scripts read standard error: only our one-line messages go there.
void QuietMessages(QtMsgType AType, const QMessageLogContext&, const QString& AText) {
  // Debug, info and warning messages are dropped, those of Qt included.
  if (AType == QtCriticalMsg || AType == QtFatalMsg)
    std::fprintf(stderr, "lumora: %s\n", qPrintable(AText));
}

}  // namespace

void LMPrepareHeadlessRun() {
  // Qt chooses its platform plugin when the application object is made, so this must run before
  // that. The offscreen plugin needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
}

bool LMIsHeadlessRun(int argc, char** argv) {
  // Counting starts after the program's name. The test works on the raw bytes, so it needs neither
  // an application object nor decoded arguments.
  for (int i = 1; i < argc; ++i)
    if (IsHeadlessOption(argv[i])) return true;
  return false;
}

QStringList LMDecodeArguments(int argc, char** argv, QStringList& ARefused) {
  // The program's name is kept in front because the parser takes the first entry for it and skips
  // it. Refused arguments are missing from the result and leave a message in ARefused instead; Run
  // makes the first of these a usage error when a headless option is present.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    const QByteArray bytes(argv[i]);
    const QString argument = QFile::decodeName(bytes);
    // The program's own name is never a file to open; any other argument that
    // does not give back its bytes would name another file than the user's.
    if (i > 0 && QFile::encodeName(argument) != bytes) {
      ARefused << QStringLiteral("引数 \"%1\" は UTF-8 として読めないバイトを含むので使えません")
                      .arg(KRTVisibleBytes(bytes));
      continue;
    }
    arguments << argument;
  }
  return arguments;
}

std::optional<int> LMRunCommandLine(const QStringList& AArguments, QTextStream& AOut,
                                    QTextStream& AErr, const QStringList& ARefused) {
  // The code for the handlers below that set only a message; a TExit brings its own.
  int code = kLMExitFailure;
  QString message;
  try {
    code = Run(AArguments, ARefused, AOut, AErr);
    // Run returns -1 before it has written anything, so the streams are left untouched.
    if (code < 0) return std::nullopt;
  } catch (const TExit& e) {
    code = e.Code;
    message = e.IsUsage ? e.Message + QStringLiteral(" (--help で使い方を表示します)") : e.Message;
  } catch (const std::bad_alloc&) {
    // Only where no file is at hand; the note's reading and writing name theirs.
    message = QStringLiteral("メモリが足りません");
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  }
  if (!message.isEmpty()) AErr << "lumora: " << OneLine(message) << '\n';
  // Text streams hold their text back, so both are emptied before the caller gets the code and may
  // end the program.
  AOut.flush();
  AErr.flush();
  return code;
}
