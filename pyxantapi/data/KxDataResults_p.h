// Helpers shared by the result sources: undefined tests, the item layout of the element
// mappings and the walk that hands every (item, node) contribution of a result to a
// callback, which the scalar and vector node averages share.
#ifndef KXDATARESULTS_P_H
#define KXDATARESULTS_P_H

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxElementType.h"
#include "KxIFS.h"
#include "KxMath.h"
#include "KxRange.h"

namespace kxres {

const char kResultsFile[] = "KxODataResults";

inline bool IsDefined(float v)
{
  return !(v > KX_FLOAT_UNDEFINED_LIMIT);
}
inline bool IsDefined(const KxVector& v)
{
  return !v.IsUndefined();
}

// Takes ownership of a new array, deleting the one held (nothing for the same pointer).
template <class A>
void ReplaceOwned(A*& held, A* given)
{
  if (given == held) return;
  delete held;
  held = given;
}
// The same, except that null empties the held array instead (for arrays that always exist).
template <class A>
void ReplaceOrEmpty(A*& held, A* given)
{
  if (given)
    ReplaceOwned(held, given);
  else
    held->Free();
}

// The range a display asks for with a mapping: the value range for the result's own
// mapping, the node-average range for 1 (per node), otherwise an empty one.
inline KxFloatRangeID& RangeForMapping(KxFloatRangeID& out, int mapping, int own,
                                       const KxFloatRangeID& values,
                                       const KxFloatRangeID& nodeAverages)
{
  if (mapping == own)
    out = values;
  else if (mapping == 1)
    out = nodeAverages;
  else
    out.Reset();
  return out;
}

// The first face of an element in the face numbering (faces of elements 0 .. e-1); taken
// from the face starts while the block has them, else summed from the types.
inline int FirstFace(const KxDataFEMElements& elements, int element)
{
  if (elements.HasNeighbourInformation()) return elements.GetElementSurfaceStartIndex(element);
  int sum = 0;
  for (int e = 0; e < element; e++) sum += elements.GetNumElementSurfaces(e);
  return sum;
}

// Where an element's items start and how many there are, for mappings 2 to 5; false for
// other mappings.
inline bool ElementItems(const KxDataFEMElements& elements, int mapping, int element, int* start,
                         int* count)
{
  switch (mapping) {
    case 2:
      *start = element;
      *count = 1;
      return true;
    case 3:
      *start = elements.GetElementStart(element);
      *count = elements.GetNumElementNodes(element);
      return true;
    case 4:
      *start = FirstFace(elements, element);
      *count = elements.GetNumElementSurfaces(element);
      return true;
    case 5:
      *start = elements.GetElementSurfaceNodeOffset(element, 0);
      *count = elements.GetNumElementSurfaceNodes(element);
      return true;
    default:
      return false;
  }
}

// Calls add(value, node) for every contribution of a result with the mapping (2 to 5) and
// numValues items to a node below numNodes. get(item) gives a pointer to the item's value,
// or null when the item is to be left out; it is asked once per item, and the value is
// held in a local while it is added to the item's nodes. Items past numValues and
// connectivity entries outside 0 .. numNodes - 1 give nothing.
template <class Get, class Add>
void WalkElementItems(const KxDataFEMElements& elements, int mapping, int numValues, int numNodes,
                      Get get, Add add)
{
  const int numElements = elements.GetNumElements();
  const int* connects = elements.GetConnectivity().GetData();
  const int connectCount = elements.GetConnectivity().GetCount();
  const int* types = elements.GetElementTypes();
  const int common = elements.GetCommonElementType();
  auto inside = [numNodes](int node) { return unsigned(node) < unsigned(numNodes); };
  if (mapping == 3) {
    // Item k is connectivity entry k.
    const int n = numValues < connectCount ? numValues : connectCount;
    for (int k = 0; k < n; k++)
      if (inside(connects[k]))
        if (const auto* v = get(k)) add(*v, connects[k]);
    return;
  }
  if (mapping == 2) {
    // The element's nodes follow each other in the connectivity: a running position
    // saves reading the start indices.
    const int n = numValues < numElements ? numValues : numElements;
    const int commonNodes = KxElementTypeTable[common].numNodes;
    for (int e = 0, r = 0; e < n; e++) {
      const int count = types ? KxElementTypeTable[types[e]].numNodes : commonNodes;
      if (r + count > connectCount) return;
      if (const auto* v = get(e)) {
        const auto value = *v;
        for (int j = r; j < r + count; j++)
          if (inside(connects[j])) add(value, connects[j]);
      }
      r += count;
    }
    return;
  }
  int r = 0;  // running item position
  for (int e = 0; e < numElements; e++) {
    const KxElementTypeInfo& info = KxElementTypeTable[types ? types[e] : common];
    const int start = elements.GetElementStart(e);
    if (start < 0 || start + info.numNodes > connectCount) {
      // A block whose starts run past its connectivity: nothing more to read safely.
      return;
    }
    const int* nodes = connects + start;
    for (int k = 0; k < info.numSurfaces; k++) {
      const KxElementTypeSurface& surface = info.surfaces[k];
      if (r >= numValues) return;
      if (mapping == 4) {
        if (const auto* v = get(r)) {
          const auto value = *v;
          for (int l = 0; l < surface.numNodes; l++)
            if (inside(nodes[surface.nodes[l]])) add(value, nodes[surface.nodes[l]]);
        }
        r++;
      } else {  // 5
        for (int l = 0; l < surface.numNodes; l++, r++)
          if (r < numValues && inside(nodes[surface.nodes[l]]))
            if (const auto* v = get(r)) add(*v, nodes[surface.nodes[l]]);
      }
    }
  }
}

// The same over a face set: mapping 6 per polygon, 7 per polygon node.
template <class Get, class Add>
void WalkPolygonItems(const KxIFS& ifs, int mapping, int numValues, int numNodes, Get get, Add add)
{
  const int* connects = ifs.GetConnects().GetData();
  const int connectCount = ifs.GetNumConnects();
  auto inside = [numNodes](int node) { return unsigned(node) < unsigned(numNodes); };
  if (mapping == 7) {
    const int n = numValues < connectCount ? numValues : connectCount;
    for (int k = 0; k < n; k++)
      if (inside(connects[k]))
        if (const auto* v = get(k)) add(*v, connects[k]);
    return;
  }
  const int numPolygons = ifs.GetNumPolygons() < numValues ? ifs.GetNumPolygons() : numValues;
  for (int p = 0; p < numPolygons; p++) {
    const int start = ifs.GetPolygonStart(p);
    const int count = ifs.GetPolygonNodeCount(p);
    if (start < 0 || start + count > connectCount) continue;
    if (const auto* v = get(p)) {
      const auto value = *v;
      for (int l = 0; l < count; l++)
        if (inside(connects[start + l])) add(value, connects[start + l]);
    }
  }
}

}  // namespace kxres

#endif
