// Opening that fails changes nothing and says why; saving that fails leaves
// the old file as it was and the note modified.
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <fstream>
#include <functional>

#include "FileSizeLimit.h"
#include "HostileFiles.h"
#include "LMInPlaceSave.h"
#include "NoteFixture.h"

namespace {

// A note with a name, unsaved changes and a second sheet: the state a failed
// open must keep.
class NoteFailure : public NoteFixture {
 protected:
  NoteFailure() {
    Note = NewNote();
    Note->SetFileName(Path("kept.lumo"));
    Note->Diagram()->SelectedNode()->SetCaption("keep me");
    Note->AddSheet("Other", true);
    Note->Diagram()->AddChild(Note->Diagram()->SelectedNode());
    // Taken after the last change to the note, so a later comparison shows just what the failed
    // call did.
    Before = State(Note);
    LNSetInPlaceFolder(Kept.path());
  }
  // The folder setting is withdrawn before the member Kept is destroyed and its folder with it.
  ~NoteFailure() override { LNSetInPlaceFolder(QString()); }

  // The message of the error LoadFromFile raises; fails the test when it raises none.
  std::string OpenError(const std::string& APath) {
    // Catches std::exception and not one type of error, since the tests judge an error by its
    // message.
    try {
      Note->LoadFromFile(APath);
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error opening " << APath;
    return std::string();
  }

  // Works like OpenError, but for a save under the name the note has at that moment.
  std::string SaveError() {
    try {
      Note->SaveToFile();
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error saving " << Note->FileName();
    return std::string();
  }

  TLNNote* Note;
  std::string Before;
  // Where a save in place keeps the old bytes.
  QTemporaryDir Kept;
};

TEST_F(NoteFailure, EachTruncationOfTheExampleFailsAndChangesNothing) {
  // Starts with the empty file and stops one byte short of the whole example, which would open
  // without an error.
  for (std::size_t n = 0; n < kExampleNote.size(); ++n) {
    // A new file each time: rewriting one file makes the file system flush it.
    const std::string path = Write("cut" + std::to_string(n) + ".lumo", kExampleNote.substr(0, n));
    const std::string error = OpenError(path);
    EXPECT_NE(error.find(path), std::string::npos) << n << ": " << error;
    // An assertion, because once a failed open has changed the note, the later rounds would
    // compare against a spoiled state.
    ASSERT_EQ(State(Note), Before) << "cut after " << n << " bytes";
  }
}

TEST_F(NoteFailure, FileSystemErrorsOnReadNameThePathAndTheReason) {
  const std::string missing = Path("missing.lumo");
  EXPECT_EQ(OpenError(missing), "\"" + missing + "\" を読み込めません: ファイルがありません");
  const std::string folder = Dir.path().toStdString();
  EXPECT_EQ(OpenError(folder), "\"" + folder + "\" を読み込めません: フォルダです");
  EXPECT_EQ(State(Note), Before);
}

// What would block the program or fill its memory is refused before a byte is read.
TEST_F(NoteFailure, PipesDevicesAndHugeFilesAreRefused) {
  const std::string pipe = Path("pipe.lumo"), huge = Path("huge.lumo");
  ASSERT_TRUE(hostile::MakeFifo(QString::fromStdString(pipe)));
  // One byte over the limit. The file is sparse, so it has this length without taking up the disk
  // space.
  ASSERT_TRUE(hostile::MakeSparseFile(QString::fromStdString(huge), kLNMaxNoteFileBytes + 1));
  // Opening a pipe for reading can wait for a writer that never comes, and /dev/zero has no end,
  // so neither may be found out by reading.
  const std::pair<std::string, std::string> cases[] = {
      {pipe, "通常のファイルではありません"},
      {"/dev/zero", "通常のファイルではありません"},
      {huge, "ファイルが大きすぎます (上限 256 MB)"},
  };
  for (const auto& [path, cause] : cases) {
    EXPECT_EQ(OpenError(path), "\"" + path + "\" を読み込めません: " + cause);
    EXPECT_EQ(State(Note), Before) << path;
  }
}

// The address space of the process held to what it uses now and a little
// more, for as long as the guard lives.
class MemoryLimit {
 public:
  // The first number in statm is the size of the address space in pages. With 50000 pages of 4096
  // bytes and 16 MiB more, the limit is 204800000 + 16777216 = 221577216 bytes.
  explicit MemoryLimit(rlim_t AMore) {
    getrlimit(RLIMIT_AS, &FOld);
    // Stays 0 when statm cannot be read; the limit is then not set and Active answers false.
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit = FOld;
    // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
    // limit again without special rights.
    limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + AMore;
    FActive = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~MemoryLimit() { setrlimit(RLIMIT_AS, &FOld); }
  // A copy would put the old limit back when it ended, while the first guard was still meant to
  // hold.
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;
  // To be asked before relying on the guard, since without a limit the test would try something
  // else.
  bool Active() const { return FActive; }

 private:
  rlimit FOld{};
  bool FActive = false;
};

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for the address sanitizer, Clang answers through __has_feature. The check
// for Clang is nested because a compiler without __has_feature could not parse the call in the
// same condition.
#define LUMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_SANITIZED 1
#endif
#endif

TEST_F(NoteFailure, MemoryRunningOutNamesTheFile) {
#ifdef LUMORA_SANITIZED
  GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#endif
  const std::string big = Path("big.lumo");
  // One byte below the limit passes the check of the size, so it is the reading that runs out of
  // memory.
  ASSERT_TRUE(hostile::MakeSparseFile(QString::fromStdString(big), kLNMaxNoteFileBytes - 1));
  std::string error;
  {
    // 16 MiB of room against a file of nearly 256 MB. The block ends the limit before the messages
    // are built and compared.
    MemoryLimit tight(16 << 20);
    ASSERT_TRUE(tight.Active());
    error = OpenError(big);
  }
  EXPECT_EQ(error, "\"" + big + "\" を読み込めません: メモリが足りません");
  EXPECT_EQ(State(Note), Before);
}

TEST_F(NoteFailure, UnreadableFileIsPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = Write("locked.lumo", kExampleNote);
  // Leaves the owner the right to write but not to read.
  QFile::setPermissions(QString::fromStdString(path), QFileDevice::WriteOwner);
  EXPECT_EQ(OpenError(path), "\"" + path + "\" を読み込めません: 読み取りの権限がありません");
  EXPECT_EQ(State(Note), Before);
}

// Each document differs from the worked example in one way that makes it
// unreadable; the error names the place.
struct Refused {
  // Also becomes the name of the test, where only letters, digits and underscores are allowed.
  const char* name;
  std::string from, to;  // the first occurrence of from is replaced
  std::string error;     // part of the message
  // Makes the test output show the name of the case instead of the bytes of the struct.
  friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
};

// Takes the prepared note and its checks from NoteFailure and adds one Refused case for each test.
class RefusedNotes : public NoteFailure, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedNotes, FailWithThePathAndChangeNothing) {
  const Refused& c = GetParam();
  std::string text = kExampleNote;
  const auto at = text.find(c.from);
  // If the example no longer holds the text to be replaced, the case fails here and does not go on
  // to open an unbroken document.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, c.from.size(), c.to);
  const std::string error = OpenError(Write("refused.lumo", text));
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  EXPECT_EQ(State(Note), Before);
}

// Since only the first match is replaced, a case for the second sheet needs text that occurs first
// there, such as "Sheet2" or the "pad" diagram. A from equal to kExampleNote replaces the whole
// document. 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, a valid sheet, so the range has
// to be checked before the number is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Reader, RefusedNotes,
    ::testing::Values(
        Refused{"NotJson", "{", "x{", "JSON"},
        Refused{"NotAnObject", kExampleNote, "[1, 2]", "JSON の値は配列ですが、オブジェクトが必要です"},
        Refused{"SelectIndexMissing", R"("selectIndex" : 1, )", "", R"(JSON のメンバー "selectIndex" がありません)"},
        Refused{"SelectIndexString", R"("selectIndex" : 1)", R"("selectIndex" : "1")",
                R"(JSON の値 "selectIndex" は文字列ですが、整数が必要です)"},
        Refused{"SelectIndexBeyond32Bits", R"("selectIndex" : 1)",
                R"("selectIndex" : 4294967297)", R"(JSON の整数 4294967297 ("selectIndex") は 32 ビットに収まりません)"},
        Refused{"SelectIndexPastTheSheets", R"("selectIndex" : 1)", R"("selectIndex" : 2)",
                R"(JSON のメンバー "selectIndex" は 2 ですが、シートは 0 から 1 までです)"},
        Refused{"SelectIndexNegative", R"("selectIndex" : 1)", R"("selectIndex" : -1)",
                R"("selectIndex" は -1 ですが、シートは)"},
        Refused{"DrawStartIndexFloat", R"("drawStartIndex" : 0)", R"("drawStartIndex" : 0.5)",
                R"(JSON の値 "drawStartIndex" は浮動小数点数ですが)"},
        Refused{"SheetsMissing", R"(, "sheets" : )", R"(, "pages" : )", R"(JSON のメンバー "sheets" がありません)"},
        Refused{"SheetsAnObject", R"("sheets" : [)", R"("sheets" : { "a" : 1 }, "x" : [)",
                R"(JSON の値 "sheets" はオブジェクトですが、配列が必要です)"},
        Refused{"NoSheetAtAll", kExampleNote, R"({ "selectIndex" : 0, "sheets" : [] })",
                R"(JSON の配列 "sheets" にシートがありません)"},
        Refused{"SheetNotAnObject", R"("sheets" : [)", R"("sheets" : [7, )",
                R"(JSON の値 "sheets[0]" は整数ですが、オブジェクトが必要です)"},
        Refused{"SheetCaptionMissing", R"({ "caption" : "Sheet1", )", "{ ",
                R"(JSON のメンバー "sheets[0].caption" がありません)"},
        Refused{"SheetCaptionNull", R"("caption" : "Sheet2")", R"("caption" : null)",
                R"(JSON の値 "sheets[1].caption" はnullですが、文字列が必要です)"},
        Refused{"SheetDiagramMissing", R"(, "diagram" : { "diagramType" : "pad")",
                R"(, "picture" : { "diagramType" : "pad")", R"(JSON のメンバー "sheets[1].diagram" がありません)"},
        Refused{"RootShapesMissing", R"("rootShapes" : [{ "caption" : "初期化)",
                R"("roots" : [{ "caption" : "初期化)", R"("sheets[1].diagram.rootShapes")"},
        Refused{"NodeCaptionInteger", R"("caption" : "メニュー")", R"("caption" : 5)",
                R"("sheets[0].diagram.rootShapes[0].shapes[0].caption")"},
        Refused{"FontSizeString", R"("size" : 9)", R"("size" : "9")",
                R"("sheets[0].diagram.rootShapes[0].font.size")"},
        Refused{"NodeShapesMissing", R"(, "shapes" : [] }] } }] })", R"( }] } }] })",
                R"("sheets[1].diagram.rootShapes[0].shapes")"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- saving

TEST_F(NoteFailure, SavingOntoADirectoryFailsAndKeepsTheMark) {
  const std::string folder = Path("folder.lumo");
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.lumo")));
  Note->SetFileName(folder);
  const std::string error = SaveError();
  // rfind from position 0 finds the text only at the very start. The reason after it is left open
  // here.
  EXPECT_EQ(error.rfind("\"" + folder + "\" に保存できません: ", 0), 0u) << error;
  EXPECT_TRUE(Note->Modified());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
}

TEST_F(NoteFailure, SavingIntoAFolderThatCannotHoldFilesFails) {
  // In the second path kept.lumo is an ordinary file used as if it were a folder.
  for (const std::string& path : {std::string("/proc/lumora-note.lumo"), Path("kept.lumo/x.lumo")}) {
    // Written only in the round that needs it; its content is checked at the end.
    if (path.find("kept.lumo/") != std::string::npos) Write("kept.lumo", "old");
    Note->SetFileName(path);
    const std::string error = SaveError();
    EXPECT_EQ(error.rfind("\"" + path + "\" に保存できません: ", 0), 0u) << error;
    EXPECT_GT(error.size(), ("\"" + path + "\" に保存できません: ").size()) << "a reason follows";
    EXPECT_TRUE(Note->Modified());
  }
  EXPECT_EQ(ReadFileText(Path("kept.lumo")), "old");
}

TEST_F(NoteFailure, ReadOnlyFileAndFolderStayByteIdentical) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
  const std::string path = Write("kept.lumo", kExampleNote);
  const QString q = QString::fromStdString(path);
  // The folder can still be written, so a new file could take this one's place; the save has to
  // respect the file's own permission all the same.
  QFile::setPermissions(q, QFileDevice::ReadOwner);
  EXPECT_EQ(SaveError(), "\"" + path + "\" に保存できません: 書き込みの権限がありません");
  EXPECT_EQ(ReadFileText(path), kExampleNote);
  EXPECT_TRUE(Note->Modified());
  // The right to enter the folder stays, as the file in it could not be reached without it.
  QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Now neither the file nor the folder can be written. Only the bytes are checked this time, not
  // the message.
  SaveError();
  // Given back before the test ends, because the temporary folder could not be emptied without it.
  QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(ReadFileText(path), kExampleNote);
}

// No file can be made beside the note, so it is written where it is, and
// keeps the permissions the user gave it.
TEST_F(NoteFailure, WritableNoteInAReadOnlyFolderIsSavedInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes in every folder";
  const std::string path = Write("kept.lumo", kExampleNote);
  const QString q = QString::fromStdString(path);
  // Mode 0640, so a bit lost or added by the save shows in the comparison below.
  const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  QFile::setPermissions(q, permissions);
  QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_NO_THROW(Note->SaveToFile());
  // Listed before the folder can be written again, and compared after the permissions are back, so
  // a failed check leaves no locked folder.
  const QStringList files = QDir(Dir.path()).entryList(QDir::Files);
  QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(ReadFileText(path), Note->DocumentText());
  EXPECT_FALSE(Note->Modified());
  // Qt also reports what the current user may do, in flags of their own that were not set above,
  // so they are masked out before the comparison.
  const auto forThisUser = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
  EXPECT_EQ(QFile::permissions(q) & ~forThisUser, permissions);
  EXPECT_EQ(files, QStringList{QStringLiteral("kept.lumo")});
  EXPECT_TRUE(QDir(Kept.path()).entryList(QDir::Files).isEmpty()) << "the old bytes went with the save";
}

// A save onto a pipe or a device writes nothing there and puts no file in its place.
TEST_F(NoteFailure, SavingOntoWhatIsNoRegularFileIsRefused) {
  std::vector<QString> targets{Dir.filePath(QStringLiteral("pipe.lumo"))};
  ASSERT_TRUE(hostile::MakeFifo(targets.back()));
  // A link to the pipe has to be refused too: the name is that of a link, but what lies behind it
  // is no regular file.
  targets.push_back(Dir.filePath(QStringLiteral("link-to-pipe.lumo")));
  ASSERT_TRUE(QFile::link(targets.front(), targets.back()));
  // Making a device node takes special rights on Linux, so this target joins only where that
  // worked.
  if (hostile::MakeNullDevice(Dir.filePath(QStringLiteral("null.lumo"))))
    targets.push_back(Dir.filePath(QStringLiteral("null.lumo")));
  for (const QString& target : targets) {
    // Read before the save, so a file put in the target's place would show as another type.
    const mode_t kind = hostile::FileType(target);
    Note->SetFileName(target.toStdString());
    EXPECT_EQ(SaveError(), "\"" + target.toStdString() + "\" に保存できません: 通常のファイルではないので上書きできません");
    EXPECT_EQ(hostile::FileType(target), kind) << target.toStdString();
    EXPECT_TRUE(Note->Modified());
  }
  // Asked again after the save through the link, which could have replaced the pipe behind it.
  EXPECT_EQ(hostile::FileType(targets.front()), S_IFIFO);
}

// A disk that fills up in the middle of the write: the file size limit makes
// every write past it fail, for root as for anyone.
TEST_F(NoteFailure, DiskFullInTheMiddleLeavesTheOldFileByteIdentical) {
  const std::string path = Write("kept.lumo", kExampleNote);
  // Each box needs at least a caption and an empty list of shapes, 29 bytes as written, so fifty
  // of them add 1450 or more and the document goes well past the 600 bytes allowed below.
  for (int i = 0; i < 50; ++i) Note->Diagram()->AddChild(Note->Diagram()->SelectedNode());
  std::string error;
  {
    // Holds for the whole process, so the block ends it before the results are read and reported.
    FileSizeLimit full(600);
    ASSERT_TRUE(full.Active());
    error = SaveError();
  }
  // The limit stands for a full disk; the cause is the system's for a file too large.
  EXPECT_EQ(error, "\"" + path + "\" に保存できません: ファイルの大きさの上限を超えます");
  EXPECT_EQ(ReadFileText(path), kExampleNote);
  EXPECT_TRUE(Note->Modified());
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

}  // namespace

namespace {

// Visits every member of a document depth first, with its path
// (sheets[1].diagram.rootShapes[0].caption); the visitor answers whether to stop.
using MemberVisitor =
    std::function<bool(TKRTJsonValue::TObject& AObject, std::size_t AIndex, const std::string& APath)>;

// True means the visitor stopped the walk, and each level passes it straight up. A visitor that
// erases a member must answer true: afterwards index i names the next member or lies past the end.
bool VisitMembers(TKRTJsonValue& AValue, const std::string& APath, const MemberVisitor& AVisit) {
  if (AValue.Type() == TKRTJsonType::Array) {
    auto& items = AValue.AsArray();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (VisitMembers(items[i], APath + "[" + std::to_string(i) + "]", AVisit)) return true;
  } else if (AValue.Type() == TKRTJsonType::Object) {
    auto& members = AValue.AsObject();
    for (std::size_t i = 0; i < members.size(); ++i) {
      // Names are joined with a dot except at the top, and elements add their index, so "sheets"
      // leads to "sheets[1]" and then to "sheets[1].diagram".
      const std::string path = APath.empty() ? members[i].Name : APath + "." + members[i].Name;
      // The member comes before what it holds. When the visitor answers true, the right-hand side
      // is not evaluated, so a member just erased is not touched again.
      if (AVisit(members, i, path) || VisitMembers(members[i].Value, path, AVisit)) return true;
    }
  }
  return false;
}

// The example with its member number k changed by AChange; the member's path.
std::string ChangedExample(int k, const std::function<void(TKRTJsonValue::TObject&, std::size_t)>& AChange,
                           std::string& APath) {
  // Parsed anew for each call, so every result differs from the example in one member only.
  TKRTJsonValue document = ReadJson(kExampleNote);
  int n = 0;
  // Stays empty when k is past the last member; the callers end their loops on that.
  APath.clear();
  VisitMembers(document, "", [&](TKRTJsonValue::TObject& o, std::size_t i, const std::string& path) {
    // Counts the members as they are visited: with k = 2 the first two are passed over and the
    // third is changed.
    if (n++ != k) return false;
    APath = path;
    AChange(o, i);
    return true;
  });
  return WriteJson(document);
}

// Looks at the last name of the path, so "sheets[0].diagram.diagramType" is optional. The dot in
// the tail keeps a longer name that merely ends in "font" from matching, and "font.size" is not
// optional: a font that is there must be complete.
bool IsOptional(const std::string& APath) {
  for (const char* name : {"drawStartIndex", "diagramType", "font"}) {
    const std::string tail = std::string(".") + name;
    if (APath == name || (APath.size() > tail.size() &&
                          APath.compare(APath.size() - tail.size(), tail.size(), tail) == 0))
      return true;
  }
  return false;
}

// A value of another JSON type than the one it replaces.
TKRTJsonValue OtherType(const TKRTJsonValue& AValue) {
  // An object, a float and null go to the default case and become an array; an array becomes an
  // object.
  switch (AValue.Type()) {
    case TKRTJsonType::String: return TKRTJsonValue(1);
    case TKRTJsonType::Integer: return TKRTJsonValue("1");
    case TKRTJsonType::Boolean: return TKRTJsonValue("True");
    case TKRTJsonType::Array: return TKRTJsonValue::NewObject();
    default: return TKRTJsonValue::NewArray();
  }
}

}  // namespace

TEST_F(NoteFailure, EveryMemberMissingInTurn) {
  std::string path;
  int tried = 0;
  for (int k = 0;; ++k) {
    const std::string text = ChangedExample(k, [](auto& o, std::size_t i) { o.erase(o.begin() + i); }, path);
    // No member has this number, so all of them have been tried.
    if (path.empty()) break;
    ++tried;
    const std::string file = Write("missing-member.lumo", text);
    if (IsOptional(path)) {
      // Opened in another note, since a successful open would replace the content of Note, and
      // Before would no longer describe it.
      TLNNote* other = NewNote();
      EXPECT_NO_THROW(other->LoadFromFile(file)) << path;
      continue;
    }
    const std::string error = OpenError(file);
    // With the quotes around it, the path cannot match as a mere part of a longer one.
    EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << path << " → " << error;
    ASSERT_EQ(State(Note), Before) << path;
  }
  // Keeps the test from passing on a walk that ended after a few members.
  EXPECT_GT(tried, 40);
}

// Optional members are not spared here: they may be missing, but one that is there has to have the
// right type.
TEST_F(NoteFailure, EveryMemberOfAnotherTypeInTurn) {
  std::string path;
  for (int k = 0;; ++k) {
    const std::string text = ChangedExample(
        k, [](auto& o, std::size_t i) { o[i].Value = OtherType(o[i].Value); }, path);
    if (path.empty()) break;
    const std::string error = OpenError(Write("wrong-type.lumo", text));
    EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << path << " → " << error;
    ASSERT_EQ(State(Note), Before) << path;
  }
}
