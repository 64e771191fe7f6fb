/*
 * Builds a polyline over part surfaces through a list of selected way points and derives samples
 * along it. Set-up stores the way points; each neighbouring pair is then resolved to two ends, and
 * two walks step towards each other from them. Their point lists become the segments, which are
 * put in path order, freed of doubled junction points and copied into the path points. Samples
 * come last, because they refer to segments and points by index and must be rebuilt whenever those
 * lists change. A failed set-up leaves an empty path but keeps the way points.
 */
#include "KxSurfacePath.h"

#include <cmath>

#include "KxDisplaySceneItems.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxIFSTraverser.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"

namespace {

// The most samples a path is cut into.
constexpr int kxsurfpath_MaxSamples = 2049;

// Current (displaced when shown) node position in the part's displayed place.
bool kxsurfpath_NodePosition(const KxPart& part, int node, KxVector& out)
{
  // A false return comes before the output is written, so the caller's point stays as it was. The
  // part matrix is applied after the displacement; without one the coordinates already are the
  // displayed place.
  const KxVectorArray* coordinates = part.GetCurrentNodeCoordinates();
  if (!coordinates || node < 0 || node >= coordinates->GetCount()) return false;
  out = (*coordinates)[node];
  if (const KxMatrix4* matrix = part.GetTransformationMatrix()) out.Transform(*matrix);
  return true;
}

// Mean of the polygon's node positions, in the displayed place.
bool kxsurfpath_PolygonCentre(const KxPart& part, int polygon, KxVector& out)
{
  const KxPartIFS* ifs = part.GetPartIFS();
  if (!ifs || polygon < 0 || polygon >= ifs->GetNumPolygons()) return false;
  const int count = ifs->GetPolygonNodeCount(polygon);
  const int* nodes = ifs->GetPolygonNodes(polygon);
  if (count <= 0 || !nodes) return false;
  KxVector sum;
  for (int i = 0; i < count; i++) {
    KxVector p;
    // One node without a position fails the whole polygon, since a mean over the remaining nodes
    // would be a shifted centre.
    if (!kxsurfpath_NodePosition(part, nodes[i], p)) return false;
    sum += p;
  }
  out = sum * (1.0f / float(count));
  return true;
}

}  // namespace

KxSurfacePath::KxSurfacePath() : KxErrorBase(true) {}

KxSurfacePath::~KxSurfacePath() = default;

// Kind 0 marks a state without a usable set-up, which stops SetUseIntersectionPoints from
// recomputing. The frame set is only forgotten here, not destroyed.
void KxSurfacePath::Reset()
{
  m_bUseIntersectionPoints = false;
  m_bSamplingEnabled = false;
  m_iNumSamples = 100;
  m_dSampleSpacing = -1.0;
  m_iSelectionType = 0;
  m_wayPoints.clear();
  m_pFrameSet = nullptr;
  ClearPath();
}

// Drops results only: the way points, their kind and the frame set survive, so the same path can
// be computed again.
void KxSurfacePath::ClearPath()
{
  DeleteSegments();
  m_samples.Reset(0);
  m_pathPoints.Remove(0);
}

void KxSurfacePath::DeleteSegments()
{
  m_segments.clear();
}

// Takes ownership in every case and nulls the caller's pointer. A walk without points is destroyed
// on return, so each stored segment starts with at least one point, which the junction test in
// ComputePath relies on.
void KxSurfacePath::AddSegment(KxIFSTraverser*& segment)
{
  std::unique_ptr<KxIFSTraverser> owned(segment);
  segment = nullptr;
  if (owned && owned->GetPoints().GetNumPoints() > 0) m_segments.push_back(std::move(owned));
}

KxIFSTraverser* KxSurfacePath::GetSegment(int index) const
{
  return index >= 0 && index < GetNumSegments() ? m_segments[index].get() : nullptr;
}

