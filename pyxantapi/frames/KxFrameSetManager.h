#pragma once
// The list of every frame set of the library instance. The display manager creates one
// and owns it; the application derives its own manager from it.
#include "KxError.h"
#include "KxFrameSet.h"
#include "KxObject.h"

class KxDisplayManager;

class KxFrameSetManager : public KxObject, public KxErrorBase {
 public:
  explicit KxFrameSetManager(KxDisplayManager* displayManager);
  ~KxFrameSetManager() override;

  KxDisplayManager* GetDisplayManager() const { return m_displayManager; }

  // Adding takes a reference and tells the frame set its manager; removing releases.
  KxFrameSetIPArray m_apFrameSets;

  int GetNumFrameSets() const { return m_apFrameSets.GetSize(); }
  // Null for an index outside the list.
  KxFrameSet* GetFrameSet(int index) const;
  KxFrameSet* GetFrameSetByID(int id) const { return m_apFrameSets.GetByID(id); }
  // Releases and drops every frame set.
  void RemoveAllFrameSets() { m_apFrameSets.RemoveAll(); }

 private:
  KxDisplayManager* m_displayManager;
};
