// Mesh datasets: a connectivity declared and filled by the tests' library as
// a reader library would, and rebuilt through the operation table.
#include <gtest/gtest.h>

#include "DatasetAttrSupport.h"
#include "KitModelLibrary.h"
#include "KitTestLibrary.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "MeshDatasetSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using kittest::AttributeList;
using Attrs = std::vector<std::pair<std::string, std::string>>;

// The 0x10 bit makes X.N double precision: the precision test below loads with pre 4 when it is
// set and pre 2 when it is not.
constexpr int kNodeFlags = 0x10 | 0x800;
// Of these bits, 0x2 is the one that brings the element system datasets, since the test of system
// codes declares with it alone and finds ERS.VEC.E or ERS.VEC.EL.
constexpr int kElemFlags = 0x1 | 0x2 | 0x400 | 0x4000 | 0x80000 | 0x100000 | 0x200000;

// Cuts a dataset whose values the library keeps to lrec values.
void CutDataset(kittest::KitTestLibrary* lib, const char* name, int64_t lrec)
{
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(lib->dir, name, 1, &idx, &num);
  // A fatal assertion in a helper returns from the helper alone. The calling test goes on and then
  // fails on its own expectations.
  ASSERT_EQ(num, 1) << name;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->dir, idx, &ds);
  int nrow = 0, ncol = 0, type = 0, size = 0;
  char n[256];
  int64_t old = 0;
  vdm_DatasetInq(ds, n, &old, &nrow, &ncol, &type);
  // The header and the stored bytes have to shrink together. The loader is meant to meet a dataset
  // that is consistently short, not a header that promises more than the library holds.
  vdm_DatasetSetSize(ds, lrec, nrow, ncol);
  vsy_DataTypeSize(type, &size);
  // Values are kept as raw bytes under the dataset index, so the length in values is scaled by the
  // size of the type: X.N cut to 56 doubles keeps 448 bytes.
  lib->values[size_t(idx)].resize(size_t(lrec) * size_t(size));
}

// A library of its own that declared a mesh (the mixed one unless given),
// which it ends.
struct OwnMeshLibrary : kittest::KitOpenLibrary {
  // The default argument builds a new mesh at each call, and the object takes ownership of
  // whatever mesh it is given.
  OwnMeshLibrary(int nodeflags, int elemflags, vis_Connect* c = kittest::MixedMesh())
  {
    objects.connect = c;
    Declare(nodeflags, elemflags);
  }
  // A derived destructor runs before that of its base, so the mesh is ended while the base still
  // holds the library it was declared into.
  ~OwnMeshLibrary() { vis_ConnectEnd(objects.connect); }
  // A copy would hold the same connectivity pointer and end it a second time.
  OwnMeshLibrary(const OwnMeshLibrary&) = delete;
  OwnMeshLibrary& operator=(const OwnMeshLibrary&) = delete;
};

// Fixture with one open library, the source mesh declared into it and the mesh loaded back from
// it. Tests that need a fresh library for each case use OwnMeshLibrary instead.
class MeshDatasets : public ::testing::Test {
 protected:
  // Either pointer may still be null here, for instance in a test that fills the library by hand,
  // so this relies on vis_ConnectEnd accepting null.
  ~MeshDatasets() override
  {
    vis_ConnectEnd(loaded);
    vis_ConnectEnd(objects.connect);
  }
  // Takes ownership of c and overwrites the stored pointer without ending the old mesh. A test
  // that declares twice must end the earlier mesh first, as the test of runs does.
  void Declare(vis_Connect* c, int nodeflags = kNodeFlags, int elemflags = kElemFlags)
  {
    objects.connect = c;
    own.Declare(nodeflags, elemflags);
  }
  vdm_Dataset* Find(const char* name) { return own.Find(name); }
  std::vector<std::string> Names() { return own.Names(); }
  // Loads through the operation table and returns the error code. The previously loaded mesh is
  // ended first, so a test can load repeatedly, but pointers taken from loaded do not survive the
  // next call.
  int Load(int precision = 0, int reorder = 0)
  {
    // Starting from -1 keeps a load that never sets the code from passing as a success, which is
    // 0.
    int ierr = -1;
    vis_ConnectEnd(loaded);
    loaded = nullptr;
    vdm_DataFunLoadConnect(df, lib->dir, precision, &loaded, "vdm_LManLoadModel", &ierr, reorder);
    return ierr;
  }
  // Reads a whole dataset as a vector of T, or returns an empty vector if the name is not found.
  // The read goes straight into the vector's memory, so T must match the stored type: int for the
  // integer and character datasets, float or double for X.N depending on the node flags.
  template <typename T>
  std::vector<T> Values(const char* name)
  {
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(lib->dir, name, 1, &idx, &num);
    if (num < 1) return {};
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->dir, idx, &ds);
    int64_t lrec = 0;
    // The record length counts single values, not rows or columns: 57 for the coordinates of 19
    // nodes. It can therefore size the vector directly.
    vdm_DatasetGetLRec(ds, &lrec);
    std::vector<T> v(static_cast<size_t>(lrec));
    vdm_DataFunReadDataset(df, idx, v.data());
    return v;
  }

  // Must stay the first member. The three below are initialised from it, and members are
  // initialised in the order they are declared.
  kittest::KitOpenLibrary own{"mesh.lib"};
  kittest::KitTestLibrary* lib = own.lib;
  vdm_DataFun* df = own.df;
  kittest::KitModelObjects& objects = own.objects;
  vis_Connect* loaded = nullptr;
};

