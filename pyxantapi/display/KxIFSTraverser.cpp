/*
 * Walks over one part's polygon mesh from a start point toward a target, one move per TraverseStep
 * call. A step gathers the polygons around the current node, looks for an edge aligned with the
 * direction and for a crossing out of a candidate polygon, and accepts whichever ends nearer to
 * the target. Accepting records the place being left before node, edge and position change,
 * because the record is built from neighbour lists that still belong to the old place. Each change
 * of position or target renews the direction, and a zero direction is the signal for arrival.
 */
#include "KxIFSTraverser.h"

#include <cmath>

#include "KxPart.h"
#include "KxPartIFS.h"

namespace {

// One minus the cosine of 3.5 degrees: an edge within that angle of the direction
// counts as pointing at the target.
constexpr float kxtrav_AlignTolerance = 0.0018652016f;
// A crossing nearer to a node than this share of its edge's length snaps to the node.
constexpr float kxtrav_SnapShare = 0.02f;
constexpr float kxtrav_MinProjection = 1e-6f;
// Cosine slack of the exit-edge test, some tens of float steps near 1.
constexpr float kxtrav_CornerSlack = 1e-5f;

KxVector kxtrav_Unit(const KxVector& v)
{
  KxVector u = v;
  u.Normalize();  // zero for a vector without length
  return u;
}

}  // namespace

bool KxFindExitEdge(const KxVector& c, const KxVector& d, const int* nodes,
                    const KxVector* positions, int count, int excludedA, int excludedB, int* first,
                    int* second, KxVector* point)
{
  if (count <= 0 || !nodes || !positions) return false;
  for (int k = 0; k < count; k++) {
    const int k2 = (k + 1) % count;
    const int a = nodes[k], b = nodes[k2];
    // An edge that c lies on must be left out by its nodes: seen from c its ends point opposite
    // ways, so u1.u2 is -1, the bisector vanishes and the angle test below can pass whatever d is.
    if ((a == excludedA && b == excludedB) || (a == excludedB && b == excludedA)) continue;
    const KxVector& pa = positions[k];
    const KxVector& pb = positions[k2];
    // An end at c has no direction from c. For a walk standing on a node this drops the two edges
    // that meet there and leaves the opposite ones.
    if (pa.RelativeEqual(c, 1e-6f) || pb.RelativeEqual(c, 1e-6f)) continue;
    const KxVector u1 = kxtrav_Unit(pa - c);
    const KxVector u2 = kxtrav_Unit(pb - c);
    // The root below is the cosine of half the angle between u1 and u2, so the test asks whether d
    // is no further from the bisector than the edge's ends are. For ends 90 degrees apart it is
    // 0.707: a direction 30 degrees off the bisector (0.866) passes, one 60 degrees off (0.5) does
    // not. This needs d of unit length and in the polygon's plane.
    const KxVector bisector = kxtrav_Unit(u1 + u2);
    // The direction lies within the angle the edge spans as seen from c. A ray through a
    // corner lies on the border of both edges at that corner, where rounding can put it
    // outside each of them: the slack lets the first of the two take it (the crossing is
    // then the corner itself), instead of ending the walk with no way out.
    if (!(std::sqrt((u1.Dot(u2) + 1.0f) * 0.5f) <= bisector.Dot(d) + kxtrav_CornerSlack)) continue;
    // With e of unit length, t is a distance along the edge from pa. For c at the origin, d along
    // (1, 0.5, 0), pa (1, 0, 0) and pb (1, 2, 0), t is 0.5 and the point (1, 0.5, 0).
    const KxVector e = kxtrav_Unit(pb - pa);
    float t = 0.0f;  // stays 0 for an edge parallel to the ray
    KxLineLineClosestParameters(c, d, pa, e, nullptr, &t);
    if (first) *first = k;
    if (second) *second = k2;
    if (point) *point = pa + e * t;
    return true;
  }
  return false;
}

