#pragma once
// The 3D primitives of a frame set (shapes placed in the scene). The frame set creates
// it and resets it with the case; the primitive kinds join it with the overlays.
#include "KxObject.h"  // base class

class KxPrimitiveManager : public KxObject {
 public:
  KxPrimitiveManager();
  ~KxPrimitiveManager() override;
  KxPrimitiveManager(const KxPrimitiveManager&) = delete;
  KxPrimitiveManager& operator=(const KxPrimitiveManager&) = delete;

  // Removes every primitive.
  void Reset();
  int GetNumPrimitives() const { return m_iNumPrimitives; }

 private:
  int m_iNumPrimitives = 0;
};
