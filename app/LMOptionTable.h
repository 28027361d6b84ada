/*
 * Holds the options as plain constant data: one row of five strings each, with no parsing,
 * checking or drawing of its own. A reader walks the rows and takes an empty string as "none".
 * Limits and defaults appear here only as wording, so a change to the range of scale, 0.1 to 4,
 * has to be made in both its help line and its manual paragraph as well as where the number is
 * checked.
 */
#pragma once
// The command-line options, once: the parser of LMCommandLine and the manual
// page (desktop/LMManualPage.cpp writes its OPTIONS section at build time)
// both read this table, so that --help and man lumora never disagree. Plain
// C++, so that the page's generator needs no Qt.

struct TLMOptionRow {
  // The fields are filled by position and all have the same type, so two swapped strings in a row
  // still compile. A row cut short compiles too, but leaves null pointers at its end instead of
  // empty strings.
  const char* Name;       // without the leading "--"
  // Only help (h) and version (v) have one.
  const char* ShortName;  // one letter, or "" for none
  // A placeholder for the help text, not a value to compare with: "INDEX|CAPTION" stands for
  // either form. The diff and merge rows leave it empty because their notes are named as separate
  // arguments, which their help lines list as OLD NEW and BASE OURS THEIRS.
  const char* ValueName;  // "" for a switch
  // Filled for every row but help, help-all and version.
  const char* Help;       // --help's line, Japanese; "" for the options Qt's parser adds itself
  // A request such as .I or .BR counts only at the start of a line, hence the \n before each one.
  // In ".BR png ," the words alternate between bold and roman and are joined, giving a bold png
  // followed directly by a plain comma. Backslashes are doubled for C++, so "\\-" reaches troff as
  // \-, a real minus sign that can be copied from the page. Characters outside ASCII are written
  // as escapes such as \[u7AF6].
  const char* Manual;     // the manual page's paragraph, in troff
};