// Pins the full declaration for the mixed mesh: names and order, lengths and types, attributes,
// and then the values behind some of the datasets.
TEST_F(MeshDatasets, DeclaresFromCountsInTheirOrder)
{
  Declare(kittest::MixedMesh());
  EXPECT_EQ(Names(), (std::vector<std::string>{"PARAMETER.INT.T",
                                               "PARAMETER.HOL.T",
                                               "X.N",
                                               "NID.N",
                                               "DOMAIN.N",
                                               "ELEM.NODE.EL",
                                               "ELEM.SIZE.E",
                                               "ELEM.SHAP.E",
                                               "ELEM.MIJK.E",
                                               "ELEM.TYPE.E",
                                               "ELEM.TYPE.EXT.E",
                                               "ELEM.TYPE.HOL.E",
                                               "EID.E",
                                               "MID.E",
                                               "PID.E",
                                               "ERS.CID.E",
                                               "ERS.VEC.EL",
                                               "PARTID.E",
                                               "GEOEDGE.ELEM.EDGE.T",
                                               "GEOFACE.ELEM.FACE.T",
                                               "INDX.ELEM.NORM.FACE.T",
                                               "ELEM.NORM.FACE.EFN",
                                               "INDX.ELEM.TANG.EDGE.T",
                                               "ELEM.TANG.EDGE.EEN",
                                               "ELEM.EIPS.E",
                                               "PARTNAME.ID.T",
                                               "PARTNAME.T",
                                               "PARTIJK.ID.T",
                                               "PARTIJK.T"}));
  // Node list length: 8 + 8 + 3 + 3.
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  // ncol is the element count, 4, while the length is the sum of the node counts. The lists have
  // unequal lengths, so the length cannot be had from rows times columns.
  vdm_DatasetInq(Find("ELEM.NODE.EL"), name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(lrec, 22);
  EXPECT_EQ(ncol, 4);
  vdm_DatasetInq(Find("ERS.VEC.EL"), name, &lrec, &nrow, &ncol, &type);
  // One vector of 3 values for each of the 22 element nodes: 3 * 22 = 66.
  EXPECT_EQ(lrec, 66);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(AttributeList(Find("ERS.VEC.EL")), (Attrs{{"Structure", "ElementNode"},
                                                      {"Model", "Element Data Arrays"},
                                                      {"Description", "Element System Data"}}));
  // Normals of a quadrilateral and a triangle face: 3 * (4 + 3) values.
  vdm_DatasetInq(Find("ELEM.NORM.FACE.EFN"), name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(lrec, 21);
  EXPECT_EQ(ncol, 2);
  EXPECT_EQ(AttributeList(Find("ELEM.NORM.FACE.EFN")),
            (Attrs{{"Model", "Mesh"},
                   {"Description", "Element Face Normals"},
                   {"Contents", "Normal Unit Vector"},
                   {"DataType", "Vector"},
                   {"Structure", "ElementFaceNode"},
                   {"Link.Index", "INDX.ELEM.NORM.FACE.T"}}));
  EXPECT_EQ(AttributeList(Find("ERS.CID.E")),
            (Attrs{{"Model", "Mesh"}, {"Description", "Element Coordinate System Idenfifier"}}));
  vdm_DatasetInq(Find("X.N"), name, &lrec, &nrow, &ncol, &type);
  // Type 4 goes with double values, as the KitLibPut of X.N further down shows. The element system
  // vectors above stay at type 2 even though the coordinates are double.
  EXPECT_EQ(type, 4);

  // The fills: parameters, geometry links, part names without a terminator.
  const std::vector<int> params = Values<int>("PARAMETER.INT.T");
  // The first two parameters are the node count, 19, and the element count, 4. The dataset is
  // longer than the five values compared here.
  EXPECT_EQ(std::vector<int>(params.begin(), params.begin() + 5),
            (std::vector<int>{19, 4, 3, 6, 0}));
  // Geometry links are stored in threes of element, edge and geometry id: edge 2 of element 1 lies
  // on geometry 55.
  EXPECT_EQ(Values<int>("GEOEDGE.ELEM.EDGE.T"), (std::vector<int>{1, 2, 55}));
  // The index holds pairs of element and face, in the order of the vectors in ELEM.NORM.FACE.EFN:
  // face 2 of element 1 (4 nodes), then face 1 of element 3 (3 nodes).
  EXPECT_EQ(Values<int>("INDX.ELEM.NORM.FACE.T"), (std::vector<int>{1, 2, 3, 1}));
  const std::vector<int> names = Values<int>("PARTNAME.T");
  // Two part names of 80 characters each, packed four to an int: 2 * 80 / 4 = 40.
  ASSERT_EQ(names.size(), 40u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.data()), 6), std::string("Block\0", 6));
  // This name fills its 80 characters to the last one, so no zero byte ends it and a reader has to
  // stop at the field length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.data() + 20), 80),
            std::string(80, 'p'));
  // Three orders for each element, along i, j and k. Elements 2 and 4 are the quadratic ones, with
  // 3 along i; the zeros belong to linear elements and to directions without an order.
  EXPECT_EQ(Values<int>("ELEM.MIJK.E"), (std::vector<int>{0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0}));
}

// With both flag words 0 the optional datasets disappear, and the mesh is built without user ids,
// parts or associations that could bring in others.
TEST_F(MeshDatasets, WithoutFlagsOnlyTheDatasetsEveryMeshHas)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 3, 1);
  const int tri[3] = {1, 2, 3};
  // Shape 2 with zero orders is the linear triangle, so three nodes are enough for its list.
  vis_ConnectSetTopology(c, 1, 2, 0, 0, 0);
  vis_ConnectSetElemNode(c, 1, tri);
  for (int n = 1; n <= 3; ++n) {
    const float x[3] = {float(n), 0, 0};
    vis_ConnectSetCoords(c, n, x);
  }
  Declare(c, 0, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"PARAMETER.INT.T", "PARAMETER.HOL.T", "X.N", "NID.N",
                                               "ELEM.NODE.EL", "ELEM.SIZE.E", "ELEM.SHAP.E",
                                               "ELEM.MIJK.E", "ELEM.TYPE.E", "ELEM.TYPE.EXT.E",
                                               "ELEM.TYPE.HOL.E", "EID.E"}));
  // Without user ids the ids are the indices; single precision coordinates.
  EXPECT_EQ(Values<int>("NID.N"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Values<float>("X.N"), (std::vector<float>{1, 0, 0, 2, 0, 0, 3, 0, 0}));
}

