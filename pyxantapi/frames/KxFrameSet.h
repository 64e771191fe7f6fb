#pragma once
// A frame set: one case of a database as the views show it. It owns one frame per shown
// state or animation step, the frame-set attributes, one display-attribute record per
// part index and per item set, the scalar and vector settings of the results on show,
// the frame generator that fills it, and the managers of what is drawn with the model
// (selection, mirroring, cut planes, cut surfaces, iso-surfaces, iso-volumes, particle
// traces, colour legends, clip planes, annotations, 3D primitives).
//
// It is reference counted: the frame-set manager's list and the list of every view that
// shows it hold references. The generator and every manager exist for the whole life of
// a frame set; a frame set whose owned objects could not all be made reports itself
// through IsValid() and KxFrameSet::Create returns null for it, so no getter ever hands
// out a null manager.
#include "KxBoundingBox.h"         // the three boxes are held by value
#include "KxError.h"               // base class
#include "KxFrame.h"               // the frame list; callers reach frames through it
#include "KxFrameSetAttributes.h"  // embedded attributes
#include "KxObject.h"              // base class
#include "KxOTemplateArray.h"      // the record lists

class KxAnimationFrame;
class KxAnnotationManager;
class KxClipPlaneManager;
class KxColorLegend;
class KxColorLegendHandler;
class KxCutPlaneManager;
class KxCutSurfaceManager;
class KxDataManager;
class KxDatabase;
class KxDisplayListArray;
class KxDrawContext;
struct KxFrameDrawPass;
class KxFrameGenerator;
class KxFrameSetManager;
class KxFloatRangeID;
class KxFrameSetPartAttributes;
class KxFrameSetSetAttributes;
class KxInfoHandler;
class KxIntPairArray;
class KxIsoSurfaceManager;
class KxIsoVolumeManager;
class KxMirrorHandler;
class KxParticleTraceManager;
class KxPart;
class KxPickResult;
class KxPrimitiveManager;
class KxProgress;
class KxPropertyGroupAPI;
class KxPropertyValue;
class KxRaySpecification;
class KxScalarSettings;
class KxSelectionManager;
class KxSelectionSpec;
class KxVector;
class KxVectorSettings;
class KxView;
class KxViewManager;

// What a pre- or post-draw callback is told.
struct KxFrameDrawInfo {
  KxDrawContext* context;
  KxView* view;
  KxFrameSet* frameSet;
  int frameIndex;
  bool pass;
};
// A user callback run after the pre- or post-draw hook; false stops a strict drawing pass.
typedef bool (*KxFrameDrawCallback)(KxFrameDrawInfo* info, int intData, void* userData);

// Part keys as four parallel lists (geometry IDs, part IDs, state IDs, model IDs).
class KxPartKeyList {
 public:
  KxIntArray geometryIDs;
  KxIntArray partIDs;
  KxIntArray stateIDs;
  KxIntArray modelIDs;
};

// Owning lists of the frame set: removing an entry deletes it.
class KxFrameSetPartAttributesPtrArray
    : public KxAEX<KxFrameSetPartAttributes*, KxANRC<KxFrameSetPartAttributes*>, KxADP*,
                   KxANP<KxFrameSetPartAttributes*, KxADP*>> {};
class KxFrameSetSetAttributesPtrArray
    : public KxAEX<KxFrameSetSetAttributes*, KxANRC<KxFrameSetSetAttributes*>, KxADP*,
                   KxANP<KxFrameSetSetAttributes*, KxADP*>> {};
class KxScalarSettingsPtrArray : public KxAEX<KxScalarSettings*, KxANRC<KxScalarSettings*>, KxADP*,
                                              KxANP<KxScalarSettings*, KxADP*>> {};
class KxVectorSettingsPtrArray : public KxAEX<KxVectorSettings*, KxANRC<KxVectorSettings*>, KxADP*,
                                              KxANP<KxVectorSettings*, KxADP*>> {};
