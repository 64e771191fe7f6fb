// The contribution, acoustic power and buckling tables of OUTPUT2 files:
// what each identification record declares, and the values read back in
// file order.
#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Op2Words;
using kittest::TempDir;

using ContribLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

ContribLib ContribOpen(const std::string& path)
{
  ContribLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// A real of the file's word size as a word.
int64_t CtReal(int ws, double v)
{
  Op2Words w{{}, ws};
  w.F(v);
  return w.w[0];
}

int64_t CtText(const char* four)
{
  Op2Words w{{}, 4};
  w.T(four);
  return w.w[0];
}

// An identification record: approach 5 (frequencies), the table code word,
// subcase 1, the response point (grid * 10 + component), words 5 and 6,
// the response kind, the format code, the words per entry and words 10 to
// 12; the rest 0.
struct CtIdent {
  int tableword = 44, type = 1, point = 33, response = 1, format = 1, width = 3;
  int64_t word5 = 0, word6 = 0;
  int word10 = 0, word11 = 0, word12 = 0, approach = 5, subcase = 1;
  std::vector<int64_t> Words() const
  {
    std::vector<int64_t> w(146, 0);
    w[0] = approach * 10 + 1;
    w[1] = tableword;
    w[2] = type;
    w[3] = subcase;
    w[4] = point;
    w[5] = word5;
    w[6] = word6;
    w[7] = response;
    w[8] = format;
    w[9] = width;
    w[10] = word10;
    w[11] = word11;
    w[12] = word12;
    return w;
  }
};

// Four grid points and a tetrahedron, then the tables.
Op2Image ContribFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, ws);

  // Modal contributions to the z displacement of grid 3 at 10 Hz: three
  // entries taken of four, one of mode 0; the same frequency again, a
  // record at 0 Hz and one at 20 Hz.
  CtIdent mc;
  mc.word5 = CtReal(ws, 10.0);
  mc.word10 = 3;
  Op2Words e{{}, ws};
  e.I(1).I(0).F(1.5).I(0).I(0).F(9.0).I(3).I(0).F(3.5).I(4).I(0).F(4.5);
  CtIdent mc0 = mc, mc20 = mc;
  mc0.word5 = CtReal(ws, 0.0);
  mc20.word5 = CtReal(ws, 20.0);
  img.Block("OUGMC1  ", {mc.Words(), e.w, mc.Words(), e.w, mc0.Words(), e.w, mc20.Words(), e.w});

  // Panel contributions (complex, real and imaginary) to the pressure of
  // fluid point 5 at 10 Hz; the panel named "0" lists nothing.
  CtIdent pc;
  pc.tableword = 1049;
  pc.point = 50;
  pc.format = 2;
  pc.width = 4;
  pc.word5 = CtReal(ws, 10.0);
  Op2Words p{{}, ws};
  p.I(CtText("WALL")).I(CtText("A   ")).F(1.0).F(-1.0);
  p.I(CtText("0   ")).I(CtText("    ")).F(8.0).F(8.0);
  p.I(CtText("ROOF")).I(CtText("    ")).F(2.0).F(-2.0);
  img.Block("OUGPC1  ", {pc.Words(), p.w});

  // Grid contributions in magnitude and phase: grid 99 is not in the model.
  CtIdent gc = pc;
  gc.tableword = 1050;
  gc.point = 32;
  gc.format = 3;
  Op2Words g{{}, ws};
  g.I(2).I(0).F(7.0).F(70.0).I(99).I(0).F(8.0).F(80.0).I(4).I(0).F(9.0).F(90.0);
  img.Block("OUGGC1  ", {gc.Words(), g.w});

  // Sort-2 modal contributions of mode 7 (12.5 Hz) over three
  // frequencies, one entry at 0 Hz dropped.
  CtIdent m2;
  m2.tableword = 2044;
  m2.word5 = 7;
  m2.word6 = CtReal(ws, 12.5);
  Op2Words h{{}, ws};
  h.F(5.0).I(0).F(0.5).F(0.0).I(0).F(9.0).F(6.0).I(0).F(0.6).F(7.0).I(0).F(0.7);
  img.Block("OUGMC2  ", {m2.Words(), h.w});

  // Acoustic power of sets 12 and 13 over two frequencies.
  CtIdent pw;
  pw.tableword = 2001;
  pw.point = 12;
  pw.width = 2;
  CtIdent pw13 = pw;
  pw13.point = 13;
  Op2Words a{{}, ws}, b{{}, ws};
  a.F(100.0).F(1.25).F(200.0).F(2.25);
  b.F(100.0).F(3.25).F(200.0).F(4.25);
  img.Block("OACPWR2 ", {pw.Words(), a.w, pw13.Words(), b.w});

  // Buckling: three arc-length steps with their load factors.
  CtIdent bk;
  bk.tableword = 1;
  bk.approach = 1;
  bk.subcase = 4;
  Op2Words c{{}, ws};
  c.I(1).F(0.1).F(0.25).I(2).F(0.2).F(0.5).I(3).F(0.3).F(0.75);
  img.Block("OBCKL   ", {bk.Words(), c.w});
  img.EndOfData();
  return img;
}

