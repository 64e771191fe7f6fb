/*
 * Turns NASTRAN section and unit-system names into kit values by scanning two constant tables. For
 * a section, the scan finds the row, copies the card's DIMs into a 1-based array and lets the
 * row's function fill the kit sizes, from which it then derives the recovery points. For a unit
 * system, the row gives base units and the position of an optional temperature letter. Nothing is
 * kept between calls, and a name that finds no row simply falls out of the loop.
 */
#include "vdm/vdm_NASFilTables.h"

#include "vis/vis_Units.h"

#include <cstring>

namespace {

// One library section: its kit type, DIM count, angle, and how the kit
// dimensions s and the points C, D, E, F (y, z) follow from d[1..n].
struct BeamSectionRow {
  const char* name;
  // dims counts the DIMs alone; the non-structural mass that follows them is not included. A fill
  // function may read d[1] to d[dims] and no further, since later entries stay 0.
  int type, dims, angle;
  void (*fill)(const double* d, double* s, double* p);
};

// Packs the points into p in the order C, D, E, F, y before z, so D lands in p[2] and p[3].
void SectionPoints(double* p, double cy, double cz, double dy, double dz, double ey, double ez,
                   double fy, double fz)
{
  const double v[8] = {cy, cz, dy, dz, ey, ez, fy, fz};
  for (int k = 0; k < 8; ++k) p[k] = v[k];
}

// The four points of a section symmetric about both axes with half sizes a, b.
void SectionCorners(double* p, double a, double b)
{
  // Runs from the (+y, +z) corner through (-y, +z) and (-y, -z) to (+y, -z). With a = 5 and b = 10
  // the points are (5, 10), (-5, 10), (-5, -10), (5, -10).
  SectionPoints(p, a, b, -a, b, -a, -b, a, -b);
}

// clang-format off
const BeamSectionRow kBeamSections[] = {
    {"ROD", 5, 1, 0, [](const double* d, double* s, double* p) {
       s[0] = d[1];
       SectionPoints(p, s[0], 0, 0, s[0], -s[0], 0, 0, -s[0]); }},
    {"TUBE", 6, 2, 0, [](const double* d, double* s, double* p) {
       // The second kit size is the first DIM less the second: DIMs 10 and 2 give sizes 10 and 8.
       s[0] = d[1], s[1] = d[1] - d[2];
       SectionPoints(p, s[0], 0, 0, s[0], -s[0], 0, 0, -s[0]); }},
    {"L", 3, 4, 0, [](const double* d, double* s, double* p) {
       // The points below use the reordered s, not d. DIMs 100, 50, 5, 4 give s = 50, 100, 4, 5,
       // so C is (25, -46) and E is (-25, -50).
       s[0] = d[2], s[1] = d[1], s[2] = d[4], s[3] = d[3];
       SectionPoints(p, s[0] / 2, -s[1] / 2 + s[2], -s[0] / 2, s[1] / 2, -s[0] / 2, -s[1] / 2, s[0] / 2,
              -s[1] / 2); }},
    {"CROSS", 17, 4, 0, [](const double* d, double* s, double* p) {
       s[0] = d[3], s[1] = d[1] + d[2], s[2] = d[4], s[3] = d[2];
       SectionPoints(p, s[0] / 2, 0, 0, s[1] / 2, -s[0] / 2, 0, 0, -s[1] / 2); }},
    {"HAT1", 19, 5, 270, [](const double* d, double* s, double* p) {
       s[0] = d[1], s[1] = d[3], s[2] = d[2] - d[5], s[3] = d[5], s[4] = s[5] = s[6] = d[4];
       SectionPoints(p, s[0] / 2, -s[2] / 2 - s[3], -s[0] / 2, -s[2] / 2 - s[3], s[1] / 2, s[2] / 2,
              -s[1] / 2, s[2] / 2); }},
    {"HAT", 16, 4, 270, [](const double* d, double* s, double* p) {
       // The first size adds DIM4 on both sides of DIM3: 40 and 15 give 70.
       s[0] = d[3] + 2 * d[4], s[1] = d[3], s[2] = d[1], s[3] = s[4] = s[5] = d[2];
       SectionPoints(p, -s[1] / 2, s[2] / 2, -s[0] / 2, -s[2] / 2 + s[3] / 2, s[0] / 2,
              -s[2] / 2 + s[3] / 2, s[1] / 2, s[2] / 2); }},
    {"I1", 4, 4, 90, [](const double* d, double* s, double* p) {
       // DIMs 8, 2, 16, 20 give two widths of 10, a height of 20, two thicknesses of (20 - 16) / 2
       // = 2 and a last size of 2.
       s[0] = s[1] = d[1] + d[2], s[2] = d[4], s[3] = s[4] = (d[4] - d[3]) / 2, s[5] = d[2];
       SectionPoints(p, s[0] / 2, -s[2] / 2, s[1] / 2, s[2] / 2, -s[1] / 2, s[2] / 2, -s[0] / 2,
              -s[2] / 2); }},
    {"I", 4, 6, 90, [](const double* d, double* s, double* p) {
       // Shares kit type 4 with I1 and H, but here all six sizes come straight from the DIMs,
       // reordered.
       s[0] = d[3], s[1] = d[2], s[2] = d[1], s[3] = d[6], s[4] = d[5], s[5] = d[4];
       SectionPoints(p, s[0] / 2, -s[2] / 2, s[1] / 2, s[2] / 2, -s[1] / 2, s[2] / 2, -s[0] / 2,
              -s[2] / 2); }},
    {"T1", 11, 4, 0, [](const double* d, double* s, double* p) {
       s[0] = d[1], s[1] = d[2] + d[3], s[2] = d[3], s[3] = d[4];
       SectionPoints(p, 0, s[1] / 2, -s[0] / 2, s[1] / 2, 0, -s[1] / 2, s[0] / 2, s[1] / 2); }},
    {"T2", 11, 4, 90, [](const double* d, double* s, double* p) {
       s[0] = d[1], s[1] = d[2], s[2] = d[3], s[3] = d[4];
       SectionPoints(p, s[3] / 2, -s[1] / 2, s[0] / 2, s[1] / 2, -s[0] / 2, s[1] / 2, -s[3] / 2,
              -s[1] / 2); }},
    {"T", 11, 4, 270, [](const double* d, double* s, double* p) {
       s[0] = d[1], s[1] = d[2], s[2] = d[3], s[3] = d[4];
       SectionPoints(p, 0, s[1] / 2, -s[0] / 2, s[1] / 2, 0, -s[1] / 2, s[0] / 2, s[1] / 2); }},
    {"CHAN1", 13, 4, 90, [](const double* d, double* s, double* p) {
       s[0] = s[1] = d[1] + d[2], s[2] = d[4], s[3] = s[4] = (d[4] - d[3]) / 2, s[5] = d[2];
       SectionPoints(p, s[0] / 2, -s[2] / 2, s[1] / 2, s[2] / 2, -s[1] / 2, s[2] / 2, -s[0] / 2,
              s[2] / 2); }},
    {"CHAN2", 13, 4, 0, [](const double* d, double* s, double* p) {
       s[0] = s[1] = d[3], s[2] = d[4], s[3] = s[4] = d[1], s[5] = d[2];
       SectionPoints(p, s[1] / 2, s[2] / 2, -s[1] / 2, s[2] / 2, -s[0] / 2, -s[2] / 2, s[0] / 2,
              -s[2] / 2); }},
    {"CHAN", 13, 4, 90, [](const double* d, double* s, double* p) {
       s[0] = s[1] = d[1], s[2] = d[2], s[3] = s[4] = d[4], s[5] = d[3];
       SectionPoints(p, s[0] / 2, -s[2] / 2, s[1] / 2, s[2] / 2, -s[1] / 2, s[2] / 2, -s[0] / 2,
              s[2] / 2); }},
    {"BOX1", 2, 6, 0, [](const double* d, double* s, double* p) {
       s[0] = d[2], s[1] = d[1], s[2] = d[6], s[3] = d[5], s[4] = d[4], s[5] = d[3];
       SectionCorners(p, s[0] / 2, s[1] / 2); }},
    {"BOX", 2, 4, 0, [](const double* d, double* s, double* p) {
       // BOX has one DIM for each pair of sizes that BOX1 sets separately, so both rows fill the
       // same six slots of kit type 2.
       s[0] = d[2], s[1] = d[1], s[2] = s[3] = d[4], s[4] = s[5] = d[3];
       SectionCorners(p, s[0] / 2, s[1] / 2); }},
    {"DBOX", 18, 12, 90, [](const double* d, double* s, double* p) {
       s[0] = d[3], s[1] = d[1] - d[3], s[2] = d[12], s[3] = d[8], s[4] = d[7], s[5] = d[10];
       s[6] = d[9], s[7] = d[4], s[8] = d[5], s[9] = d[6];
       const double h = (s[0] + s[1]) / 2;
       SectionPoints(p, h, -s[2] / 2, h, s[2] / 2, -h, s[2] / 2, -h, -s[2] / 2); }},
    {"BAR", 8, 2, 0, [](const double* d, double* s, double* p) {
       s[0] = d[2], s[1] = d[1];
       SectionCorners(p, s[0] / 2, s[1] / 2); }},
    {"HEXA", 22, 3, 90, [](const double* d, double* s, double* p) {
       s[0] = d[2], s[1] = d[3], s[2] = d[1];
       SectionPoints(p, 0, -s[1] / 2, 0, s[1] / 2, s[0] / 2, 0, -s[0] / 2, 0); }},
    {"H", 4, 4, 0, [](const double* d, double* s, double* p) {
       // DIM2 is split evenly between two sizes: DIM1 = 10 and DIM2 = 4 give s[2] = 14 and s[3] =
       // s[4] = 2.
       s[0] = s[1] = d[3], s[2] = d[1] + d[2], s[3] = s[4] = d[2] / 2, s[5] = d[4];
       SectionPoints(p, s[1] / 2, s[2] / 2, -s[1] / 2, s[2] / 2, -s[0] / 2, -s[2] / 2, s[0] / 2,
              -s[2] / 2); }},
    {"Z", 12, 4, 90, [](const double* d, double* s, double* p) {
       s[0] = s[1] = d[1] + d[2], s[2] = d[4], s[3] = s[4] = (d[4] - d[3]) / 2, s[5] = d[2];
       SectionPoints(p, s[5] / 2, -s[2] / 2, -s[5] / 2 + s[1], s[2] / 2, -s[5] / 2, s[2] / 2,
              s[5] / 2 - s[0], s[2] / 2); }},
};
// clang-format on

struct UnitSystemRow {
  const char* name;
  int length, mass, temperature, letterAt;
};

// Order matters, because names match by prefix: "N-MM-C" also starts with "N-M", so the longer
// name must come first, as must "KGF-MM" before "KGF-M". letterAt is the length of the name plus
// one, which skips the separator; keep the two in step when adding a row.
const UnitSystemRow kUnitSystemRows[] = {
    {"N-MM", 3, 105, 302, 5},   {"N-M", 1, 101, 302, 4},    {"MN-MM", 3, 101, 302, 6},
    {"CN-CM", 2, 101, 302, 6},  {"KGF-MM", 3, 108, 302, 7}, {"KGF-M", 1, 107, 302, 6},
    {"LBF-FT", 9, 104, 304, 7}, {"LBF-IN", 8, 106, 304, 7}, {"PDL-FT", 9, 103, 304, 7},
};

}  // namespace

