// Scalar values along a surface path for the length plot. Values are not taken from what
// the view shows: each path point is expressed as weighted result items of the part it
// lies on, and the items are asked from the result database.
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "KxCutPlane.h"
#include "KxCutSurface.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataValueCollection.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetTestHooks.h"
#include "KxIFSTraverser.h"
#include "KxIntPairArray.h"
#include "KxIsoSurface.h"
#include "KxPart.h"
#include "KxPartScalarResult.h"
#include "KxSurfacePath.h"

namespace {

// Where the values of a result live.
enum {
  // The numbers are compared with the mapping type of the result's metadata and are also passed on
  // as the item kind of a query and as the mapping asked from a part, so they must not be
  // renumbered. Kinds 1 to 3 can be interpolated along a path; GetScalarSource() refuses 4 and 5.
  kxsps_PerNode = 1,
  kxsps_PerElement = 2,
  kxsps_PerElementNode = 3,
  kxsps_PerElementSurface = 4,
  kxsps_PerElementSurfaceNode = 5
};

// The items of recorded point k for the mapping; their number.
int kxsps_AddPointItems(const KxIFSTraverser& t, int k, int mapping, KxFEMQueryItemArray& items,
                        KxFloatArray& weights)
{
  // Element results need no distinction by where the point lies. For the other kinds the node test
  // comes before the edge test, and a point that is neither on a node nor on an edge is treated as
  // lying inside a polygon.
  if (mapping == kxsps_PerElement) return t.AddPointElementStencil(k, items, weights);
  if (mapping == kxsps_PerElementNode) {
    if (t.IsOnNode(k)) return t.AddPointElementNodeStencil(k, items, weights);
    if (t.IsOnEdge(k)) return t.AddPointEdgeElementNodeStencil(k, items, weights);
    return t.AddPointPolygonElementNodeStencil(k, items, weights);
  }
  if (t.IsOnNode(k)) return t.AddPointNodeStencil(k, items, weights);
  if (t.IsOnEdge(k)) return t.AddPointEdgeStencil(k, items, weights);
  return t.AddPointPolygonStencil(k, items, weights);
}

// The frame part a piece of a cut plane or iso-surface was cut from: the one with the same
// part key.
KxPart* kxsps_ModelPart(const KxFrame& frame, const KxPart& piece)
{
  for (int i = 0; i < frame.GetNumParts(); i++) {
    KxPart* part = frame.GetPart(i);
    if (part && part->GetPartID() == piece.GetPartID()) return part;
  }
  return nullptr;
}

const char kxsps_HelperSite[] = "KxSurfacePath::QueryScalarsHelper()";

}  // namespace

// The parts recomputed during one plot, kept until it ends: the segments of a path that
// run over one displayed part share its recomputation.
struct KxSurfacePath::TemporaryParts {
  // The shown pointer only identifies the displayed part and is not owned, while part owns the
  // recomputed one. The result key belongs to the identity because one displayed part may be
  // recomputed for different results.
  struct Entry {
    const KxPart* shown;
    KxResultID key;
    std::unique_ptr<KxPart> part;
  };
  std::vector<Entry> entries;
  const KxPart* Find(const KxPart* shown, const KxResultID& key) const
  {
    for (const Entry& e : entries)
      if (e.shown == shown && e.key == key) return e.part.get();
    return nullptr;
  }
};

// Keeps the cache of a plot for as long as the plot runs.
class KxSurfacePath::TemporaryPartsScope {
 public:
  explicit TemporaryPartsScope(KxSurfacePath& path) : m_path(path)
  {
    // Only a scope that finds no cache installs its own. A nested scope leaves the outer cache in
    // place, so parts found earlier in the plot stay usable.
    if (!m_path.m_pTemporaryParts) m_path.m_pTemporaryParts = &m_parts;
  }
  ~TemporaryPartsScope()
  {
    // The comparison lets only the scope that installed the cache remove it. This also runs on
    // early returns, so the path is not left pointing at a destroyed local object.
    if (m_path.m_pTemporaryParts == &m_parts) m_path.m_pTemporaryParts = nullptr;
  }
  TemporaryPartsScope(const TemporaryPartsScope&) = delete;
  TemporaryPartsScope& operator=(const TemporaryPartsScope&) = delete;

 private:
  KxSurfacePath& m_path;
  TemporaryParts m_parts;
};