KxIFSTraverser::KxIFSTraverser(KxPart* part, int startNode, int startPolygon, const KxVector& start,
                               const KxVector& target, bool reverse)
    : KxErrorBase(false),
      m_pPart(part),
      m_pIFS(part ? part->GetPartIFS() : nullptr),
      m_pCoordinates(part ? part->GetCurrentNodeCoordinates() : nullptr),
      m_bReverse(reverse),
      m_start(start),
      m_target(target),
      m_position(start),
      m_iNode(startNode),
      m_iPolygon(startPolygon)
{
  m_matrix.SetIdentity();
  const KxMatrix4* matrix = part ? part->GetTransformationMatrix() : nullptr;
  if (matrix && !matrix->IsIdentity()) {
    m_bHasMatrix = true;
    m_matrix = *matrix;
  }
  if (m_pIFS) {
    // Computed in long long so that the product cannot overflow before the cap; 300 references
    // allow 1216 moves.
    const long long references = m_pIFS->GetNumPolygonNodes();
    const long long limit = 4 * references + 16;
    m_iMoveLimit = limit > 0x3fffffff ? 0x3fffffff : int(limit);
  }
  KxVector node;
  m_bOnNode = GetNodePosition(startNode, node) && start.RelativeEqual(node, 1e-6f);
  UpdateDirection();
}

KxIFSTraverser::~KxIFSTraverser() = default;

// The result refers to one of the two arguments, so both must stay alive while it is used. Without
// a matrix out is left untouched.
const KxVector& KxIFSTraverser::TransformPoint(const KxVector& in, KxVector& out) const
{
  if (!m_bHasMatrix) return in;
  out = in;
  out.Transform(m_matrix);
  return out;
}

bool KxIFSTraverser::GetNodePosition(int node, KxVector& out) const
{
  if (!m_pCoordinates || node < 0 || node >= m_pCoordinates->GetCount()) return false;
  out = (*m_pCoordinates)[node];
  if (m_bHasMatrix) out.Transform(m_matrix);
  return true;
}

// The normal is not normalized: its length grows with the sides at the first corner, so larger
// polygons weigh more when normals are added. Sides of length 1 at a right angle give length 1,
// sides of length 2 give 4. A polygon of two nodes gives zero, as its second and last node
// coincide.
KxVector KxIFSTraverser::GetPolygonNormal(int polygon) const
{
  if (!m_pIFS || polygon < 0 || polygon >= m_pIFS->GetNumPolygons()) return KxVector();
  const int count = m_pIFS->GetPolygonNodeCount(polygon);
  const int* nodes = m_pIFS->GetPolygonNodes(polygon);
  KxVector p0, p1, pn;
  if (count < 2 || !nodes || !GetNodePosition(nodes[0], p0) || !GetNodePosition(nodes[1], p1) ||
      !GetNodePosition(nodes[count - 1], pn))
    return KxVector();
  return (p1 - p0).Cross(pn - p0);
}

int KxIFSTraverser::GetPartIDForMessages() const
{
  return m_pPart ? m_pPart->GetPartID().b : -1;
}

int KxIFSTraverser::GetOtherEdgeNode() const
{
  return m_aiEdge[0] == m_iNode ? m_aiEdge[1] : m_aiEdge[0];
}

void KxIFSTraverser::SetTarget(const KxVector& target)
{
  m_target = target;
  UpdateDirection();
}

// Sets a zero direction on arrival, which TraverseStep tests for. Since the accept methods record
// the old position first, the second condition compares the last move with the distance left:
// after a move of length 10, anything closer than 0.01 counts as arrived.
void KxIFSTraverser::UpdateDirection()
{
  const int recorded = m_points.GetNumPoints();
  if (m_target.RelativeEqual(m_position, 1e-4f) ||
      (recorded > 0 && (m_points.GetPoints()[recorded - 1] - m_position).Length() >
                           1000.0f * (m_target - m_position).Length())) {
    m_direction = KxVector();
    return;
  }
  m_direction = kxtrav_Unit(m_target - m_position);
}