// Records borrowed from a frame set: the list deletes nothing.
class KxFrameSetPartAttributesArray
    : public KxAEX<KxFrameSetPartAttributes*, KxAND<KxFrameSetPartAttributes*>, KxADP*,
                   KxANP<KxFrameSetPartAttributes*, KxADP*>> {};
class KxColorLegendArray
    : public KxAEX<KxColorLegend*, KxAND<KxColorLegend*>, KxADP*, KxANP<KxColorLegend*, KxADP*>> {};
class KxPartArray : public KxAEX<KxPart*, KxAND<KxPart*>, KxADP*, KxANP<KxPart*, KxADP*>> {};

class KxFrameSet : public KxRefCountClass, public KxErrorBase {
 public:
  // Creates the generator and every manager. One that cannot be made leaves IsValid()
  // false; use Create to get a usable frame set or null.
  explicit KxFrameSet(int id = -1);
  // A new frame set without references, as `new` gives it; null (after an allocation
  // report) when the frame set or one of its owned objects could not be made.
  static KxFrameSet* Create(int id = -1);
  // True when the generator and all eleven managers exist.
  bool IsValid() const;

  // ---- virtual slots, in order
  void Dump() override;
  virtual KxFrame* CreateFrame();
  virtual KxPart* CreatePart();
  virtual KxColorLegend* CreateColorLegend();
  // Back to an empty model: no frames, no part attributes, no result settings, every
  // manager reset, the legends gone. ID, set attributes, frame-set attributes, user box
  // and callbacks stay.
  virtual void Reset();
  virtual void InitColorLegend(KxColorLegend* legend);
  virtual bool InitScalarSettings(KxScalarSettings* settings);
  virtual void InitVectorSettings(KxVectorSettings* settings);
  virtual void InitPartAttributes(KxFrameSetPartAttributes* attributes);
  virtual bool OnModelChanged();
  virtual bool OnFrameUpdated(int frameIndex, KxFrame* frame);
  virtual bool PreDrawFrame(KxDrawContext* context, KxView* view, int frameIndex, bool pass);
  virtual bool PostDrawFrame(KxDrawContext* context, KxView* view, int frameIndex, bool pass);
  virtual void ReservedHook();
  // Rebuilds the part legend; false without database or when a legend cannot be made.
  virtual bool UpdatePartLegend();
  // Makes the frame of the animation frame current (ranges, visibility, boxes).
  virtual bool SetCurrentFrame(const KxAnimationFrame* animationFrame);
  // Clears the result; false when the frame is missing; else the frame's pick with the
  // frame index written into every picked item.
  virtual bool PickFrame(KxRaySpecification* ray, int frameIndex, KxPickResult* result);
  // PickFrame into the selection spec's result (or a local one); with addToSelection the
  // result goes to the selection manager. The hit flag of PickFrame.
  virtual bool Pick(KxRaySpecification* ray, int frameIndex, KxSelectionSpec* spec,
                    bool addToSelection);
  // Draws one frame in a view: hooks, frame content, annotations, primitives, legends.
  virtual bool DrawFrame(KxDrawContext* context, KxView* view,
                         const KxAnimationFrame* animationFrame, bool skipLegends, bool strict);
  virtual void SetDrawingBlocked(bool blocked) { m_bDrawingBlocked = blocked; }
  // Class 107: the attributes and the user box. Apply refuses classes of 500 and above.
  virtual bool ApplyPropertyGroup(KxPropertyGroupAPI* group);
  virtual bool GetPropertyGroup(KxPropertyGroupAPI* group);
  virtual bool ApplyAllPropertyGroups(KxPropertyGroupAPI* parent);
  virtual bool GetAllPropertyGroups(KxPropertyGroupAPI* parent);
  virtual bool GetItemCoordinates(int frameIndex, int itemType, const KxPartItemID& item,
                                  const KxVector* offset, KxVector* out);
  virtual bool GetItemPoint(int frameIndex, int itemType, const KxPartItemID& item, KxVector* point,
                            KxVector* out);
  // Appends the legends to show.
  virtual void GetVisibleColorLegends(KxColorLegendArray* legends);
  virtual bool ComputeLegendLayout(KxDrawContext* context, int index, int count, float* position,
                                   float* size, bool* vertical, KxView* view);
  virtual bool DrawColorLegend(KxDrawContext* context, KxColorLegend* legend, int index, int count,
                               const unsigned char* textColor, KxScalarSettings* settings,
                               KxView* view);
  // Called by a view instead of DrawFrame when an embedded plot covers it.
  virtual void OnFrameNotDrawn(KxAnimationFrame* animationFrame);
  // Brings the display items and particle traces of the animation frame's frame (null:
  // every frame) in line with their definitions. After a change a new change stamp is
  // taken and, when the database may deliver ready-made items, every item result whose
  // settings ask for the full range gets it. True when something was recomputed.
  virtual bool UpdateResultRanges(const KxAnimationFrame* animationFrame);

