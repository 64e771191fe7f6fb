// The bulk-data writer's line, spring, rigid and mass elements, their
// properties and materials, written and read back through the kit's own deck
// reader with their values; and the orientation vectors of bars, beams and
// gaps checked against the geometry they stand for.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "NasDeckFixture.h"
#include "NasFwtTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_NASFwt.h"

namespace {

using nasfwttest::Block;
using nasfwttest::Mesh;
using nasfwttest::SetReals;

// The card name of element e, as the model keeps it in two words.
void RbCardName(vis_Connect* c, int e, const char* name)
{
  int words[2] = {0, 0};
  std::memcpy(words, name, std::min<size_t>(8, std::strlen(name)));
  vis_ConnectSetElemAssoc(c, 31, e, words[0]);
  vis_ConnectSetElemAssoc(c, 32, e, words[1]);
}

// Every value a property or material holds under a type, or none.
std::vector<double> RbReals(vis_EProp* p, int type)
{
  int flag = 0;
  if (p) vis_EPropValueFlag(p, type, &flag);
  if (flag != 1) return {};
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(p, type, &columns, &locations, &datatype);
  std::vector<double> v(static_cast<size_t>(columns * locations));
  if (datatype == 1 || datatype == 0) {
    std::vector<int> i(v.size());
    vis_EPropValueInteger(p, type, i.data());
    for (size_t k = 0; k < v.size(); ++k) v[k] = i[k];
  } else {
    vis_EPropValueDouble(p, type, v.data());
  }
  return v;
}

std::vector<double> RbReals(vis_MProp* m, int type)
{
  int flag = 0;
  if (m) vis_MPropValueFlag(m, type, &flag);
  if (flag != 1) return {};
  int length = 0, datatype = 0;
  vis_MPropGetParams(m, type, &length, &datatype);
  std::vector<double> v(static_cast<size_t>(length));
  vis_MPropValueDouble(m, type, v.data());
  return v;
}

template <typename T>
T* RbLookup(vsy_HashTable* table, int id)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, id, &data);
  return static_cast<T*>(data);
}

// Two value lists the same to the eight or sixteen columns they were written
// in: the first n entries (all of the first list when n is 0).
void RbExpectValues(const std::vector<double>& want, const std::vector<double>& got, size_t n,
                    const std::string& what)
{
  if (n == 0) n = want.size();
  ASSERT_GE(want.size(), n) << what;
  ASSERT_GE(got.size(), n) << what;
  for (size_t k = 0; k < n; ++k)
    EXPECT_NEAR(got[k], want[k], 1e-5 * (1 + std::fabs(want[k]))) << what << " value " << k;
}

// A model of every line, spring, rigid and mass kind the writer writes, with a
// property of every kind and a material of every card; the bars' nodes sit in a
// rotated displacement system.
struct RbModel : Mesh {
  RbModel() : Mesh(24, 17)
  {
    for (int n = 1; n <= 24; ++n) {
      const double xyz[3] = {0.5 * n, 0.1 * n * n, 0.25 * (n % 3)};
      vis_ConnectSetCoordsdv(c, n, xyz);
    }
    // System 3: turned a quarter about z, then tilted.
    const double o[3] = {1, 2, 3};
    const double axes[9] = {0, 0.6, 0.8, -1, 0, 0, 0, -0.8, 0.6};
    vis_CoordSysSetOriginTriaddv(System(3, 1), o, axes);
    for (int n : {9, 10, 11}) vis_ConnectSetNodeAssoc(c, 4, n, 3);
  }
};

// The element of user id `id` in a connectivity; 0 when there is none.
int RbIndex(vis_Connect* c, int id)
{
  int index = 0;
  vis_ConnectElemIndex(c, id, &index);
  return index;
}

int RbAssoc(vis_Connect* c, int type, int index)
{
  int v = 0;
  vis_ConnectElemAssoc(c, type, 1, &index, &v);
  return v;
}

// The user ids of an element's nodes.
std::vector<int> RbNodeIds(vis_Connect* c, int index)
{
  int n = 0, list[64];
  vis_ConnectElemNode(c, index, &n, list);
  std::vector<int> ids;
  for (int k = 0; k < n; ++k) {
    int uid = 0;
    vis_ConnectNodeAssoc(c, 10, 1, &list[k], &uid);
    ids.push_back(uid);
  }
  return ids;
}

