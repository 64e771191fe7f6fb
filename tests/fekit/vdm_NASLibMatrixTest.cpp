// Eigenvalue tables and modal matrices of OUTPUT2 files: the mode and
// matrix datasets they declare and the values read back, in every word
// size and byte order, on a real frequency-response file, and on every
// prefix of the fixture.
#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::Op2Image;
using kittest::Op2Words;
using kittest::TempDir;

using EigenLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

EigenLib EigenOpen(const std::string& path)
{
  EigenLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// An eigenvalue table's identification record: table code 7 (real) or 9
// (complex), subcase, words per entry, and word 22 (the harmonic type).
std::vector<int64_t> EigenIdent(int ws, int tablecode, int subcase, int width, int type = 0)
{
  Op2Words id{{}, ws};
  id.I(21).I(tablecode).I(0).I(subcase);
  while (id.w.size() < 9) id.I(0);
  id.I(width);
  while (id.w.size() < 22) id.I(0);
  id.I(type).I(0).I(0).I(3).I(1);
  while (id.w.size() < 146) id.T("    ");
  return id.w;
}

// Three real modes: mode, order, eigenvalue, radians, cycles, mass and
// stiffness; mode m has frequency 1.5 m, mass 10 m, stiffness 100 m and
// order 4 - m.
std::vector<int64_t> RealModes(int ws)
{
  Op2Words e{{}, ws};
  for (int m = 1; m <= 3; ++m) e.I(m).I(4 - m).F(m * m).F(m).F(1.5 * m).F(10 * m).F(100 * m);
  return e.w;
}

// Two complex modes: mode, order, real and imaginary eigenvalue,
// frequency, damping.
std::vector<int64_t> ComplexModes(int ws)
{
  Op2Words e{{}, ws};
  for (int m = 1; m <= 2; ++m) e.I(m).I(m).F(-0.1 * m).F(6.0 * m).F(2.5 * m).F(0.01 * m);
  return e.w;
}

// A matrix column record of runs: the first row, then the terms (doubles
// in both word sizes: two words each in 4-byte files).
std::vector<int64_t> MatrixRun(const Op2Image& img, int firstrow, const std::vector<double>& v)
{
  std::vector<int64_t> w{firstrow};
  for (double x : v) {
    if (img.WordSize() == 8) {
      int64_t b;
      std::memcpy(&b, &x, 8);
      w.push_back(b);
    } else {
      img.PushDouble(&w, x);
    }
  }
  return w;
}

// A matrix block of real doubles: one logical record per column.
void MatrixBlock(Op2Image* img, const std::string& name8, int n, int form,
                 const std::vector<std::vector<std::vector<int64_t>>>& columns)
{
  img->Head(name8, {101, n, n, form, 2, 1, 0}, {170, 170});
  int64_t recno = -4;
  for (const auto& c : columns) img->Logical(c, recno--, 1);
  img->Tail();
}

// Four grids and a tetrahedron, two real eigenvalue tables (the second of
// id 0 again), a fluid one, a complex one, a symmetric stiffness matrix
// written as full columns with an empty first column, a diagonal mass
// matrix and a square damping matrix split into runs.
Op2Image EigenFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("MSC     ");
  kittest::Op2OneTetrahedron(img, ws);
  img.Block("LAMA    ", {EigenIdent(ws, 7, 1, 7), RealModes(ws)});
  img.Block("LAMA    ", {EigenIdent(ws, 7, 1, 7), RealModes(ws)});
  img.Block("LAMAF   ", {EigenIdent(ws, 7, 1, 7), RealModes(ws)});
  img.Block("CLAMA   ", {EigenIdent(ws, 9, 1, 6), ComplexModes(ws)});
  MatrixBlock(&img, "KHH     ", 3, 6,
              {{}, {MatrixRun(img, 1, {1, 4, 5})}, {MatrixRun(img, 1, {2, 5, 6})}});
  MatrixBlock(&img, "MHH     ", 3, 3,
              {{MatrixRun(img, 1, {7})}, {MatrixRun(img, 2, {8})}, {MatrixRun(img, 3, {9})}});
  MatrixBlock(&img, "BHH     ", 2, 1,
              {{MatrixRun(img, 1, {1}), MatrixRun(img, 2, {2})}, {MatrixRun(img, 1, {3, 4})}});
  img.EndOfData();
  return img;
}

template <typename T>
std::vector<T> ReadAs(vdm_NASLib* lib, int idst, size_t perterm = 1)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  std::vector<T> v(size_t(lrec) * perterm);
  vdm_NASLibReadDataset(lib, idst, v.data());
  return v;
}

