#pragma once
// One step of a frame set's animation: a result state, an interpolated step between two
// states or one phase of a mode shape. The frame owns the display parts built for that
// step, keeps a reference to the data state they were built from and caches the union
// of the parts' boxes. Part i of every frame of a frame set shows the same FEM part, so
// the frame set's part attributes are looked up by the same index.
//
// Frames are owned by their frame set (deleted, not reference counted) and created only
// through KxFrameSet::CreateFrame.
#include "KxBoundingBox.h"     // the cached box is held by value
#include "KxDisplayItem.h"     // the owning item lists
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // the owning part list

class KxDataPartScalarResult;
class KxDrawContext;
struct KxFrameAbortState;
struct KxFrameDrawPass;
struct KxSortedPolygon;
class KxIntArray;
class KxDataSet;
class KxPartitioner;
class KxCutPlaneManager;
class KxCutSurfaceManager;
class KxIsoSurfaceManager;
class KxIsoVolumeManager;
class KxProgress;
class KxString;
class KxView;
class KxViewSettings;
class KxDataPartVectorResult;
class KxDataState;
class KxFloatRange;
class KxFloatRangeID;
class KxFrameSet;
class KxIntCoord2D;
class KxIntQuad;
class KxIntQuadArray;
class KxPart;
class KxPartItem;
class KxPickResult;
class KxParticleState;
class KxParticleTraceAttributes;
class KxParticleTraceManager;
class KxParticleTraceSettings;
class KxProgress;
class KxRaySpecification;
class KxVector;
typedef KxIntCoord2D KxResultID;
typedef KxPartItem KxPartItemID;

// Frame kinds.
enum KxFrameType { KX_FRAME_STATE = 0, KX_FRAME_INTERPOLATED = 1, KX_FRAME_MODE_SHAPE = 2 };

// Whether an item reference names an item of the kind (the pick item kinds: 0 none,
// 1 node, 2 polygon, 3 polygon edge, 4 element, 5 element node, 6 element face, 7 element
// face node, 8 element edge, 9 part). Sub-item kinds need a sub-item; item kinds an item
// index; both and parts need geometry and part IDs. Kind 0 never, unknown kinds always.
bool KxIsPartItemValid(int kind, const KxPartItemID& item);

class KxFrame : public KxObject {
 public:
  // Allocates the five item lists; one that cannot be allocated stays null.
  explicit KxFrame(int id = -1);
  // Deletes the parts, releases the data state and deletes the item lists with their
  // items (cut planes, cut surfaces, iso-surfaces, iso-volumes, particle traces).
  ~KxFrame() override;
  KxFrame(const KxFrame&) = delete;
  KxFrame& operator=(const KxFrame&) = delete;

  // A copy with cloned parts that point back to the copy, the same data state (one more
  // reference), state ID, kind, box and frame set; null, with an allocation report, when
  // the frame or a part cannot be made.
  virtual KxFrame* Clone() const;
  // Copies what Clone copies; a data state held before is released. The items are not
  // copied. False, with an allocation report, when the part list cannot grow or a part
  // cannot be cloned.
  bool CopyMembers(const KxFrame& source);

  // Item queries: forwarded to the part the reference names when the reference is valid
  // for the kind; false otherwise. Coordinates of the item, moved by offset when given.
  virtual bool GetItemCoordinates(int kind, const KxPartItemID& item, const KxVector* offset,
                                  KxVector* out);
  // Position of the item (for a part: the point given, else its box centre); the
  // reference must also name its model.
  virtual bool GetItemPosition(int kind, const KxPartItemID& item, const KxVector* point,
                               KxVector* out);
  // The scalar value at the item, and whether it was averaged.
  virtual bool GetItemValue(int kind, const KxPartItemID& item, float* value, bool* averaged);

