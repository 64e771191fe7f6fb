// The grid point force balance read back: element forces at each grid's
// place in its element, the source rows per grid, and the real static
// run's balance in equilibrium.
#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::Op2Image;
using kittest::Op2Words;
using kittest::TempDir;

using BalLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

BalLib BalOpen(const std::string& path, int flags = 0)
{
  BalLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  if (flags) vdm_NASLibSetFlags(lib.get(), flags);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// A word holding four characters in file order (8-byte words: then four
// blanks).
int64_t BalChars(const char* four, int ws, bool swap)
{
  unsigned char file[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::memcpy(file, four, 4);
  uint64_t v = 0;
  for (int k = 0; k < ws; ++k) v |= uint64_t(file[swap ? ws - 1 - k : k]) << (8 * k);
  return int64_t(v);
}

// A balance identification record: statics of subcase 1, sort code and
// format code as given, entry width.
std::vector<int64_t> BalIdent(int ws, int width, int approach = 1, int sortcode = 0, int format = 1)
{
  Op2Words id{{}, ws};
  id.I(10 * approach + 1).I(1000 * sortcode + 19).I(0).I(1).I(0).F(approach == 5 ? 10 : 0);
  id.I(0).I(0).I(format).I(width);
  while (id.w.size() < 50) id.I(0);
  std::string title = "BALANCE TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// One line: grid, element (0 for the sources), name, six values base + k
// and, in complex tables, six others -(base + k).
void BalLine(Op2Words* w, int grid, int elem, const char* name8, double base, bool swap,
             bool complex = false)
{
  w->I(10 * grid + 1).I(elem).I(BalChars(name8, w->ws, swap)).I(BalChars(name8 + 4, w->ws, swap));
  for (int k = 0; k < 6; ++k) w->F(base + k);
  if (complex)
    for (int k = 0; k < 6; ++k) w->F(-(base + k));
}

// Five grids, tetrahedra 10 (grids 1 2 3 4) and 11 (grids 1 2 3 5), and a
// balance table: grid 1 in both elements, grid 4 in element 10 and, by
// mistake, in element 11; lines of an unknown element and an unknown grid;
// element 10's grids 2 and 3 and element 11's grids 2 and 3 without lines.
Op2Image BalFixture(int ws, bool swap, bool complex)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2TwoTetrahedra(img, ws);
  Op2Words lines{{}, ws};
  BalLine(&lines, 1, 10, "TETRA   ", 100, swap, complex);
  BalLine(&lines, 1, 11, "TETRA   ", 200, swap, complex);
  BalLine(&lines, 1, 0, "F-OF-SPC", 300, swap, complex);
  BalLine(&lines, 1, 0, "*TOTALS*", 400, swap, complex);
  BalLine(&lines, 4, 10, "TETRA   ", 500, swap, complex);
  BalLine(&lines, 4, 11, "TETRA   ", 600, swap, complex);
  BalLine(&lines, 2, 99, "TETRA   ", 900, swap, complex);
  BalLine(&lines, 77, 10, "TETRA   ", 950, swap, complex);
  BalLine(&lines, 5, 0, "APP-LOAD", 700, swap, complex);
  BalLine(&lines, 5, 11, "TETRA   ", 800, swap, complex);
  BalLine(&lines, 5, 0, "F-OF-SPC", 990, swap, complex);
  const int width = complex ? 16 : 10;
  img.Block("OGPFB1  ", {complex ? BalIdent(ws, width, 5, 1, 2) : BalIdent(ws, width), lines.w});
  img.EndOfData();
  return img;
}

// Six values base + k (or the negated other parts).
std::vector<float> BalSix(double base, double sign = 1)
{
  std::vector<float> v;
  for (int k = 0; k < 6; ++k) v.push_back(float(sign * (base + k)));
  return v;
}

std::vector<float> BalSlice(const std::vector<float>& v, size_t at, size_t n = 6)
{
  if (at + n > v.size()) return {};
  return std::vector<float>(v.begin() + long(at), v.begin() + long(at + n));
}

// Every dataset of the balance, in each word size and byte order: element
// blocks hold the grids' lines at the grids' places, grids without a line
// read 0 (undefined mode too), the totals ignore the element and source
// lines, and lines of unknown entities land nowhere.
TEST(NASLibForceBalanceRead, ElementAndSourceRowsLandAtTheirGrids)
{
  for (const auto& [ws, swap] : {std::pair{4, false}, std::pair{4, true}, std::pair{8, false}}) {
    for (int undef : {0, 1}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : "") << " undef " << undef);
      TempDir dir;
      BalLib lib = BalOpen(dir.Write("b.op2", BalFixture(ws, swap, false).Bytes()));
      ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
      vdm_NASLibSetMode(lib.get(), 1, undef);
      auto ds = kittest::Op2DatasetIndex(lib.get());
      for (const char* n : {"EN_FORC.EL:1:1", "R.[GPF].N:1:1", "XF.[GPF].N:1:1", "TF.[GPF].N:1:1"})
        ASSERT_TRUE(ds.count(n)) << n;
      const std::vector<float> el = kittest::Op2ReadDataset(lib.get(), ds["EN_FORC.EL:1:1"]);
      ASSERT_EQ(el.size(), 48u);
      const std::vector<float> zero(6, 0.0f);
      // Element 10: grids 1, 2, 3, 4; element 11: grids 1, 2, 3, 5.
      EXPECT_EQ(BalSlice(el, 0), BalSix(100));
      EXPECT_EQ(BalSlice(el, 6), zero);
      EXPECT_EQ(BalSlice(el, 12), zero);
      EXPECT_EQ(BalSlice(el, 18), BalSix(500));
      EXPECT_EQ(BalSlice(el, 24), BalSix(200));
      EXPECT_EQ(BalSlice(el, 30), zero);
      EXPECT_EQ(BalSlice(el, 36), zero);
      EXPECT_EQ(BalSlice(el, 42), BalSix(800));
      const std::vector<float> spc = kittest::Op2ReadDataset(lib.get(), ds["R.[GPF].N:1:1"]);
      const std::vector<float> load = kittest::Op2ReadDataset(lib.get(), ds["XF.[GPF].N:1:1"]);
      const std::vector<float> total = kittest::Op2ReadDataset(lib.get(), ds["TF.[GPF].N:1:1"]);
      ASSERT_EQ(spc.size(), 30u);
      ASSERT_EQ(total.size(), 30u);
      EXPECT_EQ(BalSlice(spc, 0), BalSix(300));
      EXPECT_EQ(BalSlice(spc, 24), BalSix(990));
      EXPECT_EQ(BalSlice(load, 24), BalSix(700));
      EXPECT_EQ(BalSlice(total, 0), BalSix(400));
      // Grids without a line of the source: undefined in undefined mode.
      uint32_t bits = 0;
      std::memcpy(&bits, &total[6], 4);
      EXPECT_EQ(bits, undef ? 0xffffffffu : 0u);
    }
  }
}

