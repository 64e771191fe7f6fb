// The massless integration methods: the basic method (one point per element crossed) and
// the element-step method (several points per element), and what every method shares:
// the per-part context, the interpolation nodes and the walk from face to face.
#include "KxParticleTraceMethod.h"

#include <cfloat>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDisplayNodes.h"
#include "KxElementType.h"
#include "KxGeometryMath.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxParticleMethods_p.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

// FLT_MAX and the undefined vector mark values that have not been computed yet. InterpolateScalar
// and InterpolateVector return the same markers when they have no result.
KxParticleState::KxParticleState() : m_fTime(FLT_MAX), m_fScalarValue(FLT_MAX)
{
  m_vPosition.SetUndefined();
  m_vVelocity.SetUndefined();
  m_vVectorValue.SetUndefined();
  m_vOrientation.SetUndefined();
}

// ============================================================================ shared steps

namespace kxparticle {

KxVector UndefinedVector()
{
  KxVector v;
  v.SetUndefined();
  return v;
}

// Looks the face up in the static table of the element's type. Null covers an element or face
// index out of range, a type outside the table and a type that has no surfaces, so callers need
// just this one test.
const KxElementTypeSurface* FaceRecord(const KxDataFEMElements& elements, int element, int face)
{
  if (element < 0 || element >= elements.GetNumElements() || face < 0 || face >= 255)
    return nullptr;
  const int type = elements.GetElementType(element);
  if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT) return nullptr;
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  if (!info.surfaces || face >= info.numSurfaces) return nullptr;
  return &info.surfaces[face];
}

// Turns the face's local node positions into mesh node numbers. The count returned is the face's
// node count, or -1 when there is no record or a local position lies past the element's own node
// list. In the second case out may already be partly filled, so its contents count only with a
// result of 0 or more.
int FaceNodes(const KxParticleTraceContext& context, int element, int face, int* out)
{
  const KxElementTypeSurface* record = FaceRecord(*context.elements, element, face);
  if (!record) return -1;
  const int* nodes = context.elements->GetElementNodes(element);
  const int available = context.elements->GetNumElementNodes(element);
  for (int k = 0; k < record->numNodes; k++) {
    if (record->nodes[k] >= available) return -1;
    out[k] = nodes[record->nodes[k]];
  }
  return record->numNodes;
}

// An empty list passes, which is why callers check the count separately.
bool NodesInRange(const int* nodes, int count, int limit)
{
  for (int k = 0; k < count; k++)
    if (nodes[k] < 0 || nodes[k] >= limit) return false;
  return true;
}

// Inverse distance weighting of nodal values at a point. Scalars and vectors are both optional,
// and a null array is simply handed on as null. On false neither output has been written, so the
// caller's starting value stands.
bool Interpolate(const KxParticleTraceContext& context, const int* nodes, int count, int norm,
                 const KxVector& at, const KxFloatArray* scalars, const KxVectorArray* vectors,
                 float* scalarOut, KxVector* vectorOut)
{
  // The node lists come from the mesh, the values from result files: an index past any
  // of the arrays leaves the value undefined instead of reading past it.
  int limit = context.coordinates->GetCount();
  // The limit shrinks to the shortest array in use. With 100 coordinates and 80 scalars it becomes
  // 80, and a face that uses node 85 is refused although that node has a position.
  if (scalars && scalars->GetCount() < limit) limit = scalars->GetCount();
  if (vectors && vectors->GetCount() < limit) limit = vectors->GetCount();
  if (count < 1 || !NodesInRange(nodes, count, limit)) return false;
  KxInverseDistanceInterpolate(
      context.coordinates->GetData(), nodes, count, scalars ? scalars->GetData() : nullptr,
      vectors ? vectors->GetData() : nullptr, norm, at, scalarOut, vectorOut);
  return true;
}

bool ContainsNode(const int* nodes, int count, int node)
{
  for (int k = 0; k < count; k++)
    if (nodes[k] == node) return true;
  return false;
}

bool IsEdgePair(int a, int b, int edgeA, int edgeB)
{
  return (a == edgeA && b == edgeB) || (a == edgeB && b == edgeA);
}

