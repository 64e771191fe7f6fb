/*
 * Runs the vdm_NASFil_Prop functions without a deck: each test passes card fields as plain
 * arguments and reads back the property that was stored. The functions file vis_EProp objects in a
 * dictionary under text keys, so a test calls a card function, looks the key up through PropDict
 * and checks the values by their numeric type. Many checks concern presence as well as value,
 * because a field left at zero may be stored as zero, replaced by a default or not stored. Later
 * cards with the same id reuse the stored property, so the order of calls within a test matters.
 */
#include "vdm/vdm_NASFilProp.h"

#include "EPropTestValues.h"

#include "vis/vis_EProp.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A property dictionary that ends its properties with the scope.
struct PropDict {
  vsy_Dictionary* p = vsy_DictionaryBegin();
  ~PropDict()
  {
    // The properties are reachable only through the dictionary here, so they are ended before it
    // is. The iteration stops at the first null name.
    vsy_DictionaryInitIter(p);
    const char* name;
    void* data;
    for (vsy_DictionaryNextIter(p, &name, &data); name; vsy_DictionaryNextIter(p, &name, &data))
      vis_EPropEnd(static_cast<vis_EProp*>(data));
    vsy_DictionaryEnd(p);
  }
  vis_EProp* Get(const char* key) const
  {
    // Starts as null so that a key that is not found can be told from a stored property.
    void* data = nullptr;
    vsy_DictionaryLookup(p, key, &data);
    return static_cast<vis_EProp*>(data);
  }
  int Count() const
  {
    int n = 0;
    vsy_DictionaryCount(p, &n);
    return n;
  }
};

int PropType(vis_EProp* p)
{
  // No test expects type -1, so an inquiry that sets nothing cannot pass as a match.
  int t = -1;
  vis_EPropInq(p, &t);
  return t;
}

TEST(NASFilProp, KeysHoldAnyCardNameAndId)
{
  PropDict d;
  vis_EProp* a = vis_EPropBegin();
  vis_EProp* b = vis_EPropBegin();
  // Together with the widest 32-bit integers this makes a key of 300 + 1 + 11 + 1 + 10 = 323
  // characters, which must be neither cut nor folded.
  const std::string longCard(300, 'Q');
  ASSERT_EQ(vdm_NASFil_PropAdd(d.p, "PSHELL  ", 0, 5, a), 0);
  ASSERT_EQ(vdm_NASFil_PropAdd(d.p, longCard.c_str(), INT_MIN, INT_MAX, b), 0);
  // The key is the card name with its padding, a blank, the first integer, a blank and the id.
  // "PSHELL" padded to eight characters therefore shows three blanks before the 0.
  EXPECT_EQ(d.Get("PSHELL   0 5"), a);
  EXPECT_EQ(d.Get((longCard + " -2147483648 2147483647").c_str()), b);
  vis_EProp* found = nullptr;
  vdm_NASFil_PropFind(d.p, longCard.c_str(), INT_MIN, INT_MAX, &found);
  EXPECT_EQ(found, b);
  // found still points to b from the lookup before, so the null below shows that a miss clears the
  // output.
  vdm_NASFil_PropFind(d.p, "PSHELL  ", 0, 6, &found);
  EXPECT_EQ(found, nullptr);
}

