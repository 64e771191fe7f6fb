#pragma once
// Cut surfaces of a frame set: a given surface with its own nodes, laid into the model
// and showing the results it maps where its nodes lie in the model's elements.
#include "KxCutSurface.h"            // the definitions it holds
#include "KxSceneItemListManager.h"  // base class

class KxPropertyGroup;
class KxPropertyGroupAPI;

class KxCutSurfaceManager : public KxSceneItemListManager {
 public:
  // The definitions themselves (the frame set hands them to its frames, exporters walk
  // them).
  KxCutSurfaceArray& GetCutSurfaceArray() { return m_aCutSurfaces; }
  const KxCutSurfaceArray& GetCutSurfaceArray() const { return m_aCutSurfaces; }
  KxCutSurfaceManager();
  ~KxCutSurfaceManager() override;

  // No index checks.
  int GetNumCutSurfaces() const { return GetNumItems(); }
  KxCutSurface* GetCutSurface(int index) const
  {
    return static_cast<KxCutSurface*>(GetDefinition(index));
  }
  int GetCutSurfaceID(int index) const { return GetItemID(index); }
  const KxString& GetCutSurfaceName(int index) const { return GetCutSurface(index)->GetName(); }
  const KxResultID& GetScalarResultID(int index) const
  {
    return GetCutSurface(index)->GetScalarResultID();
  }
  const KxResultID& GetContourResultID(int index) const
  {
    return GetCutSurface(index)->GetContourResultID();
  }
  const KxResultID& GetVectorResultID(int index) const
  {
    return GetCutSurface(index)->GetVectorResultID();
  }
  // One-or-all (index rule of the list); each changed cut surface counts a change.
  void SetScalarResultID(int index, const KxResultID& id) { SetMapScalarResultID(index, id); }
  using KxSceneItemListManager::SetContourResultID;
  void SetVectorResultID(int index, const KxResultID& id) { SetMapVectorResultID(index, id); }
  int FindCutSurfaceIndex(int id) const { return FindIndex(id); }
  int GetCurrentCutSurfaceID() const { return GetCurrentID(); }
  int GetCurrentCutSurfaceIndex() const { return GetCurrentIndex(); }
  bool SetCurrentCutSurface(int id) { return SetCurrentID(id); }
  bool SetCurrentCutSurfaceIndex(int index) { return SetCurrentIndex(index); }

  // The whole definition, its change counter included (index rule of the list).
  void SetCutSurface(int index, const KxCutSurface& definition);
  // One cut surface; a change counts. An index outside the list does nothing.
  void SetCutSurfaceID(int index, int id);
  void SetCutSurfaceName(int index, const KxString& name);

  // Class 121 with the path (frame-set ID, cut-surface ID); the face set and nodes travel
  // as objects. True.
  bool GetPropertyGroup(int index, KxPropertyGroupAPI* group, int frameSetID) const;
  // Stores each value the group holds; a face set or nodes value that holds no object of
  // that kind is passed by. A cut surface left with a blank name is called
  // "Cut Surface <ID>". True.
  bool ApplyPropertyGroup(int index, const KxPropertyGroup& group);

  KxSceneItemDefinition& GetTemplateDefinition() override { return m_template; }
  KxFrameSetPartAttributes& GetTemplateAttributes() override { return m_templateAttributes; }

 private:
  // A cut surface's results go by the names above.
  using KxSceneItemListManager::SetMapScalarResultID;
  using KxSceneItemListManager::SetMapVectorResultID;

 protected:
  KxSceneItemDefinition* CreateDefinition() const override;
  void CopyDefinition(KxSceneItemDefinition& to, const KxSceneItemDefinition& from) const override;

 private:
  KxCutSurface m_template;
  KxFrameSetPartAttributes m_templateAttributes;
  KxCutSurfaceArray m_aCutSurfaces;  // the definitions, deleted with the manager
};
