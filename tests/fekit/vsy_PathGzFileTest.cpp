/*
 * Tests path handling, folder listings and the gzip-aware stream on real files inside temporary
 * folders. Two helpers wrap the listing interfaces, copy the names out before the library's memory
 * is released, and sort them, because the file system decides the order. Compressed data is
 * checked against the gzip program, run through the shell, so that program must be installed. The
 * stream tests open one object several times, closing it after each successful open.
 */
#include "vsy/vsy_GzFile.h"
#include "vsy/vsy_Path.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kittest::TempDir;

TEST(Path, SeparatorJoinAndRelative)
{
  int i;
  vsy_PathSepIndex("a/b\\c.dat", &i);
  // Index of the last separator of either kind: the backslash at 3, not the slash at 1.
  EXPECT_EQ(i, 3);
  vsy_PathSepIndex("name", &i);
  EXPECT_EQ(i, -1);

  char text[64];
  vsy_PathJoin("dir\\sub", "x.dat", text);
  // The folder's own backslash is kept, and the joint is a slash.
  EXPECT_STREQ(text, "dir\\sub/x.dat");

  const struct {
    const char* path;
    // A drive letter alone doesn't make a path absolute: "C:data" is relative, "C:\\data" is not.
    int relative;
  } cases[] = {{"C:\\data", 0}, {"/tmp/x", 0}, {"C:data", 1},
               {"data\\x", 1},  {"", 1},       {"\\\\host\\share", 0}};
  for (const auto& c : cases) {
    int flag = -1;
    vsy_PathIsRelative(c.path, &flag);
    EXPECT_EQ(flag, c.relative) << c.path;
  }
}