// A complex balance: real and imaginary parts as two datasets, or as value
// pairs when the library is asked for paired complex values.
TEST(NASLibForceBalanceRead, ComplexPartsAndPairs)
{
  TempDir dir;
  const std::string path = dir.Write("c.op2", BalFixture(4, false, true).Bytes());
  {
    BalLib lib = BalOpen(path);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    std::string second;
    for (const auto& [name, i] : ds)
      if (name.rfind("TF.[GPF]", 0) == 0 && name != "TF.[GPF].N:1:1") second = name;
    ASSERT_TRUE(ds.count("TF.[GPF].N:1:1"));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(BalSlice(kittest::Op2ReadDataset(lib.get(), ds["TF.[GPF].N:1:1"]), 0), BalSix(400));
    EXPECT_EQ(BalSlice(kittest::Op2ReadDataset(lib.get(), ds[second]), 0), BalSix(400, -1));
    std::string elem2;
    for (const auto& [name, i] : ds)
      if (name.rfind("EN_FORC", 0) == 0 && name != "EN_FORC.EL:1:1") elem2 = name;
    ASSERT_FALSE(elem2.empty());
    EXPECT_EQ(BalSlice(kittest::Op2ReadDataset(lib.get(), ds[elem2]), 42), BalSix(800, -1));
  }
  {
    BalLib lib = BalOpen(path, 0x100000);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count("TF.[GPF].N:1:1"));
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASLibInqDataset(lib.get(), ds["TF.[GPF].N:1:1"], name, &lrec, &nrow, &ncol, &type);
    ASSERT_EQ(type, 6);
    std::vector<float> v(size_t(2 * lrec));
    vdm_NASLibReadDataset(lib.get(), ds["TF.[GPF].N:1:1"], v.data());
    // Grid 1's totals as (real, imaginary) pairs.
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(v[2 * size_t(k)], float(400 + k));
      EXPECT_EQ(v[2 * size_t(k) + 1], float(-(400 + k)));
    }
  }
}

