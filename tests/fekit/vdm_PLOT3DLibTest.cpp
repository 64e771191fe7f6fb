// The PLOT3D library: grid files of every form into the mesh with its parts, structured
// dimensions, boundary sets and IBLANK values; q and function files appended as nodal
// results; the refusals; the real files read in place; truncated copies; the library
// manager's road to mesh and values.
#include "vdm/vdm_PLOT3DLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "D3DTestSupport.h"
#include "DatasetAttrSupport.h"
#include "KitTestSupport.h"
#include "Plot3dFixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_PLOT3DLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MemUtil.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;
using p3dfix::Dims;

// A library opened on a grid file, with queries of its mesh and datasets.
struct P3Lib {
  // The library is begun with the object, before a file is named, so a default-built P3Lib can
  // take a grid type, a result type, a progress function or a lent mesh first and then be given to
  // Open.
  vdm_PLOT3DLib* lib = vdm_PLOT3DLibBegin();
  int error = 0;
  P3Lib() = default;
  explicit P3Lib(const std::string& path, int flags = 0) { Open(path, flags); }
  // The type is 2 for a grid and 3 for a solution, and the middle 0 is the domain number, the
  // value the library accepts. The flags are set before the open so that they govern the reading
  // of the file. The error code is kept in a field because later calls through the same handle
  // have codes of their own.
  void Open(const std::string& path, int flags = 0, int type = 2)
  {
    vdm_PLOT3DLibSetFlags(lib, flags);
    vdm_PLOT3DLibOpen(lib, 0, path.c_str(), type);
    error = vdm_PLOT3DLibError(lib);
  }
  ~P3Lib()
  {
    // A close of a library that is not open is itself reported as an error, which a recorder still
    // listening would pick up. A refused grid can leave the library open, so the test is on the
    // open state and not on the error field.
    if (lib->frame.open) vdm_PLOT3DLibClose(lib);
    vdm_PLOT3DLibError(lib);
    vdm_PLOT3DLibEnd(lib);
  }
  // The mesh is asked of the library at each call and is not ended by this helper, so it must not
  // be used after the P3Lib that gave it is gone.
  vis_Connect* Mesh()
  {
    vis_Connect* m = nullptr;
    vdm_PLOT3DLibGetConnect(lib, &m);
    return m;
  }
  int Count(int type)
  {
    // Type 1 counts nodes and type 4 counts elements. The start value of -1 keeps a query that
    // writes nothing from passing as a count of zero.
    int n = -1;
    vdm_PLOT3DLibGetNumEntities(lib, type, &n);
    return n;
  }
  std::vector<std::string> Names()
  {
    int n = 0;
    vdm_PLOT3DLibGetNumDatasets(lib, &n);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_PLOT3DLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
      out.push_back(name);
    }
    return out;
  }
  int Find(const std::string& name)
  {
    const std::vector<std::string> n = Names();
    const auto it = std::find(n.begin(), n.end(), name);
    // The result is the zero-based position in the table, which doubles as the index the read and
    // inquire calls take. Tests also compare two positions to check the order of the table, and
    // take -1 as proof that a dataset is absent.
    return it == n.end() ? -1 : int(it - n.begin());
  }
  // The dataset's values as floats (data type 2) or ints.
  template <typename T>
  std::vector<T> Read(const std::string& name)
  {
    const int idst = Find(name);
    EXPECT_GE(idst, 0) << name;
    // The expectation above records a failure but does not stop the function, so this return keeps
    // an index of -1 from reaching the library. Callers then get an empty vector and must check
    // its size before indexing it.
    if (idst < 0) return {};
    char text[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_PLOT3DLibInqDataset(lib, idst, text, &lrec, &nrow, &ncol, &type);
    int bytes = 0;
    vsy_DataTypeSize(type, &bytes);
    // Records of 4-byte values read as T, whatever the storage type.
    std::vector<T> v((size_t(lrec) * size_t(bytes > 0 ? bytes : 1) + sizeof(T) - 1) / sizeof(T));
    vdm_PLOT3DLibReadDataset(lib, idst, v.data());
    return v;
  }
  std::vector<int> Nodes(int e)
  {
    int n = 0;
    // Room for 64 nodes is passed and then cut to the number the mesh reports. The largest cell
    // checked here is the hexahedron with eight nodes.
    std::vector<int> v(64);
    vis_ConnectElemNode(Mesh(), e, &n, v.data());
    v.resize(size_t(n));
    return v;
  }
  int Shape(int e)
  {
    // The shape codes met in these tests are 1 for a two-node line, 3 for a quadrilateral, 4 for a
    // tetrahedron and 7 for a hexahedron. The three other outputs of the topology call are not
    // looked at.
    int s = 0, i = 0, j = 0, k = 0;
    vis_ConnectTopology(Mesh(), e, &s, &i, &j, &k);
    return s;
  }
  int ElemAssoc(int type, int e)
  {
    // As with the counts, -1 marks an association that the call did not fill in. Elements are
    // numbered from 1 over the whole model, not afresh in each grid.
    int v = -1;
    vis_ConnectElemAssoc(Mesh(), type, 1, &e, &v);
    return v;
  }
  std::vector<double> Xyz(int node)
  {
    std::vector<double> x(3);
    vis_ConnectCoordsdv(Mesh(), 1, &node, x.data());
    return x;
  }
  // Set s of the set table as (element, side) pairs; empty when absent.
  std::vector<std::pair<int, int>> Set(int s)
  {
    void* data = nullptr;
    // Set numbers run on from grid to grid: a solid grid takes six and a flat one four. Side s of
    // grid g, with g counted from 0, is set 6g + s or 4g + s, so side 5 of the second solid grid
    // is set 11.
    vsy_HashTableLookup(lib->sets, s, &data);
    std::vector<std::pair<int, int>> out;
    if (!data) return out;
    auto* set = static_cast<vis_IdTran*>(data);
    int n = 0;
    vis_IdTranInq(set, &n);
    // Entries of the translation table are numbered from 1. The id is the element and the entity
    // is the side of that element which lies on the boundary.
    for (int k = 1; k <= n; ++k) {
      int id = 0, ent = 0;
      vis_IdTranGetId(set, k, &id);
      vis_IdTranGetEnt(set, k, &ent);
      out.emplace_back(id, ent);
    }
    return out;
  }
  int Sets() const
  {
    int n = 0;
    vsy_HashTableCount(lib->sets, &n);
    return n;
  }
};

