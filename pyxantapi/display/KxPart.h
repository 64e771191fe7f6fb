// The displayable form of one geometry part in one frame. A part ties together the FEM
// part it shows, the polygon surface built from it, the node positions to draw
// (undeformed, and displaced when the state has displacements), the result holders that
// colour or decorate it, per-polygon flag bytes, highlighted items, levels of detail,
// bounding boxes and an optional transformation matrix. How it is drawn is decided by the
// part attributes of its owner, which the part looks up on every use and never stores.
//
// Key: (geometry ID, part ID, state ID, model ID) = KxIntQuad (a, b, c, d).
//
// Polygon flag bits, one byte per polygon of the face set:
//   1 hidden as one of a pair of coincident faces (while fringes are off)
//   2 hidden only while fringe colours are drawn
//   4 highlighted (drawn by the highlight pass instead of the normal passes)
//   8 hidden by the element visibility of the state
// A polygon is left out of normal drawing, mappings and queries when its byte ANDed with
// the hide mask (13 without fringes, 15 with) is non-zero. The union byte holds every
// bit that may be set somewhere, so passes can skip the per-polygon test.
//
// A part is not reference counted: its owner deletes it. It is used on the GUI thread;
// the frame generator's parallel updates each work on a different part.
#ifndef KXPART_H
#define KXPART_H

#include "KxArray.h"           // the polygon flags are held by value
#include "KxBoundingBox.h"     // both boxes are held by value
#include "KxIntPair.h"         // the key and item references
#include "KxOTemplateArray.h"  // result and level lists
#include "KxObject.h"          // base class

class KxCutPlane;
class KxCutSurface;
class KxDataFEMElements;
class KxDataFEMModel;
class KxDataFEMPart;
class KxDataState;
class KxDisplayNodes;
class KxColorLegend;
class KxDrawContext;
class KxElementExpansionManager;
class KxFrame;
class KxFrameSet;
class KxFloatRangeID;
class KxFrameSetPartAttributes;
class KxIsoSurface;
class KxIsoVolume;
class KxMatrix4;
class KxNodes;
class KxNormals;
class KxPart;
class KxPartContourLines;
class KxPartDisplacements;
class KxPartElementResult;
class KxPartHighlightItems;
class KxPartIFS;
class KxPartItemColors;
class KxPartLOD;
class KxPartScalarResult;
class KxRenderSettings;
class KxString;
class KxScalarSettings;
class KxVectorSettings;
class KxFEMQueryItemArray;
class KxFloatArray;
class KxPartVectorResult;
class KxParticleState;
class KxParticleTraceMethod;
class KxPartitioner;
class KxDataSet;
class KxSelectItem;
struct KxNodeInfo;
class KxPickResult;
class KxRaySpecification;
class KxVector;
class KxVectorArray;
class KxViewSettings;

// What owns a part, and so whose part attributes it uses.
enum KxPartOwnerType : unsigned char {
  KX_PART_OWNER_FRAME = 0,         // a geometry part of a frame: the frame set's record
  KX_PART_OWNER_ISO_SURFACE = 1,   // the iso-surface manager's item
  KX_PART_OWNER_CUT_PLANE = 2,     // the cut-plane manager's item
  KX_PART_OWNER_CUT_SURFACE = 3,   // the cut-surface manager's item
  KX_PART_OWNER_ISO_VOLUME = 4,    // the iso-volume manager's item
  KX_PART_OWNER_APPLICATION = 255  // built by the application; the generator leaves it alone
};

// Polygon flag bits and hide masks.
const unsigned char KX_POLYGON_COINCIDENT = 1;
const unsigned char KX_POLYGON_FRINGE_HIDDEN = 2;
const unsigned char KX_POLYGON_HIGHLIGHTED = 4;
const unsigned char KX_POLYGON_INVISIBLE = 8;
const unsigned char KX_POLYGON_HIDE_MASK = 13;
const unsigned char KX_POLYGON_HIDE_MASK_FRINGES = 15;

struct KxPartNormalSettings {
  float normalEdgeThreshold = 1.0471976f;  // node normals split at this angle
  float creaseAngle = 1.0471976f;          // outline edges from this angle on
  bool sameNormalPerFace = false;
};

struct KxPartFrameTotals {
  int numParts = 0;
  int numDisplayNodes = 0;
  int numElements = 0;
  int numPolygonNodes = 0;
};

