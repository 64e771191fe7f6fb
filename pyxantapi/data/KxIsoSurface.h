#pragma once
// An iso-surface: where a scalar result takes one value, coloured by a second scalar
// result, with contour lines of a third and arrows of a vector result.
#include "KxSceneItemDefinition.h"  // base class

class KxIsoSurface : public KxSceneItemDefinition {
 public:
  KxIsoSurface();
  ~KxIsoSurface() override;

  // Both store and count a change only when the value differs (the value exactly).
  float GetIsoValue() const { return m_fIsoValue; }
  bool SetIsoValue(float value);
  const KxResultID& GetIsoScalarResultID() const { return m_isoScalarResultID; }
  bool SetIsoScalarResultID(const KxResultID& id);

  void AddOwnScalarResultIDs(KxIntPairArray& ids) const override;

 private:
  float m_fIsoValue = 0.0f;
  KxResultID m_isoScalarResultID;
};

// A manager's owning list of iso-surface definitions.
class KxIsoSurfaceArray : public KxSceneItemArrayOf<KxIsoSurface> {};
