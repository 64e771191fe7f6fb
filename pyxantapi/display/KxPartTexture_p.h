// The planar texture mapping of a part's image texture, worked out from the part's
// texture settings and the box it shows.
#ifndef KXPARTTEXTURE_P_H
#define KXPARTTEXTURE_P_H

#include "KxBoundingBox.h"
#include "KxVector.h"

class KxPart;

struct KxPartTextureMapping {
  KxVector modelScale{1, 1, 1};
  int plane = 0;
  KxBoundingBox box;
  float imageScale[2] = {1, 1};
};

// False without attributes. imageWidth and imageHeight give the automatic image scale
// (a non-positive size counts as square).
bool KxPartComputeTextureMapping(const KxPart& part, int imageWidth, int imageHeight,
                                 KxPartTextureMapping* out);

#endif
