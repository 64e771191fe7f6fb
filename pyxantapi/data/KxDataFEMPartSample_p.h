#pragma once
// Locating points in the elements of a FEM part and interpolating the part's results
// there; shared by the point sampler and the resampling onto display parts.
#include "KxVector.h"  // vectors are returned by value

class KxDataFEMElements;
class KxDataFEMPart;
class KxDataPartScalarResult;
class KxDataPartVectorResult;
class KxIntArray;
class KxMatrix4;
class KxNodes;
class KxVectorArray;

// One entry per point (taken through transform first when given): the element that holds
// it, or a negative number. With sourceNodes null or the part's own nodes, and a search
// tree on the part, the tree answers point by point (-1 for none); otherwise the element
// block locates all points at once in the source coordinates (-999 outside the box of all
// nodes). False without elements or source nodes, or on an allocation failure.
bool KxLocatePointsInFEMPart(const KxDataFEMPart& part, const KxVectorArray& points,
                             const KxMatrix4* transform, const KxNodes* sourceNodes,
                             KxIntArray& elementOfPoint);

// The scalar at a point of element e, by the result's mapping: per node and per element
// node the inverse-distance interpolation over the element's first 16 nodes (power mode
// as for KxInverseDistanceInterpolate), per element the element's value, any other
// mapping FLT_MAX. Undefined values take no part; FLT_MAX when none is defined or the
// element names a node beyond the coordinates.
float KxSampleScalarInElement(const KxDataFEMElements& elements, int e,
                              const KxVectorArray& coordinates,
                              const KxDataPartScalarResult& scalar, int powerMode,
                              const KxVector& point);
// The node vectors (own, or node-averaged for other mappings) interpolated in the same
// way; the undefined vector when there are none.
KxVector KxSampleVectorInElement(const KxDataFEMElements& elements, int e,
                                 const KxVectorArray& coordinates,
                                 const KxDataPartVectorResult& vectors, int powerMode,
                                 const KxVector& point);