// The grid of p3dfix with its expected coordinates and IBLANK values, checked node by node.
void P3ExpectGridNodes(P3Lib& o, const std::vector<Dims>& grids, int dim, bool iblank)
{
  // The node number runs on over the grids, while n starts again at 0 in each, because the fixture
  // gives IBLANK values by the position inside a grid. The i index runs fastest, then j, then k,
  // which is the node order the library must produce whatever the layout of the file.
  int node = 1;
  std::vector<int> blanks;
  if (iblank) blanks = o.Read<int>("IBLANK.N");
  for (size_t g = 0; g < grids.size(); ++g) {
    const Dims& d = grids[g];
    int64_t n = 0;
    for (int k = 0; k < d.k; ++k)
      for (int j = 0; j < d.j; ++j)
        for (int i = 0; i < d.i; ++i, ++node, ++n) {
          const std::vector<double> x = o.Xyz(node);
          // A failed ASSERT leaves this helper but not the test that called it. Both sides are
          // brought to float so that single, double and text files can share the same expected
          // values.
          ASSERT_FLOAT_EQ(float(x[0]), float(p3dfix::Coord(int(g), 0, i, j, k))) << node;
          // A coordinate the file does not have must come out as exactly zero, not be left unset.
          ASSERT_FLOAT_EQ(float(x[1]), dim >= 2 ? float(p3dfix::Coord(int(g), 1, i, j, k)) : 0.f);
          ASSERT_FLOAT_EQ(float(x[2]), dim >= 3 ? float(p3dfix::Coord(int(g), 2, i, j, k)) : 0.f);
          if (iblank) ASSERT_EQ(blanks[size_t(node - 1)], p3dfix::Blank(n)) << node;
        }
  }
}

TEST(Plot3dLib, GridFilesOfEveryFormOpen)
{
  TempDir dir;
  const std::vector<Dims> grids = {{3, 2, 2}, {2, 2, 2}};
  int cases = 0;
  for (int form = 0; form <= 4; ++form)
    for (bool swap : {false, true})
      for (bool dbl : {false, true})
        for (bool iblank : {false, true})
          for (bool planes : {false, true})
            for (bool multi : {true, false}) {
              const bool binary = form <= 2;
              // Byte order and precision matter to the binary forms 0 to 2 alone. For the text
              // forms the extra combinations would write the same case again, so they are skipped
              // and left out of the count at the end.
              if (!binary && (swap || dbl)) continue;
              p3dfix::GridSpec s;
              s.form = form, s.swap = swap, s.dbl = dbl, s.iblank = iblank, s.planes = planes;
              s.multi = multi;
              const std::vector<Dims> g = multi ? grids : std::vector<Dims>{grids[0]};
              SCOPED_TRACE(testing::Message()
                           << "form " << form << " swap " << swap << " dbl " << dbl << " iblank "
                           << iblank << " planes " << planes << " multi " << multi);
              const std::string path = dir.Write("grid.xyz", p3dfix::GridFile(s, g));
              P3Lib o;
              // Planes are never detected; plain binary IBLANK values are found by the size.
              if (planes) vdm_PLOT3DLibSetGridType(o.lib, 0, 4, 0);
              // The 0x10 flag goes with the double precision files here. Other tests open double
              // files without it and expect the precision to be found.
              o.Open(path, dbl ? 0x10 : 0);
              ASSERT_EQ(o.error, 0);
              // The 3 x 2 x 2 grid has 12 nodes and 2 x 1 x 1 = 2 cells. The 2 x 2 x 2 grid adds 8
              // nodes and 1 cell, which gives 20 and 3.
              ASSERT_EQ(o.Count(1), multi ? 20 : 12);
              ASSERT_EQ(o.Count(4), multi ? 3 : 2);
              // Text files count as single precision; for binary files the field must follow the
              // precision the fixture wrote.
              EXPECT_EQ(o.lib->single, binary ? int(!dbl) : 1);
              EXPECT_EQ(o.Find("IBLANK.N") >= 0, iblank);
              P3ExpectGridNodes(o, g, 3, iblank);
              // In a 3 x 2 x 2 grid node (i, j, k) has the number 1 + i + 3j + 6k. The first cell
              // goes round its lower face as 1, 2, 5, 4 and then round the upper face, six higher:
              // 7, 8, 11, 10.
              EXPECT_EQ(o.Nodes(1), (std::vector<int>{1, 2, 5, 4, 7, 8, 11, 10}));
              if (multi) {
                // The first grid uses nodes 1 to 12 and elements 1 and 2, so the second begins
                // with node 13 and element 3. Its rows are two nodes long, hence 13, 14, 16, 15.
                EXPECT_EQ(o.Nodes(3), (std::vector<int>{13, 14, 16, 15, 17, 18, 20, 19}));
                EXPECT_EQ(o.ElemAssoc(VIS_PARTID, 3), 2);
                EXPECT_EQ(o.Sets(), 12);
              }
              int ijk[3] = {0, 0, 0};
              vis_ConnectPartIJK(o.Mesh(), 1, ijk);
              EXPECT_EQ(std::vector<int>(ijk, ijk + 3), (std::vector<int>{3, 2, 2}));
              ++cases;
            }
  // Three binary forms with two byte orders and two precisions, times eight for IBLANK, planes and
  // grid count, make 96 cases, and the two text forms add 16. The total of 112 shows that the skip
  // above left out no more than it should.
  EXPECT_EQ(cases, 2 * 2 * 3 * 8 + 2 * 8);
}

TEST(Plot3dLib, TwoDimensionalGridsOfEveryForm)
{
  TempDir dir;
  const std::vector<Dims> grids = {{3, 2, 1}, {2, 3, 1}};
  for (int form = 0; form <= 4; ++form)
    for (bool dbl : {false, true})
      for (bool iblank : {false, true}) {
        if (form > 2 && dbl) continue;
        SCOPED_TRACE(testing::Message()
                     << "form " << form << " dbl " << dbl << " iblank " << iblank);
        p3dfix::GridSpec s;
        s.form = form, s.dbl = dbl, s.iblank = iblank, s.dim = 2;
        // No grid type is given, so the library must find from the file itself that the points
        // have two coordinates.
        P3Lib o(dir.Write("grid2d.xyz", p3dfix::GridFile(s, grids)));
        ASSERT_EQ(o.error, 0);
        ASSERT_EQ(o.Count(1), 12);
        ASSERT_EQ(o.Count(4), 4);
        P3ExpectGridNodes(o, grids, 2, iblank);
        EXPECT_EQ(o.lib->filedim, 2);
        EXPECT_EQ(o.Shape(1), 3);
        // The first grid has six nodes and two cells, so element 3 opens the second grid at node
        // 7. That grid is two nodes wide, so the row above starts at node 9.
        EXPECT_EQ(o.Nodes(3), (std::vector<int>{7, 8, 10, 9}));
        // A flat grid has four boundary edges where a solid one has six faces, so two grids give
        // eight sets.
        EXPECT_EQ(o.Sets(), 8);
      }
}

