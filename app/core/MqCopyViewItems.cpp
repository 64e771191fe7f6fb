/*
 * Pairs each copy switch with a settings key through a shared index, which both reading and
 * writing loop over. The key table and the member table must therefore keep the same order.
 */
#include "MqCopyViewItems.h"

#include "KxString.h"
#include "MqGlobals.h"
#include "MqSettings.h"

namespace {

// The settings keys of the fourteen copy switches, in record order.
const char16_t* const kCopyViewItemKeys[kMqNumCopyViewItems] = {
    u"CopyViewItems/ViewSettings",
    u"CopyViewItems/Navigation",
    u"CopyViewItems/Animation",
    u"CopyViewItems/CaseSettings",
    u"CopyViewItems/ResultSelection",
    u"CopyViewItems/ResultSettings",
    u"CopyViewItems/SetAttributes",
    u"CopyViewItems/PartAttributes",
    u"CopyViewItems/CutplaneSpecification",
    u"CopyViewItems/CutplaneSettings",
    u"CopyViewItems/IsoSurfaces",
    u"CopyViewItems/IsoVolumes",
    u"CopyViewItems/ParticleTraces",
    u"CopyViewItems/Annotations"};

}  // namespace

bool* MqCopyViewItems::GetItem(int index)
{
  // Index 8, for example, is the cutplane placement, stored under the "CutplaneSpecification" key.
  // The pointers lead into this object and are good only as long as it lives.
  bool* const items[kMqNumCopyViewItems] = {
      &m_bViewSettings,      &m_bNavigation,       &m_bAnimation,     &m_bCaseSettings,
      &m_bResultSelection,   &m_bResultSettings,   &m_bSetAttributes, &m_bPartAttributes,
      &m_bCutplanePlacement, &m_bCutplaneSettings, &m_bIsoSurfaces,   &m_bIsoVolumes,
      &m_bParticleTraces,    &m_bAnnotations};
  return index >= 0 && index < kMqNumCopyViewItems ? items[index] : nullptr;
}

void MqReadCopyViewItems(MqCopyViewItems* items)
{
  // All switches go on first, so they stay on when there are no settings to read.
  items->SetAll(true);
  MqSettings* settings = MqGetSettings();
  for (int i = 0; settings && i < kMqNumCopyViewItems; i++)
    settings->ReadBool(KxString(kCopyViewItemKeys[i]), items->GetItem(i));
}

void MqWriteCopyViewItems(MqCopyViewItems items)
{
  MqSettings* settings = MqGetSettings();
  // GetItem cannot return null here, as the loop stays within the range it accepts.
  for (int i = 0; settings && i < kMqNumCopyViewItems; i++)
    settings->WriteBool(KxString(kCopyViewItemKeys[i]), *items.GetItem(i));
}
