/*
 * Checks two name lookups: a beam section name with its dimensions gives a type, sizes, an angle
 * and four points, and a unit system name gives base units. Each case makes one call and compares
 * the outputs with a row of constants. Several outputs and the unit bases are preset, so a missing
 * write or an unwanted one shows up.
 */
#include "vdm/vdm_NASFilTables.h"

#include "vis/vis_Units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// DIMk = k, then the mass 100; the expected kit sizes and points follow the
// section table with those values.
TEST(NASFilTables, EveryBeamSection)
{
  // count is how many values the section takes, the mass included: TUBE has two dimensions, so 3.
  // Many sizes are computed from the dimensions: TUBE with 1 and 2 gives 1 - 2 = -1, and I1 with
  // 1, 2, 3, 4 gives 1 + 2 = 3 and (4 - 3) / 2 = 0.5. The dimensions need not form a possible
  // section.
  const struct {
    const char* name;
    int type, count, angle;
    // HAT shows how sizes and points relate: with 1, 2, 3, 4 its first size is 3 + 2 * 4 = 11, and
    // its outer points lie at y = -5.5 and 5.5.
    std::vector<double> sizes;
    std::vector<double> points;  // C, D, E, F as (y, z)
  } cases[] = {
      {"ROD", 5, 2, 0, {1}, {1, 0, 0, 1, -1, 0, 0, -1}},
      {"TUBE", 6, 3, 0, {1, -1}, {1, 0, 0, 1, -1, 0, 0, -1}},
      {"L", 3, 5, 0, {2, 1, 4, 3}, {1, 3.5, -1, 0.5, -1, -0.5, 1, -0.5}},
      {"CROSS", 17, 5, 0, {3, 3, 4, 2}, {1.5, 0, 0, 1.5, -1.5, 0, 0, -1.5}},
      {"HAT1", 19, 6, 270, {1, 3, -3, 5, 4, 4, 4}, {0.5, -3.5, -0.5, -3.5, 1.5, -1.5, -1.5, -1.5}},
      {"HAT", 16, 5, 270, {11, 3, 1, 2, 2, 2}, {-1.5, 0.5, -5.5, 0.5, 5.5, 0.5, 1.5, 0.5}},
      {"I1", 4, 5, 90, {3, 3, 4, 0.5, 0.5, 2}, {1.5, -2, 1.5, 2, -1.5, 2, -1.5, -2}},
      {"I", 4, 7, 90, {3, 2, 1, 6, 5, 4}, {1.5, -0.5, 1, 0.5, -1, 0.5, -1.5, -0.5}},
      {"T1", 11, 5, 0, {1, 5, 3, 4}, {0, 2.5, -0.5, 2.5, 0, -2.5, 0.5, 2.5}},
      {"T2", 11, 5, 90, {1, 2, 3, 4}, {2, -1, 0.5, 1, -0.5, 1, -2, -1}},
      {"T", 11, 5, 270, {1, 2, 3, 4}, {0, 1, -0.5, 1, 0, -1, 0.5, 1}},
      {"CHAN1", 13, 5, 90, {3, 3, 4, 0.5, 0.5, 2}, {1.5, -2, 1.5, 2, -1.5, 2, -1.5, 2}},
      {"CHAN2", 13, 5, 0, {3, 3, 4, 1, 1, 2}, {1.5, 2, -1.5, 2, -1.5, -2, 1.5, -2}},
      {"CHAN", 13, 5, 90, {1, 1, 2, 4, 4, 3}, {0.5, -1, 0.5, 1, -0.5, 1, -0.5, 1}},
      {"BOX1", 2, 7, 0, {2, 1, 6, 5, 4, 3}, {1, 0.5, -1, 0.5, -1, -0.5, 1, -0.5}},
      {"BOX", 2, 5, 0, {2, 1, 4, 4, 3, 3}, {1, 0.5, -1, 0.5, -1, -0.5, 1, -0.5}},
      {"DBOX", 18, 13, 90, {3, -2, 12, 8, 7, 10, 9, 4, 5, 6}, {0.5, -6, 0.5, 6, -0.5, 6, -0.5, -6}},
      {"BAR", 8, 3, 0, {2, 1}, {1, 0.5, -1, 0.5, -1, -0.5, 1, -0.5}},
      {"HEXA", 22, 4, 90, {2, 3, 1}, {0, -1.5, 0, 1.5, 1, 0, -1, 0}},
      {"H", 4, 5, 0, {3, 3, 3, 1, 1, 4}, {1.5, 1.5, -1.5, 1.5, -1.5, -1.5, 1.5, -1.5}},
      {"Z", 12, 5, 90, {3, 3, 4, 0.5, 0.5, 2}, {1, -2, 2, 2, -1, 2, -2, 2}},
  };
  for (const auto& c : cases) {
    // a station block of PBEAML: the section's values start at offset 3
    std::vector<double> dims = {-7, -7, -7};
    // A count of 5 gives 1, 2, 3, 4 here. Because the values differ, two swapped dimensions change
    // the result.
    for (int k = 1; k < c.count; ++k) dims.push_back(k);
    dims.push_back(100);
    dims.push_back(-9);  // beyond the section: never read
    int type = 0, ints[2] = {5, 5}, count = 0;
    // sizes and points start uninitialized, yet all 20 and all 8 values are compared below, so the
    // call has to write every one.
    double sizes[20], nsm = 0, angle = 0, points[8];
    vdm_NASFil_BeamSection(dims.data(), c.name, 3, &type, sizes, &nsm, &angle, ints, &count,
                           points);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(angle, c.angle) << c.name;
    EXPECT_EQ(nsm, 100.0) << c.name;
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 0);
    std::vector<double> want = c.sizes;
    // Pads the row with zeros, since the entries after the section's own sizes must be cleared.
    want.resize(20, 0.0);
    EXPECT_EQ(std::vector<double>(sizes, sizes + 20), want) << c.name;
    // Exact comparison of doubles works because the expected values are whole numbers or halves,
    // which binary floating point holds exactly.
    EXPECT_EQ(std::vector<double>(points, points + 8), c.points) << c.name;
  }
}