TEST(Plot3dLib, CellsAndBoundarySetsOfSmallGrids)
{
  TempDir dir;
  using Sets = std::vector<std::pair<int, int>>;
  {
    SCOPED_TRACE("2 x 2 x 2");
    p3dfix::GridSpec s;
    s.multi = false;
    P3Lib o(dir.Write("a.xyz", p3dfix::GridFile(s, {{2, 2, 2}})));
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.Count(1), 8);
    EXPECT_EQ(o.Count(4), 1);
    EXPECT_EQ(o.Nodes(1), (std::vector<int>{1, 2, 4, 3, 5, 6, 8, 7}));
    EXPECT_EQ(o.Shape(1), 7);
    EXPECT_EQ(o.ElemAssoc(VIS_FEATYPE, 1), 1);
    // With a single cell each face is a boundary, so set s holds one pair: element 1 with its own
    // side s.
    for (int side = 1; side <= 6; ++side) {
      EXPECT_EQ(o.Set(side), (Sets{{1, side}}));
      EXPECT_GE(o.Find("SET.ELEM.FACE.T:" + std::to_string(side)), 0);
      void* data = nullptr;
      vsy_HashTableLookup(o.lib->sets, side, &data);
      char name[81];
      vis_IdTranGetName(static_cast<vis_IdTran*>(data), name);
      EXPECT_EQ(std::string(name), "set " + std::to_string(side));
    }
  }
  {
    SCOPED_TRACE("3 x 2");
    p3dfix::GridSpec s;
    s.multi = false;
    s.dim = 2;
    P3Lib o(dir.Write("b.xyz", p3dfix::GridFile(s, {{3, 2, 1}})));
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.Count(1), 6);
    EXPECT_EQ(o.Nodes(1), (std::vector<int>{1, 2, 5, 4}));
    EXPECT_EQ(o.Nodes(2), (std::vector<int>{2, 3, 6, 5}));
    EXPECT_EQ(o.Xyz(6)[2], 0.0);
    // The two cells lie next to each other along i. Sets 1 and 3 run along that direction and hold
    // both cells, while sets 2 and 4 are the two ends and hold one cell each.
    EXPECT_EQ(o.Set(1), (Sets{{1, 1}, {2, 1}}));
    EXPECT_EQ(o.Set(2), (Sets{{2, 2}}));
    EXPECT_EQ(o.Set(3), (Sets{{1, 3}, {2, 3}}));
    EXPECT_EQ(o.Set(4), (Sets{{1, 4}}));
    EXPECT_GE(o.Find("SET.ELEM.EDGE.T:4"), 0);
  }
  {
    SCOPED_TRACE("j = 1");
    p3dfix::GridSpec s;
    s.dim = 2;
    P3Lib o(dir.Write("c.xyz", p3dfix::GridFile(s, {{4, 1, 1}})));
    ASSERT_EQ(o.error, 0);
    // A grid with one point along both j and k becomes a row of two-node line elements, here three
    // for four points, and has no boundary sets.
    EXPECT_EQ(o.Count(4), 3);
    EXPECT_EQ(o.Nodes(3), (std::vector<int>{3, 4}));
    EXPECT_EQ(o.Shape(1), 1);
    EXPECT_EQ(o.ElemAssoc(VIS_FEATYPE, 2), 4);
    EXPECT_EQ(o.Sets(), 0);
  }
  {
    SCOPED_TRACE("two grids");
    p3dfix::GridSpec s;
    s.form = 1;
    P3Lib o(dir.Write("d.xyz", p3dfix::GridFile(s, {{2, 2, 2}, {2, 2, 3}})));
    ASSERT_EQ(o.error, 0);
    // The grids bring 8 and 12 nodes, and 1 and 2 cells. The second grid's cells are elements 2
    // and 3, stacked along k.
    EXPECT_EQ(o.Count(1), 20);
    EXPECT_EQ(o.Count(4), 3);
    EXPECT_EQ(o.ElemAssoc(VIS_PARTID, 2), 2);
    EXPECT_EQ(o.ElemAssoc(VIS_USERID, 3), 3);
    // Set 7 is side 1 of the second grid and set 8 its side 2. These are the two ends along k, so
    // each holds one of the stacked cells, while side 5 runs along k and holds both.
    EXPECT_EQ(o.Set(7), (Sets{{2, 1}}));
    EXPECT_EQ(o.Set(8), (Sets{{3, 2}}));
    EXPECT_EQ(o.Set(11), (Sets{{2, 5}, {3, 5}}));
  }
}

TEST(Plot3dLib, AGridOfOnePointAlongIHasNoCells)
{
  TempDir dir;
  P3Lib o(dir.Write("i1.xyz", p3dfix::GridFile({}, {{1, 3, 3}, {2, 2, 2}})));
  ASSERT_EQ(o.error, 0);
  // The nine points of the first grid stay in the mesh although they form no cells. The model
  // therefore has 9 + 8 = 17 nodes, and element 1 belongs to the second grid, starting at node 10.
  EXPECT_EQ(o.Count(1), 17);
  EXPECT_EQ(o.Count(4), 1);
  EXPECT_EQ(o.Nodes(1), (std::vector<int>{10, 11, 13, 12, 14, 15, 17, 16}));
  // The sets of the grid without cells are missing, but their numbers 1 to 6 stay reserved. The
  // second grid still starts at 7, so its side 6 is set 12.
  for (int s = 1; s <= 6; ++s) {
    EXPECT_TRUE(o.Set(s).empty()) << s;
    EXPECT_EQ(o.Find("SET.ELEM.FACE.T:" + std::to_string(s)), -1);
  }
  EXPECT_EQ(o.Set(12), (std::vector<std::pair<int, int>>{{1, 6}}));
}

