/*
 * Checks a source with its language's command line tool and runs it, giving back the output and
 * exit status. RunSource does both steps, CheckSource then RunChecked, and each picks a command
 * line by language for RunCodeTool to start. The steps share nothing but the folder: for C, C++
 * and Java the check leaves there what the run starts, so both need the same source and folder.
 */
#include "CodeTools.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The compiled program of a source, in the test's folder (never beside the source).
QString BinaryOf(const QString& ASource, const QString& AFolder) {
  // The extension stays in the name, so prog.c and prog.cpp become prog.c.bin and prog.cpp.bin and
  // can share a folder.
  return AFolder + "/" + QFileInfo(ASource).fileName() + ".bin";
}

}  // namespace

QString CodeToolOf(TLCLanguage ALanguage) {
  switch (ALanguage) {
    case TLCLanguage::C: return "cc";
    case TLCLanguage::Cpp: return "c++";
    case TLCLanguage::Java: return "javac";
    case TLCLanguage::Python: return "python3";
    case TLCLanguage::JavaScript: return "node";
  }
  return QString();
}

bool CodeToolInstalled(TLCLanguage ALanguage) {
  return !QStandardPaths::findExecutable(CodeToolOf(ALanguage)).isEmpty();
}

TCodeRun RunCodeTool(const QString& AProgram, const QStringList& AArguments, const QString& AFolder) {
  QProcess p;
  p.setWorkingDirectory(AFolder);
  // Python's byte code of a source goes to the test's folder, never beside the source.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PYTHONPYCACHEPREFIX", AFolder + "/pycache");
  p.setProcessEnvironment(environment);
  // Error output joins standard output, so compiler messages reach the failure texts and a
  // program's error output counts when outputs are compared.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(AProgram, AArguments);
  EXPECT_TRUE(p.waitForStarted(10000)) << AProgram.toStdString() << " is missing: scripts/install-deps installs it";
  EXPECT_TRUE(p.waitForFinished(60000)) << AProgram.toStdString();
  // A crashed program has no meaningful exit code; -1 keeps it from passing for status 0.
  return {p.readAll(), p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

TCodeRun CheckSource(const QString& ASource, TLCLanguage ALanguage, const QString& AFolder) {
  switch (ALanguage) {
    case TLCLanguage::C: return RunCodeTool("cc", {"-std=c11", "-o", BinaryOf(ASource, AFolder), ASource}, AFolder);
    case TLCLanguage::Cpp:
      return RunCodeTool("c++", {"-std=c++17", "-o", BinaryOf(ASource, AFolder), ASource}, AFolder);
    // Class files land under the folder by package, where RunChecked's class path finds them.
    case TLCLanguage::Java: return RunCodeTool("javac", {"-encoding", "UTF-8", "-d", AFolder, ASource}, AFolder);
    case TLCLanguage::Python: return RunCodeTool("python3", {"-m", "py_compile", ASource}, AFolder);
    case TLCLanguage::JavaScript: return RunCodeTool("node", {"--check", ASource}, AFolder);
  }
  return {};
}

// AJavaClass is the full name with its package, such as demo.Constructs; the other languages
// ignore it.
TCodeRun RunChecked(const QString& ASource, TLCLanguage ALanguage, const QString& AFolder, const QString& AJavaClass) {
  switch (ALanguage) {
    case TLCLanguage::Python: return RunCodeTool("python3", {ASource}, AFolder);
    case TLCLanguage::JavaScript: return RunCodeTool("node", {ASource}, AFolder);
    case TLCLanguage::Java: return RunCodeTool("java", {"-cp", AFolder, AJavaClass}, AFolder);
    default: return RunCodeTool(BinaryOf(ASource, AFolder), {}, AFolder);
  }
}

TCodeRun RunSource(const QString& ASource, TLCLanguage ALanguage, const QString& AFolder, const QString& AJavaClass) {
  const TCodeRun checked = CheckSource(ASource, ALanguage, AFolder);
  EXPECT_EQ(checked.Status, 0) << checked.Output.toStdString();
  return RunChecked(ASource, ALanguage, AFolder, AJavaClass);
}
