#include "vdm/vdm_NASLib.h"

#include "DatasetAttrSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

std::string SelectRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/nastran_op2/";
}

// Where each entity's values lie in a dataset read whole, found from the
// dataset's own description: its entity kind (the name's last part), its
// rows, its complex form, the element's nodes, the sections its
// "Link.Section" dataset gives and, over an id set, the place of the entity
// in its "Link.Index" list (start -1: not in the list).
struct SelectLayout {
  std::vector<int64_t> start, size;
  bool sectioned = false, indexed = false;
};

SelectLayout SelectNaturalLayout(vdm_NASLib* lib, int idst, const std::map<std::string, int>& index)
{
  vdm_Library* library = nullptr;
  vdm_NASLibGetLibrary(lib, &library);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(library, idst, &ds);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  std::string base = name;
  base = base.substr(0, base.find(':'));
  const std::string kind = base.substr(base.rfind('.') + 1);
  const int mult = type == 6 ? 2 : 1;
  std::vector<int> sections(size_t(ncol), 1);
  SelectLayout out;
  std::vector<int> listed;
  for (const auto& [att, text] : kittest::AttributeList(ds)) {
    const auto found = index.find(text);
    if (found == index.end()) continue;
    if (att == "Link.Index") {
      out.indexed = true;
      const std::vector<float> ids = kittest::Op2ReadDataset(lib, found->second);
      listed.resize(ids.size());
      std::memcpy(listed.data(), ids.data(), 4 * ids.size());
    }
    if (att != "Link.Section") continue;
    out.sectioned = true;
    const std::vector<float> codes = kittest::Op2ReadDataset(lib, found->second);
    for (size_t e = 0; e < sections.size() && e < codes.size(); ++e) {
      int code = 0, t = 0, n = 0;
      std::memcpy(&code, &codes[e], 4);
      vsy_UnpackTypeNum(code, &t, &n);
      sections[e] = n;
    }
  }
  vis_Connect* connect = nullptr;
  vdm_NASLibGetConnect(lib, &connect);
  if (out.indexed) {
    int numnode = 0;
    vdm_NASLibGetNumEntities(lib, 1, &numnode);
    const int64_t size = int64_t(nrow) * mult;
    out.start.assign(size_t(numnode), -1);
    out.size.assign(size_t(numnode), size);
    for (size_t k = 0; k < listed.size(); ++k)
      if (listed[k] >= 1 && listed[k] <= numnode)
        out.start[size_t(listed[k] - 1)] = int64_t(k) * size;
    return out;
  }
  int64_t at = 0;
  for (int c = 1; c <= ncol; ++c) {
    int nodes = 1;
    if (kind == "EL") vis_ConnectElemNodeSize(connect, c, &nodes);
    const int64_t size = int64_t(nrow) * mult * nodes * (kind == "N" ? 1 : sections[size_t(c - 1)]);
    out.start.push_back(at);
    out.size.push_back(size);
    at += size;
  }
  return out;
}

bool SelectAllUndefined(const float* v, int64_t n)
{
  for (int64_t k = 0; k < n; ++k) {
    uint32_t bits = 0;
    std::memcpy(&bits, v + k, 4);
    if (bits != 0xffffffffu) return false;
  }
  return true;
}

