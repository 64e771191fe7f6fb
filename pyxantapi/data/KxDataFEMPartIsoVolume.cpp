// The outer skin of an iso-volume: where the region between two iso values meets the
// boundary of the mesh (or, for values per element, the faces between elements inside and
// outside the region). The two iso-surfaces that close the region are cut elsewhere.
#include <cfloat>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxElementType.h"
#include "KxMath.h"
#include "KxNodes.h"

namespace {

// One point of a boundary triangle with what it carries.
struct KxIsoBandCorner {
  KxVector point;
  float iso = FLT_MAX;
  float colour = FLT_MAX;
  KxVector vector;
};

// A value by its mapping: 1 the node's, 2 the element's, 3 the one at the connectivity
// position; FLT_MAX for other mappings and positions past the values.
float kxisoband_Value(const KxFloatArray* values, int mapping, int node, int element,
                      int connectPosition)
{
  if (!values) return FLT_MAX;
  const int i = mapping == 1 ? node : mapping == 2 ? element : mapping == 3 ? connectPosition : -1;
  return i >= 0 && i < values->GetCount() ? (*values)[i] : FLT_MAX;
}

// Below the band -1, inside 0, above 1. An undefined value lies above every band.
int kxisoband_Side(float v, float lower, float upper)
{
  return v < lower ? -1 : (v > upper ? 1 : 0);
}

// The run's inputs and the growing outputs.
struct KxIsoBandRun {
  const KxVector* coordinates = nullptr;
  int numNodes = 0;
  int isoMapping = 1;
  int colourMapping = 1;
  float lower = 0.0f;
  float upper = 0.0f;
  const KxFloatArray* isoValues = nullptr;
  const KxFloatArray* colourValues = nullptr;
  const KxVectorArray* vectors = nullptr;
  KxVectorArray* points = nullptr;
  KxFloatArray* colourOut = nullptr;
  KxVectorArray* vectorsOut = nullptr;
  KxIntArray* elements = nullptr;
  bool ok = true;

  KxIsoBandCorner Corner(int node, int element, int connectPosition) const
  {
    KxIsoBandCorner c;
    c.point = coordinates[node];
    c.iso = kxisoband_Value(isoValues, isoMapping, node, element, connectPosition);
    if (colourOut)
      c.colour = kxisoband_Value(colourValues, colourMapping, node, element, connectPosition);
    if (vectorsOut) {
      if (vectors && node < vectors->GetCount())
        c.vector = (*vectors)[node];
      else
        c.vector.SetUndefined();
    }
    return c;
  }

  void Add(const KxIsoBandCorner& c)
  {
    ok = ok && points->Add(c.point);
    if (colourOut) ok = ok && colourOut->Add(c.colour);
    if (vectorsOut) ok = ok && vectorsOut->Add(c.vector);
  }

  void AddTriangle(const KxIsoBandCorner& a, const KxIsoBandCorner& b, const KxIsoBandCorner& c,
                   int element)
  {
    Add(a);
    Add(b);
    Add(c);
    ok = ok && elements->Add(element);
  }

  // The point where the edge i-j reaches the bound, measured from the corner with the
  // smaller value, so that both triangles of a shared edge cut it at the same point.
  KxIsoBandCorner Cut(const KxIsoBandCorner& i, const KxIsoBandCorner& j, float bound) const
  {
    const KxIsoBandCorner* d = &j;
    const KxIsoBandCorner* other = &i;
    // Equal values: the fraction 1 from the second corner lands on the first.
    double f = 1.0;
    if (i.iso != j.iso) {
      if (i.iso < j.iso) {
        d = &i;
        other = &j;
      }
      // In double: the differences of extreme values must not overflow.
      f = (double(bound) - double(d->iso)) / (double(other->iso) - double(d->iso));
    }
    const float t = float(f);
    KxIsoBandCorner c;
    c.point = d->point + (other->point - d->point) * t;
    c.iso = bound;
    if (colourOut)
      c.colour = d->colour > KX_FLOAT_UNDEFINED_LIMIT || other->colour > KX_FLOAT_UNDEFINED_LIMIT
                     ? FLT_MAX
                     : float(d->colour + (double(other->colour) - d->colour) * f);
    if (vectorsOut) {
      if (d->vector.IsUndefined() || other->vector.IsUndefined())
        c.vector.SetUndefined();
      else
        c.vector = d->vector + (other->vector - d->vector) * t;
    }
    return c;
  }

