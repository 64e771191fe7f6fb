// The output database's sections as kit element properties, and the beam profiles they
// name as the kit's beam section shapes.
#include "vdm/vdmodbMat_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_Error.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using OdbSectKind = odbapi::SectionInfo::Kind;
using OdbSectShape = odbapi::ProfileInfo::Kind;

// Stored section names drop this many leading characters.
constexpr std::size_t kOdbSectPrefix = 8;
// The kit keeps 20 dimensions per end, end A then end B.
constexpr int kOdbSectDims = 20;

int OdbSectClass(OdbSectKind kind)
{
  switch (kind) {
    case OdbSectKind::HomogeneousSolid:
    case OdbSectKind::CompositeSolid:
      return 1;
    case OdbSectKind::HomogeneousShell:
    case OdbSectKind::CompositeShell:
      return 2;
    case OdbSectKind::Membrane:
      return 3;
    case OdbSectKind::Beam:
      return 4;
  }
  return 0;
}

// The id of a material by name, 0 when the database has none of that name.
int OdbSectMaterial(vdm_ABALib* p, const std::string& name)
{
  void* found = nullptr;
  if (p->odbf.mpropdict) vsy_DictionaryLookup(p->odbf.mpropdict, name.c_str(), &found);
  int id = 0;
  if (found) vis_MPropGetId(static_cast<vis_MProp*>(found), &id);
  return id;
}

// The layers of a composite, mirrored after the last one for a symmetric stack.
void OdbSectLayers(vdm_ABALib* p, vis_EProp* prop, const std::vector<odbapi::SectionLayer>& layup,
                   bool mirror)
{
  const std::size_t n = layup.size();
  const std::size_t count = mirror ? 2 * n : n;
  std::vector<int> mats(count), points(count);
  std::vector<double> thick(count), angles(count);
  for (std::size_t i = 0; i < n; ++i) {
    const odbapi::SectionLayer& l = layup[i];
    const std::size_t at[2] = {i, count - 1 - i};
    for (int k = 0; k < (mirror ? 2 : 1); ++k) {
      mats[at[k]] = OdbSectMaterial(p, l.material);
      thick[at[k]] = l.thickness;
      // An angle the database cannot give as a number is no turn.
      angles[at[k]] = l.orientAngle.value_or(0.0);
      points[at[k]] = l.numIntPts;
    }
  }
  vis_EPropSetValuei(prop, 89, 2);
  vis_EPropSetValuei(prop, 96, int(count));
  if (count == 0) return;
  vis_EPropSetValueiv(prop, 99, mats.data());
  vis_EPropSetValueiv(prop, 100, points.data());
  vis_EPropSetValuedv(prop, 97, thick.data());
  vis_EPropSetValuedv(prop, 98, angles.data());
}

// The first four output points, each at both ends of the beam; a point without two
// coordinates is passed over.
void OdbSectOutputPoints(vis_EProp* prop, const std::vector<std::vector<double>>& points)
{
  for (std::size_t i = 0; i < points.size() && i < 4; ++i) {
    const std::vector<double>& pt = points[i];
    if (pt.size() < 2) continue;
    const double both[4] = {pt[0], pt[1], pt[0], pt[1]};
    vis_EPropSetValuedv(prop, 30 + int(i), both);
  }
}

// A dimension of a profile by its place in the class's order; a view that gives fewer
// reads 0 for the rest.
double OdbSectDim(const odbapi::ProfileInfo& pr, std::size_t k)
{
  return k < pr.dimensions.size() ? pr.dimensions[k] : 0.0;
}

void OdbSectArbitrary(vis_EProp* prop, const std::vector<std::vector<double>>& table)
{
  // Point rows need (x, y), every row after the first also the thickness of the segment
  // that ends there; shorter rows are passed over.
  std::vector<const std::vector<double>*> rows;
  for (const std::vector<double>& row : table)
    if (row.size() >= (rows.empty() ? 2u : 3u)) rows.push_back(&row);
  vis_EPropSetValuei(prop, 81, 23);
  const std::size_t n = rows.size();
  vis_EPropSetValuei(prop, 118, n ? int(n - 1) : 0);
  if (n == 0) return;
  std::vector<double> pts(4 * n), thick(2 * (n - 1));
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<double>& r = *rows[i];
    pts[2 * i] = pts[2 * (i + n)] = r[0];
    pts[2 * i + 1] = pts[2 * (i + n) + 1] = r[1];
    if (i >= 1) thick[i - 1] = thick[(n - 1) + (i - 1)] = r[2];
  }
  vis_EPropSetValuedv(prop, 119, thick.data());
  vis_EPropSetValuedv(prop, 120, pts.data());
}

// Profiles whose dimensions go straight to the kit's positions: the shape code and, per
// position, the place of its dimension in the class's order.
struct OdbSectPlain {
  OdbSectShape kind;
  int shape;
  int n;
  int from[4];
};

const OdbSectPlain kOdbSectPlain[] = {
    {OdbSectShape::Circular, 5, 1, {0}},           // r
    {OdbSectShape::Pipe, 6, 2, {0, 1}},            // r, t
    {OdbSectShape::Rectangular, 8, 2, {0, 1}},     // a, b
    {OdbSectShape::Trapezoidal, 9, 3, {0, 2, 1}},  // a, b, c, d: a, c, b
    {OdbSectShape::Hexagonal, 10, 2, {0, 1}},      // r, t
    {OdbSectShape::L, 3, 4, {0, 1, 2, 3}},         // a, b, t1, t2
    {OdbSectShape::T, 11, 4, {0, 1, 3, 4}},        // b, h, l, tf, tw: b, h, tf, tw
};

}  // namespace