// The first entry of an element's nodes in the element-node list.
size_t RbNodeSlot(vis_Connect* c, int index)
{
  size_t slot = 0;
  for (int e = 1; e < index; ++e) {
    int n = 0;
    vis_ConnectElemNodeSize(c, e, &n);
    slot += size_t(n);
  }
  return slot;
}

// The property the reader gave element `id`.
vis_EProp* RbReadProp(NasDeck& f, int id)
{
  const int index = RbIndex(f.p->connect, id);
  return RbLookup<vis_EProp>(f.p->eprops, RbAssoc(f.p->connect, 2, index));
}

void RbCheckElements(RbModel& m, NasDeck& f)
{
  const std::vector<float> vectors = f.Read<float>("ERS.VEC.E");
  const std::vector<double> offsets = f.Read<double>("OFFSET.VEC.EL");
  for (int id = 1; id <= 17; ++id) {
    SCOPED_TRACE("element " + std::to_string(id));
    const int index = RbIndex(f.p->connect, id);
    ASSERT_GT(index, 0);
    EXPECT_EQ(RbNodeIds(f.p->connect, index), RbNodeIds(m.c, id));
    const int feature = RbAssoc(m.c, 0, id);
    // Springs, rigid elements and masses get a property the reader makes of
    // their card (below).
    if ((feature != 9 && feature != 10 && feature != 13) || id == 11)
      EXPECT_EQ(RbAssoc(f.p->connect, 2, index), 10 + id);
    if (feature == 4) EXPECT_EQ(RbAssoc(f.p->connect, 41, index), RbAssoc(m.c, 41, id));
  }
  // Orientation nodes, and the vectors in global components again.
  EXPECT_EQ(RbAssoc(f.p->connect, 30, RbIndex(f.p->connect, 4)), 20);
  EXPECT_EQ(RbAssoc(f.p->connect, 30, RbIndex(f.p->connect, 6)), 21);
  const struct {
    int id;
    std::vector<double> v;
  } oriented[] = {{5, {0.25, 0.5, 1}}, {7, {0, 0, 1}}, {9, {-1, 0.5, 0}}, {11, {0, 1, 0}}};
  for (const auto& o : oriented) {
    const size_t at = 3 * size_t(RbIndex(f.p->connect, o.id) - 1);
    ASSERT_GE(vectors.size(), at + 3) << o.id;
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(vectors[at + k], o.v[k], 1e-5) << o.id << " " << k;
  }
  // End offsets of bars and beams, from their nodes' rotated system back to global.
  const struct {
    int id;
    std::vector<double> w;
  } offset[] = {{4, {0.5, 0, -0.25, 0, 0.125, 0}}, {5, {0, 0, 0.75, 0.5, 0.25, -1}}};
  for (const auto& o : offset) {
    const size_t at = 3 * RbNodeSlot(f.p->connect, RbIndex(f.p->connect, o.id));
    ASSERT_GE(offsets.size(), at + 6) << o.id;
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(offsets[at + k], o.w[k], 1e-5) << o.id << " " << k;
  }
  // Springs, rigid elements and masses carry their values in the property the
  // reader makes of the card.
  const struct {
    int id;
    int type;
    size_t n;
  } values[] = {{10, 47, 1}, {10, 137, 1}, {10, 65, 1}, {10, 49, 1}, {10, 50, 1}, {12, 85, 2},
                {12, 86, 2}, {13, 85, 3},  {13, 86, 1}, {13, 84, 3}, {14, 51, 1}, {14, 52, 3},
                {14, 53, 6}, {15, 54, 21}, {16, 85, 2}, {16, 86, 2}, {17, 85, 2}, {17, 86, 2}};
  for (const auto& v : values) {
    vis_EProp* want = RbLookup<vis_EProp>(m.eprops, 10 + v.id);
    RbExpectValues(RbReals(want, v.type), RbReals(RbReadProp(f, v.id), v.type), v.n,
                   "element " + std::to_string(v.id) + " type " + std::to_string(v.type));
  }
}

