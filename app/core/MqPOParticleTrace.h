#pragma once
// The properties object of one particle-trace object of a case. Its sub-type is the kind
// of seeding (1 a single point, 2 a rectangle, 4 a box); it keeps its own copy of the trace
// settings (what is integrated) and attributes (how it is drawn), pushes them into the
// library traces it drives, whose IDs it keeps in seed order, and reads them back.
//
// A single-point object drives at most one trace, made by the first applied value; a box
// object one trace per seed of its box, which the active view turns into seed points. All
// traces of a box share the settings and attributes and differ only in ID and start.
#include "KxArray.h"             // trace IDs and seeds are held by value
#include "MqPropertiesObject.h"  // base class

class KxParticleTraceAttributes;
class KxParticleTraceManager;
class KxParticleTraceSettings;
class MqParticleTraceBoxParams;
class MqView;

class MqPOParticleTrace : public MqPropertiesObject {
 public:
  // The most seeds a box may ask for (the counts per axis go to 1000 each).
  static constexpr long long kMaxBoxSeeds = 1000000;

  MqPOParticleTrace();
  ~MqPOParticleTrace() override;

  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;
  void OnRename(int* updateFlags) override;

  // Settings and attributes from the manager's defaults, the trace vector the case's first
  // vector result; with a trace ID of 0 or more that trace's own settings and attributes
  // when the manager has it, and the ID as the only driven trace. A box object also gets
  // its box (the central half of the model's box, 2 seeds per axis), hands it to the
  // active view and makes its traces. False without frame set or manager, or for an
  // unknown sub-type.
  bool Init(int traceID);
  // Sends what changed to the driven trace, making it first (lowest free ID) when there
  // is none. False with neither flag, without frame set, active view or manager, or when
  // no trace can be made.
  bool UpdateSinglePointTrace(bool settingsChanged, bool attributesChanged);
  // One trace per seed of the box: new traces take the lowest free IDs, surplus ones go
  // from the end; then what changed is sent to each, every trace starting at its seed.
  bool UpdateBoxTraces(bool boxChanged, bool settingsChanged, bool attributesChanged);
  // Every driven trace leaves the manager; nothing without a frame set.
  void RemoveTraces();
  bool HasTraceID(int id) const;
  int GetNumTraces() const { return m_aiTraceIDs.GetCount(); }
  // The ID of the driven trace at the position; no range check.
  int GetTraceID(int index) const { return m_aiTraceIDs[index]; }
  // Appends a driven trace; false when the list cannot grow.
  bool AddTraceID(int id) { return m_aiTraceIDs.Add(id); }
  // Null until a box object was initialised.
  const MqParticleTraceBoxParams* GetBoxParams() const { return m_pBoxParams; }
  const KxParticleTraceSettings* GetSettings() const { return m_pSettings; }
  const KxParticleTraceAttributes* GetAttributes() const { return m_pAttributes; }

 private:
  KxParticleTraceManager* GetManager() const;
  // Applies a box row; false (flag 8) when the box would ask for too many seeds.
  bool ApplyBoxValue(int id, const MqPropVal& value, MqView* view, int* errorFlags,
                     bool* boxChanged);
  bool ApplySettingsValue(int id, const MqPropVal& value, int* errorFlags, int* updateFlags,
                          bool* handled);
  bool ApplyAttributeValue(int id, const MqPropVal& value);
  // Sends the copies to the trace with the ID; false when the manager lacks it.
  bool SendToTrace(KxParticleTraceManager& traces, int id, bool settings, bool attributes);

  MqParticleTraceBoxParams* m_pBoxParams = nullptr;
  KxIntArray m_aiTraceIDs;
  // The seeds last taken from the view (a copy: the view may go before this object).
  KxVectorArray m_aSeedPoints;
  bool m_bHaveSeeds = false;
  KxParticleTraceSettings* m_pSettings = nullptr;
  KxParticleTraceAttributes* m_pAttributes = nullptr;
};