void vdm_odbBeamProfile(vdm_ABALib*, vis_EProp* prop, const odbapi::ProfileInfo& pr)
{
  auto d = [&pr](std::size_t k) { return OdbSectDim(pr, k); };
  double dims[kOdbSectDims] = {};
  double angle = 0.0, offset = 0.0;
  int shape = -1;
  auto put = [&dims](std::initializer_list<double> values) {
    int k = 0;
    for (double v : values) dims[k++] = v;
  };
  for (const OdbSectPlain& plain : kOdbSectPlain) {
    if (plain.kind != pr.kind) continue;
    shape = plain.shape;
    for (int k = 0; k < plain.n; ++k) dims[k] = d(std::size_t(plain.from[k]));
  }
  if (pr.kind == OdbSectShape::T) offset = d(1) / 2.0 - d(2);
  if (pr.kind == OdbSectShape::Box) {  // a, b, uniformThickness, t1, t2, t3, t4
    shape = 2;
    const bool uniform = d(2) != 0.0;
    const double t1 = d(3);
    put({d(0), d(1), uniform ? t1 : d(6), uniform ? t1 : d(4), uniform ? t1 : d(5), t1});
  } else if (pr.kind == OdbSectShape::I) {  // l, h, b1, b2, t1, t2, t3
    const double l = d(0), h = d(1), b1 = d(2), b2 = d(3), t1 = d(4), t2 = d(5), t3 = d(6);
    offset = h / 2.0 - l;
    shape = 11;
    if (t1 == 0.0 && b1 == 0.0) {
      // No bottom flange: a T of the top flange and the web.
      put({b2, h, t2, t3});
    } else if (t2 == 0.0 && b2 == 0.0) {
      // No top flange: the T of the bottom flange, turned over.
      angle = 180.0;
      put({b1, h, t1, t3});
    } else {
      shape = 4;
      put({b1, b2, h, t1, t2, t3});
    }
  } else if (pr.kind == OdbSectShape::Generalized) {  // area, i11, i12, i22, j, gammaO, gammaW
    vis_EPropSetValuei(prop, 81, 0);
    const int types[6] = {14, 15, 16, 17, 18, 25};
    const std::size_t from[6] = {0, 1, 3, 2, 4, 6};
    for (int k = 0; k < 6; ++k) vis_EPropSetValued(prop, types[k], d(from[k]));
    return;
  } else if (pr.kind == OdbSectShape::Arbitrary) {
    return OdbSectArbitrary(prop, pr.table);
  }
  // A class without a kit shape leaves the beam as a beam whose profile is unknown,
  // rather than a general section of zero area.
  if (shape < 0) return;
  double both[2 * kOdbSectDims];
  for (int k = 0; k < kOdbSectDims; ++k) both[k] = both[kOdbSectDims + k] = dims[k];
  vis_EPropSetValuei(prop, 81, shape);
  vis_EPropSetValuedv(prop, 82, both);
  if (angle != 0.0) vis_EPropSetValued(prop, 104, angle);
  if (offset != 0.0) {
    const double ends[2] = {offset, offset};
    vis_EPropSetValuedv(prop, 23, ends);
  }
}

void vdm_odbSections(vdm_ABALib* p)
{
  vdm_odbFields& o = p->odbf;
  const std::vector<odbapi::SectionInfo> sections = o.odb->sections();
  for (const odbapi::SectionInfo& s : sections) {
    const int eclass = OdbSectClass(s.kind);
    if (eclass == 0) continue;
    const bool composite =
        s.kind == OdbSectKind::CompositeShell || s.kind == OdbSectKind::CompositeSolid;
    // Nothing past the name is read for a short one: it stores the empty name.
    const std::string stored =
        s.name.size() > kOdbSectPrefix ? s.name.substr(kOdbSectPrefix) : std::string();
    vis_EProp* prop = vdm_odbprops::Enter(o.eprops, &o.numeprop, vis_EPropBegin, vis_EPropEnd);
    const int id = o.numeprop;
    vis_EPropDef(prop, eclass);
    if (!composite) vis_EPropSetName(prop, stored.c_str());
    vdm_odbprops::Name(o.epropdict, stored.c_str(), prop);
    vis_EPropSetId(prop, id);
    vis_ConnectSetPartName(p->connect, id, stored.c_str());
    if (s.kind == OdbSectKind::Beam) {
      const std::optional<odbapi::ProfileInfo> profile = o.odb->profile(s.profile);
      if (profile) vdm_odbBeamProfile(p, prop, *profile);
    }
    if (!composite) {
      const int mid = OdbSectMaterial(p, s.material);
      if (mid) vis_EPropSetValuei(prop, 0, mid);
    }
    switch (s.kind) {
      case OdbSectKind::Beam:
        OdbSectOutputPoints(prop, s.outputPoints);
        break;
      case OdbSectKind::Membrane:
        vis_EPropSetValued(prop, 7, s.thickness);
        break;
      case OdbSectKind::HomogeneousShell:
        vis_EPropSetValuei(prop, 96, 1);
        vis_EPropSetValuei(prop, 100, s.numIntPts);
        if (s.thicknessType == "UNIFORM") vis_EPropSetValued(prop, 7, s.thickness);
        vis_EPropSetValuei(prop, 89, 0);
        break;
      case OdbSectKind::CompositeShell:
        OdbSectLayers(p, prop, s.layup, s.symmetric);
        break;
      case OdbSectKind::CompositeSolid:
        OdbSectLayers(p, prop, s.layup, false);
        break;
      case OdbSectKind::HomogeneousSolid:
        break;
    }
    if (vis_EPropError(prop) == SYS_ERROR_MEMORY) throw std::bad_alloc();
  }
}