// Each property's values as written: a value the card leaves to its default
// comes back as that default.
void RbCheckProperties(RbModel& m, NasDeck& f)
{
  const struct {
    int pid, type;
    size_t n;
  } values[] = {
      {11, 0, 1},  {11, 1, 1},  {11, 2, 1},  {11, 7, 1},  {11, 9, 1},   {11, 10, 1},  {11, 11, 1},
      {12, 0, 1},  {12, 7, 1},  {12, 11, 1}, {13, 0, 1},  {13, 5, 1},   {14, 0, 1},   {14, 14, 1},
      {14, 16, 1}, {14, 15, 1}, {14, 18, 1}, {14, 11, 1}, {14, 17, 1},  {14, 19, 1},  {14, 20, 1},
      {14, 30, 4}, {14, 31, 4}, {14, 32, 4}, {14, 33, 4}, {15, 0, 1},   {15, 14, 2},  {15, 16, 2},
      {15, 15, 2}, {15, 17, 2}, {15, 18, 2}, {15, 11, 2}, {15, 19, 1},  {15, 20, 1},  {15, 25, 2},
      {15, 21, 2}, {15, 22, 2}, {15, 30, 4}, {15, 31, 4}, {15, 32, 4},  {15, 33, 4},  {16, 0, 1},
      {16, 81, 1}, {16, 82, 2}, {17, 0, 1},  {17, 81, 1}, {17, 82, 6},  {17, 104, 1}, {17, 11, 1},
      {18, 0, 1},  {18, 14, 1}, {18, 11, 1}, {19, 34, 1}, {19, 35, 1},  {19, 36, 1},  {19, 37, 1},
      {19, 38, 1}, {19, 39, 1}, {19, 40, 1}, {19, 41, 1}, {20, 47, 1},  {20, 137, 1}, {20, 65, 1},
      {21, 74, 3}, {21, 75, 3}, {21, 76, 3}, {21, 77, 3}, {21, 138, 3}, {21, 139, 3}, {21, 78, 1},
      {21, 29, 1}, {21, 79, 1}, {21, 80, 1},
  };
  for (const auto& v : values) {
    vis_EProp* want = RbLookup<vis_EProp>(m.eprops, v.pid);
    vis_EProp* got = RbLookup<vis_EProp>(f.p->eprops, v.pid);
    ASSERT_NE(got, nullptr) << v.pid;
    std::vector<double> expected = RbReals(want, v.type);
    // Values the model leaves unset are written as their defaults.
    const struct {
      int type;
      double value;
    } defaults[] = {{79, 1.0}, {80, 1.0}, {1, 0}, {5, 0}};
    for (const auto& d : defaults)
      if (expected.empty() && d.type == v.type) expected = {d.value};
    RbExpectValues(expected, RbReals(got, v.type), v.n,
                   "property " + std::to_string(v.pid) + " type " + std::to_string(v.type));
  }
}

void RbCheckMaterials(RbModel& m, NasDeck& f)
{
  const struct {
    int mid, type;
    size_t n;
  } values[] = {
      {1, 0, 1},   {1, 1, 1},  {1, 2, 1}, {1, 4, 1}, {1, 6, 1}, {1, 19, 1}, {1, 20, 1}, {1, 21, 1},
      {2, 0, 1},   {2, 6, 1},  {2, 7, 2}, {2, 8, 1}, {2, 9, 3}, {2, 10, 2}, {3, 0, 1},  {3, 6, 1},
      {3, 11, 21}, {3, 12, 6}, {4, 0, 1}, {4, 6, 1}, {5, 0, 1}, {5, 20, 1}, {5, 26, 6},
  };
  for (const auto& v : values) {
    vis_MProp* want = RbLookup<vis_MProp>(m.mprops, v.mid);
    vis_MProp* got = RbLookup<vis_MProp>(f.p->mprops, v.mid);
    ASSERT_NE(got, nullptr) << v.mid;
    RbExpectValues(RbReals(want, v.type), RbReals(got, v.type), v.n,
                   "material " + std::to_string(v.mid) + " type " + std::to_string(v.type));
  }
  // The in-plane matrix of a shell material: components xx, yy and xy.
  vis_MProp* got = RbLookup<vis_MProp>(f.p->mprops, 4);
  const std::vector<double> g4 = RbReals(got, 11);
  ASSERT_EQ(g4.size(), 21u);
  const std::vector<double> g = RbReals(RbLookup<vis_MProp>(m.mprops, 4), 11);
  for (size_t k : {0u, 1u, 2u, 6u, 7u, 9u}) EXPECT_NEAR(g4[k], g[k], 1e-5 * g[k]) << k;
}

}  // namespace