TEST(NASLibEigen, ModeDatasetsAndMatricesInEveryLayout)
{
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      TempDir dir;
      const std::string path = dir.Write("m.op2", EigenFixture(ws, swap).Bytes());
      EigenLib owner = EigenOpen(path);
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      auto ds = kittest::Op2DatasetIndex(lib);
      // One set of mode datasets for the two plain tables of id 0, one for
      // the fluid table, one for the complex table (names without an id).
      int freq = 0;
      for (const auto& [name, i] : ds) freq += name.rfind("FREQ.", 0) == 0;
      EXPECT_EQ(freq, 3);
      for (const char* name : {"FREQ.MOD", "MASS.MOD", "STIFF.MOD", "ORDER.MOD", "FREQ.[FLUID].MOD",
                               "DAMP.MOD", "K_MAT.[MODAL].D", "M_MAT.[MODAL].D", "D_MAT.[MODAL].D"})
        ASSERT_TRUE(ds.count(name)) << name;
      EXPECT_EQ(ReadAs<float>(lib, ds["FREQ.MOD"]), (std::vector<float>{1.5f, 3.0f, 4.5f}));
      EXPECT_EQ(ReadAs<float>(lib, ds["MASS.MOD"]), (std::vector<float>{10, 20, 30}));
      EXPECT_EQ(ReadAs<float>(lib, ds["STIFF.MOD"]), (std::vector<float>{100, 200, 300}));
      EXPECT_EQ(ReadAs<int>(lib, ds["ORDER.MOD"]), (std::vector<int>{3, 2, 1}));
      const std::vector<float> damp = ReadAs<float>(lib, ds["DAMP.MOD"]);
      ASSERT_EQ(damp.size(), 2u);  // the complex table's own two modes
      EXPECT_FLOAT_EQ(damp[0], 0.01f);
      EXPECT_FLOAT_EQ(damp[1], 0.02f);
      // The symmetric matrix keeps its lower triangle row by row; terms
      // above the diagonal and the empty first column give nothing.
      EXPECT_EQ(ReadAs<double>(lib, ds["K_MAT.[MODAL].D"]),
                (std::vector<double>{0, 0, 4, 0, 5, 6}));
      EXPECT_EQ(ReadAs<double>(lib, ds["M_MAT.[MODAL].D"]), (std::vector<double>{7, 8, 9}));
      // The square matrix by columns, from runs that start anywhere.
      EXPECT_EQ(ReadAs<double>(lib, ds["D_MAT.[MODAL].D"]), (std::vector<double>{1, 2, 3, 4}));
    }
  }
}

// A table of id 0 after an earlier one of id 0 is not declared again,
// while tables of their own ids each get their datasets: in a file of a
// later dialect the subcase and the harmonic of cyclic tables name them.
TEST(NASLibEigen, TablesOfTheirOwnIdsAndHarmonics)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  img.Block("LAMA    ", {EigenIdent(4, 7, 4, 7), RealModes(4)});
  img.Block("LAMA    ", {EigenIdent(4, 7, 5, 7, 2), RealModes(4)});
  img.Block("LAMAS   ", {EigenIdent(4, 7, 6, 7), RealModes(4)});
  // A table whose part lists no mode declares nothing.
  img.Block("LAMA    ", {EigenIdent(4, 7, 9, 7)});
  img.EndOfData();
  TempDir dir;
  EigenLib owner = EigenOpen(dir.Write("h.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  for (const char* name :
       {"FREQ.MOD:4", "ORDER.MOD:4", "FREQ.[COS,Harmonic=3].MOD:5", "FREQ.[STRUCT].MOD:6"})
    EXPECT_TRUE(ds.count(name)) << name;
  EXPECT_EQ(ReadAs<float>(lib, ds["FREQ.MOD:4"]), (std::vector<float>{1.5f, 3.0f, 4.5f}));
  for (const auto& [name, i] : ds) EXPECT_EQ(name.find("MOD:9"), std::string::npos) << name;
}

// Every prefix of the fixture opens or fails cleanly, and every dataset
// it declared reads back within its record length.
TEST(NASLibEigen, TruncatedCopies)
{
  TempDir dir{TempDir::InMemory{}};
  if (const char* seeds = std::getenv("PX_OP2_EIGEN_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_eigen4", std::ios::binary)
        << EigenFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_eigen8_swapped", std::ios::binary)
        << EigenFixture(8, true).Bytes();
  }
  for (int ws : {4, 8}) {
    const Op2Image image = EigenFixture(ws, ws == 8);
    const std::string& bytes = image.Bytes();
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      const std::string path = dir.Write("t.op2", bytes.substr(0, len));
      kittest::ErrorRecorder rec;
      EigenLib lib = EigenOpen(path);
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
        if (name.find(".MOD") != std::string::npos || name.find(".D") != std::string::npos)
          ReadAs<double>(lib.get(), i, 2);
      vdm_NASLibError(lib.get());
    }
  }
}