  // Clears the result and picks the displayed particle traces of the animation frame's
  // frame at its time; the frame index goes into every hit. False when nothing was hit.
  bool PickParticleTraces(KxRaySpecification* ray, KxAnimationFrame* animationFrame,
                          KxPickResult* result);
  // Brings the frames' displayed particle traces in line with the definitions: each
  // frame reads ready-made traces first, then integrates the missing or out-of-date ones
  // (one task per trace with TBB on). Non-transient traces only in the animation frame's
  // frame (null: every frame); transient ones in every frame, each frame's piece starting
  // where the previous frame's ended and stopping at the next frame's time. True when a
  // trace was integrated. The progress receiver only goes to the data interface.
  bool ComputeParticleTraces(const KxAnimationFrame* animationFrame, bool force,
                             KxProgress* progress);
  // The animation frame's frame (null: every frame) brings its display items of the kind
  // in line with the manager's definitions, forced or where a definition changed. True
  // when a frame recomputed an item; false without frames or for a negative index.
  bool UpdateCutPlanes(const KxAnimationFrame* animationFrame, bool force, KxProgress* progress);
  bool UpdateCutSurfaces(const KxAnimationFrame* animationFrame, bool force, KxProgress* progress);
  bool UpdateIsoSurfaces(const KxAnimationFrame* animationFrame, bool force, KxProgress* progress);
  bool UpdateIsoVolumes(const KxAnimationFrame* animationFrame, bool force, KxProgress* progress);

  // ---- identity and owner
  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  // The manager whose list holds the frame set (set by that list), or null.
  KxFrameSetManager* m_pParent = nullptr;
  KxFrameSetManager* GetFrameSetManager() const { return m_pParent; }
  // Reached through the manager's display link; null without owner or link.
  KxDataManager* GetDataManager() const;
  KxViewManager* GetViewManager() const;
  KxInfoHandler* GetInfoHandler() const;
  // The database a directly set one (frame sets built by hand, without a data manager),
  // else the generator's; null when none.
  KxDatabase* GetDatabase() const;
  void SetDatabase(KxDatabase* database) { m_pDatabase = database; }
  // Whether the frame set shows the database, judged by the generator's database ID
  // without looking the database up (a state release asks this while other frame sets
  // of other databases are being generated).
  bool ShowsDatabase(const KxDatabase& database) const;
  // Information always, details only while the info handler shows them; dropped without
  // an owner. Narrow printf formats.
  void InfoMessage(const char* format, ...) const;
  void DetailMessage(const char* format, ...) const;
  bool GetViewFlag() const { return m_bViewFlag; }
  void SetViewFlag(bool flag) { m_bViewFlag = flag; }