  // The part of the triangle inside the band, in the triangle's own turning sense, fanned
  // from an inside corner when it keeps one.
  void ClipTriangle(const KxIsoBandCorner* c, int element)
  {
    int side[3];
    for (int k = 0; k < 3; k++) side[k] = kxisoband_Side(c[k].iso, lower, upper);
    if (side[0] == 0 && side[1] == 0 && side[2] == 0) {
      AddTriangle(c[0], c[1], c[2], element);
      return;
    }
    if (side[0] == side[1] && side[1] == side[2]) return;  // all below or all above

    KxIsoBandCorner polygon[5];
    int n = 0, start = -1;
    for (int k = 0; k < 3; k++) {
      const KxIsoBandCorner& p = c[k];
      const KxIsoBandCorner& q = c[(k + 1) % 3];
      const int sp = side[k], sq = side[(k + 1) % 3];
      if (sp == 0) {
        if (start < 0) start = n;
        polygon[n++] = p;
      }
      if (sp < sq) {  // rising: lower bound first
        if (sp < 0) polygon[n++] = Cut(p, q, lower);
        if (sq > 0) polygon[n++] = Cut(p, q, upper);
      } else if (sp > sq) {  // falling: upper bound first
        if (sp > 0) polygon[n++] = Cut(p, q, upper);
        if (sq < 0) polygon[n++] = Cut(p, q, lower);
      }
    }
    if (start < 0) start = 0;
    for (int k = 1; k + 1 < n; k++)
      AddTriangle(polygon[start], polygon[(start + k) % n], polygon[(start + k + 1) % n], element);
  }
};

}  // namespace

bool KxDataFEMPart::ComputeIsoVolumeBoundarySurface(
    const KxNodes& nodes, int isoMapping, float lower, float upper, int colourMapping,
    const KxFloatArray* isoValues, const KxFloatArray* colourValues, const KxVectorArray* vectors,
    KxVectorArray& points, KxFloatArray* colourOut, KxVectorArray* vectorsOut,
    KxIntArray& triangleElements) const
{
  if (!m_pElements || !isoValues) return false;
  const KxDataFEMElements& elements = *m_pElements;
  const int length = elements.GetNumElementNodes(-1);
  if (length < 3) return false;
  const KxVectorArray* coordinates = nodes.GetCoordinates();
  if (!coordinates) return false;

  KxIsoBandRun run;
  run.coordinates = coordinates->GetData();
  run.numNodes = coordinates->GetCount();
  run.isoMapping = isoMapping;
  run.colourMapping = colourMapping;
  run.lower = lower;
  run.upper = upper;
  run.isoValues = isoValues;
  run.colourValues = colourValues;
  run.vectors = vectors;
  run.points = &points;
  run.colourOut = colourValues ? colourOut : nullptr;
  run.vectorsOut = vectors ? vectorsOut : nullptr;
  run.elements = &triangleElements;
  if (!points.Alloc(length) || (run.colourOut && !run.colourOut->Alloc(length)) ||
      (run.vectorsOut && !run.vectorsOut->Alloc(length)) || !triangleElements.Alloc(length / 3))
    return KxReportAllocError("KxDataFEMPart::ComputeIsoVolumeBoundarySurface()",
                              "KxODataFEMGeometry", __LINE__);

  // Without neighbours every face would count as boundary, and the faces between two
  // elements would be drawn inside the volume. The block builds them once; asking under
  // its lock also makes arrays that another thread just built safe to read.
  const bool withNeighbours = m_pElements->ComputeNeighbourInformation();
  const int* neighbours = withNeighbours ? elements.GetNeighbours()->GetData() : nullptr;
  const int* faceStarts = withNeighbours ? elements.GetFaceStarts()->GetData() : nullptr;

  const bool perElement = isoMapping == 2;
  for (int e = 0; e < elements.GetNumElements() && run.ok; e++) {
    const int type = elements.GetElementType(e);
    if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT) continue;
    const KxElementTypeInfo& info = KxElementTypeTable[type];
    if (info.numSurfaces <= 1 || !info.surfaces) continue;
    const int* elementNodes = elements.GetElementNodes(e);
    if (!elements.HasElementNodesInRange(e, run.numNodes)) continue;
    const int first = elements.GetElementStart(e);
    const float own = perElement ? kxisoband_Value(isoValues, 2, -1, e, -1) : 0.0f;
    if (perElement && kxisoband_Side(own, lower, upper) != 0) continue;

    for (int f = 0; f < info.numSurfaces; f++) {
      const KxElementTypeSurface& surface = info.surfaces[f];
      if (surface.numNodes < 3) continue;
      const int neighbour = neighbours ? neighbours[faceStarts[e] + f] : -1;
      if (perElement) {
        if (neighbour >= 0 &&
            kxisoband_Side(kxisoband_Value(isoValues, 2, -1, neighbour, -1), lower, upper) == 0)
          continue;
      } else if (neighbour >= 0) {
        continue;
      }

      KxIsoBandCorner corners[8];
      bool allInside = true;
      for (int k = 0; k < surface.numNodes; k++) {
        const int local = surface.nodes[k];
        corners[k] = run.Corner(elementNodes[local], e, first + local);
        if (kxisoband_Side(corners[k].iso, lower, upper) != 0) allInside = false;
      }
      for (int k = 1; k + 1 < surface.numNodes; k++) {
        if (perElement || allInside) {
          run.AddTriangle(corners[0], corners[k], corners[k + 1], e);
        } else {
          const KxIsoBandCorner triangle[3] = {corners[0], corners[k], corners[k + 1]};
          run.ClipTriangle(triangle, e);
        }
      }
    }
  }
  if (!run.ok)
    return KxReportAllocError("KxDataFEMPart::ComputeIsoVolumeBoundarySurface()",
                              "KxODataFEMGeometry", __LINE__);
  return true;
}
