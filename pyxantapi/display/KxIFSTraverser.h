// A walk over the polygons of one display part from a start point toward a target, along
// the straight line to the target as it lies on the surface. Each step either runs along a
// polygon edge that points at the target or crosses the polygon it stands in to the edge
// through which that line leaves it. Every point passed is recorded with its place in the
// mesh (a node, an edge, or the inside of a polygon) and the polygons around it, so that
// results can later be interpolated along the walk.
//
// The traverser keeps no adjacency structure: every move to a new node scans the whole face
// set once for the polygons around it.
#ifndef KXIFSTRAVERSER_H
#define KXIFSTRAVERSER_H

#include "KxArray.h"              // neighbour lists held by value
#include "KxError.h"              // base class
#include "KxMatrix4.h"            // the part's matrix is copied
#include "KxSurfacePathPoints.h"  // the recorded points are held by value
#include "KxVector.h"

class KxFEMQueryItemArray;
class KxPart;
class KxPartIFS;

// Codes the traverser records (texts of the registered user error-text handler).
constexpr int KX_ERR_TRAVERSE_NO_ADJACENT = 94000;  // no polygon contains the current node
constexpr int KX_ERR_TRAVERSE_STALLED = 94001;      // caught next to one node
constexpr int KX_ERR_TRAVERSE_CYCLE = 94002;        // returned to the node it came from
constexpr int KX_ERR_TRAVERSE_NO_EXIT = 94003;      // no edge or node to go on

// Results of KxIFSTraverser::TraverseStep.
enum KxTraverseResult { KX_TRAVERSE_REACHED = 0, KX_TRAVERSE_MOVED = 1, KX_TRAVERSE_FAILED = 2 };

class KxIFSTraverser : public KxErrorBase {
 public:
  // The part is not owned and must outlive the traverser. startNode is the node the walk
  // begins next to (the start point may lie on it), startPolygon the polygon it begins in
  // (-1 when it begins on the node). reverse marks a walk from the end of a path segment
  // toward its start. Start and target are in the part's displayed place (after its own
  // transformation).
  KxIFSTraverser(KxPart* part, int startNode, int startPolygon, const KxVector& start,
                 const KxVector& target, bool reverse);
  ~KxIFSTraverser() override;
  KxIFSTraverser(const KxIFSTraverser&) = delete;
  KxIFSTraverser& operator=(const KxIFSTraverser&) = delete;

  // One step: KX_TRAVERSE_REACHED (the target reached, the last point recorded),
  // KX_TRAVERSE_MOVED, or KX_TRAVERSE_FAILED with 94000 (no polygon at the node), 94001
  // (stalled next to a node, or the walk ran longer than the mesh can need), 94002 (the
  // fifth return in a row to the node it came from) or 94003 (nowhere to go) recorded. A
  // traverser that reached its target or failed is not stepped again.
  int TraverseStep();
  // Moves the target (the surface path moves it to the other walk's position before every
  // step) and renews the direction.
  void SetTarget(const KxVector& target);
  // After 94002 or 94001 removes the points that form the cycle or the stall.
  void TrimAfterError();

  // The steps of TraverseStep, public so that a step can be examined on its own.
  void UpdateDirection();
  // The polygons around the current node and its neighbour entries (the next and the
  // previous node of each such polygon); false when no polygon contains the node.
  bool CollectNodeNeighbours();
  // The neighbour entry whose edge points at the target, -1 when none (or off a node).
  int FindAlignedEdge() const;
  // The best crossing out of the candidate polygons; nodes[0] -1 when there is none.
  void FindEdgePiercing(KxPathCrossing& out);
  int AcceptAlignedEdge(int entry);
  int AcceptEdgePiercing(const KxPathCrossing& crossing);
  // Records the current point; false (nothing recorded) when it lies on no node, on no
  // edge and in no polygon, or when the record cannot grow.
  bool RecordPoint();

  // in itself without a matrix, else out set to in transformed.
  const KxVector& TransformPoint(const KxVector& in, KxVector& out) const;
  bool IsOnNode(int k) const;
  bool IsOnEdge(int k) const;

