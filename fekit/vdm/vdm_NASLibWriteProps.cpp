// The model's element properties as EPTS (solid, shell and beam
// properties) and its materials as MPT (isotropic and anisotropic solids).
#include "vdm/vdm_LibFrame_p.h"
#include "vdm/vdm_NASLibWrite_p.h"
#include "vdm/vdm_NASop2io.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_FwtContract.h"
#include "writers/vis_NASFwt_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <set>
#include <vector>

namespace naswrite {
namespace {

// The mark of a material that a shell's entry names, beside the kinds of entry naming it.
constexpr int kNamedByShell = 4;

// A real value of a property at a location (0 end A, 1 end B) and column,
// or def when the property holds no numbers of that type. A value of one
// location serves both ends.
double EPropReal(vis_EProp* p, int type, int loc, int col, double def)
{
  int flag = 0;
  vis_EPropValueFlag(p, type, &flag);
  if (flag != 1) return def;
  int cols = 0, locs = 0, dtype = 0;
  vis_EPropValueParams(p, type, &cols, &locs, &dtype);
  if (cols < 1 || locs < 1 || col >= cols) return def;
  std::vector<double> v(size_t(cols) * size_t(locs), 0.0);
  if (dtype == 1) {
    std::vector<int> iv(v.size(), 0);
    vis_EPropValueInteger(p, type, iv.data());
    std::copy(iv.begin(), iv.end(), v.begin());
  } else {
    vis_EPropValueDouble(p, type, v.data());
  }
  return v[size_t(std::min(loc, locs - 1) * cols + col)];
}

int EPropInt(vis_EProp* p, int type, int def)
{
  int flag = 0;
  vis_EPropValueFlag(p, type, &flag);
  if (flag != 1) return def;
  int cols = 0, locs = 0, dtype = 0;
  vis_EPropValueParams(p, type, &cols, &locs, &dtype);
  if (cols < 1 || locs < 1) return def;
  if (dtype != 1) return int(EPropReal(p, type, 0, 0, def));
  std::vector<int> v(size_t(cols) * size_t(locs), 0);
  vis_EPropValueInteger(p, type, v.data());
  return v[0];
}

// The values of a material constant (n of them), zeros when not held.
void MPropReals(vis_MProp* p, int type, int n, double* out)
{
  std::fill(out, out + n, 0.0);
  int flag = 0;
  vis_MPropValueFlag(p, type, &flag);
  if (flag != 1) return;
  int length = 0, dtype = 0;
  vis_MPropGetParams(p, type, &length, &dtype);
  std::vector<double> v(size_t(std::max(length, n)), 0.0);
  vis_MPropValueDouble(p, type, v.data());
  std::copy(v.begin(), v.begin() + n, out);
}

void PSolid(vis_EProp* p, int pid, int* w)
{
  w[0] = pid;
  w[1] = EPropInt(p, 0, 0);
  w[2] = EPropInt(p, 5, 0);
  w[3] = w[4] = w[5] = 0;
  w[6] = TextWord("SMEC");
}

void PShell(vis_EProp* p, int pid, int* w)
{
  w[0] = pid;
  w[1] = EPropInt(p, 0, 0);
  w[2] = RealWord(vis_nasfwt::ShellThickness(p));
  w[3] = EPropInt(p, 1, 0);
  w[4] = RealWord(EPropReal(p, 10, 0, 0, 1.0));
  w[5] = EPropInt(p, 2, 0);
  w[6] = RealWord(EPropReal(p, 9, 0, 0, 0.8333333333333334));
  w[7] = RealWord(EPropReal(p, 11, 0, 0, 0.0));
  w[8] = w[9] = RealWord(0.0);
  w[10] = EPropInt(p, 3, 0);
}

// A PCOMP entry of a laminate's plies (pid, ply count, bottom offset Z0, mass, then material,
// thickness, angle and stress output of each ply), naming the materials mid gives for each
// ply's own.
template <class MaterialOf>
void PComp(vis_EProp* p, int pid, const std::vector<vis_nasfwt::Ply>& plies, MaterialOf mid,
           std::vector<int>* w)
{
  double total = 0.0;
  for (const vis_nasfwt::Ply& ply : plies) total += ply.t;
  // Z0 of 0 reads as half the thickness below the reference plane, as the deck's blank.
  const double z0 = EPropReal(p, 101, 0, 0, 0.0) - 0.5 * total;
  w->assign({pid, int(plies.size()), RealWord(z0), RealWord(EPropReal(p, 11, 0, 0, 0.0)),
             RealWord(0.0), 0, RealWord(0.0), RealWord(0.0)});
  for (const vis_nasfwt::Ply& ply : plies)
    w->insert(w->end(), {mid(ply.mid), RealWord(ply.t), RealWord(ply.angle), 0});
}

// A section's values about its own axes through its centroid: area, second moments about z
// (the entry's I1) and y (I2), their product, torsion constant.
struct SectionValues {
  double a = 0, i1 = 0, i2 = 0, i12 = 0, j = 0;
};

// A rectangle of a section: centre (y, z), width along y, height along z.
struct SectionRect {
  double y, z, w, h;
};

// The torsion constant of a solid rectangle, by the series' first terms.
double RectTorsion(double w, double h)
{
  const double a = std::max(w, h), b = std::min(w, h);
  return a * b * b * b * (1.0 / 3.0 - 0.21 * (b / a) * (1.0 - std::pow(b / a, 4) / 12.0));
}

// A section of rectangles that do not overlap: its area and moments, and the torsion
// constant given (that of its walls). False when the values make no section.
bool SectionOfRects(const std::vector<SectionRect>& rects, double j, SectionValues* v)
{
  double a = 0, sy = 0, sz = 0;
  for (const SectionRect& r : rects) {
    if (!(r.w > 0) || !(r.h > 0)) return false;
    a += r.w * r.h, sy += r.w * r.h * r.y, sz += r.w * r.h * r.z;
  }
  if (!(a > 0)) return false;
  const double yc = sy / a, zc = sz / a;
  *v = SectionValues{};
  v->a = a;
  v->j = j;
  for (const SectionRect& r : rects) {
    const double ar = r.w * r.h, dy = r.y - yc, dz = r.z - zc;
    v->i1 += r.w * r.w * r.w * r.h / 12.0 + ar * dy * dy;
    v->i2 += r.w * r.h * r.h * r.h / 12.0 + ar * dz * dz;
    v->i12 += ar * dy * dz;
  }
  return true;
}

double OpenTorsion(const std::vector<SectionRect>& rects)
{
  double j = 0;
  for (const SectionRect& r : rects) j += RectTorsion(r.w, r.h);
  return j;
}

// The values of a section given by its shape and dimensions s (the kit's order for each
// shape), by closed formulas; false for a shape they do not cover or dimensions that make
// no section.
bool SectionFromDimensions(int shape, const double* s, SectionValues* v)
{
  constexpr double pi = 3.14159265358979323846;
  std::vector<SectionRect> rects;
  switch (shape) {
    case 5:    // circle: radius, and the wall of a tube card after it (a solid rod's wall is
               // its radius, or none)
    case 6: {  // tube: outer radius, wall
      const double ro = s[0];
      const bool wall = shape == 6 || (s[1] > 0 && s[1] < ro);
      const double ri = wall ? s[0] - s[1] : 0.0;
      if (!(ro > 0) || (shape == 6 && !(s[1] > 0)) || ri < 0) return false;
      v->a = pi * (ro * ro - ri * ri);
      v->i1 = v->i2 = pi * (ro * ro * ro * ro - ri * ri * ri * ri) / 4.0;
      v->i12 = 0;
      v->j = 2.0 * v->i1;
      return true;
    }
    case 10: {  // hollow regular hexagon: the radius to its corners, wall
      const double ro = s[0], t = s[1], ri = s[0] - 2.0 * s[1] / std::sqrt(3.0);
      if (!(ro > 0) || !(t > 0) || ri < 0) return false;
      const double k = 3.0 * std::sqrt(3.0) / 2.0;
      v->a = k * (ro * ro - ri * ri);
      v->i1 = v->i2 = 5.0 * std::sqrt(3.0) / 16.0 * (ro * ro * ro * ro - ri * ri * ri * ri);
      v->i12 = 0;
      // the closed wall's torsion constant on its mid-line, whose side is its corner radius
      const double rm = (ro + ri) / 2, enclosed = k * rm * rm;
      v->j = 4.0 * enclosed * enclosed * t / (6.0 * rm);
      return true;
    }
    case 8:  // rectangle: height, width
      rects = {{0, 0, s[1], s[0]}};
      return SectionOfRects(rects, RectTorsion(s[1], s[0]), v);
    case 2: {  // box: height, width, two side walls, bottom and top walls
      for (int k = 2; k < 6; ++k)
        if (!(s[k] > 0)) return false;
      const double h = s[0], b = s[1], inner = h - s[4] - s[5];
      rects = {{0, -h / 2 + s[4] / 2, b, s[4]},
               {0, h / 2 - s[5] / 2, b, s[5]},
               {b / 2 - s[2] / 2, (s[4] - s[5]) / 2, s[2], inner},
               {-b / 2 + s[3] / 2, (s[4] - s[5]) / 2, s[3], inner}};
      if (!(b - s[2] - s[3] > 0)) return false;
      // the closed cell's torsion constant on the walls' mid-lines
      const double bm = b - (s[2] + s[3]) / 2, hm = h - (s[4] + s[5]) / 2;
      const double around = bm / s[4] + bm / s[5] + hm / s[2] + hm / s[3];
      return SectionOfRects(rects, 4.0 * bm * bm * hm * hm / around, v);
    }
    case 4:     // I: flange widths, height, flange thicknesses, web
    case 13: {  // channel: the same, the flanges on one side of the web
      const double h = s[2], web = h - s[3] - s[4];
      const bool channel = shape == 13;
      rects = {{channel ? s[0] / 2 : 0, h / 2 - s[3] / 2, s[0], s[3]},
               {channel ? s[1] / 2 : 0, -h / 2 + s[4] / 2, s[1], s[4]},
               {channel ? s[5] / 2 : 0, (s[4] - s[3]) / 2, s[5], web}};
      if (channel) {
        // the flanges beside the web, not over it
        rects[0].w -= s[5], rects[0].y += s[5] / 2;
        rects[1].w -= s[5], rects[1].y += s[5] / 2;
      }
      return SectionOfRects(rects, OpenTorsion(rects), v);
    }
    case 11: {  // T: flange width, height, flange thickness, web
      rects = {{0, s[1] / 2 - s[2] / 2, s[0], s[2]}, {0, -s[2] / 2, s[3], s[1] - s[2]}};
      return SectionOfRects(rects, OpenTorsion(rects), v);
    }
    case 3: {  // L: height, width, the legs' thicknesses
      rects = {{s[2] / 2, s[0] / 2, s[2], s[0]},
               {s[2] + (s[1] - s[2]) / 2, s[3] / 2, s[1] - s[2], s[3]}};
      return SectionOfRects(rects, OpenTorsion(rects), v);
    }
    default:
      return false;
  }
}

// The values turned by the section's angle (degrees) about the beam axis.
SectionValues TurnedSection(const SectionValues& v, double degrees)
{
  if (degrees == 0.0) return v;
  const double t = 2.0 * degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(t), s = std::sin(t), m = (v.i1 + v.i2) / 2, d = (v.i1 - v.i2) / 2;
  SectionValues r = v;
  r.i1 = m + d * c - v.i12 * s;
  r.i2 = m - d * c + v.i12 * s;
  r.i12 = d * s + v.i12 * c;
  return r;
}

// What a beam's entry makes up of its section: all of it (a unit section), or the values a
// property that gives others lacks.
enum MadeUpSection { kUnitSection = 1, kMadeUpArea = 2, kMadeUpI1 = 4, kMadeUpI2 = 8 };

// The values of a section at an end (0 end A, 1 end B): those the property holds (any of
// area and inertias given), the area and inertias it lacks 1.0 (*madeUp says which), else
// those its dimensions give; false when neither makes a section.
bool BeamSectionAt(vis_EProp* p, int end, SectionValues* v, int* madeUp)
{
  bool given = false;
  for (int type : {14, 15, 16}) {
    int flag = 0;
    vis_EPropValueFlag(p, type, &flag);
    given = given || (flag == 1 && EPropReal(p, type, end, 0, 0.0) > 0);
  }
  if (given) {
    v->a = EPropReal(p, 14, end, 0, 0.0);
    v->i1 = EPropReal(p, 16, end, 0, 0.0);
    v->i2 = EPropReal(p, 15, end, 0, 0.0);
    v->i12 = EPropReal(p, 17, end, 0, 0.0);
    v->j = EPropReal(p, 18, end, 0, 0.0);
    const std::pair<double*, int> lacking[3] = {
        {&v->a, kMadeUpArea}, {&v->i1, kMadeUpI1}, {&v->i2, kMadeUpI2}};
    for (const auto& [value, bit] : lacking)
      if (!(*value > 0)) *value = 1.0, *madeUp |= bit;
    return true;
  }
  const int shape = EPropInt(p, 81, 0);
  if (shape == 0) return false;
  double s[20];
  for (int k = 0; k < 20; ++k) s[k] = EPropReal(p, 82, end, k, 0.0);
  SectionValues own;
  if (!SectionFromDimensions(shape, s, &own)) return false;
  *v = TurnedSection(own, EPropReal(p, 104, 0, 0, 0.0));
  return v->a > 0 && v->i1 > 0 && v->i2 > 0 && v->j > 0 && v->i1 * v->i2 > v->i12 * v->i12;
}

// A PBEAM's words, naming material mid; what of its section values is made up (MadeUpSection
// bits): a unit section (area, both moments and the torsion constant 1) when the property
// holds neither values nor dimensions that give them.
int PBeam(vis_EProp* p, int pid, int mid, int* w)
{
  std::fill(w, w + 197, RealWord(0.0));
  w[0] = pid;
  w[1] = mid;
  w[2] = 0;
  w[3] = 2;
  w[4] = 0;
  // Stress recovery points C, D, E, F and their defaults.
  static const double points[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  int madeUp = 0;
  for (int end = 0; end < 2; ++end) {
    int* s = w + 5 + 16 * end;
    SectionValues v;
    if (!BeamSectionAt(p, end, &v, &madeUp)) {
      v = SectionValues{1, 1, 1, 0, 1};
      madeUp |= kUnitSection;
    }
    s[0] = RealWord(1.0);
    s[1] = RealWord(end == 0 ? 0.0 : 1.0);
    s[2] = RealWord(v.a);
    s[3] = RealWord(v.i1);
    s[4] = RealWord(v.i2);
    s[5] = RealWord(v.i12);
    s[6] = RealWord(v.j);
    s[7] = RealWord(EPropReal(p, 11, end, 0, 0.0));
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 2; ++d)
        s[8 + 2 * k + d] = RealWord(EPropReal(p, 30 + k, end, d, points[k][d]));
  }
  w[181] = RealWord(EPropReal(p, 19, 0, 0, 0.0));
  w[182] = RealWord(EPropReal(p, 20, 0, 0, 0.0));
  for (int end = 0; end < 2; ++end) {
    w[187 + end] = RealWord(EPropReal(p, 25, end, 0, 0.0));
    w[193 + end] = RealWord(EPropReal(p, 21, end, 0, 0.0));
    w[195 + end] = RealWord(EPropReal(p, 22, end, 0, 0.0));
  }
  return madeUp;
}

// A rod's property: PTUBE (outer diameter, wall, mass) for a tube section of a CTUBE, else
// PROD (area, torsion constant, stress coefficient, mass), as the deck writer gives them.
// The words in w, their count returned; key the entry's.
int RodProp(vis_EProp* p, int pid, bool tube, int key[3], int* w)
{
  static const int prod[3] = {902, 9, 29}, ptube[3] = {1602, 16, 30};
  w[0] = pid;
  w[1] = EPropInt(p, 0, 0);
  int flag = 0;
  vis_EPropValueFlag(p, 82, &flag);
  if (tube && EPropInt(p, 81, 0) == 5 && flag == 1) {
    std::copy(ptube, ptube + 3, key);
    w[2] = RealWord(2.0 * EPropReal(p, 82, 0, 0, 0.0));
    w[3] = RealWord(EPropReal(p, 82, 0, 1, 0.0));
    w[4] = RealWord(EPropReal(p, 11, 0, 0, 0.0));
    return 5;
  }
  std::copy(prod, prod + 3, key);
  w[2] = RealWord(EPropReal(p, 14, 0, 0, 0.0));
  w[3] = RealWord(EPropReal(p, 18, 0, 0, 0.0));
  w[4] = RealWord(EPropReal(p, 29, 0, 0, 0.0));
  w[5] = RealWord(EPropReal(p, 11, 0, 0, 0.0));
  return 6;
}

// A beam section given by its dimensions, as the PBEAML entry of its standard section
// (the deck writer's): pid, material, group, section name, one station (output flag, ratio 0,
// dimensions, mass) and -1. 0 words when no standard section matches (a PBEAM is written).
int SectionProp(vis_EProp* p, int pid, std::vector<int>* w)
{
  const int section = EPropInt(p, 81, 0);
  if (section == 0 || EPropInt(p, 102, 0) != 0 || EPropInt(p, 103, 0) != 0) return 0;
  // The dimensions of both ends: 40 columns, or 20 at each of two locations.
  int cols = 0, locs = 0, dtype = 0;
  vis_EPropValueParams(p, 82, &cols, &locs, &dtype);
  double D[40] = {};
  for (int k = 0; k < 40; ++k)
    D[k] = cols >= 40 || k < 20 ? EPropReal(p, 82, 0, k, 0.0) : EPropReal(p, 82, 1, k - 20, 0.0);
  const char* name = nullptr;
  std::vector<double> dims;
  if (!vis_nasfwt::StandardSection(section, EPropReal(p, 104, 0, 0, 0.0), D, &name, &dims))
    return 0;
  char text[9] = "        ";
  for (int k = 0; k < 8 && name[k]; ++k) text[k] = name[k];
  w->assign({pid, EPropInt(p, 0, 0), TextWord("MSCB"), TextWord("ML0 "), TextWord(text),
             TextWord(text + 4), 0, RealWord(0.0)});
  for (double d : dims) w->push_back(RealWord(d));
  w->push_back(RealWord(EPropReal(p, 11, 0, 0, 0.0)));
  // A tapered beam: end B as a second station at ratio 1, of the same flag.
  const char* nameB = nullptr;
  std::vector<double> dimsB;
  if (vis_fwt::Tapered(p) &&
      vis_nasfwt::StandardSection(section, EPropReal(p, 104, 0, 0, 0.0), D + 20, &nameB, &dimsB) &&
      std::strcmp(name, nameB) == 0 && dimsB.size() == dims.size()) {
    w->push_back(0);
    w->push_back(RealWord(1.0));
    for (double d : dimsB) w->push_back(RealWord(d));
    w->push_back(RealWord(EPropReal(p, 11, 1, 0, 0.0)));
  }
  w->push_back(-1);
  return int(w->size());
}

// The PGAP entry of a gap's property (11 words): initial opening, preload, closed, open and
// transverse stiffnesses, static and kinetic friction, penetration limit, the penetration
// ratio (the property keeps its product with the closed stiffness) and the least ratio, the
// card's default as the property keeps none.
void GapProp(vis_EProp* p, int pid, int* w)
{
  const double ka = EPropReal(p, 36, 0, 0, 0.0), kam = EPropReal(p, 44, 0, 0, 0.0);
  // The kinetic coefficient, or where the property gives none the second static one.
  int kinetic = 0;
  vis_EPropValueFlag(p, 41, &kinetic);
  const double mu2 = EPropReal(p, kinetic == 1 ? 41 : 40, 0, 0, 0.0);
  const double values[10] = {EPropReal(p, 34, 0, 0, 0.0),
                             EPropReal(p, 35, 0, 0, 0.0),
                             ka,
                             EPropReal(p, 37, 0, 0, 0.0),
                             EPropReal(p, 38, 0, 0, 0.0),
                             EPropReal(p, 39, 0, 0, 0.0),
                             mu2,
                             EPropReal(p, 43, 0, 0, 0.0),
                             ka != 0.0 && kam != 0.0 ? kam / ka : 100.0,
                             0.001};
  w[0] = pid;
  for (int k = 0; k < 10; ++k) w[1 + k] = RealWord(values[k]);
}

// The property entry of a spring (PELAS: stiffness, damping coefficient, stress
// coefficient), a damper (PDAMP: damping) or a bush (PBUSH: stiffnesses, dampings and
// damping coefficients of its six directions, stress and strain recovery coefficients), by
// the element entry (special 0, 4, 3) that names it. The words in w, their count returned;
// key the entry's.
int SpringProp(vis_EProp* p, int pid, int special, int key[3], int* w)
{
  static const int pelas[3] = {302, 3, 46}, pdamp[3] = {202, 2, 45}, pbush[3] = {1402, 14, 37};
  w[0] = pid;
  if (special == 4) {
    std::copy(pdamp, pdamp + 3, key);
    w[1] = RealWord(EPropReal(p, 48, 0, 0, 0.0));
    return 2;
  }
  if (special != 3) {
    std::copy(pelas, pelas + 3, key);
    w[1] = RealWord(EPropReal(p, 47, 0, 0, 0.0));
    w[2] = RealWord(EPropReal(p, 137, 0, 0, 0.0));
    w[3] = RealWord(EPropReal(p, 65, 0, 0, 0.0));
    return 4;
  }
  std::copy(pbush, pbush + 3, key);
  int k = 1;
  for (int type : {74, 75, 76, 77, 138, 139})
    for (int c = 0; c < 3; ++c) w[k++] = RealWord(EPropReal(p, type, 0, c, 0.0));
  for (const auto& [type, fallback] : {std::pair{78, 1.0}, {29, 1.0}, {79, 1.0}, {80, 1.0}})
    w[k++] = RealWord(EPropReal(p, type, 0, 0, fallback));
  w[k++] = RealWord(0.0);
  return k;
}

// The MAT1 words of an isotropic material (or the small-strain values of a hyperelastic one);
// true when the material gives no modulus (a thermal one, a modulus of a table) and the entry
// takes a made-up 1.0 beside the values it gives: a strict reader refuses a MAT1 of E and G
// both 0.
bool Mat1(vis_MProp* p, int mid, int* w)
{
  double e = 0, nu = 0, rho = 0, alpha = 0, tref = 0, ge = 0;
  MPropReals(p, 1, 1, &e);
  const bool madeUp = !(e > 0.0);
  if (madeUp) e = 1.0;
  MPropReals(p, 2, 1, &nu);
  MPropReals(p, 0, 1, &rho);
  MPropReals(p, 4, 1, &alpha);
  MPropReals(p, 6, 1, &tref);
  MPropReals(p, 5, 1, &ge);
  const double g = 1.0 + nu != 0.0 ? e / (2.0 * (1.0 + nu)) : 0.0;
  const double reals[7] = {e, g, nu, rho, alpha, tref, ge};
  w[0] = mid;
  for (int k = 0; k < 7; ++k) w[1 + k] = RealWord(reals[k]);
  w[8] = w[9] = w[10] = RealWord(0.0);
  w[11] = 0;
  return madeUp;
}

// The MAT8 words of an orthotropic material of shells: moduli E1 E2, ratio NU12, shear
// moduli G12 G1Z G2Z, density, expansion A1 A2, reference temperature; no allowables.
void Mat8(vis_MProp* p, int mid, int* w)
{
  double e[3], nu[3], g[3], a[3], rho = 0, tref = 0, ge = 0;
  MPropReals(p, 7, 3, e);
  MPropReals(p, 8, 3, nu);
  MPropReals(p, 9, 3, g);  // 12, 23, 13
  MPropReals(p, 10, 3, a);
  MPropReals(p, 0, 1, &rho);
  MPropReals(p, 6, 1, &tref);
  MPropReals(p, 5, 1, &ge);
  const double reals[10] = {e[0], e[1], nu[0], g[0], g[2], g[1], rho, a[0], a[1], tref};
  w[0] = mid;
  for (int k = 0; k < 10; ++k) w[1 + k] = RealWord(reals[k]);
  for (int k = 11; k < 16; ++k) w[k] = RealWord(0.0);
  w[16] = RealWord(ge);
  w[17] = RealWord(0.0);
  w[18] = RealWord(0.0);
}

void Mat9(vis_MProp* p, int mid, int* w)
{
  double lower[21], alpha[6], rho = 0, tref = 0, ge = 0;
  MPropReals(p, 11, 21, lower);
  MPropReals(p, 12, 6, alpha);
  MPropReals(p, 0, 1, &rho);
  MPropReals(p, 6, 1, &tref);
  MPropReals(p, 5, 1, &ge);
  w[0] = mid;
  // The kit keeps the lower triangle row by row (G11, G21, G22, G31, ...):
  // the card wants the upper one row by row, that is Gij for j >= i.
  int k = 1;
  for (int i = 0; i < 6; ++i)
    for (int j = i; j < 6; ++j) w[k++] = RealWord(lower[j * (j + 1) / 2 + i]);
  w[k++] = RealWord(rho);
  for (double a : alpha) w[k++] = RealWord(a);
  w[k++] = RealWord(tref);
  w[k++] = RealWord(ge);
  while (k < 35) w[k++] = 0;
}

}  // namespace

extern "C" int vdm_NASLibBeamSection(vis_EProp* p, int end, double v[5], int* madeUp)
{
  SectionValues s;
  int bits = 0;
  if (!p || !BeamSectionAt(p, end, &s, &bits)) return 0;
  v[0] = s.a, v[1] = s.i1, v[2] = s.i2, v[3] = s.i12, v[4] = s.j;
  if (madeUp) *madeUp = bits;
  return 1;
}

double PlaneThickness(vis_Model* model, int pid, bool* madeUp)
{
  vsy_HashTable* props = nullptr;
  vis_ModelGetHashTable(model, 2300, &props);
  bool none = false;
  const double t =
      vis_nasfwt::PlaneThickness(static_cast<vis_EProp*>(vis_fwt::Lookup(props, pid)), &none);
  if (madeUp) *madeUp = none;
  return t;
}

void WriteEPTS(vdm_NASLib* lib, vis_Model* model, Supplied* supplied)
{
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, 2300, &table);
  // The model's properties, then those made up for elements it gives none (the kinds the
  // file has entries of).
  std::vector<std::pair<int, vis_EProp*>> props;
  vis_fwt::EachEntry<vis_EProp>(table, [&](int pid, vis_EProp* p) { props.emplace_back(pid, p); });
  std::vector<vis_EProp*> made;
  vis_fwt::Neutral neutral("property card(s)", vis_nasfwt::kNeutralPropertyReason);
  for (const vis_nasfwt::Supply::Card& card : supplied->supply.cards) {
    vis_EProp* p = vis_nasfwt::NeutralProperty(card.kind, card.mid);
    if (!p) {
      vdm_LibFrameFail(&lib->frame, "vdm_NASLibWriteModel", SYS_ERROR_MEMORY, "Allocation");
      break;
    }
    made.push_back(p);
    props.emplace_back(card.id, p);
    neutral.Add(card.id);
  }
  if (props.empty()) return;
  vdm_NASop2io* io = lib->op2io;
  ModelBlockHead(io, "EPTS", "EPT");
  // The properties of rods, and of those the tubes among them; those of plane continuum
  // elements, which go as shells (CQUAD4, CTRIA3): their property is a PSHELL of their
  // thickness. By the ids the entries name.
  std::map<int, bool> rods;
  std::set<int> plane;
  // The properties of springs, dampers and bushes, by the special type of their elements.
  std::map<int, int> springs;
  if (vis_Connect* c = ModelConnect(model)) {
    int numelem = 0;
    vis_ConnectNumber(c, SYS_ELEM, &numelem);
    for (int e = 1; e <= numelem && size_t(e) <= supplied->pids.size(); ++e) {
      const int pid = supplied->pids[size_t(e - 1)];
      if (PlaneElement(c, e)) plane.insert(pid);
      bool tube = false;
      if (RodElement(c, e, &tube)) rods[pid] = rods[pid] || tube;
      int feature = 0, special = 0;
      vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &feature);
      vis_ConnectElemAssoc(c, 12, 1, &e, &special);
      if (feature == 9 && (special == 0 || special == 3 || special == 4))
        springs.emplace(pid, special);
    }
  }
  static const int keys[3][3] = {{2402, 24, 281}, {2302, 23, 283}, {5402, 54, 262}};
  static const int sectionkey[3] = {9202, 92, 53};
  static const int classes[3] = {1, 2, 4};
  static const int words[3] = {7, 11, 197};
  std::vector<int> w(197, 0), section, laminate;
  vis_fwt::Neutral thickness("shell thickness(es)", vis_nasfwt::kPlaneThicknessReason);
  vis_fwt::Neutral unit("PBEAM section values",
                        "a unit section for a beam whose property gives neither its values nor "
                        "dimensions they follow from");
  vis_fwt::Neutral area("PBEAM area(s)",
                        "1.0 for the area A a beam's property lacks where it "
                        "gives its other section values");
  vis_fwt::Neutral inertia("PBEAM moment(s)",
                           "1.0 for the moment I1 or I2 a beam's property "
                           "lacks where it gives its other section values");
  // Every structural entry names a material the file holds: its own (a laminate's first
  // ply's), or the neutral one; a shell may give its bending or shear material alone.
  const auto material = [&](vis_EProp* p, int eclass) {
    const bool shellMaterial = eclass == 2 && (EPropInt(p, 1, 0) > 0 || EPropInt(p, 2, 0) > 0);
    const int given = vis_nasfwt::GivenMaterial(p);
    const int mid = shellMaterial ? given : supplied->Material(given);
    if (mid > 0) supplied->named[mid] |= 1;
    return mid;
  };
  // One record run a pass: solids, shells, beams by their values, then rods' properties,
  // beams' sections by their dimensions, the springs', dampers' and bushes' (a run for
  // each of their kinds of entry) and the laminates of plies one layer does not equal.
  vsy_HashTable* mats = nullptr;
  vis_ModelGetHashTable(model, 2310, &mats);
  for (int pass = 0; pass < 10; ++pass) {
    RecordRun run(io);
    for (const auto& [pid, p] : props) {
      int eclass = 0;
      vis_EPropInq(p, &eclass);
      if (pass == 9) {
        if (eclass != 7) continue;
        static const int pgap[3] = {2102, 21, 121};
        GapProp(p, pid, w.data());
        run.Entry(pgap, 11, w.data());
        continue;
      }
      const std::vector<vis_nasfwt::Ply> plies = eclass == 2 && (pass == 1 || pass == 8)
                                                     ? vis_nasfwt::LaminatePlies(p, mats)
                                                     : std::vector<vis_nasfwt::Ply>{};
      if (pass == 8) {
        if (plies.empty()) continue;
        static const int pcomp[3] = {2706, 27, 287};
        PComp(
            p, pid, plies,
            [&](int mid) {
              const int m = supplied->Material(mid);
              supplied->named[m] |= 1 | kNamedByShell;
              return m;
            },
            &laminate);
        run.Entry(pcomp, int(laminate.size()), laminate.data());
        continue;
      }
      if (pass == 1 && !plies.empty()) continue;
      if (pass >= 5) {
        static const int specials[3] = {0, 4, 3};  // PELAS, PDAMP, PBUSH
        const auto spring = springs.find(pid);
        if (eclass != 9 || spring == springs.end() || spring->second != specials[pass - 5])
          continue;
        int key[3];
        const int n = SpringProp(p, pid, spring->second, key, w.data());
        run.Entry(key, n, w.data());
        continue;
      }
      const auto rod = rods.find(pid);
      if (pass == 3) {
        if (rod == rods.end() || (eclass != 4 && eclass != 5)) continue;
        int key[3];
        const int n = RodProp(p, pid, rod->second, key, w.data());
        w[1] = material(p, eclass);
        run.Entry(key, n, w.data());
        continue;
      }
      const bool bySection = eclass == 4 && rod == rods.end() && SectionProp(p, pid, &section) > 0;
      if (pass == 4) {
        if (!bySection) continue;
        section[1] = material(p, eclass);
        run.Entry(sectionkey, int(section.size()), section.data());
        continue;
      }
      // Membranes go as shells of no bending material.
      const bool planeShell = eclass == 1 && plane.count(pid);
      const int as = planeShell || eclass == 3 ? 2 : eclass;
      if (as != classes[pass]) continue;
      if (pass == 2 && (rod != rods.end() || bySection)) continue;
      if (pass == 0) PSolid(p, pid, w.data());
      if (pass == 1) {
        PShell(p, pid, w.data());
        for (int k : {3, 5})
          if (w[k] > 0) supplied->named[w[k]] |= 1 | kNamedByShell;
      }
      if (pass == 1 && planeShell) {
        bool madeUp = false;
        w[2] = RealWord(vis_nasfwt::PlaneThickness(p, &madeUp));
        if (madeUp) thickness.Add(pid);
      }
      if (pass == 2) {
        const int madeUp = PBeam(p, pid, 0, w.data());
        if (madeUp & kUnitSection) unit.Add(pid);
        if (!(madeUp & kUnitSection) && (madeUp & kMadeUpArea)) area.Add(pid);
        if (!(madeUp & kUnitSection) && (madeUp & (kMadeUpI1 | kMadeUpI2))) inertia.Add(pid);
      }
      w[1] = material(p, eclass);
      if (pass == 1 && w[1] > 0) supplied->named[w[1]] |= kNamedByShell;
      run.Entry(keys[pass], words[pass], w.data());
    }
  }
  ModelBlockEnd(io);
  for (vis_EProp* p : made) vis_EPropEnd(p);
  for (const vis_fwt::Neutral* n : {&neutral, &unit, &area, &inertia, &thickness})
    n->Report("vdm_NASLibWriteModel");
}