// What a part needs of the frame and frame set holding it. Those live in a layer above
// this one, which registers the one implementation (KxSetPartOwnerLink) before it
// creates frames. Without a link a part has no frame set, data state or attributes.
class KxPartOwnerLink {
 public:
  virtual ~KxPartOwnerLink();
  virtual KxFrameSet* GetFrameSet(const KxFrame* frame) const = 0;
  virtual KxDataState* GetDataState(const KxFrame* frame) const = 0;
  // The attributes for an owner type and index: the frame set's per-part record at the
  // index for owner types 0 and 255, the item of the owner's manager otherwise; null
  // when there is none.
  virtual KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet* frameSet, int ownerType,
                                                      int index) const = 0;
  // The frame set's scalar settings of a result; null when there are none.
  virtual KxScalarSettings* GetScalarSettings(KxFrameSet* frameSet, const KxResultID& id) const;
  // Sums over the frame's parts that the label budget shares out; zeros without frame.
  virtual void GetFrameTotals(const KxFrame* frame, KxPartFrameTotals* out) const;
  // The frame set's vector settings of a result; null when there are none.
  virtual KxVectorSettings* GetVectorSettings(KxFrameSet* frameSet, const KxResultID& id) const;
  // The angles (radians) and the same-normal-per-face switch that normals and edge types
  // of the frame set's parts are computed with; 60 degrees each without a frame set.
  virtual KxPartNormalSettings GetNormalSettings(KxFrameSet* frameSet) const;
  // The frame generator's set selection that item colours follow: set mode (0 whole
  // model, 1 visible sets, 2 their complement) and the visible set IDs. Mode 0 and no
  // IDs without a frame set.
  virtual void GetSetSelection(KxFrameSet* frameSet, int* setMode, KxIntArray* setIDs) const;
};
// Not owned; null detaches.
void KxSetPartOwnerLink(KxPartOwnerLink* link);
KxPartOwnerLink* KxGetPartOwnerLink();

class KxPartVectorResultRCArray : public KxAEX<KxPartVectorResult*, KxARC<KxPartVectorResult*>,
                                               KxADP*, KxANP<KxPartVectorResult*, KxADP*>> {};
class KxPartElementResultRCArray : public KxAEX<KxPartElementResult*, KxARC<KxPartElementResult*>,
                                                KxADP*, KxANP<KxPartElementResult*, KxADP*>> {};
class KxPartLODPtrArray
    : public KxAEX<KxPartLOD*, KxANRC<KxPartLOD*>, KxADP*, KxANP<KxPartLOD*, KxADP*>> {};
// Parts owned by their list (a frame's parts).
class KxPartPtrArray : public KxAEX<KxPart*, KxANRC<KxPart*>, KxADP*, KxANP<KxPart*, KxADP*>> {};

class KxPart : public KxObject {
 public:
  explicit KxPart(unsigned char ownerType);
  ~KxPart() override;
  KxPart(const KxPart&) = delete;
  KxPart& operator=(const KxPart&) = delete;

  // ---- Virtual operations (no class derives from KxPart; the part calls its own
  // GetItemPosition and GetScalarValue through the table)
  // Draws the part with the view's settings: every pass in a fixed order, inside the
  // part's transformation, lift and culling, all undone before returning. navigating
  // reduces the passes while the view moves; drawSurfaces false leaves the polygons to
  // the caller's transparency pass; lod > 0 asks for level of detail lod.
  virtual void Draw(KxDrawContext& dc, const KxViewSettings* settings, bool navigating = false,
                    bool drawSurfaces = true, int lod = 0);
  // Position of an item of a type (1 node, 2 polygon, 3 polygon node, 4 element,
  // 5 element node), moved by offset when given. False when the part cannot give it.
  virtual bool GetItemPosition(int itemType, const KxPartItemID& item, const KxVector* offset,
                               KxVector* out);
  // GetItemPosition; the third argument is ignored.
  virtual bool GetItemPositionEx(int itemType, const KxPartItemID& item, const void* ignored,
                                 const KxVector* offset, KxVector* out);
  virtual bool GetLocalPosition(int itemType, const KxPartItemID& item, const KxVector* point,
                                KxVector* out);
  virtual bool GetScalarValue(int itemType, const KxPartItemID& item, float* value, bool* averaged);
  // The view's overall draw style, unless that is 7 (each part its own) or the part is
  // not a frame's part: then the attributes' draw style (0 surface ... 6 none; 0 without
  // attributes).
  virtual int GetDrawStyle(int viewDrawStyle);
  // Two-node line polygons as beam cross-sections or plain lines.
  virtual void DrawElementExpansions(KxDrawContext& dc, const KxViewSettings* settings);
  // Appends the part's hits along the ray (in the part's own coordinates) to the result;
  // true when it hit.
  virtual bool Pick(const KxRaySpecification& ray, KxPickResult* result);

  // ---- Identity and owner
  KxIntQuad GetPartID() const { return m_partID; }
  void SetPartID(const KxIntQuad& key) { m_partID = key; }
  // Whether two part keys name the same part: geometry, part and model ID agree, a
  // negative one on either side matching anything; the state ID does not take part.
  static bool KeysMatch(const KxIntQuad& x, const KxIntQuad& y);
  int GetIndex() const { return m_iIndex; }
  void SetIndex(int index) { m_iIndex = index; }
  unsigned char GetOwnerType() const { return m_ubOwnerType; }
  // Plain pointer, no reference.
  void SetFrame(KxFrame* frame) { m_pFrame = frame; }
  KxFrame* GetFrame() const { return m_pFrame; }
  // Through the registered owner link; null without frame or link.
  KxFrameSet* GetFrameSet() const;
  // The model of the frame's data state whose ID is the key's model ID; null without
  // data state or such a model.
  KxDataFEMModel* GetDataFEMModel() const;
  // The attributes of the owner by owner type; null without frame, link or record.
  KxFrameSetPartAttributes* GetAttributes() const;

