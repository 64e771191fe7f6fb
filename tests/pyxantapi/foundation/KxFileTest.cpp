/*
 * Exercises KxFile and KxBinaryFile on real files in temporary folders, from the mode text through
 * opening, closing and replacing to byte swapping and positions. Most tests pass bytes one way
 * through the class and the other way through WriteBytes or ReadBytes, so a fault in the class
 * can't cancel itself out. An error stays on the object until it is cleared by GetErrorCode(true)
 * or by a successful open, and several tests rely on that order by using one object for a failure
 * and then for a success.
 */
#include "KxFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <filesystem>
#include <unistd.h>

#include "pyxantapi/FilesTestSupport.h"
#include "common/OwnDeviceNode.h"
#include "fekit/FileSizeLimitSupport.h"

namespace {

// A holder without an error record gives an empty string, so a test that expects a message fails
// on the comparison instead of dereferencing null.
std::string ErrorMessage(const KxErrorBase& holder)
{
  const KxError* e = holder.GetErrorRecord();
  return e ? ToUtf8(e->GetMessage()) : std::string();
}

// One row of the mode table; retry is the value expected back through the second argument of
// GetModeText.
struct ModeCase {
  unsigned int flags;
  const char* mode;
  bool retry;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase; without it a failing row is printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os)
{
  *os << "flags " << c.flags << " -> " << c.mode;
}

class KxFileModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(KxFileModeTest, FlagsGiveTheModeText)
{
  const ModeCase& c = GetParam();
  // Starts as the opposite of the expected value, so a GetModeText that leaves it untouched fails
  // in every row.
  bool retry = !c.retry;
  EXPECT_EQ(ToUtf8(KxFile::GetModeText(c.flags, &retry)), c.mode);
  EXPECT_EQ(retry, c.retry);
}

const unsigned R = KxFile::READ, W = KxFile::WRITE, A = KxFile::APPEND, T = KxFile::TEXT,
               C = KxFile::CREATE, U = KxFile::UPDATE, UNI = KxFile::CCS_UNICODE,
               UTF16 = KxFile::CCS_UTF16LE;

// WRITE with UPDATE maps to "r+b", which fopen refuses for a missing file, so retry tells the
// caller that the file may still have to be created. READ | WRITE | UPDATE without CREATE wants an
// existing file and expects no retry, and APPEND wins over WRITE, CREATE and UPDATE. TEXT replaces
// the "b" by "t", and both encoding flags together append both ccs parts.
INSTANTIATE_TEST_SUITE_P(
    Modes, KxFileModeTest,
    ::testing::Values(ModeCase{R, "rb", false}, ModeCase{R | C, "rb", false},
                      ModeCase{R | U, "rb", false}, ModeCase{W, "wb", false},
                      ModeCase{W | C, "wb", false}, ModeCase{R | W, "r+b", false},
                      ModeCase{R | W | C, "w+b", false}, ModeCase{W | U, "r+b", true},
                      ModeCase{W | U | C, "r+b", true}, ModeCase{R | W | C | U, "r+b", true},
                      ModeCase{R | W | U, "r+b", false}, ModeCase{A, "ab", false},
                      ModeCase{A | W | C | U, "ab", false}, ModeCase{A | R, "a+b", false},
                      ModeCase{0, "b", false}, ModeCase{UNI | R | T, "rt,ccs=UNICODE", false},
                      ModeCase{UTF16 | W | T, "wt,ccs=UTF-16LE", false},
                      ModeCase{UNI | UTF16 | R | T, "rt,ccs=UNICODE,ccs=UTF-16LE", false}));

TEST(KxFile, IsValidFlags)
{
  EXPECT_TRUE(KxFile::IsValidFlags(R));
  EXPECT_TRUE(KxFile::IsValidFlags(A | UTF16));
  // Neither flag says whether to read, write or append, so the combination is refused.
  EXPECT_FALSE(KxFile::IsValidFlags(T | C));
  // READ alone passes above, so the extra bit 0x100 is what gets this refused.
  EXPECT_FALSE(KxFile::IsValidFlags(R | 0x100));
}

TEST(KxFile, WriteUpdateCreatesAMissingFileAndKeepsAnExistingOne)
{
  TempFolder dir;
  // TempFolder::KxFile gives the path as a KxString for the class, TempFolder::File gives it as a
  // std::string for the helpers.
  KxFile file(dir.KxFile("u.bin"), W | U);
  ASSERT_TRUE(file.Open());
  ASSERT_EQ(file.Write("abcdef", 1, 6), 6);
  file.Close();
  EXPECT_EQ(ReadBytes(dir.File("u.bin")), "abcdef");

  ASSERT_TRUE(file.Open());  // the stored name and flags
  long long pos = -1;
  ASSERT_TRUE(file.GetPosition(&pos));
  EXPECT_EQ(pos, 0);
  // Two bytes over a six-byte file tell the modes apart: truncating would leave "XY", appending
  // "abcdefXY", and only writing in place gives "XYcdef".
  ASSERT_EQ(file.Write("XY", 1, 2), 2);
  file.Close();
  EXPECT_EQ(ReadBytes(dir.File("u.bin")), "XYcdef");
}

TEST(KxFile, FailedOpensRecordCodeAndMessageAndLeaveTheObjectReusable)
{
  TempFolder dir;
  KxString missing = dir.KxFile("missing.txt");
  // The parent folders don't exist, so opening for writing fails whatever rights the user running
  // the test has.
  KxString unwritable = dir.KxFile("no/such/folder.txt");
  struct {
    KxString name;
    int flags;
    const char* suffix;
  } cases[] = {{missing, int(R), " for reading"},
               {missing, int(R | W), " for reading and writing"},
               {unwritable, int(W), " for writing"},
               {unwritable, int(A), ""}};
  for (const auto& c : cases) {
    KxFile file;
    EXPECT_FALSE(file.Open(c.name, c.flags));
    EXPECT_EQ(file.GetErrorCode(), KX_ERR_FILE_OPEN);
    EXPECT_EQ(ErrorMessage(file), "Error opening file " + ToUtf8(c.name) + c.suffix);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetName().IsEmpty());  // a failed open stores nothing
  }