// Every result dataset of the real files read for a few columns gives each
// column the values the whole read has at its place, packed in the order
// the file lists the entities; a column without values (or beyond the
// dataset) keeps -1, and the last position counts the values written. The
// files are opened as they are and with id sets asked for (flag 0x4),
// where tables over some grids make datasets over just those.
TEST(NASLibColumns, SelectedColumnsMatchTheWholeRead)
{
  int honoured = 0, nodesets = 0, elemnode = 0, sectioned = 0, indexed = 0;
  for (const char* file :
       {"static_elements.op2", "time_thermal_elements.op2", "9zk6b5uuo.op2", "hm14.op2"}) {
    for (int flags : {0, 0x4}) {
      const std::string path = SelectRealDir() + file;
      if (!std::filesystem::exists(path)) GTEST_SKIP() << path;
      SCOPED_TRACE(testing::Message() << file << " flags " << flags);
      vdm_NASLib* lib = vdm_NASLibBegin();
      vdm_NASLibSetFlags(lib, flags);
      vdm_NASLibOpen(lib, 0, path.c_str(), 10);
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      // Entities without entries read as the undefined value.
      vdm_NASLibSetMode(lib, 1, 1);
      const auto index = kittest::Op2DatasetIndex(lib);
      for (const auto& [dsname, idst] : index) {
        char name[256];
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, type = 0;
        vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
        if ((type != 2 && type != 6) || ncol < 2) continue;
        SCOPED_TRACE(dsname);
        const int mult = type == 6 ? 2 : 1;
        std::vector<float> whole(size_t(lrec) * mult), part(size_t(lrec) * mult);
        vdm_NASLibReadDataset(lib, idst, whole.data());
        ASSERT_EQ(vdm_NASLibError(lib), 0);
        const SelectLayout layout = SelectNaturalLayout(lib, idst, index);
        const int nument = int(layout.start.size());
        // The last entity first, every third one down to the first, then
        // one the model does not have.
        std::vector<int> cols;
        for (int c = nument; c >= 1; c -= 3) cols.push_back(c);
        if (cols.back() != 1) cols.push_back(1);
        cols.push_back(nument + 7);
        const int n = int(cols.size());
        std::vector<int64_t> offs(size_t(n) + 1, 99);
        vdm_NASLibReadDatasetCols(lib, idst, n, cols.data(), part.data(), offs.data());
        ASSERT_EQ(vdm_NASLibError(lib), 0);
        if (offs[0] == -2) continue;  // read whole: nothing to compare
        ++honoured;
        const std::string base = std::string(name).substr(0, std::string(name).find(':'));
        if (base.size() > 2 && base.compare(base.size() - 2, 2, ".N") == 0) ++nodesets;
        if (base.size() > 3 && base.compare(base.size() - 3, 3, ".EL") == 0) ++elemnode;
        int64_t total = 0;
        for (int i = 0; i < n; ++i) {
          const int c = cols[size_t(i)];
          const int64_t at = c <= nument ? layout.start[size_t(c - 1)] : -1;
          const int64_t size = c <= nument ? layout.size[size_t(c - 1)] : 0;
          if (at < 0) {
            EXPECT_EQ(offs[size_t(i)], -1) << "column " << c;
            continue;
          }
          if (offs[size_t(i)] == -1) {
            EXPECT_TRUE(SelectAllUndefined(whole.data() + at, size)) << "column " << c;
            continue;
          }
          ASSERT_GE(offs[size_t(i)], 0);
          ASSERT_LE(offs[size_t(i)] + size, lrec * mult);
          EXPECT_EQ(0,
                    std::memcmp(whole.data() + at, part.data() + offs[size_t(i)], size_t(size) * 4))
              << "column " << c;
          total += size;
        }
        EXPECT_EQ(offs[size_t(n)], total);
        if (layout.sectioned) ++sectioned;
        if (layout.indexed) ++indexed;
      }
      vdm_NASLibClose(lib);
      vdm_NASLibEnd(lib);
    }
  }
  // Node, element-node, per-section and id-set datasets were all read by
  // column.
  EXPECT_GT(honoured, 10);
  EXPECT_GT(nodesets, 0);
  EXPECT_GT(elemnode, 0);
  EXPECT_GT(sectioned, 0);
  EXPECT_GT(indexed, 0);
}

// Four grids and a tetrahedron, then a static displacement table of
// subcase 5 over grids 4 and 2, in that order.
kittest::Op2Image SelectIdSetFixture()
{
  kittest::Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  kittest::Op2Words ident{{}, 4};
  ident.I(11).I(1).I(0).I(5).I(0).F(0).I(0).F(0).I(1).I(8);
  while (ident.w.size() < 50) ident.I(0);
  while (ident.w.size() < 146) ident.T("    ");
  kittest::Op2Words entries{{}, 4};
  for (int n : {4, 2}) {
    entries.I(10 * n + 1).I(1);
    for (int k = 1; k <= 6; ++k) entries.F(10 * n + k);
  }
  img.Block("OUGV1   ", {ident.w, entries.w});
  img.EndOfData();
  return img;
}

