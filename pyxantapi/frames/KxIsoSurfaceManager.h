#pragma once
// Iso-surfaces of a frame set: where a scalar result takes one value, coloured by a
// second scalar result, with contour lines of a third and arrows of a vector result.
#include "KxIsoSurface.h"            // the definitions it holds
#include "KxSceneItemListManager.h"  // base class

class KxPropertyGroup;
class KxPropertyGroupAPI;

class KxIsoSurfaceManager : public KxSceneItemListManager {
 public:
  // The definitions themselves (the frame set hands them to its frames, exporters walk
  // them).
  KxIsoSurfaceArray& GetIsoSurfaceArray() { return m_aIsoSurfaces; }
  const KxIsoSurfaceArray& GetIsoSurfaceArray() const { return m_aIsoSurfaces; }
  KxIsoSurfaceManager();
  ~KxIsoSurfaceManager() override;

  // No index checks.
  int GetNumIsoSurfaces() const { return GetNumItems(); }
  KxIsoSurface* GetIsoSurface(int index) const
  {
    return static_cast<KxIsoSurface*>(GetDefinition(index));
  }
  int GetIsoSurfaceID(int index) const { return GetItemID(index); }
  float GetIsoValue(int index) const { return GetIsoSurface(index)->GetIsoValue(); }
  const KxResultID& GetIsoScalarResultID(int index) const
  {
    return GetIsoSurface(index)->GetIsoScalarResultID();
  }
  const KxResultID& GetMapScalarResultID(int index) const
  {
    return GetIsoSurface(index)->GetMapScalarResultID();
  }
  const KxResultID& GetContourResultID(int index) const
  {
    return GetIsoSurface(index)->GetContourResultID();
  }
  const KxResultID& GetMapVectorResultID(int index) const
  {
    return GetIsoSurface(index)->GetMapVectorResultID();
  }
  using KxSceneItemListManager::SetContourResultID;
  using KxSceneItemListManager::SetMapScalarResultID;
  using KxSceneItemListManager::SetMapVectorResultID;
  int FindIsoSurfaceIndex(int id) const { return FindIndex(id); }
  int GetCurrentIsoSurfaceID() const { return GetCurrentID(); }
  int GetCurrentIsoSurfaceIndex() const { return GetCurrentIndex(); }
  bool SetCurrentIsoSurface(int id) { return SetCurrentID(id); }

  // The first iso-surface with the result as its iso scalar, -1 when none.
  int FindByIsoScalarResult(const KxResultID& id) const;
  // Index rule of the list; each changed iso-surface counts a change.
  void SetIsoScalarResultID(int index, const KxResultID& id);
  void SetIsoSurface(int index, const KxIsoSurface& definition);
  // One iso-surface; an index outside the list does nothing.
  void SetIsoValue(int index, float value);

  // Class 116 with the path (frame-set ID, iso-surface ID). The contour-line result is
  // not written. True.
  bool GetPropertyGroup(int index, KxPropertyGroupAPI* group, int frameSetID) const;
  // Stores each value the group holds; an iso-surface left without a name is called
  // "Iso Surface <ID>". True.
  bool ApplyPropertyGroup(int index, const KxPropertyGroup& group);

  KxSceneItemDefinition& GetTemplateDefinition() override { return m_template; }
  KxFrameSetPartAttributes& GetTemplateAttributes() override { return m_templateAttributes; }

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
  void CopyDefinition(KxSceneItemDefinition& to, const KxSceneItemDefinition& from) const override;

 private:
  KxIsoSurface m_template;
  KxFrameSetPartAttributes m_templateAttributes;
  KxIsoSurfaceArray m_aIsoSurfaces;  // the definitions, deleted with the manager
};