namespace {

// The elements, properties and materials of the read-back model.
void RbFill(RbModel& m)
{
  // Element (index, shape, maxi, nodes, feature, pid, id).
  m.Elem(1, 3, 0, 0, {1, 2, 3, 4}, 2, 11, 1);
  m.Elem(2, 2, 0, 0, {1, 2, 3}, 3, 12, 2);
  m.Elem(3, 7, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 13, 3);
  m.Elem(4, 1, 0, 0, {9, 10}, 4, 14, 4);
  m.Elem(5, 1, 0, 0, {10, 11}, 4, 15, 5);
  m.Elem(6, 1, 0, 0, {11, 12}, 4, 16, 6);
  m.Elem(7, 1, 0, 0, {12, 13}, 4, 17, 7);
  m.Elem(8, 1, 0, 0, {13, 14}, 5, 18, 8);
  m.Elem(9, 1, 0, 0, {14, 15}, 7, 19, 9);
  m.Elem(10, 1, 0, 0, {15, 16}, 9, 20, 10);
  m.Elem(11, 1, 0, 0, {16, 17}, 9, 21, 11);
  m.Elem(12, 0, 4, 0, {1, 2, 3, 4}, 10, 22, 12);
  m.Elem(13, 0, 4, 0, {5, 6, 7, 8}, 10, 23, 13);
  m.Elem(14, 0, 0, 0, {18}, 13, 24, 14);
  m.Elem(15, 0, 0, 0, {19}, 13, 25, 15);
  m.Elem(16, 1, 0, 0, {17, 18}, 10, 26, 16);
  m.Elem(17, 1, 0, 0, {19, 20}, 10, 27, 17);
  for (int e : {4, 6}) RbCardName(m.c, e, "CBAR");
  vis_ConnectSetElemAssoc(m.c, 12, 11, 3);
  vis_ConnectSetElemAssoc(m.c, 12, 13, 1);
  vis_ConnectSetElemAssoc(m.c, 12, 16, 2);
  // Bars by orientation node, beams, the gap and the bush by their vectors.
  vis_ConnectSetElemAssoc(m.c, 30, 4, 20);
  vis_ConnectSetElemAssoc(m.c, 30, 6, 21);
  for (int e : {5, 7, 9, 11}) vis_ConnectSetElemAssoc(m.c, 4, e, -4);
  vis_ConnectSetElemAssoc(m.c, 41, 4, (7 << 3) | (1 << 6));
  vis_ConnectSetElemAssoc(m.c, 41, 5, 3 | (6 << 9));
  vis_ElemDat* vectors = m.Data(28, 1, 0);
  const double v5[3] = {0.25, 0.5, 1}, v7[3] = {0, 0, 1}, v9[3] = {-1, 0.5, 0}, v11[3] = {0, 1, 0};
  vis_ElemDatSetDatadv(vectors, 5, 0, v5);
  vis_ElemDatSetDatadv(vectors, 7, 0, v7);
  vis_ElemDatSetDatadv(vectors, 9, 0, v9);
  vis_ElemDatSetDatadv(vectors, 11, 0, v11);
  // End offsets at each node of an element: WA at the first, WB at the second.
  vis_ElemDat* offsets = m.Data(37, 1, 1);
  const double w4[6] = {0.5, 0, -0.25, 0, 0.125, 0}, w5[6] = {0, 0, 0.75, 0.5, 0.25, -1};
  vis_ElemDatSetDatadv(offsets, 4, 0, w4);
  vis_ElemDatSetDatadv(offsets, 5, 0, w5);

  vis_EProp* shell = m.Prop(11, 2);
  vis_EPropSetValuei(shell, 0, 2);
  vis_EPropSetValuei(shell, 1, 4);
  vis_EPropSetValuei(shell, 2, 2);
  SetReals(shell, 7, {0.125});
  SetReals(shell, 9, {0.75});
  SetReals(shell, 10, {1.5});
  SetReals(shell, 11, {0.0625});
  vis_EProp* membrane = m.Prop(12, 3);
  vis_EPropSetValuei(membrane, 0, 1);
  SetReals(membrane, 7, {2.5});
  SetReals(membrane, 11, {0.5});
  vis_EProp* solid = m.Prop(13, 1);
  vis_EPropSetValuei(solid, 0, 3);
  vis_EPropSetValuei(solid, 5, 3);
  vis_EProp* bar = m.Prop(14, 4);
  vis_EPropSetValuei(bar, 0, 1);
  SetReals(bar, 14, {2.5});
  SetReals(bar, 16, {0.75});
  SetReals(bar, 15, {1.25});
  SetReals(bar, 18, {0.375});
  SetReals(bar, 11, {0.25});
  SetReals(bar, 17, {0.0625});
  SetReals(bar, 19, {0.875});
  SetReals(bar, 20, {0.625});
  SetReals(bar, 30, {1, 2, 1, 2});
  SetReals(bar, 31, {-1, 2, -1, 2});
  SetReals(bar, 32, {-1, -2, -1, -2});
  SetReals(bar, 33, {1, -2, 1, -2});
  vis_EProp* beam = m.Prop(15, 4);
  vis_EPropSetValuei(beam, 0, 1);
  SetReals(beam, 14, {3.0, 2.0});
  SetReals(beam, 16, {4.0, 3.5});
  SetReals(beam, 15, {5.0, 4.5});
  SetReals(beam, 17, {0.25, 0.125});
  SetReals(beam, 18, {6.0, 5.5});
  SetReals(beam, 11, {0.5, 0.25});
  SetReals(beam, 19, {0.75});
  SetReals(beam, 20, {0.5});
  SetReals(beam, 25, {0.125, 0.0625});
  SetReals(beam, 21, {0.25, 0.5});
  SetReals(beam, 22, {-0.75, 1.0});
  SetReals(beam, 30, {1, 2, 3, 4});
  SetReals(beam, 31, {-1, 2, -3, 4});
  SetReals(beam, 32, {-1, -2, -3, -4});
  SetReals(beam, 33, {1, -2, 3, -4});
  vis_EProp* barl = m.Prop(16, 4);
  vis_EPropSetValuei(barl, 0, 1);
  vis_EPropSetValuei(barl, 81, 8);
  SetReals(barl, 82, {0.5, 1.5});
  vis_EProp* beaml = m.Prop(17, 4);
  vis_EPropSetValuei(beaml, 0, 1);
  vis_EPropSetValuei(beaml, 81, 4);
  SetReals(beaml, 104, {90});
  SetReals(beaml, 82, {10, 12, 20, 1, 1.5, 2});
  SetReals(beaml, 11, {0.25});
  vis_EProp* rod = m.Prop(18, 5);
  vis_EPropSetValuei(rod, 0, 1);
  SetReals(rod, 14, {0.75});
  SetReals(rod, 11, {0.125});
  vis_EProp* gap = m.Prop(19, 7);
  for (int type = 34; type <= 38; ++type) SetReals(gap, type, {0.125 * (type - 33)});
  // Static friction 0.75 in both directions, kinetic 0.5.
  for (int type : {39, 40}) SetReals(gap, type, {0.75});
  SetReals(gap, 41, {0.5});
  vis_EProp* spring = m.Prop(20, 9);
  vis_EPropSetValuei(spring, 49, 1);
  vis_EPropSetValuei(spring, 50, 3);
  SetReals(spring, 47, {2.5e4});
  SetReals(spring, 137, {0.02});
  SetReals(spring, 65, {1.5});
  vis_EProp* bush = m.Prop(21, 9);
  SetReals(bush, 74, {1, 2, 3});
  SetReals(bush, 75, {4, 5, 6});
  SetReals(bush, 76, {0.5, 0, 0});
  SetReals(bush, 77, {0, 0, 0.25});
  SetReals(bush, 138, {0.01, 0.02, 0});
  SetReals(bush, 139, {0, 0, 0.03});
  SetReals(bush, 78, {0.5});
  SetReals(bush, 29, {0.75});
  vis_EProp* rbe2 = m.Prop(22, 10);
  vis_EPropSetValuei(rbe2, 83, 4);
  const int a2[4] = {63, 0, 0, 0}, b2[4] = {0, 7, 7, 7};
  vis_EPropSetValueiv(rbe2, 85, a2);
  vis_EPropSetValueiv(rbe2, 86, b2);
  vis_EProp* rbe3 = m.Prop(23, 10);
  vis_EPropSetValuei(rbe3, 83, 3);
  const int a3[3] = {0, 7, 56}, b3[3] = {63, 0, 0};
  const double w3[3] = {0, 1.5, 0.5};
  vis_EPropSetValueiv(rbe3, 85, a3);
  vis_EPropSetValueiv(rbe3, 86, b3);
  vis_EPropSetValuedv(rbe3, 84, w3);
  vis_EProp* conm2 = m.Prop(24, 13);
  SetReals(conm2, 51, {2.5});
  SetReals(conm2, 52, {0.5, -0.25, 0.125});
  SetReals(conm2, 53, {1, 2, 3, 0.5, 0.25, 0.125});
  vis_EProp* conm1 = m.Prop(25, 13);
  std::vector<double> matrix(21);
  for (size_t k = 0; k < 21; ++k) matrix[k] = 0.5 * double(k + 1);
  SetReals(conm1, 54, matrix);
  vis_EProp* rrod = m.Prop(26, 10);
  vis_EPropSetValuei(rrod, 83, 2);
  const int ar[2] = {0, 7}, br[2] = {2, 0};
  vis_EPropSetValueiv(rrod, 85, ar);
  vis_EPropSetValueiv(rrod, 86, br);
  vis_EProp* rbar = m.Prop(27, 10);
  vis_EPropSetValuei(rbar, 83, 2);
  const int ab[2] = {7, 56}, bb[2] = {56, 7};
  vis_EPropSetValueiv(rbar, 85, ab);
  vis_EPropSetValueiv(rbar, 86, bb);

  vis_MProp* iso = m.Material(1, 0);
  vis_MPropSetValued(iso, 1, 2.1e5);
  vis_MPropSetValued(iso, 2, 0.3);
  vis_MPropSetValued(iso, 0, 7.85e-9);
  vis_MPropSetValued(iso, 4, 1.2e-5);
  vis_MPropSetValued(iso, 6, 20.0);
  vis_MPropSetValued(iso, 19, 50.0);
  vis_MPropSetValued(iso, 20, 4.5e8);
  vis_MPropSetValued(iso, 21, 12.5);
  vis_MProp* ortho = m.Material(2, 2);
  SetReals(ortho, 7, {1.5e5, 1e4, 1e4});
  SetReals(ortho, 8, {0.3, 0.4, 0.3});
  SetReals(ortho, 9, {5e3, 3e3, 4e3});
  SetReals(ortho, 10, {1e-6, 2e-5, 2e-5});
  vis_MPropSetValued(ortho, 0, 1.6e-9);
  vis_MPropSetValued(ortho, 6, 25.0);
  std::vector<double> g(21);
  for (size_t k = 0; k < 21; ++k) g[k] = 1000.0 * double(k + 1);
  vis_MProp* aniso = m.Material(3, 3);
  SetReals(aniso, 11, g);
  SetReals(aniso, 12, {1e-5, 2e-5, 3e-5, 4e-5, 5e-5, 6e-5});
  vis_MPropSetValued(aniso, 0, 2.5e-9);
  vis_MPropSetValued(aniso, 6, 30.0);
  vis_MProp* plane = m.Material(4, 3);
  SetReals(plane, 11, g);
  SetReals(plane, 12, {1e-5, 2e-5, 0, 4e-5, 0, 0});
  vis_MPropSetValued(plane, 0, 1.5e-9);
  vis_MPropSetValued(plane, 6, 15.0);
  vis_MProp* conductor = m.Material(5, 3);
  SetReals(conductor, 26, {10, 1, 20, 2, 3, 30});
  vis_MPropSetValued(conductor, 20, 900.0);
  vis_MPropSetValued(conductor, 0, 2.7e-9);
}

// The written deck of the model, read back: each element's property, the
// property's values and the materials' values as they went out.
TEST(NASFwtReadBack, LineSpringRigidAndMassElementsWithTheirValues)
{
  RbModel m;
  RbFill(m);
  const std::string text = m.Write();
  ASSERT_EQ(m.error, 0);
  NasDeck f;
  ASSERT_EQ(f.Open(text), 0) << (f.reports.empty() ? "" : f.reports.back().message) << text;
  SCOPED_TRACE(text);
  RbCheckElements(m, f);
  RbCheckProperties(m, f);
  RbCheckMaterials(m, f);
}

}  // namespace