  // This object goes through a failed open and then a good one, which shows that a successful Open
  // clears the earlier error.
  KxFile file;
  EXPECT_FALSE(file.Open(KxString(u""), R));
  // An empty name has a code of its own, distinct from the KX_ERR_FILE_OPEN of a name that can't
  // be opened.
  EXPECT_EQ(file.GetErrorCode(), KX_ERR_FILE);
  EXPECT_EQ(ErrorMessage(file), "Empty file name specified");

  ASSERT_TRUE(WriteBytes(dir.File("there.txt"), "x"));
  EXPECT_TRUE(file.Open(dir.KxFile("there.txt"), R));
  EXPECT_FALSE(file.HasError());
  EXPECT_EQ(ToUtf8(file.GetFullPath()), dir.File("there.txt"));
  file.Close();
  // Close drops the full path but keeps the name, which is what lets Open() without arguments open
  // the same file again.
  EXPECT_TRUE(file.GetFullPath().IsEmpty());
  EXPECT_FALSE(file.GetName().IsEmpty());
}

TEST(KxFile, OperationsOnAClosedFileRecord1808AndGetEof1108)
{
  KxBinaryFile file;
  char buf[4];
  long long pos = 0;
  int value = 0;
  EXPECT_EQ(file.Read(buf, 1, 4), 0);
  // Passing true clears the error once it is read, so each later check proves that its own call
  // recorded the code, and the final HasError starts from a clean state.
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_NOT_OPEN);
  EXPECT_EQ(file.Write(buf, 1, 4), 0);
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_NOT_OPEN);
  EXPECT_FALSE(file.Flush());
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_NOT_OPEN);
  EXPECT_FALSE(file.GetPosition(&pos));
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_NOT_OPEN);
  EXPECT_FALSE(file.SetPosition(3));
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_NOT_OPEN);
  EXPECT_FALSE(file.ReadVal(value));
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_NOT_OPEN);
  EXPECT_FALSE(file.WriteVal(value));
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_NOT_OPEN);
  // A closed file counts as being at its end, and the code recorded is the position error rather
  // than the not-open one.
  EXPECT_TRUE(file.GetEof());
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_POSITION);
  // These report only through their result.
  EXPECT_FALSE(file.Rewind());
  EXPECT_FALSE(file.SeekToEnd());
  EXPECT_FALSE(file.Skip(2));
  EXPECT_FALSE(file.HasError());
}