TEST(NASFilProp, PshellFindsOrCreates)
{
  PropDict d;
  // the offset-material marker card adds nothing, even over an existing shell
  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.p, 5, 100000005, 200000005, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(d.Count(), 0);
  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.p, 5, 1, 1, 1, 0, 0.5, 0.1, 0, 0, 1, 0, -0.25, 0), 0);
  vis_EProp* p = d.Get("PSHELL   0 5");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(PropType(p), 2);
  EXPECT_EQ(kittest::EPropInt(p, 89), 0);
  EXPECT_EQ(kittest::EPropReal(p, 7), 0.5);
  EXPECT_EQ(kittest::EPropReal(p, 10), 1.0);
  // The two ratios were passed as 0 and come back as defaults, 1.0 for type 10 and 5/6 for type 9.
  EXPECT_EQ(kittest::EPropReal(p, 9), 0.8333333333333334);
  EXPECT_EQ(kittest::EPropReal(p, 12), -0.25);
  EXPECT_FALSE(kittest::EPropHas(p, 13));
  // The marker card carries thickness 9, so the 0.5 read next would change if the card touched the
  // shell.
  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.p, 5, 100000005, 200000005, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(kittest::EPropReal(p, 7), 0.5);

  // a second card of the id updates the one property; what it leaves blank stays
  ASSERT_EQ(vdm_NASFil_PropPSHELL(d.p, 5, 2, 3, 2, 0, 0, 0, 1.5, 0.5, 0, 1, 0, 0.3), 0);
  EXPECT_EQ(d.Count(), 1);
  // p is still the pointer from the first card, so the new materials 2 and 3 show that the
  // property is updated in place and not replaced.
  EXPECT_EQ(kittest::EPropInt(p, 0), 2);
  EXPECT_EQ(kittest::EPropInt(p, 1), 3);
  EXPECT_EQ(kittest::EPropInt(p, 89), 4);
  EXPECT_EQ(kittest::EPropReal(p, 7), 0.5);
  EXPECT_EQ(kittest::EPropReal(p, 10), 1.5);
  EXPECT_EQ(kittest::EPropReal(p, 9), 0.5);
  EXPECT_EQ(kittest::EPropReal(p, 12), -0.25);
  EXPECT_EQ(kittest::EPropReal(p, 13), 0.3);

  // Type 89 is 0 only for the row with three equal materials and no fourth. A fourth material, a
  // differing second or a zero third gives 4. All rows reuse id 9, so the value must follow the
  // latest card.
  const struct {
    int mid1, mid2, mid3, mid4, wall;
  } walls[] = {{1, 1, 1, 0, 0}, {1, 1, 1, 1, 4}, {1, 2, 1, 0, 4}, {1, 1, 0, 0, 4}};
  for (const auto& w : walls) {
    ASSERT_EQ(vdm_NASFil_PropPSHELL(d.p, 9, w.mid1, w.mid2, w.mid3, w.mid4, 1, 0, 0, 0, 0, 0, 0, 0),
              0);
    EXPECT_EQ(kittest::EPropInt(d.Get("PSHELL   0 9"), 89), w.wall) << w.mid2 << w.mid3 << w.mid4;
  }
}