// Takes a copy of the displayed item's definition, puts the wanted result into the copy and
// computes a new part from it, so the item itself is left as it is. The part's owner type and
// index tell which item of the frame to copy. True with a null out is possible for cut planes and
// iso-surfaces; the caller has to test for it.
bool KxSurfacePath::MakeTemporaryPart(const KxPart& part, const KxResultID& key,
                                      std::unique_ptr<KxPart>& out)
{
  KxFrame* frame = part.GetFrame();
  KxFrameGenerator* generator = m_pFrameSet ? m_pFrameSet->GetFrameGenerator() : nullptr;
  KxDatabase* database = m_pFrameSet ? m_pFrameSet->GetDatabase() : nullptr;
  if (!generator || generator->GetFEMModelIDs().GetCount() == 0 || !database || !frame)
    return SetError(KX_LOC(kxsps_HelperSite), KX_ERR_INCONSISTENT_DATA,
                    "The case shows no FEM model for the result");
  // The part reads the state its frame shows: load the result there.
  KxIntPairArray scalarKeys;
  // The load request keeps only the address of this list, so the list must live until AddState()
  // has returned.
  if (!scalarKeys.Add(key)) return SetAllocError(KX_LOC(kxsps_HelperSite));
  KxStateLoadSpec spec;
  spec.m_paiModelIDs = &generator->GetFEMModelIDs();
  spec.m_paScalarKeys = &scalarKeys;
  // This must come before the part is computed below, because the new part takes its values from
  // the result loaded for the frame's state.
  if (!database->AddState(frame->GetStateID(), &spec, false, nullptr))
    return SetErrorFrom(KX_LOC(kxsps_HelperSite), *database, "The result could not be loaded");

  const char* noOwner = "The displayed item of the part could not be found";
  const int index = part.GetIndex();
  switch (part.GetOwnerType()) {
    case KX_PART_OWNER_CUT_PLANE:
    case KX_PART_OWNER_ISO_SURFACE: {
      const bool plane = part.GetOwnerType() == KX_PART_OWNER_CUT_PLANE;
      // The part's index counts within its own kind of item, so it is checked against the number
      // of cut planes or of iso-surfaces, whichever applies. At most one of the two pointers below
      // is set, and an index out of range leaves both null.
      const int count = plane ? frame->GetNumDisplayCutPlanes() : frame->GetNumDisplayIsoSurfaces();
      const KxDisplayCutPlane* planeItem =
          plane && index >= 0 && index < count ? frame->GetDisplayCutPlane(index) : nullptr;
      const KxDisplayIsoSurface* isoItem =
          !plane && index >= 0 && index < count ? frame->GetDisplayIsoSurface(index) : nullptr;
      if (!planeItem && !isoItem)
        return SetError(KX_LOC(kxsps_HelperSite), KX_ERR_INCONSISTENT_DATA, noOwner);
      // Cut planes and iso-surfaces are computed from one model part, so the frame part with the
      // same key is needed as the source. Cut surfaces below do without it, since they are
      // resampled from the frame.
      KxPart* model = kxsps_ModelPart(*frame, part);
      if (!model)
        return SetError(KX_LOC(kxsps_HelperSite), KX_ERR_INCONSISTENT_DATA,
                        "The model part of the part could not be found");
      if (planeItem) {
        KxCutPlane definition(planeItem->GetDefinition());
        definition.SetMapScalarResultID(key);
        // The copied plane is placed by the frame before the model part is cut with it; the cut
        // uses the definition as it stands after this call.
        frame->PlaceCutPlane(definition);
        out.reset(model->CreateCutPlanePart(definition));
      } else {
        KxIsoSurface definition(isoItem->GetDefinition());
        definition.SetMapScalarResultID(key);
        out.reset(model->CreateIsoSurfacePart(definition));
      }
      // The creation may have given nothing. That is still reported as true here, and
      // QueryScalarsHelper() then records that the result is not defined for the part.
      if (out) out->SetFrame(model->GetFrame());
      return true;
    }
    case KX_PART_OWNER_CUT_SURFACE: {
      const KxDisplayCutSurface* item = index >= 0 && index < frame->GetNumDisplayCutSurfaces()
                                            ? frame->GetDisplayCutSurface(index)
                                            : nullptr;
      if (!item) return SetError(KX_LOC(kxsps_HelperSite), KX_ERR_INCONSISTENT_DATA, noOwner);
      KxCutSurface definition(item->GetDefinition());
      definition.SetScalarResultID(key);
      out.reset(KxFramesNew<KxPart>(kxsps_HelperSite, KX_PART_OWNER_CUT_SURFACE));
      KxRefPtr<KxDisplayNodes> nodes(KxFramesNew<KxDisplayNodes>(kxsps_HelperSite));
      // Both allocations are tested together before either object is used; on failure their
      // holders release whatever was created.
      if (!out || !nodes.get()) return SetAllocError(KX_LOC(kxsps_HelperSite));
      nodes.get()->SetNodes(definition.GetNodes());
      out->SetPartIFS(definition.GetIFS());
      out->SetDisplayNodes(nodes.get());
      // The surface and its nodes have to be in the part before this call, which computes the
      // result values at them from the frame.
      frame->ResampleCutSurface(definition, out.get());
      out->SetFrame(frame);
      return true;
    }
    default:
      return SetError(KX_LOC(kxsps_HelperSite), KX_ERR_INCONSISTENT_DATA, noOwner);
  }
}

