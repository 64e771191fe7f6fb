// Path text, file-system and stream utilities of KxFile. Paths of this platform use '/';
// the Windows forms that stored workspaces and command files carry must still work.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>
#include <string>

#include "KxFile.h"
#include "KxFileFinder.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

KxString K(const char16_t* s)
{
  return KxString(s);
}

// One path and its expected parts. "With" and "without" refer to the separator at the end of the
// folder and to the extension of the name.
struct SplitCase {
  const char16_t* path;
  const char* folderWith;
  const char* folderWithout;
  const char* nameWith;
  const char* nameWithout;
  const char* extension;
};

TEST(KxFilePath, SplittingIntoFolderNameAndExtension)
{
  // The last point after the last separator starts the extension, so "b.tar.gz" gives ".gz" and a
  // point in a folder name counts for nothing. A file in the root keeps the separator as its
  // folder in both forms, because "/" without it would be empty. Enclosing quotes are dropped, and
  // a server name alone has no parts. For ".hidden" the whole name is the extension, yet the name
  // without extension is not emptied.
  const SplitCase cases[] = {
      {u"/a/b.txt", "/a/", "/a", "b.txt", "b", ".txt"},
      {u"C:\\a\\b.txt", "C:\\a\\", "C:\\a", "b.txt", "b", ".txt"},
      {u"b.txt", "", "", "b.txt", "b", ".txt"},
      {u"/b.txt", "/", "/", "b.txt", "b", ".txt"},
      {u"\\b.txt", "\\", "\\", "b.txt", "b", ".txt"},
      {u"\\\\server", "", "", "", "", ""},
      {u"/a/b.tar.gz", "/a/", "/a", "b.tar.gz", "b.tar", ".gz"},
      {u"\"C:\\a\\b.txt\"", "C:\\a\\", "C:\\a", "b.txt", "b", ".txt"},
      {u"C:/a/b.txt", "C:/a/", "C:/a", "b.txt", "b", ".txt"},
      {u"/a.dir/file", "/a.dir/", "/a.dir", "file", "file", ""},
      {u"C:\\a.dir\\file", "C:\\a.dir\\", "C:\\a.dir", "file", "file", ""},
      {u"/a/file.KXF", "/a/", "/a", "file.KXF", "file", ".KXF"},
      {u"/a/.hidden", "/a/", "/a", ".hidden", ".hidden", ".hidden"},
      {u"", "", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    KxString p(c.path);
    SCOPED_TRACE(ToUtf8(p));
    EXPECT_EQ(ToUtf8(KxFile::GetPath(p, true)), c.folderWith);
    EXPECT_EQ(ToUtf8(KxFile::GetPath(p, false)), c.folderWithout);
    EXPECT_EQ(ToUtf8(KxFile::GetFileName(p, true)), c.nameWith);
    EXPECT_EQ(ToUtf8(KxFile::GetFileName(p, false)), c.nameWithout);
    EXPECT_EQ(ToUtf8(KxFile::GetExtension(p)), c.extension);
  }
}

TEST(KxFilePath, ChangingExtensions)
{
  struct {
    const char16_t* path;
    const char16_t* extension;
    // Decides about a different extension: true replaces it, false appends the new one, so
    // "model.txt" becomes "model.kxf" or "model.txt.kxf". An extension that differs just by case
    // is rewritten even with false, and a blank one changes nothing.
    bool replace;
    const char* result;
  } setCases[] = {
      {u"model.KXF", u"kxf", false, "model.kxf"},
      {u"model.txt", u".kxf", false, "model.txt.kxf"},
      {u"model.txt", u".kxf", true, "model.kxf"},
      {u"model", u".kxf", false, "model.kxf"},
      {u"/d.x/model", u"kxf", true, "/d.x/model.kxf"},
      {u"model.txt", u"  ", true, "model.txt"},
  };
  for (const auto& c : setCases) {
    KxString p(c.path);
    KxFile::SetExtension(p, KxString(c.extension), c.replace);
    EXPECT_EQ(ToUtf8(p), c.result);
  }

  KxString p(u"/a.b/c.txt");
  EXPECT_TRUE(KxFile::RemoveExtension(p));
  EXPECT_EQ(ToUtf8(p), "/a.b/c");
  EXPECT_FALSE(KxFile::RemoveExtension(p));  // the point is in the folder
  // A backslash ends the folder part too, so the point in "a.b" is not taken for an extension.
  KxString w(u"C:\\a.b\\c");
  EXPECT_FALSE(KxFile::RemoveExtension(w));
  // A point at the start belongs to the name; removing from there would leave nothing.
  KxString dot(u".profile");
  EXPECT_FALSE(KxFile::RemoveExtension(dot));

  KxString r(u"/x/m.kxf");
  KxFile::ReplaceExtension(r, KxString(u"jxp"));
  EXPECT_EQ(ToUtf8(r), "/x/m.jxp");
  // A name without an extension stays as it is, unlike with SetExtension, which adds one to
  // "model".
  KxString none(u"/x/m");
  KxFile::ReplaceExtension(none, KxString(u".jxp"));
  EXPECT_EQ(ToUtf8(none), "/x/m");
}

TEST(KxFilePath, QuotingComparingAndCombining)
{
  // Outer blanks and quotes already present are removed first, so the result has one pair of
  // quotes, while the blank inside the path stays.
  EXPECT_EQ(ToUtf8(KxFile::Quote(K(u" \t\"/a b/c\"\r\n"))), "\"/a b/c\"");
  // Case, the kind of slash and outer blanks do not count in this comparison. MakeRelativePath is
  // stricter and tells "/Proj" from "/proj".
  EXPECT_TRUE(KxFile::IsSamePath(K(u" C:/Data/M.kxf"), K(u"c:\\data\\m.KXF ")));
  EXPECT_FALSE(KxFile::IsSamePath(K(u"/a/b"), K(u"/a/c")));
  EXPECT_EQ(ToUtf8(KxFile::ToBackslashes(K(u"a/b/c"))), "a\\b\\c");
  EXPECT_EQ(ToUtf8(KxFile::CombinePath(K(u"/a"), K(u"b.txt"))), "/a/b.txt");
  EXPECT_EQ(ToUtf8(KxFile::CombinePath(K(u"/a/"), K(u"b.txt"))), "/a/b.txt");
  // The separator follows the folder's own style: a Windows folder is continued with a backslash
  // although GetSeparator gives "/".
  EXPECT_EQ(ToUtf8(KxFile::CombinePath(K(u"C:\\a"), K(u"b.txt"))), "C:\\a\\b.txt");
  // An empty folder adds no separator, which would turn a relative name into one at the root.
  EXPECT_EQ(ToUtf8(KxFile::CombinePath(K(u""), K(u"b.txt"))), "b.txt");
  EXPECT_EQ(ToUtf8(KxFile::GetSeparator()), "/");
}

TEST(KxFilePath, RelativeOrAbsolute)
{
  // "C:m.kxf" names a drive but no root, so it still depends on a current folder and counts as
  // relative.
  for (const char16_t* p : {u"", u"data\\m.kxf", u"data/m.kxf", u"C:m.kxf", u"./m.kxf"})
    EXPECT_TRUE(KxFile::IsRelativePath(KxString(p))) << ToUtf8(KxString(p));
  // A leading separator of either kind is enough to be absolute, with or without a drive.
  for (const char16_t* p :
       {u"/data/m.kxf", u"C:\\m.kxf", u"c:/m.kxf", u"\\\\server\\share\\m.kxf", u"\\m.kxf"})
    EXPECT_FALSE(KxFile::IsRelativePath(KxString(p))) << ToUtf8(KxString(p));
}

// A path taken against the file it is relative to.
struct AgainstBaseCase {
  const char16_t* path;
  // This is a file, not a folder: its last part is dropped before the path is set against it.
  const char16_t* base;
  const char* result;
};

// Takes the conversion as a function pointer, so both directions run through the same loop; a
// failure names the path concerned.
void ExpectAgainstBase(KxString (*convert)(const KxString&, const KxString&),
                       std::initializer_list<AgainstBaseCase> cases)
{
  for (const AgainstBaseCase& c : cases)
    EXPECT_EQ(ToUtf8(convert(KxString(c.path), KxString(c.base))), c.result)
        << ToUtf8(KxString(c.path));
}

TEST(KxFilePath, MakeRelativePath)
{
  // In the first case the base folder is C:\proj\ws; it shares C:\proj with the path, so one step
  // up and then data\m.kxf remain. Whole folder names are compared: projA and projB share letters
  // but no folder. A path on another drive has no relative form and comes back unchanged, as does
  // one that is relative already. The result keeps the path's kind of slash.
  ExpectAgainstBase(KxFile::MakeRelativePath,
                    {
                        {u"C:\\proj\\data\\m.kxf", u"C:\\proj\\ws\\a.jxp", "..\\data\\m.kxf"},
                        {u"C:\\proj\\sub\\m.kxf", u"C:\\proj\\a.jxp", "sub\\m.kxf"},
                        {u"C:\\projA\\m.kxf", u"C:\\projB\\a.jxp", "..\\projA\\m.kxf"},
                        {u"C:\\m.kxf", u"C:\\proj\\a.jxp", "..\\m.kxf"},
                        {u"D:\\x\\m.kxf", u"C:\\p\\a.jxp", "D:\\x\\m.kxf"},
                        {u"/proj/data/m.kxf", u"/proj/ws/a.jxp", "../data/m.kxf"},
                        {u"/proj/sub/m.kxf", u"/proj/a.jxp", "sub/m.kxf"},
                        {u"/projA/m.kxf", u"/projB/a.jxp", "../projA/m.kxf"},
                        {u"/proj/ws/m.kxf", u"/proj/ws/a.jxp", "m.kxf"},
                        // Names of this platform differ by case.
                        {u"/Proj/m.kxf", u"/proj/ws/a.jxp", "../../Proj/m.kxf"},
                        {u"data/m.kxf", u"/proj/a.jxp", "data/m.kxf"},
                    });
}

TEST(KxFilePath, ResolveRelativePathNormalisesComponentWise)
{
  // The path is appended to the base's folder, then each ".." takes away one part: "..\..\m.kxf"
  // against C:\proj\ws drops ws and proj and leaves C:\m.kxf. The result uses the base's kind of
  // slash, so a Windows path resolved against "/proj/ws" comes out with "/". For a network path,
  // server and share together are the root, and surplus steps up stop there.
  ExpectAgainstBase(
      KxFile::ResolveRelativePath,
      {
          {u"..\\data\\m.kxf", u"C:\\proj\\ws\\a.jxp", "C:\\proj\\data\\m.kxf"},
          {u"m.kxf", u"C:\\proj\\ws\\a.jxp", "C:\\proj\\ws\\m.kxf"},
          {u"..\\..\\m.kxf", u"C:\\proj\\ws\\a.jxp", "C:\\m.kxf"},
          {u"../data/m.kxf", u"/proj/ws/a.jxp", "/proj/data/m.kxf"},
          // A workspace written on Windows, opened here.
          {u"..\\data\\m.kxf", u"/proj/ws/a.jxp", "/proj/data/m.kxf"},
          {u"sub\\..\\m.kxf", u"/proj/ws/a.jxp", "/proj/ws/m.kxf"},
          {u"./x/./m.kxf", u"/proj/ws/a.jxp", "/proj/ws/x/m.kxf"},
          // Never above the root.
          {u"../../../../m.kxf", u"/proj/ws/a.jxp", "/m.kxf"},
          {u"..\\..\\..\\m.kxf", u"\\\\srv\\share\\ws\\a.jxp", "\\\\srv\\share\\m.kxf"},
          // Unchanged unless the path is relative and the base absolute.
          {u"/abs/m.kxf", u"/proj/a.jxp", "/abs/m.kxf"},
          {u"m.kxf", u"rel/a.jxp", "m.kxf"},
      });
}

TEST(KxFilePath, RelativePathsRoundTrip)
{
  // The three paths need a step up, a step down and a way through the root: the last becomes
  // "../../other/m.kxf" and must come back as "/other/m.kxf".
  for (const char16_t* p : {u"/proj/data/m.kxf", u"/proj/ws/sub/deep/m.kxf", u"/other/m.kxf"}) {
    KxString base(u"/proj/ws/a.jxp");
    KxString rel = KxFile::MakeRelativePath(KxString(p), base);
    EXPECT_EQ(ToUtf8(KxFile::ResolveRelativePath(rel, base)), ToUtf8(KxString(p)));
  }
}

TEST(KxFilePath, DisplayPaths)
{
  struct {
    const char16_t* path;
    // A path inside this folder is shown relative to it, here as the bare file name, even if the
    // limit is smaller still. A separator at its end makes no difference, but on this platform's
    // paths the case must match.
    const char16_t* reference;
    // The full path must be shorter than this: the first one has 47 characters and is shown whole
    // at 48 but not at 47. Folders after the first are then replaced by "..." from the left until
    // the text fits, and here equal length is enough: the form with Results has 44 characters and
    // is used at 44. The file name is not cut, so a result can exceed the limit: 27 characters at
    // limit 25, or a bare name of 30 at limit 20.
    int limit;
    const char* result;
  } cases[] = {
      {u"C:\\Program Files\\Solver\\Results\\Run12\\model.dat", u"", 48,
       "C:\\Program Files\\Solver\\Results\\Run12\\model.dat"},
      {u"C:\\Program Files\\Solver\\Results\\Run12\\model.dat", u"", 47,
       "C:\\Program Files\\...\\Results\\Run12\\model.dat"},
      {u"C:\\Program Files\\Solver\\Results\\Run12\\model.dat", u"", 44,
       "C:\\Program Files\\...\\Results\\Run12\\model.dat"},
      {u"C:\\Program Files\\Solver\\Results\\Run12\\model.dat", u"", 40,
       "C:\\Program Files\\...\\Run12\\model.dat"},
      {u"C:\\Program Files\\Solver\\Results\\Run12\\model.dat", u"", 35,
       "C:\\Program Files\\...\\model.dat"},
      {u"C:\\Program Files\\Solver\\Results\\Run12\\model.dat", u"", 30,
       "C:\\Program Files\\...\\model.dat"},
      {u"\\\\server\\share\\a\\b\\c\\file.txt", u"", 25, "\\\\server\\share\\...\\file.txt"},
      // The same rules on this platform's paths: the root plays the drive.
      {u"/Program Files/Solver/Results/Run12/model.dat", u"", 46,
       "/Program Files/Solver/Results/Run12/model.dat"},
      {u"/Program Files/Solver/Results/Run12/model.dat", u"", 42,
       "/Program Files/.../Results/Run12/model.dat"},
      {u"/Program Files/Solver/Results/Run12/model.dat", u"", 38,
       "/Program Files/.../Run12/model.dat"},
      {u"/home/user/a/very_long_result_file_name.dat", u"", 20, "very_long_result_file_name.dat"},
      {u"/home/user/proj/m.kxf", u"/home/user/proj", 5, "m.kxf"},
      {u"/home/user/proj/m.kxf", u"/home/user/proj/", 5, "m.kxf"},
      {u"/home/user/Proj/m.kxf", u"/home/user/proj", 100, "/home/user/Proj/m.kxf"},
      {u"C:\\work\\m.kxf", u"C:\\work", 3, "m.kxf"},
      {u"  ", u"", 10, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToUtf8(KxFile::GetDisplayPath(KxString(c.path), KxString(c.reference), c.limit)),
              c.result)
        << ToUtf8(KxString(c.path)) << " " << c.limit;
}

TEST(KxFilePath, AccessAndFolders)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("f.txt"), "x"));
  KxString f = dir.KxFile("f.txt");
  KxString missing = dir.KxFile("new.txt");
  // Access asks about the file itself, so a missing one fails.
  EXPECT_TRUE(KxFile::Access(~f, 0));
  EXPECT_TRUE(KxFile::Access(~f, 3));
  EXPECT_FALSE(KxFile::Access(~f, 7));
  EXPECT_FALSE(KxFile::Access(~missing, 3));
  EXPECT_TRUE(KxFile::CanAccess(~missing, 1));  // its folder is writable
  // With mode 0 a missing file is refused, though the same file passed with mode 1: a folder that
  // could hold it does not make it exist.
  EXPECT_FALSE(KxFile::CanAccess(~missing, 0));
  // Here the folder is missing too, so the file could not be created either.
  EXPECT_FALSE(KxFile::CanAccess(~dir.KxFile("no/such/new.txt"), 1));
  EXPECT_TRUE(KxFile::CanAccess(~f, 3));
  EXPECT_GT(KxFile::GetModificationTime(f), 0);
  EXPECT_EQ(KxFile::GetModificationTime(missing), 0);

  KxString full;
  EXPECT_FALSE(KxFile::GetFullPathName(KxString(u""), full));
  // There is no folder x. The ".." is worked out on the text, so parts of the path need not exist.
  EXPECT_TRUE(KxFile::GetFullPathName(TempFolder::ToKx(dir.Path() + "/x/../f.txt"), full));
  EXPECT_EQ(ToUtf8(full), dir.File("f.txt"));
  // The quotes, the blank after them and the file name are all taken off, which leaves the folder.
  EXPECT_EQ(ToUtf8(KxFile::GetAbsoluteFolder(~TempFolder::ToKx("\"" + dir.Path() + "/f.txt\" "))),
            dir.Path());
}