// The modulo closes the polygon: with 4 nodes, k = 3 pairs the last node with node 0. The
// direction in which the edge is stored does not matter.
bool FaceHasEdge(const int* nodes, int count, int edgeA, int edgeB)
{
  for (int k = 0; k < count; k++)
    if (IsEdgePair(nodes[k], nodes[(k + 1) % count], edgeA, edgeB)) return true;
  return false;
}

// Axis-aligned bounds of the element's nodes. The box starts inverted at +/-1e30 so that the first
// node sets both corners. On false low and high are left as they were.
bool ElementBox(const KxParticleTraceContext& context, int element, KxVector* low, KxVector* high)
{
  const int n = context.elements->GetNumElementNodes(element);
  const int* nodes = context.elements->GetElementNodes(element);
  if (n < 1 || !NodesInRange(nodes, n, context.coordinates->GetCount())) return false;
  *low = KxVector(1e30f, 1e30f, 1e30f);
  *high = KxVector(-1e30f, -1e30f, -1e30f);
  for (int k = 0; k < n; k++) {
    const KxVector& p = (*context.coordinates)[nodes[k]];
    if (p.x < low->x) low->x = p.x;
    if (p.y < low->y) low->y = p.y;
    if (p.z < low->z) low->z = p.z;
    if (p.x > high->x) high->x = p.x;
    if (p.y > high->y) high->y = p.y;
    if (p.z > high->z) high->z = p.z;
  }
  return true;
}

// Decides which element a particle sitting on a face moves into, and through which of that
// element's faces it enters. There are three cases, tested in this order: on a vertex, on an edge,
// inside the face. False means that no element takes the particle, and then the outputs must not
// be used.
bool Continuation(const KxParticleTraceContext& context, int element, int face,
                  const KxVector& position, const KxVector& direction, int* outElement,
                  int* outFace)
{
  *outElement = -1;
  *outFace = -1;
  int faceNodes[8];
  const int count = FaceNodes(context, element, face, faceNodes);
  const KxVectorArray& xyz = *context.coordinates;
  if (count < 3 || !NodesInRange(faceNodes, count, xyz.GetCount())) return false;

  // The vertex test has to come first: a corner also lies on the two edges that meet there, and
  // the edge search would find just the elements sharing that one edge instead of those around the
  // node.
  int vertex = -1, edgeA = -1, edgeB = -1;
  for (int k = 0; k < count && vertex < 0; k++)
    if (xyz[faceNodes[k]].IsEqual(position)) vertex = faceNodes[k];
  for (int k = 0; k < count && vertex < 0 && edgeA < 0; k++) {
    const int a = faceNodes[k], b = faceNodes[(k + 1) % count];
    if (KxIsPointOnSegment(xyz[a], xyz[b], position)) edgeA = a, edgeB = b;
  }

  // Inside the face there are two possible owners. Travel along the face normal goes through to
  // the neighbour; travel against it, or parallel to the face, stays in this element with this
  // face as the entry. After CrossFace the state already names the neighbour and its face, so with
  // normals pointing out of their elements the second branch is the usual one.
  if (vertex < 0 && edgeA < 0) {
    KxVector normal;
    KxComputePolygonNormal(faceNodes, count, xyz.GetData(), normal);
    if (normal.Dot(direction) > 0.0f) {
      context.elements->GetNeighbour(element, face, outElement, outFace);
    } else {
      *outElement = element;
      *outFace = face;
    }
    // A face without a neighbour leaves a negative index here, which ends the walk at the mesh
    // boundary.
    return *outElement >= 0 && *outFace >= 0;
  }

  // On a vertex or an edge: the element that lies farthest ahead takes the particle.
  KxIntArray candidates;
  if (vertex >= 0 ? !context.elements->FindElementsUsingNode(vertex, candidates)
                  : !context.elements->FindElementsWithEdge(edgeA, edgeB, candidates))
    return false;
  int winner = -1;
  float best = 0.0f;
  for (int i = 0; i < candidates.GetCount(); i++) {
    KxVector low, high;
    if (!ElementBox(context, candidates[i], &low, &high)) continue;
    const KxVector centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f,
                          (low.z + high.z) * 0.5f);
    // Projects the offset to the box centre onto the direction. For direction (1,0,0), a centre
    // offset by (2,1,0) scores 2 and one offset by (-1,0,0) scores -1, so the first wins. On equal
    // scores the earlier candidate stays, and the first usable one is taken even with a negative
    // score.
    const float score = (centre - position).Dot(direction);
    if (winner < 0 || score > best) {
      winner = candidates[i];
      best = score;
    }
  }
  if (winner < 0) return false;

  // Its entry face: the first face holding the vertex (edge); a later face replaces it
  // only when its first node (first pair) matches.
  const int type = context.elements->GetElementType(winner);
  // A type without surfaces gives zero faces, so no entry face is found and the function returns
  // false.
  const int faces = type >= 0 && type < KX_ELEMENT_TYPE_COUNT && KxElementTypeTable[type].surfaces
                        ? KxElementTypeTable[type].numSurfaces
                        : 0;
  int entry = -1;
  for (int f = 0; f < faces; f++) {
    int nodes[8];
    const int n = FaceNodes(context, winner, f, nodes);
    if (n < 1) continue;
    bool match;
    // Once an entry exists the stricter test applies, and the last face to pass it wins. For
    // vertex 7 with faces {3,7,9}, {7,1,4} and {5,7,1}, the first is taken, the second replaces it
    // because it starts with 7, and the third does not.
    if (entry < 0)
      match = vertex >= 0 ? ContainsNode(nodes, n, vertex) : FaceHasEdge(nodes, n, edgeA, edgeB);
    else
      match =
          vertex >= 0 ? nodes[0] == vertex : n >= 2 && IsEdgePair(nodes[0], nodes[1], edgeA, edgeB);
    if (match) entry = f;
  }
  if (entry < 0) return false;
  *outElement = winner;
  *outFace = entry;
  return true;
}

