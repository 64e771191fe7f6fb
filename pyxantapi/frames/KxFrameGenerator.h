#pragma once
// The frame generator of a frame set: what the user chose to see of one database (states,
// FEM models, item sets, results), the animation settings, and the generation that turns
// the database into the frame set's frames (one frame per selected state, one display
// part per FEM part, nodes and surfaces shared with earlier frames).
//
// Every frame set owns one generator and hands itself to it; the generator never owns the
// frame set. Errors go to the generator's own error record; messages to the library's
// info handler unless the generator is silent.
#include "KxArray.h"         // the ID lists are held by value
#include "KxError.h"         // base class
#include "KxIntPair.h"       // result IDs are held by value
#include "KxIntPairArray.h"  // the vector and element result lists are held by value
#include "KxObject.h"        // base class

class KxColorLegend;
class KxDataFEMElements;
struct KxFgLoadRequest;
class KxDataState;
class KxDatabase;
class KxFrame;
class KxFrameSet;
class KxIntQuad;
class KxPart;
class KxProgress;
class KxPropertyGroup;
class KxPropertyGroupAPI;

// Set modes: an element takes part when (its flag byte & set mask) == set value; elements
// of visible sets carry KX_FG_VISIBLE_SET_BIT in their flag byte.
const unsigned char KX_FG_VISIBLE_SET_BIT = 4;

class KxFrameGenerator : public KxObject, public KxErrorBase {
 public:
  KxFrameGenerator();
  ~KxFrameGenerator() override;
  KxFrameGenerator(const KxFrameGenerator&) = delete;
  KxFrameGenerator& operator=(const KxFrameGenerator&) = delete;