TEST(Plot3dLib, UnstructuredGrids)
{
  TempDir dir;
  {
    SCOPED_TRACE("5, 0, 7");
    // Five nodes, no triangles and seven copies of one tetrahedron. Repeated elements are kept as
    // they are, which the count of 7 shows.
    p3dfix::Unstructured u{5, {}, std::vector<std::vector<int>>(7, {1, 2, 3, 5})};
    P3Lib o(dir.Write("u.xyz", p3dfix::UnstructuredFile(0, false, false, false, {u})));
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.Count(1), 5);
    EXPECT_EQ(o.Count(4), 7);
    EXPECT_EQ(o.Shape(7), 4);
    EXPECT_EQ(o.Nodes(7), (std::vector<int>{1, 2, 3, 5}));
    // The fixture places node n at (n, n/2, n/4). Such fractions are exact in binary, so whole
    // vectors can be compared without a tolerance.
    EXPECT_EQ(o.Xyz(5), (std::vector<double>{5.0, 2.5, 1.25}));
    EXPECT_EQ(o.Find("IBLANK.N"), -1);
  }
  for (int form : {0, 1, 3}) {
    SCOPED_TRACE(form);
    // Triangles (with tags) come before tetrahedra; node numbers count over the model.
    p3dfix::Unstructured a{4, {{1, 2, 3, 7}, {2, 3, 4, 8}}, {{1, 2, 3, 4}}};
    // The second grid names its nodes 5 to 7 and not 1 to 3, since numbers in the file already
    // count over the whole model. Adding an offset for the grid would point past the eight nodes.
    p3dfix::Unstructured b{4, {{5, 6, 7, 9}}, {}};
    P3Lib o(dir.Write("u2.xyz", p3dfix::UnstructuredFile(form, form == 1, false, true, {a, b})));
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.Count(1), 8);
    EXPECT_EQ(o.Count(4), 4);
    EXPECT_EQ(o.Nodes(2), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(o.ElemAssoc(VIS_PARTID, 2), 8);
    // Triangles are treated by what else their grid holds. In the grid with a tetrahedron a
    // triangle is expected with type 14 and value 3 for association 12, while in the grid of
    // triangles alone it has type 1 and value 0.
    EXPECT_EQ(o.ElemAssoc(VIS_FEATYPE, 1), 14);
    EXPECT_EQ(o.ElemAssoc(12, 1), 3);
    EXPECT_EQ(o.Nodes(3), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(o.ElemAssoc(VIS_PARTID, 3), 1);
    EXPECT_EQ(o.Nodes(4), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(o.ElemAssoc(VIS_FEATYPE, 4), 1);
    EXPECT_EQ(o.ElemAssoc(12, 4), 0);
    EXPECT_EQ(o.Xyz(6), (std::vector<double>{6.0, 3.0, 1.5}));
  }
  // A node number outside the model is refused.
  ErrorRecorder rec;
  // The model has three nodes and the triangle names node 4, the first number that is out of
  // range.
  p3dfix::Unstructured bad{3, {{1, 2, 4, 1}}, {}};
  P3Lib o(dir.Write("u3.xyz", p3dfix::UnstructuredFile(0, false, false, true, {bad})));
  EXPECT_EQ(o.error, 12);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLib_OpenGrid", 12, "Invalid node= 4"}));
}

TEST(Plot3dLib, TableOfContentsAndParameters)
{
  TempDir dir;
  p3dfix::GridSpec s;
  s.dim = 2;
  P3Lib o(dir.Write("p.xyz", p3dfix::GridFile(s, {{3, 4, 1}, {3, 4, 1}})));
  ASSERT_EQ(o.error, 0);
  const std::vector<std::string> names = o.Names();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[0], "PARAMETER.INT.T");
  EXPECT_EQ(names[1], "PARAMETER.HOL.T");
  EXPECT_EQ(names[2], "X.N");
  // Presence is checked first because an absent dataset has position -1, which would satisfy the
  // comparison on the next line.
  EXPECT_GE(o.Find("PARTIJK.T"), 0);
  EXPECT_LT(o.Find("PARTIJK.T"), o.Find("SET.ELEM.EDGE.T:1"));
  EXPECT_LT(o.Find("SET.ELEM.EDGE.T:8"), o.Find("GLOB.T"));
  std::vector<int> want(200, 0);
  // The first two entries are the node and element counts: two grids of 3 x 4 points give 24
  // nodes, and 2 x 3 cells each give 12 elements. Entries not named here must be zero, as the
  // vector is compared whole.
  want[0] = 24, want[1] = 12, want[2] = 2, want[3] = 3, want[8] = 5, want[12] = 2, want[13] = 2;
  EXPECT_EQ(o.Read<int>("PARAMETER.INT.T"), want);
  const std::vector<char> hol = o.Read<char>("PARAMETER.HOL.T");
  ASSERT_GE(hol.size(), 96u);
  // The name starts at character 80 and is filled up with null characters, not blanks. The size
  // check above covers the 16 characters read from there.
  EXPECT_EQ(std::string(hol.data() + 80, 16), std::string("PLOT3D") + std::string(10, '\0'));
  const std::vector<float> xyz = o.Read<float>("X.N");
  ASSERT_EQ(xyz.size(), 72u);
  // Index 39 is the x value of node 14, the second node of the second grid, since the first grid
  // has 12 nodes with three values each.
  EXPECT_EQ(xyz[3 * 13], 101.0f);
}

TEST(Plot3dLib, RefusalsAndSettings)
{
  TempDir dir;
  ErrorRecorder rec;
  const std::string grid = dir.Write("r.xyz", p3dfix::GridFile({}, {{2, 2, 2}}));
  P3Lib o;
  // A domain other than 0 is refused before anything is opened, so the phase stays 0 and the same
  // library can go on to be used below.
  vdm_PLOT3DLibOpen(o.lib, 1, grid.c_str(), 2);
  EXPECT_EQ(vdm_PLOT3DLibError(o.lib), 8);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLibOpen", 8, "Multiple domains not supported"}));
  EXPECT_EQ(o.lib->frame.phase, 0);
  // This call is accepted and sets the values that the two refused calls after it must leave
  // alone. The last of them passes a valid first argument with a bad second one, and gtype still
  // stays 1, so no part of a refused call is stored.
  vdm_PLOT3DLibSetGridType(o.lib, 1, 4, 0);
  vdm_PLOT3DLibSetGridType(o.lib, 3, 0, 0);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLibSetGridType", 2, "gtype= 3"}));
  vdm_PLOT3DLibSetGridType(o.lib, 0, 6, 0);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLibSetGridType", 1, "dime= 6"}));
  EXPECT_EQ(o.lib->gtype, 1);
  EXPECT_EQ(o.lib->storage, 2);
  vdm_PLOT3DLibSetResultType(o.lib, 3, 28);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLibSetResultType", 2, "Result file type"}));
  EXPECT_EQ(vdm_PLOT3DLibError(o.lib), 2);
  vdm_PLOT3DLibClose(o.lib);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLibClose", 8, "Library not open"}));
  // A file that does not exist leaves the library not open, unlike a grid whose contents are
  // refused, which has to be closed.
  vdm_PLOT3DLibOpen(o.lib, 0, (dir.Path() + "/none.xyz").c_str(), 2);
  EXPECT_EQ(vdm_PLOT3DLibError(o.lib), 6);
  EXPECT_EQ(o.lib->frame.open, 0);

  // An unknown type opens with an empty table.
  vdm_PLOT3DLibOpen(o.lib, 0, grid.c_str(), 5);
  EXPECT_EQ(vdm_PLOT3DLibError(o.lib), 0);
  EXPECT_EQ(o.Count(1), 0);
  EXPECT_TRUE(o.Names().empty());
  // The phase is overwritten by hand to reach the refusal of a second open. That refusal is
  // expected to put the phase back to 1, after which the close goes through.
  o.lib->frame.phase = 7;
  vdm_PLOT3DLibOpen(o.lib, 0, grid.c_str(), 2);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLibOpen", 8, "Library already open"}));
  EXPECT_EQ(o.lib->frame.phase, 1);
  vdm_PLOT3DLibClose(o.lib);
  vdm_PLOT3DLibError(o.lib);

  // A single grid given as planes: the plane layout is read.
  p3dfix::GridSpec planes;
  planes.multi = false;
  planes.planes = true;
  // The accepted SetGridType call near the start of this test still holds here. Settings outlast
  // the opens and closes in between, which is why the plane layout is read without being given
  // again.
  o.Open(dir.Write("planes.xyz", p3dfix::GridFile(planes, {{3, 2, 2}})));
  ASSERT_EQ(o.error, 0);
  P3ExpectGridNodes(o, {{3, 2, 2}}, 3, false);
  int n = 0;
  vdm_PLOT3DLibGetNumDatasets(o.lib, &n);
  // Positions end at n - 1, so n is the first one refused. The null buffer shows that the position
  // is checked before anything is written.
  vdm_PLOT3DLibReadDataset(o.lib, n, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLibReadDataset", 1, "idst= " + std::to_string(n)}));
  vdm_PLOT3DLibClose(o.lib);

  // Dimension 1 is refused; the library stays open.
  vdm_PLOT3DLibSetGridType(o.lib, 0, 0, 0);
  p3dfix::GridSpec one;
  one.dim = 1;
  one.form = 3;
  one.multi = false;
  o.Open(dir.Write("one.xyz", p3dfix::GridFile(one, {{4, 1, 1}})));
  EXPECT_EQ(o.error, 8);
  EXPECT_EQ(rec.Last(),
            (Report{"vdm_PLOT3DLib_OpenGrid", 8,
                    "One dimensional format not supported: the head gives one coordinate a "
                    "point, the file ends at byte 66"}));
  EXPECT_NE(o.lib->frame.open, 0);
  vdm_PLOT3DLibClose(o.lib);
  // Given, and found by the size of a binary file.
  one.form = 0;
  one.multi = true;
  vdm_PLOT3DLibSetGridType(o.lib, 0, 1, 0);
  o.Open(dir.Write("one.bin", p3dfix::GridFile(one, {{4, 1, 1}, {3, 1, 1}})));
  EXPECT_EQ(o.error, 8);
  vdm_PLOT3DLibClose(o.lib);
  vdm_PLOT3DLibSetGridType(o.lib, 0, 0, 0);
  o.Open(dir.Write("junk.xyz", std::string("\xff\xff\xff\xff\x01\x02", 6)));
  EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLib_OpenGrid", 12,
                                "Initial file check: the head does not read, the file ends at "
                                "byte 6"}));
}