// The nodes and unit normal of face f; false for the skipped face and for faces that are
// no polygon.
bool ExitCandidate(const KxParticleTraceContext& context, int element, int f, int skip, int* nodes,
                   int* n, KxVector* normal)
{
  // The skipped face is the one the particle came in by. Its plane contains the starting point, so
  // it would otherwise compete as an exit at distance zero. A skip of -1 matches no face.
  if (f == skip) return false;
  *n = FaceNodes(context, element, f, nodes);
  if (*n < 3 || !NodesInRange(nodes, *n, context.coordinates->GetCount())) return false;
  KxComputePolygonNormal(nodes, *n, context.coordinates->GetData(), *normal);
  return true;
}

// Finds where a ray from origin leaves the element and returns that face, or -1 if there is none.
// Two passes are made because a ray that runs exactly through an edge may miss the triangles on
// both sides of it. exitPoint is written only when a face is returned.
int ExitFace(const KxParticleTraceContext& context, int element, const KxVector& origin,
             const KxVector& direction, int skip, KxVector* exitPoint)
{
  if (element < 0 || element >= context.elements->GetNumElements()) return -1;
  const int type = context.elements->GetElementType(element);
  if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT) return -1;
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  // Two faces or fewer cannot enclose a volume, so there is nothing to cross and the search gives
  // up.
  if (!info.surfaces || info.numSurfaces <= 2) return -1;
  const KxVectorArray& xyz = *context.coordinates;

  // First a hit inside a face.
  int nodes[8], n = 0;
  KxVector normal;
  for (int f = 0; f < info.numSurfaces; f++) {
    if (!ExitCandidate(context, element, f, skip, nodes, &n, &normal)) continue;
    // Splits the polygon into a fan around its first node. A quad gives the triangles 0-1-2 (k =
    // 1) and 0-2-3 (k = 2), a triangle just one.
    for (int k = 1; k + 1 < n; k++) {
      KxVector hit;
      float t = 0.0f;
      // A hit must lie strictly ahead. At t = 0 the particle would be given back its own position.
      if (KxIntersectRayTriangle(xyz[nodes[0]], xyz[nodes[k]], xyz[nodes[k + 1]], normal, origin,
                                 direction, &hit, &t) &&
          t > 0.0f) {
        *exitPoint = hit;
        // The first face hit in table order ends the search; distances to other faces are not
        // compared.
        return f;
      }
    }
  }

  // Then a hit on a face's edge, or a face whose plane the point already lies in.
  int found = -1;
  float best = 0.0f;
  // An edge hit returns at once, even if an earlier face was already noted as lying in the
  // particle's plane. The noted face is therefore a fallback for when no face gives a hit ahead.
  for (int f = 0; f < info.numSurfaces; f++) {
    if (!ExitCandidate(context, element, f, skip, nodes, &n, &normal)) continue;
    KxVector hit;
    float t = 0.0f;
    if (!KxIntersectLinePlane(normal, xyz[nodes[0]], origin, direction, &hit, &t)) continue;
    if (t > 0.0f) {
      for (int k = 0; k < n; k++)
        if (KxIsPointOnSegment(xyz[nodes[k]], xyz[nodes[(k + 1) % n]], hit)) {
          *exitPoint = hit;
          return f;
        }
    }
    // The plane passes through the particle itself. Among such faces the one whose normal agrees
    // best with the direction is chosen, since the particle is heading out through it.
    if (t < 1e-30f && t > -1e-30f) {
      const float score = normal.Dot(direction);
      if (found < 0 || score > best) {
        found = f;
        best = score;
      }
    }
  }
  // The fallback exit has zero length: the particle changes face but keeps its position, and
  // Advance adds no time for it.
  if (found >= 0) *exitPoint = origin;
  return found;
}

