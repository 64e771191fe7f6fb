// One level of detail of a display part: a coarser surface with its own nodes and
// normals, drawn instead of the part's own surface when the eye is farther away than
// the level's switch distance. The part owns its levels (level k is entry k - 1, in the
// order of the FEM part's levels).
#ifndef KXPARTLOD_H
#define KXPARTLOD_H

#include "KxObject.h"  // base class

class KxDisplayNodes;
class KxPartIFS;

class KxPartLOD : public KxObject {
 public:
  KxPartLOD();
  ~KxPartLOD() override;
  KxPartLOD(const KxPartLOD&) = delete;
  KxPartLOD& operator=(const KxPartLOD&) = delete;

  // Counted replace (null allowed).
  KxPartIFS* GetPartIFS() const { return m_pPartIFS; }
  void SetPartIFS(KxPartIFS* partIFS);
  KxDisplayNodes* GetDisplayNodes() const { return m_pDisplayNodes; }
  void SetDisplayNodes(KxDisplayNodes* nodes);
  // FLT_MAX until set, so a new level is never chosen.
  float GetSwitchDistance() const { return m_fSwitchDistance; }
  void SetSwitchDistance(float distance) { m_fSwitchDistance = distance; }
  // 0 without face set / nodes.
  int GetNumPolygons() const;
  int GetNumNodes() const;

 private:
  KxPartIFS* m_pPartIFS = nullptr;
  KxDisplayNodes* m_pDisplayNodes = nullptr;
  float m_fSwitchDistance;
};

#endif
