#pragma once
// Particle traces of a frame set: the path of a particle released at a seed into a vector
// result (a velocity field), traced forward and/or backward in time, optionally coloured
// by a scalar result and decorated with another vector result. The manager holds the
// definitions (KxParticleTraceSettings) and, parallel to them, how each is drawn
// (KxParticleTraceAttributes); each frame holds the computed points.
#include <cfloat>  // the undefined end time

#include "KxParticleTraceAttributes.h"  // the template attributes are held by value
#include "KxSceneItemManager.h"         // base class
#include "KxVector.h"                   // positions are held by value

class KxDrawContext;
class KxParticleTraceManager;
class KxParticleTraceMethod;
class KxPropertyGroup;
class KxPropertyGroupAPI;

// One trace definition. Every setter stores a differing value and counts one change
// (floats compared exactly unless said otherwise); it returns whether it did. The
// description is the definition's name. The method is shared by reference counting:
// the record holds one reference.
class KxParticleTraceSettings : public KxSceneItemDefinition {
 public:
  KxParticleTraceSettings();
  ~KxParticleTraceSettings() override;
  // Copies go through Copy, which decides whether the method is shared or cloned.
  KxParticleTraceSettings(const KxParticleTraceSettings&) = delete;
  KxParticleTraceSettings& operator=(const KxParticleTraceSettings&) = delete;

  // Every field, the change counter included. With cloneMethod the method becomes a
  // clone of the other's, otherwise the other's object is shared. False (the old method
  // kept, every other field copied) when the clone cannot be made.
  bool Copy(const KxParticleTraceSettings& other, bool cloneMethod);
  // A new record with Copy; null when memory ran out.
  KxParticleTraceSettings* Duplicate(bool cloneMethod) const;
  // Change counters, tags, IDs, descriptions, methods (by the method's own test), seed,
  // directions, limits (threshold and ratio tolerant), result keys and the transient
  // flag; not the end time.
  bool IsEqual(const KxParticleTraceSettings& other) const;
  // The reset values with a basic method from the manager; false when no method could be
  // made (the other fields are reset all the same).
  bool SetDefaults(const KxParticleTraceManager& manager);

  const KxString& GetDescription() const { return GetName(); }
  bool SetDescription(const KxString& text) { return SetName(text); }
  // Not read by the trace computation; copied, compared and transmitted only.
  int GetTag() const { return m_iTag; }
  bool SetTag(int tag) { return ChangeField(m_iTag, tag); }
  const KxVector& GetStartPosition() const { return m_vStartPosition; }
  bool SetStartPosition(const KxVector& p) { return ChangeField(m_vStartPosition, p); }
  // The velocity a particle with mass starts with.
  const KxVector& GetStartVelocity() const { return m_vStartVelocity; }
  bool SetStartVelocity(const KxVector& v) { return ChangeField(m_vStartVelocity, v); }
  bool GetForward() const { return m_bForward; }
  bool SetForward(bool on) { return ChangeField(m_bForward, on); }
  bool GetBackward() const { return m_bBackward; }
  bool SetBackward(bool on) { return ChangeField(m_bBackward, on); }
  int GetMaxNumPoints() const { return m_iMaxNumPoints; }
  bool SetMaxNumPoints(int n) { return ChangeField(m_iMaxNumPoints, n); }
  // FLT_MAX: none. The frame set sets it for transient traces.
  float GetEndTime() const { return m_fEndTime; }
  bool SetEndTime(float t) { return ChangeField(m_fEndTime, t); }
  // Points this close outside an element still count as inside it. Tolerant comparison.
  float GetPointOnSurfaceThreshold() const { return m_fPointOnSurfaceThreshold; }
  bool SetPointOnSurfaceThreshold(float threshold);
  // Whether a particle that left its part is pushed on along its last step to look for
  // another part, in how many increments, and which share of the last step they cover
  // together. The ratio's comparison is tolerant.
  bool GetExtrapolate() const { return m_bExtrapolate; }
  bool SetExtrapolate(bool on) { return ChangeField(m_bExtrapolate, on); }
  int GetExtrapolationIterations() const { return m_iExtrapolationIterations; }
  bool SetExtrapolationIterations(int n) { return ChangeField(m_iExtrapolationIterations, n); }
  float GetExtrapolationRatio() const { return m_fExtrapolationRatio; }
  bool SetExtrapolationRatio(float ratio);
  // The vector result the particle follows; mapped results are the base's.
  const KxResultID& GetTraceVectorResult() const { return m_traceVectorResultID; }
  bool SetTraceVectorResult(const KxResultID& id) { return ChangeField(m_traceVectorResultID, id); }
  const KxResultID& GetMapScalarResult() const { return GetMapScalarResultID(); }
  bool SetMapScalarResult(const KxResultID& id) { return SetMapScalarResultID(id); }
  const KxResultID& GetMapVectorResult() const { return GetMapVectorResultID(); }
  bool SetMapVectorResult(const KxResultID& id) { return SetMapVectorResultID(id); }
  // A transient trace continues in each frame from where the previous frame's ended.
  bool GetTransient() const { return m_bTransient; }
  bool SetTransient(bool on) { return ChangeField(m_bTransient, on); }