// Replaces the element and face in the state by the neighbour and the neighbour's own number for
// the shared face. The position is not touched. Without a neighbour both indices become -1 and the
// status tells that the particle left the part.
void CrossFace(const KxDataFEMElements& elements, KxParticleState* state)
{
  int neighbour = -1, face = -1;
  elements.GetNeighbour(state->m_iElementIndex, state->m_iFaceIndex, &neighbour, &face);
  if (neighbour < 0) {
    state->m_iElementIndex = -1;
    state->m_iFaceIndex = -1;
    state->m_iStatus = KX_PARTICLE_STATUS_LEFT_PART;
    return;
  }
  state->m_iElementIndex = neighbour;
  state->m_iFaceIndex = face;
  state->m_iStatus = KX_PARTICLE_STATUS_MOVING;
}

// A particle on a face must first be assigned to an element by Continuation. One without a face is
// still inside its element, so it stays there, and the entry face of -1 lets ExitFace consider all
// the element's faces.
bool StartStep(const KxParticleTraceContext& context, const KxParticleState& current,
               const KxVector& direction, int* element, int* entryFace)
{
  if (current.m_iFaceIndex >= 0)
    return Continuation(context, current.m_iElementIndex, current.m_iFaceIndex, current.m_vPosition,
                        direction, element, entryFace);
  *element = current.m_iElementIndex;
  *entryFace = -1;
  return true;
}

// Fills in the mapped scalar and vector at the state's position. A negative first number in a
// result ID means that no such result was asked for. False is returned only for an unusable node
// list; a result that is absent or cannot be interpolated does not stop the trace.
bool MapValues(const KxBasicParticle& method, const KxParticleTraceContext& context,
               KxParticleState* state)
{
  int nodes[20];
  const int n = method.GetInterpolationNodes(context, *state, nodes);
  // A count above 20 means that the list was not written at all, so it must not be read.
  if (n < 1 || n > 20) return false;
  if (state->m_scalarResultID.first >= 0 && context.scalars) {
    float value = FLT_MAX;
    if (Interpolate(context, nodes, n, method.GetInterpolationNorm(), state->m_vPosition,
                    context.scalars, nullptr, &value, nullptr))
      state->m_fScalarValue = value;
  }
  if (state->m_vectorResultID.first >= 0 && context.vectors) {
    KxVector value;
    if (Interpolate(context, nodes, n, method.GetInterpolationNorm(), state->m_vPosition, nullptr,
                    context.vectors, nullptr, &value))
      state->m_vVectorValue = value;
  }
  return true;
}

// Null when the part has no frame or no owner link is set. ScalarValues and VectorValues accept
// that null and pass it on as no values.
KxDataState* PartDataState(const KxPart& part)
{
  KxPartOwnerLink* link = KxGetPartOwnerLink();
  return part.GetFrame() && link ? link->GetDataState(part.GetFrame()) : nullptr;
}

// Mapping 1 is the per-node mapping. Interpolate needs it because it indexes the values with mesh
// node numbers.
const KxFloatArray* ScalarValues(KxDataState* state, const KxPart& part, const KxResultID& key)
{
  const KxDataPartScalarResult* result =
      state ? state->GetPartScalarResult(KxPartItem(part.GetPartID(), -1, 255), key) : nullptr;
  return result ? result->GetValuesForMapping(1) : nullptr;
}

