#include "MqView.h"

#include <QWidget>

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
