#pragma once
// Compilers and interpreters for the code tests: whether a language's tool
// is installed, whether a source compiles or parses, and what a program
// does when run.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "LCLanguage.h"

struct TCodeRun {
  QByteArray Output;  // standard output and error
  int Status = -1;    // the exit status, -1 when it crashed or did not start
};

// The tool a language's sources need: the compiler, or the interpreter.
QString CodeToolOf(TLCLanguage ALanguage);
bool CodeToolInstalled(TLCLanguage ALanguage);
TCodeRun RunCodeTool(const QString& AProgram, const QStringList& AArguments, const QString& AFolder);
// Compiles (C, C++, Java) or parses (Python, JavaScript) ASource; status 0 when it does.
TCodeRun CheckSource(const QString& ASource, TLCLanguage ALanguage, const QString& AFolder);
// Runs what CheckSource compiled of ASource, or ASource through its
// interpreter. AJavaClass names the class whose main runs.
TCodeRun RunChecked(const QString& ASource, TLCLanguage ALanguage, const QString& AFolder,
                    const QString& AJavaClass = QString());
// The program's behaviour: CheckSource, then RunChecked.
TCodeRun RunSource(const QString& ASource, TLCLanguage ALanguage, const QString& AFolder,
                   const QString& AJavaClass = QString());