// With the current folder removed, a relative path has no full form: the answer is
// false, not the relative text presented as full. Absolute paths still resolve.
TEST(KxFilePath, FullPathNeedsACurrentFolderForRelativePaths)
{
  // The current folder belongs to the whole process, so it is noted here and entered again before
  // the results are checked.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  TempFolder dir;
  const std::string gone = dir.File("gone");
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  // The process still stands in the folder it removes; from then on the system can name no current
  // folder.
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  // The text put in beforehand shows that a failed call empties its output.
  KxString relative(u"untouched"), absolute;
  // Kept in a variable instead of being checked at once, so that the way back to the saved folder
  // comes first.
  const bool relativeOk = KxFile::GetFullPathName(KxString(u"sub/f.txt"), relative);
  const bool absoluteOk =
      KxFile::GetFullPathName(TempFolder::ToKx(dir.Path() + "/a/../f.txt"), absolute);
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_FALSE(relativeOk);
  EXPECT_TRUE(relative.IsEmpty());
  EXPECT_TRUE(absoluteOk);
  EXPECT_EQ(ToUtf8(absolute), dir.File("f.txt"));
}

TEST(KxFilePath, CurrentDirectory)
{
  TempFolder dir;
  KxString before;
  ASSERT_TRUE(KxFile::GetCurrentDirectory(before));
  KxString now;
  // The second argument receives the folder now in force; null is accepted when it is not wanted,
  // as in the next call.
  EXPECT_TRUE(KxFile::ChangeDirectory(TempFolder::ToKx(dir.Path()), &now));
  EXPECT_EQ(ToUtf8(now), dir.Path());
  EXPECT_FALSE(KxFile::ChangeDirectory(TempFolder::ToKx(dir.Path() + "/none"), nullptr));
  KxFile::SetCurrentDirectoryFromFile(u"no-folder.jxp");  // no separator: nothing happens
  KxFile::SetCurrentDirectoryFromFile(~TempFolder::ToKx(dir.Path() + "\\x.jxp"));
  KxString after;
  KxFile::GetCurrentDirectory(after);
  EXPECT_EQ(ToUtf8(after), dir.Path());
  // Goes back, since the tests after this one share the current folder.
  EXPECT_TRUE(KxFile::ChangeDirectory(before, nullptr));
}