// dims must hold at least offset + DIM count + 1 values for a known name. For "BAR" with offset 4,
// the DIMs are dims[4] and dims[5], the mass is dims[6] and count becomes 3.
void vdm_NASFil_BeamSection(const double* dims, const char* name, int offset, int* type,
                            double sizes[20], double* nsm, double* angle, int ints[2], int* count,
                            double points[8])
{
  // Fill functions write just the sizes their type uses, so the rest depend on this clearing.
  for (int k = 0; k < 20; ++k) sizes[k] = 0.0;
  for (int k = 0; k < 8; ++k) points[k] = 0.0;
  *type = -1, *nsm = 0.0, *angle = 0.0, ints[0] = ints[1] = 0, *count = 0;
  for (const BeamSectionRow& sec : kBeamSections) {
    // The whole name must match, so "T" cannot pick up "T1" and row order has no effect here.
    if (std::strcmp(sec.name, name) != 0) continue;
    // Thirteen entries cover the twelve DIMs of DBOX plus the unused index 0; a section with more
    // DIMs needs a larger array.
    double d[13] = {};  // d[1..n], as the sections number their DIMs
    for (int k = 1; k <= sec.dims; ++k) d[k] = dims[offset + k - 1];
    sec.fill(d, sizes, points);
    *type = sec.type;
    *nsm = dims[offset + sec.dims];
    *angle = sec.angle;
    *count = sec.dims + 1;
    return;
  }
}