std::string EigenRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

// The bytes of a real file from the data block named first up to the data
// block named next (little-endian, 8-byte words: names four characters a
// word), or "" when the file lacks them.
std::string RealBlocks(const std::string& path, const std::string& first, const std::string& next)
{
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<size_t> at;
  for (size_t off = 0; off + 4 <= d.size();) {
    uint32_t n = 0;
    std::memcpy(&n, d.data() + off, 4);
    if (off + 8 + n > d.size()) break;
    at.push_back(off);
    off += 8 + n;
  }
  auto nameat = [&](const std::string& name) -> size_t {
    for (size_t i = 1; i < at.size(); ++i) {
      uint32_t n = 0;
      std::memcpy(&n, d.data() + at[i], 4);
      if (n == 16 && d.compare(at[i] + 4, 4, name, 0, 4) == 0 &&
          d.compare(at[i] + 12, 4, name, 4, 4) == 0)
        return i;
    }
    return 0;
  };
  const size_t a = nameat(first), b = nameat(next);
  if (!a || b <= a) return "";
  return d.substr(at[a - 1], at[b - 1] - at[a - 1]);
}

// The modal damping and stiffness matrices of the real frequency-response
// file (13 modes, 8-byte words), copied behind a small model since the
// file's own model has ids beyond 32 bits: the stiffness is diagonal with
// six rigid modes and the damping a full symmetric matrix written as full
// columns.
TEST(NASLibEigenRealFiles, ModalMatricesOfTheFrequencyResponseFile)
{
  const std::string path = EigenRealDir() + "/nastran_op2/sdr11se_s2dclg.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  const std::string blocks = RealBlocks(path, "BHH     ", "BOUGV1  ");
  ASSERT_FALSE(blocks.empty());
  Op2Image img(8, false);
  img.Label("NX2019.2");
  kittest::Op2OneTetrahedron(img, 8);
  TempDir dir;
  Op2Image end(8, false);
  end.EndOfData();
  const std::string file = dir.Write("real.op2", img.Bytes() + blocks + end.Bytes());
  EigenLib owner = EigenOpen(file);
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("K_MAT.[MODAL].D"));
  ASSERT_TRUE(ds.count("D_MAT.[MODAL].D"));
  const std::vector<double> k = ReadAs<double>(lib, ds["K_MAT.[MODAL].D"]);
  const std::vector<double> b = ReadAs<double>(lib, ds["D_MAT.[MODAL].D"]);
  ASSERT_EQ(k.size(), 91u);
  ASSERT_EQ(b.size(), 91u);
  auto at = [](int row, int col) { return size_t(row * (row - 1) / 2 + col - 1); };
  for (int r = 1; r <= 13; ++r)
    for (int c = 1; c <= r; ++c)
      if (r != c || r <= 6) EXPECT_EQ(k[at(r, c)], 0.0) << r << " " << c;
  EXPECT_DOUBLE_EQ(k[at(7, 7)], 45.32256308779124);
  EXPECT_DOUBLE_EQ(k[at(13, 13)], 5540.825141443759);
  EXPECT_DOUBLE_EQ(b[at(7, 7)], 0.21407032155869837);
  EXPECT_DOUBLE_EQ(b[at(8, 7)], -0.04330257082599086);
  EXPECT_DOUBLE_EQ(b[at(8, 8)], 0.5538857404233322);
  EXPECT_DOUBLE_EQ(b[at(9, 9)], 0.4618400370717867);
}

}  // namespace

