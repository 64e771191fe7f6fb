/*
 * Exercises the data location record, the model reset of the library object and the tensor
 * rotation, checking what the calls write through their output pointers. A record is begun, filled
 * with Set and Add calls, rewound with an Init call, walked with Next calls and ended. The block
 * and item walks keep their place inside the record, so the order of Init, Add and Next calls
 * matters. Outputs are mostly preset to values the call must overwrite, so a call that writes
 * nothing shows up as a failure.
 */
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CVect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(NASDataLoc, DefaultsWordsAndPositions)
{
  vdm_NASDataLoc* loc = vdm_NASDataLocBegin();
  ASSERT_NE(loc, nullptr);
  uint64_t pos = 99;
  int w[6];
  vdm_NASDataLocGet(loc, &pos, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]);
  EXPECT_EQ(pos, 0u);
  for (int v : w) EXPECT_EQ(v, 0);
  // The type index starts at -1, unlike the position, the six words and the eight options, which
  // start at 0.
  int v = 5;
  vdm_NASDataLocGetTypeIndex(loc, &v);
  EXPECT_EQ(v, -1);
  // Entry k of this table must pair with entry k of the getters below. The values 10 to 17 are
  // read back in a second loop, after the last store, so a setter that overwrites another option's
  // value is caught.
  void (*setters[])(vdm_NASDataLoc*, int) = {
      vdm_NASDataLocSetOpt1, vdm_NASDataLocSetOpt2, vdm_NASDataLocSetOpt3, vdm_NASDataLocSetOpt4,
      vdm_NASDataLocSetOpt5, vdm_NASDataLocSetOpt6, vdm_NASDataLocSetOpt7, vdm_NASDataLocSetOpt8};
  void (*getters[])(vdm_NASDataLoc*, int*) = {
      vdm_NASDataLocGetOpt1, vdm_NASDataLocGetOpt2, vdm_NASDataLocGetOpt3, vdm_NASDataLocGetOpt4,
      vdm_NASDataLocGetOpt5, vdm_NASDataLocGetOpt6, vdm_NASDataLocGetOpt7, vdm_NASDataLocGetOpt8};
  for (int k = 0; k < 8; ++k) {
    getters[k](loc, &v);
    EXPECT_EQ(v, 0);
    setters[k](loc, 10 + k);
  }
  for (int k = 0; k < 8; ++k) {
    getters[k](loc, &v);
    EXPECT_EQ(v, 10 + k);
  }
  // The position needs more than 32 bits here, and the low part 7 shows whether both halves
  // survive.
  vdm_NASDataLocSet(loc, (uint64_t(1) << 40) + 7, -3, 1, 2, 3, 4, 5);
  vdm_NASDataLocGet(loc, &pos, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]);
  EXPECT_EQ(pos, (uint64_t(1) << 40) + 7);
  EXPECT_EQ(w[0], -3);
  EXPECT_EQ(w[5], 5);
  int n = 0;
  vdm_NASDataLocNumPos(loc, &n);
  EXPECT_EQ(n, 1);
  // Set has already supplied position 0, so eleven more make twelve, and index 11 holds 11 * 1000.
  for (uint64_t k = 1; k <= 11; ++k) vdm_NASDataLocAddPos(loc, k * 1000);
  vdm_NASDataLocNumPos(loc, &n);
  EXPECT_EQ(n, 12);
  vdm_NASDataLocGetPos(loc, 0, &pos);
  EXPECT_EQ(pos, (uint64_t(1) << 40) + 7);
  vdm_NASDataLocGetPos(loc, 11, &pos);
  EXPECT_EQ(pos, 11000u);
  // Index 12 is one past the last. The value read is still 11000, so a caller can't tell from it
  // that the index was out of range.
  vdm_NASDataLocGetPos(loc, 12, &pos);
  EXPECT_EQ(pos, 11000u);
  // Owned objects go with the record (the leak checker of the sanitised build).
  vdm_NASDataLocSetIdTran(loc, vis_IdTranBegin());
  vdm_NASDataLocSetCVect(loc, vsy_CVectBegin());
  vdm_NASDataLocEnd(loc);
  vdm_NASDataLocEnd(nullptr);
}

