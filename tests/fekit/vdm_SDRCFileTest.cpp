#include "TempDir.h"
#include "vdm/vdm_SDRCFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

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

TEST(SDRCFile, RealFieldsAreCutAsScanfCutsThem)
{
  struct Case {
    const char* text;
    int width;
    std::vector<double> want;  // the values converted, in order
  };
  const double big = 1.7976931348623157e308;
  const Case cases[] = {
      {"  1.00000E-03 -5.00000E-01  2.00000E+00\n", 13, {1e-3, -0.5, 2.0}},
      {"+1.5 +2.5", 13, {1.5, 2.5}},
      {"1.0D+02 2.5d-1", 13, {100.0, 0.25}},
      {"\t3.0\v4.0\r\n", 13, {3.0, 4.0}},
      // The width cuts a run of digits into two fields.
      {"1234567890123456", 13, {1234567890123.0, 456.0}},
      // A field that is not one number as a whole ends the scan: its characters are never
      // read as the number in front of them.
      {"1.0-5 7.0", 13, {}},
      {"2.0x 3.0", 13, {}},
      {"4.5 1.5E 3.0", 13, {4.5}},
      {"4.5 8.74637E-0X", 25, {4.5}},
      {"1.0E999 -1.0E999 1.0E-999", 25, {big, -big, 0.0}},
      {"abc 1.0", 13, {}},
      {"", 13, {}},
      {"   \n", 13, {}},
      {"  6.25", 64, {6.25}},
  };
  for (const Case& c : cases) {
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const int got = vdm_SDRCScanReals(c.text, c.width, 8, v);
    vdm_SDRCFileForgetBadField();
    SCOPED_TRACE(c.text);
    ASSERT_EQ(got, int(c.want.size()));
    for (size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(v[k], c.want[k]) << k;
  }
  // A field is never read past the text's end, whatever the width.
  const std::string shortText = "  7.5";
  std::vector<char> exact(shortText.begin(), shortText.end());
  exact.push_back(0);
  double one = 0;
  EXPECT_EQ(vdm_SDRCScanReals(exact.data(), 25, 1, &one), 1);
  EXPECT_EQ(one, 7.5);
  // Bounded text needs no terminator and ends where its length says.
  const char bounded[] = {' ', '2', '.', '5', ' ', '3', '.', '5', ' ', '9'};
  double two[3] = {0, 0, 0};
  EXPECT_EQ(vdm_SDRCScanRealsN(bounded, 8, 13, 3, two), 2);
  EXPECT_EQ(two[1], 3.5);
  int ints[3] = {0, 0, 0};
  EXPECT_EQ(vdm_SDRCScanIntsN(bounded + 8, 2, 10, 1, ints), 1);
  EXPECT_EQ(ints[0], 9);
  EXPECT_EQ(vdm_SDRCScanInts("        12       -34 99999999999", 10, 3, ints), 2);
  EXPECT_EQ(ints[0], 12);
  EXPECT_EQ(ints[1], -34);
  vdm_SDRCFileForgetBadField();
}

TEST(SDRCFile, IntegerFieldsAreCutAsScanfCutsThem)
{
  struct Case {
    const char* text;
    int width;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"         1         2        -3\n", 10, {1, 2, -3}},
      {"+7\t-8\r\n", 10, {7, -8}},
      // The width cuts a run of digits into two fields, also right after nine digits.
      {"123456789012", 10, {1234567890, 12}},
      {"1234567891 5", 9, {123456789, 1, 5}},
      {"1234567890", 10, {1234567890}},
      // A field past the int range, a sign alone, a letter or a fraction ends the scan.
      {"99999999999 -99999999999", 12, {}},
      {"-2147483648 2147483648", 11, {-2147483647 - 1}},
      {"5 - 6", 10, {5}},
      {"x1 2", 10, {}},
      {"12abc 5", 10, {}},
      {"3.5 4", 10, {}},
      {"", 10, {}},
      {"   ", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const int got = vdm_SDRCScanInts(c.text, c.width, 8, v);
    vdm_SDRCFileForgetBadField();
    ASSERT_EQ(got, int(c.want.size()));
    for (size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(v[k], c.want[k]) << k;
    // Bounded text ends where its length says: a digit past it is never read.
    const std::string bounded = std::string(c.text) + "9";
    int w[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(vdm_SDRCScanIntsN(bounded.data(), int(bounded.size()) - 1, c.width, 8, w), got);
    for (int k = 0; k < got; ++k) EXPECT_EQ(w[k], v[k]) << k;
  }
}

TEST(SDRCFile, LinesAndPositionsAcrossTheReadBlocks)
{
  // Far more bytes than one read block, lines of every length around it, so that lines,
  // long lines and words straddle the block ends; positions told on the way are sought back
  // to out of order, inside and outside the block held.
  kittest::TempDir dir;
  std::string text;
  std::vector<std::string> lines;
  std::vector<int64_t> starts;
  for (int i = 0; text.size() < (size_t(3) << 19); ++i) {
    std::string l = std::to_string(i) + std::string(size_t(i * 7 % 170), 'a' + char(i % 26));
    starts.push_back(int64_t(text.size()));
    lines.push_back(l);
    text += l + "\n";
  }
  vdm_SDRCFile f;
  vdm_SDRCFileInit(&f);
  int ierr = 0;
  vdm_SDRCFileOpen(&f, dir.Write("big.unv", text).c_str(), &ierr);
  ASSERT_EQ(ierr, 0);
  // The expected line: at most 131 characters, the line end kept only when it fits.
  auto expected = [&](size_t i) {
    const std::string l = lines[i] + "\n";
    return l.size() <= size_t(VDM_SDRCFILE_LINE - 1) ? l : l.substr(0, VDM_SDRCFILE_LINE - 1);
  };
  char line[VDM_SDRCFILE_LINE];
  for (size_t i = 0; i < lines.size(); ++i) {
    int64_t at = -1;
    vdm_SDRCFileTell(&f, &at);
    ASSERT_EQ(at, starts[i]) << i;
    if (i % 3 == 2) {
      vdm_SDRCFileSkipLines(&f, 1, &ierr);
    } else if (i % 3 == 1) {
      // Where it stands in the block, or read into the buffer across a block end.
      int len = -1;
      const char* view = vdm_SDRCFileReadLineView(&f, line, &len, &ierr);
      ASSERT_EQ(std::string(view, size_t(len)), expected(i)) << i;
    } else {
      vdm_SDRCFileReadLine(&f, line, &ierr);
      ASSERT_EQ(std::string(line), expected(i)) << i;
    }
    ASSERT_EQ(ierr, 0) << i;
  }
  vdm_SDRCFileReadLine(&f, line, &ierr);
  EXPECT_EQ(ierr, 1);
  vdm_SDRCFileSkipLines(&f, 1, &ierr);
  EXPECT_EQ(ierr, 1);
  int none = -1;
  vdm_SDRCFileReadLineView(&f, line, &none, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(none, 0);
  for (size_t i :
       {size_t(5), lines.size() - 1, lines.size() / 2, size_t(0), lines.size() / 2 + 1}) {
    vdm_SDRCFileSeek(&f, starts[i]);
    vdm_SDRCFileReadLine(&f, line, &ierr);
    EXPECT_EQ(std::string(line), expected(i)) << i;
  }
  // A line's text ends at a zero byte, whichever way it is read.
  vdm_SDRCFileOpen(&f, dir.Write("zero.unv", std::string("1.5\0 2.0\n1.5\0 2.0\n", 18)).c_str(),
                   &ierr);
  int len = -1;
  vdm_SDRCFileReadLineView(&f, line, &len, &ierr);
  EXPECT_EQ(len, 3);
  vdm_SDRCFileReadLine(&f, line, &ierr);
  EXPECT_EQ(std::strlen(line), size_t(3));
  vdm_SDRCFileClose(&f);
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