  // ---- FEM part
  // Counted replace.
  void SetFEMPart(KxDataFEMPart* femPart);
  KxDataFEMPart* GetFEMPart() const { return m_pFEMPart; }
  // -1 without FEM part.
  int GetFEMPartID() const;
  int GetFEMGeometryID() const;
  // Both FEM part IDs and both geometry IDs equal and defined.
  bool IsSameFEMPart(const KxPart& other) const;
  // The FEM part's node, element and polygon change counters as seen at the last part
  // update (-1 each at first).
  const int* GetFEMPartChangeCounts() const { return m_aiFEMPartChangeCounts; }
  void SetFEMPartChangeCounts(int nodes, int elements, int polygons);

  // ---- Counts (0 for an absent member)
  int GetNumElements() const;
  int GetNumNodes() const;
  int GetNumPolygons() const;
  int GetNumPolygonNodes() const;

  // ---- Transformation
  // Null when the part has none.
  KxMatrix4* GetTransformationMatrix() const { return m_pTransformation; }
  // Null deletes the matrix; otherwise the 16 floats are copied (the matrix is allocated
  // on first use; when that fails the part keeps none).
  void SetTransformationMatrix(const KxMatrix4* matrix);
  // Owner matrix x part matrix (the part's own applies to points first), or whichever of
  // the two exists. False when the attributes' transformations are off or neither exists.
  bool GetTotalTransformation(KxMatrix4& out) const;
  bool GetInverseTotalTransformation(KxMatrix4& out) const;

  // ---- Surface, nodes and results (setters: counted replace)
  KxPartIFS* GetPartIFS() const { return m_pPartIFS; }
  // Also resets the polygon flags when the face set changes.
  void SetPartIFS(KxPartIFS* partIFS);
  KxDisplayNodes* GetDisplayNodes() const { return m_pDisplayNodes; }
  void SetDisplayNodes(KxDisplayNodes* nodes);
  KxPartDisplacements* GetDisplacements() const { return m_pDisplacements; }
  void SetDisplacements(KxPartDisplacements* displacements);
  KxPartScalarResult* GetScalarResult() const { return m_pScalarResult; }
  void SetScalarResult(KxPartScalarResult* result);
  KxPartContourLines* GetContourLines() const { return m_pContourLines; }
  void SetContourLines(KxPartContourLines* lines);
  KxPartItemColors* GetItemColors() const { return m_pItemColors; }
  void SetItemColors(KxPartItemColors* colors);
  KxPartIFS* GetComplementIFS() const { return m_pComplementIFS; }
  void SetComplementIFS(KxPartIFS* partIFS);
  KxDisplayNodes* GetComplementNodes() const { return m_pComplementNodes; }
  void SetComplementNodes(KxDisplayNodes* nodes);

  // No range check on the index.
  int GetNumVectorResults() const { return m_apVectorResults.GetSize(); }
  KxPartVectorResult* GetVectorResult(int index) const { return m_apVectorResults.GetAt(index); }
  // Takes a reference and appends; the new index, or -1 when the list cannot grow.
  int AddVectorResult(KxPartVectorResult* result);
  // First index with the result ID, -1 when none.
  int FindVectorResult(const KxResultID& id) const;
  // Releases the result at the index and closes the gap.
  void RemoveVectorResult(int index);
  int GetNumElementResults() const { return m_apElementResults.GetSize(); }
  KxPartElementResult* GetElementResult(int index) const { return m_apElementResults.GetAt(index); }
  int AddElementResult(KxPartElementResult* result);
  int FindElementResult(const KxResultID& id) const;
  void RemoveElementResult(int index);

  // The displaced display nodes (possibly null; *displaced true) when the attributes
  // show displacements and the part has displacements, else the own display nodes.
  KxDisplayNodes* GetCurrentDisplayNodes(bool* displaced) const;
  // Of the current display nodes; null when there are none.
  KxVectorArray* GetCurrentNodeCoordinates() const;
  KxNormals* GetCurrentNormals(bool nodeNormals) const;

  // ---- Polygon flags
  // With a face set that has polygons: one zero byte per polygon; otherwise none. The
  // union byte becomes 0.
  void ResetPolygonFlags();
  // ORs the bits into the union byte, or clears them there (the bytes stay).
  void SetPolygonFlagsUnionBits(int bits, bool on);
  KxUbyteArray& GetPolygonFlags() { return m_aubPolygonFlags; }
  const KxUbyteArray& GetPolygonFlags() const { return m_aubPolygonFlags; }
  unsigned char GetPolygonFlagsUnion() const { return m_ubPolygonFlagsUnion; }
  // The polygon's byte ANDed with 13 / 15 is zero (a polygon without byte is shown).
  bool IsPolygonShown(int polygon) const;
  bool IsPolygonShownWithFringes(int polygon) const;
  // Applies the frame set's scalar filter of the current fringe result to the flag values
  // 1 and 2 (failing polygons, faces shared by two shown elements), then renews normals
  // and edge types. False only without face set or when a work array cannot be made.
  // Safe to run for different parts at once: it writes only this part and its surface.
  bool UpdateFringeVisibility();
  // Recomputes the normals and edge types of every face set of the part that is out of
  // date, leaving out hidden polygons; the surface's normals that the part build left (see
  // SetBuiltNormals) for the same nodes, surface and settings are kept as they are. False
  // without face set.
  bool UpdateNormals();
  // The part build computed its surface's normals into `nodes`, over the nodes' coordinates
  // as they are now, with these settings: the preparation of the frame set that follows
  // the build finds them instead of computing the same normals again. The build clears
  // them when it is over (and before it computes them anew).
  void SetBuiltNormals(const KxDisplayNodes* nodes, bool sameNormalPerFace,
                       const KxDataFEMElements* elements, float edgeThreshold);
  void ClearBuiltNormals() { m_builtNormals = KxPartBuiltNormals(); }
  // The up-to-date flag of every shared member of the part (surface, nodes,
  // displacements, scalar, contour, vector and element results).
  void SetUpToDate(bool upToDate);

