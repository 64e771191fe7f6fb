#pragma once
// A display part of a scene item that a file stores ready-made (a cut plane, cut
// surface, iso-surface or iso-volume piece): a reader gathers the face set, the node
// coordinates and the result values its blocks hold, and the part is built from them
// as the frame would have built it, with normals, edges, bounding boxes and results.
#include "KxIntPair.h"  // KxResultID
#include "KxVector.h"

class KxFloatArray;
class KxFrame;
class KxMatrix4;
class KxPart;
class KxPartIFS;
class KxVectorArray;

// What the item's definition adds to the shape of its parts.
struct KxPrecomputedPartShape {
  // `normal` for every node and polygon (none without polygons) instead of normals
  // computed from the face set with the default crease angle.
  bool constantNormals = false;
  KxVector normal;
  const KxMatrix4* transformation = nullptr;  // kept unless null or the identity
};

struct KxPrecomputedPartData {
  KxPrecomputedPartData(unsigned char owner, const KxVectorArray* nodes,
                        const KxPrecomputedPartShape& partShape, KxFrame* itemFrame, int itemIndex)
      : ownerType(owner), coordinates(nodes), shape(partShape), frame(itemFrame), index(itemIndex)
  {}
  unsigned char ownerType = 0;
  KxPartIFS* ifs = nullptr;  // a new face set; the part takes a reference
  const KxVectorArray* coordinates = nullptr;
  KxPrecomputedPartShape shape;
  KxFrame* frame = nullptr;
  int index = -1;
  // Each result is added when its flag is set; a null array leaves it without values.
  bool hasFringes = false;
  const KxFloatArray* fringes = nullptr;
  int fringeMapping = 1;
  KxResultID fringeKey;
  bool hasContours = false;
  const KxFloatArray* contours = nullptr;  // per node
  KxResultID contourKey;
  bool contourRanges = false;  // value range computed
  bool hasVectors = false;
  const KxVectorArray* vectors = nullptr;
  KxResultID vectorKey;
  bool vectorRanges = false;
};

// The new part (the caller owns it), or null: with `outOfRange` set when a face-set
// reference (`badNode`) names no given node, else when memory ran out or the face set
// or coordinates are missing.
KxPart* KxCreatePrecomputedPart(const KxPrecomputedPartData& data, bool* outOfRange, int* badNode);
