/*
 * Runs text-file reads, writes and scans against small files made in a temporary folder, and
 * compares what comes back, or the raw bytes on disk, with literal UTF-16 or byte strings. The
 * read tests write bytes first, open a KxASCIIFile with chosen flags and pull lines until a read
 * returns false; HasError then tells a plain end of file from a failure. The write tests close the
 * file before its bytes are read back. Line limits, long lines, zero bytes, encodings, byte order
 * marks and item scans are covered in turn, and several tests call Rewind to run different calls
 * over the same content.
 */
#include "KxASCIIFile.h"

#include <gtest/gtest.h>

#include <string>

#include "KxArray.h"
#include "KxObject.h"
#include "pyxantapi/FilesTestSupport.h"

namespace {

// With these flags the encoding comes from the content: the same value reads 8-bit, UTF-8 and
// UTF-16 files in the encoding test below.
const int kUnicodeRead = KxFile::CCS_UNICODE | KxFile::READ | KxFile::TEXT;

// The length is passed explicitly so that zero units inside a line survive. Building the string
// from the pointer alone would stop at the first zero and hide what ZeroBytesStayInTheLine checks.
std::u16string Text(const KxString& s)
{
  return std::u16string(~s, static_cast<size_t>(s.GetLength()));
}

// All lines of a file as the text layer returns them. The constructor adds TEXT; the
// flags are taken as given when `exactFlags`.
std::u16string ReadAllLines(const std::string& path, int flags, bool exactFlags = false)
{
  KxASCIIFile file(TempFolder::ToKx(path), flags);
  bool opened = exactFlags ? file.Open(TempFolder::ToKx(path), flags) : file.Open();
  // Failures are returned as marker text, since a gtest ASSERT cannot be used in a function that
  // returns a value. The marker then shows up as a mismatch in the caller's EXPECT_EQ.
  if (!opened) return u"<open failed>";
  std::u16string all;
  KxString line;
  while (file.ReadLine(line)) all += Text(line);
  // ReadLine returns false both at the end and on an error, so the loop alone cannot tell a
  // complete file from one that broke off.
  if (file.HasError()) all += u"<error>";
  return all;
}

TEST(KxASCIIFile, LineLimitsKeepOrSkipTheRest)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("t.txt"), "abcdefghijklmnop\nxyz\n"));
  KxASCIIFile file(dir.KxFile("t.txt"), KxFile::READ);
  ASSERT_TRUE(file.Open());
  KxString s;
  // The first line has 16 letters. ReadLine hands out 10 and drops "klmnop" with its line feed, so
  // the next call already starts at "xyz".
  ASSERT_TRUE(file.ReadLine(s, 10));
  EXPECT_EQ(Text(s), u"abcdefghij");
  ASSERT_TRUE(file.ReadLine(s, 10));
  EXPECT_EQ(Text(s), u"xyz\n");

  ASSERT_TRUE(file.Rewind());
  // ReadString leaves the remainder in place: after 10 letters, the second call gets the other 6
  // and the line feed, 7 units and so within the limit.
  ASSERT_TRUE(file.ReadString(s, 10));
  EXPECT_EQ(Text(s), u"abcdefghij");
  ASSERT_TRUE(file.ReadString(s, 10));
  EXPECT_EQ(Text(s), u"klmnop\n");

  // A limit of 0: ReadLine skips the line, ReadString moves nothing.
  ASSERT_TRUE(file.Rewind());
  // False here means that no text was delivered, not that the file ended: the first line has been
  // consumed and the next call gets the second one. A loop that stops on false would stop early
  // with this limit.
  EXPECT_FALSE(file.ReadLine(s, 0));
  ASSERT_TRUE(file.ReadLine(s));
  EXPECT_EQ(Text(s), u"xyz\n");
  ASSERT_TRUE(file.Rewind());
  EXPECT_FALSE(file.ReadString(s, 0));
  ASSERT_TRUE(file.ReadLine(s));
  EXPECT_EQ(Text(s), u"abcdefghijklmnop\n");
  EXPECT_FALSE(file.HasError());

  // A limit of 4 gives four letters, and the terminating zero needs the fifth unit. In the second
  // read "xyz" and its line feed are also four units, so they fit with their zero as well.
  char16_t buf[5];
  ASSERT_TRUE(file.Rewind());
  ASSERT_TRUE(file.ReadLine(buf, 4));
  EXPECT_EQ(std::u16string(buf), u"abcd");
  ASSERT_TRUE(file.ReadString(buf, 5));
  EXPECT_EQ(std::u16string(buf), u"xyz\n");
}

