#include "KxVRMLExport.h"

#include <cstdio>
#include <string>

#include "KxArray.h"
#include "KxDisplayNodes.h"
#include "KxExportSTL.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartSTL.h"
#include "KxString.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

namespace {

void VRMLAppendPoint(std::string& out, const KxVector& p)
{
  char line[96];
  std::snprintf(line, sizeof line, "          %g %g %g,\n", double(p.x), double(p.y), double(p.z));
  out += line;
}

// One Shape of the part's polygons; nothing for a part without polygons or nodes.
bool VRMLAppendPart(std::string& out, const KxPart& part)
{
  KxPartSurface surface;
  if (!KxGetPartSurface(part, surface)) return false;
  if (!surface.coordinates || surface.ifs->GetNumPolygons() <= 0) return true;
  out +=
      "Shape {\n  appearance Appearance { material Material { diffuseColor 0.8 0.8 0.8 } }\n"
      "  geometry IndexedFaceSet {\n    solid FALSE\n    coord Coordinate {\n      point [\n";
  for (int n = 0; n < surface.numNodes; n++) VRMLAppendPoint(out, surface.coordinates[n]);
  out += "      ]\n    }\n    coordIndex [\n";
  for (int p = 0; p < surface.ifs->GetNumPolygons(); p++) {
    if (!KxIsWritablePolygon(surface, p)) continue;
    const int count = surface.ifs->GetPolygonNodeCount(p);
    const int* corner = surface.ifs->GetPolygonNodes(p);
    out += "     ";
    for (int k = 0; k < count; k++) out += " " + std::to_string(corner[k]) + ",";
    out += " -1,\n";
  }
  out += "    ]\n  }\n}\n";
  return true;
}

}  // namespace

KxVRMLExport::KxVRMLExport() : m_bUseTextures(KxGetVrmlUseTextures()) {}

bool KxVRMLExport::Export(KxFrame* frame, const KxString& fileName) const
{
  if (!frame || fileName.IsBlank()) return false;
  std::string out = "#VRML V2.0 utf8\n";
  for (int i = 0; i < frame->GetNumParts(); i++) {
    KxPart* part = frame->GetPart(i);
    if (!part) continue;
    const KxFrameSetPartAttributes* attributes = part->GetAttributes();
    if (attributes && !attributes->IsVisible()) continue;
    if (!VRMLAppendPart(out, *part)) return false;
  }
  return platform::WriteFileAtomic(KxUtf8(fileName), out);
}