// The part index counts within its owner: the frame itself, or the cut plane or iso surface that
// the part type item selects. Every index is checked against the present counts, because way
// points are kept while the frame set may change; a stale or unknown reference gives null.
KxPart* KxSurfacePath::GetItemPart(const KxSelectItem& item, KxFrameSet* frameSet)
{
  if (!frameSet || item.frame.iIdx < 0 || item.frame.iIdx >= frameSet->GetNumFrames())
    return nullptr;
  KxFrame* frame = frameSet->GetFrame(item.frame.iIdx);
  if (!frame) return nullptr;
  const int partIndex = item.part.iIdx;
  const int owner = item.partTypeItem.iIdx;
  const KxDisplayPartsItem* ownerItem = nullptr;
  switch (item.ubPartType) {
    case KX_PART_OWNER_FRAME:
      return partIndex >= 0 && partIndex < frame->GetNumParts() ? frame->GetPart(partIndex)
                                                                : nullptr;
    case KX_PART_OWNER_CUT_PLANE:
      if (owner >= 0 && owner < frame->GetNumDisplayCutPlanes())
        ownerItem = frame->GetDisplayCutPlane(owner);
      break;
    case KX_PART_OWNER_ISO_SURFACE:
      if (owner >= 0 && owner < frame->GetNumDisplayIsoSurfaces())
        ownerItem = frame->GetDisplayIsoSurface(owner);
      break;
    default:
      return nullptr;
  }
  if (!ownerItem || partIndex < 0 || partIndex >= ownerItem->GetNumParts()) return nullptr;
  return ownerItem->GetPart(partIndex);
}

bool KxSurfacePath::SetupFromSelection(KxFrameSet* frameSet, int selectionType,
                                       const std::vector<KxSelectItem>& items, bool compute)
{
  // Stored before anything can fail, since GetEnds looks the parts up through this member.
  m_pFrameSet = frameSet;
  // The items may be the path's own way points (a repeated set-up).
  std::vector<KxSelectItem> copy(items);
  // Swapping in a copy matters when the argument is m_wayPoints itself, as in
  // SetUseIntersectionPoints.
  m_wayPoints.swap(copy);
  if (m_wayPoints.size() < 2) {
    m_iSelectionType = 0;
    SetError(KX_LOC("KxSurfacePath::SetupFromSelection()"), KX_ERR_SURFACE_PATH_TOO_FEW,
             "A surface path could not be established:\n\nAt least two nodes or elements must be "
             "selected.");
  } else {
    m_iSelectionType = selectionType;
    switch (selectionType) {
      case KX_SELECT_NODE:
      case KX_SELECT_POLYGON:
      case KX_SELECT_ELEMENT:
      case KX_SELECT_ELEMENT_NODE:
      case KX_SELECT_3D_COORDINATE:
        // A failed computation keeps the kind, so switching the intersection points can try again
        // with the same way points. With compute off the input is just stored: the path is cleared
        // and false returned without an error being set.
        if (compute && ComputePath()) return true;
        break;
      default:
        m_iSelectionType = 0;
        SetError(KX_LOC("KxSurfacePath::SetupFromSelection()"), KX_ERR_SURFACE_PATH_UNSUITABLE,
                 "A surface path could not be established:\n\nThe current set of selections is "
                 "not suitable as input.");
        break;
    }
  }
  ClearPath();
  return false;
}

// The new setting is kept even when false is returned; true means that a path was recomputed with
// it. Without way points or a valid kind it just waits for the next set-up.
bool KxSurfacePath::SetUseIntersectionPoints(bool on)
{
  if (m_bUseIntersectionPoints == on) return false;
  m_bUseIntersectionPoints = on;
  if (m_pFrameSet && !m_wayPoints.empty() && m_iSelectionType != 0)
    return SetupFromSelection(m_pFrameSet, m_iSelectionType, m_wayPoints, true);
  return false;
}

bool KxSurfacePath::SetSamplingEnabled(bool on)
{
  if (m_bSamplingEnabled == on) return false;
  m_bSamplingEnabled = on;
  UpdateSamples();
  return true;
}

// Values below 3 select an automatic count in ResampleEquidistant. While sampling is off the
// number is stored, but the samples stay one per path point.
bool KxSurfacePath::SetNumSamples(int n)
{
  if (m_iNumSamples == n) return false;
  m_iNumSamples = n;
  UpdateSamples();
  return true;
}

