// Surface intersectors: where a surface (a plane, or the iso-surface of a scalar result)
// cuts the elements of a FEM part. An intersector tells which corners of an element lie
// above the surface, which element edges are cut and where on each cut edge the surface
// passes, with the result values interpolated there. It builds no geometry: the FEM
// part's intersection-surface builder turns the cut edges of each element into one
// polygon whose corners follow the cut-edge order table below.
//
// Everything an intersector points at (value arrays, vectors, nodes) is borrowed: the
// caller keeps it alive while the intersector is used. Nothing changes after
// construction, and the per-element operations keep their scratch on the stack, so
// several threads may classify and cut different elements at once.
//
// No errors are reported: an index outside an array gives FLT_MAX (undefined) for that
// value, and the undefined vector for vectors.
#ifndef KXSURFACEINTERSECTOR_H
#define KXSURFACEINTERSECTOR_H

#include "KxBoundingBox.h"  // the caller's box is kept by value
#include "KxIntPair.h"      // result keys are held by value
#include "KxVector.h"       // the plane is held by value

class KxCutPlane;
class KxDataFEMElements;
class KxFloatArray;
class KxIsoSurface;
class KxNodes;
class KxVectorArray;

// Kinds returned by GetIntersectorType.
const int KX_INTERSECTOR_ISO_SURFACE = 1;
const int KX_INTERSECTOR_PLANE = 2;

// The cut-edge order table: row m belongs to the cut-edge mask m (bit k: edge k of the
// element type's edge list is cut) and lists the cut edges in the order in which their
// cut points become the polygon's corners, then -1. Where the cut edges of a
// tetrahedron, pentahedron or hexahedron form one closed loop over the element's faces,
// the row walks that loop; other rows list their bits in ascending order.
const int KX_CUT_EDGE_MASKS = 4096;
const int KX_CUT_EDGE_MAX = 12;
extern const int KxCutEdgeOrderTable[KX_CUT_EDGE_MASKS][KX_CUT_EDGE_MAX];
// Entry position (0..11) of row mask (0..4095); -1 past the row's last cut edge and for
// arguments outside those ranges.
int KxGetCutEdgeOrder(int mask, int position);

class KxSurfaceIntersector {
 public:
  // Value mappings: 1 per node, 2 per element, 3 per element node; any other value
  // gives no usable index (every such value is undefined). box null: the reset box.
  KxSurfaceIntersector(const KxResultID& fringeKey, const KxFloatArray* fringeValues,
                       int fringeMapping, const KxResultID& vectorKey, const KxVectorArray* vectors,
                       const KxResultID& contourKey, const KxFloatArray* contourValues,
                       int contourMapping, const KxNodes* nodes, const KxBoundingBox* box);
  virtual ~KxSurfaceIntersector();
  KxSurfaceIntersector(const KxSurfaceIntersector&) = delete;
  KxSurfaceIntersector& operator=(const KxSurfaceIntersector&) = delete;

  // The surface's normal when it has one; (0, 0, 0) here.
  virtual KxVector GetNormal() const;
  // Whether the builder orients each polygon by the summed edge directions; false here.
  virtual bool IsOriented() const;
  // KX_INTERSECTOR_ISO_SURFACE or KX_INTERSECTOR_PLANE.
  virtual int GetIntersectorType() const = 0;
  // Whether the node (with its fringe and contour value indices) lies strictly above the
  // surface: a node exactly on the surface counts as below.
  virtual bool IsNodeAbove(int node, int fringeIndex, int contourIndex) const = 0;
  // The number of cut edges of the element (0 when all corners lie on one side); bit k
  // of edgeMask (optional) is set for every cut edge k of the type's edge list.
  virtual int ClassifyElement(const KxDataFEMElements& elements, int element, int* edgeMask) const;
  // The cut of the edge from node A to node B with the values' indices at both ends:
  // the point, the interpolated fringe value, vector and contour value, a direction at
  // the point and the fraction t along the edge (0 at A). Every output may be null.
  virtual void ComputeEdgeIntersection(int nodeA, int nodeB, int fringeA, int fringeB, int contourA,
                                       int contourB, KxVector* point, float* fringeValue,
                                       KxVector* vector, float* contourValue, KxVector* direction,
                                       float* fraction) const = 0;
  // Whether the node and the value indices lie inside the arrays that exist.
  virtual bool IsValidIndex(int node, int fringeIndex, int contourIndex) const;

  // The caller's box when it was valid, else the box of all node coordinates; false only
  // without nodes.
  bool GetBoundingBox(KxBoundingBox& out) const;
  // 0 without nodes.
  int GetNumNodes() const;