// A full disk shows only when the buffered bytes go out: the close must say so, and the
// object is closed and reusable all the same.
TEST(KxFile, CloseReportsBytesThatNeverReachedTheDisk)
{
  TempFolder nodes;
  const std::string device = devicetest::MakeFullDevice(nodes.File("full-device"));
  if (device.empty()) GTEST_SKIP() << "no device node of the test's own can be made here";
  KxFile file;
  ASSERT_TRUE(file.Open(TempFolder::ToKx(device), KxFile::WRITE));
  const char bytes[100] = {};
  EXPECT_EQ(file.Write(bytes, 1, 100), 100);  // buffered, nothing written yet
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.GetErrorCode(true), KX_ERR_FILE_IO);
  EXPECT_FALSE(file.IsOpen());

  TempFolder folder;
  ASSERT_TRUE(file.Open(folder.KxFile("ok.bin"), KxFile::WRITE));
  EXPECT_FALSE(file.HasError());
  EXPECT_EQ(file.Write(bytes, 1, 100), 100);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes(folder.File("ok.bin")).size(), 100u);
  EXPECT_TRUE(file.Close());  // closing a closed file is no failure
}

// A file opened to replace another takes its place only when every byte was written: the
// old file stays as it was through the writing, after a Discard and after a write the disk
// refused (whose cause the close names); a link stays a link; nothing is left beside it.
TEST(KxFile, AReplacingFileTakesThePlaceOfTheOldOneOnlyWhenWhole)
{
  TempFolder folder;
  ASSERT_TRUE(WriteBytes(folder.File("real.bin"), "old"));
  ASSERT_EQ(0, symlink("real.bin", folder.File("link.bin").c_str()));
  // Counts what lies directly in the folder, the link included. Two entries are real.bin and
  // link.bin, so a leftover working file would show as a third.
  const auto entries = [&]() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      n += !entry.path().empty();
    return n;
  };
  const std::string bytes(3000, 'n');
  KxFile file;
  ASSERT_TRUE(file.OpenReplacing(folder.KxFile("link.bin"), KxFile::WRITE));
  EXPECT_EQ(file.Write(bytes.data(), 1, 100), 100);
  // After Discard the object must be closed and usable again, since the next OpenReplacing goes
  // through the same one.
  file.Discard();
  EXPECT_EQ(ReadBytes(folder.File("real.bin")), "old");
  EXPECT_EQ(entries(), 2u);
  {
    // The limit lasts for this block only; the 3000-byte write further down needs it gone.
    kittest::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.Active());
    ASSERT_TRUE(file.OpenReplacing(folder.KxFile("link.bin"), KxFile::WRITE));
    // The 3000 bytes exceed the limit of 1024, but buffering decides whether Write or Close meets
    // the refusal. The result is therefore not checked here, and Close has to report the failure
    // in either case.
    file.Write(bytes.data(), 1, int(bytes.size()));
    EXPECT_FALSE(file.Close());
  }
  // Passing false leaves the error in place, so its message can still be read on the next line.
  EXPECT_EQ(file.GetErrorCode(false), KX_ERR_FILE_IO);
  // The message carries the link's name, as the caller gave it, and the system's own reason.
  EXPECT_NE(ErrorMessage(file).find("link.bin: File too large"), std::string::npos)
      << ErrorMessage(file);
  EXPECT_EQ(ReadBytes(folder.File("real.bin")), "old");
  EXPECT_EQ(entries(), 2u);

  ASSERT_TRUE(file.OpenReplacing(folder.KxFile("link.bin"), KxFile::WRITE));
  EXPECT_EQ(file.Write(bytes.data(), 1, int(bytes.size())), int(bytes.size()));
  // Read between Write and Close: the old contents must still be visible at this point.
  EXPECT_EQ(ReadBytes(folder.File("real.bin")), "old");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadBytes(folder.File("real.bin")), bytes);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.bin")));
  EXPECT_EQ(entries(), 2u);

  // What is not a file is refused before anything is made.
  const std::string device = devicetest::MakeFullDevice(folder.File("full-device"));
  if (device.empty()) return;
  EXPECT_FALSE(file.OpenReplacing(TempFolder::ToKx(device), KxFile::WRITE));
  EXPECT_NE(ErrorMessage(file).find("it is a character device"), std::string::npos)
      << ErrorMessage(file);
  // The third entry is the device node itself, so the refused open added nothing.
  EXPECT_EQ(entries(), 3u);
}