  // ---- frames. The getters check nothing.
  int GetNumFrames() const { return m_apFrames.GetSize(); }
  KxFrame* GetFrame(int index) const { return m_apFrames.GetAt(index); }
  // Deletes the frames from n on; growing adds empty slots. False for a negative n and
  // when growing fails (reported by the array; nothing changed).
  bool SetNumFrames(int n);
  // Deletes a different frame stored at the index, stores the new one and tells it its
  // frame set. The index must be below the count.
  void SetFrame(int index, KxFrame* frame);
  // Appends a frame (owned from then on); its index, or -1 when the list cannot grow (the
  // caller keeps the frame).
  int AddFrame(KxFrame* frame);
  // Index of the first frame with the state ID, -1 when none.
  int FindFrameByStateID(int stateID) const;

  // ---- owned objects (never null in a valid frame set)
  KxFrameGenerator* GetFrameGenerator() const { return m_pFrameGenerator; }
  KxSelectionManager* GetSelectionManager() const { return m_pSelectionManager; }
  KxMirrorHandler* GetMirrorHandler() const { return m_pMirrorHandler; }
  KxCutPlaneManager* GetCutPlaneManager() const { return m_pCutPlaneManager; }
  KxCutSurfaceManager* GetCutSurfaceManager() const { return m_pCutSurfaceManager; }
  KxIsoSurfaceManager* GetIsoSurfaceManager() const { return m_pIsoSurfaceManager; }
  KxIsoVolumeManager* GetIsoVolumeManager() const { return m_pIsoVolumeManager; }
  KxParticleTraceManager* GetParticleTraceManager() const { return m_pParticleTraceManager; }
  KxColorLegendHandler* GetColorLegendHandler() const { return m_pColorLegendHandler; }
  KxClipPlaneManager* GetClipPlaneManager() const { return m_pClipPlaneManager; }
  KxAnnotationManager* GetAnnotationManager() const { return m_pAnnotationManager; }
  KxPrimitiveManager* GetPrimitiveManager() const { return m_pPrimitiveManager; }
  KxFrameSetAttributes& GetAttributes() { return m_attributes; }
  const KxFrameSetAttributes& GetAttributes() const { return m_attributes; }
  // Deletes the old manager unless it is the one given, and owns the new one. Null is
  // refused (false): the frame set never runs without one.
  bool SetParticleTraceManager(KxParticleTraceManager* manager);

  // ---- part attributes: one record per part index of the frames
  int GetNumPartAttributes() const { return m_apPartAttributes.GetSize(); }
  KxFrameSetPartAttributes* GetPartAttributes(int index) const
  {
    return m_apPartAttributes.GetAt(index);
  }
  // Deletes the records from n on, or adds default records (a failed one stays an empty
  // slot) told their frame set. False when the list cannot grow.
  bool SetNumPartAttributes(int n);
  // Brings the records in line with the parts of frame 0, keeping the values of parts
  // that are still there. Records are swapped in only once the new list is complete, so
  // a failure (1002 recorded) leaves every old record in place.
  bool UpdatePartAttributes();
  int FindPartAttributesIndex(const KxIntQuad& key) const;
  KxFrameSetPartAttributes* FindPartAttributes(const KxIntQuad& key) const;
  // The records of the keys (or every record without a list) into out; the count.
  int GetPartAttributesArray(const KxPartKeyList* list, KxFrameSetPartAttributesArray* out) const;
  bool GetPartAttributeIDs(int start, int end, KxIntArray* partIDs, KxIntArray* modelIDs) const;
  void InitPartAttributesFromMetaData(const KxIntQuad& key, int index,
                                      KxFrameSetPartAttributes* attributes);
  void CopyPartAttributes(int index, const KxFrameSetPartAttributes& source);
  KxString GetPartName(int index) const;
  // Range operations on one property (end -1: the last record). Set: true when any
  // record changed. Get: true when every non-null record of the range holds one value.
  bool SetPartAttributesProperty(const KxPropertyValue& value, int start, int end);
  bool GetPartAttributesProperty(KxPropertyValue* value, int start, int end) const;
  bool SetPartAttributesBool(int id, bool value, int start, int end);
  bool GetPartAttributesBool(int id, bool* value, int start, int end) const;
  bool SetPartAttributesInt(int id, int value, int start, int end);
  bool GetPartAttributesInt(int id, int* value, int start, int end) const;
  bool SetPartAttributesFloat(int id, float value, int start, int end);
  bool GetPartAttributesFloat(int id, float* value, int start, int end) const;
  bool SetPartAttributesColor(int id, const unsigned char* rgb, int start, int end);
  bool GetPartAttributesColor(int id, unsigned char* rgb, int start, int end) const;
  // 1 item colours shown, 0 scalar fringes, 2 neither.
  int GetFringeMappingState() const;
  bool UpdatePartDisplayLists(KxDrawContext* context, KxDisplayListArray* lists, bool force);
  // Called by a part-attribute record of this frame set when one of its values changed:
  // marks what depends on the attribute for renewal; the new change stamp.
  virtual unsigned int OnPartAttributeChanged(int propertyID);