bool KxIFSTraverser::CollectNodeNeighbours()
{
  m_neighbourNodes.Remove(0);
  m_neighbourPolygons.Remove(0);
  m_nodePolygons.Remove(0);
  if (!m_pIFS || m_iNode < 0) return false;
  if (m_neighbourNodes.GetCapacity() < 8 &&
      !(m_neighbourNodes.Resize(8) && m_neighbourPolygons.Resize(8) && m_nodePolygons.Resize(8)))
    return false;
  const int numPolygons = m_pIFS->GetNumPolygons();
  for (int p = 0; p < numPolygons; p++) {
    const int d = m_pIFS->GetPolygonNodeCount(p);
    const int* nodes = m_pIFS->GetPolygonNodes(p);
    if (d <= 0 || !nodes) continue;
    int c = 0;
    while (c < d && nodes[c] != m_iNode) c++;
    if (c == d) continue;
    // Each polygon adds two entries, its next and its previous node. For nodes (7, 4, 9, 2) and
    // current node 4, c is 1 and the entries are 9 and 7. Adding d keeps the index from going
    // negative at c = 0. A neighbour across an edge shared by two polygons therefore appears
    // twice, which the edge searches rely on.
    if (!m_nodePolygons.Add(p) || !m_neighbourNodes.Add(nodes[(c + 1) % d]) ||
        !m_neighbourPolygons.Add(p) || !m_neighbourNodes.Add(nodes[(c - 1 + d) % d]) ||
        !m_neighbourPolygons.Add(p))
      return false;
  }
  return m_nodePolygons.GetCount() > 0;
}

int KxIFSTraverser::FindAlignedEdge() const
{
  if (!m_bOnNode) return -1;
  int best = -1;
  float bestScore = 0.0f;
  const int entries = m_neighbourNodes.GetCount();
  for (int i = 0; i < entries; i++) {
    KxVector neighbour;
    if (!GetNodePosition(m_neighbourNodes[i], neighbour)) continue;
    const KxVector u = kxtrav_Unit(neighbour - m_position);
    const float e = u.Dot(m_direction);
    // The first entry within the tolerance wins at once, without comparing the rest. An edge 2
    // degrees off differs from 1 by 0.0006 and is taken; at 5 degrees the difference is 0.0038 and
    // the projected test follows.
    if (std::fabs(e - 1.0f) <= kxtrav_AlignTolerance) return i;

    // Otherwise the edge may still point at the target as the direction lies in the
    // surface: the plane of the entry's polygon, averaged with the polygon across the edge.
    const int polygon = m_neighbourPolygons[i];
    if (m_pIFS->GetPolygonNodeCount(polygon) <= 2) continue;
    KxVector n = GetPolygonNormal(polygon);
    for (int j = 0; j < entries; j++)
      if (j != i && m_neighbourNodes[j] == m_neighbourNodes[i]) {
        n += GetPolygonNormal(m_neighbourPolygons[j]);
        break;
      }
    n.Normalize();
    // A target off the polygon's plane tilts the direction out of the surface. With normal (0, 0,
    // 1), an edge along x and direction (0.8, 0, 0.6), e is only 0.8, but the projection points
    // exactly along the edge.
    KxVector p = m_direction;
    if (!p.ProjectOntoPlane(n, kxtrav_MinProjection)) continue;
    p.Normalize();
    if (std::fabs(p.Dot(u) - 1.0f) > kxtrav_AlignTolerance) continue;
    // Projected matches are all close to 1, so the unprojected cosine ranks them and favours the
    // edge that departs least from the straight line.
    if (best < 0 || e > bestScore) {
      best = i;
      bestScore = e;
    }
  }
  return best;
}