  KxSurfacePathPoints& GetPoints() { return m_points; }
  const KxSurfacePathPoints& GetPoints() const { return m_points; }
  KxPart* GetPart() const { return m_pPart; }
  bool IsReverse() const { return m_bReverse; }
  const KxVector& GetPosition() const { return m_position; }
  const KxVector& GetTarget() const { return m_target; }
  const KxVector& GetDirection() const { return m_direction; }
  int GetCurrentNode() const { return m_iNode; }
  bool IsOnNode() const { return m_bOnNode; }
  int GetCycleCount() const { return m_iCycleCount; }
  int GetStallCount() const { return m_iStallCount; }

  // ---- Interpolation stencils of recorded point k over the part (see KxPart's stencil
  // routines): each appends database items and weights and returns how many it appended,
  // 0 for a point outside the record or without what the stencil needs.
  // The point's node.
  int AddPointNodeStencil(int k, KxFEMQueryItemArray& items, KxFloatArray& weights) const;
  // Linear between the point's edge nodes.
  int AddPointEdgeStencil(int k, KxFEMQueryItemArray& items, KxFloatArray& weights) const;
  // Polygon weights over the nodes of the point's first recorded polygon.
  int AddPointPolygonStencil(int k, KxFEMQueryItemArray& items, KxFloatArray& weights) const;
  // The point's node in each recorded element, shared equally.
  int AddPointElementNodeStencil(int k, KxFEMQueryItemArray& items, KxFloatArray& weights) const;
  // Both edge nodes in each recorded element, linear along the edge.
  int AddPointEdgeElementNodeStencil(int k, KxFEMQueryItemArray& items,
                                     KxFloatArray& weights) const;
  // Polygon weights over the nodes of the first recorded polygon, in its element.
  int AddPointPolygonElementNodeStencil(int k, KxFEMQueryItemArray& items,
                                        KxFloatArray& weights) const;
  // One entry per distinct recorded element, shared equally.
  int AddPointElementStencil(int k, KxFEMQueryItemArray& items, KxFloatArray& weights) const;

 private:
  // Transformed position of a display node; false for a node the part does not have.
  bool GetNodePosition(int node, KxVector& out) const;
  // (second - first) x (last - first) of the transformed positions; zero when unknown.
  KxVector GetPolygonNormal(int polygon) const;
  // The other end of the current edge (the end that is not the current node).
  int GetOtherEdgeNode() const;
  // Counts a return to the node the walk came from; false at the fifth in a row.
  bool CheckCycle(int next);
  // The neighbour list range [first, first + count) of point k; false outside the record.
  bool GetPointNeighbours(int k, int& first, int& count) const;
  int GetPartIDForMessages() const;

  KxSurfacePathPoints m_points;
  KxPart* m_pPart;
  KxPartIFS* m_pIFS;
  KxVectorArray* m_pCoordinates;
  bool m_bReverse;
  bool m_bHasMatrix = false;
  KxMatrix4 m_matrix;
  KxVector m_start;
  KxVector m_target;
  KxVector m_direction;
  KxIntArray m_neighbourNodes;
  KxIntArray m_neighbourPolygons;
  KxIntArray m_nodePolygons;
  KxVector m_position;
  int m_iNode;
  int m_iPreviousNode = -1;
  int m_aiEdge[2] = {-1, -1};
  int m_iPolygon;
  bool m_bOnNode = false;
  int m_iCycleCount = 0;
  int m_iStallCount = 0;
  int m_iBudget = 512;
  // Moves made and the most a walk over this mesh can need: the budget above falls only
  // while the walk stays on one node and the cycle check sees only immediate back-steps,
  // so a walk circling over three or more nodes would otherwise never stop.
  int m_iMoves = 0;
  int m_iMoveLimit = 0;
  KxVectorArray m_corners;  // scratch: the transformed corners of one polygon
};

// The edge through which a ray from c in direction d leaves a polygon (its node indices and
// their transformed positions, count of each). The edge between excludedA and excludedB
// (either order) and edges with an end at c are not considered. True with the positions
// in the polygon of the edge's two ends and the point of the edge's line closest to the
// ray; false when no edge spans the direction as seen from c.
bool KxFindExitEdge(const KxVector& c, const KxVector& d, const int* nodes,
                    const KxVector* positions, int count, int excludedA, int excludedB, int* first,
                    int* second, KxVector* point);

#endif