TEST(KxASCIIFile, LongLinesArriveInPiecesButWhole)
{
  TempFolder dir;
  // Exactly as many letters as the piece limit used below, so the line feed no longer fits and has
  // to arrive in a piece of its own.
  std::string line(1023, 'q');
  ASSERT_TRUE(WriteBytes(dir.File("long.txt"), line + "\n" + std::string(5000, 'w') + "\nend"));
  KxASCIIFile file(dir.KxFile("long.txt"), KxFile::READ);
  ASSERT_TRUE(file.Open());
  char16_t piece[1024];
  bool ended = true;
  ASSERT_TRUE(file.ReadPartialLine(piece, 1023, &ended));
  // The piece is full but no line feed has been seen, so the line still counts as open, even
  // though all its letters are out.
  EXPECT_FALSE(ended);
  EXPECT_EQ(std::u16string(piece).size(), 1023u);
  ASSERT_TRUE(file.ReadPartialLine(piece, 1023, &ended));
  EXPECT_TRUE(ended);
  EXPECT_EQ(std::u16string(piece), u"\n");

  KxString s;
  ASSERT_TRUE(file.ReadLine(s));
  // 5000 letters and the line feed. The limit of a single piece above must not show through in
  // ReadLine.
  EXPECT_EQ(s.GetLength(), 5001);
  ASSERT_TRUE(file.ReadLine(s));  // a last line without a line feed
  EXPECT_EQ(Text(s), u"end");
  EXPECT_FALSE(file.ReadLine(s));
  EXPECT_FALSE(file.HasError());
  EXPECT_TRUE(file.GetEof());
}

// A line of 2 MB without a line end is read whole, cut, or left for the next call as
// the short ones are. The string's room grows by doubling: counting the allocations the
// library makes while the line is read shows it (the earlier growth by each 1023-unit
// piece made one allocation, and one copy of the whole line so far, per piece).
TEST(KxASCIIFile, AVeryLongLineIsReadWithFewAllocations)
{
  TempFolder dir;
  const int length = 2 << 20;
  std::string line(static_cast<size_t>(length), ' ');
  // The repeating alphabet makes a lost, doubled or shifted stretch visible, which a line of equal
  // letters would hide. A shift by 1023 units, for example, moves the pattern by 9 letters.
  for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = char('a' + i % 26);
  const std::u16string wide(line.begin(), line.end());
  ASSERT_TRUE(WriteBytes(dir.File("wide.txt"), line + "\ntail"));
  // Leaves 597152 of the 2097152 letters behind the cut, so the skipped or kept remainder is
  // itself a very long line.
  const int cut = 1500000;
  struct {
    const char* what;
    bool skipRest;
    int maxChars;
    std::u16string first, second;
  } cases[] = {
      {"whole line", true, -1, wide + u"\n", u"tail"},
      {"cut, rest skipped", true, cut, wide.substr(0, size_t(cut)), u"tail"},
      {"cut, rest kept", false, cut, wide.substr(0, size_t(cut)), wide.substr(size_t(cut)) + u"\n"},
  };
  for (const auto& c : cases) {
    KxASCIIFile file(dir.KxFile("wide.txt"), KxFile::READ);
    ASSERT_TRUE(file.Open());
    KxString s;
    const int armed = 1 << 30;
    // The counter is armed far above any number the read could use up, so no allocation fails.
    // Setting it back to 0 returns what is left, and the difference is the number of allocations.
    // It is switched off before the first ASSERT, which could otherwise leave the test with the
    // counter still armed for later ones.
    KxSetAllocationFailure(armed);
    const bool read = c.skipRest ? file.ReadLine(s, c.maxChars) : file.ReadString(s, c.maxChars);
    const int allocations = armed - KxSetAllocationFailure(0);
    ASSERT_TRUE(read) << c.what;
    // Compared inside EXPECT_TRUE so that a mismatch reports the length instead of printing two
    // strings of up to two million units.
    EXPECT_TRUE(Text(s) == c.first) << c.what << ": " << s.GetLength() << " units";
    // Doubling from a single unit to 2 MB takes about 22 steps, while one allocation per 1023
    // units would take about 2050. The bound lies well between the two, so small changes in the
    // starting size do not break it.
    EXPECT_LE(allocations, 40) << c.what;
    ASSERT_TRUE(c.skipRest ? file.ReadLine(s) : file.ReadString(s)) << c.what;
    EXPECT_TRUE(Text(s) == c.second) << c.what << ": " << s.GetLength() << " units";
    EXPECT_FALSE(file.HasError()) << c.what;
  }
}