TEST(KxFile, CheckBinaryLooksAtTheFirst1024BytesOnly)
{
  TempFolder dir;
  std::string high;
  // Bytes 128 to 254 count as text; 255 is left out because the "abc\xFF" row expects it to mean
  // binary.
  for (int b = 128; b <= 254; ++b) high += static_cast<char>(b);
  // The last two rows mark the boundary: a zero byte after 1024 letters sits at index 1024 and
  // isn't looked at, while after 1023 letters it sits at index 1023, the last one examined. The
  // row with an embedded zero passes its length of 7, as the string would otherwise end at "abc".
  struct {
    std::string bytes;
    bool binary;
  } cases[] = {
      {"plain text\r\nwith\ttabs\n", false},
      {high + "\t\r\n", false},
      {"", false},
      {std::string("abc\0def", 7), true},
      {"abc\xFF", true},
      {"a\x0B", true},
      {std::string(1024, 'a') + std::string(1, '\0'), false},
      {std::string(1023, 'a') + std::string(1, '\0'), true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(dir.File("b"), c.bytes));
    KxFile file(dir.KxFile("b"), R);
    EXPECT_EQ(file.CheckBinary(), c.binary) << c.bytes.size();
    EXPECT_FALSE(file.IsOpen());  // the test uses a stream of its own
  }

  KxFile missing(dir.KxFile("none"), R);
  // False is also the answer for a file that can't be read, so a caller must look at the error
  // code to tell it from a text file.
  EXPECT_FALSE(missing.CheckBinary());
  EXPECT_EQ(missing.GetErrorCode(), KX_ERR_FILE_READ);
  EXPECT_EQ(ErrorMessage(missing), "Error reading from file " + dir.File("none"));
}

TEST(KxFile, SwapBytesReversesEachItem)
{
  // Bytes turn round within an item while the items keep their order: size 2, count 2 makes 01 02
  // 03 04 into 02 01 04 03. Sizes 0 and 1 change nothing, and the last row has one byte behind its
  // single item that must stay in place.
  struct {
    unsigned size;
    int count;
    std::string in, out;
  } cases[] = {
      {4, 1, "\x01\x02\x03\x04", "\x04\x03\x02\x01"},
      {2, 2, "\x01\x02\x03\x04", "\x02\x01\x04\x03"},
      {3, 1, "\x01\x02\x03", "\x03\x02\x01"},
      {8, 1, "12345678", "87654321"},
      {1, 4, "\x01\x02\x03\x04", "\x01\x02\x03\x04"},
      {0, 4, "\x01\x02\x03\x04", "\x01\x02\x03\x04"},
      {33, 1, std::string(33, 'a') + "b", std::string(33, 'a') + "b"},
  };
  for (auto& c : cases) {
    std::string data = c.in;
    KxFile::SwapBytes(&data[0], c.size, c.count);
    EXPECT_EQ(data, c.out) << c.size;
  }
}

