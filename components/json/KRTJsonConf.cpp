#include "KRTJsonConf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <charconv>
#include <limits>

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// The parts of a key path; empty parts (a leading or doubled "/") are skipped.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

bool ParseDecimal(std::string_view text, int& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

void TKRTJsonConf::SetFilename(const std::string& AFilename) {
  FFilename = AFilename;
  FRoot = TKRTJsonValue::NewObject();
  FModified = false;
  QFile file(ToQ(AFilename));
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly))
    throw EKRTJsonError("設定ファイル " + AFilename + " を読み込めません: " +
                        file.errorString().toStdString());
  const QByteArray bytes = file.readAll();
  TKRTJsonValue root;
  try {
    root = ReadJson(std::string_view(bytes.constData(), size_t(bytes.size())));
  } catch (const EKRTJsonError& e) {
    throw EKRTJsonError("設定ファイル " + AFilename + " は JSON テキストではありません: " + e.what());
  }
  if (root.Type() != TKRTJsonType::Object)
    throw EKRTJsonError("設定ファイル " + AFilename + " に JSON オブジェクトがありません");
  FRoot = std::move(root);
}

const TKRTJsonValue* TKRTJsonConf::Find(std::string_view APath) const {
  const TKRTJsonValue* v = &FRoot;
  for (std::string_view part : SplitPath(APath)) {
    v = v->Find(part);
    if (!v) return nullptr;
  }
  return v;
}

void TKRTJsonConf::Put(std::string_view APath, TKRTJsonValue AValue) {
  const auto parts = SplitPath(APath);
  if (parts.empty()) return;
  TKRTJsonValue* v = &FRoot;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    TKRTJsonValue* next = v->Find(parts[i]);
    if (!next) {
      v->Add(std::string(parts[i]), TKRTJsonValue::NewObject());
      next = &v->AsObject().back().Value;
    } else if (next->Type() != TKRTJsonType::Object) {
      *next = TKRTJsonValue::NewObject();
    }
    v = next;
  }
  if (TKRTJsonValue* old = v->Find(parts.back()))
    *old = std::move(AValue);
  else
    v->Add(std::string(parts.back()), std::move(AValue));
  FModified = true;
}

int TKRTJsonConf::GetValue(std::string_view APath, int ADefault) const {
  const TKRTJsonValue* v = Find(APath);
  if (!v) return ADefault;
  int result = ADefault;
  switch (v->Type()) {
    case TKRTJsonType::Integer: {
      const auto i = v->AsInteger();
      if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) result = int(i);
      break;
    }
    case TKRTJsonType::String:
      if (!ParseDecimal(v->AsString(), result)) result = ADefault;
      break;
    default:
      break;
  }
  return result;
}

std::string TKRTJsonConf::GetValue(std::string_view APath, const std::string& ADefault) const {
  const TKRTJsonValue* v = Find(APath);
  if (!v || v->Type() != TKRTJsonType::String) return ADefault;
  return v->AsString();
}

void TKRTJsonConf::SetValue(std::string_view APath, int AValue) { Put(APath, TKRTJsonValue(AValue)); }

void TKRTJsonConf::SetValue(std::string_view APath, const std::string& AValue) {
  Put(APath, TKRTJsonValue(AValue));
}

void TKRTJsonConf::Flush() {
  if (!FModified) return;
  const std::string text = WriteJson(FRoot);
  // The user's configuration folder may not exist yet on a fresh account.
  QDir().mkpath(QFileInfo(ToQ(FFilename)).absolutePath());
  QSaveFile file(ToQ(FFilename));
  // Unbuffered: a buffered write that the disk takes only in part would be
  // flushed short by the commit without an error, and replace the old file.
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                       file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                       file.commit();
  if (!written)
    throw EKRTJsonError("設定ファイル " + FFilename + " に書き込めません: " +
                        file.errorString().toStdString());
  FModified = false;
}

std::string ChooseConfFileName(const std::string& AProgramFile, const std::string& AName,
                               bool AProgramDirWritable, const std::string& AUserConfigDir) {
  const QFileInfo program(ToQ(AProgramFile));
  const QString dir = program.absolutePath() + QLatin1Char('/');
  if (!AName.empty()) return (dir + ToQ(AName)).toStdString();
  const QString beside = dir + program.completeBaseName() + QStringLiteral(".conf");
  // A program under /usr was installed by the package manager: its folder is
  // not for settings, not even when root, who may write there, runs it.
  const bool installed = dir.startsWith(QLatin1String("/usr/"));
  if (!installed && (QFileInfo::exists(beside) || AProgramDirWritable)) return beside.toStdString();
  return QDir(ToQ(AUserConfigDir)).filePath(QStringLiteral("lumora.conf")).toStdString();
}

std::string GetConfFileName(const std::string& AName) {
  const QString program = QCoreApplication::applicationFilePath();
  const QFileInfo dir(QFileInfo(program).absolutePath());
  const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return ChooseConfFileName(program.toStdString(), AName, dir.isWritable(), userDir.toStdString());
}
