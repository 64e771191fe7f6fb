#pragma once
// The properties object of one particle-trace object of a case. Its sub-type is the kind
// of seeding (1 a single point, 2 a rectangle, 4 a box); it drives the library traces
// whose IDs it keeps, in seed order.
#include "KxArray.h"             // the trace IDs are held by value
#include "MqPropertiesObject.h"  // base class

class MqPOParticleTrace : public MqPropertiesObject {
 public:
  MqPOParticleTrace();
  ~MqPOParticleTrace() override;

  // The trace settings and attributes do not reach the library through this object yet:
  // applying and reading back fail.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;

  bool HasTraceID(int id) const;
  // The number of driven traces.
  int GetNumTraces() const { return m_aiTraceIDs.GetCount(); }
  // Appends a driven trace; false when the list cannot grow.
  bool AddTraceID(int id) { return m_aiTraceIDs.Add(id); }

 private:
  KxIntArray m_aiTraceIDs;
};