// The element system code given to the mesh decides whether the vectors are declared once per
// element (ERS.VEC.E), per element node (ERS.VEC.EL) or not at all.
TEST_F(MeshDatasets, ElementSystemCodesSelectTheirLevel)
{
  // Codes below the level table select nothing rather than reading past it.
  const struct {
    int cid;
    const char* dataset;
  } cases[] = {{0, nullptr},   {5, nullptr},       {-2, "ERS.VEC.E"}, {-7, "ERS.VEC.EL"},
               {-28, nullptr}, {-26, "ERS.VEC.E"}, {-29, nullptr},    {-1000000, nullptr}};
  for (const auto& c : cases) {
    OwnMeshLibrary one(0, 0x2, kittest::MixedMesh(c.cid));
    int e = 0, el = 0;
    // The index pointer is null because only the number of matches is wanted here.
    vdm_LibrarySearchDataset(one.lib->dir, "ERS.VEC.E", 0, nullptr, &e);
    vdm_LibrarySearchDataset(one.lib->dir, "ERS.VEC.EL", 0, nullptr, &el);
    const std::string got = e ? "ERS.VEC.E" : el ? "ERS.VEC.EL" : "";
    EXPECT_EQ(got, c.dataset ? c.dataset : "") << c.cid;
  }
}

// The main round trip: declare, load through the table, then compare the loaded mesh with the one
// it came from.
TEST_F(MeshDatasets, LoadThroughTheTableRebuildsAnEqualMesh)
{
  Declare(kittest::MixedMesh());
  ASSERT_EQ(Load(), 0);
  ASSERT_NE(loaded, nullptr);
  int pre = 0;
  vis_ConnectGetPre(loaded, &pre);
  // Precision 0 was asked for, so the double coordinates that kNodeFlags stores decide the result.
  EXPECT_EQ(pre, 4);
  kittest::ExpectSameMesh(objects.connect, loaded,
                          {VIS_USERID, VIS_MATLID, VIS_PROPID, VIS_PARTID, 4, 31, 32});
  // The comparison saw the stored vectors and links, not two empty meshes.
  EXPECT_EQ(kittest::FaceVectors(loaded, SYS_FACE, 1, 2).size(), 12u);
  // Edge 1 of element 4, the quadratic line: one unit vector for each of its three nodes.
  EXPECT_EQ(kittest::FaceVectors(loaded, SYS_EDGE, 4, 1),
            (std::vector<double>{1, 0, 0, 0.6, 0.8, 0, 0, 1, 0}));
  int geo = 0, eid = 0;
  // The element comes before the face in this call: the link asked for is that of face 3 of
  // element 1.
  vis_ConnectElemEntAssoc(loaded, 35, SYS_FACE, 1, 3, &geo);
  const int e4 = 4;
  vis_ConnectElemAssoc(loaded, VIS_USERID, 1, &e4, &eid);
  EXPECT_EQ(geo, 66);
  EXPECT_EQ(eid, 104);
}

// A precision argument of 2 or 4 decides by itself; 0 takes over the precision of the stored
// coordinates. The last case shows the argument winning: double coordinates loaded with 2 give a
// single precision mesh.
TEST_F(MeshDatasets, PrecisionFollowsTheArgumentOrTheCoordinates)
{
  const struct {
    int nodeflags, precision, pre;
  } cases[] = {{0, 0, 2}, {0, 4, 4}, {0, 2, 2}, {0x10, 0, 4}, {0x10, 2, 2}};
  for (const auto& c : cases) {
    OwnMeshLibrary one(c.nodeflags, 0);
    vis_Connect* out = nullptr;
    int ierr = -1;
    vdm_DataFunLoadConnect(one.df, one.lib->dir, c.precision, &out, "test", &ierr, 0);
    ASSERT_EQ(ierr, 0);
    int pre = 0;
    vis_ConnectGetPre(out, &pre);
    EXPECT_EQ(pre, c.pre) << c.nodeflags << " " << c.precision;
    // Single precision storage rounds the coordinates through float.
    const int n = 7;
    double x[3], want[3];
    vis_ConnectCoordsdv(out, 1, &n, x);
    vis_ConnectCoordsdv(one.objects.connect, 1, &n, want);
    // Both sides are brought to float, so one comparison serves the cases that store in single
    // precision and those that store in double.
    EXPECT_FLOAT_EQ(float(x[1]), float(want[1]));
    EXPECT_FLOAT_EQ(float(x[0]), float(want[0]));
    vis_ConnectEnd(out);
  }
}

// A quadratic hexahedron whose nodes alternate corner and midside is loaded with the reordering
// on. A linear hexahedron and a quadratic line stand beside it to show what the reordering leaves
// alone.
TEST_F(MeshDatasets, ReorderPutsQuadraticCornersFirst)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 31, 3);
  for (int n = 1; n <= 31; ++n) {
    const float x[3] = {float(n), 0, 0};
    vis_ConnectSetCoords(c, n, x);
  }
  std::vector<int> hex20(20), hex8(8);
  // Nodes 1 to 20 in sequence make the loaded list readable as a permutation: each value is the
  // old position, counted from 1.
  for (int i = 0; i < 20; ++i) hex20[size_t(i)] = i + 1;
  for (int i = 0; i < 8; ++i) hex8[size_t(i)] = 21 + i;
  const int line[3] = {29, 30, 31};
  vis_ConnectSetTopology(c, 1, 7, 3, 0, 0);
  vis_ConnectSetElemNode(c, 1, hex20.data());
  vis_ConnectSetTopology(c, 2, 7, 2, 0, 0);
  vis_ConnectSetElemNode(c, 2, hex8.data());
  vis_ConnectSetTopology(c, 3, 1, 3, 0, 0);
  vis_ConnectSetElemNode(c, 3, line);
  Declare(c, 0, 0);
  ASSERT_EQ(Load(0, 1), 0);
  // Old positions 1, 3, up to 15 come first as the corners, then 2, 4, up to 16, and the last four
  // stay where they were.
  EXPECT_EQ(kittest::MeshNodes(loaded, 1), (std::vector<int>{1, 3,  5,  7,  9,  11, 13, 15, 2, 4, 6,
                                                             8, 10, 12, 14, 16, 17, 18, 19, 20}));
  EXPECT_EQ(kittest::MeshNodes(loaded, 2), hex8);
  // The line is quadratic too, yet its middle node stays in the middle: the reordering does not
  // touch this shape.
  EXPECT_EQ(kittest::MeshNodes(loaded, 3), (std::vector<int>{29, 30, 31}));
  // Loading again without the flag gives the declared order back, so the reordering happens during
  // the load and not in the stored lists.
  ASSERT_EQ(Load(0, 0), 0);
  EXPECT_EQ(kittest::MeshNodes(loaded, 1), hex20);
}