// A zero byte is part of the line: the line is read whole with its end, also when the
// zero falls into a later piece of a long line, in 8-bit and UTF-8 text alike.
TEST(KxASCIIFile, ZeroBytesStayInTheLine)
{
  TempFolder dir;
  // Longer than one piece of 1023 units, so the zero placed behind it is met in the second piece
  // and not in the first.
  const std::string tail(1500, 't');
  struct {
    // The byte strings are built with an explicit length because a literal alone would end at its
    // zero: "ab", zero, "cd", line feed and "next" with its line feed make 11 bytes. The count
    // must follow when the text is edited.
    std::string bytes;
    int flags;
    std::u16string first;
  } cases[] = {
      {std::string("ab\0cd\nnext\n", 11), KxFile::READ, std::u16string(u"ab\0cd\n", 6)},
      {std::string("\0\n", 2) + "next\n", KxFile::READ, std::u16string(u"\0\n", 2)},
      {std::string("\xC3\xA9\0x\nnext\n", 10), kUnicodeRead, std::u16string(u"\u00E9\0x\n", 4)},
      {tail + std::string("\0", 1) + tail + "\nnext\n", KxFile::READ,
       std::u16string(tail.begin(), tail.end()) + std::u16string(1, u'\0') +
           std::u16string(tail.begin(), tail.end()) + u"\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(dir.File("z.txt"), c.bytes));
    KxASCIIFile file(dir.KxFile("z.txt"), c.flags);
    ASSERT_TRUE(file.Open());
    KxString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(Text(line), c.first) << c.first.size();
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(Text(line), u"next\n");
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_FALSE(file.HasError());
  }
}

TEST(KxASCIIFile, ReadLinesAppends)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("three.txt"), "a\nb\nc\n"));
  ASSERT_TRUE(WriteBytes(dir.File("empty.txt"), ""));
  KxStringArray lines;
  // An entry from before the read: the count of 4 below is this one plus the three lines, which
  // shows that ReadLines does not clear the array.
  lines.Add(KxString(u"kept"));
  KxASCIIFile three(dir.KxFile("three.txt"), KxFile::READ);
  ASSERT_TRUE(three.Open());
  EXPECT_TRUE(three.ReadLines(lines, -1));
  ASSERT_EQ(lines.GetCount(), 4);
  EXPECT_EQ(Text(lines[3]), u"c\n");

  KxASCIIFile empty(dir.KxFile("empty.txt"), KxFile::READ);
  ASSERT_TRUE(empty.Open());
  // A file without lines is a success that adds nothing, so the result cannot be used to tell
  // whether lines came in.
  EXPECT_TRUE(empty.ReadLines(lines, -1));
  EXPECT_EQ(lines.GetCount(), 4);
  EXPECT_TRUE(empty.ReadLines(lines, -5));  // reads nothing

  KxASCIIFile closed(dir.KxFile("three.txt"), KxFile::READ);
  // On a file that was never opened, ReadLines reports a read error, whereas ReadLine and
  // WriteLine report that the file is not open. Callers that branch on the code must expect both.
  EXPECT_FALSE(closed.ReadLines(lines, -1));
  EXPECT_EQ(closed.GetErrorCode(), KX_ERR_FILE_READ);
  KxString s;
  EXPECT_FALSE(closed.ReadLine(s));
  EXPECT_EQ(closed.GetErrorCode(), KX_ERR_FILE_NOT_OPEN);
  EXPECT_FALSE(closed.WriteLine(s));
  EXPECT_EQ(closed.GetErrorCode(), KX_ERR_FILE_NOT_OPEN);
}

