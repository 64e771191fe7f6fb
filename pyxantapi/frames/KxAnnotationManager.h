#pragma once
// The annotations of a frame set (notes, distances, angles, lines attached to model
// items). The frame set creates it, tells it its frame set and resets it with the case;
// the annotation kinds themselves join it with the overlays.
#include "KxObject.h"  // base class

class KxFrameSet;

class KxAnnotationManager : public KxObject {
 public:
  KxAnnotationManager();
  ~KxAnnotationManager() override;
  KxAnnotationManager(const KxAnnotationManager&) = delete;
  KxAnnotationManager& operator=(const KxAnnotationManager&) = delete;

  void SetFrameSet(KxFrameSet* frameSet) { m_pFrameSet = frameSet; }
  KxFrameSet* GetFrameSet() const { return m_pFrameSet; }
  // (-1, -1) removes every annotation.
  virtual void Reset(int kind = -1, int id = -1);
  int GetNumAnnotations() const { return m_iNumAnnotations; }

 private:
  KxFrameSet* m_pFrameSet = nullptr;
  int m_iNumAnnotations = 0;
};