// Chooses the source by the request's item kind. For node items the request only supplies the
// result and its section: the state is the one the part's frame shows, and no database query is
// made. The item numbers are then indices into the part's own node values.
bool KxSurfacePath::QueryScalarsHelper(KxPart* part, const KxFEMQueryItemArray& items,
                                       KxFEMQuerySpec& request, KxFloatArray& values)
{
  const int kind = request.GetItemKind();
  if (kind == kxsps_PerElement) {
    KxDatabase* database = m_pFrameSet ? m_pFrameSet->GetDatabase() : nullptr;
    return QueryDatabaseValues(database ? database->GetInterface() : nullptr, items, request,
                               values);
  }
  if (kind == kxsps_PerElementNode) return true;
  if (kind != kxsps_PerNode || !part || request.GetResultIDs().GetCount() < 1) return false;
  // The key pairs the first requested result with the section, the same form in which a part names
  // the result it shows, so the two can be compared directly.
  const KxResultID key(request.GetResultIDs()[0], request.GetResultSectionID());

  // The part's own values when it shows the result; else a part of our own, computed
  // like the displayed one for this result alone: deleted on return, or at the end of
  // the plot when a plot runs.
  std::unique_ptr<KxPart> temporary;
  const KxPart* source = part;
  const KxPartScalarResult* shown = part->GetScalarResult();
  // A part that names the right result but holds no data for it is treated like one showing
  // another result.
  if (!shown || !shown->GetDataResult() || !(shown->GetResultID() == key)) {
    source = m_pTemporaryParts ? m_pTemporaryParts->Find(part, key) : nullptr;
    if (!source) {
      if (!MakeTemporaryPart(*part, key, temporary)) return false;
      // The plain pointer is taken before ownership moves into the cache. It stays valid
      // afterwards, also when the entry list grows, because only the owning pointers are moved and
      // not the part. Without a running plot, the local owner keeps the part until this method
      // returns.
      source = temporary.get();
      if (m_pTemporaryParts && temporary)
        m_pTemporaryParts->entries.push_back({part, key, std::move(temporary)});
    }
  }

  const KxDataPartScalarResult* data =
      source ? KxPartScalarResult::GetDataResult(source->GetScalarResult()) : nullptr;
  const KxFloatArray* perNode = data ? data->GetValuesForMapping(kxsps_PerNode) : nullptr;
  if (!perNode)
    return SetError(KX_LOC(kxsps_HelperSite), KX_ERR_INCONSISTENT_DATA,
                    "The result is not defined for the part");
  // The values are gathered in a local array and copied at the end, so a failure on the way leaves
  // the caller's array untouched.
  KxFloatArray out;
  for (int i = 0; i < items.GetSize(); i++) {
    const int node = items[i].GetItem().first;
    // A node number outside the part's values gives the undefined value instead of being skipped,
    // so the output keeps one entry per item and stays aligned with the weights.
    const float value = node >= 0 && node < perNode->GetCount() ? (*perNode)[node] : 3.4028235e38f;
    if (!out.Add(value)) return SetAllocError(KX_LOC(kxsps_HelperSite));
  }
  values = out;
  return true;
}