void vdm_NASFil_UnitSystem(const char* name, vis_Units* units)
{
  const size_t len = std::strlen(name);
  for (const UnitSystemRow& u : kUnitSystemRows) {
    const size_t n = std::strlen(u.name);
    if (std::strncmp(name, u.name, n) != 0) continue;
    int temperature = u.temperature;
    // A name that ends before the letter keeps the row's temperature: "N-MM" has length 4 and
    // letterAt 5, so name[5] is not read.
    if (static_cast<size_t>(u.letterAt) < len) {
      // In "N-MM-F" the letter at index 5 is F, which replaces the row's 302 with 304.
      switch (name[u.letterAt]) {
        case 'C':
          temperature = 302;
          break;
        case 'F':
          temperature = 304;
          break;
        case 'K':
          temperature = 301;
          break;
        case 'R':
          temperature = 303;
          break;
        // Any other character leaves the temperature of the row in place.
        default:
          break;
      }
    }
    // The units are touched only after a match, and just the bases 1, 2 and 4 are set.
    vis_UnitsSetBase(units, 1, u.length);
    vis_UnitsSetBase(units, 2, u.mass);
    vis_UnitsSetBase(units, 4, temperature);
    // Stopping at the first match keeps a shorter prefix further down from overwriting these
    // units.
    return;
  }
}