// Copies cut anywhere read what they hold without a crash.
TEST(NASLibForceBalanceRead, TruncatedCopiesReadSafely)
{
  const std::string bytes = BalFixture(4, false, false).Bytes();
  if (const char* seeds = std::getenv("PX_OP2_BALANCE_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_balance4", std::ios::binary) << bytes;
  kittest::ErrorRecorder quiet;
  TempDir dir{TempDir::InMemory{}};
  for (size_t cut = 0; cut < bytes.size(); cut += 37) {
    BalLib lib = BalOpen(dir.Write("t.op2", bytes.substr(0, cut)));
    auto ds = kittest::Op2DatasetIndex(lib.get());
    for (const auto& [name, i] : ds)
      if (name.find("GPF") != std::string::npos || name.rfind("EN_FORC", 0) == 0)
        kittest::Op2ReadDataset(lib.get(), i);
  }
}

std::string BalRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

// The real static run is in equilibrium: at every grid the element
// forces, the constraint forces and the applied loads add up to the
// totals line, component by component, and the constraint forces match
// the constraint-force table of the run.
TEST(NASLibForceBalanceRead, RealStaticRunAddsUpAtEveryGrid)
{
  const std::string path = BalRealDir() + "/nastran_op2/static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  BalLib lib = BalOpen(path);
  ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
  auto ds = kittest::Op2DatasetIndex(lib.get());
  for (const char* n :
       {"EN_FORC.EL:1:1", "R.[GPF].N:1:1", "XF.[GPF].N:1:1", "TF.[GPF].N:1:1", "R.N:1:1"})
    ASSERT_TRUE(ds.count(n)) << n;
  const std::vector<float> el = kittest::Op2ReadDataset(lib.get(), ds["EN_FORC.EL:1:1"]);
  const std::vector<float> spc = kittest::Op2ReadDataset(lib.get(), ds["R.[GPF].N:1:1"]);
  const std::vector<float> load = kittest::Op2ReadDataset(lib.get(), ds["XF.[GPF].N:1:1"]);
  const std::vector<float> total = kittest::Op2ReadDataset(lib.get(), ds["TF.[GPF].N:1:1"]);
  const std::vector<float> reaction = kittest::Op2ReadDataset(lib.get(), ds["R.N:1:1"]);
  vis_Connect* c = vdm_NASLibModel(lib.get());
  int numnode = 0, numelem = 0;
  vis_ConnectNumber(c, SYS_NODE, &numnode);
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  ASSERT_EQ(total.size(), size_t(6 * numnode));
  std::vector<double> sum(size_t(6 * numnode), 0.0);
  double largest = 0;
  for (int e = 1; e <= numelem; ++e) {
    int n = 0, nodes[64];
    int64_t offset = 0;
    vis_ConnectElemNodeSize(c, e, &n);
    ASSERT_LE(n, 64);
    vis_ConnectElemNode(c, e, &n, nodes);
    vis_ConnectIndElemNode64(c, e, &offset);
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < 6; ++k) {
        const float v = el[size_t(6 * (offset + j) + k)];
        sum[size_t(6 * (nodes[j] - 1) + k)] += v;
        largest = std::fmax(largest, std::fabs(v));
      }
  }
  ASSERT_GT(largest, 1.0);
  int withspc = 0;
  for (int i = 0; i < 6 * numnode; ++i) {
    SCOPED_TRACE(i);
    const double whole = sum[size_t(i)] + spc[size_t(i)] + load[size_t(i)];
    EXPECT_NEAR(whole, total[size_t(i)], 1e-4 * largest);
    EXPECT_NEAR(spc[size_t(i)], reaction[size_t(i)], 1e-4 * largest);
    withspc += spc[size_t(i)] != 0.0f;
  }
  EXPECT_GT(withspc, 0);
}

}  // namespace
