#pragma once
// The settings store: one JSON object kept in memory, loaded from a file when
// the store is given the file's name, read and written by "/"-separated key
// paths ("Screen/Top" is member Top of member object Screen), and written back
// whole on request.

#include <string>
#include <string_view>

#include "KRTJson.h"
#include "KRTObject.h"

class TKRTJsonConf : public TKRTObject {
 public:
  const std::string& Filename() const { return FFilename; }
  // Remembers the name and loads the file; a missing file starts an empty
  // object. A file that cannot be read, is no JSON or holds no object throws
  // EKRTJsonError naming the file, and leaves the store empty.
  void SetFilename(const std::string& AFilename);

  // The integer under the path. A string holding a decimal number counts as
  // that number; anything else absent or unreadable gives the default.
  int GetValue(std::string_view APath, int ADefault) const;
  // The string under the path, or the default when there is none.
  std::string GetValue(std::string_view APath, const std::string& ADefault) const;
  // Create the member objects on the way, replace what was there.
  void SetValue(std::string_view APath, int AValue);
  void SetValue(std::string_view APath, const std::string& AValue);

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
// the program named after it with ".conf" when that file exists or the
// program's folder is writable (a portable install) and is not under /usr;
// otherwise "lumora.conf" in the user's configuration folder. A given name is
// taken in the program's folder.
std::string GetConfFileName(const std::string& AName);

// The rule behind GetConfFileName, on given facts so that each case can be
// tried: the program file, whether its folder may be written, and the user's
// configuration folder.
std::string ChooseConfFileName(const std::string& AProgramFile, const std::string& AName,
                               bool AProgramDirWritable, const std::string& AUserConfigDir);