  const KxFloatArray* GetFringeValues() const { return m_pFringeValues; }
  const KxFloatArray* GetContourValues() const { return m_pContourValues; }
  const KxVectorArray* GetVectors() const { return m_pVectors; }
  const KxResultID& GetFringeKey() const { return m_fringeKey; }
  const KxResultID& GetContourKey() const { return m_contourKey; }
  const KxResultID& GetVectorKey() const { return m_vectorKey; }
  int GetFringeMapping() const { return m_iFringeMapping; }
  int GetContourMapping() const { return m_iContourMapping; }
  const KxNodes* GetNodes() const { return m_pNodes; }

  // The index of a value for a mapping: the node for 1, the element for 2, the
  // connectivity position for 3, else -1.
  static int GetValueIndex(int mapping, int node, int element, int connectPosition);

 protected:
  // The node's coordinates; the caller checked the index.
  const KxVector& GetCoordinate(int node) const;
  // (1 - t) a + t b of the two entries when both lie in the array, else FLT_MAX.
  static float Interpolate(const KxFloatArray* values, int a, int b, float t);
  // The vectors at both nodes interpolated, or the undefined vector.
  KxVector InterpolateVector(int nodeA, int nodeB, float t) const;

 private:
  const KxFloatArray* m_pFringeValues;
  const KxFloatArray* m_pContourValues;
  const KxVectorArray* m_pVectors;
  KxResultID m_fringeKey;
  KxResultID m_contourKey;
  KxResultID m_vectorKey;
  int m_iFringeMapping;
  int m_iContourMapping;
  const KxNodes* m_pNodes;
  KxBoundingBox m_box;
};

// The iso-surface of a scalar result at one value. The iso values share the fringe
// mapping: the fringe index of a corner indexes both.
class KxIsoSurfaceIntersector : public KxSurfaceIntersector {
 public:
  // From the definition: the iso value, the iso result key, the contour and vector keys;
  // the fringe key is the iso result key when fringeValues is isoValues, else the
  // definition's mapped scalar key. A caller without colour values passes the iso values.
  KxIsoSurfaceIntersector(const KxIsoSurface& definition, const KxFloatArray* isoValues,
                          const KxFloatArray* fringeValues, int fringeMapping,
                          const KxVectorArray* vectors, const KxFloatArray* contourValues,
                          int contourMapping, const KxNodes* nodes, const KxBoundingBox* box);
  ~KxIsoSurfaceIntersector() override;

  KxVector GetNormal() const override;
  bool IsOriented() const override;
  int GetIntersectorType() const override;
  bool IsNodeAbove(int node, int fringeIndex, int contourIndex) const override;
  // The direction points from the lower towards the higher iso value.
  void ComputeEdgeIntersection(int nodeA, int nodeB, int fringeA, int fringeB, int contourA,
                               int contourB, KxVector* point, float* fringeValue, KxVector* vector,
                               float* contourValue, KxVector* direction,
                               float* fraction) const override;
  // Also requires fringe and iso values with the fringe index inside both.
  bool IsValidIndex(int node, int fringeIndex, int contourIndex) const override;

  float GetIsoValue() const { return m_fIsoValue; }
  const KxFloatArray* GetIsoValues() const { return m_pIsoValues; }
  const KxResultID& GetIsoKey() const { return m_isoKey; }

 private:
  float m_fIsoValue;
  const KxFloatArray* m_pIsoValues;
  KxResultID m_isoKey;
  KxVector m_normal;  // always (0, 0, 0): an iso-surface has no single normal
};

// A plane through a point with a normal (used as given, not normalised).
class KxPlaneIntersector : public KxSurfaceIntersector {
 public:
  // From the definition: point, normal and the mapped scalar, contour and vector keys.
  KxPlaneIntersector(const KxCutPlane& definition, const KxFloatArray* fringeValues,
                     int fringeMapping, const KxVectorArray* vectors,
                     const KxFloatArray* contourValues, int contourMapping, const KxNodes* nodes,
                     const KxBoundingBox* box);
  ~KxPlaneIntersector() override;

  KxVector GetNormal() const override;
  bool IsOriented() const override;
  int GetIntersectorType() const override;
  bool IsNodeAbove(int node, int fringeIndex, int contourIndex) const override;
  // The direction is the plane normal.
  void ComputeEdgeIntersection(int nodeA, int nodeB, int fringeA, int fringeB, int contourA,
                               int contourB, KxVector* point, float* fringeValue, KxVector* vector,
                               float* contourValue, KxVector* direction,
                               float* fraction) const override;

  const KxVector& GetPoint() const { return m_point; }
  float GetPlaneConstant() const { return m_fD; }

 private:
  KxVector m_point;
  KxVector m_normal;
  float m_fD;  // point . normal
};

#endif