  // ---- set attributes: one record per item set of the database
  int GetNumSetAttributes() const { return m_apSetAttributes.GetSize(); }
  KxFrameSetSetAttributes* GetSetAttributes(int index) const
  {
    return m_apSetAttributes.GetAt(index);
  }
  KxFrameSetSetAttributes* FindSetAttributes(int setID) const;
  bool SetNumSetAttributes(int n);
  // Brings the records in line with the database's sets, keeping the colour of every set
  // that is still there; the same swap-before-delete rule as UpdatePartAttributes.
  bool UpdateSetAttributes();
  void CopySetAttributes(int index, const KxFrameSetSetAttributes& source);
  KxFrameSetSetAttributesPtrArray& GetSetAttributesArray() { return m_apSetAttributes; }

  // ---- boxes, ranges, result settings
  // The box of a request (mode 0 as displayed, 1 undeformed, 2 deformed) over all frames,
  // joined with a valid user box; false, with the box untouched, when nothing gave one.
  bool GetBoundingBox(KxBoundingBox* box, int mode, bool untransformed, bool stored, bool mirrored);
  void UpdateBoundingBoxes(bool force);
  // Copies the box, marks both caches out of date and the user box's flag.
  void SetUserBoundingBox(const KxBoundingBox& box);
  const KxBoundingBox& GetUserBoundingBox() const { return m_userBBox; }
  bool GetScalarResultRange(const KxResultID& result, KxFloatRangeID* range);
  bool GetVectorResultRange(const KxResultID& result, KxFloatRangeID* range);
  bool GetDisplacementRange(KxFloatRangeID* range);
  float GetAutoDisplacementScale(float fraction);
  bool UpdateVectorSettingsRanges(const KxResultID& result);
  int GetNumScalarSettings() const { return m_apScalarSettings.GetSize(); }
  KxScalarSettings* GetScalarSettingsAt(int index) const { return m_apScalarSettings.GetAt(index); }
  int FindScalarSettingsIndex(const KxResultID& result) const;
  int GetNumVectorSettings() const { return m_apVectorSettings.GetSize(); }
  KxVectorSettings* GetVectorSettingsAt(int index) const { return m_apVectorSettings.GetAt(index); }
  int FindVectorSettingsIndex(const KxResultID& result) const;
  // False when the list holds settings of that result already (not taken) or cannot grow.
  bool AddScalarSettings(KxScalarSettings* settings);
  bool AddVectorSettings(KxVectorSettings* settings);
  KxScalarSettingsPtrArray& GetScalarSettingsArray() { return m_apScalarSettings; }
  KxVectorSettingsPtrArray& GetVectorSettingsArray() { return m_apVectorSettings; }