TEST(Plot3dLib, AClosedLibraryOpensTheNextFileAfresh)
{
  TempDir dir;
  p3dfix::GridSpec blanked;
  blanked.iblank = true;
  blanked.dbl = true;
  // The first file differs from the second in form, dimension, precision and IBLANK values, so
  // anything carried over by the library would show in the checks after the second open.
  P3Lib o(dir.Write("a.xyz", p3dfix::GridFile(blanked, {{3, 2, 2}})));
  ASSERT_EQ(o.error, 0);
  EXPECT_GE(o.Find("IBLANK.N"), 0);
  vdm_PLOT3DLibClose(o.lib);
  // Text of another layout: nothing of the first file's IBLANK values or precision stays.
  p3dfix::GridSpec text;
  text.form = 3;
  text.dim = 2;
  o.Open(dir.Write("b.xyz", p3dfix::GridFile(text, {{3, 2, 1}, {2, 2, 1}})));
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.Find("IBLANK.N"), -1);
  EXPECT_EQ(o.Count(1), 10);
  P3ExpectGridNodes(o, {{3, 2, 1}, {2, 2, 1}}, 2, false);
}

// The library calls this with itself and the pointer given at registration. It copies the current
// text out at each call, and on the third it asks the library to stop.
void P3ProgressRecorder(void* lib, void* data)
{
  auto* texts = static_cast<std::vector<std::string>*>(data);
  char text[VDM_LIBFRAME_TEXT];
  vdm_PLOT3DLibGetString(static_cast<vdm_PLOT3DLib*>(lib), 2, text);
  texts->push_back(text);
  if (texts->size() == 3) vdm_PLOT3DLibInterrupt(static_cast<vdm_PLOT3DLib*>(lib));
}

TEST(Plot3dLib, ProgressTextsAndInterrupt)
{
  TempDir dir;
  const std::string grid = dir.Write("g.xyz", p3dfix::GridFile({}, {{2, 2, 2}, {2, 2, 2}}));
  P3Lib o;
  std::vector<std::string> texts;
  // The function must be registered before Open, since the calls come while the grid file is being
  // read.
  vdm_PLOT3DLibSetProgress(o.lib, P3ProgressRecorder, &texts);
  o.Open(grid);
  EXPECT_EQ(o.error, 0);
  // Two calls fall in the first grid and the third in the second, where the interrupt stops the
  // reading, so no fourth text follows. An interrupt is not an error and the code stays 0.
  EXPECT_EQ(texts, (std::vector<std::string>{"grid 1", "grid 1", "grid 2"}));
  // Stopped at the third point: no datasets, the library open.
  EXPECT_TRUE(o.Names().empty());
  EXPECT_EQ(o.lib->frame.open, 2);
}

// A grid library with a solution file appended.
struct P3Appended : P3Lib {
  P3Appended(const std::string& grid, const std::string& solution) : P3Lib(grid)
  {
    vdm_PLOT3DLibAppend(lib, solution.c_str(), 3);
    error = vdm_PLOT3DLibError(lib);
  }
};

TEST(Plot3dLib, QFilesOfEveryFormAppend)
{
  TempDir dir;
  const std::vector<Dims> grids = {{3, 2, 1}, {2, 2, 1}};
  for (int dim : {3, 2})
    for (int form = 0; form <= 4; ++form)
      for (bool swap : {false, true})
        for (bool dbl : {false, true})
          for (bool multi : {true, false}) {
            if (form > 2 && (swap || dbl)) continue;
            SCOPED_TRACE(testing::Message() << "dim " << dim << " form " << form << " swap " << swap
                                            << " dbl " << dbl << " multi " << multi);
            const std::vector<Dims> g = multi ? grids : std::vector<Dims>{grids[0]};
            p3dfix::GridSpec gs;
            gs.form = form, gs.swap = swap, gs.dbl = dbl, gs.multi = multi, gs.dim = dim;
            p3dfix::SolutionSpec qs;
            qs.form = form, qs.swap = swap, qs.dbl = dbl, qs.multi = multi, qs.dim = dim;
            P3Appended o(dir.Write("g.xyz", p3dfix::GridFile(gs, g)),
                         dir.Write("q.bin", p3dfix::SolutionFile(qs, g)));
            ASSERT_EQ(o.error, 0);
            const int nn = multi ? 10 : 6;
            const std::vector<float> rho = o.Read<float>("DENS.N:1");
            const std::vector<float> mom = o.Read<float>("P.N:1");
            // A q file holds density, the momentum components and energy for each point. Density
            // and energy become scalar datasets and momentum a vector of three, so its buffer is
            // three times as long.
            const std::vector<float> e = o.Read<float>("ENERGY_DENSITY.N:1");
            EXPECT_EQ(vdm_PLOT3DLibError(o.lib), 0);
            ASSERT_EQ(rho.size(), size_t(nn));
            ASSERT_EQ(mom.size(), size_t(3 * nn));
            ASSERT_EQ(e.size(), size_t(nn));
            for (int node = 1; node <= nn; ++node) {
              // The first grid has six nodes, so node 7 is position 0 of the second. In the case
              // of one grid the loop ends at 6 and the grid index stays 0.
              const int gi = node > 6 ? 1 : 0;
              const int n = node > 6 ? node - 7 : node - 1;
              ASSERT_EQ(rho[size_t(node - 1)], float(p3dfix::Value(gi, 0, n))) << node;
              ASSERT_EQ(mom[size_t(3 * (node - 1))], float(p3dfix::Value(gi, 1, n)));
              ASSERT_EQ(mom[size_t(3 * (node - 1) + 1)], float(p3dfix::Value(gi, 2, n)));
              ASSERT_EQ(mom[size_t(3 * (node - 1) + 2)],
                        dim == 3 ? float(p3dfix::Value(gi, 3, n)) : 0.0f);
              // Energy follows the momentum components, so its place depends on the dimension:
              // variable 4 in a three-dimensional file and variable 3 in a two-dimensional one,
              // where the third momentum component is zero.
              ASSERT_EQ(e[size_t(node - 1)], float(p3dfix::Value(gi, dim + 1, n)));
            }
            // The copied header keeps the data source: the file name without folder.
            vdm_Library* directory = nullptr;
            vdm_PLOT3DLibGetLibrary(o.lib, &directory);
            vdm_Dataset* ds = nullptr;
            // The position found in the library's table is used as the index into its directory,
            // which relies on both having the same order.
            vdm_LibraryGetDataset(directory, o.Find("DENS.N:1"), &ds);
            const auto atts = kittest::AttributeList(ds);
            EXPECT_NE(std::find(atts.begin(), atts.end(),
                                std::make_pair(std::string("DataSource"), std::string("q.bin"))),
                      atts.end());
          }
}

