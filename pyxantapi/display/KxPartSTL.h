#pragma once
// One display part as a "solid" of a text STL file: its polygons as facets at their
// displaced and placed positions, cut by the rule the caller gives. Shared by the frame
// exports and the exports of single display items (iso-surfaces, iso-volumes).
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

// How a surface polygon is cut into facets: `shape` 2 for a triangle, 3 for a
// quadrilateral, with its node numbers and corner positions; fills `facets` with corner
// indices, a facet a row, and returns their number (0 to 2), facets of zero area left out.
// The application gives the rule of the model writers, so that a surface written from a
// view has the facets the same surface written from the model has. A polygon of more
// corners is cut into the triangles of its fan, each taken through the rule.
using KxSTLFacetRule = int (*)(int shape, const int* nodes, const float (*corners)[3],
                               int facets[2][3]);

// Appends "solid name", the facets and "endsolid name", adding their number to `facets`
// when given. False when the placed coordinates cannot be allocated (the text is then
// incomplete) or without a rule.
bool KxAppendPartSTL(std::string& out, const KxPart& part, const std::string& name,
                     KxSTLFacetRule rule, long long* facets = nullptr);

// A text STL file of the parts, one solid each named "Part%04d" counted from 1 (null
// parts are passed over but counted). False for a blank name, when the parts give no facet
// (no file is written) or when the file cannot be written (a partial file is not left
// behind).
bool KxWritePartsSTL(const KxString& fileName, const std::vector<const KxPart*>& parts,
                     KxSTLFacetRule rule);
