#pragma once
// The headless side of the lumora program, for scripts: export a sheet of a
// note as a picture, print the layout of every sheet as JSON, or run command
// strings on a note and save the result. Plain file arguments open the editor.

#include <QStringList>
#include <QTextStream>
#include <optional>

// Scripts and outlines larger than this are refused: far beyond any a person
// writes, small enough that reading one cannot exhaust the memory.
constexpr qint64 kLMMaxTextFileBytes = qint64(16) << 20;

// Exit codes of a headless run.
constexpr int kLMExitSuccess = 0;
constexpr int kLMExitFailure = 1;
constexpr int kLMExitUsage = 2;

// Whether the arguments ask for a headless run; checked before the
// application object exists, so that the program can do without a display.
bool LMIsHeadlessRun(int argc, char** argv);
// Before the application object: no window system, and none of Qt's own
// notices on standard error.
void LMPrepareHeadlessRun();

// The arguments (the program name first), each decoded from its bytes as a
// file name. An argument whose bytes are no UTF-8 text would reach the file
// system as another name: it is left out, and a message naming it (its bad
// bytes written as \xNN) goes to ARefused.
QStringList LMDecodeArguments(int argc, char** argv, QStringList& ARefused);

// Runs what the arguments (the program name first) ask for and answers the
// exit code; nothing when they ask for the editor. Results go to AOut, one-line
// messages that name the file and the reason to AErr. ARefused holds the
// messages of LMDecodeArguments: a headless run with any is a usage error.
std::optional<int> LMRunCommandLine(const QStringList& AArguments, QTextStream& AOut,
                                    QTextStream& AErr, const QStringList& ARefused = {});