// Expects out.part to be set already and fills in the start node, polygon and point. The picked
// intersection points are used only if both ends of the pair have a polygon, so the two ends of a
// pair follow the same rule.
bool KxSurfacePath::GetEnd(const KxSelectItem& item, bool bothHavePolygons, End& out) const
{
  const KxPart& part = *out.part;
  switch (m_iSelectionType) {
    case KX_SELECT_NODE:
    case KX_SELECT_ELEMENT_NODE:
      out.node = item.node.iIdx;
      if (m_bUseIntersectionPoints && bothHavePolygons) {
        out.polygon = item.iPolygonIdx;
        out.point = item.intersectPoint;
        return true;
      }
      // Polygon -1 makes the walk start from the node itself, even if the item carries a polygon.
      out.polygon = -1;
      return kxsurfpath_NodePosition(part, out.node, out.point);
    case KX_SELECT_POLYGON:
      out.node = item.node.iIdx;
      out.polygon = item.iPolygonIdx;
      if (m_bUseIntersectionPoints && bothHavePolygons) {
        out.point = item.intersectPoint;
        return out.polygon >= 0;
      }
      return kxsurfpath_PolygonCentre(part, out.polygon, out.point);
    case KX_SELECT_ELEMENT:
    case KX_SELECT_3D_COORDINATE: {
      out.node = item.node.iIdx;
      out.polygon = item.iPolygonIdx;
      // An element picked without a polygon needs a start on the surface. Node and polygon are
      // replaced together, so that the node belongs to the chosen polygon.
      if (out.polygon < 0) {
        // The element's first polygon in this part, and that polygon's first node.
        KxIntArray polygons;
        if (part.GetElementPolygons(item.element.iIdx, polygons) <= 0) return false;
        out.polygon = polygons[0];
        const KxPartIFS* ifs = part.GetPartIFS();
        if (!ifs || ifs->GetPolygonNodeCount(out.polygon) <= 0) return false;
        out.node = ifs->GetPolygonNodes(out.polygon)[0];
      }
      // A 3D coordinate is its picked point whatever the switch says; an undefined point fails the
      // end instead of starting a walk nowhere.
      if (m_iSelectionType == KX_SELECT_3D_COORDINATE ||
          (m_bUseIntersectionPoints && bothHavePolygons)) {
        out.point = item.intersectPoint;
        return !out.point.IsUndefined();
      }
      return kxsurfpath_PolygonCentre(part, out.polygon, out.point);
    }
    default:
      return false;
  }
}

bool KxSurfacePath::GetEnds(const KxSelectItem& a, const KxSelectItem& b, End& ea, End& eb)
{
  // Both parts are resolved first because GetEnd dereferences them without a check.
  ea.part = GetItemPart(a, m_pFrameSet);
  eb.part = GetItemPart(b, m_pFrameSet);
  const bool bothHavePolygons = a.iPolygonIdx >= 0 && b.iPolygonIdx >= 0;
  if (ea.part && eb.part && GetEnd(a, bothHavePolygons, ea) && GetEnd(b, bothHavePolygons, eb))
    return true;
  return SetError(KX_LOC("KxSurfacePath::ComputePath()"), KX_ERR_SURFACE_PATH_UNSUITABLE,
                  "A surface path could not be established:\n\nThe current set of selections is "
                  "not suitable as input.");
}