namespace {

using RbVec = std::array<double, 3>;

RbVec RbCross(const RbVec& a, const RbVec& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

RbVec RbUnit(const RbVec& a)
{
  const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / n, a[1] / n, a[2] / n};
}

// The element's second axis in global components, worked out from the rules of
// each system code: a system's own second axis, the element vector, or the
// frame a negative code builds about the element's axis.
RbVec RbExpectedAxis(int code, const double systemAxes[9], const RbVec& x1, const RbVec& x2,
                     const RbVec& vector)
{
  if (code > 0) return {systemAxes[3], systemAxes[4], systemAxes[5]};
  if (code == -4) return vector;
  const RbVec x = RbUnit({x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]});
  auto about = [&](const RbVec& reference) { return RbCross(RbUnit(RbCross(x, reference)), x); };
  switch (code) {
    case -1:
      return about(std::fabs(x[1]) < 0.99999847691 ? RbVec{0, 1, 0} : RbVec{0, 0, 1});
    case -2: {
      // Towards the reference point, seen from the middle of the element.
      const RbVec middle = {0.5 * (x1[0] + x2[0]), 0.5 * (x1[1] + x2[1]), 0.5 * (x1[2] + x2[2])};
      return about({vector[0] - middle[0], vector[1] - middle[1], vector[2] - middle[2]});
    }
    case -3:
      return RbUnit(RbCross(std::fabs(x[2]) < 0.99999847691 ? RbVec{0, 0, -1} : RbVec{1, 0, 0}, x));
    case -9:
      return RbUnit(RbCross(std::fabs(x[2]) > 0.9999 ? RbVec{-1, 0, 0} : RbVec{0, 0, 1}, x));
    default:
      return {0, 1, 0};
  }
}

