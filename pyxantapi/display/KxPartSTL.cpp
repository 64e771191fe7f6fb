/*
 * Writes parts as STL text, one solid per part. KxWritePartsSTL gathers the whole output in a
 * string through KxAppendPartSTL and writes the file only after the last part has succeeded. For
 * each part the current polygons and coordinates are fetched, moved by the part's matrix if it has
 * one, and cut into triangles: up to four corners by the caller's rule, larger polygons as a fan
 * whose triangles also pass through the rule.
 */
#include "KxPartSTL.h"

#include <cmath>
#include <cstdio>

#include "KxArray.h"
#include "KxDisplayNodes.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxString.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

namespace {

void STLVertex(std::string& out, const KxVector& v)
{
  char line[160];
  // A double takes at most 14 characters with %e, as in -1.797693e+308, so the line stays well
  // within the buffer.
  std::snprintf(line, sizeof line, "      vertex %e %e %e\n", double(v.x), double(v.y),
                double(v.z));
  out += line;
}

// The normal is the cross product of b - a and c - a, so the corner order decides its side:
// (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). The differences are taken in double to lose less
// precision.
void STLFacet(std::string& out, const KxVector& a, const KxVector& b, const KxVector& c)
{
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
  const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
  double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A triangle without area keeps the normal 0 0 0 instead of being divided by zero.
  if (length > 0) nx /= length, ny /= length, nz /= length;
  // A component of zero is written "0", never "-0".
  nx += 0.0, ny += 0.0, nz += 0.0;
  char line[160];
  std::snprintf(line, sizeof line, "  facet normal %e %e %e\n    outer loop\n", nx, ny, nz);
  out += line;
  STLVertex(out, a);
  STLVertex(out, b);
  STLVertex(out, c);
  out += "    endloop\n  endfacet\n";
}

}  // namespace

// False means a failed allocation only. A part with nothing to write gives true with null
// coordinates, which callers must test.
bool KxGetPartSurface(const KxPart& part, KxPartSurface& out)
{
  bool displaced = false;
  const KxDisplayNodes* nodes = part.GetCurrentDisplayNodes(&displaced);
  const KxPartIFS* partIFS = part.GetPartIFS();
  out.ifs = partIFS ? partIFS->GetIFS() : nullptr;
  out.coordinates = nullptr;
  out.numNodes = 0;
  if (!nodes || !out.ifs || !nodes->GetCoordinateData()) return true;
  out.numNodes = nodes->GetNumNodes();
  out.coordinates = nodes->GetCoordinateData();
  if (const KxMatrix4* matrix = part.GetTransformationMatrix()) {
    // The moved points are a copy held by out, so the part's own nodes stay unchanged and the
    // coordinates pointer must not be used after out is gone.
    out.placed.Free();
    if (!out.placed.Alloc(out.numNodes)) return false;
    for (int n = 0; n < out.numNodes; n++) out.placed.Add(out.coordinates[n]);
    out.placed.Transform(*matrix);
    out.coordinates = out.placed.GetData();
  }
  return true;
}

// Must pass before corners are used as indices into the coordinates, since it checks each one
// against numNodes.
bool KxIsWritablePolygon(const KxPartSurface& surface, int p)
{
  const int count = surface.ifs->GetPolygonNodeCount(p);
  const int* corner = surface.ifs->GetPolygonNodes(p);
  if (!corner || count < 3) return false;
  for (int k = 0; k < count; k++)
    if (corner[k] < 0 || corner[k] >= surface.numNodes) return false;
  return true;
}

// A part without a surface still gives an empty solid. On failure out may already hold an
// unfinished one, so the caller must discard it. The facet count is added to, not reset.
bool KxAppendPartSTL(std::string& out, const KxPart& part, const std::string& name,
                     KxSTLFacetRule rule, long long* facets)
{
  if (!rule) return false;
  out += "solid " + name + "\n";
  KxPartSurface surface;
  if (!KxGetPartSurface(part, surface)) return false;
  if (surface.coordinates) {
    const KxVector* c = surface.coordinates;
    // The facets of corners a, b, c (and d for a quadrilateral) as the rule cuts them.
    const auto write = [&](int count, const int* nodes) {
      // Room for four corners and two triangles: callers pass three or four nodes, and the rule
      // must not return more than 2.
      float corners[4][3];
      for (int k = 0; k < count; k++)
        corners[k][0] = c[nodes[k]].x, corners[k][1] = c[nodes[k]].y, corners[k][2] = c[nodes[k]].z;
      int cut[2][3];
      const int n = rule(count == 3 ? 2 : 3, nodes, corners, cut);
      // The rule's entries are positions within nodes, not node numbers: a cut of 0, 2, 3 writes
      // nodes[0], nodes[2] and nodes[3].
      for (int f = 0; f < n; f++)
        STLFacet(out, c[nodes[cut[f][0]]], c[nodes[cut[f][1]]], c[nodes[cut[f][2]]]);
      if (facets) *facets += n;
    };
    for (int p = 0; p < surface.ifs->GetNumPolygons(); p++) {
      if (!KxIsWritablePolygon(surface, p)) continue;
      const int count = surface.ifs->GetPolygonNodeCount(p);
      const int* corner = surface.ifs->GetPolygonNodes(p);
      if (count <= 4) {
        write(count, corner);
        continue;
      }
      // Five corners give three triangles: 0-1-2, 0-2-3 and 0-3-4.
      for (int k = 1; k + 1 < count; k++) {
        const int fan[3] = {corner[0], corner[k], corner[k + 1]};
        write(3, fan);
      }
    }
  }
  out += "endsolid " + name + "\n";
  return true;
}

bool KxWritePartsSTL(const KxString& fileName, const std::vector<const KxPart*>& parts,
                     KxSTLFacetRule rule)
{
  if (fileName.IsBlank()) return false;
  std::string out;
  long long facets = 0;
  for (size_t i = 0; i < parts.size(); i++) {
    // Null parts are skipped but keep their number, so a list of part, null, part gives Part0001
    // and Part0003.
    if (!parts[i]) continue;
    if (!KxAppendPartSTL(out, *parts[i], KxUtf8(KxString::Formatted(u"Part%04d", int(i + 1))), rule,
                         &facets))
      return false;
  }
  // A file of empty solids holds nothing of what was asked.
  return facets > 0 && platform::WriteFileAtomic(KxUtf8(fileName), out);
}
