// What the element result reading asks of a field output before placing values: the
// positions each element has values at and whether integration-point data need
// converting, the subset read for a position, and the section point, element category and
// section slot of a block.
#include "OdbLibraryFixture.h"
#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbElemRead_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using odbtest::OdbBuilder;

// Elements 1-4 solids, 5 a shell, 6 a beam of PART-1, and a point mass of the root
// assembly. "S" has element values on 1, integration points on 2 and 3, element-nodal
// values on 3, and blocks that name nothing; "E" has integration points only where it
// also has element-nodal values. "SF" holds one block per section-point case.
OdbBuilder ElemReadFixture()
{
  // Element numbers, block order and label lists here are matched by position in the case tables
  // below, so a change to the fixture has to be carried into them.
  OdbBuilder b;
  b.Instance("PART-1");
  b.Node(1, 0, 0, 0).Node(2, 1, 0, 0).Node(3, 0, 1, 0).Node(4, 0, 0, 1).Node(5, 1, 1, 1);
  b.Element(1, "C3D4", {1, 2, 3, 4}).Element(2, "C3D4", {2, 3, 4, 5});
  b.Element(3, "C3D4", {1, 3, 4, 5}).Element(4, "C3D4", {1, 2, 4, 5});
  b.Element(5, "S3", {1, 2, 3}).Element(6, "B31", {1, 5});
  b.Root().Node(100, 2, 2, 2).RootElement(50, "MASS", {100}, {""});
  b.Step("Step-1").Frame(1, 1.0, "Increment 1");
  b.Field("S", 7, {"S11", "S22", "S33", "S12"});
  // The first argument is the position: 4 for element values, 3 for integration points, 2 for
  // element-nodal values.
  b.Block(4, "PART-1", {1}, 4);
  // A label is repeated once per value, so elements 2 and 3 have four integration points each in
  // this block.
  b.Block(3, "PART-1", {2, 2, 2, 2, 3, 3, 3, 3}, 4);
  b.Block(2, "PART-1", {3, 3, 3, 3}, 4);
  // This block lists labels 1 to 3 at position 1 yet must add nothing to an element's mask:
  // element 2 still ends with 2, from its integration points alone.
  b.Block(1, "PART-1", {1, 2, 3}, 4);
  b.Block(4, "NOWHERE", {4}, 4);
  b.Block(2, "PART-1", {999}, 4);
  b.Block(4, "", {50}, 4);
  b.Field("E", 7, {"E11", "E22", "E33", "E12"});
  b.Block(3, "PART-1", {3, 3, 3, 3}, 4);
  b.Block(2, "PART-1", {3, 3, 3, 3}, 4);
  b.Field("SF", 3, {"SF1", "SF2", "SF3"});
  // The eight "SF" blocks pair by index with the cases of BlockSectionPointsAndCategories; add or
  // move a block and its case together.
  b.Block(4, "PART-1", {1}, 3);
  b.Block(4, "PART-1", {1}, 3).BlockSectionPoint(0);
  b.Block(4, "PART-1", {5}, 3).BlockSectionPoint(5);
  // 16777215 is the largest point accepted; the block with 1 << 24, one higher, is refused.
  b.Block(4, "PART-1", {6}, 3).BlockSectionPoint((1 << 24) - 1);
  // Label 999 is in no element of PART-1, so the category has to come from the shell 5 behind it.
  // The point -1 reads as 1, whereas -2 is refused.
  b.Block(4, "PART-1", {999, 5}, 3).BlockSectionPoint(-1);
  b.Block(4, "PART-1", {5}, 3).BlockSectionPoint(1 << 24);
  b.Block(4, "PART-1", {5}, 3).BlockSectionPoint(-2);
  b.Block(4, "NOWHERE", {5}, 3).BlockSectionPoint(2);
  return b;
}

class OdbElemRead : public odbtest::OdbLibraries {
 protected:
  vdm_ABALib* Open(int flags)
  {
    vdm_ABALib* p = OpenDatabase(ElemReadFixture(), "elemread.odb", 1, flags);
    // A function that returns a value cannot use ASSERT_EQ, so a failed open is recorded here and
    // the caller still receives the library.
    EXPECT_EQ(p->frame.ierr, 0);
    return p;
  }
  static const odbapi::FieldOutput& Field(vdm_ABALib* p, const std::string& name)
  {
    // The fixture builds one step with one frame, so the front of each list is the frame that
    // holds the fields.
    return p->odbf.odb->steps().front()->frames().front()->get(name);
  }
  // The global number of an element label of PART-1, or of the root assembly.
  static int Elem(vdm_ABALib* p, int label, const std::string& instance = "PART-1")
  {
    // The label is looked up within its instance, because labels are only unique there; the empty
    // name selects the root assembly.
    return vdm_odbGlobalElem(p, vdm_odbInstanceOf(p, instance), label);
  }
};