// Every name the finder reports in a folder, each followed by a space.
std::string ListFolder(KxFileFinder& finder, const std::string& folder)
{
  std::string seen;
  // A blank name marks the end of the listing. FindFirst begins a new search each time, so one
  // finder can serve several calls.
  for (KxString n = finder.FindFirst(~TempFolder::ToKx(folder + "/*")); !n.IsBlank();
       n = finder.FindNext())
    seen += ToUtf8(n) + " ";
  return seen;
}

TEST(KxFilePath, FinderListsAndDeleteFilesRemovesMatches)
{
  TempFolder dir;
  for (const char* n : {"a.tmp", "b.TMP", "c.txt"}) ASSERT_TRUE(WriteBytes(dir.File(n), "x"));
  // A folder whose name fits the pattern used for deleting, to show that it survives.
  ASSERT_EQ(mkdir(dir.File("d.tmp").c_str(), 0700), 0);

  KxFileFinder finder;
  // The listing includes the entries "." and ".." and comes in a fixed order, which the comparison
  // as one text depends on.
  EXPECT_EQ(ListFolder(finder, dir.Path()), ". .. a.tmp b.TMP c.txt d.tmp ");
  EXPECT_TRUE(finder.Close());
  EXPECT_TRUE(finder.FindFirst(~TempFolder::ToKx(dir.Path() + "/*.none")).IsBlank());

  // The pattern ignores case: "*.tmp" removes b.TMP as well.
  KxFile::DeleteFiles(TempFolder::ToKx(dir.Path() + "/*.tmp"));
  EXPECT_EQ(ListFolder(finder, dir.Path()), ". .. c.txt d.tmp ");  // folders are passed over
}

