#pragma once
// Iso-volumes of a frame set: the region of the model where a scalar result lies between
// a minimum and a maximum, optionally coloured by another scalar result and carrying the
// vectors of a vector result. The manager holds the definitions with one part-attribute
// record each (how the volume is drawn), the iso-volume the user works on, and the
// defaults a new iso-volume starts from. Every frame holds one computed iso-volume per
// definition (KxDisplayIsoVolume).
#include "KxIsoVolume.h"             // the definitions it holds
#include "KxSceneItemListManager.h"  // base class
#include "KxString.h"                // the description is held by value
#include "KxVector.h"                // positions are held by value

class KxPropertyGroupAPI;

// Adding, removal, the current iso-volume and the one-or-all result setters come from
// the list manager; a new iso-volume starts from the defaults below.
class KxIsoVolumeManager : public KxSceneItemListManager {
 public:
  KxIsoVolumeManager();
  ~KxIsoVolumeManager() override;

  // No index checks.
  int GetNumIsoVolumes() const { return GetNumItems(); }
  KxIsoVolume* GetIsoVolume(int index) const
  {
    return static_cast<KxIsoVolume*>(GetDefinition(index));
  }
  int GetID(int index) const { return GetItemID(index); }
  int GetIsoVolumeID(int index) const { return GetItemID(index); }
  int FindIsoVolumeIndex(int id) const { return FindIndex(id); }
  float GetMinValue(int index) const { return GetIsoVolume(index)->minValue; }
  float GetMaxValue(int index) const { return GetIsoVolume(index)->maxValue; }
  KxResultID GetIsoScalarResultID(int index) const { return GetIsoVolume(index)->isoResultID; }
  KxResultID GetMapScalarResultID(int index) const
  {
    return GetIsoVolume(index)->GetMapScalarResultID();
  }
  KxResultID GetMapVectorResultID(int index) const
  {
    return GetIsoVolume(index)->GetMapVectorResultID();
  }

  // Each counts a change when the value differs (a NaN on either side always does).
  void SetMinValue(int index, float value);
  void SetMaxValue(int index, float value);
  // Index -1: every iso-volume; an index in the list: that one; any other: nothing.
  void SetIsoVolume(int index, const KxIsoVolume& definition);
  void SetIsoScalarResultID(int index, const KxResultID& id);

  // The first iso-volume with the result, -1 when none.
  int FindByIsoScalarResult(const KxResultID& id) const;
  // Emptied, then the iso and map scalar (map vector) results with a first value of 0 or
  // more, each once, in order; the count.
  int GetUsedScalarResultIDs(KxIntPairArray& ids) const;
  int GetUsedVectorResultIDs(KxIntPairArray& ids) const;

  // Class 129 with the path (frame-set ID, iso-volume ID) and the properties 24001 to
  // 24007. Apply: the description is emptied first, so a group without one names the
  // iso-volume "Iso Volume <ID>". Both true.
  bool GetPropertyGroup(int index, KxPropertyGroupAPI* group, int frameSetID) const;
  bool ApplyPropertyGroup(int index, const KxPropertyGroupAPI& group);

  KxIsoVolume& GetDefaultIsoVolume() { return m_default; }
  KxFrameSetPartAttributes& GetDefaultPartAttributes() { return m_defaultAttributes; }
  KxSceneItemDefinition& GetTemplateDefinition() override { return m_default; }
  KxFrameSetPartAttributes& GetTemplateAttributes() override { return m_defaultAttributes; }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
  void CopyDefinition(KxSceneItemDefinition& to, const KxSceneItemDefinition& from) const override;

 private:
  KxIsoVolume m_default;
  KxFrameSetPartAttributes m_defaultAttributes;
  KxSceneItemDefinitionArray m_aIsoVolumes;  // the definitions, deleted with the manager
};