// A folder that can't be opened gives an empty list, just as if it held nothing.
std::vector<std::string> ListNames(const std::string& dir)
{
  std::vector<std::string> names;
  vsy_Dir* d = vsy_DirOpen(dir.c_str());
  if (!d) return names;
  while (vsy_DirEntry* e = vsy_DirRead(d)) {
    EXPECT_EQ(e->d_namlen, int(std::string(e->d_name).size()));
    // The name is copied at once, so the list doesn't depend on the entry after the next read or
    // the close.
    names.push_back(e->d_name);
  }
  EXPECT_EQ(vsy_DirClose(d), 0);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Path, ListingHandsOutEveryEntry)
{
  // A folder holding a single file: whatever the order readdir gives, the
  // file must be among the entries (a listing that skips its first match
  // loses it when the file comes first).
  TempDir tmp;
  tmp.Write("only.dat", "x");
  EXPECT_EQ(ListNames(tmp.Path()), (std::vector<std::string>{".", "..", "only.dat"}));
  // A trailing slash on the folder must not change the listing.
  EXPECT_EQ(ListNames(tmp.Path() + "/"), (std::vector<std::string>{".", "..", "only.dat"}));

  int status = -1;
  EXPECT_EQ(vsy_DirOpenStatus((tmp.Path() + "/missing").c_str(), &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(vsy_DirOpen(""), nullptr);
  EXPECT_EQ(vsy_DirOpen(nullptr), nullptr);
  EXPECT_EQ(vsy_DirRead(nullptr), nullptr);
  EXPECT_EQ(vsy_DirClose(nullptr), -1);
}

std::vector<std::string> FileList(const std::string& dir, int kind)
{
  int count = -1;
  char** list = nullptr;
  // The count must be set even when the folder is missing: the -1 it starts with would make an
  // invalid range below.
  vsy_FileList(dir.c_str(), kind, &count, &list);
  std::vector<std::string> names(list, list + count);
  // The strings above own their copies, so the library's list can go now; it is released with the
  // same count it came with.
  vsy_FileListFree(count, list);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Path, MakeDirAndFileListKinds)
{
  TempDir tmp;
  int status = -1;
  vsy_MakeDir((tmp.Path() + "\\sub").c_str(), &status);  // either separator
  EXPECT_EQ(status, 0);
  // Status 1 shows that the folder exists, and so that the backslash above was taken as a
  // separator and not as part of a name.
  vsy_MakeDir(tmp.File("sub").c_str(), &status);
  EXPECT_EQ(status, 1);
  tmp.Write("a.dat", "1");
  tmp.Write("b.dat", "2");
  EXPECT_EQ(FileList(tmp.Path(), 0), (std::vector<std::string>{"a.dat", "b.dat"}));
  EXPECT_EQ(FileList(tmp.Path(), 1), (std::vector<std::string>{"sub"}));
  // Kind 0 gives files, 1 gives folders and 5 gives both. The entries "." and ".." that
  // vsy_DirRead hands out don't appear here.
  EXPECT_EQ(FileList(tmp.Path(), 5), (std::vector<std::string>{"a.dat", "b.dat", "sub"}));
  EXPECT_TRUE(FileList(tmp.File("missing"), 2).empty());

  // More names than the first room of 100, in a folder whose path is longer
  // than the 511 characters an entry path once had to fit in.
  std::string deep = tmp.Path();
  // Each pass adds 61 characters and creates that one level, since create_directory doesn't make
  // missing parents.
  while (deep.size() < 600) {
    deep += "/" + std::string(60, 'd');
    std::filesystem::create_directory(deep);
  }
  // The temporary stream creates an empty file and closes it within the statement.
  for (int i = 0; i < 150; ++i) std::ofstream(deep + "/f" + std::to_string(i));
  std::filesystem::create_directory(deep + "/inner");
  EXPECT_EQ(FileList(deep, 0).size(), 150u);
  EXPECT_EQ(FileList(deep, 1), (std::vector<std::string>{"inner"}));
}

// Callers put paths in single quotes, so a path must not contain one. A result of 0 means success.
int Shell(const std::string& cmd)
{
  return std::system(cmd.c_str());
}

std::string ReadAll(vsy_GzFile* gz)
{
  std::string out;
  // The small buffer splits the data into many reads that pay no heed to line ends. Bytes are
  // appended by count, as the buffer holds no terminator.
  char buf[7];
  int n;
  while ((n = vsy_GzFileRead(gz, sizeof buf, buf)) > 0) out.append(buf, size_t(n));
  return out;
}

// 46 bytes holding both kinds of line end, and a last line with none.
const std::string kText = "first line\nsecond line\r\nlast line without feed";

TEST(GzFile, ReadsFilesMadeByGzipAndFallsBackToGz)
{
  TempDir tmp;
  tmp.Write("model.cas", kText);
  ASSERT_EQ(Shell("gzip -n '" + tmp.File("model.cas") + "'"), 0);  // leaves model.cas.gz only

  vsy_GzFile* gz = vsy_GzFileBegin();
  int status = -1;
  // Mode 1 reads. Only the .gz file exists, so the open must try that name by itself and report it
  // as the path.
  vsy_GzFileOpen(gz, tmp.File("model.cas").c_str(), 1, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(std::string(vsy_GzFileGetPath(gz)), tmp.File("model.cas.gz"));
  EXPECT_EQ(vsy_GzFileIsCompressed(gz), 1);

  char line[64];
  std::vector<std::string> lines;
  while (vsy_GzFileGets(gz, sizeof line, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first line\n", "second line\r\n",
                                             "last line without feed"}));

  vsy_GzFileRewind(gz);
  EXPECT_EQ(ReadAll(gz), kText);
  EXPECT_EQ(vsy_GzFileSeek(gz, 6, 0), 0);
  EXPECT_EQ(vsy_GzFileTell(gz), 6);
  EXPECT_STREQ(vsy_GzFileGets(gz, 4, line), "lin");  // size - 1 bytes
  // The three bytes read moved the offset from 6 to 9, so 2 more lead to 11, the start of the
  // second line.
  EXPECT_EQ(vsy_GzFileSeek(gz, 2, 1), 0);
  EXPECT_EQ(vsy_GzFileTell(gz), 11);

  int text = -1;
  vsy_GzFileIsText(gz, 256, &text);
  EXPECT_EQ(text, 0);
  // The text check leaves the stream at the start, whatever the offset was before.
  EXPECT_EQ(vsy_GzFileTell(gz), 0);
  // A sample of 256 bytes is accepted, one of 300 is refused with status 8.
  vsy_GzFileIsText(gz, 300, &text);
  EXPECT_EQ(text, 8);

  vsy_GzFileClose(gz);
  EXPECT_STREQ(vsy_GzFileGetPath(gz), "");
  EXPECT_EQ(vsy_GzFileRead(gz, 4, line), 0);
  EXPECT_EQ(vsy_GzFileGets(gz, 4, line), nullptr);
  EXPECT_EQ(vsy_GzFileTell(gz), 0);
  vsy_GzFileClose(gz);  // closing twice is harmless
  vsy_GzFileEnd(gz);
  vsy_GzFileEnd(nullptr);
}

TEST(GzFile, WrittenFilesReadByGzipAndPlainFilesAlike)
{
  TempDir tmp;
  std::string big;
  // Gives 188890 bytes, far more than the small text, so the seek to 100000 lands past the middle.
  for (int i = 0; i < 20000; ++i) big += "row " + std::to_string(i) + "\n";

  vsy_GzFile* gz = vsy_GzFileBegin();
  int status = -1;
  // Mode 2 writes, and the ending of the name decides whether the data is compressed.
  for (const char* name : {"out.txt.gz", "out.txt"}) {
    vsy_GzFileOpen(gz, tmp.File(name).c_str(), 2, &status);
    ASSERT_EQ(status, 0);
    // A stream opened for writing reads nothing; status merely lends its four bytes as a buffer.
    EXPECT_EQ(vsy_GzFileRead(gz, 4, &status), 0);  // writing
    EXPECT_EQ(vsy_GzFileWrite(gz, int(big.size()), big.data()), int(big.size()));
    vsy_GzFileClose(gz);
  }
  ASSERT_EQ(
      Shell("gzip -d -c '" + tmp.File("out.txt.gz") + "' > '" + tmp.File("unzipped.txt") + "'"), 0);
  EXPECT_EQ(TempDir::Read(tmp.File("unzipped.txt")), big);
  EXPECT_EQ(TempDir::Read(tmp.File("out.txt")), big);

  // A plain file is read as it stands, with seeks from the end.
  vsy_GzFileOpen(gz, tmp.File("out.txt").c_str(), 1, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(vsy_GzFileIsCompressed(gz), 0);
  EXPECT_EQ(ReadAll(gz), big);
  EXPECT_EQ(vsy_GzFileSeek(gz, -4, 2), 0);
  EXPECT_EQ(vsy_GzFileTell(gz), int64_t(big.size()) - 4);
  vsy_GzFileClose(gz);

  // A compressed seek far into the data lands on the uncompressed offset.
  vsy_GzFileOpen(gz, tmp.File("out.txt.gz").c_str(), 1, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(vsy_GzFileSeek(gz, 100000, 0), 0);
  // Zero-filled and one byte longer than the read, so it ends as a string.
  char buf[8] = {};
  EXPECT_EQ(vsy_GzFileRead(gz, 7, buf), 7);
  EXPECT_EQ(std::string(buf), big.substr(100000, 7));
  vsy_GzFileClose(gz);
  vsy_GzFileEnd(gz);
}

TEST(GzFile, OpenAndTextFailures)
{
  TempDir tmp;
  vsy_GzFile* gz = vsy_GzFileBegin();
  int status = -1;
  // A mode other than 1 or 2 is refused with status 1; a missing file gives 3.
  vsy_GzFileOpen(gz, tmp.File("a").c_str(), 3, &status);
  EXPECT_EQ(status, 1);
  vsy_GzFileOpen(gz, tmp.File("missing.cas").c_str(), 1, &status);
  EXPECT_EQ(status, 3);
  EXPECT_STREQ(vsy_GzFileGetPath(gz), "");

  // A name that would not fit is refused, never cut to another file's name.
  const std::string longName = tmp.Path() + "/" + std::string(1100, 'n');
  vsy_GzFileOpen(gz, longName.c_str(), 2, &status);
  EXPECT_EQ(status, 9);
  // Folder, slash and filler add up to 1023 characters, whatever the length of the temporary path.
  const std::string edge = tmp.Path() + "/" + std::string(1022 - tmp.Path().size(), 'e');
  ASSERT_EQ(edge.size(), 1023u);
  vsy_GzFileOpen(gz, edge.c_str(), 1, &status);  // missing, and no room for ".gz"
  EXPECT_EQ(status, 9);

  const struct {
    const char* name;
    // Binary cases are built with an explicit length, because a zero byte would otherwise end the
    // string early.
    std::string bytes;
    int status;
  } cases[] = {
      {"bin.dat", std::string("\x7f\x45LF\x02\x01", 6), 12},
      {"empty.dat", "", 12},
      {"nul.dat", std::string("\0abc", 4), 12},
      {"tab.dat", "a\tb c\r\n\x01", 0},
  };
  for (const auto& c : cases) {
    tmp.Write(c.name, c.bytes);
    vsy_GzFileOpen(gz, tmp.File(c.name).c_str(), 1, &status);
    ASSERT_EQ(status, 0);
    int text = -1;
    vsy_GzFileIsText(gz, 100, &text);
    // Status 12 means not text, which includes an empty file. Tabs, line ends and a lone control
    // byte still pass.
    EXPECT_EQ(text, c.status) << c.name;
    vsy_GzFileClose(gz);
  }
  vsy_GzFileEnd(gz);
}

}  // namespace
