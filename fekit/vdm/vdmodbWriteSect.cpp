// The section points and sections of the written groups: shells get points through the
// thickness (homogeneous with n points, composite with the points of each layer), beams
// four cross-section points, solids a homogeneous section without points.
#include "vdm/vdmodbWrite_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vis/vis_EProp.h"
#include "vis/vis_Gauss.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kNoMaterial = "NO_MATERIAL_DEFINED";

bool SectHas(vis_EProp* ep, int type)
{
  int flag = 0;
  vis_EPropValueFlag(ep, type, &flag);
  return flag == 1;
}

// The values of a value type, as many as it holds (none when unset).
std::vector<int> SectInts(vis_EProp* ep, int type)
{
  if (!SectHas(ep, type)) return {};
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(ep, type, &columns, &locations, &datatype);
  std::vector<int> v(std::size_t(std::max(columns, 1)) * std::size_t(std::max(locations, 1)), 0);
  vis_EPropValueInteger(ep, type, v.data());
  return v;
}

std::vector<double> SectDoubles(vis_EProp* ep, int type)
{
  if (!SectHas(ep, type)) return {};
  int columns = 0, locations = 0, datatype = 0;
  vis_EPropValueParams(ep, type, &columns, &locations, &datatype);
  std::vector<double> v(std::size_t(std::max(columns, 1)) * std::size_t(std::max(locations, 1)),
                        0.0);
  vis_EPropValueDouble(ep, type, v.data());
  return v;
}

int SectInt(vis_EProp* ep, int type, int fallback)
{
  const std::vector<int> v = SectInts(ep, type);
  return v.empty() ? fallback : v[0];
}

// Printed into a buffer of the text's own length: a huge value is never cut.
std::string SectPrint(const char* format, double a, double b = 0.0)
{
  const int n = std::snprintf(nullptr, 0, format, a, b);
  if (n <= 0) return {};
  std::vector<char> text(std::size_t(n) + 1);
  std::snprintf(text.data(), text.size(), format, a, b);
  return std::string(text.data(), std::size_t(n));
}

std::string SectFraction(double position)
{
  return SectPrint("Section, (fraction = %f)", position);
}

// The points through a shell's thickness, described by their positions on [-1, 1].
void SectShellPoints(odbapi::SectionCategory& category, const std::vector<double>& positions)
{
  const int n = int(positions.size());
  for (int p = 1; p <= n; ++p) {
    const double at = positions[std::size_t(p - 1)];
    std::string description;
    if (p == 1)
      description = "SNEG, (fraction = -1.0)";
    else if (p == n)
      description = "SPOS, (fraction = 1.0)";
    else if (p == (n + 1) / 2 && at == 0.0)
      description = "Mid, (fraction = 0.0)";
    else
      description = SectFraction(at);
    category.sectionPoints.push_back({p, description});
  }
}

odbapi::SectionInfo SectShellInfo(odbapi::SectionInfo::Kind kind, const std::string& name)
{
  odbapi::SectionInfo s;
  s.kind = kind;
  s.name = name;
  s.thicknessType = "UNIFORM";
  s.symmetric = false;
  return s;
}

