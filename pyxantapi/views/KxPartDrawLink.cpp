// Tells the display parts the view and frame-set values their passes read; the view
// settings register it as they are built.
#include "KxColorLegendHandler.h"
#include "KxFrameSet.h"
#include "KxFrameSetAttributes.h"
#include "KxPartDrawSettings.h"
#include "KxSelectionManager.h"
#include "KxString.h"
#include "KxViewSettings.h"

namespace {

// Flattens view settings and frame-set attributes into plain structs, so a pass reads fields
// instead of calling back into the view. It has no data members, which lets one instance serve
// every view; the results depend on the arguments alone.
class KxpdlLink : public KxPartDrawLink {
 public:
  // Both pointers are dereferenced unchecked and must not be null. The fields set here are all
  // written on each call, so the result does not depend on what the struct held before.
  void GetDrawSettings(const KxViewSettings* settings, KxPartDrawSettings* out) const override
  {
    const KxDrawSettings& draw = settings->GetDrawSettings();
    const KxRenderSettings& render = settings->GetRenderSettings();
    out->viewDrawStyle = settings->GetViewPartAttributes().GetDrawStyle();
    out->moveAsMode = settings->GetMoveAsMode();
    out->usePartLOD = settings->GetUsePartLOD();
    out->meshFactor = draw.GetMeshLiftFactor();
    out->visualPriorityFactor = draw.GetVisualPriorityLiftFactor();
    out->vectorAndLabelFactor = draw.GetVectorAndLabelLiftFactor();
    out->smoothLines = draw.GetSmoothLines();
    for (int i = 0; i < 3; i++) {
      out->meshColor[i] = draw.GetMeshColor()[i];
      out->outlineMeshColor[i] = draw.GetOutlineMeshColor()[i];
      out->textColor[i] = draw.GetTextColor()[i];
    }
    out->polygonOffset = render.GetPolygonOffset();
    out->byteNormals = render.GetByteNormals();
    out->drawLinesOneAtATime = render.GetDrawLinesOneAtATime();
    // Either switch is enough: with GetUseVBO() false and GetFastSingleFrame() true, useVBO is
    // still true.
    out->useVBO = render.GetUseVBO() || render.GetFastSingleFrame();
    out->maxVerticesPerBuffer = render.GetMaxVerticesPerBuffer();
    out->viewFrustumCulling = settings->GetViewFrustumCulling();
    out->distanceCulling = settings->GetDistanceCulling();
    out->partPixelSizeCulling = settings->GetPartPixelSizeCulling();
    out->fastTransparency = render.GetFastTransparency();
    out->hiddenLineObscure = draw.GetHiddenLineObscure();
  }
  void GetFrameSetValues(const KxFrameSet* frameSet, KxPartFrameSetValues* out) const override
  {
    const KxFrameSetAttributes& attributes = frameSet->GetAttributes();
    out->frameSetID = frameSet->GetID();
    out->partHighlightMode = attributes.m_iPartHighlightMode;
    out->showUndeformed = attributes.m_bShowUndeformedModel;
    out->complementMesh = attributes.m_bComplementMesh;
    out->vectorsOnTop = attributes.m_bVectorsOnTop;
    for (int i = 0; i < 3; i++) out->undeformedColor[i] = attributes.m_ucUndeformedColor[i];
    out->legendHandler = frameSet->GetColorLegendHandler();
    out->maxLabelsToDraw = attributes.m_iMaxNumLabelsToDraw;
    out->maxLabelsToSort = attributes.m_iMaxNumLabelsToSort;
    // Without a selection manager the six selection fields are not written and keep what the
    // struct already held, so a caller that reuses one struct for several frame sets must reset it
    // in between.
    if (const KxSelectionManager* selection = frameSet->GetSelectionManager()) {
      out->selectionHighlight = selection->GetShowHighlight();
      out->selectionLineWidth = selection->GetHighlightLineWidth();
      out->selectionLabelKind = selection->GetLabelMode();
      out->selectionUserProperty = selection->GetLabelParameter();
      out->selectionLabelPrefix = ~selection->GetLabelText();
      out->selectionType = selection->GetSelectionType();
    }
  }
};

// Registered by address, so it has static storage: a local object would leave a dangling pointer
// behind once registration returned.
KxpdlLink g_kxpdl_link;

}  // namespace

// Declared by hand, so the definitions must keep these names and empty parameter lists; otherwise
// the program fails to link with an unresolved symbol.
void KxRegisterFrameViewLink();
void KxRegisterPrimitiveViewLink();

// Registers the frame and primitive links as well, so one call covers all three. Repeating it
// hands over the same object's address again.
void KxRegisterPartDrawLink()
{
  KxSetPartDrawLink(&g_kxpdl_link);
  KxRegisterFrameViewLink();
  KxRegisterPrimitiveViewLink();
}
