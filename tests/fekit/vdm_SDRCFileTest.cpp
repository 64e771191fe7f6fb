#include "TempDir.h"
#include "vdm/vdm_SDRCFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

std::string SdrcBinaryHead(bool swapped)
{
  std::string s = "BUN ";
  const unsigned char one[4] = {1, 0, 0, 0};
  const unsigned char eno[4] = {0, 0, 0, 1};
  s.append(reinterpret_cast<const char*>(swapped ? eno : one), 4);
  s.append(8, '\0');
  return s;
}

TEST(SDRCFile, FormCheckTellsTextFromBinaryAndTheByteOrder)
{
  struct Case {
    const char* what;
    std::string bytes;
    int ierr, binary, swap;
  };
  const Case cases[] = {
      {"text after blank, star and dollar lines", "\n*comment\n$note\n    -1\n  2411\n", 0, 0, 0},
      {"text starting at once", "    -1\n", 0, 0, 0},
      {"a number sign first", "# made by hand\n    -1\n", 1, 0, 0},
      {"a line of only CR LF is not passed over", "\r\n    -1\n", 1, 0, 0},
      {"end of file before a delimiter", "\n\n", 1, 0, 0},
      {"empty file", "", 1, 0, 0},
      {"binary, own byte order", SdrcBinaryHead(false), 0, 1, 0},
      {"binary, other byte order", SdrcBinaryHead(true), 0, 1, 1},
      {"binary with a short head", SdrcBinaryHead(false).substr(0, 10), 1, 1, 0},
  };
  kittest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vdm_SDRCFile f;
    vdm_SDRCFileInit(&f);
    int ierr = -1;
    vdm_SDRCFileOpen(&f, dir.Write("f.unv", c.bytes).c_str(), &ierr);
    ASSERT_EQ(ierr, 0);
    vdm_SDRCFileCheck(&f, &ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(f.binary, c.binary);
    EXPECT_EQ(f.swapBytes, c.swap);
    if (c.ierr == 0 && !c.binary) {
      // Accepted text is read from its first line again.
      char line[VDM_SDRCFILE_LINE];
      vdm_SDRCFileReadLine(&f, line, &ierr);
      EXPECT_EQ(std::string(line), c.bytes.substr(0, c.bytes.find('\n') + 1));
    }
    vdm_SDRCFileClose(&f);
  }
}

TEST(SDRCFile, LinesFieldsWordsAndTextItems)
{
  kittest::TempDir dir;
  // Reals with D exponents, a 45-character line, a line longer than the buffer, and then
  // binary words and a text item in the other byte order.
  std::string text =
      "   1.0000000000000000D+00   2.5000000000000000D-01  -3.0000000000000000D+02\n";
  text += std::string(40, ' ') + "77777\n";
  text += std::string(200, 'x') + "\n";
  text += "next\n";
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  const std::string locale = saved ? saved : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale where it exists
  vdm_SDRCFile f;
  vdm_SDRCFileInit(&f);
  int ierr = 0;
  vdm_SDRCFileOpen(&f, dir.Write("a.unv", text).c_str(), &ierr);
  ASSERT_EQ(ierr, 0);
  double v[3] = {0, 0, 0};
  vdm_SDRCFileReadReals(&f, 3, v, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 0.25);
  EXPECT_EQ(v[2], -300.0);
  std::setlocale(LC_NUMERIC, locale.c_str());
  char line[VDM_SDRCFILE_LINE];
  vdm_SDRCFileReadLine(&f, line, &ierr);
  int value = -5;
  vdm_SDRCFieldInt(line, 50, 10, &value);
  EXPECT_EQ(value, -5);  // past the line: unchanged
  vdm_SDRCFieldInt(line, 40, 10, &value);
  EXPECT_EQ(value, 77777);
  vdm_SDRCFieldInt(line, 30, 10, &value);
  EXPECT_EQ(value, 77777);  // a blank field holds no number: unchanged
  vdm_SDRCFieldInt("12345\n", 5, 10, &value);
  EXPECT_EQ(value, 0);  // a field starting with the line end
  // A line longer than the buffer is one line: its rest is not the next one.
  vdm_SDRCFileReadLine(&f, line, &ierr);
  EXPECT_EQ(std::strlen(line), size_t(VDM_SDRCFILE_LINE - 1));
  vdm_SDRCFileReadLine(&f, line, &ierr);
  EXPECT_STREQ(line, "next\n");
  vdm_SDRCFileReadLine(&f, line, &ierr);
  EXPECT_EQ(ierr, 1);
  vdm_SDRCFileClose(&f);

  std::string bin = SdrcBinaryHead(true);
  const unsigned char word[4] = {0, 0, 0x01, 0x02};
  bin.append(reinterpret_cast<const char*>(word), 4);
  const unsigned char dbl[8] = {0x3F, 0xF8, 0, 0, 0, 0, 0, 0};  // 1.5, big-endian
  bin.append(reinterpret_cast<const char*>(dbl), 8);
  bin += std::string("AB\0\0CD\0\0", 8);  // text item of -4: two characters a word
  bin += std::string("WXYZ\0\0\0\0", 8);  // text item of 4: four of eight bytes
  vdm_SDRCFileOpen(&f, dir.Write("b.bud", bin).c_str(), &ierr);
  EXPECT_EQ(f.budFile, 1);
  vdm_SDRCFileCheck(&f, &ierr);
  ASSERT_EQ(f.swapBytes, 1);
  int i = 0;
  vdm_SDRCFileReadInts(&f, 1, &i, &ierr);
  EXPECT_EQ(i, 0x0102);
  double d = 0;
  vdm_SDRCFileReadDoubles(&f, 1, &d, &ierr);
  EXPECT_EQ(d, 1.5);
  char item[81];
  vdm_SDRCFileReadText(&f, -4, item, &ierr);
  EXPECT_STREQ(item, "ABCD");
  vdm_SDRCFileReadText(&f, 4, item, &ierr);
  EXPECT_STREQ(item, "WXYZ");
  EXPECT_EQ(ierr, 0);
  int64_t at = 0;
  vdm_SDRCFileTell(&f, &at);
  vdm_SDRCFileSkipBinary(&f, at, 1, &ierr);  // past the end: refused, not moved
  EXPECT_EQ(ierr, 1);
  vdm_SDRCFileReadInts(&f, 1, &i, &ierr);
  EXPECT_EQ(ierr, 1);
  vdm_SDRCFileClose(&f);
  for (const char* name : {"c.BUD", "bu"}) {
    vdm_SDRCFileOpen(&f, dir.File(name).c_str(), &ierr);  // missing: the name test is made
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(f.budFile, 0) << name;
  }
}

}  // namespace