void KxIFSTraverser::FindEdgePiercing(KxPathCrossing& out)
{
  out.Reset();
  if (!m_pIFS) return;
  KxIntArray candidates;
  if (m_bOnNode) {
    candidates.AddGrow(m_nodePolygons);
  } else if (m_aiEdge[0] >= 0) {
    // On an edge, the polygons to go on through are those around the current node that also have
    // the edge's other end as a neighbour.
    const int other = GetOtherEdgeNode();
    for (int i = 0; i < m_neighbourNodes.GetCount(); i++) {
      if (m_neighbourNodes[i] != other) continue;
      const int polygon = m_neighbourPolygons[i];
      // A two-node polygon enters the same neighbour twice and would otherwise be listed twice.
      bool listed = false;
      for (int j = 0; j < candidates.GetCount() && !listed; j++) listed = candidates[j] == polygon;
      if (!listed) candidates.Add(polygon);
    }
  } else if (m_iPolygon >= 0 && m_iPolygon < m_pIFS->GetNumPolygons()) {
    // Applies only until the first move, since both accept methods set m_iPolygon to -1.
    candidates.Add(m_iPolygon);
  }

  for (int c = 0; c < candidates.GetCount(); c++) {
    const int polygon = candidates[c];
    const int count = m_pIFS->GetPolygonNodeCount(polygon);
    const int* nodes = m_pIFS->GetPolygonNodes(polygon);
    if (count <= 2 || !nodes) continue;
    KxVector normal = GetPolygonNormal(polygon);
    normal.Normalize();
    KxVector d = m_direction;
    if (!d.ProjectOntoPlane(normal, kxtrav_MinProjection)) continue;
    d.Normalize();
    // The corners must stay parallel to nodes, because the positions returned by KxFindExitEdge
    // index both. One unknown corner therefore rules out the whole polygon.
    m_corners.Remove(0);
    bool known = true;
    for (int k = 0; k < count && known; k++) {
      KxVector corner;
      known = GetNodePosition(nodes[k], corner) && m_corners.Add(corner);
    }
    if (!known) continue;
    int first = -1, second = -1;
    KxVector point;
    if (!KxFindExitEdge(m_position, d, nodes, m_corners.GetData(), count, m_aiEdge[0], m_aiEdge[1],
                        &first, &second, &point))
      continue;
    // Compares the way to the target from the crossing with the way from here. With the position
    // at the origin and the target at (10, 0, 0), a crossing at (2, 0, 0) scores 1, one at (2, 0,
    // 6) scores 0.8 and one past the target at (12, 0, 0) scores -1.
    const float score = kxtrav_Unit(m_target - point).Dot(m_direction);
    if (score > out.score) {
      out.nodes[0] = nodes[first];
      out.nodes[1] = nodes[second];
      out.point = point;
      out.score = score;
    }
  }
}

// Must run before m_iNode and m_iPreviousNode change. The refused fifth return is counted too, so
// TrimAfterError finds 5. Staying next to the same node is no return and resets the count;
// AcceptEdgePiercing counts that as a stall.
bool KxIFSTraverser::CheckCycle(int next)
{
  if (next == m_iPreviousNode && m_iNode != m_iPreviousNode) {
    const bool fifth = m_iCycleCount == 4;
    m_iCycleCount++;
    return !fifth;
  }
  m_iCycleCount = 0;
  return true;
}

int KxIFSTraverser::AcceptAlignedEdge(int entry)
{
  if (entry < 0 || entry >= m_neighbourNodes.GetCount()) return KX_TRAVERSE_FAILED;
  // Only a failed allocation stops the move; a place outside the mesh is passed unrecorded.
  // Recording comes before the cycle check, so the trimming after a cycle can count on this point
  // being in the list.
  if (!RecordPoint() && HasError()) return KX_TRAVERSE_FAILED;
  const int next = m_neighbourNodes[entry];
  if (!CheckCycle(next)) {
    SetError(KX_LOC("KxIFSTraverser::AcceptAlignedEdge()"), KX_ERR_TRAVERSE_CYCLE,
             "%hs at node %d in part %d (.", "Detected traversal cycle", m_iNode,
             GetPartIDForMessages());
    return KX_TRAVERSE_FAILED;
  }
  m_iPreviousNode = m_iNode;
  m_iNode = next;
  GetNodePosition(next, m_position);
  m_iPolygon = -1;
  UpdateDirection();
  m_bOnNode = true;
  m_aiEdge[0] = m_aiEdge[1] = -1;
  m_iMoves++;
  return KX_TRAVERSE_MOVED;
}

