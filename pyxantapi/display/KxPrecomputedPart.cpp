/*
 * Builds a finished display part from face set, coordinates and result values that were read
 * ready-made. The inputs are checked first, then geometry, normals, edges and bounding boxes are
 * set in that order, and the optional fringes, contours and vectors come last. Held keeps each
 * shared object alive while the part is assembled, and the part itself sits in a unique_ptr, so an
 * early return leaves nothing half-built with the caller.
 */
#include "KxPrecomputedPart.h"

#include <cfloat>
#include <memory>
#include <new>

#include "KxArray.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"

namespace kxprecomputed {

// Holds one reference on a reference-counted object for the length of a scope, so that
// a failure part-way releases what the part did not take.
template <class T>
class Held {
 public:
  // m_p stays null when the allocation fails, so users test the holder before reaching through it.
  Held() : m_p(KxAllocationFailsNow() ? nullptr : new (std::nothrow) T)
  {
    KxRefCountClass::AddRef(m_p);
  }
  explicit Held(T* p) : m_p(p) { KxRefCountClass::AddRef(m_p); }
  ~Held() { KxRefCountClass::Release(m_p); }
  // A copied holder would release the same reference twice.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p;
};

// The edge types of the part's face set from its display nodes, as the part would
// classify them with the frame set's crease angle.
void UpdateEdges(KxPart& part)
{
  KxPartIFS* ifs = part.GetPartIFS();
  KxDisplayNodes* nodes = part.GetDisplayNodes();
  // Needs the face set and display nodes already attached to the part, and does nothing while the
  // face set is marked up to date.
  if (!ifs || !nodes || ifs->IsUpToDate()) return;
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  const KxPartNormalSettings angles =
      link ? link->GetNormalSettings(part.GetFrameSet()) : KxPartNormalSettings();
  ifs->UpdateEdgeTypes(*nodes, angles.creaseAngle, nullptr, 0);
  ifs->SetUpToDate(true);
}

}  // namespace kxprecomputed

// A null result with outOfRange still false means missing input or lack of memory; badNode is
// meaningful only when outOfRange is true.
KxPart* KxCreatePrecomputedPart(const KxPrecomputedPartData& data, bool* outOfRange, int* badNode)
{
  using kxprecomputed::Held;
  *outOfRange = false;
  *badNode = -1;
  Held<KxPartIFS> ifs(data.ifs);
  if (!ifs || !data.coordinates) return nullptr;
  std::unique_ptr<KxPart> part(KxAllocationFailsNow() ? nullptr
                                                      : new (std::nothrow) KxPart(data.ownerType));
  Held<KxDisplayNodes> displayNodes;
  Held<KxNodes> nodes(KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxNodes(false, false));
  if (!part || !displayNodes || !nodes) return nullptr;
  // The face set's references must name given nodes before anything reads coordinates
  // through them.
  if (const KxIntArray* connects = ifs->GetConnects()) {
    // Valid references run from 0 to count - 1: with 8 coordinates, a reference of 8 stops the
    // build and is reported in badNode.
    const int count = data.coordinates->GetCount();
    for (int i = 0; i < connects->GetCount(); i++)
      if ((*connects)[i] < 0 || (*connects)[i] >= count) {
        *outOfRange = true;
        *badNode = (*connects)[i];
        return nullptr;
      }
  }
  part->SetPartIFS(ifs.get());
  displayNodes->SetNodes(nodes.get());
  if (!nodes->SetCoordinates(*data.coordinates)) return nullptr;
  if (data.shape.constantNormals) {
    if (part->GetNumPolygons() > 0 &&
        !displayNodes->SetConstantNormal(data.shape.normal, part->GetNumPolygons()))
      return nullptr;
  } else {
    // Reads the coordinates through the display nodes, so it must follow SetCoordinates.
    ifs->ComputeNormals(displayNodes.get(), false, nullptr, FLT_MAX);
  }
  part->SetDisplayNodes(displayNodes.get());
  part->SetIndex(data.index);
  part->SetFrame(data.frame);
  // Without clearing this mark UpdateEdges could return at once and leave the edge types
  // uncomputed.
  ifs->SetUpToDate(false);
  kxprecomputed::UpdateEdges(*part);
  if (data.shape.transformation && !data.shape.transformation->IsIdentity())
    part->SetTransformationMatrix(data.shape.transformation);
  part->UpdateBoundingBoxes(true, true, true);
  if (data.hasFringes) {
    Held<KxPartScalarResult> shown;
    Held<KxDataPartScalarResult> values;
    if (!shown || !values) return nullptr;
    values->SetResultMapping(data.fringeMapping);
    if (data.fringes && !values->CopyValues(*data.fringes)) return nullptr;
    // The holders let go at the end of the block; from then on the part keeps the result, and the
    // result its values.
    shown->SetDataResult(values.get());
    shown->SetResultID(data.fringeKey);
    part->SetScalarResult(shown.get());
    part->UpdateScalarColors(false);
  }
  if (data.hasContours) {
    Held<KxPartContourLines> lines;
    Held<KxDataPartScalarResult> values;
    if (!lines || !values) return nullptr;
    values->SetResultMapping(1);
    if (data.contours && !values->CopyValues(*data.contours)) return nullptr;
    if (data.contourRanges) values->UpdateRanges();
    lines->SetDataResult(values.get());
    lines->SetResultID(data.contourKey);
    part->SetContourLines(lines.get());
    part->UpdateContourLines();
  }
  if (data.hasVectors) {
    Held<KxPartVectorResult> shown;
    Held<KxDataPartVectorResult> values;
    if (!shown || !values) return nullptr;
    if (data.vectors && !values->CopyVectors(*data.vectors)) return nullptr;
    if (data.vectorRanges) values->UpdateRanges();
    shown->SetDataResult(values.get());
    shown->SetResultID(data.vectorKey);
    // A negative index means the result was not stored, and the whole part is then given up.
    if (part->AddVectorResult(shown.get()) < 0) return nullptr;
  }
  // Ends the unique_ptr's ownership; the caller must delete the part.
  return part.release();
}