// Puts the distinct items into the request itself, so the caller must have set the result, state,
// item kind and geometry before. The answer is then spread back over the original list: items A,
// B, A become the distinct list A, B with slots 0, 1, 0, and three values are returned in the
// original order.
bool KxSurfacePath::QueryDatabaseValues(KxDataInterface* source, const KxFEMQueryItemArray& items,
                                        KxFEMQuerySpec& request, KxFloatArray& values)
{
  if (!source) return false;
  // Items repeated by several points are asked once.
  KxFEMQueryItemArray distinct;
  std::vector<int> slot(items.GetSize());
  std::map<std::tuple<int, int, int>, int> seen;
  for (int i = 0; i < items.GetSize(); i++) {
    const KxFEMQueryItem& item = items[i];
    const auto key =
        std::make_tuple(item.GetPart().second, item.GetItem().first, int(item.GetSubIndex()));
    const auto found = seen.find(key);
    if (found != seen.end()) {
      slot[i] = found->second;
      continue;
    }
    const int index = distinct.GetSize();
    if (distinct.Add(item) < 0) return false;
    seen.emplace(key, index);
    slot[i] = index;
  }
  if (!request.SetItems(distinct)) return false;
  KxDataValueCollection answer;
  // The slots index the answer by position, so one record per distinct item is required; with a
  // shorter answer, values would be missing or belong to other items.
  if (!source->Query(request, &answer, nullptr) || answer.GetNumValues() != distinct.GetSize())
    return false;
  // Emptied only after the query has succeeded, so a failed query leaves the caller's values as
  // they were.
  values.Remove(0);
  for (int i = 0; i < items.GetSize(); i++) {
    const KxDataValueRecord* record = answer.GetValue(slot[i]);
    if (!values.Add(record ? record->GetFirstValue() : 3.4028235e38f)) return false;
  }
  return true;
}

// Both callers run this first. Success guarantees that the frame set, its database and the
// interface exist, and that the mapping is 1, 2 or 3; they rely on this and do not test again.
// Missing metadata or an unknown result gives false without a recorded error.
bool KxSurfacePath::GetScalarSource(const KxResultID& key, KxDataInterface*& source, int& mapping)
{
  KxDatabase* database = m_pFrameSet ? m_pFrameSet->GetDatabase() : nullptr;
  KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  source = database ? database->GetInterface() : nullptr;
  const KxDataResultInfo* info = meta ? meta->m_apScalarInfo.GetByID(key.first) : nullptr;
  if (!source || !info) return false;
  mapping = info->m_mappingType;
  if (mapping == kxsps_PerElementSurface)
    return SetError(KX_LOC("KxSurfacePath::GetScalarsOnPath()"), KX_ERR_NOT_IMPLEMENTED,
                    "Length plot of element surface results is not supported");
  if (mapping == kxsps_PerElementSurfaceNode)
    return SetError(KX_LOC("KxSurfacePath::GetScalarsOnPath()"), KX_ERR_NOT_IMPLEMENTED,
                    "Length plot of element surface node results is not supported");
  if (mapping < kxsps_PerNode || mapping > kxsps_PerElementNode) return false;
  // Element-node results need the element connectivity of every frame part walked on.
  for (const auto& segment : m_segments) {
    const KxPart* part = segment->GetPart();
    // Only frame parts are tested: on parts of cut planes, iso-surfaces and cut surfaces,
    // element-node results are read as node values and need no connectivity.
    if (mapping == kxsps_PerElementNode && part && part->GetOwnerType() == KX_PART_OWNER_FRAME &&
        (!part->GetFEMPart() || !part->GetFEMPart()->GetElements()))
      return SetError(KX_LOC("KxSurfacePath::GetScalarsOnPath()"),
                      KX_ERR_SURFACE_PATH_NO_CONNECTIVITY,
                      "Scalars could not be gathered for a surface path:\n\nElement "
                      "connectivity information is not available locally.\nIf you are "
                      "running a remote visualization session, restart it using the "
                      "\"Database\" mode.");
  }
  return true;
}

bool KxSurfacePath::GetScalarsOnPath(const KxResultID& key, int stateID, KxFloatArray& distances,
                                     KxFloatArray& values)
{
  return m_bSamplingEnabled ? InterpolateScalarsOnSamples(key, stateID, distances, values)
                            : InterpolateScalarsOnPath(key, stateID, distances, values);
}