// A right-handed triad turned by three random angles: rows x, y, z.
void RbRandomTriad(std::mt19937& rng, double axes[9])
{
  std::uniform_real_distribution<double> angle(-3.14159, 3.14159);
  const double a = angle(rng), b = angle(rng), c = angle(rng);
  const RbVec x = RbUnit({std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)});
  const RbVec t = RbUnit(RbCross(x, {std::cos(c), std::sin(c), 0.3}));
  const RbVec y = RbCross(t, x);
  const RbVec z = RbCross(x, y);
  for (int k = 0; k < 3; ++k)
    axes[k] = x[size_t(k)], axes[3 + k] = y[size_t(k)], axes[6 + k] = z[size_t(k)];
}

// Random bars, beams and gaps under every kind of system code, their first
// node in the global or a rotated displacement system: the vector on the card,
// turned back into global components with that system's axes, is the
// element's second axis.
TEST(NASFwtReadBack, OrientationVectorsMatchTheGeometry)
{
  std::mt19937 rng(244);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  const int codes[] = {5, -4, 0, -1, -2, -3, -9};
  const int kinds[] = {4, 4, 7};  // CBAR, CBEAM, CGAP
  int checked = 0;
  for (int round = 0; round < 6; ++round)
    for (int code : codes)
      for (int k = 0; k < 3; ++k)
        for (int disp : {0, 7}) {
          const int feature = kinds[k];
          SCOPED_TRACE("code " + std::to_string(code) + " element " + std::to_string(k) +
                       " displacement system " + std::to_string(disp) + " round " +
                       std::to_string(round));
          Mesh m(2, 1);
          const RbVec x1 = {coord(rng), coord(rng), coord(rng)};
          const RbVec x2 = {coord(rng), coord(rng), coord(rng)};
          vis_ConnectSetCoordsdv(m.c, 1, x1.data());
          vis_ConnectSetCoordsdv(m.c, 2, x2.data());
          m.Elem(1, 1, 0, 0, {1, 2}, feature, 2, 9);
          if (k == 0) RbCardName(m.c, 1, "CBAR");
          vis_ConnectSetElemAssoc(m.c, 4, 1, code);
          const RbVec vector = {coord(rng), coord(rng), coord(rng)};
          vis_ElemDatSetDatadv(m.Data(28, 1, 0), 1, 0, vector.data());
          double element[9], displacement[9];
          RbRandomTriad(rng, element);
          RbRandomTriad(rng, displacement);
          const double origin[3] = {coord(rng), coord(rng), coord(rng)};
          vis_CoordSysSetOriginTriaddv(m.System(5, 1), origin, element);
          vis_CoordSysSetOriginTriaddv(m.System(7, 1), origin, displacement);
          if (disp) vis_ConnectSetNodeAssoc(m.c, 4, 1, disp);
          const std::vector<std::string> lines = Block(m.Write(), "$          Elements");
          ASSERT_EQ(lines.size(), 1u);
          const std::string& card = lines[0];
          if (feature == 7 && code > 0) {
            // A gap in a system of its own names the system, not a vector.
            EXPECT_EQ(card.substr(64, 8), "       5");
            continue;
          }
          ASSERT_GE(card.size(), 64u);
          RbVec written;
          for (size_t i = 0; i < 3; ++i) written[i] = std::stod(card.substr(40 + 8 * i, 8));
          RbVec global = written;
          if (disp)
            for (size_t i = 0; i < 3; ++i)
              global[i] = written[0] * displacement[i] + written[1] * displacement[3 + i] +
                          written[2] * displacement[6 + i];
          const RbVec expected = RbExpectedAxis(code, element, x1, x2, vector);
          for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(global[i], expected[i], 2e-4 * (1 + std::fabs(expected[i]))) << i;
          ++checked;
        }
  EXPECT_GT(checked, 200);
}

}  // namespace