TEST(KxFilePath, LineEndConversion)
{
  TempFolder dir;
  struct {
    // Going to CR LF adds a CR where it is lacking. Going to LF drops the CR characters, also one
    // at the end with no LF after it: "a\r\nb\r" becomes "a\nb". An empty file is converted
    // without complaint.
    std::string in;
    bool toCrLf;
    std::string out;
  } cases[] = {
      {"a\nb", true, "a\r\nb"},
      {"a\r\nb\n", true, "a\r\nb\r\n"},  // CR LF is not doubled
      {"a\r\nb\r", false, "a\nb"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(dir.File("t.txt"), c.in));
    // The reason is written on failure; after a success the caller's text must still be there.
    KxString reason(u"untouched");
    EXPECT_TRUE(KxFile::ConvertLineEnds(dir.KxFile("t.txt"), c.toCrLf, &reason));
    EXPECT_EQ(ReadBytes(dir.File("t.txt")), c.out);
    EXPECT_EQ(ToUtf8(reason), "untouched");
  }

  // The length is given because the text holds a zero byte, at which a plain literal would end.
  // Such a file is refused as not ASCII and keeps its bytes.
  std::string binary("a\nb\0c\n", 6);
  ASSERT_TRUE(WriteBytes(dir.File("bin"), binary));
  KxString reason;
  EXPECT_FALSE(KxFile::ConvertToCrLfLineEnds(dir.KxFile("bin"), &reason));
  EXPECT_EQ(ToUtf8(reason), "The file '" + dir.File("bin") + "' is not an ASCII file.");
  EXPECT_EQ(ReadBytes(dir.File("bin")), binary);

  // The reason for a file that cannot be opened has the form of an error record's text: the code's
  // text, then the message.
  EXPECT_FALSE(KxFile::ConvertToLfLineEnds(dir.KxFile("none"), &reason));
  EXPECT_EQ(ToUtf8(reason),
            "File open error\nError opening file " + dir.File("none") + " for reading");
}