// Works in two passes. The first collects the weighted items of each segment and obtains their
// values; the second walks the points in path order and forms distances and sums. As output is
// added only in the second pass, a failed query leaves both arrays unchanged.
bool KxSurfacePath::InterpolateScalarsOnPath(const KxResultID& key, int stateID,
                                             KxFloatArray& distances, KxFloatArray& values)
{
  KxDataInterface* source = nullptr;
  int mapping = 0;
  if (!GetScalarSource(key, source, mapping)) return false;
  KxDatabase* database = m_pFrameSet->GetDatabase();
  // Opened before the segments are visited, so that two segments over the same cut plane part, for
  // example, compute the temporary part once.
  TemporaryPartsScope temporaryParts(*this);

  // Per segment: the values of its points' items, their weights and how many each point has.
  struct Stencils {
    KxFloatArray values, weights;
    std::vector<int> counts;
  };
  std::vector<Stencils> segments(m_segments.size());
  for (size_t s = 0; s < m_segments.size(); s++) {
    const KxIFSTraverser& t = *m_segments[s];
    KxPart* part = t.GetPart();
    // Such a segment keeps an empty count list, which makes the second pass skip its points. The
    // distance then continues straight from the last point used to the next one.
    if (!part || t.GetPoints().GetNumPoints() == 0) continue;
    // Parts of cut planes, iso-surfaces and cut surfaces have no element nodes of their own.
    const bool framePart = part->GetOwnerType() == KX_PART_OWNER_FRAME;
    // On these parts element-node results are asked as node items, which QueryScalarsHelper()
    // answers from the part's node values; passing kind 3 there would give no values.
    const int itemMapping = mapping == kxsps_PerElementNode && !framePart ? kxsps_PerNode : mapping;

    KxFEMQueryItemArray items;
    Stencils& out = segments[s];
    // The items of consecutive points are stored one after another and the counts separate them.
    // With counts 1, 2, 3 the points own items 0, 1 to 2 and 3 to 5.
    for (int k = 0; k < t.GetPoints().GetNumPoints(); k++)
      out.counts.push_back(kxsps_AddPointItems(t, k, itemMapping, items, out.weights));
    // Items and weights are appended in parallel and later read with the same index, so unequal
    // lengths mean that an append did not complete.
    if (items.GetSize() != out.weights.GetCount()) return false;

    KxFEMQuerySpec request;
    if (!request.GetResultIDs().Add(key.first) || !request.GetStateIDs().Add(stateID))
      return SetAllocError(KX_LOC("KxSurfacePath::InterpolateScalarsOnPath()"));
    request.SetResultSectionID(key.second);
    request.SetItemKind(itemMapping);
    const KxIntQuad partKey = part->GetPartID();
    request.SetModelID(partKey.d);
    request.SetGeometry(database->GetFEMGeometry(partKey.a));
    // Model parts can be asked from the database by their numbering. Nodes of a cut or iso part
    // exist only in that part, so their values have to come through the helper.
    if (!(framePart ? QueryDatabaseValues(source, items, request, out.values)
                    : QueryScalarsHelper(part, items, request, out.values)))
      return false;
  }

  // The points in path order: distance along the path, and the weighted sum of the items.
  float distance = 0.0f;
  const KxVector* previous = nullptr;
  for (size_t s = 0; s < m_segments.size(); s++) {
    const KxVectorArray& points = m_segments[s]->GetPoints().GetPoints();
    const Stencils& stencils = segments[s];
    int item = 0;
    for (int k = 0; k < points.GetCount() && k < int(stencils.counts.size()); k++) {
      // The previous point is kept across segments, so a gap between two segments counts toward
      // the length and coinciding end points add nothing. Points 3 and then 5 apart give the
      // distances 0, 3 and 8.
      if (previous) distance += (points[k] - *previous).Length();
      previous = &points[k];
      float value = 0.0f;
      for (int i = 0; i < stencils.counts[k]; i++, item++)
        value += stencils.weights[item] * stencils.values[item];
      if (!distances.Add(distance) || !values.Add(value))
        return SetAllocError(KX_LOC("KxSurfacePath::InterpolateScalarsOnPath()"));
    }
  }
  return true;
}