TEST(KxASCIIFile, EncodingsAndLineEndsReadAlike)
{
  TempFolder dir;
  // "Café" in each encoding, two lines.
  const std::u16string expected = u"Caf\u00e9 1\nline 2\n";
  struct {
    const char* name;
    // Two literals are split on purpose. "\xBF" directly followed by "Caf" would take C, a and f
    // as further hex digits, and "\0" followed by "1" would become the octal escape \01.
    std::string bytes;
  } cases[] = {
      {"latin1-lf", "Caf\xE9 1\nline 2\n"},
      {"latin1-crlf", "Caf\xE9 1\r\nline 2\r\n"},
      {"utf8-bom",
       "\xEF\xBB\xBF"
       "Caf\xC3\xA9 1\r\nline 2\n"},
      {"utf8-plain", "Caf\xC3\xA9 1\nline 2\n"},
      {"utf16-bom-crlf", std::string("\xFF\xFE", 2) +
                             std::string("C\0a\0f\0\xE9\0 \0"
                                         "1\0\r\0\n\0",
                                         16) +
                             Utf16LE("line 2\r\n", false)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(dir.File(c.name), c.bytes));
    // The flags are the same for each case. The files without a mark are told apart by their
    // bytes: E9 before a space is not valid UTF-8 and is read as an 8-bit character, while C3 A9
    // is read as one UTF-8 character.
    EXPECT_EQ(ReadAllLines(dir.File(c.name), kUnicodeRead), expected) << c.name;
  }
  // Without the Unicode flags 8-bit text is read as it is.
  EXPECT_EQ(ReadAllLines(dir.File("utf8-plain"), KxFile::READ), u"Caf\u00c3\u00a9 1\nline 2\n");
  // Without TEXT a carriage return is an ordinary character.
  EXPECT_EQ(ReadAllLines(dir.File("latin1-crlf"), KxFile::READ, true),
            u"Caf\u00e9 1\r\nline 2\r\n");
  // A lone carriage return stays.
  ASSERT_TRUE(WriteBytes(dir.File("cr"), "a\rb\r"));
  // Only a carriage return directly before a line feed is dropped. The second one is the last byte
  // of the file, so it must still be delivered when no further byte follows to decide about it.
  EXPECT_EQ(ReadAllLines(dir.File("cr"), KxFile::READ), u"a\rb\r");
}

TEST(KxASCIIFile, RewindPassesOverTheByteOrderMarkAgain)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("u.jxc"), Utf16LE("one\r\ntwo\r\n", true)));
  KxASCIIFile file(dir.KxFile("u.jxc"), kUnicodeRead);
  ASSERT_TRUE(file.Open());
  KxString s;
  // The second pass fails if Rewind goes back to byte 0 without passing the mark, as the first
  // line would then begin with U+FEFF, or if the end reached in the first pass stays in force.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(file.ReadLine(s));
    EXPECT_EQ(Text(s), u"one\n");
    ASSERT_TRUE(file.ReadLine(s));
    EXPECT_EQ(Text(s), u"two\n");
    EXPECT_FALSE(file.ReadLine(s));
    ASSERT_TRUE(file.Rewind());
  }
}