const KxVectorArray* VectorValues(KxDataState* state, const KxPart& part, const KxResultID& key)
{
  const KxDataPartVectorResult* result =
      state ? state->GetPartVectorResult(KxPartItem(part.GetPartID(), -1, 255), key) : nullptr;
  return result ? result->GetVectorsForMapping(1) : nullptr;
}

// The callback is a plain function pointer, so the lambdas passed in cannot capture anything and
// get their object through target. A null group is no error and applies nothing.
void WalkProperties(const KxPropertyGroup* group, void (*apply)(void*, const KxPropertyValue&),
                    void* target)
{
  if (!group) return;
  for (int k = 0; k < group->GetNumProperties(); k++)
    if (const KxPropertyValue* value = group->GetPropertyByIndex(k)) apply(target, *value);
}

}  // namespace kxparticle

// ============================================================================ base

KxParticleTraceMethod::KxParticleTraceMethod(int methodID) : m_iMethodID(methodID)
{
  SetClassName("KxParticleTraceMethod");
}

KxParticleTraceMethod::~KxParticleTraceMethod() = default;

// The base method needs no scalar results of its own. A list passed in is emptied so that no IDs
// from an earlier call remain in it; null is accepted when just the count is wanted.
int KxParticleTraceMethod::GetUsedScalarResultIDs(KxIntPairArray* ids) const
{
  if (ids) ids->Free();
  return 0;
}

int KxParticleTraceMethod::GetUsedVectorResultIDs(KxIntPairArray* ids) const
{
  if (ids) ids->Free();
  return 0;
}

// Collects what a trace needs from the part. Nodes, neighbour information, coordinates, a frame
// and nodal velocities are required, and lacking one of them returns false. The context is cleared
// first, so after a failure it holds just what was found up to that point.
bool KxParticleTraceMethod::InitContext(KxPart* part, const KxParticleState* state,
                                        KxParticleTraceContext* context) const
{
  context->Clear();
  context->part = part;
  if (!part || !state) return false;
  const KxDisplayNodes* displayNodes = part->GetCurrentDisplayNodes(nullptr);
  context->displayNodes = displayNodes;
  context->nodes = displayNodes ? displayNodes->GetNodes() : nullptr;
  if (!context->nodes) return false;
  KxDataFEMElements* elements = part->GetFEMPart() ? part->GetFEMPart()->GetElements() : nullptr;
  // The walk from element to element needs the neighbours; building them is safe from
  // several traces at once.
  if (!elements || !elements->ComputeNeighbourInformation()) return false;
  context->elements = elements;
  context->coordinates = context->nodes->GetCoordinates();
  // The frame is the key to the data state, so without it no velocities could be looked up.
  if (!context->coordinates || !part->GetFrame()) return false;
  KxDataState* data = kxparticle::PartDataState(*part);
  context->velocities = kxparticle::VectorValues(data, *part, state->m_velocityResultID);
  if (!context->velocities) return false;
  // These two are optional. If the lookup finds nothing the pointer stays null and the trace runs
  // without that value; MapValues and the Interpolate methods test for it.
  if (state->m_scalarResultID.first >= 0)
    context->scalars = kxparticle::ScalarValues(data, *part, state->m_scalarResultID);
  if (state->m_vectorResultID.first >= 0)
    context->vectors = kxparticle::VectorValues(data, *part, state->m_vectorResultID);
  return true;
}

void KxParticleTraceMethod::CopySettings(const KxParticleTraceMethod*) {}

// Compares just the method ID. Derived classes call this and then add their own settings.
bool KxParticleTraceMethod::IsEqual(const KxParticleTraceMethod* other) const
{
  return other && other->m_iMethodID == m_iMethodID;
}

bool KxParticleTraceMethod::SetProperties(const KxPropertyGroup*)
{
  return true;
}

// Writes the identity of the group: class, frame set, trace and method. Derived classes call it
// before adding their settings and stop when it returns false, which happens for a null group.
bool KxParticleTraceMethod::GetProperties(KxPropertyGroupAPI* group, int frameSetID,
                                          int traceID) const
{
  if (!group) return false;
  group->SetClass(KX_CT_PARTICLE_TRACE_METHOD);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, traceID);
  group->SetObjectID(2, m_iMethodID);
  return true;
}

void KxParticleTraceMethod::StartTransient() {}

// ============================================================================ basic