  // ---- Highlights
  void SetHighlighted(bool on) { m_bHighlighted = on; }
  bool IsHighlighted() const { return m_bHighlighted; }
  KxPartHighlightItems* GetHighlightItems() const { return m_pHighlightItems; }
  // Deletes the highlight record and clears bit 4 in every flag byte and in the union.
  void ClearHighlightItems();
  // Highlight kinds 1 node, 2 polygon, 3 polygon node (connectivity position), 4 element,
  // 5 element node (sub-items: local node numbers). Negative, out-of-range and repeated
  // items are passed over; the number added. Polygons and elements also mark their
  // polygons (flag 4) while the frame set asks for that.
  int AddHighlightItems(int kind, const KxIntArray& items, const KxIntArray& subItems);
  // False without highlights or for another kind.
  bool RemoveHighlightItems(int kind, const KxIntArray& items, const KxIntArray& subItems);
  // Points equal within the float tolerance to a stored one are not added again.
  int AddHighlight3DCoordinates(const KxVectorArray& points);
  // Removes exactly equal points; false without highlights.
  bool RemoveHighlight3DCoordinates(const KxVectorArray& points);
  // The highlight pass's drawing of listed items (indices outside the part are passed
  // over): nodes as points of size 4 or small lit spheres, polygons filled with their
  // normal, elements face by face, polygon nodes as the edge to the next node of their
  // polygon (width 4), and labels "<prefix><x y z>" at the points lifted toward the eye.
  void DrawHighlightedNodes(KxDrawContext& dc, const KxIntArray& nodes, bool asSpheres);
  void DrawHighlightedPolygons(const KxIntArray& polygons, const KxRenderSettings* settings);
  void DrawHighlightedElements(KxDrawContext& dc, const KxIntArray& elements);
  void DrawHighlightedPolygonNodes(KxDrawContext& dc, const KxIntArray& positions,
                                   const KxIntArray& polygons);
  void DrawHighlightCoordinateLabels(KxDrawContext& dc, int labelKind, const KxString& prefix,
                                     const KxVectorArray& points, const KxViewSettings* settings);

  // ---- Levels of detail (level k is entry k - 1)
  int GetNumLODParts() const { return m_apLODParts.GetSize(); }
  // No range check.
  KxPartLOD* GetLODPart(int index) const { return m_apLODParts.GetAt(index); }
  // Takes ownership; false (the level still the caller's) when the list cannot grow.
  bool AddLOD(KxPartLOD* lod);
  void DeleteLODs();
  // The level to draw at eye distance d from the box as drawn: the largest k whose level
  // has a face set and whose switch distance d exceeds; 0 (the part itself) when none.
  int ChooseLOD(float eyeDistance) const;
  // The level for an eye position: the distance is taken to the part's box as drawn
  // (stored, transformed), 0 inside it; 0 (the part itself) without a box.
  int ChooseLODForEye(const KxVector& eye) const;

  // ---- Bounding boxes
  // Recomputes the undeformed box (when asked and out of date, changed or forced) over
  // the nodes the face set uses, and the same for the deformed box with the displaced
  // nodes. False only without face set.
  bool UpdateBoundingBoxes(bool force, bool undeformed, bool deformed);
  // mode 1 undeformed, 2 displaced, 0 as drawn. cached: the part's own box of that
  // kind; otherwise the box of all nodes of the chosen display nodes. False without face
  // set or without the nodes (or displacements) the mode needs.
  bool GetLocalBoundingBox(KxBoundingBox& out, int mode, bool cached) const;
  // The local box, transformed by the total transformation unless untransformed is
  // asked for or the attributes' transformations are off.
  bool GetBoundingBox(KxBoundingBox& out, int mode, bool untransformed, bool cached) const;
  const KxBoundingBox& GetStoredBoundingBox(bool deformed) const
  {
    return deformed ? m_boundingBoxDeformed : m_boundingBox;
  }

