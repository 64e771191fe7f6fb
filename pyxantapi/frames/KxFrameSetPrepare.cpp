// Bringing the derived display state of a frame set up to date after a generation (fringe
// visibility, normals, boxes, vector ranges), and marking exactly what goes stale when
// one part attribute changes between generations.
#include "KxAPIPropertyIDs.h"
#include "KxBoundingBox.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxParticleTraceManager.h"
#include "KxPart.h"
#include "KxScalarSettings.h"
#include "KxTimer.h"

// Refreshes the state derived from frame geometry and, between refreshes, marks only what a
// changed part attribute makes stale. PrepareFrameSet is the full pass: fringe visibility, then on
// request the normals and box of each frame, then the boxes and vector ranges of the set.
// OnPartAttributeChanged is the cheap path: it touches dependent items, flags boxes and advances
// counters, leaving most recomputation to later updates. Both share the frame array, and the
// visibility flag raised here is consumed by SetCurrentFrame.
bool KxFrame::UpdateNormalsAndBoundingBox()
{
  for (int i = 0; i < GetNumParts(); i++)
    if (KxPart* part = GetPart(i)) part->UpdateNormals();
  UpdateBoundingBox(true);
  return true;
}

bool KxFrameSet::PrepareFrameSet(bool rebuildGeometry)
{
  KxTimer timer(true, true);
  UpdateFringeVisibility(false);
  DetailMessage("PrepareFrameSet -> UpdateFringeVisibility(): Time used: %3.3f",
                timer.GetElapsedSeconds());
  // With false, the parts and their normals are left alone, while the set's boxes and the vector
  // ranges below are still refreshed.
  if (rebuildGeometry) {
    SetPartsUpToDate(false);
    for (int i = 0; i < m_apFrames.GetSize(); i++)
      if (KxFrame* frame = m_apFrames.GetAt(i)) frame->UpdateNormalsAndBoundingBox();
  }
  UpdateBoundingBoxes(true);
  UpdateVectorSettingsRanges(KxResultID());
  DetailMessage("PrepareFrameSet: Time used: %3.3f", timer.GetElapsedSeconds());
  return true;
}

unsigned int KxFrameSet::OnPartAttributeChanged(int propertyID)
{
  KxSceneItemManagerBase* items[] = {m_pCutPlaneManager, m_pCutSurfaceManager, m_pIsoSurfaceManager,
                                     m_pIsoVolumeManager};
  // Moved parts move every item computed from them.
  auto geometryMoved = [&]() {
    m_displayedBBox.flag = 1;
    for (int i = 0; i < m_apFrames.GetSize(); i++)
      if (KxFrame* frame = m_apFrames.GetAt(i)) frame->SetBoundingBoxOutOfDate();
    for (KxSceneItemManagerBase* manager : items)
      if (manager) manager->TouchAll();
    if (m_pParticleTraceManager) m_pParticleTraceManager->TouchAll();
  };
  switch (propertyID) {
    case KX_PB_PA_VISIBLE:
      // SetCurrentFrame reads this flag to refit the fringe legend to the shown items, then clears
      // it, so several visibility changes before the next frame cost one refit.
      m_bPartVisibilityChanged = true;
      for (KxSceneItemManagerBase* manager : items) {
        if (!manager) continue;
        for (int i = 0; i < manager->GetNumItems(); i++) {
          KxSceneItemDefinition* item = manager->GetDefinition(i);
          // An item built from hidden parts as well does not depend on visibility, so it keeps its
          // computed state.
          if (item && item->GetVisiblePartsOnly()) item->Touch();
        }
      }
      m_iDrawGeneration++;
      break;
    case KX_PB_PA_DISPLACEMENTS:
      geometryMoved();
      // A negative first number means that no contour result is chosen, so there are no lines to
      // follow the moved parts.
      if (m_pFrameGenerator && m_pFrameGenerator->GetContourResultID().first >= 0)
        UpdateContourLines();
      m_iDrawGeneration++;
      break;
    case KX_PB_PA_TRANSFORMATIONS:
      geometryMoved();
      break;
    case KX_PB_PA_DRAW_FRINGE_COLORS: {
      const int index =
          m_pFrameGenerator ? FindScalarSettingsIndex(m_pFrameGenerator->GetFringeResultID()) : -1;
      const KxScalarSettings* settings = index >= 0 ? m_apScalarSettings.GetAt(index) : nullptr;
      // Fringe visibility is discarded only while the filter range of the fringe result is shown;
      // otherwise a redraw is enough.
      if (settings && settings->GetShowFilterRange())
        for (int i = 0; i < m_apFrames.GetSize(); i++)
          if (KxFrame* frame = m_apFrames.GetAt(i)) frame->InvalidateFringeVisibility();
      m_iDrawGeneration++;
      break;
    }
    case KX_PB_PA_SMOOTH:
    case KX_PI_PA_FRINGES_TYPE:
    case KX_PB_PA_TX_ENABLE_TM:
    case KX_PB_PA_TX_ENVIRONMENTMAPPING:
    case KX_PS_PA_TX_TEXTURE_IMAGE_NAME:
      m_iDrawGeneration++;
      break;
    default:
      break;
  }
  // Reached for every property ID, also those the switch ignores, and before the stamp is read for
  // the caller.
  Touch();
  return m_uiChangeStamp;
}
