#pragma once
// The object class of the particle traces of a case: traces from one seed point or from a
// grid of seeds in a box, the results they follow and map, how they are integrated and
// how they, their tails and comets are drawn. Library traces that no object drives yet are
// adopted as single-point objects.
#include "MqObjectClass.h"  // base class

class MqOCParticleTrace : public MqObjectClass {
 public:
  MqOCParticleTrace();

  // Adopts each listed trace that no object drives: a new single-point object with the
  // trace's ID takes over its settings and attributes. Objects whose traces are missing
  // stay as they are.
  bool SyncWithObjectIDArray(const KxIntArray& ids) override;
  // The picked point, whatever the property, applied to the selected traces (seed point
  // or box centre). False when nothing was hit.
  bool OnPick(int propertyID, int pickMode, const KxPickResult* pick,
              KxFrameSet* frameSet) override;
  bool CreatePropInfos() override;

 protected:
  ~MqOCParticleTrace() override;
};