  // The method and its ID (-1 without one). Changing the method counts no change.
  KxParticleTraceMethod* GetMethod() const { return m_pMethod; }
  int GetMethodID() const;
  // Holds the given method (a reference is added; null releases the held one).
  void SetMethod(KxParticleTraceMethod* method);
  // Nothing when the held method has that ID; else a new method from the manager
  // replaces it. False when the manager makes none.
  bool SetMethodType(int methodID, const KxParticleTraceManager& manager);

  // Class 117 with the path (frame set, trace) and every property; true.
  bool GetProperties(KxPropertyGroupAPI* group, int frameSetID) const;
  // Takes each known id through the setters (the method through SetMethodType); a blank
  // description then becomes "Particle Trace <ID>". True.
  bool SetProperties(const KxPropertyGroup* group, const KxParticleTraceManager& manager);

  void AddOwnScalarResultIDs(KxIntPairArray& ids) const override;
  void AddOwnVectorResultIDs(KxIntPairArray& ids) const override;

 private:
  int m_iTag = -1;
  KxParticleTraceMethod* m_pMethod = nullptr;
  KxVector m_vStartPosition;
  KxVector m_vStartVelocity;
  bool m_bForward = true;
  bool m_bBackward = true;
  int m_iMaxNumPoints = 0;
  float m_fEndTime = FLT_MAX;
  float m_fPointOnSurfaceThreshold = 0.0f;
  bool m_bExtrapolate = true;
  int m_iExtrapolationIterations = 0;
  float m_fExtrapolationRatio = 0.0f;
  KxResultID m_traceVectorResultID;
  bool m_bTransient = false;
};

class KxParticleTraceManager : public KxSceneItemManagerBase {
 public:
  KxParticleTraceManager();
  ~KxParticleTraceManager() override;

  // A new trace with the ID (-1: the smallest free ID from 0). Without allowDuplicate an
  // ID in use gives -1. The settings copy the template (method cloned) and the
  // attributes the template attributes; with copySelected and a selected trace, that
  // trace's instead. The new trace becomes the selected one. Its index, or -1 (nothing
  // added) on allocation failure or when no ID is free.
  virtual int Add(int id = -1, bool copySelected = false, bool allowDuplicate = false);
  // A new method: 0 basic, 1 element step, 2 mass particle; null otherwise or when memory
  // ran out.
  virtual KxParticleTraceMethod* CreateMethod(int methodID) const;

  // Removes the trace at the index (-1: all) and closes the gap. A removed selection
  // moves to the trace now at that index, else the previous one, else none.
  void Remove(int index);
  bool RemoveByID(int id);
  void RemoveAll();
  void Reset() override;

