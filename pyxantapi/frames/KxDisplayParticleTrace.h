#pragma once
// The computed form of one particle trace in one frame: the points the particle passed
// with their times and the values mapped onto them.
#include "KxDisplayItem.h"  // base class

class KxFloatArray;
class KxVectorArray;

class KxDisplayParticleTrace : public KxDisplayItem {
 public:
  ~KxDisplayParticleTrace() override;
  // Copies the positions and copies (or, for null, removes) the times, scalars and
  // vectors. False, nothing changed, when an optional array's count differs from the
  // number of positions or memory runs out.
  bool Set(const KxVectorArray* positions, const KxFloatArray* times, const KxFloatArray* scalars,
           const KxVectorArray* vectors);
  int GetNumPoints() const;
  // Null when the trace has none.
  const KxVectorArray* GetPositions() const { return m_pPositions; }
  const KxFloatArray* GetTimes() const { return m_pTimes; }
  const KxFloatArray* GetScalars() const { return m_pScalars; }
  const KxVectorArray* GetVectors() const { return m_pVectors; }

 private:
  KxVectorArray* m_pPositions = nullptr;
  KxFloatArray* m_pTimes = nullptr;
  KxFloatArray* m_pScalars = nullptr;
  KxVectorArray* m_pVectors = nullptr;
};
