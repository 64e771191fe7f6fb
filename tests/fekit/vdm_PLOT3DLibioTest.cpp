// The PLOT3D reader: form and layout detection over files of every form, the text
// tokenizers with their repeat counts and checks, record reads, Mark and Restore, probes.
#include "vdm/vdm_PLOT3DLibio.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Plot3dFixture.h"
#include "TempDir.h"

namespace {

using kittest::TempDir;
using p3dfix::Dims;

struct P3Io {
  vdm_PLOT3DLibio io;
  explicit P3Io(const std::string& path)
  {
    vdm_PLOT3DLibioInit(&io);
    int err = 0;
    vdm_PLOT3DLibioOpen(&io, path.c_str(), &err);
    EXPECT_EQ(err, 0);
  }
  ~P3Io() { vdm_PLOT3DLibioClose(&io); }
};

struct P3CheckResult {
  int err, form, swap, gtype, dim, storage, ngrid;
};

P3CheckResult P3IoCheck(const TempDir& dir, const std::string& bytes, int gtype = 0, int dim = 0,
                        int storage = 0)
{
  P3Io f(dir.Write("check.bin", bytes));
  int ngrid = -1, err = -1;
  vdm_PLOT3DLibioCheck(&f.io, &gtype, &storage, &dim, &ngrid, &err);
  return {err, f.io.form, f.io.swap, gtype, dim, storage, ngrid};
}

TEST(Plot3dLibio, DetectsFormByteOrderGridCountDimensionAndStorage)
{
  TempDir dir;
  const std::vector<Dims> two = {{3, 2, 2}, {2, 2, 2}};
  struct Row {
    const char* what;
    p3dfix::GridSpec spec;
    std::vector<Dims> grids;
    int form, swap, gtype, dim, ngrid;
  };
  auto spec = [](int form, bool swap, bool dbl, bool multi, int dim) {
    p3dfix::GridSpec s;
    s.form = form, s.swap = swap, s.dbl = dbl, s.multi = multi, s.dim = dim;
    return s;
  };
  const Row rows[] = {
      {"plain single precision", spec(0, false, false, true, 3), two, 0, 0, 2, 3, 2},
      {"plain other byte order", spec(0, true, false, true, 3), two, 0, 1, 2, 3, 2},
      {"plain double", spec(0, false, true, true, 3), two, 0, 0, 2, 3, 2},
      {"plain single grid", spec(0, false, false, false, 3), {{4, 3, 2}}, 0, 0, 1, 3, 1},
      {"4-byte markers", spec(1, false, true, true, 3), two, 1, 0, 2, 3, 2},
      {"4-byte markers swapped", spec(1, true, false, true, 3), two, 1, 1, 2, 3, 2},
      {"8-byte markers", spec(2, false, false, true, 3), two, 2, 0, 2, 3, 2},
      {"8-byte markers single grid", spec(2, true, true, false, 3), {{3, 3, 3}}, 2, 1, 1, 3, 1},
      {"white-space text", spec(3, false, false, true, 3), two, 3, 0, 2, 3, 2},
      {"white-space text 2-D",
       spec(3, false, false, true, 2),
       {{3, 4, 1}, {3, 4, 1}},
       3,
       0,
       2,
       2,
       2},
      {"text single 2-D grid", spec(3, false, false, false, 2), {{3, 2, 1}}, 3, 0, 1, 2, 1},
      {"comma text", spec(4, false, false, true, 3), two, 4, 0, 2, 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const P3CheckResult c = P3IoCheck(dir, p3dfix::GridFile(r.spec, r.grids));
    EXPECT_EQ(c.err, 0);
    EXPECT_EQ(c.form, r.form);
    EXPECT_EQ(c.swap, r.swap);
    EXPECT_EQ(c.gtype, r.gtype);
    EXPECT_EQ(c.dim, r.dim);
    EXPECT_EQ(c.storage, 1);
    EXPECT_EQ(c.ngrid, r.ngrid);
  }
  // Node, triangle and tetrahedron counts 5, 0, 7 read as an unstructured grid.
  p3dfix::Unstructured u{5, {}, std::vector<std::vector<int>>(7, {1, 2, 3, 4})};
  const P3CheckResult c = P3IoCheck(dir, p3dfix::UnstructuredFile(0, false, false, false, {u}));
  EXPECT_EQ(c.err, 0);
  EXPECT_EQ(c.gtype, 1);
  EXPECT_EQ(c.dim, 3);
  EXPECT_EQ(c.storage, 3);
}

TEST(Plot3dLibio, ContentAndMarkerTests)
{
  TempDir dir;
  // A tab makes a text file binary; a star makes it comma text.
  EXPECT_EQ(P3IoCheck(dir, "2\t3 4\n").form, 0);
  EXPECT_EQ(P3IoCheck(dir, "4 3*1.0\n").form, 4);
  // A big-endian 1 sets the swap flag and reads as 1.
  const std::string be1("\x00\x00\x00\x01\x00\x00\x00\x05\x00\x00\x00\x05\x00\x00\x00\x05", 16);
  P3CheckResult c = P3IoCheck(dir, be1);
  EXPECT_EQ(c.err, 0);
  EXPECT_EQ(c.swap, 1);
  EXPECT_EQ(c.ngrid, 1);
  EXPECT_EQ(c.gtype, 2);
  // A first word that is no count in either byte order fails.
  EXPECT_EQ(P3IoCheck(dir, std::string("\xff\xff\xff\x7f\0\0\0\0", 8)).err, 1);
  // Two valid records with 4-byte markers and then anything.
  p3dfix::Writer w(1, false, false);
  w.Begin();
  w.Int(1);
  w.End();
  w.Begin();
  w.Int(2);
  w.Int(2);
  w.Int(2);
  w.End();
  EXPECT_EQ(P3IoCheck(dir, w.Bytes() + std::string("\x07\x00\x00", 3)).form, 1);
  // Given dimension 3 and planes: form and grid count detected, the storage kept.
  p3dfix::GridSpec s;
  s.planes = true;
  c = P3IoCheck(dir, p3dfix::GridFile(s, {{2, 2, 3}}), 0, 3, 2);
  EXPECT_EQ(c.gtype, 2);
  EXPECT_EQ(c.dim, 3);
  EXPECT_EQ(c.storage, 2);
  c = P3IoCheck(dir, p3dfix::GridFile(s, {{2, 2, 3}}), 0, 3, 3);
  EXPECT_EQ(c.storage, 3);
}

// The values a text of the given form gives, ints or reals.
struct P3TextRead {
  std::vector<int> ints;
  std::vector<float> reals;
  int err = 0;
};

P3TextRead P3ReadText(const TempDir& dir, int form, const std::string& text, int n, bool reals)
{
  P3Io f(dir.Write("text.txt", text));
  f.io.form = form;
  P3TextRead r;
  if (reals) {
    r.reals.assign(size_t(n), -99.0f);
    vdm_PLOT3DLibioReadReals(&f.io, n, r.reals.data(), &r.err);
  } else {
    r.ints.assign(size_t(n), -99);
    vdm_PLOT3DLibioReadInts(&f.io, n, r.ints.data(), &r.err);
  }
  return r;
}

TEST(Plot3dLibio, TextTokensRepeatsAndIntegerChecks)
{
  TempDir dir;
  // Whatever the process locale, numbers are read with a point.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  P3TextRead r = P3ReadText(dir, 4, "3*0.5,1.0\n", 4, true);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.reals, (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
  r = P3ReadText(dir, 4, "12,\n7\n", 2, false);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.ints, (std::vector<int>{12, 7}));
  r = P3ReadText(dir, 4, "2*4, 5,\r\n\n6\r\n", 4, false);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.ints, (std::vector<int>{4, 4, 5, 6}));
  r = P3ReadText(dir, 4, "1,2.5\n", 2, false);
  EXPECT_EQ(r.err, 1);
  EXPECT_EQ(r.ints[0], 1);
  r = P3ReadText(dir, 3, "2.0 3", 2, false);
  EXPECT_EQ(r.err, 1);
  r = P3ReadText(dir, 3, "1500000 4", 2, false);
  EXPECT_EQ(r.err, 1);
  EXPECT_EQ(r.ints, (std::vector<int>{1500000, 4}));
  r = P3ReadText(dir, 3, "0e5 3", 2, false);
  EXPECT_EQ(r.err, 0);
  r = P3ReadText(dir, 3, " 1.5e2\n-2.25D1 +3\n", 3, true);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.reals, (std::vector<float>{150.0f, -22.5f, 3.0f}));
  r = P3ReadText(dir, 3, "1.0 x", 2, true);
  EXPECT_EQ(r.err, 1);
  r = P3ReadText(dir, 3, "1.0", 2, true);
  EXPECT_EQ(r.err, 1);
  // A token longer than 255 characters fails rather than being split.
  r = P3ReadText(dir, 3, std::string(300, '1'), 1, false);
  EXPECT_EQ(r.err, 1);
  std::setlocale(LC_NUMERIC, before.c_str());
}