TEST(KxBinaryFile, ValuesRoundTripWithAndWithoutSwapping)
{
  TempFolder dir;
  for (bool swap : {false, true}) {
    KxBinaryFile out(dir.KxFile("v.bin"), W | C, swap);
    ASSERT_TRUE(out.Open());
    int i = 231272;
    float f = 1.5f;
    ASSERT_TRUE(out.WriteVal(i));
    ASSERT_TRUE(out.WriteVal(f));
    EXPECT_EQ(i, 231272);  // the caller's value stays
    out.Close();

    std::string bytes = ReadBytes(dir.File("v.bin"));
    ASSERT_EQ(bytes.size(), 8u);
    // Reading back with the same swap setting would also succeed if no swap ever took place, so
    // the stored bytes are checked directly. 231272 is 0x00038768, whose bytes differ when
    // reversed.
    int raw = 0;
    memcpy(&raw, bytes.data(), 4);
    if (swap) KxFile::SwapBytes(&raw, 4, 1);
    EXPECT_EQ(raw, 231272);

    KxBinaryFile in(dir.KxFile("v.bin"), R, swap);
    ASSERT_TRUE(in.Open());
    int ri = 0;
    float rf = 0;
    EXPECT_TRUE(in.ReadVal(ri));
    EXPECT_TRUE(in.ReadVal(rf));
    EXPECT_EQ(ri, 231272);
    EXPECT_EQ(rf, 1.5f);
    EXPECT_FALSE(in.ReadVal(ri));  // the end of the file is no error
    EXPECT_FALSE(in.HasError());
    EXPECT_TRUE(in.GetEof());
  }
}

TEST(KxBinaryFile, ShortReadAtTheEndSwapsTheItemsRead)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("s.bin"), "\x01\x02\x03\x04\x05\x06"));
  KxBinaryFile in(dir.KxFile("s.bin"), R, true);
  ASSERT_TRUE(in.Open());
  unsigned char buf[8] = {0};
  // Six bytes hold one whole item of four and two spare bytes, so one item is counted and swapped,
  // and the short read records no error.
  EXPECT_EQ(in.Read(buf, 4, 2), 1);
  EXPECT_FALSE(in.HasError());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "\x04\x03\x02\x01");
}

TEST(KxBinaryFile, DetachHandsOverTheStream)
{
  TempFolder dir;
  FILE* stream = nullptr;
  {
    KxBinaryFile file(dir.KxFile("d.bin"), W | C, true);
    ASSERT_TRUE(file.Open());
    // From here the caller owns the stream and must close it. The object forgets name, flags and
    // swap setting, and its destructor must leave the stream open for the fwrite below.
    stream = file.Detach();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.GetSwap());
    EXPECT_TRUE(file.GetName().IsEmpty());
    EXPECT_EQ(file.GetFlags(), 0);
  }
  // Still ours after the object is gone.
  EXPECT_EQ(fwrite("ok", 1, 2, stream), 2u);
  EXPECT_EQ(fclose(stream), 0);
  EXPECT_EQ(ReadBytes(dir.File("d.bin")), "ok");
}

TEST(KxFile, PositionsAndSizes)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("p.bin"), "0123456789"));
  KxFile file(dir.KxFile("p.bin"), R);
  // The size is available before Open, through the stored name; the static form takes raw
  // characters and gives 0 for a missing file.
  EXPECT_EQ(file.GetFileSize(), 10);
  EXPECT_EQ(KxFile::GetFileSize(~dir.KxFile("p.bin")), 10);
  EXPECT_EQ(KxFile::GetFileSize(~dir.KxFile("none")), 0);
  ASSERT_TRUE(file.Open());
  long long pos = 0;
  ASSERT_TRUE(file.SetPosition(4));
  ASSERT_TRUE(file.Skip(3));
  ASSERT_TRUE(file.GetPosition(&pos));
  EXPECT_EQ(pos, 7);
  ASSERT_TRUE(file.SeekToEnd());
  ASSERT_TRUE(file.GetPosition(&pos));
  EXPECT_EQ(pos, 10);
  ASSERT_TRUE(file.Rewind());
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1, 1), 1);
  EXPECT_EQ(c, '0');
  // The position is 1 after the read above, and the length still covers the whole stream.
  EXPECT_EQ(KxFile::GetStreamLength(file.GetFileHandle()), 10);
}

}  // namespace
