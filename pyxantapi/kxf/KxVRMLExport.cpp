#include "KxVRMLExport.h"

#include <cstdio>
#include <string>

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxDisplayNodes.h"
#include "KxExportSTL.h"
#include "KxFrame.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartSTL.h"
#include "KxRGBImage.h"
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

// The fringes of a part whose colours are given per node, one code per surface node;
// null for a part shown without them.
const unsigned short* VRMLNodeColorCodes(const KxPart& part, int numNodes,
                                         const KxColorLegend** legend)
{
  int type = 0, mode = 99, count = 0;
  const unsigned short* codes = part.GetFringeColorIndices(&type, &mode, &count);
  *legend = part.GetFringeLegend();
  if (!codes || !*legend || mode != 1 || count < numNodes || (*legend)->HasNoColorTables())
    return nullptr;
  return codes;
}

// The legend's colour ramp as a one-row picture (its first row: the one the texture
// coordinates of the codes point into); false without a texture.
bool VRMLAppendRampTexture(std::string& out, const KxColorLegend& legend)
{
  const KxRGBImage* image = legend.GetImage();
  if (!image || !image->GetData() || image->GetBytesPerPixel() < 3) return false;
  const int width = image->GetSize().first, bpp = image->GetBytesPerPixel();
  if (width < 1) return false;
  out += "    texture PixelTexture {\n      repeatS FALSE\n      repeatT FALSE\n      image " +
         std::to_string(width) + " 1 3";
  const unsigned char* row = image->GetData();
  char pixel[48];
  for (int x = 0; x < width; x++) {
    const unsigned char* c = row + size_t(x) * size_t(bpp);
    std::snprintf(pixel, sizeof pixel, "%s0x%02X%02X%02X", x % 8 == 0 ? "\n       " : " ",
                  unsigned(c[0]), unsigned(c[1]), unsigned(c[2]));
    out += pixel;
  }
  out += "\n    }\n";
  return true;
}

// One Shape of the part's polygons; nothing for a part without polygons or nodes. Fringes
// given per node go along as texture coordinates into the legend's ramp, or as colours
// per vertex without textures.
bool VRMLAppendPart(std::string& out, const KxPart& part, bool useTextures)
{
  KxPartSurface surface;
  if (!KxGetPartSurface(part, surface)) return false;
  if (!surface.coordinates || surface.ifs->GetNumPolygons() <= 0) return true;
  const KxColorLegend* legend = nullptr;
  const unsigned short* codes = VRMLNodeColorCodes(part, surface.numNodes, &legend);
  std::string texture;
  const bool textured = codes && useTextures && VRMLAppendRampTexture(texture, *legend);
  out += "Shape {\n  appearance Appearance {\n";
  // A textured or coloured surface shows its fringes unchanged by a grey material.
  out += codes ? "    material Material { diffuseColor 1 1 1 }\n"
               : "    material Material { diffuseColor 0.8 0.8 0.8 }\n";
  out += texture;
  out +=
      "  }\n  geometry IndexedFaceSet {\n    solid FALSE\n    coord Coordinate {\n      point [\n";
  for (int n = 0; n < surface.numNodes; n++) VRMLAppendPoint(out, surface.coordinates[n]);
  out += "      ]\n    }\n";
  char line[96];
  if (textured) {
    out += "    texCoord TextureCoordinate {\n      point [\n";
    for (int n = 0; n < surface.numNodes; n++) {
      float s = 0.0f, t = 0.0f;
      legend->GetCodeTexCoord(codes[n], &s, &t);
      std::snprintf(line, sizeof line, "          %g 0.5,\n", double(s));
      out += line;
    }
    out += "      ]\n    }\n";
  } else if (codes) {
    out += "    colorPerVertex TRUE\n    color Color {\n      color [\n";
    for (int n = 0; n < surface.numNodes; n++) {
      unsigned char rgb[3] = {0, 0, 0};
      legend->GetCodeColor(codes[n], rgb);
      std::snprintf(line, sizeof line, "          %.4g %.4g %.4g,\n", double(rgb[0]) / 255.0,
                    double(rgb[1]) / 255.0, double(rgb[2]) / 255.0);
      out += line;
    }
    out += "      ]\n    }\n";
  }
  out += "    coordIndex [\n";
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
    if (!VRMLAppendPart(out, *part, m_bUseTextures)) return false;
  }
  return platform::WriteFileAtomic(KxUtf8(fileName), out);
}
