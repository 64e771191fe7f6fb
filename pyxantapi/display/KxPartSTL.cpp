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
  std::snprintf(line, sizeof line, "      vertex %e %e %e\n", double(v.x), double(v.y),
                double(v.z));
  out += line;
}

void STLFacet(std::string& out, const KxVector& a, const KxVector& b, const KxVector& c)
{
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
  const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
  double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > 0) nx /= length, ny /= length, nz /= length;
  char line[160];
  std::snprintf(line, sizeof line, "  facet normal %e %e %e\n    outer loop\n", nx, ny, nz);
  out += line;
  STLVertex(out, a);
  STLVertex(out, b);
  STLVertex(out, c);
  out += "    endloop\n  endfacet\n";
}

}  // namespace

bool KxAppendPartSTL(std::string& out, const KxPart& part, const std::string& name)
{
  out += "solid " + name + "\n";
  bool displaced = false;
  const KxDisplayNodes* nodes = part.GetCurrentDisplayNodes(&displaced);
  const KxPartIFS* partIFS = part.GetPartIFS();
  const KxIFS* ifs = partIFS ? partIFS->GetIFS() : nullptr;
  if (nodes && ifs && nodes->GetCoordinateData()) {
    const int numNodes = nodes->GetNumNodes();
    const KxVector* coordinates = nodes->GetCoordinateData();
    KxVectorArray placed;
    if (const KxMatrix4* matrix = part.GetTransformationMatrix()) {
      if (!placed.Alloc(numNodes)) return false;
      for (int n = 0; n < numNodes; n++) placed.Add(coordinates[n]);
      placed.Transform(*matrix);
      coordinates = placed.GetData();
    }
    for (int p = 0; p < ifs->GetNumPolygons(); p++) {
      const int count = ifs->GetPolygonNodeCount(p);
      const int* corner = ifs->GetPolygonNodes(p);
      if (!corner || count < 3) continue;
      bool inside = true;
      for (int k = 0; k < count; k++) inside = inside && corner[k] >= 0 && corner[k] < numNodes;
      if (!inside) continue;
      for (int k = 1; k + 1 < count; k++)
        STLFacet(out, coordinates[corner[0]], coordinates[corner[k]], coordinates[corner[k + 1]]);
    }
  }
  out += "endsolid " + name + "\n";
  return true;
}

bool KxWritePartsSTL(const KxString& fileName, const std::vector<const KxPart*>& parts)
{
  if (fileName.IsBlank()) return false;
  std::string out;
  for (size_t i = 0; i < parts.size(); i++) {
    if (!parts[i]) continue;
    if (!KxAppendPartSTL(out, *parts[i], KxUtf8(KxString::Formatted(u"Part%04d", int(i + 1)))))
      return false;
  }
  return platform::WriteFileAtomic(KxUtf8(fileName), out);
}