TEST(NASDataLoc, BlocksOwnFirstAndKeysKeepTheirFirstObject)
{
  vdm_NASDataLoc* loc = vdm_NASDataLocBegin();
  int a = 0, b = 0, c = 0, own = 0;
  int k1, k2, k3;
  void* obj = &a;
  vdm_NASDataLocInitBlocks(loc);
  vdm_NASDataLocNextBlock(loc, &k1, &k2, &k3, &obj);
  EXPECT_EQ(obj, nullptr);  // the own block of a fresh record: zeros
  vdm_NASDataLocNextBlock(loc, &k1, &k2, &k3, &obj);
  EXPECT_EQ(obj, nullptr);

  // These values give the record its own key 10, 20, 30: the third and fourth words, then the low
  // 32 bits of the position. The 5 in the upper half takes no part.
  vdm_NASDataLocSet(loc, (uint64_t(5) << 32) + 30, -1, 0, 10, 20, 0, 0);
  vdm_NASDataLocSetBlock(loc, &own);
  vdm_NASDataLocAddBlock(loc, 10, 20, 30, &a);  // the own key: nothing
  vdm_NASDataLocAddBlock(loc, 1, 2, 3, &b);
  vdm_NASDataLocAddBlock(loc, 1, 2, 3, &c);  // present: keeps b
  vdm_NASDataLocAddBlock(loc, 4, 5, 6, nullptr);
  vdm_NASDataLocAddBlock(loc, 4, 5, 6, &c);  // present with a null object
  vdm_NASDataLocInitBlocks(loc);
  vdm_NASDataLocNextBlock(loc, &k1, &k2, &k3, &obj);
  EXPECT_EQ(obj, &own);
  EXPECT_EQ(k1 * 100 + k2 * 10 + k3, 10 * 100 + 20 * 10 + 30);
  int seen = 0;
  // A null object alone doesn't end the walk, because block 4, 5, 6 was added with one. The end is
  // a zero first key together with a null object.
  for (;;) {
    vdm_NASDataLocNextBlock(loc, &k1, &k2, &k3, &obj);
    if (k1 == 0 && !obj) break;
    ++seen;
    if (k1 == 1) EXPECT_EQ(obj, &b);
    if (k1 == 4) EXPECT_EQ(obj, nullptr);
  }
  // The own block was taken before the loop, and the repeated keys added nothing, which leaves 1,
  // 2, 3 and 4, 5, 6.
  EXPECT_EQ(seen, 2);
  vdm_NASDataLocEnd(loc);
}

TEST(NASDataLoc, ItemsInOrderThenTheEnd)
{
  vdm_NASDataLoc* loc = vdm_NASDataLocBegin();
  // The name buffer has room for 255 characters and the terminator, which is why the 300-character
  // name below comes back cut to 255.
  char name[256];
  void* obj = &name;
  int i1 = 1, i2 = 1, i3 = 1;
  vdm_NASDataLocNextItem(loc, name, &obj, &i1, &i2, &i3);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(i1 + i2 + i3, 0);
  int x = 0;
  const std::string longname(300, 'n');
  vdm_NASDataLocAddItem(loc, "/RESULT/STRESS", &x, 1, 2, 3);
  vdm_NASDataLocAddItem(loc, longname.c_str(), nullptr, 4, 5, 6);
  // The earlier call on the empty list did not use up a place: the walk still begins with the
  // first item added.
  vdm_NASDataLocNextItem(loc, name, &obj, &i1, &i2, &i3);
  EXPECT_STREQ(name, "/RESULT/STRESS");
  EXPECT_EQ(obj, &x);
  EXPECT_EQ(i3, 3);
  vdm_NASDataLocNextItem(loc, name, &obj, &i1, &i2, &i3);
  EXPECT_EQ(std::string(name), longname.substr(0, 255));
  EXPECT_EQ(i1, 4);
  // Going past the end twice shows that the walk doesn't wrap round by itself; it takes InitItems
  // to start again.
  for (int k = 0; k < 2; ++k) {
    vdm_NASDataLocNextItem(loc, name, &obj, &i1, &i2, &i3);
    EXPECT_STREQ(name, "");
  }
  vdm_NASDataLocInitItems(loc);
  vdm_NASDataLocNextItem(loc, name, &obj, &i1, &i2, &i3);
  EXPECT_STREQ(name, "/RESULT/STRESS");
  vdm_NASDataLocEnd(loc);
}