// Works through the way points pair by pair. An early failure leaves the segments of earlier pairs
// in place; SetupFromSelection clears them.
bool KxSurfacePath::ComputePath()
{
  if (m_wayPoints.size() < 2) return false;
  ClearPath();

  for (size_t i = 0; i + 1 < m_wayPoints.size(); i++) {
    End ea, eb;
    if (!GetEnds(m_wayPoints[i], m_wayPoints[i + 1], ea, eb)) return false;
    std::unique_ptr<KxIFSTraverser> forward(
        new KxIFSTraverser(ea.part, ea.node, ea.polygon, ea.point, eb.point, false));
    std::unique_ptr<KxIFSTraverser> backward(
        new KxIFSTraverser(eb.part, eb.node, eb.polygon, eb.point, ea.point, true));
    // Each walk aims at the other's current position; a walk that stopped waits for the
    // other. Every walk stops after a number of moves bounded by its mesh.
    int rf = KX_TRAVERSE_MOVED, rb = KX_TRAVERSE_MOVED;
    while (rf == KX_TRAVERSE_MOVED || rb == KX_TRAVERSE_MOVED) {
      if (rf == KX_TRAVERSE_MOVED) {
        // The target is renewed before every step because the other walk has moved since. The
        // forward walk steps first, so the backward one already aims at its new position.
        forward->SetTarget(backward->GetPosition());
        rf = forward->TraverseStep();
      }
      if (rb == KX_TRAVERSE_MOVED) {
        backward->SetTarget(forward->GetPosition());
        rb = backward->TraverseStep();
      }
    }
    // Only a failure of both walks is examined here. Differing error codes or a missing neighbour
    // end the computation; with the same other code on both sides, the two partial walks may still
    // be joined across a small gap.
    if (rf == KX_TRAVERSE_FAILED && rb == KX_TRAVERSE_FAILED) {
      const int cf = forward->GetErrorCode(), cb = backward->GetErrorCode();
      if (cf != cb || cf == KX_ERR_TRAVERSE_NO_ADJACENT) {
        if (cf == KX_ERR_TRAVERSE_NO_ADJACENT || cb == KX_ERR_TRAVERSE_NO_ADJACENT)
          return SetError(KX_LOC("KxSurfacePath::ComputePath()"), KX_ERR_SURFACE_PATH_CONSTRUCTION,
                          "An error occurred while constructing a surface path,\nplease contact "
                          "the support if this happens frequently.");
        return SetError(KX_LOC("KxSurfacePath::ComputePath()"), KX_ERR_SURFACE_PATH_FAILED,
                        "A surface path could not be established:\n\nA not further specified "
                        "error occured.");
      }
      forward->TrimAfterError();
      backward->TrimAfterError();
      const KxSurfacePathPoints& pf = forward->GetPoints();
      const KxSurfacePathPoints& pb = backward->GetPoints();
      // Two walks that kept no point cannot be joined at all.
      const bool joinable = pf.GetNumPoints() > 0 && pb.GetNumPoints() > 0;
      const float gap =
          joinable ? (pf.GetPoints()[pf.GetNumPoints() - 1] - pb.GetPoints()[pb.GetNumPoints() - 1])
                         .Length()
                   : 0.0f;
      // The gap is measured between the last kept points and compared with 15 percent of the
      // walked length. With walks of length 6 and 4, a gap of 1.4 is bridged by a straight piece
      // and one of 1.6 is an error.
      if (!joinable || gap > 0.15f * (pf.GetLength() + pb.GetLength()))
        return SetError(KX_LOC("KxSurfacePath::ComputePath()"), KX_ERR_SURFACE_PATH_GAP,
                        "A gap between two path segments was too large.\n\nAdd more way points "
                        "to facilitate traversal along complex surfaces and surface holes\nIf "
                        "you plot across parts, select at least one item on each part "
                        "contributing to the length plot path.");
    }
    KxIFSTraverser* f = forward.release();
    KxIFSTraverser* b = backward.release();
    AddSegment(f);
    AddSegment(b);
  }

  // Backward walks began at the later way point, so their points are turned round to make all
  // segments run from the first way point to the last. This must precede the junction test, which
  // compares a segment's last point with the next one's first.
  for (auto& segment : m_segments)
    if (segment->IsReverse()) segment->GetPoints().Reverse();

  // Where two segments meet in the same place of the same part, the point is kept once.
  for (size_t s = 0; s < m_segments.size(); s++) {
    KxSurfacePathPoints& t = m_segments[s]->GetPoints();
    if (s + 1 < m_segments.size() && t.GetNumPoints() > 0) {
      const KxSurfacePathPoints& u = m_segments[s + 1]->GetPoints();
      const int last = t.GetNumPoints() - 1;
      // Edge nodes are stored in pairs, point k at 2k and 2k+1. The same edge may be listed in
      // either direction, so 7,9 and 9,7 count as equal.
      const KxIntArray& te = t.GetEdgeNodes();
      const KxIntArray& ue = u.GetEdgeNodes();
      const bool sameEdge = (te[2 * last] == ue[0] && te[2 * last + 1] == ue[1]) ||
                            (te[2 * last] == ue[1] && te[2 * last + 1] == ue[0]);
      if (u.GetNumPoints() > 0 &&
          m_segments[s]->GetPart()->GetPartID().b == m_segments[s + 1]->GetPart()->GetPartID().b &&
          u.GetNodes()[0] == t.GetNodes()[last] && sameEdge &&
          t.GetPoints()[last].RelativeEqual(u.GetPoints()[0], 1e-5f))
        t.RemoveLast();
    }
    for (int k = 0; k < t.GetNumPoints(); k++)
      if (!m_pathPoints.Add(t.GetPoints()[k]))
        return SetAllocError(KX_LOC("KxSurfacePath::ComputePath()"));
  }

  // Removing a junction point can empty a segment that had just one. Such segments go before
  // sampling, because samples store segment indices and ResampleEquidistant reads the first point
  // of segment 0.
  std::vector<std::unique_ptr<KxIFSTraverser>> kept;
  for (auto& segment : m_segments)
    if (segment->GetPoints().GetNumPoints() > 0) kept.push_back(std::move(segment));
  m_segments.swap(kept);

  UpdateSamples();
  ClearError();
  return true;
}

void KxSurfacePath::UpdateSamples()
{
  if (m_bSamplingEnabled) {
    ResampleEquidistant();
    return;
  }
  m_samples.Reset(m_pathPoints.GetCount());
  m_dSampleSpacing = -1.0;
  // Each sample is its path point itself (fraction 0 along the piece that starts there).
  for (int s = 0; s < GetNumSegments(); s++) {
    const KxSurfacePathPoints& points = m_segments[s]->GetPoints();
    for (int k = 0; k < points.GetNumPoints(); k++)
      if (!m_samples.Add(points.GetPoints()[k], s, k, 0.0f)) return;
  }
}

