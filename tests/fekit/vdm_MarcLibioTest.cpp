/*
 * Builds small post files in memory with MarcImage, writes them to a temporary directory and reads
 * them back through vdm_MarcLibio. A handle is begun, opened on a path, read in sequence and
 * closed, and it can then be opened on another file before it is ended. Calls report through a
 * status: 0 for success, 1 for content that can't be read as asked and 2 at the end of the file,
 * while a failed open gives 6 or 12. The last test covers vdm_MarcLoc, a table of file positions
 * with auxiliary values.
 */
#include "vdm/vdm_MarcLibio.h"

#include "MarcFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using kittest::MarcImage;
using kittest::TempDir;

// The same records in every form: a title record, the 50200 counts record
// (its ninth count small, as in a real file), then one with 8 integers (two
// formatted lines), reals and a text.
std::string Sample(int form, bool swap)
{
  MarcImage m(form, swap);
  m.Header(50100, "Marc post file");
  m.Header(50200, "counts");
  std::vector<int> counts(30);
  for (int i = 0; i < 30; ++i) counts[size_t(i)] = i + 1;
  m.Ints(counts);
  m.Header(50300, "element data");
  m.Ints({11, 22, 33, 44, 55, 66, 77, 88});
  m.Floats({1.5f, -2.25f, 1.0e-5f});
  m.Header(50400, "tail");
  return m.Bytes();
}

using FormOrder = std::tuple<int, bool>;
class MarcForms : public ::testing::TestWithParam<FormOrder> {};