  // ---- change tracking and drawing control
  // A fresh stamp from the library-wide counter.
  void Touch();
  unsigned int GetChangeStamp() const { return m_uiChangeStamp; }
  void IncrementDrawGeneration() { m_iDrawGeneration++; }
  int GetDrawGeneration() const { return m_iDrawGeneration; }
  bool IsDrawingBlocked() const { return m_bDrawingBlocked; }
  // Marks every frame and every scene item changed so that the next generation rebuilds
  // them, and touches the frame set.
  void MarkChanged(bool all);
  // After a display change (displacement scale only when the flag is set): frames and
  // boxes out of date, a new stamp.
  virtual unsigned int OnDisplayChanged(bool displacementScaleOnly);
  // The results the generator and the scene items show; each key once.
  void GetUsedScalarResultIDs(KxIntPairArray* ids);
  void GetUsedVectorResultIDs(KxIntPairArray* ids);
  void SetPreDrawCallback(KxFrameDrawCallback callback, int intData, void* userData);
  void SetPostDrawCallback(KxFrameDrawCallback callback, int intData, void* userData);
  // The pre- or post-draw hook and its callback between a saved matrix and a reset GL
  // state; false when either returned false.
  bool CallDrawHooks(bool pre, KxDrawContext* context, KxView* view, int index, bool passFlag);
  float GetLegendTopMargin() const { return m_fLegendTopMargin; }
  void SetLegendTopMargin(float margin) { m_fLegendTopMargin = margin; }
  float GetLegendBottomMargin() const { return m_fLegendBottomMargin; }
  void SetLegendBottomMargin(float margin) { m_fLegendBottomMargin = margin; }
  bool IsPartVisibilityChanged() const { return m_bPartVisibilityChanged; }

  // ---- legends and result settings. Kind 0 with (-1, -1) stands for the generator's
  // fringe result; the reference forms write that result back into the caller's ID.
  KxColorLegend* GetColorLegend(int kind, KxResultID& id) const;
  KxColorLegend* GetColorLegend(int kind, const KxResultID& id) const;
  KxScalarSettings* GetScalarSettings(KxResultID& id) const;
  KxVectorSettings* GetVectorSettings(const KxResultID& id) const;
  // The legend range of the result (of every result for (-1, -1)); minimum > maximum
  // takes the result's range over all frames. False without settings, or when a result
  // has no range (the results handled before keep theirs).
  bool SetScalarRange(float minimum, float maximum, const KxResultID& id);
  void SetFullScalarRange(const KxResultID& id);
  bool SetVectorScaleFactor(float factor, const KxResultID& id);
  // The parts that an item designates in every frame (non-owning); their count.
  int GetPartsOfItem(int partIndex, const KxIntQuad& partKey, KxPartArray* parts) const;
  // One display list or texture per legend (per data image) in a draw context, renewed
  // when forced or when the image's change counter moved. True.
  bool UpdateLegendDisplayLists(KxDrawContext* context, KxDisplayListArray* lists, bool force);
  bool UpdateImageDisplayLists(KxDrawContext* context, KxDisplayListArray* lists, bool force);
  // ---- updates over all frames
  // Fringe colours and contour lines of one result, or of every result with scalar
  // settings for (-1, -1); a legend whose colours changed forces the rest of the run.
  void UpdateFringesAndContourLines(const KxResultID& result, bool force);
  void UpdateContourLines();
  // Every frame's fringe visibility (only frames marked for it unless forced), then one
  // more draw generation.
  void UpdateFringeVisibility(bool force);
  void SetPartsUpToDate(bool upToDate);
  // Sets or clears the changed mark of every part's surface.
  void SetPartSurfacesChanged(bool changed);
  // Element search trees of the FEM part of every part; false at the first failure or
  // without frames.
  bool CreateSearchTrees();
  void DeleteSearchTrees();
  // The results the scene items show (and with withCurrent the fringe and contour
  // results first), each once, none with a negative first value.
  void GetItemResultIDs(KxIntPairArray* ids, bool withCurrent);
  // After a generation: fringe visibility, normals and boxes (with rebuildGeometry), the
  // frame set's boxes and the vector ranges, with two timing lines. True.
  bool PrepareFrameSet(bool rebuildGeometry);
  // The fringe visibility of the animation frame's frame (null: all frames), only while
  // the fringe result is filtered.
  void UpdateCurrentFringeVisibility(const KxAnimationFrame* animationFrame);
  // Per-context drawing data; the view calls both before DrawFrame.
  bool UpdateDisplayLists(KxDrawContext* context, bool force);
  bool PrepareDrawContextObject(KxDrawContext* context);
  // The displayed particle traces of the frame the pass draws (transient traces in every
  // frame): pass 0 the opaque styles, 1 the transparent style, others all. False when a
  // strict pass was interrupted.
  bool DrawParticleTraces(KxDrawContext* context, KxFrameDrawPass* state, int pass);