TEST(Plot3dLib, SolutionRefusalsAndFunctionFiles)
{
  TempDir dir;
  ErrorRecorder rec;
  const std::vector<Dims> grids = {{3, 2, 1}, {2, 2, 1}};
  const std::string grid = dir.Write("g.xyz", p3dfix::GridFile({}, grids));
  {
    // A q file of other grids is refused.
    P3Appended o(grid, dir.Write("q.bin", p3dfix::SolutionFile({}, {{2, 3, 1}, {2, 2, 1}})));
    EXPECT_EQ(o.error, 8);
    ASSERT_GE(rec.Count(), 2u);
    // The append adds a report of its own after that of the solution reader, so the reason is the
    // last but one. The count is asserted first to keep the index from going below zero.
    EXPECT_EQ(rec.All()[rec.Count() - 2],
              (Report{"vdm_PLOT3DLib_OpenSolution", 8, "Incompatible model"}));
    EXPECT_EQ(o.Find("DENS.N:1"), -1);
  }
  {
    P3Lib s;
    // Opened by itself, with neither a grid nor a lent mesh, a solution has nothing to attach its
    // values to and is refused.
    s.Open(dir.Write("q2.bin", p3dfix::SolutionFile({}, grids)), 0, 3);
    EXPECT_EQ(rec.Last(), (Report{"vdm_PLOT3DLib_OpenSolution", 12, "Solution not appended"}));
  }
  {
    // A function file opened on a lent mesh: one dataset of the kind given, the first
    // variable of each grid.
    P3Lib g(grid);
    // The mesh still belongs to g. As f is declared after it, f is destroyed first and does not
    // outlive the mesh it was lent.
    P3Lib f;
    // The kind of result and the mesh are both given before the open, because a function file does
    // not say what its values mean and the dataset name is formed from the kind.
    vdm_PLOT3DLibSetResultType(f.lib, 2, 15);
    vdm_PLOT3DLibSetConnect(f.lib, g.Mesh());
    p3dfix::SolutionSpec fs;
    fs.form = 1;
    fs.function = 2;
    f.Open(dir.Write("f.fun", p3dfix::SolutionFile(fs, grids)), 0, 3);
    ASSERT_EQ(f.error, 0);
    EXPECT_EQ(f.Count(1), 10);
    EXPECT_EQ(f.Count(4), 3);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"TEMP.N:1"}));
    const std::vector<float> t = f.Read<float>("TEMP.N:1");
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[5], 5.0f);
    // Index 6 is node 7, the first of the second grid, whose fixture values start at 1000. Four
    // nodes follow on from there, up to 1003 at index 9.
    EXPECT_EQ(t[6], 1000.0f);
    EXPECT_EQ(t[9], 1003.0f);
  }
  {
    // A q file cut inside its values: the read reports, what was read stays.
    std::string q = p3dfix::SolutionFile({}, grids);
    // Seventy-two bytes are taken off, which is eighteen 4-byte values from the end of the file,
    // so the head stays whole and the cut falls among the values of the last grid.
    const size_t cut = q.size() - 4 * (4 * 4 + 2);
    P3Appended o(grid, dir.Write("cut.q", q.substr(0, cut)));
    // The append may notice the missing bytes itself, in which case there is nothing to read. If
    // it succeeds, the shortage must be reported when the values are fetched.
    if (o.error == 0) {
      const std::vector<float> rho = o.Read<float>("DENS.N:1");
      EXPECT_EQ(vdm_PLOT3DLibError(o.lib), 12);
      EXPECT_EQ(
          rec.Last().message.rfind(
              "Read solution: the file ends at byte " + std::to_string(cut) + " inside grid ", 0),
          0u)
          << rec.Last().message;
      EXPECT_EQ(rho[0], 0.0f);
    }
  }
}

std::string P3Real(const char* name)
{
  return kittest::RealDataFolder("plot3d") + "/" + name;
}

// The stride and component pick one part out of a vector dataset: 3 and 0 give the x momentum. The
// tolerance is relative above 1 and absolute below, so 24.0777 may be off by 0.0024 and 0.19896 by
// 0.0001. An empty vector fails, because the start values are never replaced.
void P3ExpectRange(const std::vector<float>& v, size_t stride, size_t comp, float lo, float hi)
{
  float mn = 1e30f, mx = -1e30f;
  for (size_t n = comp; n < v.size(); n += stride) mn = std::min(mn, v[n]), mx = std::max(mx, v[n]);
  EXPECT_NEAR(mn, lo, 1e-4 * std::max(1.0f, std::fabs(lo)));
  EXPECT_NEAR(mx, hi, 1e-4 * std::max(1.0f, std::fabs(hi)));
}

