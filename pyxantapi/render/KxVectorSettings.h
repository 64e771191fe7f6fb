// The display settings of one vector result in one case, as far as the frame set keeps
// them: the result they belong to, the scale factor, and the model extent and largest
// vector length from which the automatic scale factor follows.
#ifndef KXVECTORSETTINGS_H
#define KXVECTORSETTINGS_H

#include "KxBoundingBox.h"  // the model box is held by value
#include "KxIntPair.h"      // the result ID is held by value
#include "KxObject.h"       // base class

class KxVectorSettings : public KxObject {
 public:
  KxVectorSettings();
  ~KxVectorSettings() override;

  const KxResultID& GetResultID() const { return m_resultID; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }

  // True when the factor changed.
  bool SetVectorScaleFactor(float factor);
  float GetVectorScaleFactor() const { return m_fScaleFactor; }
  // The model box and the largest vector length of the result; the automatic factor
  // makes the largest vector a twentieth of the box diagonal (1 when either is not
  // positive).
  void SetModelExtent(const KxBoundingBox& box, float maxLength);
  const KxBoundingBox& GetModelBox() const { return m_modelBox; }
  float GetMaxVectorLength() const { return m_fMaxLength; }
  float GetAutoScaleFactor() const { return m_fAutoScaleFactor; }

 private:
  KxResultID m_resultID;
  float m_fScaleFactor = 1.0f;
  KxBoundingBox m_modelBox;
  float m_fMaxLength = 0.0f;
  float m_fAutoScaleFactor = 1.0f;
};

#endif
