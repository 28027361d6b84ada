#pragma once
// Saving a note in place: for a note the user may write in a folder they may
// not, where no new file can be made beside it to take its place. Room for
// the new bytes is reserved before an old byte changes, and the old bytes
// wait in a private folder of the recovery folder until the new ones are on
// the disk: a failure puts them back at once, a program killed in the middle
// has them put back at its next start.

#include <QString>
#include <string>
#include <vector>

// The folder of the waiting old bytes: "inplace" in the recovery folder
// (TLNRecoveryStore::DefaultRoot()) unless another one was set; an empty
// AFolder sets the default again.
QString LNInPlaceFolder();
void LNSetInPlaceFolder(const QString& AFolder);

// Writes AText over the regular file APath where it lies, keeping its
// permissions and owner. On any failure the file keeps its old bytes; throws
// ELNFileError with the cause.
void LNWriteInPlace(const QString& APath, const std::string& AText);

// Puts the old bytes back into every file whose in-place save did not end
// (its program was killed); saves of an editor still running are left alone.
// Answers a message for the user per file.
std::vector<std::string> LNMendUnfinishedSaves();
