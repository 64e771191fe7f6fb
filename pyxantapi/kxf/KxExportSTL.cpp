#include "KxExportSTL.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxUtf8_p.h"
#include "KxArray.h"
#include "platform/FileSystem.h"

namespace {

std::atomic<bool> g_vrmlUseTextures{true};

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

void KxSetVrmlUseTextures(bool on)
{
  g_vrmlUseTextures = on;
}

bool KxGetVrmlUseTextures()
{
  return g_vrmlUseTextures;
}

bool KxExportSTL(KxDatabase* database, KxFrame* frame, const KxString& fileName, bool visibleOnly)
{
  if (!database || !frame || fileName.IsEmpty()) return false;
  KxDatabaseMetaData* meta = database->GetMetaData();
  std::string out;
  for (int i = 0; i < frame->GetNumParts(); i++) {
    KxPart* part = frame->GetPart(i);
    if (!part) continue;
    const KxFrameSetPartAttributes* attributes = part->GetAttributes();
    if (visibleOnly && attributes && !attributes->IsVisible()) continue;
    const KxDataFEMPartInfo* info =
        meta ? meta->FindFEMPartInfo(KxIntCoord2D(part->GetFEMGeometryID(), part->GetFEMPartID()))
             : nullptr;
    std::string name = info && !info->m_sName.IsEmpty()
                           ? KxUtf8(info->m_sName)
                           : KxUtf8(KxString::Formatted(u"Part%04d", part->GetFEMPartID()));
    // A name is one word of the "solid" line: line breaks would end it.
    for (char& c : name)
      if (c == '\n' || c == '\r') c = ' ';
    out += "solid " + name + "\n";
    bool displaced = false;
    const KxDisplayNodes* nodes = part->GetCurrentDisplayNodes(&displaced);
    const KxPartIFS* partIFS = part->GetPartIFS();
    const KxIFS* ifs = partIFS ? partIFS->GetIFS() : nullptr;
    if (nodes && ifs && nodes->GetCoordinateData()) {
      const int numNodes = nodes->GetNumNodes();
      const KxVector* coordinates = nodes->GetCoordinateData();
      KxVectorArray placed;
      if (const KxMatrix4* matrix = part->GetTransformationMatrix()) {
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
  }
  return platform::WriteFileAtomic(KxUtf8(fileName), out);
}
