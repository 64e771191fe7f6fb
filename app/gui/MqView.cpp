#include "MqView.h"

#include <QWidget>

#include "KxNavigationHandler.h"
#include "MqViewCase.h"

MqView::MqView(int id) : KxView(id)
{
  SetClassName("MqView");
}

MqView::~MqView() = default;

bool MqView::ShowViewCase(MqViewCase* viewCase)
{
  RemoveFrameSets(0);
  return !viewCase || AddFrameSet(viewCase) >= 0;
}

bool MqView::ShowsViewCase(const MqViewCase* viewCase) const
{
  for (int i = 0; i < GetNumFrameSets(); i++)
    if (GetFrameSet(i) == viewCase) return true;
  return false;
}

MqViewCase* MqView::GetMainViewCase() const
{
  return GetNumFrameSets() > 0 ? dynamic_cast<MqViewCase*>(GetFrameSet(0)) : nullptr;
}

bool MqView::IsShown() const
{
  return m_pWidget && m_pWidget->isVisible();
}

bool MqView::HasContent() const
{
  if (GetNumPlots() > 0) return true;
  MqViewCase* main = GetMainViewCase();
  return main && main->GetNumFrames() > 0;
}

void MqView::SetZoomNavigation(bool zoom)
{
  m_bZoomNavigation = zoom;
  if (KxNavigationHandler* navigation = GetNavigationHandler()) {
    navigation->SetAllowZoom(zoom);
    navigation->SetAllowWalk(!zoom);
  }
}

bool MqView::SetAutoRotationPoint(bool on)
{
  if (m_bAutoRotationPoint == on) return false;
  m_bAutoRotationPoint = on;
  return true;
}

bool MqView::SetContinuousPicking(bool on)
{
  if (m_bContinuousPicking == on) return false;
  m_bContinuousPicking = on;
  return true;
}

bool MqView::SetSpin(bool on)
{
  const bool changed = m_bSpin != on;
  m_bSpin = on;
  KxNavigationHandler* navigation = GetNavigationHandler();
  if (navigation && !on) navigation->StopSpin();
  if (navigation && on) navigation->SpinStep(false);
  return changed;
}