int KxIFSTraverser::AcceptEdgePiercing(const KxPathCrossing& crossing)
{
  const int a = crossing.nodes[0], b = crossing.nodes[1];
  KxVector pa, pb;
  if (!GetNodePosition(a, pa) || !GetNodePosition(b, pb)) return KX_TRAVERSE_FAILED;
  if (!RecordPoint() && HasError()) return KX_TRAVERSE_FAILED;
  // The nearer end becomes the current node even when the walk stays on the edge: the next step
  // collects its polygons around that node.
  const bool nearA = (crossing.point - pa).Length() <= (crossing.point - pb).Length();
  const int next = nearA ? a : b;
  const KxVector& pn = nearA ? pa : pb;
  if (!CheckCycle(next)) {
    SetError(KX_LOC("KxIFSTraverser::AcceptEdgePiercing()"), KX_ERR_TRAVERSE_CYCLE,
             "%hs at edge (%d|%d) in part %d.", "Detected traversal cycle", a, b,
             GetPartIDForMessages());
    return KX_TRAVERSE_FAILED;
  }
  m_iPreviousNode = m_iNode;
  m_iNode = next;
  m_iPolygon = -1;
  // On an edge of length 10, a crossing less than 0.2 from the end moves onto the node. The next
  // step then has every polygon around the node to choose from, not just those sharing the edge.
  if ((crossing.point - pn).Length() < kxtrav_SnapShare * (pb - pa).Length()) {
    m_position = pn;
    m_bOnNode = true;
    m_aiEdge[0] = m_aiEdge[1] = -1;
  } else {
    m_position = crossing.point;
    m_bOnNode = false;
    m_aiEdge[0] = a;
    m_aiEdge[1] = b;
  }
  UpdateDirection();
  // Grows while successive crossings stay nearest to one node, as when passing through a fan of
  // polygons around it.
  m_iStallCount = m_iNode == m_iPreviousNode ? m_iStallCount + 1 : 0;
  m_iMoves++;
  return KX_TRAVERSE_MOVED;
}

bool KxIFSTraverser::RecordPoint()
{
  KxIntArray polygons, elements;
  int node = -1, edgeA = -1, edgeB = -1;
  if (m_bOnNode) {
    node = m_iNode;
    if (!polygons.AddGrow(m_nodePolygons))
      return SetAllocError(KX_LOC("KxIFSTraverser::RecordPoint()"));
  } else if (m_aiEdge[0] >= 0) {
    edgeA = m_aiEdge[0];
    edgeB = m_aiEdge[1];
    const int other = GetOtherEdgeNode();
    for (int i = 0; i < m_neighbourNodes.GetCount(); i++)
      if (m_neighbourNodes[i] == other && !polygons.Add(m_neighbourPolygons[i]))
        return SetAllocError(KX_LOC("KxIFSTraverser::RecordPoint()"));
  } else if (m_iPolygon >= 0) {
    if (!polygons.Add(m_iPolygon)) return SetAllocError(KX_LOC("KxIFSTraverser::RecordPoint()"));
  } else {
    return false;  // nowhere in the mesh: nothing to record
  }
  // Keeps one element per polygon, in the same order, as AddPoint takes a single count for both
  // lists.
  for (int i = 0; i < polygons.GetCount(); i++)
    if (!elements.Add(m_pPart->GetPolygonElement(polygons[i])))
      return SetAllocError(KX_LOC("KxIFSTraverser::RecordPoint()"));
  if (!m_points.AddPoint(m_position, node, edgeA, edgeB, polygons.GetData(), elements.GetData(),
                         polygons.GetCount()))
    return SetAllocError(KX_LOC("KxIFSTraverser::RecordPoint()"));
  return true;
}