  // An identifier the views use to find a frame across frame sets (-1 when none).
  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }

  void SetFrameSet(KxFrameSet* frameSet) { m_pFrameSet = frameSet; }
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }

  // The state ID; a mode-shape frame adds its position in the frame set, so that every
  // phase has an ID of its own.
  int GetStateID() const;
  // The state ID as stored.
  int GetDataStateID() const { return m_iStateID; }
  void SetStateID(int stateID) { m_iStateID = stateID; }
  int GetFrameType() const { return m_iFrameType; }
  void SetFrameType(int type) { m_iFrameType = type; }
  // Position of this frame in its frame set, -1 when absent.
  int GetFrameIndex() const;
  // The time, frequency or load factor of the data state; the largest float without a
  // data state, without its info record or when the record leaves the value undefined.
  float GetStateValue() const;

  // Counted: the old state is released, the new one referenced; nothing for the held one.
  void SetDataState(KxDataState* state);
  KxDataState* GetDataState() const { return m_pDataState; }
  // The data state's results for the part with the key; null without data state.
  KxDataPartScalarResult* GetDataPartScalarResult(const KxIntQuad& key,
                                                  const KxResultID& result) const;
  KxDataPartVectorResult* GetDataPartVectorResult(const KxIntQuad& key,
                                                  const KxResultID& result) const;

  // Set when the fringe visibility of the parts must be recomputed.
  void InvalidateFringeVisibility() { m_bFringeVisibilityDirty = true; }
  bool IsFringeVisibilityDirty() const { return m_bFringeVisibilityDirty; }
  void SetFringeVisibilityDirty(bool dirty) { m_bFringeVisibilityDirty = dirty; }

  // Set when the frame's content must be rebuilt by the next generation.
  bool IsModified() const { return m_bModified; }
  void SetModified(bool modified) { m_bModified = modified; }

  // ---- parts. The getters check nothing; an index outside the list is the caller's error.
  int GetNumParts() const { return m_apParts.GetSize(); }
  KxPart* GetPart(int index) const { return m_apParts.GetAt(index); }
  // Deletes the parts from n on; new slots are empty. False when the list cannot grow
  // (nothing changed) or n is negative.
  bool SetNumParts(int n);
  // Deletes the part at the index (unless it is the one given) and stores the new one,
  // which learns its frame and index.
  void SetPart(int index, KxPart* part);
  // Hands the part at the index back without deleting it; the slot becomes empty.
  KxPart* DetachPart(int index);
  // Appends a part whose key matches no part of the frame; its index, else -1.
  int AddPart(KxPart* part);
  // Deletes the parts from the index on and shortens the list.
  void RemoveParts(int from);
  // The first part whose key matches (elements a, b and d; negative matches anything).
  KxPart* FindPartByID(const KxIntQuad& key) const;
  KxPart* FindPart(const KxPartItemID& item) const;
  // The keys of the parts first..last (negative first: 0; negative last: the last part),
  // four -1s for an empty slot. False for an empty frame or a range outside the list.
  bool GetPartKeys(int first, int last, KxIntQuadArray* keys) const;
  // Sums over the parts.
  int GetNumDisplayNodes() const;
  int GetNumElements() const;
  int GetNumPolygons() const;
  int GetNumPolygonNodeIndices() const;
  // Passes the flag to every part.
  void SetPartsUpToDate(bool upToDate);
  // Every part renews its out-of-date normals and edge types, then the frame's box is
  // rebuilt from the parts' displayed boxes. True.
  bool UpdateNormalsAndBoundingBox();
  // Lets every part refresh its boxes, then rebuilds the frame's box. True.
  bool UpdateParts();

  // ---- display items, one list per kind in the order of the managers' definitions.
  // The element getters check nothing; a list that could not be allocated counts 0.
  int GetNumDisplayCutPlanes() const { return kxCount(m_pDisplayCutPlanes); }
  KxDisplayCutPlane* GetDisplayCutPlane(int i) { return m_pDisplayCutPlanes->GetAt(i); }
  const KxDisplayCutPlane* GetDisplayCutPlane(int i) const { return m_pDisplayCutPlanes->GetAt(i); }
  int GetNumDisplayCutSurfaces() const { return kxCount(m_pDisplayCutSurfaces); }
  KxDisplayCutSurface* GetDisplayCutSurface(int i) { return m_pDisplayCutSurfaces->GetAt(i); }
  const KxDisplayCutSurface* GetDisplayCutSurface(int i) const
  {
    return m_pDisplayCutSurfaces->GetAt(i);
  }
  int GetNumDisplayIsoSurfaces() const { return kxCount(m_pDisplayIsoSurfaces); }
  KxDisplayIsoSurface* GetDisplayIsoSurface(int i) { return m_pDisplayIsoSurfaces->GetAt(i); }
  const KxDisplayIsoSurface* GetDisplayIsoSurface(int i) const
  {
    return m_pDisplayIsoSurfaces->GetAt(i);
  }
  int GetNumDisplayIsoVolumes() const { return kxCount(m_pDisplayIsoVolumes); }
  KxDisplayIsoVolume* GetDisplayIsoVolume(int i) { return m_pDisplayIsoVolumes->GetAt(i); }
  const KxDisplayIsoVolume* GetDisplayIsoVolume(int i) const
  {
    return m_pDisplayIsoVolumes->GetAt(i);
  }
  int GetNumDisplayParticleTraces() const { return kxCount(m_pDisplayParticleTraces); }
  KxDisplayParticleTrace* GetDisplayParticleTrace(int i)
  {
    return m_pDisplayParticleTraces->GetAt(i);
  }
  const KxDisplayParticleTrace* GetDisplayParticleTrace(int i) const
  {
    return m_pDisplayParticleTraces->GetAt(i);
  }
  // The lists themselves (null when they could not be allocated), for the item updates.
  KxDisplayCutPlaneArray* GetDisplayCutPlanes() { return m_pDisplayCutPlanes; }
  KxDisplayCutSurfaceArray* GetDisplayCutSurfaces() { return m_pDisplayCutSurfaces; }
  KxDisplayIsoSurfaceArray* GetDisplayIsoSurfaces() { return m_pDisplayIsoSurfaces; }
  KxDisplayIsoVolumeArray* GetDisplayIsoVolumes() { return m_pDisplayIsoVolumes; }
  KxDisplayParticleTraceArray* GetDisplayParticleTraces() { return m_pDisplayParticleTraces; }
  // Index of the first item computed from the definition with the ID, -1 when none.
  int FindDisplayCutPlaneIndex(int id) const;
  int FindDisplayCutSurfaceIndex(int id) const;
  int FindDisplayIsoSurfaceIndex(int id) const;
  int FindDisplayIsoVolumeIndex(int id) const;
  int FindDisplayParticleTraceIndex(int id) const;

  // ---- keeping the items in line with the managers' definitions. Each update first
  // matches the list to the definitions by ID, then recomputes the items whose
  // definition changed since they were computed (every item when forced) and only
  // renumbers the parts of the others. True when an item was recomputed.
  bool UpdateCutPlanes(const KxCutPlaneManager& definitions, bool force, KxProgress* progress);
  bool UpdateCutSurfaces(const KxCutSurfaceManager& definitions, bool force, KxProgress* progress);
  bool UpdateIsoSurfaces(const KxIsoSurfaceManager& definitions, bool force, KxProgress* progress);
  bool UpdateIsoVolumes(const KxIsoVolumeManager& definitions, bool force, KxProgress* progress);
  // One item, index its position in the list: cleared, given a copy of the definition,
  // then read ready-made from the data interface when the database offers such items,
  // else computed from the frame's parts. False, with an allocation report and the item
  // left cleared, when memory ran out.
  bool ComputeCutPlane(const KxCutPlane& definition, int index, KxDisplayCutPlane* item,
                       KxProgress* progress);
  bool ComputeCutSurface(const KxCutSurface& definition, int index, KxDisplayCutSurface* item,
                         KxProgress* progress);
  bool ComputeIsoSurface(const KxIsoSurface& definition, int index, KxDisplayIsoSurface* item,
                         KxProgress* progress);
  bool ComputeIsoVolume(const KxIsoVolume& definition, int index, KxDisplayIsoVolume* item,
                        KxProgress* progress);
  // The plane the parts are cut with: one attached to a part follows that part's
  // placement (it is given in the part's coordinates).
  void PlaceCutPlane(KxCutPlane& plane) const;
  // Resamples the results of the frame's parts (the visible ones when the definition asks
  // for those only) onto a part made from the cut surface's face set and nodes.
  void ResampleCutSurface(const KxCutSurface& definition, KxPart* target);
  // Delete every item of the kind; the resize result.
  bool ClearDisplayCutPlanes();
  bool ClearDisplayCutSurfaces();
  bool ClearDisplayIsoSurfaces();
  bool ClearDisplayIsoVolumes();

  // ---- box. Request: mode 0 as displayed, 1 undeformed, 2 deformed; untransformed
  // without the part matrices; stored from the parts' stored boxes; mirrored with the
  // mirror handler's copies. The request (0, transformed, stored, plain) is answered from
  // the cache while it is valid. False when no part gave a box.
  bool GetBoundingBox(KxBoundingBox* box, int mode = 0, bool untransformed = false,
                      bool stored = true, bool mirrored = false);
  // Rebuilds the cache from the parts (forced, or when out of date).
  void UpdateBoundingBox(bool force);
  void InvalidateBoundingBox() { m_boundingBox.flag = 1; }
  void SetBoundingBoxOutOfDate() { InvalidateBoundingBox(); }
  bool IsBoundingBoxValid() const { return m_boundingBox.flag == 0; }

  // ---- ranges; each resets the range and returns whether it came out valid.
  virtual bool GetScalarResultRange(const KxResultID& result, KxFloatRangeID* range);
  virtual bool GetVectorResultRange(KxFloatRangeID* range, const KxResultID& result);
  virtual bool GetDisplacementRange(KxFloatRangeID* range);
  // Merge into the range the ranges of the display cut planes, iso-surfaces and particle
  // traces for the result (vector lengths for the vector form); whether it is valid.
  bool MergeItemScalarRanges(const KxResultID& result, KxFloatRangeID* range) const;
  bool MergeItemVectorRanges(const KxResultID& result, KxFloatRangeID* range) const;

  // ---- updates driven by the frame set
  // New fringe colours (the generator's fringe result) or contour lines (its contour
  // result) where the result, the face set or force says so, then of every item that
  // maps the result.
  void UpdateResultColors(const KxResultID& result, bool force);
  // Interpolated and mode-shape frames first recompute their displaced nodes with the
  // database's scale factor (when update is set); then every part renews its displaced
  // normals and boxes, and the frame's box goes out of date.
  void UpdateDisplacements(bool update);
  // Every part with displacements places its displaced nodes at the undeformed position
  // plus factor times the displacement, and its displacement data records the factor.
  void RescaleDisplacements(float factor);
  // Every part drops its FEM part and result data. True.
  bool ReleaseDataReferences();
  // Every part adds its elements that the region cuts to the set; false at the first
  // part that fails.
  bool SelectItems(const KxPartitioner* region, KxDataSet* set);

  // ---- drawing (on the view's render context)
  // The model and every mirror copy (and, with a master plane, all of them reflected once
  // more through it): culling, drawing lists by draw style, the display items, the particle traces,
  // the parts, the min/max labels of copy 0 and the box. request is the caller's, handed
  // on unread. False when the view manager's abort query stopped an abortable drawing;
  // matrices, clip planes and front faces are then as they were before.
  virtual bool Draw(KxDrawContext* dc, KxView* view, void* request, bool abortable);
  // The parts of one copy: depth passes and ordinary parts (level of detail from the cull
  // array), hidden-line and none parts, the second particle-trace call, transparent parts
  // sorted or blended in list order. False when aborted.
  virtual bool DrawParts(KxDrawContext* dc, KxView* view, const KxFrameDrawPass& pass,
                         const KxIntArray& cull, const KxIntArray& ordinary,
                         const KxIntArray& hiddenLines, const KxIntArray& none,
                         const KxIntArray& transparent, const KxIntArray& hidden);
  // Cull array entries: -1 not drawn, 0 full detail, n > 0 level of detail n - 1. Each
  // answers false only when the draw context cannot give what it needs.
  virtual bool CullPartsByViewFrustum(KxDrawContext* dc, KxIntArray* cull);
  virtual bool CullPartsByDistanceAndSize(KxDrawContext* dc, const KxViewSettings* settings,
                                          KxIntArray* cull);
  virtual bool SelectPartLevelsOfDetail(KxDrawContext* dc, const KxViewSettings* settings,
                                        KxIntArray* cull);
  // The display items in order, each after an abort check; false when aborted.
  bool DrawCutPlanes(KxDrawContext* dc, const KxFrameDrawPass& pass);
  bool DrawCutSurfaces(KxDrawContext* dc, const KxFrameDrawPass& pass);
  bool DrawIsoSurfaces(KxDrawContext* dc, const KxFrameDrawPass& pass);
  bool DrawIsoVolumes(KxDrawContext* dc, const KxFrameDrawPass& pass);
  // Depth only (colour writes off) for the listed parts, under the polygon offset asked for.
  void DrawDepthOnly(KxDrawContext* dc, const KxIntArray& parts, bool polygonOffset);
  // Queues the min/max labels of the fringe result when its scalar settings ask for them.
  void DrawMinMaxLabels(KxDrawContext* dc);
  // kind: the item kind of the value (1 node, 2 polygon, 4 element, 5 element node,
  // 6 element face, 7 element face node).
  void DrawMinMaxLabel(KxDrawContext* dc, const KxString& format, bool isMax, float value,
                       const KxVector& position, int partIndex, int kind, int item, int subItem,
                       int userID);
  // True when the pass may be aborted and the view manager's abort query says so.
  static bool CheckAbort(const KxFrameDrawPass& pass);

  // ---- sorted transparency
  // Draws the polygons of the listed parts back to front across parts, after the parts'
  // own additions; true when the user aborted.
  bool SortAndDrawSortedPolygons(const KxIntArray& parts, KxDrawContext* dc,
                                 const KxViewSettings* settings, KxFrameAbortState* abortState,
                                 bool abortable);
  // One record per polygon of the listed visible parts and the order that sorts them by
  // squared eye distance (ascending; equal distances grouped by part). False when there
  // is nothing to sort, the window has no size or memory ran out (reported).
  bool ComputeSortedPolyDrawOrder(KxDrawContext* dc, const KxIntArray& parts, int count,
                                  KxSortedPolygon* records, KxIntArray* order);
  // Walks the order from its end in batches of one part; with an abort state and flag the
  // view manager is asked every 5000 polygons. False when there was nothing to draw or
  // memory ran out.
  bool DrawSortedPolygons(KxDrawContext* dc, const KxViewSettings* settings,
                          const KxSortedPolygon* records, const KxIntArray& order,
                          KxFrameAbortState* abortState, bool* aborted);
  // Every part recomputes which polygons the scalar filter hides, when the frame was
  // marked for it or when forced.
  void UpdateFringeVisibility(bool force);

  // ---- picking. The ray's pick scope is the pick target mode: which parts (by their own
  // draw style) and items are asked, in which order, and with which fallbacks.
  // The frame set's entry: Pick with the ray (false for none).
  virtual bool Pick(KxRaySpecification* ray, KxPickResult* result);
  // Clears the result and picks the model and every mirror copy; hits in copies come
  // back in model coordinates, and every hit carries the stored state ID. True on a hit.
  bool Pick(const KxRaySpecification& ray, KxPickResult* result);
  // Appends the hits of the display cut planes, cut surfaces, iso-surfaces and
  // iso-volumes, each tagged with (item index, definition ID) and the definition's
  // change counter.
  bool PickItems(const KxRaySpecification& ray, KxPickResult* result);
  // Appends the hits of the parts of a draw style (7: any); outline parts (3) only when
  // asked for by name.
  bool PickPartsByStyle(const KxRaySpecification& ray, KxPickResult* result, int style);

  // The union of the time ranges of the frame's particle traces, reset when it holds
  // none; true when the range is defined.
  virtual bool GetParticleTraceTimeRange(KxFloatRange* range) const;

  // ---- particle traces (one displayed trace per definition of the particle-trace manager)
  // Matches the displayed traces to the manager's definitions by ID; null deletes them all.
  // False when the list cannot grow.
  bool SyncParticleTraces(const KxParticleTraceManager* traces);
  // Reads the out-of-date traces from the data interface, when the database says its
  // features are ready-made (flag exactly 1). True when every trace was up to date or was
  // read; false otherwise (the frame set then computes them).
  bool UpdatePreComputedParticleTraces(const KxParticleTraceManager& traces, bool force,
                                       KxProgress* progress);
  // Computes one displayed trace from the frame's parts: locates the start point, traces
  // backward and forward, tessellates for the attributes (may be null). False when the
  // start point lies in no part or a pass fails; the trace keeps what earlier passes added.
  // Reads the parts only: safe on worker threads, one trace each, when the caller passes
  // the model size (GetParticleTraceModelSize; negative: looked up here, which may fill
  // the frame set's box caches).
  bool ComputeParticleTrace(const KxParticleTraceSettings& trace,
                            KxParticleTraceAttributes* attributes, KxDisplayParticleTrace* out,
                            float modelSize = -1.0f);
  // One tracing pass in one direction from the part, element and face, from part to part;
  // the points are appended to the trace (a backward pass in reverse order).
  bool TraceParticle(const KxParticleTraceSettings& trace, KxDisplayParticleTrace* out,
                     int partIndex, int element, int face, bool backward);
  // The part (not excluded) holding the point: the smallest distance its point location
  // reports, the lower index on ties. False, with part index -1, when no part holds it.
  bool FindPartAtPoint(const KxVector& point, int* partIndex, int* element, int* face,
                       const KxIntArray* excluded, float tolerance, bool useTree) const;
  // Appends the hits of the displayed particle traces (each up to where its particle is
  // at the time, for incremental traces), tagged with (trace index, definition ID) and the
  // definition's change counter; true on a hit.
  bool PickParticleTraces(const KxRaySpecification& ray, float time, KxPickResult* result);
  // The length the traces' 3D primitives are sized by: the largest side of the frame
  // set's box (0 without one). One measure for tessellating and for the up-to-date test.
  float GetParticleTraceModelSize() const;

 private:
  class PartArray : public KxTemplateIPArray_NP<KxPart*, KxANRC<KxPart*>> {};
  template <class A>
  static int kxCount(const A* list)
  {
    return list ? list->GetSize() : 0;
  }
  // Where a particle that left its part continues; false when nowhere.
  bool FindNextParticlePart(const KxParticleTraceSettings& trace, KxParticleState& state,
                            const KxVector& lastStep, int endElement, bool useTree);

  int m_iStateID = -1;
  int m_iFrameType = KX_FRAME_STATE;
  PartArray m_apParts;
  KxBoundingBox m_boundingBox;
  KxFrameSet* m_pFrameSet = nullptr;
  KxDataState* m_pDataState = nullptr;
  KxDisplayCutPlaneArray* m_pDisplayCutPlanes = nullptr;
  KxDisplayCutSurfaceArray* m_pDisplayCutSurfaces = nullptr;
  KxDisplayIsoSurfaceArray* m_pDisplayIsoSurfaces = nullptr;
  KxDisplayIsoVolumeArray* m_pDisplayIsoVolumes = nullptr;
  KxDisplayParticleTraceArray* m_pDisplayParticleTraces = nullptr;
  bool m_bFringeVisibilityDirty = false;
  int m_id;
  bool m_bModified = false;
};

// Frames owned by their frame set: removing an entry deletes it.
class KxFrameArray : public KxTemplateIPArray_NRP<KxFrame*> {};
