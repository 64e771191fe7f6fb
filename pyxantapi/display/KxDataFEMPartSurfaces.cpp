// The intersection surface of a FEM part (the cut of a plane or an iso-surface through
// its elements) and the cut-plane and iso-surface parts built from it. Defined with the
// display layer because the outcome is a display part.
//
// Every element crossed by the surface gives one polygon through the cut points of its
// edges. Each edge is evaluated from its lower node index, so that two elements sharing
// an edge compute bit-identical points, and points are then merged through buckets keyed
// by the mesh node nearer to the cut. With TBB on, chunks of elements are cut in parallel
// in a pipeline whose last stage merges them in chunk order; without TBB the same chunks
// are cut and merged one after the other. Both give the same output in the same order.
#include "KxDataFEMPart.h"

#include <oneapi/tbb/parallel_pipeline.h>

#include <atomic>  // the pipeline's stop flag is shared by its first and last stage
#include <cfloat>  // FLT_MAX asks for the default crease angle
#include <cmath>   // acos
#include <memory>  // output arrays are held until handed over
#include <new>     // nothrow allocation

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxCutPlane.h"
#include "KxDataFEMElements.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxElementType.h"
#include "KxIsoSurface.h"
#include "KxNodes.h"
#include "KxOSort.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxSurfaceIntersector.h"
#include "KxTrace.h"

namespace {

const char* const kIsectFunction = "KxDataFEMPart::ComputeIntersectionSurface";
const char* const kIsectFile = "KxDataFEMPartSurfaces";
const int kIsectTokens = 10;
const int kIsectTokenElements = 10000;
const int kIsectSequentialChunk = 1000;

// A run of consecutive elements and the polygons cut from them. Points are per polygon
// corner, not yet merged; the connectivity indexes them.
struct KxIsectSurfToken {
  int first = 0;  // elements first .. last - 1
  int last = 0;
  bool failed = false;
  KxVectorArray points;
  KxIntArray connects;
  KxIntArray keys;  // merge key per point: the mesh node nearer to the cut
  KxUbyteArray sizes;
  KxIntArray elements;
  KxFloatArray fringe;
  KxVectorArray vectors;
  KxFloatArray contour;

  bool Reserve(int numPoints, int numPolygons, bool withFringe, bool withVectors, bool withContour)
  {
    auto reserve = [](KxArray& a, int n) { return a.GetCapacity() >= n || a.Resize(n); };
    return reserve(points, numPoints) && reserve(connects, numPoints) && reserve(keys, numPoints) &&
           reserve(sizes, numPolygons) && reserve(elements, numPolygons) &&
           (!withFringe || reserve(fringe, numPoints)) &&
           (!withVectors || reserve(vectors, numPoints)) &&
           (!withContour || reserve(contour, numPoints));
  }
  void Empty()
  {
    points.Remove(0);
    connects.Remove(0);
    keys.Remove(0);
    sizes.Remove(0);
    elements.Remove(0);
    fringe.Remove(0);
    vectors.Remove(0);
    contour.Remove(0);
    failed = false;
  }
};

// What one run reads (shared by every stage, never written by the cutting stage) and the
// merged output (written by the merging stage alone).
struct KxIsectSurfRun {
  const KxDataFEMElements* elements = nullptr;
  const KxSurfaceIntersector* intersector = nullptr;
  const unsigned char* flags = nullptr;
  unsigned char mask = 0;
  unsigned char value = 0;
  int numNodes = 0;
  int fringeMapping = 0;
  int contourMapping = 0;
  bool withFringe = false;
  bool withVectors = false;
  bool withContour = false;
  bool oriented = false;