TEST(NASLibReset, WithAndWithoutAnAttachedConnectivity)
{
  vdm_NASLib* lib = vdm_NASLibBegin();
  ASSERT_NE(lib, nullptr);
  int nn = -1, ne = -1, maxn = -1;
  int64_t lng = -1;
  // With nothing attached, the reset still leaves a model that can be queried, with zero nodes.
  vdm_NASLib_ResetModel(lib, &nn, &ne, &maxn, &lng);
  EXPECT_EQ(nn + ne + maxn + lng, 0);
  int n = -1;
  vis_ConnectNumber(vdm_NASLibModel(lib), SYS_NODE, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(vdm_NASLibModelFlag(lib, 1), 0);

  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 10, 3);
  for (int i = 1; i <= 10; ++i) {
    const float xyz[3] = {float(i), 0, 0};
    vis_ConnectSetCoords(c, i, xyz);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, i, 100 + i);
  }
  // One node with this association is enough to turn on flag 3, displacement systems.
  vis_ConnectSetNodeAssoc(c, 4, 7, 2);
  // The elements share no node: 4 + 2 + 4 = 10 element nodes with a largest count of 4, the
  // figures expected in lng and maxn.
  const int quad[4] = {1, 2, 3, 4}, line[2] = {5, 6}, tet[4] = {7, 8, 9, 10};
  vis_ConnectSetTopology(c, 1, 3, 2, 0, 0);  // quadrilateral
  vis_ConnectSetElemNode(c, 1, quad);
  vis_ConnectSetTopology(c, 2, 1, 2, 0, 0);
  vis_ConnectSetElemNode(c, 2, line);
  vis_ConnectSetTopology(c, 3, 4, 2, 0, 0);  // tetrahedron
  vis_ConnectSetElemNode(c, 3, tet);
  for (int e = 1; e <= 3; ++e) vis_ConnectSetElemAssoc(c, VIS_USERID, e, 500 + e);
  vis_ConnectSetElemAssoc(c, VIS_FEATYPE, 1, 2);
  vis_ConnectSetElemAssoc(c, VIS_FEATYPE, 2, 14);
  vis_ConnectSetElemAssoc(c, 12, 2, 37);
  vdm_NASLibSetConnect(lib, c);
  vdm_NASLib_ResetModel(lib, &nn, &ne, &maxn, &lng);
  EXPECT_EQ(nn, 10);
  EXPECT_EQ(ne, 3);
  EXPECT_EQ(maxn, 4);
  EXPECT_EQ(lng, 10);
  EXPECT_EQ(vdm_NASLibModel(lib), c);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(vdm_NASLibModelId(lib, 1, i), 100 + i);
  EXPECT_EQ(vdm_NASLibModelId(lib, 2, 3), 503);
  EXPECT_EQ(vdm_NASLibModelId(lib, 3, 1), 501);
  // Flags: both present, displacement systems, no element systems, solids
  // (the tetrahedron's own feature type), shells, no beams, type 14 / 37.
  const int want[] = {1, 1, 1, 0, 1, 1, 0, 0, 0, 1};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(vdm_NASLibModelFlag(lib, k + 1), want[k]) << k + 1;
  // The attached connectivity stays the caller's: ending the library does not end c, so it is
  // ended separately, after its last user.
  vdm_NASLibEnd(lib);
  vis_ConnectEnd(c);
}

TEST(NASLibRotateTensor, RotationsAndEngineeringShear)
{
  const float s = 0.70710677f;
  const float rz90[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  // Of these matrices, this is the one that tells a rotation from its transpose. The new first
  // axis is the column (s, s, 0), so a shear of 2 gives xx = 2 * s * s * 2 = 2. Engineering shear
  // is halved first, giving 1. The transpose would reverse both signs.
  const float r45[9] = {s, -s, 0, s, s, 0, 0, 0, 1};
  const float ident[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    const float* r;
    int engineering;
    float in[6], out[6];
  };
  const Case cases[] = {
      {rz90, 0, {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}},
      {r45, 1, {0, 0, 0, 2, 0, 0}, {1, -1, 0, 0, 0, 0}},
      {r45, 0, {0, 0, 0, 2, 0, 0}, {2, -2, 0, 0, 0, 0}},
      {ident, 1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      // yz shear about x by 90 degrees: y -> z swaps yy and zz, yz changes sign.
      {nullptr, 0, {0, 1, 2, 0, 3, 0}, {0, 2, 1, 0, -3, 0}},
  };
  const float rx90[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  // A null matrix in the table is the test's own mark for rx90 and is not passed on. The input is
  // copied because the rotation works in place and returns the same pointer.
  for (const Case& c : cases) {
    float t[6];
    std::copy(c.in, c.in + 6, t);
    EXPECT_EQ(vdm_NASLib_RotateTensor(t, c.engineering, c.r ? c.r : rx90), t);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(t[k], c.out[k], 1e-5f) << k;
  }
}

}  // namespace
