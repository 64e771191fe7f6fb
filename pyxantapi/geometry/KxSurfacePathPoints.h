// The points of a path over the surface of a display part, as a walk from polygon to
// polygon records them: each point's coordinates, where it lies in the part's topology
// (at a display node, on the edge between two nodes, or inside a polygon) and the
// polygons around it with their source elements. The whole path keeps a resampled copy
// of itself as samples. Also the small geometric routines of the walk.
//
// Per point k: node[k] is a display node or -1; edge nodes 2k and 2k + 1 are the edge's
// two nodes or (-1, -1); its neighbour polygons are polygons[first[k] ... first[k] +
// count[k] - 1], with the elements at the same positions. A point at a node lists all
// polygons using the node, one on an edge those sharing the edge, one inside a polygon
// that polygon.
#ifndef KXSURFACEPATHPOINTS_H
#define KXSURFACEPATHPOINTS_H

#include "KxArray.h"   // the parallel arrays are held by value
#include "KxVector.h"  // the crossing point is held by value

class KxSurfacePathPoints {
 public:
  // n = 0 only empties the arrays; otherwise room for n points (and 3n neighbours) is
  // made first. False when the room cannot be made.
  bool Reserve(int n);
  // Empties every array; the capacity is kept.
  void Clear();
  // Appends one point with its neighbours; false (nothing appended) when an array
  // cannot grow.
  bool AddPoint(const KxVector& point, int node, int edgeNodeA, int edgeNodeB, const int* polygons,
                const int* elements, int count);
  // Appends the other record's points with their neighbours, which keep addressing
  // their own polygons. False when an array cannot grow (the record is then emptied,
  // so that its arrays never disagree).
  bool Append(const KxSurfacePathPoints& other);
  // The points in reverse order; each edge keeps its node order, and the neighbour
  // lists stay where they are (the first-neighbour entries still address them).
  void Reverse();
  // Drops the last point but keeps its neighbour entries; a record too short to hold a
  // whole point is emptied.
  void RemoveLast();
  // Sum of the distances between consecutive points.
  float GetLength() const;

  int GetNumPoints() const { return m_points.GetCount(); }
  const KxVectorArray& GetPoints() const { return m_points; }
  const KxIntArray& GetEdgeNodes() const { return m_edgeNodes; }
  const KxIntArray& GetNodes() const { return m_nodes; }
  const KxIntArray& GetNeighbourCounts() const { return m_counts; }
  const KxIntArray& GetPolygons() const { return m_polygons; }
  const KxIntArray& GetElements() const { return m_elements; }
  const KxIntArray& GetFirstNeighbours() const { return m_first; }

 private:
  KxVectorArray m_points;
  KxIntArray m_edgeNodes;
  KxIntArray m_nodes;
  KxIntArray m_counts;
  KxIntArray m_polygons;
  KxIntArray m_elements;
  KxIntArray m_first;
};

// The path resampled: per sample its point, the path section (traverser) and segment it
// lies in, and its parameter along that segment (0 to 1).
class KxSurfacePathSamples {
 public:
  // Room for n entries in each array, all emptied.
  bool Reset(int n);
  bool Add(const KxVector& point, int section, int segment, float parameter);
  int GetNumSamples() const { return m_points.GetCount(); }
  const KxVectorArray& GetPoints() const { return m_points; }
  const KxIntArray& GetSections() const { return m_sections; }
  const KxIntArray& GetSegments() const { return m_segments; }
  const KxFloatArray& GetParameters() const { return m_parameters; }

 private:
  KxVectorArray m_points;
  KxIntArray m_sections;
  KxIntArray m_segments;
  KxFloatArray m_parameters;
};

// The walk's best candidate for crossing an edge; any real crossing scores above the
// reset score.
struct KxPathCrossing {
  int nodes[2] = {-1, -1};
  KxVector point{1e8f, 1e8f, 1e8f};
  float score = -3.4028235e38f;
  void Reset() { *this = KxPathCrossing(); }
};

// |a| x tolerance >= |a - b|: 0 equals only 0.
bool KxRelativeEqual(float a, float b, float tolerance);
// Parameters s and t of the closest points p + s d and q + t e of two lines with unit
// directions; false, writing nothing, for lines within 1e-6 of parallel. Either output
// may be null.
bool KxLineLineClosestParameters(const KxVector& p, const KxVector& d, const KxVector& q,
                                 const KxVector& e, float* s, float* t);
// Cotangent of the angle at q between q->r and q->p (infinite when the three points lie
// on one line).
float KxCotangentAt(const KxVector& p, const KxVector& q, const KxVector& r);

#endif
