// The element-type table: for each of the 23 element type codes its node count, its
// display polygons (faces of quadratic elements split into triangles), its surfaces with
// all their nodes and with their corner nodes only, its edges, its volume flag, its
// display name (KxFx element blocks) and its keyword (KxF element blocks). Read-only.
//
// Code 21 "Unknown" is an element of a type the system does not know, 22 "NULL" means no
// type. None of the functions checks the code or the surface index: callers pass valid
// values.
#ifndef KXELEMENTTYPE_H
#define KXELEMENTTYPE_H

class KxIntArray;
class KxString;

const int KX_ELEMENT_TYPE_COUNT = 23;
const int KX_ELEMENT_TYPE_UNKNOWN = 21;
const int KX_ELEMENT_TYPE_NULL = 22;
// Surface index of a polygon that belongs to no element surface.
const unsigned char KX_ELEMENT_NO_SURFACE = 255;

struct KxElementTypePolygon {
  unsigned char surface;   // KX_ELEMENT_NO_SURFACE for beams and points
  unsigned char numNodes;  // at most 8
  unsigned char nodes[8];  // local node numbers: positions in the connectivity
};

struct KxElementTypeSurface {
  unsigned char numNodes;
  unsigned char nodes[8];
};

struct KxElementTypeEdge {
  unsigned char first;
  unsigned char second;
};

struct KxElementTypeInfo {
  int type;  // equals the record's position
  unsigned char numNodes;
  // The linear shape's nodes: the first ones of the connectivity, except for "Beam_3",
  // whose end nodes are 0 and 2.
  unsigned char numCornerNodes;
  unsigned char numPolygons;
  // The display polygons' node total for the beams, the point, the linear and the 2D
  // types; the surfaces' node total for the quadratic volume types. Element-face-node
  // results are sized by it, so it stays as it is.
  unsigned char numPolygonNodes;
  unsigned char numSurfaces;
  unsigned char numEdges;
  unsigned char isVolume;
  const char16_t* name;
  const char* keyword;
  const KxElementTypePolygon* polygons;        // null without polygons
  const KxElementTypeSurface* surfaces;        // null without surfaces
  const KxElementTypeSurface* cornerSurfaces;  // null without surfaces
  const KxElementTypeEdge* edges;              // null without edges
  // The code a binary KxF element group stores for the type; 999 for types it cannot
  // hold. Code 17 is read as "Beam" too, but written only as 1.
  int kxfCode;
};

extern const KxElementTypeInfo KxElementTypeTable[KX_ELEMENT_TYPE_COUNT];

KxString KxElementTypeGetName(int type);
// Exact, case-sensitive comparison of the whole text; 21 when no name matches.
int KxElementTypeFromName(const KxString& name);
KxString KxElementTypeGetKeyword(int type);
// Exact comparison; 22 when no keyword matches.
int KxElementTypeFromKeyword(const KxString& keyword);
// Sum of the full surfaces' node counts; 0 for types without surfaces.
int KxElementTypeGetNumSurfaceNodes(int type);
int KxElementTypeGetNumNodesOfSurface(int type, int surface);
// Entry k: the node total of surfaces 0..k-1. False for a type without surfaces (starts
// untouched) and when the array cannot be allocated (allocation-error flag set).
bool KxElementTypeGetSurfaceNodeStarts(int type, KxIntArray& starts);

#endif