  // ---- Surface drawing
  // The listed polygons only, for the back-to-front transparency pass (no culling,
  // stipples, lift, offset, lines or labels). Virtual so that a frame's sorted pass can
  // be watched batch by batch.
  virtual void DrawSortedPolygons(KxDrawContext& dc, const KxViewSettings* settings,
                                  const KxIntArray& polygons);
  // The polygons in the part colour, or coloured by the fringe result; a list restricts
  // the filled pass to the listed polygons.
  void DrawSurface(KxDrawContext& dc, const KxViewSettings* settings, bool navigating, int lod,
                   const KxIntArray* polygons);
  void DrawFringes(KxDrawContext& dc, const KxViewSettings* settings, bool navigating,
                   const KxIntArray* polygons);
  void DrawPolygons(KxDrawContext& dc, const KxViewSettings* settings, int lod);
  // True when the part is all triangles or all quadrilaterals and was drawn.
  bool DrawTrianglesAndQuads(KxDrawContext& dc, const KxViewSettings* settings, int lod);
  void DrawFringeSurface(KxDrawContext& dc, const KxColorLegend* legend, bool smooth,
                         const KxViewSettings* settings);
  void DrawFringePolygons(KxDrawContext& dc, const KxColorLegend* legend, bool smooth,
                          const KxIntArray& polygons, const KxViewSettings* settings);
  // The fringe surface handed whole to the face set's coloured drawing (smooth from the
  // part's attributes); the same start as DrawFringeSurface (buffers, beam-only parts).
  void DrawFringeSurfaceIFS(KxDrawContext& dc, const KxColorLegend* legend,
                            const KxViewSettings* settings);
  // Vertex-buffer forms; true when the surface was drawn from buffers.
  bool DrawFringeSurfaceBuffers(KxDrawContext& dc, const KxColorLegend* legend,
                                const KxViewSettings* settings);
  bool DrawSurfaceBuffers(KxDrawContext& dc, const KxViewSettings* settings, int lod);
  void DrawPolygonList(KxDrawContext& dc, const KxIntArray& polygons,
                       const KxViewSettings* settings);
  // Fill buffer arrays for polygons first..last (all triangles or all quads); the gaps
  // are floats skipped after each vertex's values; normals are the packed bytes / 127, as
  // the immediate-mode walks send them without byte normals. False when the part cannot
  // fill them.
  bool FillSurfaceArrays(int first, int last, float* positions, int positionGap, float* normals,
                         int normalGap, bool nodeNormals, int* written);
  bool FillFringeSurfaceArrays(int first, int last, const KxColorLegend* legend, float* positions,
                               int positionGap, float* normals, int normalGap, bool nodeNormals,
                               float* texCoords, int texCoordGap, int* written);
  void DrawPlainGeometry(KxDrawContext& dc);
  void DrawNormals(KxDrawContext& dc);
  void DrawComplementOutline(KxDrawContext& dc, const KxViewSettings* settings);
  // The program that mixes a partly transparent legend texture over the lit part colour.
  bool BeginTransparentLegendShader(KxDrawContext& dc, const KxFrameSetPartAttributes* attributes);
  bool EndTransparentLegendShader(KxDrawContext& dc);
  // Fringe source: the fringes type with 3 (auto) resolved, the layout of the colour
  // indices (1 node, 2/4/6 per polygon, 3/5/7 per polygon node, 99 none), the legend
  // of the scalar result, and the colour indices with their count.
  int GetEffectiveFringesType() const;
  int GetFringeMapping() const;
  KxColorLegend* GetFringeLegend() const;
  const unsigned short* GetFringeColorIndices(int* fringesType, int* colorMode, int* count) const;
  // The contour mapping type with 2 and 3 resolved: 1 when the contour lines' data are
  // per element node, else 0.
  int GetEffectiveContourMapping() const;
  // Fringe colour codes of the scalar result for the legend of its result; skipped while
  // the result is up to date unless forced.
  void UpdateScalarColors(bool force);
  // Recomputes the contour lines (dropped when the part has no polygons).
  void UpdateContourLines();
  // Normals (and, undeformed, edge types) and the box of the undeformed or displaced
  // nodes, then the contour lines.
  void UpdateNormalsAndBoxes(bool displaced);
  // Value ranges for legends: the scalar range of a result over polygons (all, hidden
  // ones included) or from the data result's stored ranges; the vector lengths; the
  // displacement lengths (divided by the displacement scale). False when no valid range.
  bool GetScalarValueRange(const KxResultID& result, KxFloatRangeID& range, bool overPolygons,
                           bool nodeAverage) const;
  bool GetVectorResultRange(KxFloatRangeID& range, const KxResultID& result) const;
  bool GetDisplacementRange(KxFloatRangeID& range) const;
  // Label passes under the frame's label budget (the part's share of the frame's limits,
  // by nodes, elements or polygon nodes): numbers of the scalar result (per node with the
  // scalar filter, per face, per element corner), element-result numbers and vectors,
  // node and element labels. Then the planar mapping of the part's image texture: false
  // when the draw context binds no texture.
  void DrawNumericValues(KxDrawContext& dc, const KxColorLegend* legend, bool referencedOnly,
                         const KxViewSettings* settings);
  bool DrawElementResults(KxDrawContext& dc, const KxViewSettings* settings);
  void DrawNodeLabels(KxDrawContext& dc, bool referencedOnly, int labelType,
                      const KxViewSettings* settings);
  void DrawElementLabels(KxDrawContext& dc, int labelType, const KxViewSettings* settings);
  bool SetupTextureMapping(KxDrawContext& dc);