TEST_P(MarcForms, HeadersValuesSkipsAndPositions)
{
  const auto [form, swap] = GetParam();
  TempDir tmp;
  const std::string path = tmp.Write("post.t16", Sample(form, swap));
  vdm_MarcLibio* p = vdm_MarcLibioBegin();
  // Starts at a value that is no success code, so the assertion holds only if the open call really
  // sets the status.
  int st = -1;
  vdm_MarcLibioOpen(p, path.c_str(), &st);
  ASSERT_EQ(st, 0);
  int gotForm, gotSwap;
  vdm_MarcLibioInq(p, &gotForm, &gotSwap);
  EXPECT_EQ(gotForm, form);
  EXPECT_EQ(gotSwap, swap ? 1 : 0);

  int key;
  char title[80];
  vdm_MarcLibioReadHeader(p, &key, title, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(key, 50100);
  EXPECT_STREQ(title, "Marc post file");
  vdm_MarcLibioReadHeader(p, &key, title, &st);
  EXPECT_EQ(key, 50200);
  int ints[30];
  vdm_MarcLibioReadInts(p, 30, ints, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ints[29], 30);

  vdm_MarcLibioReadHeader(p, &key, title, &st);
  EXPECT_EQ(key, 50300);
  // The position is taken after the header and before any value, so returning to it later yields
  // 11 and 22 again without rereading the header.
  int64_t pos;
  vdm_MarcLibioGetPos(p, &pos);
  ASSERT_GE(pos, 0);
  // Skipping counts values, not bytes: 11, 22 and 33 are passed and the next read gives 44 in
  // every form.
  vdm_MarcLibioSkip(p, 3, &st);
  EXPECT_EQ(st, 0);
  vdm_MarcLibioReadInts(p, 1, ints, &st);
  EXPECT_EQ(ints[0], 44);
  vdm_MarcLibioReadInts(p, 4, ints, &st);  // runs onto the second formatted line
  EXPECT_EQ((std::vector<int>(ints, ints + 4)), (std::vector<int>{55, 66, 77, 88}));
  float f[3];
  vdm_MarcLibioReadFloats(p, 3, f, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ((std::vector<float>(f, f + 3)), (std::vector<float>{1.5f, -2.25f, 1.0e-5f}));

  // Back to the data of the record.
  vdm_MarcLibioSetPos(p, pos);
  vdm_MarcLibioReadInts(p, 2, ints, &st);
  EXPECT_EQ(ints[1], 22);

  // From here no data are read between headers, so each header read has to pass over the values
  // left unread in its record. The loop ends on status 2.
  vdm_MarcLibioRewind(p);
  std::vector<int> keys;
  for (vdm_MarcLibioReadHeader(p, &key, title, &st); st == 0;
       vdm_MarcLibioReadHeader(p, &key, title, &st))
    keys.push_back(key);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(keys, (std::vector<int>{50100, 50200, 50300, 50400}));
  vdm_MarcLibioClose(p);
  vdm_MarcLibioEnd(p);
}

// Form 1 is formatted text and has no byte order to reverse, so it appears only once.
INSTANTIATE_TEST_SUITE_P(AllForms, MarcForms,
                         ::testing::Values(FormOrder{1, false}, FormOrder{2, false},
                                           FormOrder{2, true}, FormOrder{3, false},
                                           FormOrder{3, true}));

TEST(MarcLibio, FormattedFieldsAndLines)
{
  TempDir tmp;
  MarcImage m(1, false);
  m.Header(50100, "t");
  // D exponents; a 78-character line of six values; an integer with a text.
  m.Text("1.2345678D+01-2.000000d+00\n");
  m.Text("            1            2            3            4            5            6\n");
  m.Text("            7\n");
  m.Text("           42name\n");
  m.Text("          abc\n");
  vdm_MarcLibio* p = vdm_MarcLibioBegin();
  int st, key;
  char title[80];
  vdm_MarcLibioOpen(p, tmp.Write("f.t19", m.Bytes()).c_str(), &st);
  ASSERT_EQ(st, 0);
  vdm_MarcLibioReadHeader(p, &key, title, &st);
  float f[2];
  vdm_MarcLibioReadFloats(p, 2, f, &st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(f[0], 12.345678f);
  EXPECT_FLOAT_EQ(f[1], -2.0f);
  int ints[7];
  // Six fields of 13 characters fill the 78-character line, so the seventh value must come from
  // the next line.
  vdm_MarcLibioReadInts(p, 7, ints, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ints[5], 6);
  EXPECT_EQ(ints[6], 7);
  int v;
  char text[16];
  // The integer takes the first 13 characters and the text follows directly. The line holds only 4
  // of the 8 characters asked for, so the rest is filled with blanks.
  vdm_MarcLibioReadIntChars(p, &v, 8, text, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(v, 42);
  EXPECT_STREQ(text, "name    ");
  vdm_MarcLibioReadInts(p, 1, ints, &st);  // "abc" is no integer
  EXPECT_EQ(st, 1);
  // The refused field is not offered again: the next read meets the end of the file and gives 2,
  // not another 1.
  vdm_MarcLibioReadInts(p, 1, ints, &st);
  EXPECT_EQ(st, 2);
  vdm_MarcLibioClose(p);
  vdm_MarcLibioEnd(p);
}

TEST(MarcLibio, FramingFaultsAndForeignFiles)
{
  TempDir tmp;
  for (bool swap : {false, true}) {
    MarcImage m(3, swap);
    m.Header(50100, "t");
    m.BadFrame({1, 2, 3});
    vdm_MarcLibio* p = vdm_MarcLibioBegin();
    int st, key;
    char title[80];
    vdm_MarcLibioOpen(p, tmp.Write("bad.t16", m.Bytes()).c_str(), &st);
    ASSERT_EQ(st, 0);
    vdm_MarcLibioReadHeader(p, &key, title, &st);
    int ints[3];
    vdm_MarcLibioReadInts(p, 3, ints, &st);
    EXPECT_EQ(st, 1);
    vdm_MarcLibioClose(p);

    // An opening length larger than the rest of the file is refused
    // before anything is read for it.
    std::string huge = MarcImage(3, swap).Bytes();
    MarcImage h(3, swap);
    h.Header(50100, "t");
    std::string bytes = h.Bytes();
    int32_t len = 0x7ffffff0;
    unsigned char b[4];
    std::memcpy(b, &len, 4);
    // Writes the length in the order of the image under test: reversed, byte 3 goes first. Only 16
    // bytes follow it, far fewer than the 2147483632 it announces.
    for (int k = 0; k < 4; ++k) bytes += char(b[swap ? 3 - k : k]);
    bytes += std::string(16, '\1');
    vdm_MarcLibioOpen(p, tmp.Write("huge.t16", bytes).c_str(), &st);
    vdm_MarcLibioReadHeader(p, &key, title, &st);
    vdm_MarcLibioReadInts(p, 1, ints, &st);
    EXPECT_EQ(st, 1);
    // ReadWords hands back its status as the return value, and the refusal still stands on this
    // further read.
    EXPECT_EQ(vdm_MarcLibioReadWords(p, 1, ints), 1);
    vdm_MarcLibioClose(p);
    vdm_MarcLibioEnd(p);
  }
  vdm_MarcLibio* p = vdm_MarcLibioBegin();
  int st;
  vdm_MarcLibioOpen(p, tmp.Write("other.dat", "not a post file at all").c_str(), &st);
  EXPECT_EQ(st, 12);
  // The failed open before this one needs no close; the same handle can be opened again at once.
  vdm_MarcLibioOpen(p, tmp.File("missing.t16").c_str(), &st);
  EXPECT_EQ(st, 6);
  // Form 2 markers without the 50200 record.
  MarcImage m(2, false);
  m.Header(50100, "t");
  vdm_MarcLibioOpen(p, tmp.Write("no50200.t16", m.Bytes()).c_str(), &st);
  EXPECT_EQ(st, 12);
  vdm_MarcLibioEnd(p);
  vdm_MarcLibioEnd(nullptr);
}

TEST(MarcLoc, IncrementPositions)
{
  vdm_MarcLoc* a = vdm_MarcLocBegin();
  vdm_MarcLocDef(a, 5, 7, 8, 9);
  int64_t pos;
  for (int i = 0; i < 5; ++i) {
    vdm_MarcLocGetPos(a, i, &pos);
    EXPECT_EQ(pos, -1);
  }
  // The value needs more than 32 bits, so a position cut to an int anywhere on the way through the
  // copy would show.
  vdm_MarcLocSetPos(a, 2, 1234567890123);
  vdm_MarcLocSetAux(a, 4, 3, 99);
  // Five entries have the indices 0 to 4, so 5 is the first one outside.
  vdm_MarcLocSetPos(a, 5, 1);  // outside: ignored
  int obj;
  vdm_MarcLocSetObject(a, &obj);
  vdm_MarcLoc* b = vdm_MarcLocBegin();
  vdm_MarcLocCopy(b, a);
  int n, x, y, z, v;
  vdm_MarcLocInq(b, &n, &x, &y, &z);
  EXPECT_EQ((std::vector<int>{n, x, y, z}), (std::vector<int>{5, 7, 8, 9}));
  vdm_MarcLocGetPos(b, 2, &pos);
  EXPECT_EQ(pos, 1234567890123);
  vdm_MarcLocGetAux(b, 4, &v, &pos);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(pos, 99);
  void* o;
  vdm_MarcLocGetObject(a, &o);
  EXPECT_EQ(o, &obj);
  vdm_MarcLocEnd(a);
  vdm_MarcLocEnd(b);
  vdm_MarcLocEnd(nullptr);
}

}  // namespace