// Walks the path once and drops a sample at each multiple of the spacing, carrying the leftover
// length across points and segments. Each sample keeps the segment and index of its piece's start
// and the fraction along that piece.
void KxSurfacePath::ResampleEquidistant()
{
  m_samples.Reset(0);
  if (m_segments.empty()) return;

  // The pieces of the path: from each point to the next, across segment junctions.
  double length = 0.0;
  float shortest = 0.0f;
  const KxVector* previous = nullptr;
  for (const auto& segment : m_segments) {
    const KxVectorArray& points = segment->GetPoints().GetPoints();
    for (int k = 0; k < points.GetCount(); k++) {
      if (previous) {
        const float d = (points[k] - *previous).Length();
        length += d;
        // Pieces of zero length are passed over, as the automatic count divides by the shortest
        // one.
        if (d > 0.0f && (shortest == 0.0f || d < shortest)) shortest = d;
      }
      previous = &points[k];
    }
  }
  const KxVector& first = m_segments[0]->GetPoints().GetPoints()[0];
  if (!(length > 0.0) || !(shortest > 0.0f)) {
    // A path without length is one sample.
    m_dSampleSpacing = 0.0;
    m_samples.Reset(1);
    m_samples.Add(first, 0, 0, 0.0f);
    return;
  }
  long long n = m_iNumSamples;
  // Automatic count: about two samples for the shortest piece. A length of 10 with a shortest
  // piece of 4 gives floor(10 / 2) + 1 = 6 samples, 2 apart.
  if (n < 3) n = (long long)std::floor(length / (0.5 * double(shortest))) + 1;
  if (n > kxsurfpath_MaxSamples) n = kxsurfpath_MaxSamples;
  if (n < 2) n = 2;
  m_dSampleSpacing = length / double(n - 1);
  if (!m_samples.Reset(int(n))) return;
  m_samples.Add(first, 0, 0, 0.0f);

  double walked = 0.0;  // since the last sample
  int lastSegment = 0, lastPoint = 0;
  previous = nullptr;
  int ps = 0, pk = 0;  // segment and index of the piece's start
  for (int s = 0; s < GetNumSegments(); s++) {
    const KxVectorArray& points = m_segments[s]->GetPoints().GetPoints();
    for (int k = 0; k < points.GetCount(); k++) {
      if (previous) {
        const KxVector& p = *previous;
        const KxVector& q = points[k];
        const double d = (q - p).Length();
        if (d > 0.0) {
          // Example with length 10, 5 samples and spacing 2.5, in pieces of 4 and 6. The first
          // piece gets one sample at 2.5 / 4 = 0.625 and leaves 1.5. The second reaches 7.5, so
          // three samples fall at 1 / 6, 3.5 / 6 and 6 / 6.
          const double e = walked + d;
          const long long count = (long long)std::floor(e / m_dSampleSpacing);
          for (long long i = 1; i <= count && m_samples.GetNumSamples() < n; i++) {
            double f = (double(i) * m_dSampleSpacing - walked) / d;
            // Rounding can push the fraction slightly past either end, which would place the
            // sample off its piece.
            f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
            m_samples.Add(p + (q - p) * float(f), ps, pk, float(f));
          }
          walked = e - double(count) * m_dSampleSpacing;
          if (walked < 0.0) walked = 0.0;
        }
        lastSegment = ps;
        lastPoint = pk;
      }
      previous = &points[k];
      ps = s;
      pk = k;
    }
  }
  // The last sample is the last path point, on the piece that ends there.
  const KxVector& end = *previous;
  // Rounding decides whether the loop already placed a sample at the very end. If not, the end
  // point is appended; if so, it replaces that sample, so the path's exact end is always the last
  // one and the count stays n.
  if (m_samples.GetNumSamples() < n) {
    m_samples.Add(end, lastSegment, lastPoint, 1.0f);
  } else {
    // Exactly n: the last one becomes the end point.
    KxSurfacePathSamples trimmed;
    trimmed.Reset(int(n));
    const int keep = int(n) - 1;
    for (int i = 0; i < keep; i++)
      trimmed.Add(m_samples.GetPoints()[i], m_samples.GetSections()[i], m_samples.GetSegments()[i],
                  m_samples.GetParameters()[i]);
    trimmed.Add(end, lastSegment, lastPoint, 1.0f);
    m_samples = trimmed;
  }
}