namespace {

// Rigid elements with a mask and a weight for each of many nodes, a weight-group
// count beyond the node count, and a mass matrix of all 21 values: each value
// is read at its own length and comes back whole.
TEST(NASFwtReadBack, ValuesAtTheirLargestCounts)
{
  const struct {
    const char* what;
    int special, nodes, groups;
  } cases[] = {
      {"RBE2 of 40 nodes with a mask for each", 0, 40, 40},
      {"RBE3 of 40 nodes with a weight and a mask for each", 1, 40, 40},
      {"RBE3 of 6 nodes with 40 weight groups", 1, 6, 40},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Mesh m(41, 3);
    std::vector<int> nodes;
    for (int n = 1; n <= t.nodes; ++n) nodes.push_back(n);
    m.Elem(1, 0, t.nodes, 0, nodes, 10, 2, 1);
    vis_ConnectSetElemAssoc(m.c, 12, 1, t.special);
    // A shell and a mass of their own beside it.
    m.Elem(2, 2, 0, 0, {1, 2, 3}, 2, 3, 2);
    m.Elem(3, 0, 0, 0, {41}, 13, 4, 3);
    m.Prop(3, 2);
    std::vector<double> matrix(21);
    for (size_t k = 0; k < 21; ++k) matrix[k] = 0.25 * double(k + 1);
    vis_EPropSetValuedv(m.Prop(4, 13), 54, matrix.data());
    vis_EProp* p = m.Prop(2, 10);
    vis_EPropSetValuei(p, 83, t.groups);
    std::vector<int> a(size_t(t.groups)), b(size_t(t.groups));
    std::vector<double> w(size_t(t.groups));
    for (size_t k = 0; k < a.size(); ++k) {
      a[k] = t.special == 0 ? (k == 0 ? 63 : 0) : (k == 0 ? 0 : (k % 2 ? 7 : 56));
      b[k] = t.special == 0 ? (k == 0 ? 0 : 7) : (k == 0 ? 63 : 0);
      w[k] = k == 0 ? 0.0 : 0.5 * double(k);
    }
    vis_EPropSetValueiv(p, 85, a.data());
    vis_EPropSetValueiv(p, 86, b.data());
    vis_EPropSetValuedv(p, 84, w.data());
    const std::string text = m.Write();
    ASSERT_EQ(m.error, 0);
    NasDeck f;
    ASSERT_EQ(f.Open(text), 0) << text;
    EXPECT_EQ(RbNodeIds(f.p->connect, RbIndex(f.p->connect, 1)), RbNodeIds(m.c, 1)) << text;
    vis_EProp* got = RbReadProp(f, 1);
    // An RBE2 comes back as its independent node and the mask of all the others.
    const size_t n = t.special == 0 ? 2 : size_t(t.nodes);
    RbExpectValues(std::vector<double>(a.begin(), a.end()), RbReals(got, 85), n, "85");
    RbExpectValues(std::vector<double>(b.begin(), b.end()), RbReals(got, 86), 1, "86");
    if (t.special == 1) RbExpectValues(w, RbReals(got, 84), n, "84");
    RbExpectValues(matrix, RbReals(RbReadProp(f, 3), 54), 21, "54");
  }
}

}  // namespace