// A continuation is a dataset with the same name and a number after a colon. They are taken from 1
// upwards until one is missing, and whether they replace or add depends on the quantity.
TEST_F(MeshDatasets, ContinuationsReplaceOrAddAndStopAtAGap)
{
  Declare(kittest::MixedMesh());
  // From here on the library holds the values itself, so the datasets put below stand beside those
  // of the mesh when it is loaded.
  kittest::KitModelKeepValues(lib);
  // Node user ids: a continuation replaces them all.
  kittest::KitLibPut<int>(df, "NID.N:1", 1, 19, 1, std::vector<int>(19, 5000));
  // Second and third material ids where not 0; PID.E:2 follows a gap and is
  // not read.
  kittest::KitLibPut<int>(df, "MID.E:1", 1, 4, 1, {0, 9, 0, 0});
  kittest::KitLibPut<int>(df, "MID.E:2", 1, 4, 1, {0, 0, 11, 0});
  kittest::KitLibPut<int>(df, "PID.E:2", 1, 4, 1, {12, 12, 12, 12});
  // Face values: the base dataset sets, its continuation adds.
  kittest::KitLibPut<int>(df, "MID.ELEM.FACE.T", 3, 2, 1, {1, 3, 44, 1, 4, 46});
  kittest::KitLibPut<int>(df, "MID.ELEM.FACE.T:1", 3, 1, 1, {1, 3, 45});
  ASSERT_EQ(Load(), 0);
  int nface = 0, faces[4] = {};
  vis_ConnectAllElemEntAssoc(loaded, VIS_MATLID, SYS_FACE, 1, 3, &nface, faces);
  EXPECT_EQ(std::vector<int>(faces, faces + nface), (std::vector<int>{44, 45}));
  vis_ConnectAllElemEntAssoc(loaded, VIS_MATLID, SYS_FACE, 1, 4, &nface, faces);
  EXPECT_EQ(std::vector<int>(faces, faces + nface), (std::vector<int>{46}));
  const int n3 = 3;
  int nid = 0;
  vis_ConnectNodeAssoc(loaded, VIS_USERID, 1, &n3, &nid);
  EXPECT_EQ(nid, 5000);
  // Zeros in a continuation add nothing, so element 1 keeps the single material 7, while element 2
  // gains 9 from MID.E:1 and element 3 gains 11 from MID.E:2. The property ids stay single because
  // PID.E:1 does not exist, which ends the search before PID.E:2.
  const struct {
    int type, elem;
    std::vector<int> values;
  } cases[] = {{VIS_MATLID, 1, {7}},
               {VIS_MATLID, 2, {7, 9}},
               {VIS_MATLID, 3, {8, 11}},
               {VIS_PROPID, 1, {3}},
               {VIS_PROPID, 4, {4}}};
  for (const auto& c : cases) {
    int num = 0;
    // Eight places are more than the two values an element can have here. The vector is then cut
    // to the number returned.
    std::vector<int> all(8);
    vis_ConnectAllElemAssoc(loaded, c.type, c.elem, &num, all.data());
    all.resize(size_t(num));
    EXPECT_EQ(all, c.values) << c.type << " " << c.elem;
  }
}

TEST_F(MeshDatasets, PartDimensionsLoadFromIntegersOrWords)
{
  for (int type : {1, 3}) {
    OwnMeshLibrary one(0, 0);
    kittest::KitModelKeepValues(one.lib);
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(one.lib->dir, "PARTIJK.T", 1, &idx, &num);
    ASSERT_EQ(num, 1);
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(one.lib->dir, idx, &ds);
    // Changes the type in the header while the stored bytes stay as they are, so both passes must
    // read the same dimensions from the same data.
    vdm_DatasetSetType(ds, type);
    vis_Connect* out = nullptr;
    int ierr = -1;
    vdm_DataFunLoadConnect(one.df, one.lib->dir, 0, &out, "test", &ierr, 0);
    ASSERT_EQ(ierr, 0) << type;
    int ijk[3] = {};
    // The dimensions belong to the part with id 2, not to the first or second stored entry.
    vis_ConnectPartIJK(out, 2, ijk);
    EXPECT_EQ(std::vector<int>(ijk, ijk + 3), (std::vector<int>{2, 3, 4})) << type;
    vis_ConnectEnd(out);
  }
}

// The lengths follow from the mixed mesh: 57 coordinates for 19 nodes, 22 list entries, 12 orders,
// 8 words of type names for 4 elements, 21 normal values and 40 words of part names. Keeping one
// fewer must be noticed before the data is used.
TEST_F(MeshDatasets, RefusesDatasetsShorterThanTheMeshNeeds)
{
  // Each cut dataset holds one value less than its walk needs; the load ends
  // with the format error and hands out no mesh.
  const struct {
    const char* name;
    int64_t keep;
  } cases[] = {{"X.N", 56},
               {"ELEM.NODE.EL", 21},
               {"ELEM.SHAP.E", 3},
               {"ELEM.MIJK.E", 11},
               {"MID.E", 3},
               {"NID.N", 18},
               {"ELEM.TYPE.HOL.E", 7},
               {"ELEM.EIPS.E", 3},
               {"ELEM.NORM.FACE.EFN", 20},
               {"PARTNAME.T", 39},
               {"PARTIJK.T", 2}};
  for (const auto& c : cases) {
    // A fresh library for each case, because a cut cannot be undone and would otherwise be the
    // error that the next case reports.
    OwnMeshLibrary one(kNodeFlags, kElemFlags);
    kittest::KitModelKeepValues(one.lib);
    CutDataset(one.lib, c.name, c.keep);
    kittest::ErrorRecorder errors;
    int dummy = 0;
    // Starts as a pointer that is not null, so the check for null below proves that the loader
    // cleared it. It points to a plain int and must never be used as a mesh.
    vis_Connect* out = reinterpret_cast<vis_Connect*>(&dummy);
    int ierr = -1;
    vdm_DataFunLoadConnect(one.df, one.lib->dir, 0, &out, "vdm_LManLoadModel", &ierr, 0);
    EXPECT_EQ(ierr, SYS_ERROR_FORMAT) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
    // The report carries the routine name passed by the caller as well as the name of the dataset
    // at fault, so the message alone tells which one was short.
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_LManLoadModel", SYS_ERROR_FORMAT, c.name}));
  }
}