  // ---- life and wiring
  // Every setting and every "last run" value back to its default; the frame set stays.
  void Reset();
  void SetFrameSet(KxFrameSet* frameSet) { m_pFrameSet = frameSet; }
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }
  // False when the ID is the current one. Otherwise Reset, the new ID, and the frame set's
  // own Reset (frames, part attributes and settings go): a new database forgets every
  // selection made for the old one.
  bool SetDatabaseID(int id);
  int GetDatabaseID() const { return m_iDatabaseID; }
  // The database of the data manager with the database ID; null when there is none.
  KxDatabase* GetDatabase() const;

  // ---- single-valued settings
  int GetItemColorSource() const { return m_iItemColorSource; }
  void SetItemColorSource(int source) { m_iItemColorSource = source; }
  int GetItemColorSourceID() const { return m_iItemColorSourceID; }
  void SetItemColorSourceID(int id) { m_iItemColorSourceID = id; }
  const KxResultID& GetFringeResultID() const { return m_fringeResultID; }
  void SetFringeResultID(const KxResultID& id) { m_fringeResultID = id; }
  const KxResultID& GetContourResultID() const { return m_contourResultID; }
  void SetContourResultID(const KxResultID& id) { m_contourResultID = id; }
  int GetDisplacementResultID() const { return m_iDisplacementResultID; }
  void SetDisplacementResultID(int id) { m_iDisplacementResultID = id; }
  int GetVisibilityResultID() const { return m_iVisibilityResultID; }
  void SetVisibilityResultID(int id) { m_iVisibilityResultID = id; }
  int GetNumModeShapeFrames() const { return m_iNumModeShapeFrames; }
  void SetNumModeShapeFrames(int n) { m_iNumModeShapeFrames = n; }
  bool GetModeShapeBounce() const { return m_bModeShapeBounce; }
  void SetModeShapeBounce(bool on) { m_bModeShapeBounce = on; }
  bool GetModeShapeOnlyPositive() const { return m_bModeShapeOnlyPositive; }
  void SetModeShapeOnlyPositive(bool on) { m_bModeShapeOnlyPositive = on; }
  int GetNumInterstateFrames() const { return m_iNumInterstateFrames; }
  void SetNumInterstateFrames(int n) { m_iNumInterstateFrames = n; }
  int GetModeShapeInterpolateScalars() const { return m_iModeShapeInterpolateScalars; }
  void SetModeShapeInterpolateScalars(int mode) { m_iModeShapeInterpolateScalars = mode; }
  bool GetRemoveInnerSurfaces() const { return m_bRemoveInnerSurfaces; }
  void SetRemoveInnerSurfaces(bool on) { m_bRemoveInnerSurfaces = on; }
  bool GetSameNormalPerFace() const { return m_bSameNormalPerFace; }
  void SetSameNormalPerFace(bool on) { m_bSameNormalPerFace = on; }
  bool IsSilent() const { return m_bSilent; }
  void SetSilent(bool on) { m_bSilent = on; }

  // Set mode 0 (whole model), 1 (visible sets only), 2 (their complement); other values
  // change nothing.
  void SetSetMode(int mode);
  int GetSetMode() const;
  unsigned char GetSetMask() const { return m_ucSetMask; }
  unsigned char GetSetValue() const { return m_ucSetValue; }

  // The mode-shape frame count when above 0; else n + m * (n - 1) for n states and m > 0
  // interstate frames (never negative: no states give no frames), else n.
  int GetNumFrames() const;
  // Both FEM model ID lists equal, in order.
  bool HasSameFEMModels(const KxFrameGenerator& other) const;
  // The displacement factor of a mode-shape frame.
  float GetModeShapeFactor(int frameIndex) const;

  // ---- ID lists. Set: a copy (false with 1002 when an allocation failed). Set one ID: a
  // negative ID (first value for a result pair) empties the list, another makes it that
  // ID alone. Add: appends unless present (added tells which); false with 1002 when the
  // list cannot grow. Remove: every equal entry; true when one went. Get: a copy, false
  // when the copy ran out of memory (nothing recorded).
  bool SetStateIDs(const KxIntArray& ids);
  bool SetStateID(int id);
  bool AddStateID(int id, bool* added = nullptr);
  bool RemoveStateID(int id);
  bool GetStateIDs(KxIntArray& out) const;
  const KxIntArray& GetStateIDs() const { return m_aiStateIDs; }

  bool SetFEMModelIDs(const KxIntArray& ids);
  bool SetFEMModelID(int id);
  bool AddFEMModelID(int id, bool* added = nullptr);
  bool RemoveFEMModelID(int id);
  bool GetFEMModelIDs(KxIntArray& out) const;
  const KxIntArray& GetFEMModelIDs() const { return m_aiFEMModelIDs; }

  bool SetVisibleSetIDs(const KxIntArray& ids);
  bool SetVisibleSetID(int id);
  bool AddVisibleSetID(int id, bool* added = nullptr);
  bool RemoveVisibleSetID(int id);
  bool GetVisibleSetIDs(KxIntArray& out) const;
  const KxIntArray& GetVisibleSetIDs() const { return m_aiVisibleSetIDs; }

  bool SetTransformationResultIDs(const KxIntArray& ids);
  bool SetTransformationResultID(int id);
  bool AddTransformationResultID(int id, bool* added = nullptr);
  bool RemoveTransformationResultID(int id);
  bool GetTransformationResultIDs(KxIntArray& out) const;
  const KxIntArray& GetTransformationResultIDs() const { return m_aiTransformationResultIDs; }

  bool SetVectorResultIDs(const KxIntPairArray& ids);
  bool SetVectorResultID(const KxResultID& id);
  bool AddVectorResultID(const KxResultID& id, bool* added = nullptr);
  bool RemoveVectorResultID(const KxResultID& id);
  bool GetVectorResultIDs(KxIntPairArray& out) const;
  const KxIntPairArray& GetVectorResultIDs() const { return m_aVectorResultIDs; }

  bool SetElementResultIDs(const KxIntPairArray& ids);
  bool SetElementResultID(const KxResultID& id);
  bool AddElementResultID(const KxResultID& id, bool* added = nullptr);
  bool RemoveElementResultID(const KxResultID& id);
  bool GetElementResultIDs(KxIntPairArray& out) const;
  const KxIntPairArray& GetElementResultIDs() const { return m_aElementResultIDs; }

  // ---- what a state load needs. The out lists are emptied first; entries with a
  // negative (first) value never come out. The scene features' results join when asked or
  // when the database does not deliver them precomputed.
  void GetUsedScalarResultIDs(KxIntPairArray& out, bool fringe, bool contour, bool features) const;
  void GetUsedVectorResultIDs(KxIntPairArray& out, bool vectors, bool features) const;
  void GetUsedDisplacementResultIDs(KxIntArray& out) const;
  void GetUsedVisibilityResultIDs(KxIntArray& out) const;

  // ---- settings as a property group of class 114. Apply: known IDs in order; an empty
  // list property leaves its list unchanged. Get: class 114, object ID the frame set's.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);
  bool GetPropertyGroup(KxPropertyGroupAPI& group) const;

  // ---- generation
  // Makes the frame set match the selection. stateID -1 regenerates every state, another
  // only the frame of that state; clearFrames deletes all frames first; forceReload is
  // passed to every state load. False with the error recorded (1500 unknown database,
  // 1004 bad mode-shape request, else "Error creating display model" over the cause).
  bool GenerateDisplayModel(KxProgress* progress, int stateID = -1, bool clearFrames = false,
                            bool forceReload = false);
  // The same without any message and without telling the views.
  bool GenerateDisplayModelSilent(KxProgress* progress, int stateID = -1, bool clearFrames = false,
                                  bool forceReload = false);

  // Gives every frame the largest part count (new slots empty); false with 1002 when a
  // frame's part list cannot grow.
  bool EnsureAllFramesHaveSameNumParts();
  // Brings one frame's parts in line with the data state; in parallel with TBB on. The
  // three flags are only ever set to true. False (the frame's data state cleared) when a
  // part update failed, on either path.
  bool UpdateFrame(KxFrame* frame, int stateIndex, KxDataState* dataState, bool stateChanged,
                   bool changed, bool removeInner, bool* newGeometry, bool* newDisplacements,
                   KxProgress* progress);
  // One part index of one frame. errors: where failures are recorded (null: this
  // generator); the parallel loop gives every task its own record.
  bool UpdatePart(KxFrame* frame, KxDataState* dataState, int stateIndex, int partIndex,
                  bool changed, bool removeInner, bool stateChanged, float edgeThreshold,
                  bool* partChanged, bool* newGeometry, bool* newDisplacements,
                  KxErrorBase* errors = nullptr);
  bool UpdatePartResults(KxPart* part, KxDataState* dataState, bool force, bool* newDisplacements,
                         KxErrorBase* errors = nullptr);
  bool UpdateLODParts(KxPart* part, float edgeThreshold, KxErrorBase* errors = nullptr);
  // The part of the same part index in frames 0 .. frameCount - 1 (empty slots skipped)
  // whose key has the key's geometry ID, part ID and model ID; null when none. Only the
  // own index is searched so that parallel part updates share nothing across indices.
  KxPart* FindPartInEarlierFrames(const KxIntQuad& key, int partIndex, int frameCount) const;
  // One flag byte per element, KX_FG_VISIBLE_SET_BIT on the elements of the visible sets.
  // False when the part has no elements or the sets cannot be listed.
  bool MarkVisibleSetElements(KxUbyteArray& flags, const KxIntPair& part,
                              const KxDataFEMElements* elements) const;

  // Animation frames, item colours, legends and result settings.
  bool CreateInterpolatedFrames(KxProgress* progress);
  bool CreateModeShapeFrames(KxProgress* progress);
  bool UpdateItemColors(KxDatabase* database, KxProgress* progress);
  bool UpdateScalarAndItemColorLegends();
  // The item colours of one part from the item-colour legend (none for source 2 or a
  // legend without levels); false with 1002 or 1001 recorded.
  bool UpdatePartItemColors(KxPart* part, KxColorLegend* legend, KxDatabase* database);
  // One level per set attribute of the frame set: its colour, its set ID and the set's
  // name ("Set <id>" without one). True.
  bool UpdateSetLegend(KxColorLegend* legend, bool created);
  bool EnsureResultSettings();
  bool ValidateSettings();
  bool VerifyLoadReferencedData();

  // ---- messages to the info handler (wide printf rules); nothing while silent. A detail
  // only while the handler shows details.
  void InfoMessage(const char16_t* format, ...) const;
  void DetailMessage(const char16_t* format, ...) const;

 private:
  // The lists and the request of a state load over the selection; the scene features'
  // results join with features.
  void FillLoadRequest(KxFgLoadRequest& request, bool features) const;
  // The state loop and its two failure paths.
  bool RunGeneration(KxProgress* progress, int stateID, bool clearFrames, bool forceReload);
  bool ReadStateSets(KxDatabase* database, int stateID);
  bool ComputeVisibilityChanged(KxDatabase* database) const;
  bool ComputeRemoveInner() const;
  void RememberRun(KxDatabase* database, bool removeInner);
  // Scalar filtering is on for the fringe result.
  bool IsFringeFilterOn() const;
  // Normals and boxes of the frames of the run (stateID -1: all).
  void PrepareFrames(int stateID);
  KxErrorBase& Sink(KxErrorBase* errors) { return errors ? *errors : *this; }

  int m_iDatabaseID;
  KxIntArray m_aiStateIDs;
  KxIntArray m_aiFEMModelIDs;
  KxIntArray m_aiVisibleSetIDs;
  int m_iItemColorSource;
  int m_iItemColorSourceID;
  KxResultID m_fringeResultID;
  KxResultID m_contourResultID;
  int m_iDisplacementResultID;
  KxIntPairArray m_aVectorResultIDs;
  KxIntPairArray m_aElementResultIDs;
  int m_iVisibilityResultID;
  KxIntArray m_aiTransformationResultIDs;
  int m_iNumModeShapeFrames;
  bool m_bModeShapeBounce;
  bool m_bModeShapeOnlyPositive;
  int m_iNumInterstateFrames;
  int m_iModeShapeInterpolateScalars;
  unsigned char m_ucSetMask;
  unsigned char m_ucSetValue;
  KxFrameSet* m_pFrameSet = nullptr;
  bool m_bRemoveInnerSurfaces;
  bool m_bSameNormalPerFace;
  unsigned char m_ucLastSetMask;
  unsigned char m_ucLastSetValue;
  int m_iLastVisibilityResultID;
  KxIntArray m_aiLastStateIDs;
  KxIntArray m_aiLastVisibleSetIDs;
  int m_iLastNumSets;
  bool m_bLastRemoveInner;
  bool m_bLastComplement;
  bool m_bSilent;
};
