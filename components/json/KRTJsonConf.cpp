/*
 * Maps "/"-separated key paths onto a tree of JSON objects held in memory, and works out which
 * file that tree belongs in. Reads go through Find and fall back to the caller's default, or to an
 * empty list, when the path or the type does not fit. Writes go through Put, which marks the tree
 * as modified, and reach the disk only with Flush. SetFilename discards the current tree, pending
 * changes included, so it has to come before the first write. The free functions at the end only
 * compute paths and touch no store.
 */
#include "KRTJsonConf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <charconv>
#include <limits>

#include "KRTFiles.h"

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// The parts of a key path; empty parts (a leading or doubled "/") are skipped.
std::vector<std::string_view> SplitPath(std::string_view path) {
  // The parts are views into the caller's text, so they must not outlive it. "a//b/" gives "a" and
  // "b".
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
  // from_chars takes a leading minus but no plus, so "+5" needs its sign removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out);
  // The whole text has to be used up: "12x" stops before the x and fails, as does a number outside
  // the int range.
  return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

void TKRTJsonConf::SetFilename(const std::string& AFilename) {
  FFilename = AFilename;
  // The store is emptied before anything can throw, so a failed load never leaves the settings of
  // an earlier file under the new name.
  FRoot = TKRTJsonValue::NewObject();
  FModified = false;
  const QString name = ToQ(AFilename);
  if (!QFileInfo::exists(name)) return;
  const auto fail = [&](const std::string& ACause) {
    throw EKRTJsonError("設定ファイル " + AFilename + " を読み込めません: " + ACause);
  };
  QByteArray bytes;
  try {
    bytes = KRTReadRegularFile(name, KRTConfFileLimit);
  } catch (const EKRTFileError& e) {
    fail(e.what());
  }
  TKRTJsonValue root;
  try {
    root = ReadJson(std::string_view(bytes.constData(), size_t(bytes.size())));
  } catch (const EKRTJsonError& e) {
    fail(std::string("JSON テキストではありません (") + e.what() + ")");
  }
  if (root.Type() != TKRTJsonType::Object) fail("JSON オブジェクトではありません");
  // Only a root that has passed the type check is taken over; Find and Put rely on FRoot being an
  // object.
  FRoot = std::move(root);
}

const TKRTJsonValue* TKRTJsonConf::Find(std::string_view APath) const {
  // A path without parts, such as "" or "/", yields the root object itself.
  const TKRTJsonValue* v = &FRoot;
  for (std::string_view part : SplitPath(APath)) {
    v = v->Find(part);
    if (!v) return nullptr;
  }
  return v;
}

void TKRTJsonConf::Put(std::string_view APath, TKRTJsonValue AValue) {
  const auto parts = SplitPath(APath);
  // Without a last part there is no member to set, so the root cannot be replaced and the store
  // stays unmodified.
  if (parts.empty()) return;
  TKRTJsonValue* v = &FRoot;
  // Walks all parts but the last. A value on the way that is no object gives way to an empty one:
  // setting "A/B" while A is 5 loses the 5.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    TKRTJsonValue* next = v->Find(parts[i]);
    if (!next) {
      v->Add(std::string(parts[i]), TKRTJsonValue::NewObject());
      // Add appends, so the new member is the last one.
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
      // A number beyond int gives the default instead of being cut down to its low bits.
      if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) result = int(i);
      break;
    }
    case TKRTJsonType::String:
      // ParseDecimal may have stored a number before it fails, 12 for "12x", so the default is put
      // back.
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

std::vector<std::string> TKRTJsonConf::GetStringList(std::string_view APath,
                                                    std::string_view APrefix) const {
  const TKRTJsonValue* list = Find(APath);
  if (!list || list->Type() != TKRTJsonType::Object) return {};
  const TKRTJsonValue::TObject& members = list->AsObject();
  // Indexed by number in one pass; the first member of a name counts, as for GetValue.
  std::vector<const TKRTJsonValue*> byNumber(members.size(), nullptr);
  // With n members an unbroken run from 0 ends at n - 1 at the latest, so higher numbers can be
  // dropped. Given Item0 and Item2, the table has two slots; 2 does not fit, and the gap at 1
  // would have ended the list anyway.
  for (const TKRTJsonMember& m : members) {
    const std::string_view name = m.Name;
    if (name.substr(0, APrefix.size()) != APrefix) continue;
    const std::string_view digits = name.substr(APrefix.size());
    std::size_t number = 0;
    // Parsing into an unsigned type refuses a minus sign, and a name that is just the prefix fails
    // here for lack of digits.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Only the number's own spelling: "Item01" is not "Item1".
    const bool plain = ec == std::errc() && end == digits.data() + digits.size() &&
                       (digits.size() == 1 || digits.front() != '0');
    if (plain && number < byNumber.size() && !byNumber[number]) byNumber[number] = &m.Value;
  }
  std::vector<std::string> result;
  for (const TKRTJsonValue* v : byNumber) {
    if (!v || v->Type() != TKRTJsonType::String) break;
    result.push_back(v->AsString());
  }
  return result;
}

void TKRTJsonConf::SetStringList(std::string_view APath, std::string_view APrefix,
                                 const std::vector<std::string>& AValues) {
  TKRTJsonValue list = TKRTJsonValue::NewObject();
  for (std::size_t i = 0; i < AValues.size(); ++i)
    list.Add(std::string(APrefix) + std::to_string(i), AValues[i]);
  // The whole object is exchanged, so a shorter list leaves no old entries behind: after five
  // strings, saving three removes numbers 3 and 4.
  Put(APath, std::move(list));
}

void TKRTJsonConf::Flush() {
  if (!FModified) return;
  // The text is complete before any file is opened, so an exception from WriteJson leaves the disk
  // untouched.
  const std::string text = WriteJson(FRoot);
  // The user's configuration folder may not exist yet on a fresh account.
  QDir().mkpath(QFileInfo(ToQ(FFilename)).absolutePath());
  // QSaveFile writes to a temporary file and renames it over the old one in commit; if commit is
  // not reached, the destructor discards the temporary file.
  QSaveFile file(ToQ(FFilename));
  // Unbuffered: a buffered write that the disk takes only in part would be
  // flushed short by the commit without an error, and replace the old file.
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                       file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                       file.commit();
  if (!written)
    throw EKRTJsonError("設定ファイル " + FFilename + " に書き込めません: " +
                        KRTFileFailure(file).toStdString());
  // Cleared only after a successful commit, so a later Flush tries again after a failure.
  FModified = false;
}

std::string ConfFileBeside(const std::string& AProgramFile) {
  // completeBaseName drops only the last suffix: "tool.x.exe" becomes "tool.x.conf".
  const QFileInfo program(ToQ(AProgramFile));
  return (program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".conf"))
      .toStdString();
}