// The datasets keep their proper length here and only the numbers inside are wrong. In turn: face
// 9 of a triangle, element 5 of 4, edge 13 of a hexahedron with 12, and element 0 where numbering
// starts at 1.
TEST_F(MeshDatasets, RefusesEntityNumbersOutsideTheMesh)
{
  Declare(kittest::MixedMesh());
  kittest::KitModelKeepValues(lib);
  const struct {
    const char* name;
    std::vector<int> values;
  } cases[] = {{"INDX.ELEM.NORM.FACE.T", {1, 2, 3, 9}},
               {"INDX.ELEM.NORM.FACE.T", {5, 1, 3, 1}},
               {"GEOEDGE.ELEM.EDGE.T", {1, 13, 55}},
               {"GEOFACE.ELEM.FACE.T", {0, 1, 66}}};
  for (const auto& c : cases) {
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(lib->dir, c.name, 1, &idx, &num);
    ASSERT_EQ(num, 1);
    // The cases share one library, so the bytes are saved here and put back at the end of the
    // pass. Otherwise an earlier bad number would still be there when the next one is tested.
    const kittest::KitBytes saved = lib->values[size_t(idx)];
    std::memcpy(lib->values[size_t(idx)].data(), c.values.data(), c.values.size() * sizeof(int));
    kittest::ErrorRecorder errors;
    EXPECT_EQ(Load(), SYS_ERROR_FORMAT) << c.name;
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(errors.Last().message, c.name);
    lib->values[size_t(idx)] = saved;
  }
  // With the saved values back in place the same library loads, so the failures above came from
  // the planted numbers.
  EXPECT_EQ(Load(), 0);
}

TEST_F(MeshDatasets, AnOrderTheMeshRefusesEndsTheLoad)
{
  // The node lists are walked by the topology, so an order the mesh does not take
  // must not leave a half-built mesh behind.
  Declare(kittest::MixedMesh());
  kittest::KitModelKeepValues(lib);
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(lib->dir, "ELEM.MIJK.E", 1, &idx, &num);
  ASSERT_EQ(num, 1);
  const int bad = 99;  // the first element's order along i
  // Overwrites just the first of the 12 orders; the other elements keep theirs.
  std::memcpy(lib->values[size_t(idx)].data(), &bad, sizeof bad);
  kittest::ErrorRecorder errors;
  EXPECT_EQ(Load(), SYS_ERROR_FORMAT);
  EXPECT_EQ(loaded, nullptr);
}

// A mesh of runs of like elements, given as (shape, maxi, maxk, count) rows, each element's
// nodes the next ones of a ring of 40 nodes.
vis_Connect* RunsMesh(const std::vector<std::vector<int>>& rows)
{
  // The element total has to be known before the definition below, so the counts of the rows are
  // summed first.
  int numelem = 0;
  for (const auto& r : rows) numelem += r[3];
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 40, numelem);
  for (int n = 1; n <= 40; ++n) {
    const double x[3] = {0.25 * n, n % 4 - 1.5, 0.5 * (n % 7)};
    vis_ConnectSetCoordsdv(c, n, x);
  }
  // Neither counter restarts between rows: e numbers the elements through the whole mesh, and at
  // carries the position on the ring from one run to the next.
  int e = 0, at = 0;
  for (const auto& r : rows)
    for (int k = 0; k < r[3]; ++k) {
      ++e;
      int n = 0;
      vis_ShapeNumNode(r[0], r[1], 0, r[2], &n);
      // Keeps at least one entry, so that data() has something to point to even if the shape query
      // leaves the count at 0.
      std::vector<int> nodes(size_t(std::max(n, 1)));
      // Wraps round after node 40. Five linear hexahedra use 5 * 8 = 40 nodes, so the run after
      // them starts at node 1 again.
      for (int& v : nodes) v = 1 + at++ % 40;
      vis_ConnectSetTopology(c, e, r[0], r[1], 0, r[2]);
      vis_ConnectSetElemNode(c, e, nodes.data());
      // Parts go 2, 3, 1 and round again, so they change inside a run and a run loaded with a
      // single part for all its elements would show up in the comparison.
      vis_ConnectSetElemAssoc(c, VIS_PARTID, e, 1 + e % 3);
    }
  return c;
}