TEST(Plot3dLib, RealFilesInPlace)
{
  struct Row {
    const char* grid;
    const char* q;
    int form, swap, single, ngrid, nodes, elems;
    Dims first;
    float rho[2], rhou[2], energy[2];
  };
  const Row rows[] = {
      {"multi-bin.xyz",
       "multi-bin.q",
       1,
       0,
       0,
       2,
       2304,
       2 * 7 * 11 * 11,
       {8, 12, 12},
       {0.19896f, 4.8283f},
       {-2.0956f, 5.6949f},
       {0.788637f, 24.0777f}},
      {"multi-ascii.xyz",
       "multi-ascii.q",
       3,
       0,
       1,
       2,
       2304,
       2 * 7 * 11 * 11,
       {8, 12, 12},
       {0.19896f, 4.8283f},
       {-2.0956f, 5.6949f},
       {0.788637f, 24.0777f}},
      {"bluntfinxyz.bin",
       "bluntfinq.bin",
       0,
       1,
       1,
       1,
       40960,
       39 * 31 * 31,
       {40, 32, 32},
       {0.1926f, 4.9775f},
       {0, 0},
       {0.768957f, 25.161f}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.grid);
    // No flags or grid type are given, so form, byte order and precision must all be found from
    // the files.
    P3Appended o(P3Real(r.grid), P3Real(r.q));
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.lib->io.form, r.form);
    EXPECT_EQ(o.lib->io.swap, r.swap);
    EXPECT_EQ(o.lib->single, r.single);
    EXPECT_EQ(o.lib->ngrid, r.ngrid);
    EXPECT_EQ(o.lib->idim[0], r.first.i);
    EXPECT_EQ(o.lib->jdim[0], r.first.j);
    EXPECT_EQ(o.lib->kdim[0], r.first.k);
    EXPECT_EQ(o.Count(1), r.nodes);
    EXPECT_EQ(o.Count(4), r.elems);
    EXPECT_EQ(o.Sets(), 6 * r.ngrid);
    EXPECT_EQ(o.Find("IBLANK.N"), -1);
    EXPECT_EQ(o.Shape(1), 7);
    const std::vector<float> rho = o.Read<float>("DENS.N:1");
    const std::vector<float> mom = o.Read<float>("P.N:1");
    const std::vector<float> e = o.Read<float>("ENERGY_DENSITY.N:1");
    EXPECT_EQ(vdm_PLOT3DLibError(o.lib), 0);
    ASSERT_EQ(rho.size(), size_t(r.nodes));
    P3ExpectRange(rho, 1, 0, r.rho[0], r.rho[1]);
    // A zero upper limit in the table means that no momentum range is given for that file, not
    // that the momentum is zero.
    if (r.rhou[1] != 0) P3ExpectRange(mom, 3, 0, r.rhou[0], r.rhou[1]);
    P3ExpectRange(e, 1, 0, r.energy[0], r.energy[1]);
  }
}

// A text grid and solution an editor saved with a UTF-8 byte-order mark before their first
// line read as they do without it.
TEST(Plot3dLib, TextFilesAfterAByteOrderMarkReadAsWithoutIt)
{
  TempDir dir;
  const std::string grid = P3Real("multi-ascii.xyz"), q = P3Real("multi-ascii.q");
  const std::string gridText = TempDir::Read(grid), qText = TempDir::Read(q);
  ASSERT_FALSE(gridText.empty());
  ASSERT_FALSE(qText.empty());
  P3Appended plain(grid, q);
  ASSERT_EQ(plain.error, 0);
  const std::string mark = "\xEF\xBB\xBF";
  P3Appended marked(dir.Write("marked.xyz", mark + gridText), dir.Write("marked.q", mark + qText));
  ASSERT_EQ(marked.error, 0);
  EXPECT_EQ(marked.lib->io.form, plain.lib->io.form);
  EXPECT_EQ(marked.Names(), plain.Names());
  // The datasets are compared as raw bytes, so integer, text and float datasets go through the
  // same loop and must match exactly.
  for (const std::string& name : plain.Names())
    EXPECT_EQ(marked.Read<char>(name), plain.Read<char>(name)) << name;
  // The grid alone, too.
  P3Lib gridOnly(dir.Write("alone.xyz", mark + gridText));
  EXPECT_EQ(gridOnly.error, 0);
}

TEST(Plot3dLib, TruncatedCopiesFailOrHoldWhatTheFileHas)
{
  TempDir dir{TempDir::InMemory{}};
  struct Pair {
    std::string grid, q;
  };
  p3dfix::GridSpec blank;
  blank.iblank = true;
  blank.form = 1;
  const std::vector<Dims> grids = {{3, 2, 2}, {2, 2, 2}};
  std::vector<Pair> pairs = {
      {dir.Write("f.xyz", p3dfix::GridFile(blank, grids)),
       dir.Write("f.q", p3dfix::SolutionFile({}, grids))},
      {P3Real("multi-bin.xyz"), P3Real("multi-bin.q")},
      {P3Real("multi-ascii.xyz"), P3Real("multi-ascii.q")},
      {P3Real("bluntfinxyz.bin"), P3Real("bluntfinq.bin")},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.grid);
    const std::string g = TempDir::Read(pair.grid), q = TempDir::Read(pair.q);
    ASSERT_FALSE(g.empty());
    // A large file's cuts fall inside its value blocks, where each fails as its neighbours
    // do: it is cut at fewer places (each opening reads the whole grid before it).
    const bool large = g.size() > (size_t(1) << 18);
    const size_t step = std::max<size_t>(1, g.size() / (large ? 31 : 97));
    // The first cut is at 0, so an empty file is among the cases. A file shorter than the divisor
    // is cut at every byte, because the step cannot fall below 1.
    for (size_t cut = 0; cut < g.size(); cut += step) {
      P3Lib o(dir.Write("cut.xyz", g.substr(0, cut)));
      if (o.error == 0) {
        // Whatever opened must be readable.
        for (const std::string& name : o.Names()) o.Read<char>(name);
      } else {
        EXPECT_TRUE(o.error == 12 || o.error == 8) << cut << " " << o.error;
      }
    }
    const size_t qstep = std::max<size_t>(1, q.size() / (large ? 19 : 61));
    for (size_t cut = 0; cut < q.size(); cut += qstep) {
      // The grid is whole this time, so a failure comes from the solution. A refused append is
      // passed over, while an accepted one may still give 12 when its values are fetched, but no
      // other error.
      P3Appended o(pair.grid, dir.Write("cut.q", q.substr(0, cut)));
      if (o.error != 0) continue;
      for (const char* name : {"DENS.N:1", "P.N:1", "ENERGY_DENSITY.N:1"}) {
        o.Read<float>(name);
        const int code = vdm_PLOT3DLibError(o.lib);
        EXPECT_TRUE(code == 0 || code == 12) << cut;
      }
    }
  }
}

// A plain binary grid (values back to back) cut inside its IBLANK values, or inside its
// coordinates, has a size no layout of its dimensions has: it is refused with where it
// ends, where it opened without its IBLANK values. The whole files open with them.
TEST(Plot3dLib, APlainGridCutInsideItsValuesIsRefused)
{
  TempDir dir{TempDir::InMemory{}};
  const std::vector<Dims> grids = {{3, 2, 2}, {2, 2, 2}};
  for (bool dbl : {false, true}) {
    SCOPED_TRACE(dbl ? "double" : "single");
    p3dfix::GridSpec s;
    s.form = 0, s.dbl = dbl, s.iblank = true;
    const std::string whole = p3dfix::GridFile(s, grids);
    {
      P3Lib o(dir.Write("whole.xyz", whole), dbl ? 0x10 : 0);
      ASSERT_EQ(o.error, 0);
      EXPECT_GE(o.Find("IBLANK.N"), 0);
    }
    // The last grid's eight IBLANK values take its last 32 bytes.
    for (size_t cut : {size_t(4), size_t(20), size_t(31), size_t(40)}) {
      SCOPED_TRACE(cut);
      const std::string bytes = whole.substr(0, whole.size() - cut);
      ErrorRecorder errors;
      P3Lib o(dir.Write("cut.xyz", bytes), dbl ? 0x10 : 0);
      EXPECT_EQ(o.error, SYS_ERROR_FORMAT);
      EXPECT_EQ(
          errors.Last().message.rfind("File ends early at byte " + std::to_string(bytes.size()) +
                                          " inside the grid values: no layout of its "
                                          "dimensions fits",
                                      0),
          0u)
          << errors.Last().message;
    }
  }
}

