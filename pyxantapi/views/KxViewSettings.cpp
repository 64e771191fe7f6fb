#include "KxViewSettings.h"

#include "KxView.h"

KxViewSettings::KxViewSettings()
{
  SetClassName("KxViewSettings");
}

KxViewSettings::~KxViewSettings() = default;

void KxViewSettings::TouchView(bool touch)
{
  if (touch && m_view) m_view->UpdateChangeStamp();
}

// Every flag setter stores and then renews the view's stamp.
#define KXVS_SETTER(Name, Type, member) \
  void KxViewSettings::Name(Type value) \
  {                                     \
    member = value;                     \
    TouchView(true);                    \
  }

KXVS_SETTER(SetShowTitle, bool, m_showTitle)
KXVS_SETTER(SetShowDescription, bool, m_showDescription)
KXVS_SETTER(SetShowLegend, bool, m_showLegend)
KXVS_SETTER(SetShowRotationPoint, bool, m_showRotationPoint)
KXVS_SETTER(SetShowStateInfo, bool, m_showStateInfo)
KXVS_SETTER(SetStateInfoType, int, m_stateInfoType)
KXVS_SETTER(SetShowFrameNumber, bool, m_showFrameNumber)
KXVS_SETTER(SetViewFrustumCulling, bool, m_viewFrustumCulling)
KXVS_SETTER(SetDistanceCulling, bool, m_distanceCulling)
KXVS_SETTER(SetPartPixelSizeCulling, bool, m_partPixelSizeCulling)
KXVS_SETTER(SetUsePartLOD, bool, m_usePartLOD)

#undef KXVS_SETTER