void WriteMPT(vdm_NASLib* lib, vis_Model* model, const Supplied& supplied)
{
  vsy_HashTable* mats = nullptr;
  vis_ModelGetHashTable(model, 2310, &mats);
  // The materials the file holds an entry of: isotropic ones (and the elastic values of a
  // hyperelastic one), anisotropic solids; one of film values that a property names, its
  // values beside a modulus made up. The property entries name others, or ones the model
  // does not hold: a neutral MAT1 each.
  const auto written = [&](int mid, vis_MProp* p, int pass) {
    int mtype = -1, film = 0, modulus = 0;
    vis_MPropInq(p, &mtype);
    vis_MPropValueFlag(p, 21, &film);
    vis_MPropValueFlag(p, 1, &modulus);
    if (pass == 0)
      return (mtype == 0 && (film == 0 || supplied.named.count(mid))) ||
             (mtype == 4 && modulus == 1);
    if (pass == 2) {
      // An orthotropic material is a shell's (MAT8): one that shells name.
      const auto named = supplied.named.find(mid);
      return mtype == 2 && named != supplied.named.end() && (named->second & kNamedByShell);
    }
    return mtype == 3;
  };
  std::vector<std::pair<int, vis_MProp*>> neutral;
  vis_fwt::Neutral missing("material card(s)", vis_nasfwt::kNeutralMaterialReason);
  vis_fwt::Neutral unwritten("material card(s)", vis_nasfwt::kUnwrittenMaterialReason);
  vis_fwt::Neutral modulus("material modulus(es)", vis_fwt::kMadeUpModulusReason);
  for (const auto& [mid, how] : supplied.named) {
    auto* held = static_cast<vis_MProp*>(vis_fwt::Lookup(mats, mid));
    if (held && (written(mid, held, 0) || written(mid, held, 1) || written(mid, held, 2))) continue;
    vis_MProp* m = vis_nasfwt::NeutralMaterial(how);
    if (!m) {
      vdm_LibFrameFail(&lib->frame, "vdm_NASLibWriteModel", SYS_ERROR_MEMORY, "Allocation");
      break;
    }
    neutral.emplace_back(mid, m);
    (held ? unwritten : missing).Add(mid);
  }
  if (!mats && neutral.empty()) return;
  vdm_NASop2io* io = lib->op2io;
  ModelBlockHead(io, "MPT", "MPT");
  static const int keys[3][3] = {{103, 1, 77}, {2603, 26, 300}, {2503, 25, 288}};
  std::vector<int> w(35, 0);
  for (int pass = 0; pass < 3; ++pass) {
    RecordRun run(io);
    vis_fwt::EachEntry<vis_MProp>(mats, [&](int mid, vis_MProp* p) {
      if (!written(mid, p, pass)) return;
      if (pass == 0) {
        if (Mat1(p, mid, w.data())) modulus.Add(mid);
        run.Entry(keys[0], 12, w.data());
      } else if (pass == 1) {
        Mat9(p, mid, w.data());
        run.Entry(keys[1], 35, w.data());
      } else {
        Mat8(p, mid, w.data());
        run.Entry(keys[2], 19, w.data());
      }
    });
    if (pass != 0) continue;
    // The neutral materials follow the model's own in their record (ids ascending, as the
    // model's are not required to be).
    for (const auto& [mid, m] : neutral) {
      Mat1(m, mid, w.data());
      run.Entry(keys[0], 12, w.data());
    }
  }
  ModelBlockEnd(io);
  for (const auto& entry : neutral) vis_MPropEnd(entry.second);
  for (const vis_fwt::Neutral* n : {&missing, &unwritten, &modulus})
    n->Report("vdm_NASLibWriteModel");
}

}  // namespace naswrite
