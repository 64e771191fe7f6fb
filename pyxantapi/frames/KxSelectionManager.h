#pragma once
// The selected items of a frame set. The frame set creates it, tells it its frame set and
// clears it when the case is reset; adding picked items touches the frame set. The
// selection's queries and highlighting join it with the views.
#include "KxObject.h"  // base class

class KxFrameSet;
class KxPickResult;

class KxSelectionManager : public KxObject {
 public:
  KxSelectionManager();
  ~KxSelectionManager() override;
  KxSelectionManager(const KxSelectionManager&) = delete;
  KxSelectionManager& operator=(const KxSelectionManager&) = delete;

  void SetFrameSet(KxFrameSet* frameSet) { m_pFrameSet = frameSet; }
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }
  // Clears the selection.
  void Reset();
  void RemoveAll();
  int GetNumItems() const { return m_iNumItems; }
  // Additive mode keeps the selection when a pick hits nothing.
  bool IsAdditive() const { return m_bAdditive; }
  void SetAdditive(bool on) { m_bAdditive = on; }
  // Adds every picked item marked selectable; an empty pick clears the selection unless
  // additive. Touches the frame set.
  void AddPickResult(const KxPickResult& result);

 private:
  KxFrameSet* m_pFrameSet = nullptr;
  int m_iNumItems = 0;
  bool m_bAdditive = false;
};

// A selection request: where the pick result goes (null: a local one).
class KxSelectionSpec {
 public:
  KxPickResult* pickResult = nullptr;
};