namespace {

// A matrix record of an external superelement: five words (the fifth the
// precision), four more, then per column its head (grid, component), its
// terms (grid, component, value) and an end pair; an end pair closes the
// matrix.
std::vector<int64_t> ExtMatrix(
    const Op2Image& img, int precision,
    const std::vector<std::pair<std::pair<int, int>, std::vector<std::pair<int, double>>>>& columns)
{
  Op2Words w{{120, 1, 120, 0, 0, 0, 0, precision, 0, 0, 0, 0}, img.WordSize()};
  for (const auto& [head, terms] : columns) {
    w.I(head.first).I(head.second);
    for (const auto& [grid, value] : terms) {
      w.I(grid).I(1);
      if (precision == 2 && img.WordSize() == 4)
        img.PushDouble(&w.w, value);
      else
        w.F(value);
    }
    w.I(-1).I(-1);
  }
  w.I(-1).I(-1);
  return w.w;
}

// The directory lists the stiffness and the mass matrix; the first
// unnamed block holds the stiffness (double precision, two columns) after
// a column record, the second the mass (single precision, one column); a
// named damping block gives its rows by its terms; a block without a
// matrix record declares nothing.
Op2Image ExtFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, ws);
  // Text words hold their characters in file order.
  auto chars = [&](const char* four) {
    unsigned char file[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(file, four, 4);
    uint64_t v = 0;
    for (int b = 0; b < ws; ++b) v |= uint64_t(file[swap ? ws - 1 - b : b]) << (8 * b);
    return int64_t(v);
  };
  Op2Words dir{{chars("MATK"), chars("    "), chars("MATM"), chars("    ")}, ws};
  img.Block("XSOP2DIR", {dir.w});
  Op2Words columns{{1, 1, 1}, ws};
  for (int k = 0; k < 16; ++k) columns.I(k);
  img.Block("EXTDB   ",
            {columns.w, ExtMatrix(img, 2, {{{1, 1}, {{1, 10}}}, {{1, 2}, {{1, 11}, {2, 12}}}})});
  img.Block("EXTDB   ", {ExtMatrix(img, 1, {{{2, 3}, {{1, 20}, {2, 21}}}})});
  img.Block("MATV    ", {ExtMatrix(img, 1, {{{4, 6}, {{3, 30}, {4, 31}}}})});
  img.Block("EXTDB   ", {columns.w});
  img.EndOfData();
  return img;
}

std::vector<int> ExtInts(vdm_NASLib* lib, int idst)
{
  return ReadAs<int>(lib, idst);
}

std::string ExtAtt(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttText(lib, idst, att);
}

TEST(NASLibExtMatrix, DirectoryBlocksBecomeMatricesWithTheirDofs)
{
  for (const auto& [ws, swap] : {std::pair{4, false}, std::pair{4, true}, std::pair{8, true}}) {
    SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
    TempDir dir;
    EigenLib lib = EigenOpen(dir.Write("x.op2", ExtFixture(ws, swap).Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    std::string all;
    for (const auto& [name, i] : ds) all += name + " ";
    std::string k, m, d;
    for (const auto& [name, i] : ds) {
      if (name.rfind("K_MAT", 0) == 0) k = name;
      if (name.rfind("M_MAT", 0) == 0) m = name;
      if (name.rfind("D_MAT", 0) == 0) d = name;
    }
    ASSERT_FALSE(k.empty()) << all;
    ASSERT_FALSE(m.empty()) << all;
    ASSERT_FALSE(d.empty()) << all;
    EXPECT_NE(k.find("REDUCED"), std::string::npos) << k;
    EXPECT_EQ(ExtAtt(lib.get(), ds[k], "DataSource"), "EXTDB");
    // The stiffness: two columns, symmetric, in double precision.
    EXPECT_EQ(ReadAs<double>(lib.get(), ds[k]), (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(ReadAs<float>(lib.get(), ds[m]), (std::vector<float>{20, 21}));
    EXPECT_EQ(ReadAs<float>(lib.get(), ds[d]), (std::vector<float>{30, 31}));
    // Rows and columns by grid and component: the columns' heads, or the
    // damping matrix's terms.
    const std::string kdof = ExtAtt(lib.get(), ds[k], "Link.EntDof");
    const std::string mdof = ExtAtt(lib.get(), ds[m], "Link.EntDof");
    const std::string ddof = ExtAtt(lib.get(), ds[d], "Link.EntDof");
    ASSERT_TRUE(ds.count(kdof)) << kdof << " in " << all;
    ASSERT_TRUE(ds.count(mdof)) << mdof;
    ASSERT_TRUE(ds.count(ddof)) << ddof;
    EXPECT_EQ(ExtInts(lib.get(), ds[kdof]), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(ExtInts(lib.get(), ds[mdof]), (std::vector<int>{2, 3}));
    EXPECT_EQ(ExtInts(lib.get(), ds[ddof]), (std::vector<int>{3, 1, 4, 1}));
    int matrices = 0;
    for (const auto& [name, i] : ds) matrices += name.find("_MAT") != std::string::npos;
    EXPECT_EQ(matrices, 3);
  }
}

TEST(NASLibExtMatrix, TruncatedCopies)
{
  TempDir dir{TempDir::InMemory{}};
  const std::string bytes = ExtFixture(4, false).Bytes();
  if (const char* seeds = std::getenv("PX_OP2_EXT_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_extmatrix4", std::ios::binary) << bytes;
  for (size_t len = 0; len < bytes.size(); len += 11) {
    SCOPED_TRACE(len);
    kittest::ErrorRecorder rec;
    EigenLib lib = EigenOpen(dir.Write("t.op2", bytes.substr(0, len)));
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      if (name.find("_MAT") != std::string::npos || name.rfind("ENT.DOF", 0) == 0)
        ReadAs<double>(lib.get(), i);
  }
}

}  // namespace