// Long runs of reals are parsed in blocks of the file; wherever a block ends (inside a
// token, on the blank after it, in a CR LF), the values and the place the next read starts
// are those of reading one token at a time.
TEST(Plot3dLibio, LongRealRunsReadAsTokensOneByOne)
{
  TempDir dir;
  const char* forms[] = {"1.5e2", "-2.25D1", "+3", "0.125", "7", "-0.5d-3", "12345.678"};
  const char* blanks[] = {" ", "\n", "\r\n", "\t", "   ", " \f\v"};
  for (int shift = 0; shift < 9; ++shift) {
    std::string text(size_t(shift), ' ');
    const int n = 40000;
    for (int k = 0; k < n; ++k) {
      text += forms[(k * 7 + shift) % 7];
      text += blanks[(k * 5 + k / 3) % 6];
    }
    text += "42\n";
    const std::string path = dir.Write("run.txt", text);
    P3Io whole(path), single(path);
    whole.io.form = single.io.form = 3;
    std::vector<float> got(size_t(n), -99.0f), want(size_t(n), -99.0f);
    int err = -1;
    vdm_PLOT3DLibioReadReals(&whole.io, n, got.data(), &err);
    ASSERT_EQ(err, 0) << shift;
    for (int k = 0; k < n && err == 0; ++k)
      vdm_PLOT3DLibioReadReals(&single.io, 1, &want[size_t(k)], &err);
    ASSERT_EQ(err, 0) << shift;
    EXPECT_EQ(got, want) << shift;
    int64_t at = -1, atSingle = -2;
    vdm_PLOT3DLibioTell(&whole.io, &at);
    vdm_PLOT3DLibioTell(&single.io, &atSingle);
    EXPECT_EQ(at, atSingle) << shift;
    int last = 0;
    vdm_PLOT3DLibioReadInts(&whole.io, 1, &last, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(last, 42);
  }
  // A run the file cannot fill, a bad token and an over-long token inside a run all fail.
  std::string text;
  for (int k = 0; k < 3000; ++k) text += "1.25 ";
  EXPECT_EQ(P3ReadText(dir, 3, text, 3001, true).err, 1);
  std::string bad = text + "x " + text;
  EXPECT_EQ(P3ReadText(dir, 3, bad, 6001, true).err, 1);
  std::string longToken = text + std::string(300, '1') + " " + text;
  EXPECT_EQ(P3ReadText(dir, 3, longToken, 6001, true).err, 1);
  const P3TextRead ok = P3ReadText(dir, 3, text, 3000, true);
  EXPECT_EQ(ok.err, 0);
  EXPECT_EQ(ok.reals.back(), 1.25f);
}

TEST(Plot3dLibio, RecordsMarkRestoreAndProbes)
{
  TempDir dir;
  p3dfix::Writer w(2, true, true);
  w.Begin();
  w.Int(7);
  w.Int(8);
  w.End();
  w.Begin();
  w.Real(1.5);
  w.Real(std::numeric_limits<double>::quiet_NaN());
  w.Real(2e11);
  w.End();
  P3Io f(dir.Write("rec.bin", w.Bytes()));
  f.io.form = 2;
  f.io.swap = 1;
  f.io.single = 0;
  int v[3] = {0, 0, 0}, err = 0, ok = -1;
  // A piece past the record's end fails.
  vdm_PLOT3DLibioProbeInts(&f.io, 10, 3, v, &ok);
  EXPECT_EQ(ok, 0);
  vdm_PLOT3DLibioProbeInts(&f.io, 7, 2, v, &ok);
  EXPECT_EQ(ok, 0);
  vdm_PLOT3DLibioProbeInts(&f.io, 8, 2, v, &ok);
  EXPECT_EQ(ok, 1);
  vdm_PLOT3DLibioReadInts(&f.io, 1, v, &err);
  vdm_PLOT3DLibioMark(&f.io);
  vdm_PLOT3DLibioReadInts(&f.io, 1, v + 1, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(v[1], 8);
  vdm_PLOT3DLibioRestore(&f.io);
  vdm_PLOT3DLibioReadInts(&f.io, 1, v + 2, &err);
  EXPECT_EQ(v[2], 8);
  double d[3];
  vdm_PLOT3DLibioProbeReals(&f.io, 1e10, 2, d, &ok);
  EXPECT_EQ(ok, 1);  // NaN passes
  vdm_PLOT3DLibioProbeReals(&f.io, 1e10, 3, d, &ok);
  EXPECT_EQ(ok, 0);
  vdm_PLOT3DLibioReadReals(&f.io, 3, d, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[2], 2e11);
  // Both records used up: nothing more to read.
  vdm_PLOT3DLibioReadInts(&f.io, 1, v, &err);
  EXPECT_EQ(err, 1);

  // Comma text: Mark and Restore keep the line and the repeat count.
  P3Io t(dir.Write("marks.txt", "3*2,9\n"));
  t.io.form = 4;
  vdm_PLOT3DLibioReadInts(&t.io, 1, v, &err);
  vdm_PLOT3DLibioMark(&t.io);
  vdm_PLOT3DLibioReadInts(&t.io, 3, v, &err);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{2, 2, 9}));
  vdm_PLOT3DLibioRestore(&t.io);
  vdm_PLOT3DLibioReadInts(&t.io, 3, v, &err);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{2, 2, 9}));
}

}  // namespace