TEST_F(MeshDatasets, RunsOfLikeElementsLoadAsTheyWereDeclared)
{
  // Shapes and orders change within the list, back and forth, so that the load sets
  // runs of every length, including one element; with the reordering asked for, the
  // quadratic elements take their corners first as element by element.
  struct Case {
    const char* what;
    std::vector<std::vector<int>> rows;
    int reorder;
  };
  const Case cases[] = {
      {"linear and quadratic runs",
       {{7, 0, 0, 5}, {3, 3, 0, 3}, {7, 0, 0, 1}, {2, 0, 0, 4}, {7, 3, 0, 2}, {1, 0, 0, 1}},
       0},
      {"one element", {{4, 0, 0, 1}}, 0},
      {"quadratic elements reordered", {{7, 0, 0, 2}, {3, 3, 0, 2}, {2, 3, 0, 2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declare would overwrite the pointer, so the mesh of the previous case is ended here. Setting
    // it to null keeps the fixture from ending it twice if building the next one fails.
    vis_ConnectEnd(objects.connect);
    objects.connect = nullptr;
    Declare(RunsMesh(c.rows));
    ASSERT_EQ(Load(0, c.reorder), 0);
    ASSERT_NE(loaded, nullptr);
    if (c.reorder == 0) {
      // Without reordering the loaded mesh must equal the declared one, so the general comparison
      // does the whole check. The rest of the loop is for the reordered case.
      kittest::ExpectSameMesh(objects.connect, loaded, {VIS_PARTID});
      continue;
    }
    int numelem = 0;
    vis_ConnectNumber(loaded, SYS_ELEM, &numelem);
    for (int e = 1; e <= numelem; ++e) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      vis_ConnectTopology(objects.connect, e, &shape, &maxi, &maxj, &maxk);
      std::vector<int> want = kittest::MeshNodes(objects.connect, e);
      // Linear elements are expected back unchanged; order 3 along i marks the quadratic ones.
      if (maxi == 3) {
        std::vector<int> moved(want.size());
        // The expected list comes from the element-wise routine, whose tables are checked by
        // themselves in the last MeshLoad test. This test therefore checks that loading by runs
        // agrees with it.
        vdm_ReorderQuadNodes(shape, want.data(), moved.data());
        want = moved;
      }
      EXPECT_EQ(kittest::MeshNodes(loaded, e), want) << "element " << e;
    }
  }
}

// The refused element is the fourth of six, with accepted ones on both sides, so the error arises
// after part of the mesh has been built.
TEST_F(MeshDatasets, AnElementTheMeshRefusesWithinARunEndsTheLoad)
{
  // A quadratic pyramid whose apex has no shape functions among hexahedra: the node count
  // of its shape is known, but the mesh takes no such element. It stands where a quadratic
  // hexahedron was declared, whose node list is long enough for it.
  Declare(RunsMesh({{7, 0, 0, 3}, {7, 3, 0, 1}, {7, 0, 0, 2}}));
  kittest::KitModelKeepValues(lib);
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(lib->dir, "ELEM.SHAP.E", 1, &idx, &num);
  ASSERT_EQ(num, 1);
  // Changes the fourth shape from 7 to 5 and leaves the others as they were declared.
  std::vector<int> shapes = {7, 7, 7, 5, 7, 7};
  std::memcpy(lib->values[size_t(idx)].data(), shapes.data(), shapes.size() * sizeof(int));
  vdm_LibrarySearchDataset(lib->dir, "ELEM.MIJK.E", 1, &idx, &num);
  ASSERT_EQ(num, 1);
  const int orders[3] = {3, 0, 1};
  // Skips the orders of the first three elements: 3 * 3 = 9 ints, so the write starts at the first
  // order of element 4.
  std::memcpy(lib->values[size_t(idx)].data() + 3 * 3 * sizeof(int), orders, sizeof orders);
  int n = 0;
  vis_ShapeNumNode(5, 3, 0, 1, &n);
  // Guards the premise of the test. A count of 0 or one above 20 would make the load fail over the
  // length of the node list, and the test would pass without reaching the refusal it is about.
  ASSERT_GT(n, 0);
  ASSERT_LE(n, 20);
  kittest::ErrorRecorder errors;
  EXPECT_EQ(Load(), SYS_ERROR_FORMAT);
  EXPECT_EQ(loaded, nullptr);
}

// Fills the library by hand instead of declaring a mesh, so that ELEM.TOPO.E is at first the only
// source of shapes and orders.
TEST_F(MeshDatasets, PackedTopologyServesWhenNoOrdersAreStored)
{
  // The values a library without shape and order datasets holds: packed
  // topology words, node lists and coordinates.
  vis_Connect* mesh = kittest::MixedMesh();
  std::vector<int> topo(4), lists(22), starts(4), sizes(4);
  // Each fill takes an int, a float and a double destination, and those that do not apply are
  // null. The last argument is the room in values, which must cover the whole mesh.
  vdm_ReadConnectDataset(mesh, 1030, 0, topo.data(), nullptr, nullptr, 4);
  vdm_ReadConnectDataset(mesh, 1004, 0, lists.data(), nullptr, nullptr, 22);
  vdm_ReadConnectDataset(mesh, 1002, 0, starts.data(), nullptr, nullptr, 4);
  vdm_ReadConnectDataset(mesh, 1003, 0, sizes.data(), nullptr, nullptr, 4);
  // A packed word holds the shape from bit 28 up and the order along i from bit 16: element 2 is
  // shape 3 with order 3, (3 << 28) + (3 << 16) = 805502976. The largest shape here, 7, still
  // leaves the sign bit clear.
  EXPECT_EQ(topo,
            (std::vector<int>{7 << 28, (3 << 28) | (3 << 16), 2 << 28, (1 << 28) | (3 << 16)}));
  // Starts count from 1 and each adds the size before it: 1 + 8 = 9, 9 + 8 = 17, 17 + 3 = 20. The
  // last list then ends at 22, the length of the node lists.
  EXPECT_EQ(starts, (std::vector<int>{1, 9, 17, 20}));
  EXPECT_EQ(sizes, (std::vector<int>{8, 8, 3, 3}));
  std::vector<double> xyz(57);
  vdm_ReadConnectDataset(mesh, 1020, 1, nullptr, nullptr, xyz.data(), 57);
  // Nothing was declared, so the counts are set by hand. The load reports missing nodes or
  // elements as an operation error when they are 0.
  lib->numnode = 19;
  lib->numelem = 4;
  kittest::KitLibPut(df, "X.N", 3, 19, 4, xyz);
  kittest::KitLibPut(df, "ELEM.TOPO.E", 1, 4, 1, topo);
  kittest::KitLibPut(df, "ELEM.NODE.EL", 1, 4, 1, lists);
  ASSERT_EQ(Load(), 0);
  for (int e = 1; e <= 4; ++e)
    EXPECT_EQ(kittest::MeshNodes(loaded, e), kittest::MeshNodes(mesh, e));
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(loaded, 2, &shape, &maxi, &maxj, &maxk);
  EXPECT_EQ(std::vector<int>({shape, maxi}), std::vector<int>({3, 3}));
  // Shapes and orders beside the packed words win over them.
  kittest::KitLibPut<int>(df, "ELEM.SHAP.E", 1, 4, 1, {7, 3, 2, 1});
  kittest::KitLibPut<int>(df, "ELEM.MIJK.E", 3, 4, 1, {0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0});
  // Takes the order out of the packed word of element 2, so that the two sources disagree: the
  // word now says linear, ELEM.MIJK.E still says 3. Without this the check below would pass
  // whichever source was read.
  topo[1] = 3 << 28;
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(lib->dir, "ELEM.TOPO.E", 1, &idx, &num);
  ASSERT_EQ(num, 1);
  std::memcpy(lib->values[size_t(idx)].data(), topo.data(), topo.size() * sizeof(int));
  ASSERT_EQ(Load(), 0);
  vis_ConnectTopology(loaded, 2, &shape, &maxi, &maxj, &maxk);
  EXPECT_EQ(maxi, 3);
  vis_ConnectEnd(mesh);
}

TEST_F(MeshDatasets, AFillNeverWritesPastTheDeclaredLength)
{
  // A connectivity that grew after its datasets were declared: each fill given a block one
  // value shorter than the mesh now holds refuses and leaves the block as it was; given the
  // whole length it fills it.
  vis_Connect* mesh = kittest::MixedMesh();
  struct Case {
    int kind, dbl;
    // The length the fill needs for the mixed mesh, in ints or in doubles according to dbl.
    int64_t values;
  } const cases[] = {
      {1010, 0, 4},   // an element association (material ids)
      {1009, 0, 4},   // element user ids
      {1022, 0, 19},  // node user ids
      {1004, 0, 22},  // node lists
      {1003, 0, 4},   // node counts
      {1008, 0, 8},   // type names
      {1038, 0, 12},  // orders
      {1020, 1, 57},  // coordinates
      {1085, 1, 21},  // face normals
      {1077, 0, 3},   // face geometry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The block has four entries to spare and is filled with a marker value, so a write past the
    // given length lands in memory the test owns and shows up as a difference.
    std::vector<double> block(size_t(c.values) + 4, -3.0);
    const std::vector<double> before = block;
    // Both pointers lead to the same block, so one comparison covers the fills that write ints and
    // those that write doubles.
    auto* ints = reinterpret_cast<int*>(block.data());
    auto* doubles = block.data();
    kittest::ErrorRecorder errors;
    vdm_ReadConnectDataset(mesh, c.kind, c.dbl, ints, nullptr, doubles, c.values - 1);
    // Compares the bytes of the whole block. A fill that wrote what fits and only then reported
    // the error would fail here.
    EXPECT_EQ(std::memcmp(block.data(), before.data(), block.size() * sizeof(double)), 0);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last().code, SYS_ERROR_OPERATION);
    EXPECT_NE(errors.Last().message.find("changed after its datasets were declared"),
              std::string::npos)
        << errors.Last();
    // Without clearing, the error of the first call would still be counted after the second.
    errors.Clear();
    vdm_ReadConnectDataset(mesh, c.kind, c.dbl, ints, nullptr, doubles, c.values);
    EXPECT_EQ(errors.Count(), 0u);
    // Shows only that the fill wrote something once the room was sufficient; the values themselves
    // are checked in other tests.
    EXPECT_NE(std::memcmp(block.data(), before.data(), block.size() * sizeof(double)), 0);
  }
  vis_ConnectEnd(mesh);
}

// Covers two table routines that do not go through a load: gathering element data into one array,
// and writing the parameters from a grid function alone.
TEST_F(MeshDatasets, ElementDataAndParametersThroughAGridFunction)
{
  vis_Connect* mesh = kittest::MixedMesh();
  vis_GridFun* gf = vis_GridFunBegin();
  vis_ConnectGridFun(mesh, gf);
  // Vectors per element node of the first two elements (8 nodes each).
  vis_ElemDat* ed = vis_ElemDatBegin();
  vis_ElemDatSetObject(ed, VIS_GRIDFUN, gf);
  vis_ElemDatPre(ed, 4);
  vis_ElemDatDef(ed, 2, SYS_ELEM, 1, 1);
  // 8 nodes with a vector of 3 values each give 24. The second element starts at 100, so a swapped
  // or repeated element would be visible in the result.
  std::vector<double> a(24), b(24);
  for (int i = 0; i < 24; ++i) {
    a[size_t(i)] = i;
    b[size_t(i)] = 100 + i;
  }
  vis_ElemDatSetDatadv(ed, 1, 0, a.data());
  vis_ElemDatSetDatadv(ed, 2, 0, b.data());
  vsy_HashTable* table = vsy_HashTableBegin();
  vsy_HashTableInsert(table, 1018, ed);
  std::vector<double> out(48, -1.0);
  // The third argument chooses double or single output, and the pointer for the other kind is
  // null. The elements follow one another, so the result is a and then b.
  vdm_GatherElemDat(table, 1018, 1, nullptr, out.data());
  std::vector<double> want = a;
  want.insert(want.end(), b.begin(), b.end());
  EXPECT_EQ(out, want);
  std::vector<float> single(48, -1.0f);
  vdm_GatherElemDat(table, 1018, 0, single.data(), nullptr);
  // The last value of the second element, 100 + 23, which shows that the single precision path
  // also runs to the end.
  EXPECT_EQ(single[47], 123.0f);
  vdm_GatherElemDat(table, 99, 1, nullptr, out.data());  // absent: untouched
  EXPECT_EQ(out, want);

  vdm_DataFunWriteParams(df, gf);
  const std::vector<int> params = Values<int>("PARAMETER.INT.T");
  ASSERT_EQ(params.size(), 200u);
  // The counts reach the parameters through the grid function: 19 nodes and 4 elements again, but
  // the third entry is 0 where the declared mesh had 3.
  EXPECT_EQ(std::vector<int>(params.begin(), params.begin() + 3), (std::vector<int>{19, 4, 0}));
  EXPECT_TRUE(AttributeList(Find("PARAMETER.INT.T")).empty());
  // Things are ended in the reverse order of their making: the table refers to the element data,
  // the data to the grid function, and that to the mesh.
  vsy_HashTableEnd(table);
  vis_ElemDatEnd(ed);
  vis_GridFunEnd(gf);
  vis_ConnectEnd(mesh);
}

// Walks through the checks in order. Each case supplies what the previous one lacked, so the next
// missing piece is the one reported.
TEST(MeshLoad, MissingCountsOrArraysAreOperationErrors)
{
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "empty.lib", 55);
  kittest::ErrorRecorder errors;
  const struct {
    int numnode, numelem;
    const char* message;
  } cases[] = {{0, 4, "No nodes"}, {3, 0, "No elements"}, {3, 1, "No connectivity"}};
  for (const auto& c : cases) {
    lib->numnode = c.numnode;
    lib->numelem = c.numelem;
    vis_Connect* out = nullptr;
    int ierr = -1;
    vdm_DataFunLoadConnect(df, lib->dir, 0, &out, "caller", &ierr, 0);
    EXPECT_EQ(ierr, SYS_ERROR_OPERATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(errors.Last(), (kittest::Report{"caller", SYS_ERROR_OPERATION, c.message}));
  }
  // Node lists but no coordinates.
  kittest::KitLibPut<int>(df, "ELEM.NODE.EL", 1, 1, 1, {1, 2, 3});
  vis_Connect* out = nullptr;
  int ierr = -1;
  vdm_DataFunLoadConnect(df, lib->dir, 0, &out, "caller", &ierr, 0);
  EXPECT_EQ(ierr, SYS_ERROR_OPERATION);
  EXPECT_EQ(errors.Last().message, "No coordinates");
  vdm_DataFunEnd(df);
  kittest::KitTestLibraryEnd(lib);
}

// Entry i of the reordered list is taken from position want[i] of the stored one. For the triangle
// the even positions 0, 2, 4 are the corners and come first, followed by the midsides 1, 3, 5.
TEST(MeshLoad, ReorderTablesOfEveryQuadraticShape)
{
  const struct {
    int shape, n;
    std::vector<int> want;
  } cases[] = {
      {2, 6, {0, 2, 4, 1, 3, 5}},
      {3, 8, {0, 2, 4, 6, 1, 3, 5, 7}},
      {4, 10, {0, 2, 4, 6, 1, 3, 5, 7, 8, 9}},
      {6, 15, {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11, 12, 13, 14}},
      {7, 20, {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 16, 17, 18, 19}},
  };
  for (const auto& c : cases) {
    std::vector<int> stored(size_t(c.n)), out(size_t(c.n), -1);
    // Each stored value is its own position, so the output is the table itself and can be compared
    // directly.
    for (int i = 0; i < c.n; ++i) stored[size_t(i)] = i;
    vdm_ReorderQuadNodes(c.shape, stored.data(), out.data());
    EXPECT_EQ(out, c.want) << c.shape;
  }
  // Shape 5 has no reordering, and the routine then writes nothing at all. A caller must not
  // expect a plain copy in the output for such a shape.
  int untouched[3] = {-1, -1, -1};
  const int stored[3] = {1, 2, 3};
  vdm_ReorderQuadNodes(5, stored, untouched);
  EXPECT_EQ(untouched[0], -1);
}

}  // namespace