// Over an id set the columns are still the grids' indices: a grid the set
// lacks has no values, the others come in file order.
TEST(NASLibColumns, ColumnsOfADatasetOverAnIdSet)
{
  kittest::TempDir dir;
  const std::string path = dir.Write("set.op2", SelectIdSetFixture().Bytes());
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibSetFlags(lib, 0x4);
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto index = kittest::Op2DatasetIndex(lib);
  ASSERT_EQ(index.count("D.N:5:1"), 1u);
  const std::vector<float> whole = kittest::Op2ReadDataset(lib, index["D.N:5:1"]);
  ASSERT_EQ(whole.size(), 12u);
  const std::vector<int> cols = {2, 3, 4};
  std::vector<float> part(whole.size());
  std::vector<int64_t> offs(cols.size() + 1, 99);
  vdm_NASLibReadDatasetCols(lib, index["D.N:5:1"], int(cols.size()), cols.data(), part.data(),
                            offs.data());
  EXPECT_EQ(vdm_NASLibError(lib), 0);
  EXPECT_EQ(offs, (std::vector<int64_t>{6, -1, 0, 12}));
  EXPECT_EQ(part, (std::vector<float>{41, 42, 43, 44, 45, 46, 21, 22, 23, 24, 25, 26}));
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
}