  // line, point, vector, contour, shrink, highlight and expansion passes
  void DrawWireframe(KxDrawContext& dc, const KxViewSettings* settings, bool outline, int lod,
                     bool undeformed);
  void DrawFringeWireframe(KxDrawContext& dc, const KxViewSettings* settings,
                           const KxColorLegend* legend, bool outline);
  void DrawPoints(KxDrawContext& dc, bool referencedOnly, int lod);
  void DrawFringePoints(KxDrawContext& dc, const KxColorLegend* legend, bool referencedOnly);
  void DrawVectors(KxDrawContext& dc, const KxColorLegend* legend);
  // The same vectors as plain GL lines with heads, without a drawer.
  void DrawVectorsImmediate(KxDrawContext& dc, const KxColorLegend* legend);
  void DrawContourLines(KxDrawContext& dc, const KxViewSettings* settings);
  bool DrawShrunkenElements(KxDrawContext& dc, const float* color, bool linesOnly, bool meshMode);
  // The same for a part whose FEM part has no elements: each polygon toward its centre.
  bool DrawShrunkenPolygons(KxDrawContext& dc, const float* color, bool linesOnly, bool meshMode);
  void DrawEdges(KxDrawContext& dc, const KxViewSettings* settings, bool outline, bool undeformed,
                 bool includeLines, const int* lineWidth, const unsigned char* color);
  void DrawHighlight(KxDrawContext& dc, const KxViewSettings* settings);
  void DrawUndeformedMesh(KxDrawContext& dc, const KxViewSettings* settings);
  void DrawHighlights(KxDrawContext& dc, const KxViewSettings* settings);
  bool IsFadedByHighlight(const KxDrawContext& dc) const;
  void BeginHighlightFade(KxDrawContext& dc);
  void EndHighlightFade(KxDrawContext& dc);
  void DrawElementExpansions(KxDrawContext& dc, KxElementExpansionManager* expansions,
                             const KxViewSettings* settings, const KxColorLegend* legend);

  // ---- Surface-path stencils: the database items whose values make up a result at a
  // point of a path over the part, with their weights. Each appends to both lists (part
  // pair (-1, part ID); node entries with sub-item 255, element-node entries with the
  // node's position in the element, 255 when it is not in it) and returns the number of
  // entries appended.
  int AddNodeStencil(int node, KxFEMQueryItemArray& items, KxFloatArray& weights) const;
  int AddElementStencil(int polygon, KxFEMQueryItemArray& items, KxFloatArray& weights) const;
  int AddElementNodeStencil(int node, const int* elements, int count, KxFEMQueryItemArray& items,
                            KxFloatArray& weights) const;
  // Linear along the edge from a to b by the distance of p from a.
  int AddEdgeNodeStencil(int a, int b, const KxVector& p, KxFEMQueryItemArray& items,
                         KxFloatArray& weights) const;
  int AddEdgeElementNodeStencil(int a, int b, const int* elementsA, int countA,
                                const int* elementsB, int countB, const KxVector& p,
                                KxFEMQueryItemArray& items, KxFloatArray& weights) const;
  int AddPolygonNodeStencil(int polygon, const KxVector& p, KxFEMQueryItemArray& items,
                            KxFloatArray& weights) const;
  int AddPolygonElementNodeStencil(int polygon, const KxVector& p, KxFEMQueryItemArray& items,
                                   KxFloatArray& weights) const;
  // One weight per polygon node, summing to 1 (all 0 for a polygon too degenerate to
  // weigh); weight 1 at a node the point lies on, linear along an edge it lies on. False
  // without the polygon or its node positions.
  bool ComputeWachspressWeights(const KxVector& p, int polygon, KxFloatArray& weights) const;

  // ---- Mappings between polygons, elements and nodes. Unless allPolygons is set only
  // the polygons shown under the hide mask count. Missing face set, elements or nodes are
  // no error: true with the output untouched. False only when an array cannot be
  // allocated (reported). Used nodes: one entry per display node, 1 when used, else -1;
  // in edge mode only nodes of outline edges (edge-type bit 2) count.
  bool GetUsedNodes(KxIntArray& out, bool edgeNodesOnly, bool allPolygons) const;
  // Source element per counted polygon; with trianglesAndQuadsLast the polygons that are
  // neither triangles nor quadrilaterals come first, then the triangles, then the quads.
  bool GetPolygonToElementMapping(KxIntArray& out, bool trianglesAndQuadsLast,
                                  bool allPolygons) const;
  bool GetPolygonToElementSurfaceMapping(KxIntArray& out, bool allPolygons) const;
  // Element-connectivity position of every node reference of the counted polygons, in
  // the order of the element mapping (-1 when the node is not one of the element's).
  bool GetPolygonNodeToElementNodeMapping(KxIntArray& out, bool trianglesAndQuadsLast,
                                          bool allPolygons) const;
  // The part-node index of each used node, ascending (the inverse of the next one).
  bool GetPolygonNodeToPartNodeMapping(KxIntArray& out, bool edgeNodesOnly, bool allPolygons) const;
  // Per part node its compact index among the used nodes, -1 when unused.
  bool GetPartNodeToPolygonNodeMapping(KxIntArray& out, bool edgeNodesOnly) const;
  // -1 when not found (or without FEM elements / IDs); indexFallback gives index + 1
  // for items without user IDs.
  int FindElementIndex(int elementID) const;
  int GetElementID(int element, bool indexFallback) const;
  int GetPolygonElement(int polygon) const;
  int GetPolygonNodeElementNode(int polygon, int localNode) const;
  // The polygons of an element in ascending order; their count.
  int GetElementPolygons(int element, KxIntArray& out) const;
  int FindNodeIndex(int nodeID) const;
  int GetNodeID(int node, bool indexFallback) const;
  // Redirects references to nodes that coincide with an earlier node; false without face
  // set or nodes, or when the scratch arrays cannot be made.
  bool RemoveDuplicatedNodes();