TEST(NASFilTables, UnknownSectionsClearEverything)
{
  const double dims[14] = {10, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // A name has to match in full and in case: lower case, a trailing blank or an extra letter finds
  // no section.
  for (const char* name : {"rod", "ROD ", "", "BOXX"}) {
    int type = 0, ints[2] = {5, 5}, count = 9;
    double sizes[20], nsm = 3, angle = 3, points[8];
    // Non-zero start values make the clearing visible.
    for (double& s : sizes) s = 7;
    vdm_NASFil_BeamSection(dims, name, 0, &type, sizes, &nsm, &angle, ints, &count, points);
    EXPECT_EQ(type, -1) << name;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(nsm, 0.0);
    EXPECT_EQ(std::vector<double>(sizes, sizes + 20), std::vector<double>(20, 0.0)) << name;
  }
  // With offset 0 the same array is a valid TUBE: sizes 10 and 10 - 8 = 2, and the third value, 1,
  // is the mass.
  int type = 0, ints[2], count = 0;
  double sizes[20], nsm = 0, angle = 0, points[8];
  vdm_NASFil_BeamSection(dims, "TUBE", 0, &type, sizes, &nsm, &angle, ints, &count, points);
  EXPECT_EQ(sizes[0], 10.0);
  EXPECT_EQ(sizes[1], 2.0);
  EXPECT_EQ(nsm, 1.0);
  EXPECT_EQ(count, 3);
}

TEST(NASFilTables, UnitSystems)
{
  // Mass depends on force and length together: N gives 105 with MM but 101 with M. Without a known
  // temperature part a default applies: 302 for N-M, 304 for LBF-IN, and 304 again when the third
  // part is X.
  const struct {
    const char* name;
    int length, mass, temperature;  // 0: as before
  } cases[] = {
      {"N-MM", 3, 105, 302},     {"N-MM-K", 3, 105, 301},   {"N-M-C", 1, 101, 302},
      {"N-M-R", 1, 101, 303},    {"N-M", 1, 101, 302},      {"MN-MM-F", 3, 101, 304},
      {"CN-CM", 2, 101, 302},    {"KGF-MM-K", 3, 108, 301}, {"KGF-M", 1, 107, 302},
      {"LBF-FT-R", 9, 104, 303}, {"LBF-IN", 8, 106, 304},   {"LBF-IN-X", 8, 106, 304},
      {"PDL-FT-C", 9, 103, 302}, {"SI", 0, 0, 0},           {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    vis_Units* u = vis_UnitsBegin();
    // These starting bases appear in no row, so a base that was kept can be told from one that was
    // set.
    vis_UnitsSetBase(u, 1, 11);
    vis_UnitsSetBase(u, 2, 109);
    vis_UnitsSetBase(u, 4, 305);
    vis_UnitsSetBase(u, 3, 203);
    vdm_NASFil_UnitSystem(c.name, u);
    int length = 0, mass = 0, temperature = 0, time = 0;
    vis_UnitsGetBase(u, 1, &length);
    vis_UnitsGetBase(u, 2, &mass);
    vis_UnitsGetBase(u, 4, &temperature);
    vis_UnitsGetBase(u, 3, &time);
    EXPECT_EQ(length, c.length ? c.length : 11) << c.name;
    EXPECT_EQ(mass, c.mass ? c.mass : 109) << c.name;
    EXPECT_EQ(temperature, c.temperature ? c.temperature : 305) << c.name;
    // Time must keep its starting value for every name.
    EXPECT_EQ(time, 203) << c.name;
    vis_UnitsEnd(u);
  }
}

}  // namespace