KxBasicParticle::KxBasicParticle() : KxBasicParticle(KX_PARTICLE_METHOD_BASIC) {}

// Lets a derived method pass its own ID down while sharing the settings and the stepping here.
KxBasicParticle::KxBasicParticle(int methodID) : KxParticleTraceMethod(methodID)
{
  SetClassName("KxBasicParticle");
}

KxBasicParticle::~KxBasicParticle() = default;

// Picks the nodes whose values are weighted at the particle. The result has to be checked before
// out is read: -1 means no such element, 0 no usable nodes, and above 20 that the element has more
// nodes than the callers' arrays hold. An element of 27 nodes returns 27 and writes nothing.
int KxBasicParticle::GetInterpolationNodes(const KxParticleTraceContext& context,
                                           const KxParticleState& state, int* out) const
{
  const KxDataFEMElements* elements = context.elements;
  const int element = state.m_iElementIndex;
  if (!elements || element < 0 || element >= elements->GetNumElements()) return -1;
  // On a face, the setting limits the weighting to that face's nodes. A particle inside an element
  // has no face and uses the element's nodes whatever the setting.
  if (state.m_iFaceIndex >= 0 && m_bSurfaceVerticesOnly) {
    const int n = kxparticle::FaceNodes(context, element, state.m_iFaceIndex, out);
    return n < 0 ? 0 : n;
  }
  const int n = elements->GetNumElementNodes(element);
  if (n < 1 || n > 20) return n < 1 ? 0 : n;
  const int* nodes = elements->GetElementNodes(element);
  for (int k = 0; k < n; k++) out[k] = nodes[k];
  return n;
}

// Computes the next point of the trace: velocity at the current point, a straight step along it,
// the time it took, the mapped values, and the move into the next element. False means that the
// step could not be evaluated. True does not mean that the particle moved, so the caller has to
// look at the status as well.
bool KxBasicParticle::Advance(KxParticleTraceContext* context, bool backward,
                              const KxParticleState* current, KxParticleState* next) const
{
  *next = *current;
  // The rest of the state is carried over from the current point, but the face belongs to the old
  // position and is set again by Step.
  next->m_iFaceIndex = -1;
  if (!context || !context->IsComplete()) return false;
  int nodes[20];
  const int n = GetInterpolationNodes(*context, *current, nodes);
  if (n < 1 || n > 20) return false;
  KxVector velocity;
  if (!kxparticle::Interpolate(*context, nodes, n, m_iInterpolationNorm, current->m_vPosition,
                               nullptr, context->velocities, nullptr, &velocity))
    return false;
  // Has to come before the division by the speed below. A particle at rest is a valid end of the
  // trace, hence true with the stopped status.
  if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) {
    next->m_iStatus = KX_PARTICLE_STATUS_STOPPED;
    return true;
  }
  const float speed = velocity.Length();
  KxVector direction = velocity * (1.0f / speed);
  // Backward tracing reverses the direction but not the speed, which stays positive for the time
  // computation.
  if (backward) direction = -direction;
  // KxElementStepParticle has its own Step; the code around it is common to both methods. If Step
  // finds no way on, the position is still the copied one, so the time difference below is 0.
  Step(context, &direction, current, next);
  // The speed at the start is used for the whole step. With speed 2 and an exit 3 units away dt is
  // 1.5, so a time of 10 becomes 11.5 forward and 8.5 backward.
  const float dt = (next->m_vPosition - current->m_vPosition).Length() / speed;
  next->m_fTime = current->m_fTime + (backward ? -dt : dt);
  // Must run before CrossFace, because the values are weighted over the element and face that were
  // just reached. After a crossing the indices name the neighbour, or are -1 if the particle left
  // the part.
  if (!kxparticle::MapValues(*this, *context, next)) return false;
  // A face of -1 means that the point lies inside the element, so there is nothing to cross.
  if (next->m_iStatus == KX_PARTICLE_STATUS_MOVING && next->m_iFaceIndex >= 0)
    kxparticle::CrossFace(*context->elements, next);
  return true;
}