// The length follows from the rows, so a new option needs no count changed, and inline lets
// several source files include the header and share one array. Neighbouring string literals are
// joined with nothing between them, so a paragraph split over lines needs its own space or \n at
// the break, as in "kept as they are " before "and reported".
inline constexpr TLMOptionRow kLMOptionRows[] = {
    {"new-window", "", "", "実行中のエディタに渡さず、新しいウィンドウで開く",
     "Start a separate editor even when one is running."},
    {"export", "", "OUT", "ノートのシートを画像で書き出す (png, jpg, bmp, pdf, svg)",
     "Write the selected sheet of\n.I NOTE.lumo\nas a picture; the extension of\n.I OUT\nchooses the format:\n"
     ".BR png ,\n.BR jpg ,\n.BR bmp ,\n.B pdf\nor\n.BR svg ."},
    {"sheet", "", "INDEX|CAPTION", "書き出すシート: 0 から数えた番号か名前 (既定: 選択中のシート)",
     "With\n.BR \\-\\-export :\nthe sheet to write, by its number counted from 0 or by its name\n"
     "(default: the selected sheet)."},
    {"background", "", "transparent|#RRGGBB", "背景: transparent か #RRGGBB",
     "With\n.BR \\-\\-export :\nthe background.\nPNG, PDF and SVG are transparent by default; JPEG and BMP need a colour."},
    {"scale", "", "N", "png, jpg, bmp を N 倍の大きさで書き出す (0.1 から 4、既定 1)",
     "With\n.BR \\-\\-export :\nwrite a PNG, JPEG or BMP picture\n.I N\ntimes as large, from 0.1 to 4 (default 1).\n"
     "PDF and SVG are sharp at any size and take no scale."},
    {"dump-layout", "", "", "全シートの図形の位置、大きさ、case 数を JSON で出力する",
     "Print, as one JSON document, every sheet of the note with its caption, kind\n"
     "and size, and every box with its parent, position, size and number of cases."},
    {"run", "", "SCRIPT", "SCRIPT のコマンド文字列を 1 行ずつ選択中のシートに実行する",
     "Run each non-empty line of\n.I SCRIPT\nas a command string on the selected sheet, then save the note as the file\n"
     "named by\n.BR \\-\\-output ."},
    {"paste-outline", "", "OUTLINE",
     "OUTLINE のインデントしたアウトラインを選択中のシートの最初の図形の子として貼り付ける",
     "Paste the indented outline in the text file\n.I OUTLINE\nas children of the first box of the selected sheet,\n"
     "as pasting the text in the editor would, then save the note as the file named by\n.BR \\-\\-output ."},
    {"output", "", "OUT.lumo", "--run, --paste-outline, --from-text, --merge, --import-code の結果を保存するノート",
     "With\n.BR \\-\\-run ,\n.BR \\-\\-paste\\-outline ,\n.BR \\-\\-from\\-text ,\n.B \\-\\-merge\nor\n.BR \\-\\-import\\-code :\nthe note file to save the result as;\n"
     ".I NOTE.lumo\nitself stays as it was."},
    {"text", "", "", "ノートを読めるテキストで出力する (git diff の textconv 用)",
     "Print the whole note as readable text: each sheet with its name and kind, its boxes as an\n"
     "indented outline with their marks. The text gives the note back byte for byte with\n"
     ".BR \\-\\-from\\-text ."},
    {"from-text", "", "TEXT", "--text のテキスト TEXT からノートを作り --output に保存する",
     "Read the note text in the file\n.I TEXT\nand save the note it describes as the file named by\n.BR \\-\\-output ."},
    {"diff", "", "", "二つのノート OLD NEW の違いをシートごとに出力する (同じなら 0、違えば 1、エラーは 2 で終わる)",
     "Compare the notes\n.I OLD\nand\n.I NEW\nsheet by sheet and print the boxes added, removed, changed and moved,\n"
     "each with its path of captions. Exits with 0 when they hold the same content, 1 when they differ,\n"
     "2 on error. The selected sheet and the tab bar's scroll position are no content."},
    {"merge", "", "", "三方向マージ BASE OURS THEIRS: 結果を --output に、なければ OURS に書く (競合は 1、エラーは 2 で終わる)",
     "Merge the changes from\n.I BASE\nto\n.I OURS\nand to\n.I THEIRS\nand write the result over\n.I OURS\n"
     "or to the file named by\n.BR \\-\\-output ,\nas a Git merge driver. Where both sides changed the same box differently,\n"
     "a box captioned \\(lq\\[u7AF6]\\[u5408]\\(rq holds OURS's version and THEIRS's version as its two children; the exit code is then 1.\n"
     "Errors exit with 2."},
    {"import-code", "", "SOURCE", "ソースコード SOURCE を関数ごとの PAD のシートにして --output のノートに保存する",
     "Read the source file\n.I SOURCE\n(C, C++, Java, Python or JavaScript) and save it as a note of PAD charts,\n"
     "one sheet per function, as the file named by\n.BR \\-\\-output .\nRegions that do not parse are kept as they are "
     "and reported on standard error with their line numbers."},
    {"export-code", "", "OUT", "ノートの PAD をソースコードとして OUT に書き出す (言語は OUT の拡張子から)",
     "Write the PAD charts of\n.I NOTE.lumo\nas source code to\n.IR OUT ;\nthe extension of\n.I OUT\n"
     "chooses the language. With\n.BR \\-\\-sheet ,\nonly that sheet."},
    {"language", "", "c|cpp|java|python|javascript", "--import-code, --export-code の言語 (既定: 拡張子から)",
     "With\n.B \\-\\-import\\-code\nor\n.BR \\-\\-export\\-code :\nthe language, instead of the one the file's extension names."},
    {"recover-list", "", "",
     "復元用のコピーを 1 行ずつ出力する: ノートのファイル名、時刻、バイト数、コピーのパス (タブ区切り)",
     "Print the recovery copies that editors left behind, one line each: the\n"
     "note's file name, the time, the size in bytes and the copy's path, separated by tabs.\nTakes no note file."},
    {"help", "h", "", "", "Show the options."},
    {"help-all", "", "", "", "Show the options together with those of Qt."},
    {"version", "v", "", "", "Show the version."},
};