TEST(NASFilProp, RodsTubesAndBeams)
{
  PropDict d;
  // With zeros after the area a rod becomes type 5 holding two values; the nonzero fields of the
  // next card make it type 4.
  ASSERT_EQ(vdm_NASFil_PropPROD(d.p, 1, 7, 2.5, 0, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPROD(d.p, 2, 7, 2.5, 0.75, 0.1, 0.2), 0);
  vis_EProp* truss = d.Get("PROD     0 1");
  vis_EProp* beam = d.Get("PROD     0 2");
  EXPECT_EQ(PropType(truss), 5);
  int n = 0;
  vis_EPropNumValues(truss, &n);
  EXPECT_EQ(n, 2);  // material and area only
  EXPECT_EQ(kittest::EPropReal(truss, 14), 2.5);
  EXPECT_EQ(PropType(beam), 4);
  EXPECT_EQ(kittest::EPropReal(beam, 18), 0.75);
  for (int t : {15, 16, 17}) {
    // Presence is tested apart from the value, since these types must be stored explicitly as
    // zero.
    EXPECT_TRUE(kittest::EPropHas(beam, t));
    EXPECT_EQ(kittest::EPropReal(beam, t), 0.0);
  }
  EXPECT_EQ(kittest::EPropReal(beam, 29), 0.1);

  ASSERT_EQ(vdm_NASFil_PropPTUBE(d.p, 3, 7, 2.0, 0.1, 3.0, 0), 0);
  vis_EProp* tube = d.Get("PTUBE    0 3");
  EXPECT_EQ(kittest::EPropInt(tube, 81), 5);
  // Diameters are stored as radii: 2.0 gives 1.0 at index 0 and 3.0 gives 1.5 at index 20, each
  // followed by the wall thickness.
  EXPECT_EQ(kittest::EPropReal(tube, 82, 0), 1.0);
  EXPECT_EQ(kittest::EPropReal(tube, 82, 1), 0.1);
  EXPECT_EQ(kittest::EPropReal(tube, 82, 20), 1.5);
  EXPECT_EQ(kittest::EPropReal(tube, 82, 21), 0.1);

  const double two[2] = {1, 2}, zero2[2] = {}, zero4[4] = {};
  ASSERT_EQ(vdm_NASFil_PropPBEAM(d.p, 4, 7, two, two, two, zero2, two, zero2, zero2, zero2, zero2,
                                 zero2, zero2, zero2, zero2, zero4, zero4, zero4, zero4),
            0);
  vis_EProp* pbeam = d.Get("PBEAM    0 4");
  EXPECT_EQ(kittest::EPropReal(pbeam, 14, 1), 2.0);
  for (int t : {19, 20, 21, 22, 23, 24, 25, 11, 30, 31, 32, 33})
    EXPECT_FALSE(kittest::EPropHas(pbeam, t)) << t;
  // A single nonzero entry in the last place is enough to store the array, and it also brings in
  // type 30, which was absent after the first card.
  const double c[4] = {0, 0, 0, 0.5};
  ASSERT_EQ(vdm_NASFil_PropPBEAM(d.p, 4, 7, two, two, two, zero2, two, zero2, zero2, zero2, zero2,
                                 zero2, zero2, zero2, zero2, zero4, zero4, c, zero4),
            0);
  EXPECT_EQ(d.Count(), 4);
  EXPECT_TRUE(kittest::EPropHas(pbeam, 30));
  EXPECT_EQ(kittest::EPropReal(pbeam, 32, 3), 0.5);

  // a PBARL after the PBAR of its id adds the section to that property
  ASSERT_EQ(vdm_NASFil_PropPBAR(d.p, 6, 7, 4.0, 1, 2, 0, 3, 0, 0, 0, zero4, zero4, zero4, zero4),
            0);
  double dims[40] = {};
  dims[0] = 0.3, dims[1] = 0.4;
  const double nsm[2] = {0, 0};
  ASSERT_EQ(vdm_NASFil_PropSection(d.p, 0, 6, 8, 3, dims, nsm, 0, 0, 1), 0);
  vis_EProp* bar = d.Get("PBAR     0 6");
  EXPECT_EQ(d.Count(), 5);
  // Area 4.0 survives from the PBAR card, while the material changes from 7 to 8.
  EXPECT_EQ(kittest::EPropReal(bar, 14), 4.0);
  EXPECT_EQ(kittest::EPropReal(bar, 16), 1.0);
  EXPECT_EQ(kittest::EPropInt(bar, 0), 8);
  EXPECT_EQ(kittest::EPropInt(bar, 81), 3);
  EXPECT_EQ(kittest::EPropReal(bar, 82, 1), 0.4);
  EXPECT_FALSE(kittest::EPropHas(bar, 102));
  EXPECT_EQ(kittest::EPropInt(bar, 103), 1);
  EXPECT_FALSE(kittest::EPropHas(bar, 11));

  // without a second diameter and a wall: the first diameter all along, solid
  ASSERT_EQ(vdm_NASFil_PropPTUBE(d.p, 5, 7, 2.0, 0.0, 0.0, 0), 0);
  vis_EProp* solid = d.Get("PTUBE    0 5");
  // The zero wall is stored as the full radius, 2.0 / 2 = 1.0.
  EXPECT_EQ(kittest::EPropReal(solid, 82, 1), 1.0);
  EXPECT_EQ(kittest::EPropReal(solid, 82, 20), 1.0);
  EXPECT_EQ(kittest::EPropReal(solid, 82, 21), 1.0);
}

TEST(NASFilProp, CompositesAndTheirCards)
{
  PropDict d;
  const int plies[2] = {11, 12}, mids[2] = {1, 2};
  const double t[2] = {0.1, 0.2}, angles[2] = {0, 45};
  const struct {
    int kitType, variant, psdir;
    const char* key;
  } cases[] = {
      {2, 0, 0, "PCOMP    0 1"}, {2, 1, 0, "PCOMPG   0 1"},  {2, 2, 0, "PCOMPG1  0 1"},
      {1, 1, 0, "PCOMPS   0 1"}, {1, 1, 13, "PCOMPS   0 2"},
  };
  for (const auto& c : cases) {
    // The row with a psdir gets its own id; under id 1 it would update the PCOMPS of the row
    // before.
    const int pid = c.psdir ? 2 : 1;
    ASSERT_EQ(vdm_NASFil_PropPCOMP(d.p, c.kitType, pid, c.variant, 0.3, 0.15, 0.01, 2, plies, mids,
                                   t, angles, 4, c.psdir),
              0);
    vis_EProp* p = d.Get(c.key);
    ASSERT_NE(p, nullptr) << c.key;
    EXPECT_EQ(PropType(p), c.kitType) << c.key;
    EXPECT_EQ(kittest::EPropInt(p, 89), 2);
    EXPECT_EQ(kittest::EPropInt(p, 96), 2);
    EXPECT_EQ(kittest::EPropReal(p, 97, 1), 0.2);
    EXPECT_EQ(kittest::EPropReal(p, 98, 1), 45.0);
    EXPECT_EQ(kittest::EPropHas(p, 130), c.variant != 0) << c.key;
    EXPECT_EQ(kittest::EPropHas(p, 5), c.kitType == 1) << c.key;
    EXPECT_EQ(kittest::EPropHas(p, 101), c.kitType == 2) << c.key;
    int users = 0;
    // An absent type 134 counts as no user values, so it is read only when present.
    if (kittest::EPropHas(p, 134)) users = kittest::EPropInt(p, 134);
    EXPECT_EQ(users, c.psdir ? 1 : 0) << c.key;
    if (c.psdir) {
      char name[80] = {};
      // The first user value has its name at index 0 - 3000000 and its integer at 0 - 5000000.
      vis_EPropValueString(p, -3000000, name);
      EXPECT_STREQ(name, "PSDIR");
      int v = 0;
      vis_EPropValueInteger(p, -5000000, &v);
      EXPECT_EQ(v, 13);
    }
  }
}

TEST(NASFilProp, SpringsGapsAndTheRest)
{
  PropDict d;
  ASSERT_EQ(vdm_NASFil_PropPELAS(d.p, 1, 1000, 0, 0), 0);
  ASSERT_EQ(vdm_NASFil_PropPELAS(d.p, 2, 1000, 0.02, 0.5), 0);
  EXPECT_FALSE(kittest::EPropHas(d.Get("PELAS    0 1"), 137));
  EXPECT_FALSE(kittest::EPropHas(d.Get("PELAS    0 1"), 65));
  EXPECT_EQ(kittest::EPropReal(d.Get("PELAS    0 2"), 137), 0.02);

  // The fields after tmax are the expected types 39 to 44 in order. A tmax of -0.5 gives the same
  // result as 0. At -1.0 the 0.3 goes to types 39 and 41 and the 0.2 to 40 and 42, and type 44
  // becomes 0.
  const struct {
    double tmax;
    double sy, sz, ky, kz, pen, kmax;
  } gaps[] = {
      {0.5, 0.3, 0.3, 0.2, 0.2, 0.5, 20.0},
      {0.0, 0.3, 0.3, 0.2, 0.2, 0.0, 20.0},
      {-0.5, 0.3, 0.3, 0.2, 0.2, 0.0, 20.0},
      {-1.0, 0.3, 0.2, 0.3, 0.2, 0.0, 0.0},
  };
  int pid = 10;
  for (const auto& g : gaps) {
    ASSERT_EQ(vdm_NASFil_PropPGAP(d.p, ++pid, 0, 0, 100, 1, 0, 0.3, 0.2, g.tmax, 0.2, 0), 0);
    vis_EProp* p = d.Get(("PGAP     0 " + std::to_string(pid)).c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PropType(p), 7);
    const double got[6] = {kittest::EPropReal(p, 39), kittest::EPropReal(p, 40),
                           kittest::EPropReal(p, 41), kittest::EPropReal(p, 42),
                           kittest::EPropReal(p, 43), kittest::EPropReal(p, 44)};
    const double want[6] = {g.sy, g.sz, g.ky, g.kz, g.pen, g.kmax};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << "TMAX " << g.tmax << " " << i;
  }

  const double kt[3] = {1, 0, 0}, zero[3] = {};
  ASSERT_EQ(vdm_NASFil_PropPBUSH(d.p, 3, kt, zero, zero, zero, zero, zero, 0, 0, 0, 0), 0);
  vis_EProp* bush = d.Get("PBUSH    0 3");
  EXPECT_TRUE(kittest::EPropHas(bush, 74));
  for (int t : {75, 76, 77, 138, 139}) EXPECT_FALSE(kittest::EPropHas(bush, t)) << t;
  // These types are stored even though the card passed only zeros for them, unlike the types in
  // the loop above.
  for (int t : {78, 29, 79, 80}) EXPECT_TRUE(kittest::EPropHas(bush, t)) << t;

  ASSERT_EQ(vdm_NASFil_PropPVISC(d.p, 4, 2, 3), 0);
  EXPECT_EQ(kittest::EPropReal(d.Get("PVISC    0 4"), 77, 2), 3.0);
  ASSERT_EQ(vdm_NASFil_PropPHBDY(d.p, 5, 0.7), 0);
  EXPECT_EQ(kittest::EPropReal(d.Get("PHBDY    0 5"), 64), 1.0);
  // The caller supplies the card name here, already padded to eight characters, and it becomes the
  // start of the key.
  ASSERT_EQ(vdm_NASFil_PropSolid(d.p, "PLSOLID ", 6, 3, 1, 0, 0, 0), 0);
  vis_EProp* solid = d.Get("PLSOLID  0 6");
  EXPECT_TRUE(kittest::EPropHas(solid, 5));
  EXPECT_FALSE(kittest::EPropHas(solid, 7));
}

}  // namespace