TEST_F(OdbElemRead, PositionsByMaskAndOrderWithTheIntegrationPointSwitches)
{
  struct Case {
    const char* what;
    const char* field;
    int flags;
    // First and last position index: 0 element values, 1 integration points, 2 element-nodal
    // values. Both ends are included, so {2, 2} reads the last one only.
    int range[2];
    int mask[5];  // elements 1, 2, 3, 4 and the root assembly's mass
    // One flag per position index, set when some element of the model has values there.
    int flags3[3];
    int convert;
  };
  // The mask adds 1 for element values, 2 for integration points and 4 for element-nodal values.
  // Element 3 of "S" has the last two, giving 2 + 4 = 6; flag 0x100 drops the integration points
  // and leaves 4. Element 4 stays 0 because only the block of the unknown instance names it.
  const std::vector<Case> cases = {
      {"integration points kept per element node, element 2 lacks them",
       "S",
       0,
       {0, 2},
       {1, 2, 6, 0, 1},
       {1, 1, 1},
       1},
      {"integration points kept per element, elements 2 and 3 lack them",
       "S",
       0x1000,
       {0, 2},
       {1, 2, 6, 0, 1},
       {1, 1, 1},
       1},
      {"integration points never used", "S", 0x100, {0, 2}, {1, 0, 4, 0, 1}, {1, 0, 1}, 0},
      {"only the element-nodal position", "S", 0, {2, 2}, {0, 0, 4, 0, 0}, {0, 0, 1}, 0},
      {"a range beyond the table reads the table", "S", 0, {-1, 5}, {1, 2, 6, 0, 1}, {1, 1, 1}, 1},
      {"element-nodal data where every integration point is: no conversion",
       "E",
       0,
       {0, 2},
       {0, 0, 6, 0, 0},
       {0, 1, 1},
       0},
      {"the same kept per element needs converting",
       "E",
       0x1000,
       {0, 2},
       {0, 0, 6, 0, 0},
       {0, 1, 1},
       1},
      {"without the element-nodal index the data are converted",
       "E",
       0,
       {0, 1},
       {0, 0, 2, 0, 0},
       {0, 1, 0},
       1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // The flags are given at opening, so each case needs a database opened for itself.
    vdm_ABALib* p = Open(t.flags);
    ASSERT_TRUE(p->odbf.odb);
    const int numel = p->odbf.numel;
    // Starting from -1 tells an entry the call never wrote from one it cleared to 0.
    std::vector<int> mask(std::size_t(numel), -1);
    int flags[3] = {-1, -1, -1}, convert = -1;
    vdm_odbPositionAvailability(p, Field(p, t.field), t.range, mask.data(), flags, &convert);
    const int elems[5] = {Elem(p, 1), Elem(p, 2), Elem(p, 3), Elem(p, 4), Elem(p, 50, "")};
    for (int i = 0; i < 5; ++i) {
      // Element numbers count from 1. A label that was not found must stop the test here, before
      // the subtraction below turns it into an index outside the mask.
      ASSERT_GE(elems[i], 1);
      EXPECT_EQ(mask[std::size_t(elems[i] - 1)], t.mask[i]) << "element " << i + 1;
    }
    // Elements without values (the shell, the beam) are cleared.
    EXPECT_EQ(mask[std::size_t(Elem(p, 5) - 1)], 0);
    EXPECT_EQ(mask[std::size_t(Elem(p, 6) - 1)], 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(flags[i], t.flags3[i]) << "flag " << i;
    EXPECT_EQ(convert, t.convert);
  }
}

TEST_F(OdbElemRead, IntegrationPointsAreAskedWhereTheKitKeepsThem)
{
  struct Case {
    int flags, code;
    std::vector<int> positions;
  };
  // Code 3 yields the two position 2 blocks with flags 0 and the three position 4 blocks with
  // 0x1000, not the fixture's own position 3 block. Blocks that name an unknown instance or
  // element count too, since the choice goes by position alone.
  const std::vector<Case> cases = {
      {0, 3, {2, 2}}, {0x1000, 3, {4, 4, 4}}, {0, 4, {4, 4, 4}}, {0x1000, 2, {2, 2}}, {0, 1, {1}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE("flags " + std::to_string(t.flags) + " code " + std::to_string(t.code));
    vdm_ABALib* p = Open(t.flags);
    // The caller owns the subset, and its blocks are read while it is still held.
    const std::unique_ptr<odbapi::FieldOutput> subset =
        vdm_odbSubsetByPosition(p, Field(p, "S"), t.code);
    ASSERT_TRUE(subset);
    std::vector<int> got;
    for (const odbapi::BulkBlock* b : subset->bulkDataBlocks()) got.push_back(b->position());
    EXPECT_EQ(got, t.positions);
  }
}

TEST_F(OdbElemRead, BlockSectionPointsAndCategories)
{
  struct Case {
    const char* what;
    bool ok;
    int sp, shell, beam;
  };
  const std::vector<Case> cases = {
      {"no section point counts as 1", true, 1, 0, 0},
      {"point 0 counts as 1", true, 1, 0, 0},
      {"a shell's point", true, 5, 1, 0},
      {"a beam's point at the top of the code range", true, (1 << 24) - 1, 0, 1},
      {"the category of the first element the model holds", true, 1, 1, 0},
      {"a point beyond the code range", false, 0, 0, 0},
      {"a negative point", false, 0, 0, 0},
      {"a block of an instance the model lacks", true, 2, 0, 0},
  };
  vdm_ABALib* p = Open(0);
  const std::vector<const odbapi::BulkBlock*> blocks = Field(p, "SF").bulkDataBlocks();
  // The loop indexes both lists with one counter, so unequal sizes have to end the test first.
  ASSERT_EQ(blocks.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& t = cases[i];
    SCOPED_TRACE(t.what);
    // A refused block must still set all three outputs to 0, which the start value of -9 makes
    // visible.
    int sp = -9, shell = -9, beam = -9;
    EXPECT_EQ(vdm_odbBlockSectionPoint(p, *blocks[i], &sp, &shell, &beam), t.ok);
    EXPECT_EQ(sp, t.sp);
    EXPECT_EQ(shell, t.shell);
    EXPECT_EQ(beam, t.beam);
  }
}

TEST(OdbSectionSlot, SlotsCountTheFlaggedPointsAndSkipPointsTheGroupLacks)
{
  vis_Group* g = vis_GroupBegin();
  // The group covers elements 1 to 3; element 2 gets no flags, and element 4 lies outside.
  vis_GroupDef(g, 3, SYS_ELEM, SYS_FACE);
  // A slot is the rank of a point among the flagged ones: 2, 5 and 40 take slots 1, 2 and 3, and
  // point 3 gives 0.
  for (int sp : {2, 5, 40}) vis_GroupSetEntFlag(g, 1, sp, 1);
  vis_GroupSetEntFlag(g, 3, 1, 1);
  struct Case {
    const char* what;
    vis_Group* group;
    int selector, e, sp, slot;
  };
  // With selector 0 the slot is 1 even for point 7, which element 1 does not have flagged; with -4
  // the flags decide, and 0 means no slot.
  const std::vector<Case> cases = {
      {"one value set per element", g, 0, 1, 7, 1},
      {"the first flagged point", g, -4, 1, 2, 1},
      {"the second", g, -4, 1, 5, 2},
      {"a point past the first word of flags", g, -4, 1, 40, 3},
      {"a point the element lacks", g, -4, 1, 3, 0},
      {"an element without points", g, -4, 2, 1, 0},
      {"an element beyond the group", g, -4, 4, 1, 0},
      {"element 0", g, -4, 0, 1, 0},
      {"point 0", g, -4, 3, 0, 0},
      {"no group", nullptr, -4, 3, 1, 0},
      {"another element's only point", g, -4, 3, 1, 1},
  };
  for (const Case& t : cases)
    EXPECT_EQ(vdm_odbSectionSlot(t.group, t.selector, t.e, t.sp), t.slot) << t.what;
  vis_GroupEnd(g);
}

TEST(OdbRotationAngles, LocalSystemsGiveRotationVectorsInDegrees)
{
  // Sine and cosine of 45 degrees, the half angle of a quarter turn: {0, 0, h, h} stands for 90
  // degrees about z.
  const double h = std::sqrt(0.5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int m;
    std::vector<double> values;  // the value at offset 1, after one value of another
    bool ok;
    double angles[3];
  };
  // Four values are x, y, z, w and two are the z and w of a turn in the plane. Length is divided
  // out, so {0, 0, 2, 2} still gives 90; a length of zero or one that is not a number fails with
  // zero angles.
  const std::vector<Case> cases = {
      {"no rotation", 4, {0, 0, 0, 1}, true, {0, 0, 0}},
      {"a quarter turn about z", 4, {0, 0, h, h}, true, {0, 0, 90}},
      {"a quarter turn about x the other way", 4, {-h, 0, 0, h}, true, {-90, 0, 0}},
      {"a planar quarter turn", 2, {h, h}, true, {0, 0, 90}},
      {"a quaternion off unit length", 4, {0, 0, 2, 2}, true, {0, 0, 90}},
      {"a zero quaternion", 4, {0, 0, 0, 0}, false, {0, 0, 0}},
      {"a quaternion that is not a number", 4, {0, nan, 0, 1}, false, {0, 0, 0}},
      {"a single value", 1, {1}, false, {0, 0, 0}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // The leading 7s fill the words before the offset t.m, so a read that ignored the offset would
    // give wrong angles.
    std::vector<double> d(std::size_t(t.m), 7.0);
    d.insert(d.end(), t.values.begin(), t.values.end());
    const std::vector<float> f(d.begin(), d.end());
    // Just one of the two buffers is passed at a time, the other being null, so both precisions
    // are held to the same answers.
    for (int dbl = 0; dbl < 2; ++dbl) {
      // Starting at -1 shows that the failing cases write zeros instead of leaving the angles
      // alone.
      double a[3] = {-1, -1, -1};
      EXPECT_EQ(
          vdm_odbRotationAngles(t.m, dbl ? nullptr : f.data(), dbl ? d.data() : nullptr, t.m, a),
          t.ok);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[j], t.angles[j], 1e-4) << "angle " << j;
    }
  }
}

}  // namespace