// Columns that number no entity (0, negative, repeated) select nothing
// and report nothing; the section codes are given per listed column.
TEST(NASLibColumns, ColumnsThatNameNoEntityAndSectionCodes)
{
  const std::string path = SelectRealDir() + "static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path;
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto index = kittest::Op2DatasetIndex(lib);
  const std::vector<float> whole = kittest::Op2ReadDataset(lib, index["D.N:1:1"]);
  {
    // Node 5 twice: its values go to the later entry only. The file lists
    // node 2 first, so its values come first.
    const std::vector<int> cols = {0, -3, 5, 2, 5};
    std::vector<float> part(whole.size());
    std::vector<int64_t> offs(cols.size() + 1, 99);
    vdm_NASLibReadDatasetCols(lib, index["D.N:1:1"], int(cols.size()), cols.data(), part.data(),
                              offs.data());
    EXPECT_EQ(vdm_NASLibError(lib), 0);
    EXPECT_EQ(offs, (std::vector<int64_t>{-1, -1, -1, 0, 6, 12}));
    EXPECT_EQ(std::vector<float>(part.begin(), part.begin() + 6),
              std::vector<float>(whole.begin() + 6, whole.begin() + 12));
    EXPECT_EQ(std::vector<float>(part.begin() + 6, part.begin() + 12),
              std::vector<float>(whole.begin() + 24, whole.begin() + 30));
  }
  for (const char* name : {"ELEM.SECT.E", "ELEM.SECT.E:1"}) {
    SCOPED_TRACE(name);
    const std::vector<float> codes = kittest::Op2ReadDataset(lib, index[name]);
    const std::vector<int> cols = {48, 3, 49};
    std::vector<float> part(codes.size());
    std::vector<int64_t> offs(cols.size() + 1, 99);
    vdm_NASLibReadDatasetCols(lib, index[name], int(cols.size()), cols.data(), part.data(),
                              offs.data());
    EXPECT_EQ(offs, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(0, std::memcmp(&part[0], &codes[47], 4));
    EXPECT_EQ(0, std::memcmp(&part[1], &codes[2], 4));
    EXPECT_EQ(part[2], 0.0f);
  }
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
}

// The library manager loading a state for a list of entities takes the
// column road and stores for each listed entity what the whole load stores.
TEST(NASLibColumns, StatesOfListedEntitiesEqualTheWholeStates)
{
  const std::string path = SelectRealDir() + "static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path;
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASLibDataFun(lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Connect* connect = nullptr;
  vdm_NASLibGetConnect(lib, &connect);
  vis_GridFun* gf = vis_GridFunBegin();
  vis_ConnectGridFun(connect, gf);
  struct Case {
    const char* name;
    int parent, child;
  };
  for (const Case& c : {Case{"D.N:1:1", 1, 0}, Case{"S.E:1:1", 4, 0}, Case{"S.EL:1:1", 4, 1},
                        Case{"S.[PLY].E:1:1", 4, 0}, Case{"SFM.EL:1:1", 4, 1}}) {
    SCOPED_TRACE(c.name);
    vis_RProp* request = vis_RPropBegin();
    vis_RPropDef(request, c.parent, c.child);
    vis_RPropSetDatasetIndex(request, -1);
    vis_RPropSetDatasetName(request, c.name);
    vis_State* whole = vis_StateBegin();
    vis_State* part = vis_StateBegin();
    vis_StateSetObject(whole, 2070, gf);
    vis_StateSetObject(part, 2070, gf);
    vdm_LManLoadState(lman, whole, request);
    ASSERT_EQ(vdm_LManError(lman), 0);
    int nument = 0, p = 0, ch = 0, type = 0;
    vis_StateGetDef(whole, &nument, &p, &ch, &type);
    ASSERT_GT(nument, 3);
    vis_IdTran* listed = vis_IdTranBegin();
    for (int e = nument; e >= 1; e -= 2) vis_IdTranAddId(listed, e);
    vdm_LManLoadIdTranState(lman, listed, part, request);
    ASSERT_EQ(vdm_LManError(lman), 0);
    int n = 0;
    vis_IdTranInq(listed, &n);
    int stored = 0;
    for (int k = 1; k <= n; ++k) {
      int e = 0;
      vis_IdTranGetId(listed, k, &e);
      int sw = -1, sp = -1;
      vis_StateDataStat(whole, 1, &e, &sw);
      vis_StateDataStat(part, 1, &e, &sp);
      EXPECT_EQ(sp, sw) << e;
      if (sw != 1) continue;
      ++stored;
      int nw = 0, np = 0, pts = 0, secs = 0;
      vis_StateDataNum(whole, e, &nw, &pts, &secs);
      vis_StateDataNum(part, e, &np, &pts, &secs);
      ASSERT_EQ(np, nw) << e;
      std::vector<float> a(size_t(nw) * 2), b(size_t(np) * 2);
      vis_StateData(whole, 1, &e, a.data());
      vis_StateData(part, 1, &e, b.data());
      EXPECT_EQ(a, b) << e;
    }
    EXPECT_GT(stored, 0);
    vis_IdTranEnd(listed);
    vis_StateEnd(part);
    vis_StateEnd(whole);
    vis_RPropEnd(request);
  }
  vis_GridFunEnd(gf);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
}

}  // namespace

namespace {

constexpr int kSpreadGrids = 12000;

// The grids of the spread fixture: grid g at (g, 0, 0), one tetrahedron on
// grids 1 to 4.
void SpreadModel(kittest::Op2Image& img, int ws)
{
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  for (int g = 1; g <= kSpreadGrids; ++g) grids.I(g).I(0).F(g).F(0).F(0).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  kittest::Op2Words tet{{5508, 55, 217}, ws};
  tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  img.Block("GEOM2   ", {tet.w});
}

// A static displacement table of the subcase over the listed grids, in
// their order: grid g has values 1000 g + k (k = 1 .. 6). Its
// identification record, then its entries cut into physical records of
// `cut` words, which entries straddle.
std::vector<std::vector<int64_t>> SpreadTable(int ws, int subcase, const std::vector<int>& order,
                                              size_t cut)
{
  kittest::Op2Words ident{{}, ws};
  ident.I(11).I(1).I(0).I(subcase).I(0).F(0).I(0).F(0).I(1).I(8);
  while (ident.w.size() < 50) ident.I(0);
  while (ident.w.size() < 146) ident.T("    ");
  kittest::Op2Words entries{{}, ws};
  for (int g : order) {
    entries.I(10 * g + 1).I(1);
    for (int k = 1; k <= 6; ++k) entries.F(1000.0 * g + k);
  }
  std::vector<std::vector<int64_t>> parts = {ident.w};
  for (size_t at = 0; at < entries.w.size(); at += cut)
    parts.emplace_back(entries.w.begin() + long(at),
                       entries.w.begin() + long(std::min(at + cut, entries.w.size())));
  return parts;
}

// Subcase 1 over every grid, subcase 2 over the grids that are not a
// multiple of 7, both ascending; subcase 3 over every grid with some
// neighbours swapped.
kittest::Op2Image SpreadFixture(int ws, bool swap)
{
  kittest::Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  SpreadModel(img, ws);
  std::vector<int> all, gaps, swapped;
  for (int g = 1; g <= kSpreadGrids; ++g) {
    all.push_back(g);
    if (g % 7 != 0) gaps.push_back(g);
  }
  swapped = all;
  for (size_t k = 100; k + 1 < swapped.size(); k += 1000) std::swap(swapped[k], swapped[k + 1]);
  img.Head("OUGV1   ", {101, 1, 2, 3, 4, 5, 6}, {});
  int64_t recno = -4;
  const std::pair<const std::vector<int>*, size_t> tables[3] = {
      {&all, 1237}, {&gaps, 4098}, {&swapped, 999}};
  for (int t = 0; t < 3; ++t) {
    const std::vector<std::vector<int64_t>> parts =
        SpreadTable(ws, t + 1, *tables[t].first, tables[t].second);
    img.Logical({parts[0]}, recno--);
    img.Logical(std::vector<std::vector<int64_t>>(parts.begin() + 1, parts.end()), recno--);
  }
  img.Tail();
  img.EndOfData();
  return img;
}

struct SpreadRead {
  std::vector<int64_t> offs;
  std::vector<float> values;  // the values written, offs.back() of them
};

SpreadRead SpreadColumns(vdm_NASLib* lib, int idst, const std::vector<int>& cols)
{
  SpreadRead r;
  std::vector<float> buffer(size_t(kSpreadGrids) * 6, -7.0f);
  r.offs.assign(cols.size() + 1, 99);
  vdm_NASLibReadDatasetCols(lib, idst, int(cols.size()), cols.data(), buffer.data(), r.offs.data());
  EXPECT_EQ(vdm_NASLibError(lib), 0);
  if (r.offs.back() >= 0 && r.offs.back() <= int64_t(buffer.size()))
    r.values.assign(buffer.begin(), buffer.begin() + long(r.offs.back()));
  return r;
}

}  // namespace

// A column read of a few grids, once the table is known (its first read
// walked it), reads just their entries and gives what the walk gave: each
// column the whole read's values of its grid, packed in grid order; a
// repeated column fills its last entry, a grid the table lacks and a
// column that names no grid keep -1. Tables of ascending grids, with and
// without gaps, and one out of order (grid 1101 after 1102), in 4- and
// 8-byte words.
TEST(NASLibColumns, ColumnsOfAFewGridsEqualTheWalkAndTheWholeRead)
{
  const std::vector<std::vector<int>> lists = {
      {1},
      {kSpreadGrids},
      {kSpreadGrids, 1, 4321, 1101, 17, 9000, 2},
      {77, 5, 77},
      {7, 14, 3, 0, -3, kSpreadGrids + 5},
  };
  kittest::TempDir dir;
  for (const auto& [ws, swap] : {std::pair{4, false}, std::pair{8, false}, std::pair{4, true}}) {
    const std::string path = dir.Write("spread.op2", SpreadFixture(ws, swap).Bytes());
    for (const char* name : {"D.N:1:1", "D.N:2:1", "D.N:3:1"}) {
      for (const std::vector<int>& cols : lists) {
        SCOPED_TRACE(testing::Message() << "ws " << ws << " swap " << swap << " " << name
                                        << " columns from " << cols.front());
        vdm_NASLib* lib = vdm_NASLibBegin();
        vdm_NASLibOpen(lib, 0, path.c_str(), 10);
        ASSERT_EQ(vdm_NASLibError(lib), 0);
        auto index = kittest::Op2DatasetIndex(lib);
        ASSERT_EQ(index.count(name), 1u);
        const int idst = index[name];
        const SpreadRead walked = SpreadColumns(lib, idst, cols);
        const SpreadRead located = SpreadColumns(lib, idst, cols);
        EXPECT_EQ(located.offs, walked.offs);
        EXPECT_EQ(located.values, walked.values);
        const std::vector<float> whole = kittest::Op2ReadDataset(lib, idst);
        // Every valid column's grid, as the table holds it.
        int64_t expected = 0;
        for (size_t i = 0; i < cols.size(); ++i) {
          const int c = cols[i];
          const bool last = std::find(cols.begin() + long(i) + 1, cols.end(), c) == cols.end();
          const bool held = c >= 1 && c <= kSpreadGrids && (name[4] != '2' || c % 7 != 0);
          if (!held || !last) {
            EXPECT_EQ(located.offs[i], -1) << "column " << c;
            continue;
          }
          expected += 6;
          ASSERT_GE(located.offs[i], 0) << "column " << c;
          ASSERT_LE(located.offs[i] + 6, int64_t(located.values.size()));
          for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(located.values[size_t(located.offs[i] + k)], 1000.0f * c + float(k + 1));
            EXPECT_EQ(whole[size_t(c - 1) * 6 + size_t(k)], 1000.0f * c + float(k + 1));
          }
          // Packed in the table's grid order.
          for (size_t j = 0; j < cols.size(); ++j)
            if (located.offs[j] >= 0 && cols[j] < c && name[4] != '3')
              EXPECT_LT(located.offs[j], located.offs[i]);
        }
        EXPECT_EQ(located.offs.back(), expected);
        vdm_NASLibClose(lib);
        vdm_NASLibEnd(lib);
      }
    }
  }
}