// A mesh (its titled parameter tables, element systems at node level) and an id table
// declared into a library under each failing allocation in turn: every header the library
// refuses is given back, so ending the library leaves no block behind.
TEST(MeshDeclaration, AnyFailingAllocationLeavesNoBlockBehind)
{
  // Code -7 selects vectors at the element nodes, so ERS.VEC.EL is among the headers declared. The
  // mesh and the id table are built before any hooks are installed, so their own allocations are
  // neither counted nor made to fail.
  vis_Connect* mesh = kittest::MixedMesh(-7);
  vsy_Dictionary* ids = vsy_DictionaryBegin();
  vis_IdTran* bolts = vis_IdTranBegin();
  vis_IdTranSetEntType(bolts, 4, 0);
  for (int i = 1; i <= 3; ++i) vis_IdTranSetId(bolts, i, 10 * i);
  vsy_DictionaryInsert(ids, "BOLT", bolts);
  auto declare = [&] {
    vdm_Library* lib = vdm_LibraryBegin();
    // The very first allocation may be the one that fails, and then there is no library to fill or
    // to end.
    if (!lib) return 0;
    vdm_LibraryDef(lib, "mem", 55);
    vdm_LibraryDefConnect(mesh, lib, kNodeFlags, kElemFlags);
    vdm_LibraryDefIdTranIds(ids, lib);
    int n = 0;
    vdm_LibraryGetNumDatasets(lib, &n);
    vdm_LibraryEnd(lib);
    return n;
  };
  long total = 0;
  {
    kittest::ErrorRecorder quiet;
    kittest::CountingHooks hooks;
    // Makes sure the undisturbed run really declares datasets. A run that declared next to nothing
    // would leave few allocations to fail and prove little.
    EXPECT_GT(declare(), 10);
    // The number of allocations in an undisturbed run sets the bound of the loop below, so each of
    // them is made to fail once.
    total = kittest::g_hooks.calls;
    EXPECT_TRUE(kittest::g_hooks.live.empty());
  }
  for (long k = 1; k <= total; ++k) {
    kittest::ErrorRecorder rec;
    // New hooks for each pass start the count again, so k is the position of the failing
    // allocation within this one declaration.
    kittest::CountingHooks hooks(k);
    // The number of datasets is ignored here, since it depends on which allocation failed; what
    // matters is that no block is left afterwards.
    declare();
    EXPECT_EQ(kittest::g_hooks.foreignFrees, 0) << "failing allocation " << k;
    EXPECT_TRUE(kittest::g_hooks.live.empty())
        << kittest::g_hooks.live.size() << " blocks left, failing allocation " << k;
  }
  vis_IdTranEnd(bolts);
  vsy_DictionaryEnd(ids);
  vis_ConnectEnd(mesh);
}