TEST(KxFilePath, LineEndConversionKeepsTheFileWhenItCannotBeReplaced)
{
  TempFolder dir;
  const std::string text = "line one\nline two\n";
  ASSERT_TRUE(WriteBytes(dir.File("t.txt"), text));
  // A file-size limit below the converted text makes the write fail (disk full alike).
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises this signal, which by default ends the process. Ignored, it lets
  // the write fail with an error instead, which is the case wanted here.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // The text has 18 bytes and would have 20 after conversion, so 8 are too few. The hard limit is
  // left alone, which lets the old value be set again.
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  KxString reason;
  bool converted = KxFile::ConvertToCrLfLineEnds(dir.KxFile("t.txt"), &reason);
  // The limit applies to each file the process writes, so it is lifted right after the call and
  // before any check can report.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(converted);
  // The old content is still complete, so the failed write did not go into the file itself.
  EXPECT_EQ(ReadBytes(dir.File("t.txt")), text);
  EXPECT_EQ(ToUtf8(reason), "Error writing '" + dir.File("t.txt") + "'.");
}

// Converting replaces the file by a new one, which a writable folder allows: a file the
// user may not write must be refused all the same. Run as a user without the right to
// write the file (a child process that gives up root when the tests run as root).
TEST(KxFilePath, LineEndConversionRefusesAReadOnlyFile)
{
  TempFolder dir;
  const std::string text = "a\nb\n";
  ASSERT_TRUE(WriteBytes(dir.File("ro.txt"), text));
  ASSERT_EQ(chmod(dir.File("ro.txt").c_str(), 0444), 0);
  // The folder is open to everyone, so the file's own mode is the one thing that can cause a
  // refusal, also for the other user in the child process.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
  struct stat before;
  ASSERT_EQ(stat(dir.File("ro.txt").c_str(), &before), 0);
  // Ends as 1 for refused and 0 for converted; -1 means no answer was obtained.
  int refused = -1;
  std::string reason;
  if (geteuid() != 0) {
    KxString why;
    refused = KxFile::ConvertToCrLfLineEnds(dir.KxFile("ro.txt"), &why) ? 0 : 1;
    reason = ToUtf8(why);
  } else {
    // Root may write a file whatever its mode, so the attempt is made in a child that changes its
    // user. The parent keeps its rights for the tests that follow.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group must be changed first, because after setuid the process no longer has the right
      // to do it. Exit code 2 keeps a failed change apart from both answers, so the check for 1
      // fails.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      // _exit leaves the child at once, so it neither runs the parent's exit handlers nor goes on
      // with the remaining tests.
      _exit(KxFile::ConvertToCrLfLineEnds(dir.KxFile("ro.txt"), nullptr) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    refused = WEXITSTATUS(status);
  }
  EXPECT_EQ(refused, 1);
  // The child hands back an exit code and no text, so the message can be checked just when the
  // call ran in this process.
  if (!reason.empty())
    EXPECT_EQ(reason, "The file '" + dir.File("ro.txt") + "' cannot be written.");
  EXPECT_EQ(ReadBytes(dir.File("ro.txt")), text);
  struct stat after;
  ASSERT_EQ(stat(dir.File("ro.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a replacement
}

// A converted file keeps its owner, group and mode (checked where the tests may give a
// file away, as root).
TEST(KxFilePath, LineEndConversionKeepsOwnerAndMode)
{
  TempFolder dir;
  const std::string f = dir.File("t.txt");
  ASSERT_TRUE(WriteBytes(f, "a\nb\n"));
  ASSERT_EQ(chmod(f.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  // Giving a file to another user needs root; otherwise the file keeps the owner it was created
  // with.
  if (root) ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
  struct stat before;
  ASSERT_EQ(stat(f.c_str(), &before), 0);
  ASSERT_TRUE(KxFile::ConvertToCrLfLineEnds(dir.KxFile("t.txt"), nullptr));
  EXPECT_EQ(ReadBytes(f), "a\r\nb\r\n");
  struct stat after;
  ASSERT_EQ(stat(f.c_str(), &after), 0);
  // The mask leaves out the file type, which st_mode carries besides the permission bits.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // Comes last, so the checks of content and mode have been made even when the test is reported as
  // skipped.
  if (!root) GTEST_SKIP() << "owner kept only checked as root";
}

TEST(KxFilePath, LineEndConversionWritesThroughASymbolicLink)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("real.txt"), "a\nb\n"));
  ASSERT_EQ(symlink(dir.File("real.txt").c_str(), dir.File("link.txt").c_str()), 0);
  EXPECT_TRUE(KxFile::ConvertToCrLfLineEnds(dir.KxFile("link.txt"), nullptr));
  EXPECT_EQ(ReadBytes(dir.File("real.txt")), "a\r\nb\r\n");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it to the target. A replacement put in
  // the link's place would show here as a regular file.
  ASSERT_EQ(lstat(dir.File("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(KxFilePath, StreamTests)
{
  TempFolder dir;
  // The bytes of this number, 00 03 87 68 in hexadecimal, read differently in reverse, so the two
  // byte orders cannot be confused.
  int value = 231272;
  // The number as this machine stores it, which makes the test independent of the machine's own
  // byte order. It counts on an int of four bytes.
  std::string native(reinterpret_cast<const char*>(&value), 4);
  std::string swapped(native.rbegin(), native.rend());
  for (const auto& c : {std::make_pair(native, false), std::make_pair(swapped, true)}) {
    ASSERT_TRUE(WriteBytes(dir.File("s.bin"), c.first + "rest"));
    FILE* f = fopen(dir.File("s.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(KxFile::IsByteSwappedStream(f, 231272, 231272), c.second);
    long long pos = -1;
    // Still at 0: the byte order test read from the stream and must have put the position back.
    EXPECT_TRUE(KxFile::GetStreamPosition(f, &pos));
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(KxFile::IsBinaryStream(f));
    // Four bytes of the number and four of "rest".
    EXPECT_EQ(KxFile::GetStreamLength(f), 8);
    EXPECT_TRUE(KxFile::SeekStreamToEnd(f));
    EXPECT_TRUE(KxFile::GetStreamPosition(f, &pos));
    EXPECT_EQ(pos, 8);
    fclose(f);
  }
  // A null stream is answered with false or a length of 0.
  EXPECT_FALSE(KxFile::IsByteSwappedStream(nullptr, 0, 1));
  EXPECT_EQ(KxFile::GetStreamLength(nullptr), 0);
}

}  // namespace