// Goes in one step from the current point to where the ray leaves the element, which gives one
// point per element. The entry face from StartStep is skipped in the exit search.
void KxBasicParticle::Step(KxParticleTraceContext* context, const KxVector* direction,
                           const KxParticleState* current, KxParticleState* next) const
{
  // Set in advance so that each early return below reports it; the last line replaces it on
  // success.
  next->m_iStatus = KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND;
  int element = -1, entry = -1;
  if (!kxparticle::StartStep(*context, *current, *direction, &element, &entry)) return;
  KxVector exitPoint;
  const int face =
      kxparticle::ExitFace(*context, element, current->m_vPosition, *direction, entry, &exitPoint);
  if (face < 0) return;
  next->m_iElementIndex = element;
  next->m_iFaceIndex = face;
  next->m_vPosition = exitPoint;
  next->m_iStatus = KX_PARTICLE_STATUS_MOVING;
}

// Evaluates the scalar at a state without changing it. FLT_MAX stands for no value, be it from an
// incomplete context, no scalars or unusable nodes.
float KxBasicParticle::InterpolateScalar(const KxParticleTraceContext* context,
                                         const KxParticleState* state) const
{
  float value = FLT_MAX;
  int nodes[20];
  if (!context || !context->IsComplete() || !context->scalars) return value;
  const int n = GetInterpolationNodes(*context, *state, nodes);
  if (n < 1 || n > 20) return value;
  if (!kxparticle::Interpolate(*context, nodes, n, m_iInterpolationNorm, state->m_vPosition,
                               context->scalars, nullptr, &value, nullptr))
    return FLT_MAX;
  return value;
}

// Counterpart of InterpolateScalar, with the undefined vector in place of FLT_MAX.
KxVector KxBasicParticle::InterpolateVector(const KxParticleTraceContext* context,
                                            const KxParticleState* state) const
{
  KxVector value;
  int nodes[20];
  if (!context || !context->IsComplete() || !context->vectors) return kxparticle::UndefinedVector();
  const int n = GetInterpolationNodes(*context, *state, nodes);
  if (n < 1 || n > 20 ||
      !kxparticle::Interpolate(*context, nodes, n, m_iInterpolationNorm, state->m_vPosition,
                               nullptr, context->vectors, nullptr, &value))
    return kxparticle::UndefinedVector();
  return value;
}

KxVector KxBasicParticle::GetOrientation(const KxParticleTraceContext*,
                                         const KxParticleState*) const
{
  return kxparticle::UndefinedVector();
}

// The type to copy is named explicitly, so a derived class with further settings needs a Clone of
// its own, as KxElementStepParticle has.
KxParticleTraceMethod* KxBasicParticle::Clone() const
{
  return kxparticle::CloneOf<KxBasicParticle>(*this);
}

// Accepts a derived method as the source too: from a KxElementStepParticle the two settings shared
// with this class are taken. For another kind of method, or null, nothing changes.
void KxBasicParticle::CopySettings(const KxParticleTraceMethod* other)
{
  const KxBasicParticle* basic = dynamic_cast<const KxBasicParticle*>(other);
  if (!basic) return;
  m_iInterpolationNorm = basic->m_iInterpolationNorm;
  m_bSurfaceVerticesOnly = basic->m_bSurfaceVerticesOnly;
}

bool KxBasicParticle::IsEqual(const KxParticleTraceMethod* other) const
{
  // The cast gives null for null or for another kind of method, so basic has to be tested before
  // its settings are compared.
  const KxBasicParticle* basic = dynamic_cast<const KxBasicParticle*>(other);
  return KxParticleTraceMethod::IsEqual(other) && basic &&
         m_iInterpolationNorm == basic->m_iInterpolationNorm &&
         m_bSurfaceVerticesOnly == basic->m_bSurfaceVerticesOnly;
}

// Settings whose property is absent from the group keep their values, and unknown IDs are passed
// over. The result is true even for a null group.
bool KxBasicParticle::SetProperties(const KxPropertyGroup* group)
{
  kxparticle::WalkProperties(
      group,
      [](void* target, const KxPropertyValue& value) {
        KxBasicParticle* self = static_cast<KxBasicParticle*>(target);
        if (value.GetID() == KX_PI_TM_B_INTERPOL_NORM)
          self->m_iInterpolationNorm = value.GetInt();
        else if (value.GetID() == KX_PB_TM_B_INTERPOL_ONLY_SURF_VERT)
          self->m_bSurfaceVerticesOnly = value.GetBool() == 1;
      },
      this);
  return true;
}

