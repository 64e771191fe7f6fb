#pragma once
// One display part as a "solid" of a text STL file: its polygons as triangle fans at
// their displaced and placed positions. Shared by the frame exports and the exports of
// single display items (iso-surfaces, iso-volumes).
#include <string>  // the text is appended to

#include <vector>  // the parts of one item

#include "KxArray.h"  // the placed copy is held by value

class KxIFS;
class KxPart;
class KxString;

// A part's polygons and the positions their corners index: the displayed nodes, moved by
// the part's transformation when it has one (then held in `placed`).
struct KxPartSurface {
  const KxIFS* ifs = nullptr;
  const KxVector* coordinates = nullptr;  // null for a part without nodes or polygons
  int numNodes = 0;
  KxVectorArray placed;
};
// False only when the placed copy cannot be allocated.
bool KxGetPartSurface(const KxPart& part, KxPartSurface& out);
// Whether polygon `p` has three corners or more, each a node of the surface.
bool KxIsWritablePolygon(const KxPartSurface& surface, int p);

// Appends "solid name", the facets and "endsolid name". False only when the placed
// coordinates cannot be allocated (the text is then incomplete).
bool KxAppendPartSTL(std::string& out, const KxPart& part, const std::string& name);

// A text STL file of the parts, one solid each named "Part%04d" counted from 1 (null
// parts are passed over but counted). False for a blank name or when the file cannot be
// written (a partial file is not left behind).
bool KxWritePartsSTL(const KxString& fileName, const std::vector<const KxPart*>& parts);