  // ---- Item positions, values and texts. Item types: 1 node, 2 polygon, 3 polygon
  // node, 4 element, 5 element node, 9 part. "As drawn" means the current (displaced
  // when shown) coordinates; otherwise a displaced node is reported under the unscaled
  // displacement.
  bool GetNodeCoordinates(KxVector& out, int node, bool asDrawn) const;
  // Plain averages of the element's / polygon's nodes; false (out undefined) without
  // the elements, face set or nodes they need or for an index outside the part.
  bool GetElementCenter(KxVector& out, int element, bool asDrawn) const;
  bool GetPolygonCenter(KxVector& out, int polygon, bool asDrawn) const;
  // From the byte polygon normals of the current nodes; (0, 0, 1) without them.
  void GetPolygonNormal(KxVector& out, int polygon) const;
  // p + (centre - p) * factor for each point; false without elements or nodes.
  bool ShrinkPointsTowardsElementCenter(int element, KxVector* points, int count,
                                        float factor) const;
  // The element face nearest to the point among those on the surface (no neighbour, or
  // a neighbour without polygons), containing requiredNode when given; 255 and false
  // when none.
  bool FindNearestElementSurface(int element, const KxVector& point, unsigned char* surface,
                                 const int* requiredNode) const;
  bool GetNearestElementSurfaceCenter(int element, const KxVector& point, KxVector& out,
                                      bool ownMatrix) const;
  // A quarter of the way from the node towards the centre of the nearest face holding
  // it (the element centre for beams).
  bool GetElementNodeLabelPosition(int element, int localNode, const KxVector& point,
                                   KxVector& out) const;
  // Label types 1 index, 2 ID ("%d:#%d" of part and element number without IDs),
  // 3 centre of the surface (255: element), 4..6 user properties 1..3; else "N/A".
  void GetElementLabelText(int element, int surface, int labelType, KxString& out) const;
  // "\nScl: <value>", marked " (interpolated)" for averaged values, "\nScl: N/A" for
  // an undefined one; nothing when the part has no value for the item.
  void AppendScalarValueText(int itemType, const KxPartItemID& item, const KxString& numberFormat,
                             KxString& text);
  bool GetPolygonInfoText(int polygon, int labelKind, const KxString& prefix,
                          const KxString& numberFormat, KxString& out) const;
  // Node label types 1 index, 2 ID, 3 coordinates; else "N/A".
  void GetNodeLabelText(int node, int labelType, KxString& out) const;
  // The ID text of a node / element: its user ID, or "%d:#%d" (part index + 1, item
  // index + 1) without IDs.
  KxString GetNodeIDText(int node) const;
  KxString GetElementIDText(int element) const;
  // Two-node polygons of elements with beam cross-sections, hit within the section's
  // radius; true when an item was added.
  bool PickLineElements(const KxRaySpecification& ray, KxPickResult* result);
  // The element holding a world point (taken into the part's coordinates); face -1
  // when not asked for, distance 0. searchFlag is kept for callers and not used.
  bool FindElementAtPoint(const KxVector& point, int* element, int* face, int searchFlag,
                          float* distance, bool useTree) const;

  // ---- Queries and result lists
  // The box shown, in world coordinates, covers this many pixels (its projected area);
  // false when it cannot be projected.
  bool GetProjectedPixelSize(KxDrawContext& dc, int* pixels) const;
  // The box shown (world) is not outside a plane, and some FEM node (tested in the
  // part's coordinates) lies inside. False for other partitioners.
  bool IsInsidePartitioner(const KxPartitioner& partitioner) const;
  // World position and ID of a node of the displaced (when asked and shown) or own nodes.
  bool GetNodePosition(int node, KxNodeInfo& out, bool displaced) const;
  void SetVectorResult(int index, KxPartVectorResult* result);
  void SetElementResult(int index, KxPartElementResult* result);
  KxPartVectorResult* GetVectorResultByID(const KxResultID& id) const;
  KxPartElementResult* GetElementResultByID(const KxResultID& id) const;
  // Scale factor of every vector result with the ID; true when one matched.
  bool SetVectorScale(float scale, const KxResultID& id);
  // Drops the FEM part and the data behind every result holder.
  void DetachDataResults();