int KxIFSTraverser::TraverseStep()
{
  // The lists stay valid while the node is unchanged, so the scan over all polygons is skipped.
  // m_iPreviousNode starts at -1, which makes the first step at a real node collect them.
  if (m_iNode != m_iPreviousNode && !CollectNodeNeighbours()) {
    SetError(KX_LOC("KxIFSTraverser::TraverseStep()"), KX_ERR_TRAVERSE_NO_ADJACENT,
             "%hs %d in part %d found.", "No adjacent entities found for node", m_iNode,
             GetPartIDForMessages());
    return KX_TRAVERSE_FAILED;
  }
  // Tested before the stall and move limits, so an arrival is never reported as a failure of
  // those. The exact comparison works because UpdateDirection assigns a zero vector.
  if (m_direction.x == 0.0f && m_direction.y == 0.0f && m_direction.z == 0.0f) {
    if (!RecordPoint() && HasError()) return KX_TRAVERSE_FAILED;
    return KX_TRAVERSE_REACHED;
  }
  // The budget is not refilled when the walk moves to another node, so it bounds such steps over
  // the whole walk.
  if (m_iNode == m_iPreviousNode) m_iBudget--;
  if ((m_iNode == m_iPreviousNode && (m_iStallCount > 4 || m_iBudget <= 0)) ||
      m_iMoves >= m_iMoveLimit) {
    SetError(KX_LOC("KxIFSTraverser::TraverseStep()"), KX_ERR_TRAVERSE_STALLED,
             "%hs %d in part %d.", "Caught next to node", m_iNode, GetPartIDForMessages());
    return KX_TRAVERSE_FAILED;
  }

  const int aligned = FindAlignedEdge();
  KxPathCrossing crossing;
  FindEdgePiercing(crossing);
  const bool crosses = crossing.nodes[0] >= 0;
  if (aligned < 0 && !crosses) {
    if (!(m_bOnNode && m_iNode == m_iPreviousNode)) RecordPoint();
    SetError(KX_LOC("KxIFSTraverser::TraverseStep()"), KX_ERR_TRAVERSE_NO_EXIT,
             "%hs near node %d in part %d.", "No edge or node found for traversal", m_iNode,
             GetPartIDForMessages());
    return KX_TRAVERSE_FAILED;
  }
  if (aligned < 0) return AcceptEdgePiercing(crossing);
  if (!crosses) return AcceptAlignedEdge(aligned);
  // Both: the nearer to the target wins, the edge on a tie.
  KxVector neighbour;
  GetNodePosition(m_neighbourNodes[aligned], neighbour);
  if ((m_target - neighbour).SquaredLength() > (m_target - crossing.point).SquaredLength())
    return AcceptEdgePiercing(crossing);
  return AcceptAlignedEdge(aligned);
}

void KxIFSTraverser::TrimAfterError()
{
  const KxError* error = GetErrorRecord();
  const int code = error ? error->GetCode() : 0;
  int count = 0;
  if (code == KX_ERR_TRAVERSE_CYCLE)
    count = m_iCycleCount;
  else if (code == KX_ERR_TRAVERSE_STALLED)
    count = m_iStallCount;
  // For a walk A, B, A, B, A, B refused its next return to A, the count is 5 and only the first A
  // remains. Other error codes leave the record as it is.
  for (int i = 0; i < count && m_points.GetNumPoints() > 0; i++) m_points.RemoveLast();
}

bool KxIFSTraverser::IsOnNode(int k) const
{
  if (k < 0 || k >= m_points.GetNumPoints()) return false;
  // Two entries per point: point 3 has its edge nodes at 6 and 7. A point recorded inside a
  // polygon has -1 for node and edge, so both IsOnNode and IsOnEdge are false for it.
  const KxIntArray& edges = m_points.GetEdgeNodes();
  return m_points.GetNodes()[k] != -1 && edges[2 * k] == -1 && edges[2 * k + 1] == -1;
}

bool KxIFSTraverser::IsOnEdge(int k) const
{
  if (k < 0 || k >= m_points.GetNumPoints()) return false;
  const KxIntArray& edges = m_points.GetEdgeNodes();
  return m_points.GetNodes()[k] == -1 && edges[2 * k] != -1 && edges[2 * k + 1] != -1;
}
