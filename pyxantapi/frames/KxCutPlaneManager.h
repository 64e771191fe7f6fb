#pragma once
// Cut planes of a frame set: the model sliced by a plane through a point with a normal,
// the slice drawn with the results it maps. One attribute record per cut plane (with the
// switches of its regular grid) styles every display part of its slice.
#include "KxCutPlane.h"              // the definitions it holds
#include "KxSceneItemListManager.h"  // base class
#include "KxVector.h"                // positions are held by value

class KxPropertyGroup;
class KxPropertyGroupAPI;

class KxCutPlaneManager : public KxSceneItemListManager {
 public:
  // The definitions themselves (the frame set hands them to its frames, exporters walk
  // them).
  KxCutPlaneArray& GetCutPlaneArray() { return m_aCutPlanes; }
  const KxCutPlaneArray& GetCutPlaneArray() const { return m_aCutPlanes; }
  KxCutPlaneManager();
  ~KxCutPlaneManager() override;

  // No index checks.
  int GetNumCutPlanes() const { return GetNumItems(); }
  KxCutPlane* GetCutPlane(int index) const
  {
    return static_cast<KxCutPlane*>(GetDefinition(index));
  }
  KxCutPlanePartAttributes* GetCutPlaneAttributes(int index) const
  {
    return static_cast<KxCutPlanePartAttributes*>(GetPartAttributes(index));
  }
  int GetCutPlaneID(int index) const { return GetItemID(index); }
  const KxVector& GetPoint(int index) const { return GetCutPlane(index)->GetPoint(); }
  const KxVector& GetNormal(int index) const { return GetCutPlane(index)->GetNormal(); }
  const KxResultID& GetMapScalarResultID(int index) const
  {
    return GetCutPlane(index)->GetMapScalarResultID();
  }
  const KxResultID& GetContourResultID(int index) const
  {
    return GetCutPlane(index)->GetContourResultID();
  }
  const KxResultID& GetMapVectorResultID(int index) const
  {
    return GetCutPlane(index)->GetMapVectorResultID();
  }
  using KxSceneItemListManager::SetContourResultID;
  using KxSceneItemListManager::SetMapScalarResultID;
  using KxSceneItemListManager::SetMapVectorResultID;
  int FindCutPlaneIndex(int id) const { return FindIndex(id); }
  int GetCurrentCutPlaneID() const { return GetCurrentID(); }
  int GetCurrentCutPlaneIndex() const { return GetCurrentIndex(); }
  bool SetCurrentCutPlane(int id) { return SetCurrentID(id); }

  // The plane of one cut plane; a change counts. An index outside the list does nothing.
  void SetPoint(int index, const KxVector& point);
  void SetNormal(int index, const KxVector& normal);
  // The whole definition, its change counter included (index rule of the list).
  void SetCutPlane(int index, const KxCutPlane& definition);

  // Class 115 with the path (frame-set ID, cut-plane ID); the grid switches come from the
  // attribute record. True.
  bool GetPropertyGroup(int index, KxPropertyGroupAPI* group, int frameSetID) const;
  // Stores each value the group holds through the setters (the grid switches go to the
  // attribute record and count no change); a cut plane left without a name is called
  // "Cutplane <ID>". True.
  bool ApplyPropertyGroup(int index, const KxPropertyGroup& group);

  KxSceneItemDefinition& GetTemplateDefinition() override { return m_template; }
  KxFrameSetPartAttributes& GetTemplateAttributes() override { return m_templateAttributes; }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
  void CopyDefinition(KxSceneItemDefinition& to, const KxSceneItemDefinition& from) const override;
  KxFrameSetPartAttributes* CreateAttributes() const override;
  void CopyAttributes(KxFrameSetPartAttributes& to,
                      const KxFrameSetPartAttributes& from) const override;

 private:
  KxCutPlane m_template;
  KxCutPlanePartAttributes m_templateAttributes;
  KxCutPlaneArray m_aCutPlanes;  // the definitions, deleted with the manager
};
