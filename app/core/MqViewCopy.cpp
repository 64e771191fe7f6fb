// Copying settings from another view, and the user's logo.
#include <new>

#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxFrameGenerator.h"
#include "KxPropertyGroupAPI.h"
#include "KxQRGBImage.h"
#include "KxObject.h"
#include "KxViewLogo.h"
#include "KxViewSettings.h"
#include "MqCopyViewItems.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {
// Whether a group of that class is kept, by the switch that governs it; classes that no
// switch names (106, 121, 125, 126 and those outside 101..129) are always kept. A cut
// plane group (115) is split value by value instead.
bool MqKeepCopyGroup(int classID, const MqCopyViewItems& items)
{
  switch (classID) {
    case 101:
    case 102:
    case 112:
    case 120:
    case 122:
    case 127:
    case 128:
      return items.m_bViewSettings;
    case 105:
      return items.m_bNavigation;
    case 103:
    case 104:
      return items.m_bAnimation;
    case 107:
      return items.m_bCaseSettings;
    case 114:
      return items.m_bResultSelection;
    case 108:
    case 109:
    case 110:
    case 111:
      return items.m_bResultSettings;
    case 113:
      return items.m_bSetAttributes;
    case 119:
      return items.m_bPartAttributes;
    case 115:
      return items.m_bCutplanePlacement || items.m_bCutplaneSettings;
    case 116:
      return items.m_bIsoSurfaces;
    case 129:
      return items.m_bIsoVolumes;
    case 117:
    case 118:
    case 124:
      return items.m_bParticleTraces;
    case 123:
      return items.m_bAnnotations;
    default:
      return true;
  }
}

// The cut plane's point and normal are its placement; every other value is a setting.
void MqSplitCutPlaneGroup(KxPropertyGroup* group, const MqCopyViewItems& items)
{
  for (int i = group->GetNumProperties() - 1; i >= 0; i--) {
    const int id = group->GetPropertyByIndex(i)->GetID();
    const bool placement = id == 13002 || id == 13003;
    if (placement ? !items.m_bCutplanePlacement : !items.m_bCutplaneSettings)
      group->RemovePropertyAt(i);
  }
}
}  // namespace

void MqView::FilterCopyGroups(KxPropertyGroupAPI* groups, const MqCopyViewItems& items)
{
  if (!groups) return;
  // Names are never copied: the view keeps its own title and description.
  for (int i = 0; i < groups->GetNumSubGroups(); i++) {
    KxPropertyGroup* group = groups->GetSubGroup(i);
    if (group->GetClass() != 101) continue;
    group->RemoveProperties(1001);
    group->RemoveProperties(1018);
  }
  for (int i = groups->GetNumSubGroups() - 1; i >= 0; i--) {
    KxPropertyGroup* group = groups->GetSubGroup(i);
    const int classID = group->GetClass();
    bool keep = MqKeepCopyGroup(classID, items);
    // The second entry 2 of a result settings path marks settings of another kind of
    // result display, which stay with their own view.
    const KxPropertyGroupAPI* api = groups->GetGroup(i);
    if ((classID == 110 || classID == 111) && api && api->GetObjectID(1) == 2) keep = false;
    if (!keep)
      groups->RemoveSubGroupAt(i);
    else if (classID == 115)
      MqSplitCutPlaneGroup(group, items);
  }
}

bool MqView::CopySettingsFrom(MqView* source, const MqCopyViewItems& items)
{
  MqViewCase* from = source ? source->GetViewCase() : nullptr;
  MqViewCase* to = GetViewCase();
  if (!from || !to) return false;
  KxRefPtr<KxPropertyGroupAPI> groups(new (std::nothrow) KxPropertyGroupAPI());
  if (!groups) return false;
  groups->SetClass(100);
  source->GetAllPropertyGroups(groups.get());
  from->GetAllPropertyGroups(groups.get());
  FilterCopyGroups(groups.get(), items);
  ApplyAllPropertyGroups(groups.get());
  to->ApplyAllPropertyGroups(groups.get());
  // The copied selection is checked against this case's database before the model is
  // made again: a result the database lacks falls back as a new selection would.
  KxFrameGenerator* generator = to->GetFrameGenerator();
  if (generator) {
    generator->ValidateSettings();
    generator->GenerateDisplayModel(nullptr, -1, false, false);
  }
  ValidateCurrentFrame();
  Redraw(false);
  return true;
}

bool MqView::ApplyLogoPreferences()
{
  KxViewLogo& logo = GetViewSettings().GetViewLogo();
  MqSettings* preferences = MqGetSettings();
  KxString fileName = logo.GetImage() ? logo.GetImage()->GetName() : KxString(u"");
  int position = logo.GetPosition();
  float xScale = logo.GetXScale(), yScale = logo.GetYScale();
  int xOffset = logo.GetXOffset(), yOffset = logo.GetYOffset();
  if (preferences) {
    preferences->ReadString(u"Preferences/LogoFilename", fileName);
    preferences->ReadInt(u"Preferences/LogoPosition", &position);
    preferences->ReadFloat(u"Preferences/LogoXScale", &xScale);
    preferences->ReadFloat(u"Preferences/LogoYScale", &yScale);
    preferences->ReadInt(u"Preferences/LogoXOffset", &xOffset);
    preferences->ReadInt(u"Preferences/LogoYOffset", &yOffset);
  }
  logo.SetPosition(position);
  logo.SetXScale(xScale);
  logo.SetYScale(yScale);
  logo.SetXOffset(xOffset);
  logo.SetYOffset(yOffset);
  if (fileName.IsBlank()) {
    logo.SetImage(nullptr);
    return true;
  }
  MqDataManager* data = MqGetDataManager();
  KxDataImageManager* images = data ? data->GetDataImageManager() : nullptr;
  KxRGBImage* image = images ? KxRGBImageOf(images->FindImage(fileName)) : nullptr;
  if (image) {
    logo.SetImage(image);
    return true;
  }
  auto* loaded = new (std::nothrow) KxQRGBImage;
  if (!loaded) {
    logo.SetImage(nullptr);
    return false;
  }
  KxRefCountClass::AddRef(loaded);
  const bool ok = loaded->Load(fileName);
  if (ok) {
    loaded->SetName(fileName);
    // The store shares it with the other views; the logo holds its own reference.
    if (images) images->AddImage(loaded);
    logo.SetImage(loaded);
  } else {
    logo.SetImage(nullptr);
  }
  KxRefCountClass::Release(loaded);
  return ok;
}