  KxVectorArray* points = nullptr;
  KxIntArray* connects = nullptr;
  KxUbyteArray* sizes = nullptr;
  KxIntArray* polygonElements = nullptr;
  KxFloatArray* fringe = nullptr;
  KxVectorArray* vectors = nullptr;
  KxFloatArray* contour = nullptr;
  KxHash buckets;
  float tolerance = 0.0f;
};

// Unsigned angle between two directions; 0 when either has no length.
float KxIsectAngle(const KxVector& a, const KxVector& b)
{
  const float la = a.Length(), lb = b.Length();
  if (la <= 0.0f || lb <= 0.0f) return 0.0f;
  float c = a.Dot(b) / (la * lb);
  c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
  return std::acos(c);
}

// Cuts one element and appends its polygon to the token. False only when an append
// fails.
bool KxIsectCutElement(const KxIsectSurfRun& run, int e, KxIsectSurfToken& token)
{
  int mask = 0;
  if (run.intersector->ClassifyElement(*run.elements, e, &mask) <= 1) return true;
  const int type = run.elements->GetElementType(e);
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  const int start = run.elements->GetElementStart(e);
  const int* nodes = run.elements->GetElementNodes(e);

  KxVector points[KX_CUT_EDGE_MAX];
  int keys[KX_CUT_EDGE_MAX];
  float fringe[KX_CUT_EDGE_MAX];
  KxVector vectors[KX_CUT_EDGE_MAX];
  float contour[KX_CUT_EDGE_MAX];
  KxVector directionSum(0.0f, 0.0f, 0.0f);
  int n = 0;
  for (int i = 0; i < KX_CUT_EDGE_MAX; i++) {
    const int k = KxGetCutEdgeOrder(mask, i);
    if (k < 0) break;
    int localA = info.edges[k].first, localB = info.edges[k].second;
    int a = nodes[localA], b = nodes[localB];
    // A connectivity entry outside the node set gives no polygon rather than a read
    // outside the coordinates.
    if (a < 0 || a >= run.numNodes || b < 0 || b >= run.numNodes) return true;
    if (b < a) {
      const int node = a, local = localA;
      a = b;
      localA = localB;
      b = node;
      localB = local;
    }
    const int fringeA =
        KxSurfaceIntersector::GetValueIndex(run.fringeMapping, a, e, start + localA);
    const int fringeB =
        KxSurfaceIntersector::GetValueIndex(run.fringeMapping, b, e, start + localB);
    const int contourA =
        KxSurfaceIntersector::GetValueIndex(run.contourMapping, a, e, start + localA);
    const int contourB =
        KxSurfaceIntersector::GetValueIndex(run.contourMapping, b, e, start + localB);
    KxVector direction;
    float t = 0.0f;
    run.intersector->ComputeEdgeIntersection(
        a, b, fringeA, fringeB, contourA, contourB, &points[n],
        run.withFringe ? &fringe[n] : nullptr, run.withVectors ? &vectors[n] : nullptr,
        run.withContour ? &contour[n] : nullptr, &direction, &t);
    keys[n] = t < 0.5f ? a : b;
    directionSum += direction;
    n++;
  }
  if (n < 2) return true;

  // The corner order: table order, for pyramids by the angle about the first point (the
  // pyramid's edge numbering does not give a loop), reversed when the polygon faces
  // against the summed edge directions.
  int order[KX_CUT_EDGE_MAX];
  for (int i = 0; i < n; i++) order[i] = i;
  if (type == 19 || type == 20) {
    float angle[KX_CUT_EDGE_MAX];
    const KxVector reference = points[1] - points[0];
    for (int i = 1; i < n; i++) angle[i] = KxIsectAngle(points[i] - points[0], reference);
    for (int i = 2; i < n; i++)  // stable insertion sort
      for (int j = i; j > 1 && angle[order[j]] < angle[order[j - 1]]; j--) {
        const int swap = order[j];
        order[j] = order[j - 1];
        order[j - 1] = swap;
      }
  }
  if (run.oriented) {
    KxVector normal(0.0f, 0.0f, 0.0f);  // Newell's sum
    for (int i = 0; i < n; i++) {
      const KxVector& p = points[order[i]];
      const KxVector& q = points[order[(i + 1) % n]];
      normal +=
          KxVector((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
    }
    if (normal.Dot(directionSum) < 0.0f)
      for (int i = 0, j = n - 1; i < j; i++, j--) {
        const int swap = order[i];
        order[i] = order[j];
        order[j] = swap;
      }
  }

  const int base = token.points.GetCount();
  for (int i = 0; i < n; i++) {
    if (!token.points.Add(points[i]) || !token.keys.Add(keys[i])) return false;
    if (run.withFringe && !token.fringe.Add(fringe[i])) return false;
    if (run.withVectors && !token.vectors.Add(vectors[i])) return false;
    if (run.withContour && !token.contour.Add(contour[i])) return false;
  }
  for (int i = 0; i < n; i++)
    if (!token.connects.Add(base + order[i])) return false;
  return token.sizes.Add(static_cast<unsigned char>(n)) && token.elements.Add(e);
}

bool KxIsectCutChunk(const KxIsectSurfRun& run, KxIsectSurfToken& token)
{
  for (int e = token.first; e < token.last; e++) {
    if (run.flags && (run.flags[e] & run.mask) != run.value) continue;
    if (!KxIsectCutElement(run, e, token)) return false;
  }
  return true;
}

// Appends the token's polygons to the output, reusing an output point that lies within
// the tolerance of a point in the same bucket.
bool KxIsectMergeChunk(KxIsectSurfRun& run, const KxIsectSurfToken& token)
{
  const bool perPolygon = run.fringeMapping == 2;
  const bool perCorner = run.fringeMapping == 3;
  int c = 0;
  for (int p = 0; p < token.sizes.GetCount(); p++) {
    const int size = token.sizes[p];
    const int firstPoint = token.connects[c];
    for (int j = 0; j < size; j++, c++) {
      const int tp = token.connects[c];
      const KxVector& point = token.points[tp];
      const int key = token.keys[tp];
      int index = -1;
      for (const KxHashItem* item = run.buckets.m_ppBuckets[key]; item; item = item->m_pNext)
        if ((*run.points)[item->m_iValue].SquaredDistance(point) <= run.tolerance) {
          index = item->m_iValue;
          break;
        }
      if (index < 0) {
        index = run.points->GetCount();
        if (!run.points->Add(point) || !run.buckets.Insert(key, index)) return false;
        if (run.withVectors && !run.vectors->Add(token.vectors[tp])) return false;
        if (run.withContour && !run.contour->Add(token.contour[tp])) return false;
        if (run.withFringe && !perPolygon && !perCorner && !run.fringe->Add(token.fringe[tp]))
          return false;
      }
      if (!run.connects->Add(index)) return false;
      if (run.withFringe && perCorner && !run.fringe->Add(token.fringe[tp])) return false;
    }
    if (run.withFringe && perPolygon && !run.fringe->Add(token.fringe[firstPoint])) return false;
    if (!run.sizes->Add(token.sizes[p]) || !run.polygonElements->Add(token.elements[p]))
      return false;
  }
  return true;
}

// The pipeline's shared state: the ring of tokens, the next element to hand out and the
// stop flag set when a stage fails.
struct KxIsectPipeState {
  KxIsectSurfRun* run;
  KxIsectSurfToken* ring;
  int numElements;
  int next = 0;
  int issued = 0;
  std::atomic<bool> failed{false};
};

// Hands out the next chunk in a token of the ring. At most as many tokens are alive as
// the ring holds, and they leave the last (in-order) stage in the order they were
// handed out, so the slot reused here is always free.
class KxTBBIsectSurfInputFilter {
 public:
  explicit KxTBBIsectSurfInputFilter(KxIsectPipeState* state) : m_state(state) {}
  KxIsectSurfToken* operator()(oneapi::tbb::flow_control& control) const
  {
    KxIsectPipeState& s = *m_state;
    if (s.next >= s.numElements || s.failed.load()) {
      control.stop();
      return nullptr;
    }
    KxIsectSurfToken* token = &s.ring[s.issued++ % kIsectTokens];
    token->Empty();
    token->first = s.next;
    token->last =
        s.numElements - s.next < kIsectTokenElements ? s.numElements : s.next + kIsectTokenElements;
    s.next = token->last;
    const KxIsectSurfRun& run = *s.run;
    token->failed = !token->Reserve(kIsectTokenElements, kIsectTokenElements / 4, run.withFringe,
                                    run.withVectors, run.withContour);
    return token;
  }

 private:
  KxIsectPipeState* m_state;
};

class KxTBBIsectSurfWorkFilter {
 public:
  explicit KxTBBIsectSurfWorkFilter(const KxIsectSurfRun* run) : m_run(run) {}
  KxIsectSurfToken* operator()(KxIsectSurfToken* token) const
  {
    if (!token->failed) token->failed = !KxIsectCutChunk(*m_run, *token);
    return token;
  }

 private:
  const KxIsectSurfRun* m_run;
};

class KxTBBIsectSurfOutputFilter {
 public:
  explicit KxTBBIsectSurfOutputFilter(KxIsectPipeState* state) : m_state(state) {}
  void operator()(KxIsectSurfToken* token) const
  {
    if (m_state->failed.load()) return;
    if (token->failed || !KxIsectMergeChunk(*m_state->run, *token)) m_state->failed.store(true);
  }

 private:
  KxIsectPipeState* m_state;
};

bool KxIsectRunPipeline(KxIsectSurfRun& run, int numElements)
{
  std::unique_ptr<KxIsectSurfToken[]> ring(new (std::nothrow) KxIsectSurfToken[kIsectTokens]);
  if (!ring) return false;
  KxIsectPipeState state;
  state.run = &run;
  state.ring = ring.get();
  state.numElements = numElements;
  oneapi::tbb::task_group_context context;
  oneapi::tbb::parallel_pipeline(
      kIsectTokens,
      oneapi::tbb::make_filter<void, KxIsectSurfToken*>(oneapi::tbb::filter_mode::serial_in_order,
                                                        KxTBBIsectSurfInputFilter(&state)) &
          oneapi::tbb::make_filter<KxIsectSurfToken*, KxIsectSurfToken*>(
              oneapi::tbb::filter_mode::parallel, KxTBBIsectSurfWorkFilter(&run)) &
          oneapi::tbb::make_filter<KxIsectSurfToken*, void>(
              oneapi::tbb::filter_mode::serial_in_order, KxTBBIsectSurfOutputFilter(&state)),
      context);
  return !state.failed.load();
}

bool KxIsectRunSequential(KxIsectSurfRun& run, int numElements)
{
  const int chunk = numElements < kIsectSequentialChunk ? numElements : kIsectSequentialChunk;
  KxIsectSurfToken token;
  if (!token.Reserve(2 * chunk, chunk / 2 > 0 ? chunk / 2 : 1, run.withFringe, run.withVectors,
                     run.withContour))
    return false;
  for (int first = 0; first < numElements; first += chunk) {
    token.Empty();
    token.first = first;
    token.last = numElements - first < chunk ? numElements : first + chunk;
    if (!KxIsectCutChunk(run, token) || !KxIsectMergeChunk(run, token)) return false;
  }
  return true;
}

// The output arrays of one run; whatever is not handed to the display part goes with
// the holder.
struct KxIsectOutput {
  std::unique_ptr<KxVectorArray> points{new (std::nothrow) KxVectorArray};
  std::unique_ptr<KxIntArray> connects{new (std::nothrow) KxIntArray};
  std::unique_ptr<KxUbyteArray> sizes{new (std::nothrow) KxUbyteArray};
  std::unique_ptr<KxIntArray> elements{new (std::nothrow) KxIntArray};
  std::unique_ptr<KxFloatArray> fringe;
  std::unique_ptr<KxVectorArray> vectors;
  std::unique_ptr<KxFloatArray> contour;
};

// Cuts every element and merges the polygons into out. False on a failed allocation.
bool KxIsectComputePolygons(const KxDataFEMElements& elements,
                            const KxSurfaceIntersector& intersector, const unsigned char* flags,
                            unsigned char mask, unsigned char value, KxIsectOutput& out)
{
  KxIsectSurfRun run;
  run.elements = &elements;
  run.intersector = &intersector;
  run.flags = flags;
  run.mask = mask;
  run.value = value;
  run.numNodes = intersector.GetNumNodes();
  run.fringeMapping = intersector.GetFringeMapping();
  run.contourMapping = intersector.GetContourMapping();
  run.withFringe = intersector.GetFringeValues() != nullptr;
  run.withVectors = intersector.GetVectors() != nullptr;
  run.withContour = intersector.GetContourValues() != nullptr;
  run.oriented = intersector.IsOriented();
  if (run.withFringe) out.fringe.reset(new (std::nothrow) KxFloatArray);
  if (run.withVectors) out.vectors.reset(new (std::nothrow) KxVectorArray);
  if (run.withContour) out.contour.reset(new (std::nothrow) KxFloatArray);
  if (!out.points || !out.connects || !out.sizes || !out.elements ||
      (run.withFringe && !out.fringe) || (run.withVectors && !out.vectors) ||
      (run.withContour && !out.contour))
    return false;

  const int numElements = elements.GetNumElements();
  const int m = numElements / 10 > 10 ? numElements / 10 : 10;
  if (!out.points->Alloc(4 * m, 4 * m) || !out.connects->Alloc(4 * m, 4 * m) ||
      !out.sizes->Alloc(m, m) || !out.elements->Alloc(m, m) ||
      (out.fringe && !out.fringe->Alloc(4 * m, 4 * m)) ||
      (out.vectors && !out.vectors->Alloc(4 * m, 4 * m)) ||
      (out.contour && !out.contour->Alloc(4 * m, 4 * m)))
    return false;
  run.points = out.points.get();
  run.connects = out.connects.get();
  run.sizes = out.sizes.get();
  run.polygonElements = out.elements.get();
  run.fringe = out.fringe.get();
  run.vectors = out.vectors.get();
  run.contour = out.contour.get();

  if (run.numNodes <= 0 || numElements <= 0) return true;
  if (!run.buckets.Init(4 * m, run.numNodes)) return false;
  KxBoundingBox box;
  intersector.GetBoundingBox(box);
  const float reach = box.IsValid() ? box.GetDiagonal() * 1e-30f : 0.0f;
  run.tolerance = reach * reach;

  return KxAPIGetUseTBB() ? KxIsectRunPipeline(run, numElements)
                          : KxIsectRunSequential(run, numElements);
}

// A new display part of the owner type holding the intersector's surface through the
// elements that pass the definition's set filter; null when nothing was cut.
KxPart* KxIsectCreatePart(KxDataFEMPart& femPart, unsigned char ownerType,
                          KxSurfaceIntersector& intersector,
                          const KxSceneItemDefinition& definition, const unsigned char* flags,
                          const char* function)
{
  KxPart* part = new (std::nothrow) KxPart(ownerType);
  if (!part) {
    KxReportAllocError(function, kIsectFile, __LINE__);
    return nullptr;
  }
  if (!femPart.ComputeIntersectionSurface(part, &intersector, flags, definition.GetSetFilterMask(),
                                          definition.GetSetFilterValue())) {
    delete part;
    return nullptr;
  }
  return part;
}

}  // namespace

bool KxDataFEMPart::ComputeIntersectionSurface(KxPart* displayPart,
                                               KxSurfaceIntersector* intersector,
                                               const unsigned char* flags, unsigned char mask,
                                               unsigned char value)
{
  if (!displayPart || !intersector || !intersector->GetNodes()) return false;
  if (!m_pElements) return false;  // nothing to cut, so no polygon
  KxDebugTimer timer("KxDataFEMPart::ComputeIntersectionSurface()");
  timer.Start("starting");

  KxIsectOutput out;
  const bool cut = KxIsectComputePolygons(*m_pElements, *intersector, flags, mask, value, out);
  timer.PrintLapMs("find intersects and generate surface", true);
  if (!cut) return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
  const int numPolygons = out.sizes->GetCount();
  if (numPolygons == 0) return false;

  // Nodes and face set. A polygon the face set refuses takes its element or element-node
  // values along, so that the values stay aligned with the polygons.
  const int fringeMapping = intersector->GetFringeMapping();
  KxRefPtr<KxPartIFS> ifs(new (std::nothrow) KxPartIFS);
  if (!ifs || !ifs->Allocate(numPolygons, out.connects->GetCount(), true, 0, false, false, false))
    return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
  const int* connects = out.connects->GetData();
  int c = 0, kept = 0;
  for (int p = 0; p < numPolygons; p++) {
    const int size = (*out.sizes)[p];
    const int references = ifs->GetNumPolygonNodes();
    if (!ifs->AddPolygon(connects + c, size, (*out.elements)[p]) && out.fringe) {
      if (fringeMapping == 2) out.fringe->Remove(kept, 1);
      if (fringeMapping == 3) out.fringe->Remove(references, size);
    } else {
      kept++;
    }
    c += size;
  }
  KxVectorArray* points = out.points.release();
  KxRefPtr<KxNodes> nodes(new (std::nothrow) KxNodes(points, nullptr, nullptr));
  if (!nodes) {
    delete points;
    return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
  }
  timer.PrintLapMs("copy nodes and build IFS", true);

  KxRefPtr<KxDisplayNodes> displayNodes(new (std::nothrow) KxDisplayNodes);
  if (!displayNodes) return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
  displayNodes->SetNodes(nodes.get());
  bool normals;
  if (displayPart->GetOwnerType() == KX_PART_OWNER_CUT_PLANE) {
    KxVector normal = intersector->GetNormal();
    normal.Normalize();
    normals = displayNodes->SetConstantNormal(normal, ifs->GetNumPolygons());
  } else {
    normals = ifs->ComputeNormals(displayNodes.get(), false, nullptr, FLT_MAX);
  }
  if (!normals) return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);

  // Results.
  KxRefPtr<KxPartScalarResult> scalar;
  if (out.fringe) {
    KxRefPtr<KxDataPartScalarResult> data(new (std::nothrow) KxDataPartScalarResult);
    scalar = KxRefPtr<KxPartScalarResult>(new (std::nothrow) KxPartScalarResult);
    if (!data || !scalar) return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
    data->SetResultMapping(fringeMapping == 2 ? 6 : (fringeMapping == 3 ? 7 : 1));
    data->SetValues(out.fringe.release());
    data->RecomputeRanges();
    scalar->SetDataResult(data.get());
    scalar->SetResultID(intersector->GetFringeKey());
  }
  KxRefPtr<KxPartContourLines> contourLines;
  if (out.contour) {
    KxRefPtr<KxDataPartScalarResult> data(new (std::nothrow) KxDataPartScalarResult);
    contourLines = KxRefPtr<KxPartContourLines>(new (std::nothrow) KxPartContourLines);
    if (!data || !contourLines) return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
    data->SetResultMapping(1);
    data->SetValues(out.contour.release());
    data->RecomputeRanges();
    contourLines->SetDataResult(data.get());
    contourLines->SetResultID(intersector->GetContourKey());
  }
  KxRefPtr<KxPartVectorResult> vectorResult;
  if (out.vectors) {
    KxRefPtr<KxDataPartVectorResult> data(new (std::nothrow) KxDataPartVectorResult);
    vectorResult = KxRefPtr<KxPartVectorResult>(new (std::nothrow) KxPartVectorResult);
    if (!data || !vectorResult) return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
    data->SetResultMapping(1);
    data->SetVectors(out.vectors.release());
    data->RecomputeRanges();
    vectorResult->SetDataResult(data.get());
    vectorResult->SetResultID(intersector->GetVectorKey());
  }

  // The part changes only from here on; the one step that can fail comes first.
  if (vectorResult && displayPart->AddVectorResult(vectorResult.get()) < 0)
    return KxReportAllocError(kIsectFunction, kIsectFile, __LINE__);
  displayPart->SetDisplayNodes(displayNodes.get());
  displayPart->SetPartIFS(ifs.get());
  if (scalar) displayPart->SetScalarResult(scalar.get());
  if (contourLines) displayPart->SetContourLines(contourLines.get());
  timer.PrintElapsedMs("total");
  return true;
}

KxPart* KxDataFEMPart::CreateCutPlanePart(const KxCutPlane& definition, int valueMapping,
                                          const KxNodes* nodes, const unsigned char* flags,
                                          const KxFloatArray* mappedValues,
                                          const KxVectorArray* vectors, int contourMapping,
                                          const KxFloatArray* contourValues)
{
  if (!m_pNodes || !nodes || !nodes->GetCoordinates()) return nullptr;
  KxPlaneIntersector intersector(definition, mappedValues, valueMapping, vectors, contourValues,
                                 contourMapping, nodes, nullptr);
  return KxIsectCreatePart(*this, KX_PART_OWNER_CUT_PLANE, intersector, definition, flags,
                           "KxDataFEMPart::CreateCutPlanePart");
}

KxPart* KxDataFEMPart::CreateIsoSurfacePart(const KxIsoSurface& definition, int isoMapping,
                                            const KxNodes* nodes, const KxFloatArray* isoValues,
                                            const unsigned char* flags,
                                            const KxFloatArray* mappedValues,
                                            const KxVectorArray* vectors, int contourMapping,
                                            const KxFloatArray* contourValues)
{
  if (!m_pNodes || !nodes || !nodes->GetCoordinates() || !isoValues) return nullptr;
  KxIsoSurfaceIntersector intersector(definition, isoValues,
                                      mappedValues ? mappedValues : isoValues, isoMapping, vectors,
                                      contourValues, contourMapping, nodes, nullptr);
  return KxIsectCreatePart(*this, KX_PART_OWNER_ISO_SURFACE, intersector, definition, flags,
                           "KxDataFEMPart::CreateIsoSurfacePart");
}