// A grid cut inside its head (the grid count and dimensions, a record of them in the
// record forms) is refused with where it ends, where it said "Read dimensions".
TEST(Plot3dLib, AGridCutInsideItsDimensionsSaysWhereItEnds)
{
  TempDir dir{TempDir::InMemory{}};
  const struct {
    const char* name;
    // This is the number of bytes kept from the start of the file, not the number taken off, so it
    // is also the position the message must name.
    size_t cut;
  } cases[] = {
      {"multi-bin.xyz", 1},   {"multi-bin.xyz", 16},  {"multi-bin.xyz", 24},
      {"multi-bin.xyz", 40},  {"multi-ascii.xyz", 9}, {"multi-ascii.xyz", 15},
      {"bluntfinxyz.bin", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(c.cut));
    const std::string whole = TempDir::Read(P3Real(c.name));
    // The file must be longer than the cut, or the copy would be whole and the refusal would prove
    // nothing.
    ASSERT_GT(whole.size(), c.cut);
    ErrorRecorder errors;
    P3Lib o(dir.Write("cut.xyz", whole.substr(0, c.cut)));
    EXPECT_EQ(o.error, SYS_ERROR_FORMAT);
    EXPECT_EQ(errors.Last().message,
              "File ends early at byte " + std::to_string(c.cut) + " inside the grid dimensions");
  }
}

// Every cut of a real grid, and of its solution beside the whole grid, that is refused says
// where the file ends: in its head, its dimensions, its coordinates or its values.
TEST(Plot3dLib, EveryRefusedCutOfARealFileSaysWhereItEnds)
{
  TempDir dir{TempDir::InMemory{}};
  // the solution's own report comes before the append's, which names the file
  const auto says = [](const ErrorRecorder& errors, size_t cut) {
    // The whole list is searched, not just the last report, because the position may stand in an
    // earlier one.
    for (const Report& r : errors.All())
      if (r.message.find("ends") != std::string::npos &&
          r.message.find("byte " + std::to_string(cut)) != std::string::npos)
        return true;
    return false;
  };
  for (const auto& pair : {std::pair<const char*, const char*>{"multi-bin.xyz", "multi-bin.q"},
                           {"multi-ascii.xyz", "multi-ascii.q"},
                           {"bluntfinxyz.bin", "bluntfinq.bin"}}) {
    SCOPED_TRACE(pair.first);
    const std::string g = TempDir::Read(P3Real(pair.first)), q = TempDir::Read(P3Real(pair.second));
    if (g.empty() || q.empty()) GTEST_SKIP() << "no real files";
    // every byte of the head, then strides through the values to the last bytes
    const auto cuts = [](size_t size) {
      std::vector<size_t> at;
      // Past byte 128 the stride is a 23rd of the size. It cannot be zero there, since that part
      // is reached only by files longer than 128 bytes.
      for (size_t c = 0; c < size; c += c < 128 ? 1 : size / 23) at.push_back(c);
      // The last bytes are cut separately because the strides would seldom land there, and a loss
      // of one byte is the easiest to miss. The file must have at least eight bytes for the
      // subtraction.
      for (size_t back : {8, 4, 1}) at.push_back(size - back);
      return at;
    };
    int refused = 0;
    for (size_t cut : cuts(g.size())) {
      SCOPED_TRACE(cut);
      ErrorRecorder errors;
      P3Lib o(dir.Write("cut.xyz", g.substr(0, cut)));
      if (o.error == 0) continue;
      ++refused;
      EXPECT_TRUE(says(errors, cut)) << errors.Last().message;
    }
    // Cuts that open are skipped above, so without this check the loop could pass with nothing
    // refused. The 128 cuts in the head alone are more than the 100 asked for.
    EXPECT_GT(refused, 100);
    for (size_t cut : cuts(q.size())) {
      SCOPED_TRACE(cut);
      ErrorRecorder errors;
      P3Appended o(P3Real(pair.first), dir.Write("cut.q", q.substr(0, cut)));
      if (o.error == 0) {
        // A successful append can still lack values. Energy is the last variable of a grid, so
        // reading it reaches a shortage near the end of the file that density would not meet.
        o.Read<float>("ENERGY_DENSITY.N:1");
        if (vdm_PLOT3DLibError(o.lib) == 0) continue;
      }
      EXPECT_TRUE(says(errors, cut))
          << errors.All()[errors.Count() > 1 ? errors.Count() - 2 : 0].message;
    }
  }
}

TEST(Plot3dLib, LibraryManagerLoadsTheMeshAndTheDensity)
{
  P3Appended o(P3Real("multi-bin.xyz"), P3Real("multi-bin.q"));
  ASSERT_EQ(o.error, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  // The data functions let the manager work on the library without knowing its format. They keep
  // using o, so o has to stay open until the manager is done.
  vdm_PLOT3DLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  EXPECT_EQ(vdm_LManError(lman), 0);
  void* obj = nullptr;
  vis_ModelGetObject(model, 2080, &obj);
  // The mesh is fetched from the model and not from the library, which shows that the manager has
  // put it there. The test stops here if it is missing, as the counts below need it.
  ASSERT_NE(obj, nullptr);
  auto* mesh = static_cast<vis_Connect*>(obj);
  int n = 0, e = 0;
  vis_ConnectNumber(mesh, 1, &n);
  vis_ConnectNumber(mesh, 4, &e);
  EXPECT_EQ(n, 2304);
  EXPECT_EQ(e, 1694);

  vis_State* state = vis_StateBegin();
  vis_RProp* request = vis_RPropBegin();
  vis_RPropDef(request, 1, 0);
  // An index of -1 leaves the choice to the dataset name set on the next line.
  vis_RPropSetDatasetIndex(request, -1);
  vis_RPropSetDatasetName(request, "DENS.N:1");
  vdm_LManLoadState(lman, state, request);
  EXPECT_EQ(vdm_LManError(lman), 0);
  const std::vector<float> rho = o.Read<float>("DENS.N:1");
  // Node 1000 lies in the first grid, which ends at 1152, and 2304 is the last node of the second.
  // Both grids and both ends of the numbering are therefore compared with a direct read.
  for (int node : {1, 1000, 2304}) {
    float v = 0.0f;
    vis_StateData(state, 1, &node, &v);
    EXPECT_EQ(v, rho[size_t(node - 1)]) << node;
  }
  vis_RPropEnd(request);
  vis_StateEnd(state);
  // The manager is ended before the data functions it was given, and these before the library
  // behind them, which goes when o leaves the scope.
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
}

}  // namespace