// Once the table is known, a column read touches no other entry: an entry
// of another grid changed in the file to carry grid 1's id is met by a
// whole read (which keeps grid 1's own values and gives grid 100 none, the
// later entry of grid 1 passed over), not by the column read.
TEST(NASLibColumns, ColumnReadOfAKnownTableReadsNoOtherEntry)
{
  kittest::TempDir dir;
  for (int ws : {4, 8}) {
    SCOPED_TRACE(testing::Message() << "ws " << ws);
    const std::string bytes = SpreadFixture(ws, false).Bytes();
    const std::string path = dir.Write("known.op2", bytes);
    // The first entry of grid 100 in the file: its id code, point type and
    // first value.
    std::string pattern;
    kittest::Op2Words probe{{}, ws};
    probe.I(10 * 100 + 1).I(1).F(100001.0);
    for (int64_t w : probe.w)
      for (int b = 0; b < ws; ++b) pattern += char((uint64_t(w) >> (8 * b)) & 0xff);
    const size_t at = bytes.find(pattern);
    ASSERT_NE(at, std::string::npos);
    vdm_NASLib* lib = vdm_NASLibBegin();
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    const int idst = kittest::Op2DatasetIndex(lib)["D.N:1:1"];
    const std::vector<int> cols = {6000, 1};
    const SpreadRead before = SpreadColumns(lib, idst, cols);
    ASSERT_EQ(before.offs, (std::vector<int64_t>{6, 0, 12}));
    const std::vector<float> unchanged = kittest::Op2ReadDataset(lib, idst);
    {
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(std::streamoff(at));
      for (int b = 0; b < ws; ++b) f.put(char(b == 0 ? 11 : 0));
    }
    const SpreadRead after = SpreadColumns(lib, idst, cols);
    EXPECT_EQ(after.offs, before.offs);
    EXPECT_EQ(after.values, before.values);
    const std::vector<float> whole = kittest::Op2ReadDataset(lib, idst);
    ASSERT_EQ(whole.size(), unchanged.size());
    EXPECT_EQ(whole[0], unchanged[0]);
    EXPECT_NE(whole, unchanged);
    // grid 100's values, and only those, are gone
    const auto gone = std::find(unchanged.begin(), unchanged.end(), 100001.0f) - unchanged.begin();
    ASSERT_LT(size_t(gone), unchanged.size());
    for (size_t k = 0; k < whole.size(); ++k) {
      if (whole[k] == unchanged[k]) continue;
      EXPECT_EQ(whole[k], 0.0f) << k;
      EXPECT_TRUE(k >= size_t(gone) && k < size_t(gone) + 6) << k;
    }
    vdm_NASLibClose(lib);
    vdm_NASLibEnd(lib);
  }
}
