/*
 * Creates and deletes cut planes, isosurfaces and isovolumes of the active case. An item is a
 * pair: a properties object in the case's class for this object type, and a library item made and
 * removed through that object. GetItemClass finds the class, and both commands stop with 17 when
 * it gives null. New adds the object first and takes it out again if the library item can't be
 * made; Delete removes the library item first and the object after it.
 */
#include "MqCMSceneItems.h"

#include "KxCommandHandlerBase.h"
#include "KxViewManager.h"
#include "MqObjectClass.h"
#include "MqGlobals.h"
#include "MqObjectClassManager.h"
#include "MqViewCaseOCManager.h"
#include "MqPOCutplane.h"
#include "MqPOIsosurface.h"
#include "MqPOIsovolume.h"
#include "MqPOPlot.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

// Only a reference to the texts is kept, so they must outlive the module; a temporary would leave
// it dangling.
MqCMSceneItemModule::MqCMSceneItemModule(int objectType, const Texts& texts)
    : MqCommandModule(objectType), m_texts(texts)
{}

MqCMSceneItemModule::~MqCMSceneItemModule() = default;

// The caller's pointer is left untouched without a project, so it should start as null. It can be
// set even when the result is null, if the case lacks the class.
MqObjectClass* MqCMSceneItemModule::GetItemClass(MqViewCase** viewCase)
{
  if (!IsProjectLoaded()) return nullptr;
  *viewCase = GetActiveViewCase(true);
  MqObjectClassManager* classes = *viewCase ? (*viewCase)->GetOCManager() : nullptr;
  return classes ? classes->GetClass(GetObjectType()) : nullptr;
}

int MqCMSceneItemModule::New(const KxString& name, int commandID)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  MqViewCase* viewCase = nullptr;
  MqObjectClass* items = GetItemClass(&viewCase);
  if (!items) return 17;
  int index = -1;
  // `index` receives the object's place in the class, needed below to remove or select it.
  MqPropertiesObject* object = items->AddCreatePropertiesObject(-1, &index);
  if (!object) return ReportError(u"%s", m_texts.outOfMemory);
  const KxString unique = items->MakeUniqueName(
      name.IsBlank() ? items->Tr(KxString(m_texts.defaultName)) : name.Trimmed());
  object->SetName(unique);
  // The item starts with the case's fringe result in the current section.
  KxIntCoord2D result(viewCase->GetFringeScalarID(), viewCase->GetCurrentResultSectionID());
  // The pair is scalar ID and section ID. Without a fringe result there is nothing to resolve; a
  // pair that can't be resolved becomes -1, -1, and the item is still made.
  if (result.first >= 0 && !viewCase->ResolveResultSection(result, 0)) result = {-1, -1};
  bool made = false;
  // The object's real type decides which library item is made. An object of none of the three
  // types leaves `made` false and is removed again.
  if (auto* plane = dynamic_cast<MqPOCutplane*>(object))
    made = plane->CreateLibraryCutPlane(result, viewCase->GetShowNodeAvgResults());
  else if (auto* surface = dynamic_cast<MqPOIsosurface*>(object))
    made = surface->CreateIsoSurface(result);
  else if (auto* volume = dynamic_cast<MqPOIsovolume*>(object))
    made = volume->CreateIsoVolume(result);
  if (!made) {
    items->RemovePropertiesObject(index);
    return ReportError(u"%s", m_texts.outOfMemory);
  }
  object->CreateValues();
  object->ReadAllValues();
  MqUILink* link = GetUILink();
  if (link) link->ObjectAddedDeleted(GetObjectType());
  // Cut-area curves offer the cut planes there are.
  if (GetObjectType() == 32) MqPOPlot::RefreshCutPlaneChoices();
  // The panels have been told of the new object by now, so the selection they hear of next is one
  // they can know.
  items->SelectObject(index, true, false, false);
  if (link) link->ObjectSelectionChanged(GetObjectType());
  ReportInfo(m_texts.added, ~unique);
  LogCommandQuoted(unique);
  MqSettings* settings = MqGetSettings();
  bool on = false;
  // The case and its class manager need no test here: GetItemClass gave a class, which it can only
  // get through both.
  MqObjectClass* parts = viewCase->GetOCManager()->GetClass(8);
  if (settings && parts && settings->ReadBool(KxString(m_texts.outlineKey), &on) && on)
    parts->ApplyIntCommand(64, 3, MqObjectClass::kApplyToAll);
  // Unlike the outline key, which acts only when on, this one is applied with either value once it
  // is found.
  if (settings && m_texts.clipKey && settings->ReadBool(KxString(m_texts.clipKey), &on)) {
    items->ApplyBoolCommand(225, on, 0);
    if (link) link->RefreshPropWidgetByID(225, true);
  }
  return 256;
}

int MqCMSceneItemModule::Delete(const KxString& name, bool bestMatch, int commandID)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(commandID);
  MqViewCase* viewCase = nullptr;
  MqObjectClass* items = GetItemClass(&viewCase);
  if (!items) return 17;
  std::vector<int> found;
  // found.front() below relies on a result of 0 or more meaning that at least one index was
  // stored.
  if (items->FindByName(name, bestMatch, &found) < 0) return ReportError(m_texts.notFound, ~name);
  if (found.size() > 1) ReportWarning(m_texts.several, int(found.size()));
  LogCommandQuoted(name);
  MqPropertiesObject* object = items->GetPropertiesObject(found.front());
  // The library item is reached through the object, so it has to go before the object is removed.
  if (auto* plane = dynamic_cast<MqPOCutplane*>(object))
    plane->DeleteLibraryCutPlane();
  else if (auto* surface = dynamic_cast<MqPOIsosurface*>(object))
    surface->RemoveIsoSurface();
  else if (auto* volume = dynamic_cast<MqPOIsovolume*>(object))
    volume->RemoveIsoVolume();
  items->RemovePropertiesObject(found.front());
  // Refreshed after the removal, so that the deleted plane is no longer among the choices.
  if (GetObjectType() == 32) MqPOPlot::RefreshCutPlaneChoices();
  if (MqUILink* link = GetUILink()) link->ObjectAddedDeleted(GetObjectType());
  if (MqViewManager* views = GetViewManager()) views->RedrawAll(false);
  return ReportInfo(m_texts.deleted, ~name);
}
