#pragma once
// The settings store: one JSON object kept in memory, loaded from a file when
// the store is given the file's name, read and written by "/"-separated key
// paths ("Screen/Top" is member Top of member object Screen), and written back
// whole on request.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KRTJson.h"
#include "KRTObject.h"

// The largest settings file read: far beyond what the program writes, small
// enough that any file is read at once.
constexpr std::int64_t KRTConfFileLimit = 1024 * 1024;

class TKRTJsonConf : public TKRTObject {
 public:
  const std::string& Filename() const { return FFilename; }
  // Remembers the name and loads the file; a missing file starts an empty
  // object. A file that cannot be read (no regular file, larger than
  // KRTConfFileLimit), is no JSON or holds no object throws EKRTJsonError
  // naming the file and the cause, and leaves the store empty.
  void SetFilename(const std::string& AFilename);

  // The integer under the path. A string holding a decimal number counts as
  // that number; anything else absent or unreadable gives the default.
  int GetValue(std::string_view APath, int ADefault) const;
  // The string under the path, or the default when there is none.
  std::string GetValue(std::string_view APath, const std::string& ADefault) const;
  // Create the member objects on the way, replace what was there.
  void SetValue(std::string_view APath, int AValue);
  void SetValue(std::string_view APath, const std::string& AValue);

  // The strings under APath/APrefix0, APrefix1, … in order, up to the first
  // number that is missing or holds no string; in time linear in the size of
  // the object at APath, however many members it has.
  std::vector<std::string> GetStringList(std::string_view APath, std::string_view APrefix) const;
  // Replaces whatever is under APath by APrefix0, APrefix1, … with the strings.
  void SetStringList(std::string_view APath, std::string_view APrefix,
                     const std::vector<std::string>& AValues);

  bool Modified() const { return FModified; }
  // Writes the pending changes: replaces the whole file atomically with the
  // JSON text of the object. Nothing happens without changes. A failed write
  // throws EKRTJsonError naming the file; the old file is then left as it was.
  void Flush();

 private:
  const TKRTJsonValue* Find(std::string_view APath) const;
  void Put(std::string_view APath, TKRTJsonValue AValue);

  std::string FFilename;
  TKRTJsonValue FRoot = TKRTJsonValue::NewObject();
  bool FModified = false;
};

// Where the program keeps its settings. With an empty name: the file beside
// the program named after it with ".conf" when that file can be written (a
// portable install) and is not under /usr; otherwise "lumora.conf" in the
// user's configuration folder. A given name is taken in the program's folder.
std::string GetConfFileName(const std::string& AName);

// The file beside the program file: its folder, its base name, ".conf".
std::string ConfFileBeside(const std::string& AProgramFile);

// The rule behind GetConfFileName, on given facts so that each case can be
// tried: the program file, whether the file beside it can be written, and the
// user's configuration folder.
std::string ChooseConfFileName(const std::string& AProgramFile, const std::string& AName,
                               bool ABesideWritable, const std::string& AUserConfigDir);

// Whether a settings file may be written at APath: replaced when it exists,
// created when it does not (with the folders that are missing).
bool CanWriteConfFile(const std::string& APath);