bool KxBasicParticle::GetProperties(KxPropertyGroupAPI* group, int frameSetID, int traceID) const
{
  if (!KxParticleTraceMethod::GetProperties(group, frameSetID, traceID)) return false;
  group->SetInt(KX_PI_TM_B_INTERPOL_NORM, m_iInterpolationNorm, true);
  group->SetBool(KX_PB_TM_B_INTERPOL_ONLY_SURF_VERT, m_bSurfaceVerticesOnly, true);
  return true;
}

// ============================================================================ element step

KxElementStepParticle::KxElementStepParticle() : KxBasicParticle(KX_PARTICLE_METHOD_ELEMENT_STEP)
{
  SetClassName("KxElementStepParticle");
}

KxElementStepParticle::~KxElementStepParticle() = default;

// Advances by a fixed fraction of the element's box diagonal, and shortens the step to the exit
// face when it would leave the element. This gives several points per element, the last of them on
// a face.
void KxElementStepParticle::Step(KxParticleTraceContext* context, const KxVector* direction,
                                 const KxParticleState* current, KxParticleState* next) const
{
  next->m_iStatus = KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND;
  int element = -1, entry = -1;
  if (!kxparticle::StartStep(*context, *current, *direction, &element, &entry)) return;
  KxVector low, high;
  if (element < 0 || element >= context->elements->GetNumElements() ||
      !kxparticle::ElementBox(*context, element, &low, &high))
    return;
  // No steps per element means no step length: the particle cannot go on.
  if (m_iStepsPerElement <= 0) return;
  // The diagonal is the longest way through the box, so a shorter path gets fewer points. For a
  // unit cube and 10 steps h is about 0.173; straight across from one face, 5 points fall inside
  // (up to 0.866) and the sixth is cut back to the opposite face.
  const float h = (high - low).Length() / float(m_iStepsPerElement);
  // Written as a negation so that a NaN length is refused along with zero.
  if (!(h > 0.0f)) return;
  KxVector position = current->m_vPosition + *direction * h;
  int face = -1;
  if (!context->elements->IsPointInElement(element, position, *context->nodes, &face)) {
    // The search starts from the current position, not from the point that overshot, and replaces
    // position by the exit point.
    face =
        kxparticle::ExitFace(*context, element, current->m_vPosition, *direction, entry, &position);
    if (face < 0) return;
  }
  next->m_iElementIndex = element;
  // With a face of -1 Advance does not cross over, and the next StartStep continues inside this
  // same element.
  next->m_iFaceIndex = face;
  next->m_vPosition = position;
  next->m_iStatus = KX_PARTICLE_STATUS_MOVING;
}

KxParticleTraceMethod* KxElementStepParticle::Clone() const
{
  return kxparticle::CloneOf<KxElementStepParticle>(*this);
}

// The shared settings are copied from whatever KxBasicParticle is given, the step count just from
// another element-step method.
void KxElementStepParticle::CopySettings(const KxParticleTraceMethod* other)
{
  KxBasicParticle::CopySettings(other);
  if (const auto* step = dynamic_cast<const KxElementStepParticle*>(other))
    m_iStepsPerElement = step->m_iStepsPerElement;
}

bool KxElementStepParticle::IsEqual(const KxParticleTraceMethod* other) const
{
  const auto* step = dynamic_cast<const KxElementStepParticle*>(other);
  return KxBasicParticle::IsEqual(other) && step && m_iStepsPerElement == step->m_iStepsPerElement;
}

bool KxElementStepParticle::SetProperties(const KxPropertyGroup* group)
{
  // The group is walked twice: here for the inherited settings, then below for the step count.
  // Each walk ignores the IDs of the other.
  KxBasicParticle::SetProperties(group);
  kxparticle::WalkProperties(
      group,
      [](void* target, const KxPropertyValue& value) {
        if (value.GetID() == KX_PI_TM_E_NUM_POINTS_IN_ELT)
          static_cast<KxElementStepParticle*>(target)->m_iStepsPerElement = value.GetInt();
      },
      this);
  return true;
}

bool KxElementStepParticle::GetProperties(KxPropertyGroupAPI* group, int frameSetID,
                                          int traceID) const
{
  if (!KxBasicParticle::GetProperties(group, frameSetID, traceID)) return false;
  group->SetInt(KX_PI_TM_E_NUM_POINTS_IN_ELT, m_iStepsPerElement, true);
  return true;
}