  int GetNumParticleTraces() const { return GetNumItems(); }
  // No index checks.
  KxParticleTraceSettings* GetParticleTrace(int index) const
  {
    return static_cast<KxParticleTraceSettings*>(GetDefinition(index));
  }
  // Null past the attribute list.
  KxParticleTraceAttributes* GetAttributes(int index) const
  {
    return index >= 0 && index < m_apTraceAttributes.GetSize() ? m_apTraceAttributes.GetAt(index)
                                                               : nullptr;
  }
  int GetID(int index) const { return GetItemID(index); }
  int GetParticleTraceID(int index) const { return GetItemID(index); }
  int FindParticleTraceIndex(int id) const { return FindIndex(id); }
  const KxString& GetDescription(int index) const
  {
    return GetParticleTrace(index)->GetDescription();
  }
  const KxVector& GetStartPosition(int index) const
  {
    return GetParticleTrace(index)->GetStartPosition();
  }
  const KxResultID& GetTraceVectorResult(int index) const
  {
    return GetParticleTrace(index)->GetTraceVectorResult();
  }
  const KxResultID& GetMapScalarResult(int index) const
  {
    return GetParticleTrace(index)->GetMapScalarResult();
  }
  const KxResultID& GetMapVectorResult(int index) const
  {
    return GetParticleTrace(index)->GetMapVectorResult();
  }
  // The first trace using the result key; -1 when none does.
  int FindByTraceVectorResult(const KxResultID& id) const;
  int FindByMapScalarResult(const KxResultID& id) const;
  int FindByMapVectorResult(const KxResultID& id) const;
  // start when no trace has it, else the first gap above it among the sorted IDs.
  int GetNextFreeID(int start) const;
  // -1: all traces (last -1 without traces); a single index gives itself. False for an
  // index below -1 or past the last trace.
  bool GetIndexRange(int index, int* first, int* last) const;

  // Selection by ID; -1 none.
  int GetSelectedID() const { return m_iSelectedID; }
  // -1 when none or when the ID is gone.
  int GetSelectedIndex() const;
  // False unless the ID exists or is -1.
  bool SetSelected(int id);
  void SetSelectedIndex(int index);

  // For the index or, with -1, every trace; an index below -1 or past the last changes
  // nothing and gives false. Settings are copied with a cloned method; result keys count
  // a change only where they differ; Touch counts one change each.
  bool SetParticleTrace(int index, const KxParticleTraceSettings& settings);
  bool SetAttributes(int index, const KxParticleTraceAttributes& attributes);
  bool SetTraceVectorResult(int index, const KxResultID& id);
  bool SetMapScalarResult(int index, const KxResultID& id);
  bool SetMapVectorResult(int index, const KxResultID& id);
  bool Touch(int index);
  // One trace; no index checks.
  void SetID(int index, int id) { GetParticleTrace(index)->SetID(id); }
  void SetDescription(int index, const KxString& text)
  {
    GetParticleTrace(index)->SetDescription(text);
  }
  void SetStartPosition(int index, const KxVector& p)
  {
    GetParticleTrace(index)->SetStartPosition(p);
  }

  // Empties ids, then adds each trace's mapped scalar key (first value >= 0) and, with
  // includeMethods, its method's keys; each once. The count.
  int GetUsedScalarResultIDs(KxIntPairArray* ids, bool includeMethods) const;
  // Trace vector, mapped vector and the method's vector keys; each once. The count.
  int GetUsedVectorResultIDs(KxIntPairArray* ids) const;

  // What new traces start from: the reset values with "Particle trace" as description.
  const KxParticleTraceSettings& GetTemplateSettings() const { return m_templateSettings; }
  // Copies with a cloned method; false when the clone cannot be made.
  bool SetTemplateSettings(const KxParticleTraceSettings& settings);
  const KxParticleTraceAttributes& GetTemplateAttributes() const { return m_templateAttributes; }
  void SetTemplateAttributes(const KxParticleTraceAttributes& a) { m_templateAttributes = a; }

  // Locate seeds through a search tree (the view case's setting).
  bool GetUseSearchTree() const { return m_bUseSearchTree; }
  void SetUseSearchTree(bool on) { m_bUseSearchTree = on; }
  // Lines drawn with 3D primitives become shader cylinders (a developer switch).
  bool GetCylinderImpostors() const { return m_bCylinderImpostors; }
  void SetCylinderImpostors(bool on) { m_bCylinderImpostors = on; }
  // Ends every particle-trace shader program in use on the draw context (when it offers
  // GLSL); after a cylinder or comet program texture unit 1 is left without a texture.
  static void ReleaseShaderPrograms(KxDrawContext* dc);

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;

 private:
  class AttributeArray
      : public KxAEX<KxParticleTraceAttributes*, KxANRC<KxParticleTraceAttributes*>, KxADP*,
                     KxANP<KxParticleTraceAttributes*, KxADP*>> {};

  int m_iSelectedID = -1;
  AttributeArray m_apTraceAttributes;
  KxParticleTraceSettings m_templateSettings;
  KxParticleTraceAttributes m_templateAttributes;
  bool m_bUseSearchTree = false;
  bool m_bCylinderImpostors = false;
  KxSceneItemDefinitionArray m_aTraces;  // the definitions, deleted with the manager
};