// A composite shell: its layers become the section's layup and their integration points
// the category's points, placed over the total thickness so that the bottom is -1 and the
// top 1. Without layers the three default points stay and no section is defined.
void SectOdbComposite(vdm_ABALib* p, odbapi::Database& db, vis_EProp* ep, const std::string& name,
                      std::vector<double>* positions)
{
  int layers = SectInt(ep, 96, 0);
  if (layers <= 0) return;
  std::vector<int> points = SectInts(ep, 100);
  std::vector<double> thickness = SectDoubles(ep, 97);
  std::vector<int> materials = SectInts(ep, 99);
  points.resize(std::size_t(layers), 2);
  if (!SectHas(ep, 100)) std::fill(points.begin(), points.end(), 2);
  thickness.resize(std::size_t(layers), 0.0);
  materials.resize(std::size_t(layers), 0);
  const int rule = SectInt(ep, 6, 1);

  odbapi::SectionInfo s = SectShellInfo(odbapi::SectionInfo::Kind::CompositeShell, name);
  double total = 0.0;
  int sum = 0;
  for (int i = 0; i < layers; ++i) {
    odbapi::SectionLayer layer;
    layer.thickness = thickness[std::size_t(i)];
    const int mid = materials[std::size_t(i)];
    layer.material = mid == 0
                         ? std::string(kNoMaterial)
                         : vdm_odbMaterialName(
                               p, mid, vdm_odbNumbered("MATERIAL_LAYER_", i + 1) + "_NOT_DEFINED");
    layer.orientAngle = 0.0;
    layer.numIntPts = std::max(points[std::size_t(i)], 0);
    s.layup.push_back(layer);
    total += layer.thickness;
    sum += layer.numIntPts;
  }
  db.addSection(s);
  if (sum == 0) return;
  // A layup without thickness has its layers equally thick.
  const bool even = !(total > 0.0);
  if (even) total = double(layers);
  positions->clear();
  double below = 0.0;
  for (int i = 0; i < layers; ++i) {
    const double t = even ? 1.0 : s.layup[std::size_t(i)].thickness;
    const int n = s.layup[std::size_t(i)].numIntPts;
    for (int j = 0; j < n; ++j) {
      // A rule that has no n points leaves the point at the layer's middle.
      double xi = 0.0, weight = 0.0;
      vis_Gauss1DPoint(rule, j, n, &xi, &weight);
      const double from_bottom = below + t * (1.0 + xi) / 2.0;
      positions->push_back(-1.0 + 2.0 * from_bottom / total);
    }
    below += t;
  }
}

// A homogeneous shell with n section points (three unless the property says): its
// material is the property's, and it is integrated at n points.
void SectHomogeneous(vdm_ABALib* p, odbapi::Database& db, vis_EProp* ep, const std::string& name,
                     std::vector<double>* positions)
{
  int n = 3;
  if (SectInt(ep, 96, 0) != 0) n = SectInt(ep, 100, 3);
  if (n < 1) n = 3;
  positions->clear();
  if (n == 3) {
    *positions = {-1.0, 0.0, 1.0};
  } else if (n == 1) {
    positions->push_back(0.0);
  } else if (n == 2) {
    *positions = {-std::sqrt(3.0) / 2.0, std::sqrt(3.0) / 2.0};
  } else {
    for (int i = 0; i < n; ++i) positions->push_back(-1.0 + i * 2.0 / (n - 1));
  }
  odbapi::SectionInfo s = SectShellInfo(odbapi::SectionInfo::Kind::HomogeneousShell, name);
  const std::vector<double> t = SectDoubles(ep, 7);
  s.thickness = t.empty() ? 1.0 : t[0];
  s.material = vdm_odbMaterialName(p, SectInt(ep, 0, 0), kNoMaterial);
  s.numIntPts = n;
  db.addSection(s);
}

vis_EProp* SectProperty(vsy_HashTable* eprops, int pid)
{
  if (!eprops) return nullptr;
  void* ep = nullptr;
  vsy_HashTableLookup(eprops, pid, &ep);
  return static_cast<vis_EProp*>(ep);
}

}  // namespace

void vdm_odbWriteSection(vdm_ABALib* p, odbapi::Database& db, odbapi::SectionCategory& category,
                         int pid, vsy_HashTable* eprops, int feature)
{
  vis_EProp* ep = SectProperty(eprops, pid);
  if (feature == 2) {
    std::vector<double> positions = {-1.0, 0.0, 1.0};
    if (ep) {
      const int kind = SectInt(ep, 89, 0);
      if (kind == 2)
        SectOdbComposite(p, db, ep, category.name, &positions);
      else if (kind == 0)
        SectHomogeneous(p, db, ep, category.name, &positions);
    }
    SectShellPoints(category, positions);
  } else if (feature == 4) {
    static const double defaults[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
      double c[2] = {defaults[i][0], defaults[i][1]};
      if (ep) {
        const std::vector<double> v = SectDoubles(ep, 30 + i);
        if (v.size() >= 2) c[0] = v[0], c[1] = v[1];
      }
      category.sectionPoints.push_back(
          {i + 1, SectPrint("(1-coordinate = %f, 2-coordinate = %f)", c[0], c[1])});
    }
  } else if (feature == 1) {
    odbapi::SectionInfo s;
    s.kind = odbapi::SectionInfo::Kind::HomogeneousSolid;
    s.name = category.name;
    s.material = vdm_odbMaterialName(p, ep ? SectInt(ep, 0, 0) : 0, kNoMaterial);
    s.thickness = 1.0;
    db.addSection(s);
  }
}