  // ---- Highlight labels
  // Labels of listed items: item type 1 node, 2 polygon, 4 element, 5 element node
  // (localNodes: the local node number of each); label kinds 1 ID, 2 node IDs, 3 user
  // property, 4 ID and scalar value.
  void DrawHighlightLabels(KxDrawContext& dc, int itemType, int labelKind, int userProperty,
                           const KxString& prefix, const KxIntArray& items,
                           const KxIntArray* localNodes, const KxViewSettings* settings);
  bool GetNodeHighlightLabel(int node, const KxString& prefix, int labelKind,
                             const KxString& numberFormat, KxString& out);
  bool GetElementHighlightLabel(KxDrawContext& dc, int element, int labelKind, int userProperty,
                                const KxString& prefix, const KxString& numberFormat, KxString& out,
                                KxVector& position);
  bool GetElementNodeHighlightLabel(KxDrawContext& dc, int element, int localNode, int labelKind,
                                    const KxString& prefix, const KxString& numberFormat,
                                    KxString& out, KxVector& position);
  // The text of a selected item by the selection type; "N/A" and false when it has none.
  bool GetSelectedItemText(const KxSelectItem& item, KxDrawContext& dc, KxString& out);
  void DrawBoundingBoxOutline(KxDrawContext& dc, bool annotate);

  // ---- Derived parts
  // The piece of a cut plane, iso-surface or iso-volume that runs through this part, as a
  // new part carrying this part's transformation; null when the part yields none. Safe on
  // worker threads, one source part each: they read shared data only.
  KxPart* CreateCutPlanePart(const KxCutPlane& definition);
  KxPart* CreateIsoSurfacePart(const KxIsoSurface& definition);
  KxPart* CreateIsoVolumePart(const KxIsoVolume& definition);
  // Maps this part's results onto a cut-surface part placed by the definition.
  bool ResampleResultsTo(const KxCutSurface& definition, KxPart* target);

  // ---- Region selection
  // Adds the part's elements that the region cuts to the set (the region taken into the
  // part's coordinates); with useSetSelection only elements of the generator's set
  // selection. False without FEM part, else the FEM part's answer.
  bool SelectElementsInPartitioner(const KxPartitioner& partitioner, KxDataSet& set,
                                   bool useSetSelection);

  // ---- Particle tracing
  // Steps the method from the start particle until it stops, leaves the part, passes
  // the end time (undefined: none) or maxPoints are reached. Positions and end particle
  // are in world coordinates. The number of points appended to every given array, or
  // -1 when the method fails to start or step: then no array is touched.
  int TraceParticle(KxParticleTraceMethod& method, int maxPoints, float endTime, bool stepFlag,
                    const KxParticleState& start, KxParticleState* end, KxVectorArray& positions,
                    KxFloatArray* times, KxFloatArray* scalars, KxVectorArray* vectors,
                    KxVectorArray* secondVectors, int* stopElement);

  // ---- Copying
  // For a freshly constructed target only: index, key, owner type, boxes, matrix (deep),
  // polygon flags, the shared members by reference, the result lists, frame and change
  // counters. Not copied: highlights, levels of detail, complement surface. False after
  // an allocation failure.
  bool CopyMembers(const KxPart& source);
  // A new part with this part's members (CopyMembers); null on failure.
  KxPart* Clone() const;

 private:
  // Whether the attributes show displacements / apply transformations (false / true
  // without attributes, the attributes' defaults).
  bool ShowsDisplacements() const;
  // The highlight bit of one polygon, or of all polygons of an element.
  void MarkPolygon(int polygon, bool on);
  void MarkElementPolygons(int element, bool on);
  bool UsesTransformations() const;

  // What the part build's normals were computed from; no nodes: none left.
  struct KxPartBuiltNormals {
    const KxDisplayNodes* nodes = nullptr;
    const KxNodes* coordinates = nullptr;
    const KxPartIFS* surface = nullptr;
    const KxDataFEMElements* elements = nullptr;
    float edgeThreshold = 0;
    bool sameNormalPerFace = false;
  };
  // The build's normals fit these nodes and settings.
  bool HasBuiltNormals(const KxDisplayNodes* nodes, const KxPartNormalSettings& settings,
                       const KxDataFEMElements* elements) const;

  int m_iIndex = -1;
  KxIntQuad m_partID;
  KxPartBuiltNormals m_builtNormals;
  unsigned char m_ubOwnerType;
  KxBoundingBox m_boundingBox;
  KxBoundingBox m_boundingBoxDeformed;
  KxMatrix4* m_pTransformation = nullptr;
  KxUbyteArray m_aubPolygonFlags;
  unsigned char m_ubPolygonFlagsUnion = 0;
  KxPartIFS* m_pPartIFS = nullptr;
  KxDisplayNodes* m_pDisplayNodes = nullptr;
  KxPartDisplacements* m_pDisplacements = nullptr;
  KxPartScalarResult* m_pScalarResult = nullptr;
  KxPartVectorResultRCArray m_apVectorResults;
  KxPartElementResultRCArray m_apElementResults;
  KxPartContourLines* m_pContourLines = nullptr;
  KxPartItemColors* m_pItemColors = nullptr;
  KxDataFEMPart* m_pFEMPart = nullptr;
  KxFrame* m_pFrame = nullptr;
  bool m_bHighlighted = false;
  KxPartHighlightItems* m_pHighlightItems = nullptr;
  int m_aiFEMPartChangeCounts[3] = {-1, -1, -1};
  KxPartLODPtrArray m_apLODParts;
  KxPartIFS* m_pComplementIFS = nullptr;
  KxDisplayNodes* m_pComplementNodes = nullptr;
};

#endif