// Turns each sample into weighted items according to where its two neighbouring path points lie:
// at a path point, between two nodes, along an edge, or inside a polygon. The values are then
// asked with a single query and summed per sample.
bool KxSurfacePath::InterpolateScalarsOnSamples(const KxResultID& key, int stateID,
                                                KxFloatArray& distances, KxFloatArray& values)
{
  const int numSamples = m_samples.GetNumSamples();
  if (numSamples == 0 || m_segments.empty()) return false;
  KxDataInterface* source = nullptr;
  int mapping = 0;
  if (!GetScalarSource(key, source, mapping)) return false;
  // The single query below goes to the database, which cannot answer for nodes of cut or iso
  // parts. One such segment sends the whole path to the per-segment method, and the output then
  // has one entry per path point instead of one per sample. Element results stay here, as they
  // come from the database for these parts too.
  if (mapping != kxsps_PerElement)
    for (const auto& segment : m_segments)
      if (segment->GetPart() && segment->GetPart()->GetOwnerType() != KX_PART_OWNER_FRAME)
        return InterpolateScalarsOnPath(key, stateID, distances, values);
  distances.Remove(0);
  values.Remove(0);

  KxFEMQueryItemArray items;
  KxFloatArray weights;
  std::vector<int> counts(numSamples, 0);
  const int numSegments = GetNumSegments();
  // Appends the items of point k of segment s scaled by factor; their number.
  auto addPoint = [&](int s, int k, float factor) {
    const int start = weights.GetCount();
    const int added = kxsps_AddPointItems(*m_segments[s], k, mapping, items, weights);
    for (int i = start; i < weights.GetCount(); i++) weights[i] *= factor;
    return added;
  };
  for (int i = 0; i < numSamples; i++) {
    // Here the section is the index of a path segment, the segment is the index of a point in it,
    // and the parameter is the fraction of the way from that point to the next.
    const int s0 = m_samples.GetSections()[i], k0 = m_samples.GetSegments()[i];
    const float f = m_samples.GetParameters()[i];
    if (s0 < 0 || s0 >= numSegments || k0 < 0 || k0 >= m_segments[s0]->GetPoints().GetNumPoints())
      return false;
    // The next path point, in this segment or at the start of the next one.
    int s1 = s0, k1 = k0 + 1;
    // Example: in a first segment of four points, a sample after point 3 has point 0 of the second
    // segment as its next point.
    if (k1 >= m_segments[s0]->GetPoints().GetNumPoints()) {
      s1 = s0 + 1;
      k1 = 0;
    }
    const bool hasNext = s1 < numSegments;
    // A sample practically on a path point takes that point's items alone, which avoids items with
    // vanishing weights. The last point of the path has no successor and is used whatever the
    // fraction is; the code after this block may therefore read the next segment.
    if (f < 1e-5f || !hasNext) {
      counts[i] = addPoint(s0, k0, 1.0f);
      continue;
    }
    if (f >= 0.99999f) {
      counts[i] = addPoint(s1, k1, 1.0f);
      continue;
    }
    const KxIFSTraverser& t0 = *m_segments[s0];
    const KxIFSTraverser& t1 = *m_segments[s1];
    const KxSurfacePathPoints& p0 = t0.GetPoints();
    const KxSurfacePathPoints& p1 = t1.GetPoints();
    // Polygon and node numbers are compared below only when both points lie on the same part,
    // because equal numbers on different parts do not mean the same polygon or node.
    const bool samePart = t0.GetPart() == t1.GetPart();
    const KxVector& q = m_samples.GetPoints()[i];
    // Each point's adjacent polygons are a run in one common list, given by its first position and
    // its length.
    const int first0 = p0.GetFirstNeighbours()[k0], count0 = p0.GetNeighbourCounts()[k0];
    const int first1 = p1.GetFirstNeighbours()[k1], count1 = p1.GetNeighbourCounts()[k1];
    if (mapping == kxsps_PerElement) {
      // The elements of the polygons the two points share, each match once.
      const int start = weights.GetCount();
      if (samePart)
        for (int a = first0; a < first0 + count0; a++)
          for (int b = first1; b < first1 + count1; b++)
            if (p0.GetPolygons()[a] == p1.GetPolygons()[b])
              counts[i] += t0.GetPart()->AddElementStencil(p0.GetPolygons()[a], items, weights);
      // Without a common polygon, for example at a change of part, the first polygon of the
      // earlier point stands in.
      if (counts[i] == 0 && count0 > 0)
        counts[i] = t0.GetPart()->AddElementStencil(p0.GetPolygons()[first0], items, weights);
      // Replaces the weights just appended by equal shares, so the sample gets the mean of its
      // elements: two elements on either side of an edge count 0.5 each. With no element added the
      // loop does not run, so there is no division by zero.
      for (int w = start; w < weights.GetCount(); w++) weights[w] = 1.0f / float(counts[i]);
      continue;
    }
    const bool node0 = t0.IsOnNode(k0), node1 = t1.IsOnNode(k1);
    // Linear between the two nodes: a fraction of 0.25 weights the first point's items by 0.75 and
    // the second's by 0.25.
    if (node0 && node1) {
      counts[i] = addPoint(s0, k0, 1.0f - f) + addPoint(s1, k1, f);
      continue;
    }
    if (mapping == kxsps_PerNode && samePart &&
        ((node0 && t1.IsOnEdge(k1)) || (t0.IsOnEdge(k0) && node1))) {
      const KxSurfacePathPoints& nodePoints = node0 ? p0 : p1;
      const KxSurfacePathPoints& edgePoints = node0 ? p1 : p0;
      const int node = nodePoints.GetNodes()[node0 ? k0 : k1];
      const int e = node0 ? k1 : k0;
      // Each point has two entries in the edge node list, so point 3 uses entries 6 and 7. If the
      // node is an end of that edge, the path runs along the edge and linear weights are enough; a
      // node opposite the edge means the path crosses the polygon, which is handled further down.
      if (edgePoints.GetEdgeNodes()[2 * e] == node ||
          edgePoints.GetEdgeNodes()[2 * e + 1] == node) {
        const KxVector& a = p0.GetPoints()[k0];
        const KxVector& b = p1.GetPoints()[k1];
        const float length = (b - a).Length();
        // The fraction is measured from the sample's own position here. Coinciding points give 0,
        // so the first point is used and no division by zero occurs.
        const float r = length > 0.0f ? (q - a).Length() / length : 0.0f;
        counts[i] = addPoint(s0, k0, 1.0f - r) + addPoint(s1, k1, r);
        continue;
      }
    }
    // Inside a polygon: the last one listed for both points, else the first of P0.
    int polygon = count0 > 0 ? p0.GetPolygons()[first0] : -1;
    if (samePart)
      for (int a = first0; a < first0 + count0; a++)
        for (int b = first1; b < first1 + count1; b++)
          if (p0.GetPolygons()[a] == p1.GetPolygons()[b]) polygon = p0.GetPolygons()[a];
    // The count stays 0, so the sample contributes no items and its value below is 0; its distance
    // is still written, which keeps one entry per sample.
    if (polygon < 0) continue;
    // The weights follow from the sample's position in the polygon, not from the two path points.
    // The polygon number belongs to the earlier point's part, so that part must be the one asked.
    counts[i] = mapping == kxsps_PerNode
                    ? t0.GetPart()->AddPolygonNodeStencil(polygon, q, items, weights)
                    : t0.GetPart()->AddPolygonElementNodeStencil(polygon, q, items, weights);
  }
  if (items.GetSize() != weights.GetCount()) return false;

  // One request serves all segments, so the model and geometry are taken from the part of the
  // first one.
  KxPart* part = m_segments[0]->GetPart();
  KxFEMQuerySpec request;
  if (!request.GetResultIDs().Add(key.first) || !request.GetStateIDs().Add(stateID))
    return SetAllocError(KX_LOC("KxSurfacePath::InterpolateScalarsOnSamples()"));
  request.SetResultSectionID(key.second);
  request.SetItemKind(mapping);
  request.SetModelID(part->GetPartID().d);
  request.SetGeometry(m_pFrameSet->GetDatabase()->GetFEMGeometry(part->GetPartID().a));
  KxFloatArray itemValues;
  if (!QueryDatabaseValues(source, items, request, itemValues)) return false;

  const float spacing = float(m_dSampleSpacing);
  int item = 0;
  for (int i = 0; i < numSamples; i++) {
    float value = 0.0f;
    // The item index runs on across samples in the order the items were appended above; a sample
    // with count 0 does not advance it.
    for (int n = 0; n < counts[i]; n++, item++) value += weights[item] * itemValues[item];
    // The distance is a product and not a running sum, so rounding does not build up: with a
    // spacing of 0.5, sample 4 lies at 2.
    if (!distances.Add(float(i) * spacing) || !values.Add(value))
      return SetAllocError(KX_LOC("KxSurfacePath::InterpolateScalarsOnSamples()"));
  }
  return true;
}