// A dataset read whole: complex datasets give two floats a value.
std::vector<float> CtRead(vdm_NASLib* lib, int idst)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  // Room for the widest values (complex doubles) whatever the type.
  std::vector<double> room(2 * static_cast<size_t>(lrec) + 2);
  vdm_NASLibReadDataset(lib, idst, room.data());
  const float* f = reinterpret_cast<const float*>(room.data());
  return std::vector<float>(f, f + (type == 6 ? 2 * lrec : lrec));
}

std::vector<int> CtReadInts(vdm_NASLib* lib, int idst)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  std::vector<int> v(static_cast<size_t>(lrec));
  vdm_NASLibReadDataset(lib, idst, v.data());
  return v;
}

// The text of an attribute, "" when the dataset has none of that name.
std::string CtAttText(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttText(lib, idst, att);
}

float CtAttFloat(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttValue<float>(lib, idst, att);
}

int CtCount(const std::map<std::string, int>& ds, const std::string& prefix)
{
  int n = 0;
  for (const auto& [name, i] : ds) n += name.rfind(prefix, 0) == 0;
  return n;
}

TEST(NASLibContrib, TablesDeclareAndReadInEveryLayout)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    ContribLib owner = ContribOpen(dir.Write("c.op2", ContribFixture(ws, false).Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    std::string all;
    for (const auto& [name, i] : ds) all += name + " ";
    SCOPED_TRACE(all);

    // Modal contributions: the repeated 10 Hz shares step 1 (a unique
    // name), 0 Hz declares nothing, 20 Hz is step 2; the modes taken are 1
    // and 3 (mode 0 passed over, the fourth entry beyond the three taken).
    const std::string mc = "D.[TZ,ABS,Node=3].MOD:1:1";
    ASSERT_TRUE(ds.count(mc));
    ASSERT_TRUE(ds.count("D.[TZ,ABS,Node=3].MOD:1:2"));
    EXPECT_EQ(CtCount(ds, "D.[TZ,ABS,Node=3].MOD:1:1"), 2);
    EXPECT_EQ(CtCount(ds, "D.[TZ,ABS,Node=3].MOD:"), 3);
    EXPECT_EQ(CtRead(lib, ds[mc]), (std::vector<float>{1.5f, 3.5f}));
    EXPECT_FLOAT_EQ(CtAttFloat(lib, ds[mc], "Frequency"), 10.0f);
    EXPECT_EQ(CtAttText(lib, ds[mc], "DataSource"), "OUGMC1");
    const std::string modes = CtAttText(lib, ds[mc], "Link.Index");
    ASSERT_TRUE(ds.count(modes)) << modes;
    EXPECT_EQ(CtReadInts(lib, ds[modes]), (std::vector<int>{1, 3}));

    // Panel contributions: one complex dataset over the two named panels.
    const std::string pc = "PRES.[ABS,MODAL,Node=5].PNL:1:1";
    ASSERT_TRUE(ds.count(pc));
    EXPECT_EQ(CtRead(lib, ds[pc]), (std::vector<float>{1, -1, 2, -2}));
    EXPECT_EQ(CtAttText(lib, ds[pc], "Complex"), "RealImaginary");
    EXPECT_TRUE(ds.count(CtAttText(lib, ds[pc], "Link.Name")));

    // Grid contributions: magnitude and phase datasets over grids 2 and 4.
    const std::string gc = "D.[TY,ABS,MODAL,Node=3].N:1:1";
    ASSERT_TRUE(ds.count(gc));
    EXPECT_EQ(CtRead(lib, ds[gc]), (std::vector<float>{7, 9}));
    ASSERT_EQ(CtCount(ds, "D.[TY,ABS,MODAL,Node=3].I.N:1:1"), 1);
    for (const auto& [name, i] : ds)
      if (name.rfind("D.[TY,ABS,MODAL,Node=3].I.N:1:1", 0) == 0)
        EXPECT_EQ(CtRead(lib, i), (std::vector<float>{70, 90}));
    EXPECT_EQ(CtAttText(lib, ds[gc], "Complex"), "Magnitude");

    // Sort-2 modal contributions: three steps with their frequencies.
    const std::string m2 = "HIST.D.[TZ,ABS,Node=3].MOD:1:7";
    ASSERT_TRUE(ds.count(m2));
    EXPECT_EQ(CtRead(lib, ds[m2]), (std::vector<float>{0.5f, 0.6f, 0.7f}));
    const std::string freqs = CtAttText(lib, ds[m2], "Link.Frequency");
    ASSERT_TRUE(ds.count(freqs)) << freqs;
    EXPECT_EQ(CtRead(lib, ds[freqs]), (std::vector<float>{5, 6, 7}));
    EXPECT_FLOAT_EQ(CtAttFloat(lib, ds[m2], "Frequency"), 12.5f);

    // Acoustic power per set; each dataset reads its own set's table.
    const std::string p12 = "HIST.POWER.[ACOUSTIC,Set=12].T:1";
    ASSERT_TRUE(ds.count(p12));
    EXPECT_EQ(CtRead(lib, ds[p12]), (std::vector<float>{1.25f, 2.25f}));
    for (const auto& [name, i] : ds)
      if (name.rfind("HIST.POWER.[ACOUSTIC,Set=13].T:1", 0) == 0)
        EXPECT_EQ(CtRead(lib, i), (std::vector<float>{3.25f, 4.25f}));
    EXPECT_EQ(CtCount(ds, "HIST.POWER.[ACOUSTIC,Set=13].T:1"), 1);

    // Buckling: the load factors of the arc-length steps.
    ASSERT_TRUE(ds.count("HIST.LOAD_FACT.T:4"));
    const int bk = ds["HIST.LOAD_FACT.T:4"];
    EXPECT_EQ(CtRead(lib, bk), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    const std::string arcs = CtAttText(lib, bk, "Link.ArcLength");
    ASSERT_TRUE(ds.count(arcs)) << arcs;
    EXPECT_EQ(CtRead(lib, ds[arcs]), (std::vector<float>{0.1f, 0.2f, 0.3f}));
  }
}

// Every prefix of the fixture opens or fails cleanly, and every dataset it
// declared reads back within its size.
TEST(NASLibContrib, TruncatedCopies)
{
  TempDir dir{TempDir::InMemory{}};
  const Op2Image image = ContribFixture(4, false);
  const std::string& bytes = image.Bytes();
  if (const char* seeds = std::getenv("PX_OP2_GRID_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_contrib4", std::ios::binary) << bytes;
  for (size_t len : image.CutLengths()) {
    SCOPED_TRACE(len);
    ErrorRecorder rec;
    ContribLib lib = ContribOpen(dir.Write("t.op2", bytes.substr(0, len)));
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get())) CtRead(lib.get(), i);
    vdm_NASLibError(lib.get());
  }
}

}  // namespace
