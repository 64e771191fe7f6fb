/*
 * Maps an index to the address of a copy flag, so that callers can read or change the flag in
 * place.
 */
#include "MqCopyViewItems.h"

bool* MqCopyViewItems::GetItem(int index)
{
  // The order sets the numbering: 0 is m_bViewSettings, 13 is m_bAnnotations.
  bool* const items[kMqNumCopyViewItems] = {
      &m_bViewSettings,      &m_bNavigation,       &m_bAnimation,     &m_bCaseSettings,
      &m_bResultSelection,   &m_bResultSettings,   &m_bSetAttributes, &m_bPartAttributes,
      &m_bCutplanePlacement, &m_bCutplaneSettings, &m_bIsoSurfaces,   &m_bIsoVolumes,
      &m_bParticleTraces,    &m_bAnnotations};
  return index >= 0 && index < kMqNumCopyViewItems ? items[index] : nullptr;
}
