#pragma once
// A frame set: one case as the views show it, with one frame per shown state. Views and
// the frame-set manager hold references to it; it lives while one of them does.
#include "KxBoundingBox.h"  // the user box is held by value
#include "KxObject.h"
#include "KxOTemplateArray.h"

class KxDatabase;
class KxFloatRange;
class KxFrameSetManager;

// One displayed state of a frame set. The frame set holds one reference to each.
class KxFrame : public KxRefCountClass {
 public:
  explicit KxFrame(int id = -1);

  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }
  int GetStateID() const { return m_stateID; }
  void SetStateID(int stateID) { m_stateID = stateID; }
  // The union of the time ranges of the frame's particle traces, reset when it holds
  // none; true when the range is defined.
  virtual bool GetParticleTraceTimeRange(KxFloatRange* range) const;

 protected:
  ~KxFrame() override;

 private:
  int m_id;
  int m_stateID = -1;
};

class KxFrameIPArray : public KxTemplateIPArray_NP<KxFrame*, KxARC<KxFrame*>> {};

class KxFrameSet : public KxRefCountClass {
 public:
  explicit KxFrameSet(int id = -1);

  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }

  // The manager whose list holds the frame set (set by that list), or null.
  KxFrameSetManager* m_pParent = nullptr;
  KxFrameSetManager* GetFrameSetManager() const { return m_pParent; }

  // Null when the frame set shows no database.
  KxDatabase* GetDatabase() const { return m_database; }
  void SetDatabase(KxDatabase* database) { m_database = database; }

  int GetNumFrames() const { return m_frames.GetSize(); }
  // Null for an index outside the list.
  KxFrame* GetFrame(int index) const
  {
    return index >= 0 && index < m_frames.GetSize() ? m_frames.GetAt(index) : nullptr;
  }
  // Appends with one reference held; the index, or -1 when the list cannot grow.
  int AddFrame(KxFrame* frame);
  // Releases the frames from `count` on.
  void SetNumFrames(int count);
  // Index of the first frame with the state ID, -1 when none.
  int FindFrameByStateID(int stateID) const;

  // While set, views draw nothing of this frame set and do not swap their buffers
  // (the application sets it while it restores the case).
  virtual bool IsDrawingBlocked() const { return m_drawingBlocked; }
  virtual void SetDrawingBlocked(bool blocked) { m_drawingBlocked = blocked; }

  // The box of a request (mode 0 as displayed, 1 undeformed, 2 deformed; without the
  // part transformations; from the stored part boxes; with the mirrored copies) over all
  // frames, joined with the user box when that is valid. False, with the box untouched,
  // when nothing gave one.
  bool GetBoundingBox(KxBoundingBox* box, int mode, bool untransformed, bool stored, bool mirrored);
  // A box joined into every box of the frame set while it is valid; it starts reset.
  void SetUserBoundingBox(const KxBoundingBox& box);
  const KxBoundingBox& GetUserBoundingBox() const { return m_userBBox; }

  // A fresh stamp from the library-wide counter: everything cached for the old one is
  // out of date.
  void Touch();
  unsigned int GetChangeStamp() const { return m_changeStamp; }

 protected:
  ~KxFrameSet() override;

 private:
  int m_id;
  KxDatabase* m_database = nullptr;
  KxFrameIPArray m_frames;
  bool m_drawingBlocked = false;
  unsigned int m_changeStamp;
  KxBoundingBox m_userBBox;
};

// Frame sets with one reference held per entry and no parent link.
class KxFrameSetIPNoParentArray : public KxTemplateIPArray_NP<KxFrameSet*, KxARC<KxFrameSet*>> {};
// Frame sets with one reference held per entry, telling each its manager.
class KxFrameSetIPArray : public KxAIP<KxFrameSet*, KxARC<KxFrameSet*>, KxFrameSetManager*,
                                       KxAP<KxFrameSet*, KxFrameSetManager*>> {};
