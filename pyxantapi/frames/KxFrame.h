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
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // the owning part list

class KxDataState;
class KxFloatRange;
class KxFloatRangeID;
class KxFrameSet;
class KxIntCoord2D;
class KxIntQuad;
class KxPart;
class KxPartItem;
class KxPickResult;
class KxRaySpecification;
typedef KxIntCoord2D KxResultID;
typedef KxPartItem KxPartItemID;

// Frame kinds.
enum KxFrameType { KX_FRAME_STATE = 0, KX_FRAME_INTERPOLATED = 1, KX_FRAME_MODE_SHAPE = 2 };

class KxFrame : public KxObject {
 public:
  explicit KxFrame(int id = -1);
  // Deletes the parts and releases the data state.
  ~KxFrame() override;
  KxFrame(const KxFrame&) = delete;
  KxFrame& operator=(const KxFrame&) = delete;

  // A copy with cloned parts that point back to the copy, the same data state (one more
  // reference), state ID, kind, box and frame set; null, with an allocation report, when
  // the frame or a part cannot be made.
  virtual KxFrame* Clone() const;
  // Copies into a fresh frame what Clone copies. False, with an allocation report, when
  // the part list cannot grow or a part cannot be cloned.
  bool CopyMembers(const KxFrame& source);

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

  // Counted: the old state is released, the new one referenced; nothing for the held one.
  void SetDataState(KxDataState* state);
  KxDataState* GetDataState() const { return m_pDataState; }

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
  // Sums over the parts.
  int GetNumDisplayNodes() const;
  int GetNumElements() const;
  int GetNumPolygons() const;
  int GetNumPolygonNodeIndices() const;
  // Passes the flag to every part.
  void SetPartsUpToDate(bool upToDate);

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

  // ---- ranges over the parts; each returns whether the range came out valid.
  virtual bool GetScalarResultRange(const KxResultID& result, KxFloatRangeID* range);
  virtual bool GetVectorResultRange(KxFloatRangeID* range, const KxResultID& result);
  virtual bool GetDisplacementRange(KxFloatRangeID* range);

  // Picks along the ray through the parts into the result; true when something was hit.
  // The base picks nothing.
  virtual bool Pick(KxRaySpecification* ray, KxPickResult* result);

  // The union of the time ranges of the frame's particle traces, reset when it holds
  // none; true when the range is defined.
  virtual bool GetParticleTraceTimeRange(KxFloatRange* range) const;

 private:
  class PartArray : public KxTemplateIPArray_NP<KxPart*, KxANRC<KxPart*>> {};

  int m_iStateID = -1;
  int m_iFrameType = KX_FRAME_STATE;
  PartArray m_apParts;
  KxBoundingBox m_boundingBox;
  KxFrameSet* m_pFrameSet = nullptr;
  KxDataState* m_pDataState = nullptr;
  int m_id;
  bool m_bModified = false;
};

// Frames owned by their frame set: removing an entry deletes it.
class KxFrameArray : public KxTemplateIPArray_NRP<KxFrame*> {};