 protected:
  ~KxFrameSet() override;

 private:
  // Builds a list of n default records for UpdatePartAttributes and UpdateSetAttributes.
  bool FillDefaultPartAttributes(KxFrameSetPartAttributesPtrArray& list, int n);
  bool FindBox(KxBoundingBox* box, int mode, bool untransformed, bool stored, bool mirrored);

  int m_iID;
  bool m_bViewFlag = false;
  KxBoundingBox m_undeformedBBox;
  KxBoundingBox m_displayedBBox;
  KxBoundingBox m_userBBox;
  KxFrameArray m_apFrames;
  KxFrameSetAttributes m_attributes;
  KxFrameSetPartAttributesPtrArray m_apPartAttributes;
  KxFrameSetSetAttributesPtrArray m_apSetAttributes;
  KxScalarSettingsPtrArray m_apScalarSettings;
  KxVectorSettingsPtrArray m_apVectorSettings;
  KxFrameGenerator* m_pFrameGenerator = nullptr;
  KxSelectionManager* m_pSelectionManager = nullptr;
  KxMirrorHandler* m_pMirrorHandler = nullptr;
  KxCutPlaneManager* m_pCutPlaneManager = nullptr;
  KxCutSurfaceManager* m_pCutSurfaceManager = nullptr;
  KxIsoSurfaceManager* m_pIsoSurfaceManager = nullptr;
  KxIsoVolumeManager* m_pIsoVolumeManager = nullptr;
  KxParticleTraceManager* m_pParticleTraceManager = nullptr;
  KxColorLegendHandler* m_pColorLegendHandler = nullptr;
  KxClipPlaneManager* m_pClipPlaneManager = nullptr;
  KxAnnotationManager* m_pAnnotationManager = nullptr;
  KxPrimitiveManager* m_pPrimitiveManager = nullptr;
  KxFrameDrawCallback m_pfnPreDrawCallback = nullptr;
  KxFrameDrawCallback m_pfnPostDrawCallback = nullptr;
  int m_iPreDrawCallbackData = 0;
  int m_iPostDrawCallbackData = 0;
  void* m_pPreDrawUserData = nullptr;
  void* m_pPostDrawUserData = nullptr;
  int m_iDrawGeneration = 0;
  unsigned int m_uiChangeStamp;
  bool m_bDrawingBlocked = false;
  bool m_bPartVisibilityChanged = false;
  float m_fLegendTopMargin = 35.0f;
  float m_fLegendBottomMargin = 80.0f;
  KxDatabase* m_pDatabase = nullptr;
};

// Frame sets with one reference held per entry and no parent link.
class KxFrameSetIPNoParentArray : public KxTemplateIPArray_NP<KxFrameSet*, KxARC<KxFrameSet*>> {};
// Frame sets with one reference held per entry, telling each its manager.
class KxFrameSetIPArray : public KxAIP<KxFrameSet*, KxARC<KxFrameSet*>, KxFrameSetManager*,
                                       KxAP<KxFrameSet*, KxFrameSetManager*>> {};