TEST(KxASCIIFile, UnicodeWritingMarksANewFileAndAppendsWithoutASecondMark)
{
  TempFolder dir;
  const int unicodeWrite = KxFile::CCS_UNICODE | KxFile::WRITE | KxFile::TEXT;
  {
    // The inner scope ends the file object before the bytes are read back; text still held in a
    // buffer could be missing from the comparison.
    KxASCIIFile out(dir.KxFile("log.jxc"), unicodeWrite);
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.WriteLine(KxString(u"view reset")));
    EXPECT_TRUE(out.WriteString(KxString(u"\u0416 ")));
  }
  // U+0416 is stored low byte first as 16 04 and the blank as 20 00, hence the explicit length of
  // 4. WriteLine ends the line with a bare line feed, without a carriage return, even under TEXT.
  std::string expected = Utf16LE("view reset\n", true) + std::string("\x16\x04 \0", 4);
  EXPECT_EQ(ReadBytes(dir.File("log.jxc")), expected);
  {
    KxASCIIFile out(dir.KxFile("log.jxc"), KxFile::CCS_UNICODE | KxFile::APPEND | KxFile::TEXT);
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.WriteLine(KxString(u"x")));
  }
  EXPECT_EQ(ReadBytes(dir.File("log.jxc")), expected + Utf16LE("x\n", false));
  // The blank from the first session and the "x" from the second form one line. A mark written
  // again on append would appear between them as a character.
  EXPECT_EQ(ReadAllLines(dir.File("log.jxc"), kUnicodeRead), u"view reset\n\u0416 x\n");

  // A UTF-16 output file written through the other Unicode flag carries the mark too.
  {
    KxASCIIFile out(dir.KxFile("u16.txt"), KxFile::CCS_UTF16LE | KxFile::WRITE);
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.WriteForm("%d%%", 50));
  }
  EXPECT_EQ(ReadBytes(dir.File("u16.txt")), Utf16LE("50%", true));
}

TEST(KxASCIIFile, EightBitWritingRefusesUnitsItCannotHold)
{
  TempFolder dir;
  KxASCIIFile out(dir.KxFile("a.txt"), KxFile::WRITE);
  ASSERT_TRUE(out.Open());
  // The percent sign comes in through an argument and must reach the file as it is, which would
  // fail if the finished text were used as a format again. U+00E9 still fits in one byte.
  EXPECT_TRUE(out.WriteForm(u"%s|%d\n", u"100% caf\u00e9", 7));
  // U+0416 is above 255. The line is refused as a whole: the bytes compared below hold neither a
  // substitute character nor its line feed.
  EXPECT_FALSE(out.WriteLine(KxString(u"\u0416")));
  EXPECT_EQ(out.GetErrorCode(), KX_ERR_FILE_WRITE);
  out.Close();
  EXPECT_EQ(ReadBytes(dir.File("a.txt")), "100% caf\xE9|7\n");
}

TEST(KxASCIIFile, ScansReadOneItemEach)
{
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("s.txt"), "  12 3.5e2\tword\n -7 abcdef x1"));
  KxASCIIFile file(dir.KxFile("s.txt"), KxFile::READ);
  ASSERT_TRUE(file.Open());
  int i = 0;
  float f = 0;
  char word[4];
  EXPECT_TRUE(file.ScanInt(&i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(file.ScanFloat(&f));
  EXPECT_EQ(f, 350.0f);
  // The limit of ScanString counts the terminating zero, unlike that of ReadLine: 4 gives "wor",
  // and the remaining "d" is the next item.
  EXPECT_TRUE(file.ScanString(word, 4));
  EXPECT_STREQ(word, "wor");
  EXPECT_TRUE(file.ScanString(word, 4));
  EXPECT_STREQ(word, "d");
  // The line feed in front of -7 is skipped like any other blank; scans do not stop at line ends.
  EXPECT_TRUE(file.ScanInt(&i));
  EXPECT_EQ(i, -7);
  EXPECT_FALSE(file.ScanInt(&i));  // "abcdef" does not convert and stays
  EXPECT_TRUE(file.ScanString(word, 4));
  EXPECT_STREQ(word, "abc");
  KxString rest;
  // Scans and line reads share one position, so the line starts right behind the three letters
  // just taken.
  ASSERT_TRUE(file.ReadLine(rest));
  EXPECT_EQ(Text(rest), u"def x1");
  // At the end of the file a scan returns false without setting an error, just as a failed
  // conversion does.
  EXPECT_FALSE(file.ScanInt(&i));
  EXPECT_FALSE(file.HasError());
}

}  // namespace