std::string ChooseConfFileName(const std::string& AProgramFile, const std::string& AName,
                               bool ABesideWritable, const std::string& AUserConfigDir) {
  const QString dir = QFileInfo(ToQ(AProgramFile)).absolutePath() + QLatin1Char('/');
  // A given name wins before the /usr and writability rules are looked at.
  if (!AName.empty()) return (dir + ToQ(AName)).toStdString();
  // A program under /usr was installed by the package manager: its folder is
  // not for settings, not even when root, who may write there, runs it.
  const bool installed = dir.startsWith(QLatin1String("/usr/"));
  if (!installed && ABesideWritable) return ConfFileBeside(AProgramFile);
  return QDir(ToQ(AUserConfigDir)).filePath(QStringLiteral("lumora.conf")).toStdString();
}

bool CanWriteConfFile(const std::string& APath) {
  const QFileInfo file(ToQ(APath));
  // The file is replaced through a new one beside it: its folder must take files.
  if (file.exists() && !file.isWritable()) return false;
  // Climbs to the nearest folder that exists, since Flush creates the missing ones below it. The
  // root check ends the climb.
  QFileInfo folder(file.absolutePath());
  while (!folder.exists() && !folder.isRoot()) folder = QFileInfo(folder.absolutePath());
  // What was found may be a regular file, under which no folder can be made.
  return folder.isDir() && folder.isWritable();
}

std::string GetConfFileName(const std::string& AName) {
  // Qt knows this path only once the application object exists.
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return ChooseConfFileName(program, AName, CanWriteConfFile(ConfFileBeside(program)), userDir.toStdString());
}
