/*
 * Holds the frames of one model display together with the managers, attributes and settings they
 * share, and routes picking, drawing hooks and change marks between them. The constructor builds
 * all managers and gives some of them a pointer back, so Create hands out a frame set only when
 * none is missing. Frames get the same back pointer in SetFrame and reach the managers through it,
 * while the data, view and message services come from the parent's display link and are null
 * without one. The display layer below asks its questions through a link object registered by
 * every constructor. Changes end in MarkChanged, which drops the cached boxes and renews the
 * change stamp.
 */
#include "KxFrameSet.h"

#include "KxAnimationFrame.h"

#include <GL/gl.h>

#include <cstdarg>

#include "KxAnnotationManager.h"
#include "KxClipPlaneManager.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFrameSetSetAttributes.h"
#include "KxFrameSetTestHooks.h"
#include "KxInfoHandler.h"
#include "KxIntPairArray.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxMirrorHandler.h"
#include "KxParticleTraceManager.h"
#include "KxPart.h"
#include "KxPrimitiveManager.h"
#include "KxScalarSettings.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxTrace.h"
#include "KxUniqueID.h"
#include "KxVectorSettings.h"

namespace {

// What a display part needs of its frame and frame set, answered for the display layer
// below.
class KxfsPartOwnerLink : public KxPartOwnerLink {
 public:
  KxFrameSet* GetFrameSet(const KxFrame* frame) const override
  {
    return frame ? frame->GetFrameSet() : nullptr;
  }
  KxDataState* GetDataState(const KxFrame* frame) const override
  {
    return frame ? frame->GetDataState() : nullptr;
  }
  // The owner type decides which list the index counts in: frame and application parts use the
  // frame set's own attributes, item parts those of their manager. An unknown type, a missing
  // manager or an index outside the list gives null.
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet* frameSet, int ownerType,
                                              int index) const override
  {
    if (!frameSet || index < 0) return nullptr;
    KxSceneItemManagerBase* items = nullptr;
    switch (ownerType) {
      case KX_PART_OWNER_FRAME:
      case KX_PART_OWNER_APPLICATION:
        return index < frameSet->GetNumPartAttributes() ? frameSet->GetPartAttributes(index)
                                                        : nullptr;
      case KX_PART_OWNER_ISO_SURFACE:
        items = frameSet->GetIsoSurfaceManager();
        break;
      case KX_PART_OWNER_CUT_PLANE:
        items = frameSet->GetCutPlaneManager();
        break;
      case KX_PART_OWNER_CUT_SURFACE:
        items = frameSet->GetCutSurfaceManager();
        break;
      case KX_PART_OWNER_ISO_VOLUME:
        items = frameSet->GetIsoVolumeManager();
        break;
      default:
        return nullptr;
    }
    return items && index < items->GetNumItems() ? items->GetPartAttributes(index) : nullptr;
  }
  // No default applies here: an ID without settings gives null, unlike the scalar version below.
  KxVectorSettings* GetVectorSettings(KxFrameSet* frameSet, const KxResultID& id) const override
  {
    const int index = frameSet ? frameSet->FindVectorSettingsIndex(id) : -1;
    return index >= 0 ? frameSet->GetVectorSettingsAt(index) : nullptr;
  }
  // The undefined result stands for the generator's fringe result.
  KxScalarSettings* GetScalarSettings(KxFrameSet* frameSet, const KxResultID& id) const override
  {
    if (!frameSet) return nullptr;
    KxResultID result = id;
    // Both numbers must be negative for the replacement: (-1, -1) becomes the fringe result, while
    // (-1, 3) is looked up as it stands.
    if (result.first < 0 && result.second < 0 && frameSet->GetFrameGenerator())
      result = frameSet->GetFrameGenerator()->GetFringeResultID();
    const int index = frameSet->FindScalarSettingsIndex(result);
    return index >= 0 ? frameSet->GetScalarSettingsAt(index) : nullptr;
  }
  KxPartNormalSettings GetNormalSettings(KxFrameSet* frameSet) const override
  {
    // Without a frame set the default settings are returned; without a generator only
    // sameNormalPerFace keeps its default.
    KxPartNormalSettings out;
    if (!frameSet) return out;
    out.normalEdgeThreshold = frameSet->GetAttributes().GetNormalEdgeThreshold();
    out.creaseAngle = frameSet->GetAttributes().GetOutlineCreaseAngle();
    if (frameSet->GetFrameGenerator())
      out.sameNormalPerFace = frameSet->GetFrameGenerator()->GetSameNormalPerFace();
    return out;
  }
  void GetSetSelection(KxFrameSet* frameSet, int* setMode, KxIntArray* setIDs) const override
  {
    const KxFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    // Without a generator the caller gets mode 0 and an empty list, never the values left from an
    // earlier call. Either output pointer may be null.
    if (setMode) *setMode = generator ? generator->GetSetMode() : 0;
    if (setIDs) {
      setIDs->Free();
      if (generator) generator->GetVisibleSetIDs(*setIDs);
    }
  }
  void GetFrameTotals(const KxFrame* frame, KxPartFrameTotals* out) const override
  {
    if (!out) return;
    *out = KxPartFrameTotals();
    if (!frame) return;
    // This counts the slots of the part list, while the sums below skip empty ones: three slots
    // with one empty give numParts 3 and the totals of two parts.
    out->numParts = frame->GetNumParts();
    for (int i = 0; i < frame->GetNumParts(); i++) {
      const KxPart* part = frame->GetPart(i);
      if (!part) continue;
      out->numDisplayNodes += part->GetNumNodes();
      out->numElements += part->GetNumElements();
      out->numPolygonNodes += part->GetNumPolygonNodes();
    }
  }
};

// The object has no data members of its own, so one instance can serve all frame sets; it is
// registered by address and must live as long as the program uses the links.
KxfsPartOwnerLink g_kxfs_partOwnerLink;

// A plain function, because the attributes take a function pointer; it passes the change on to the
// frame set that owns them.
void kxfs_ReportPartAttributeChange(KxFrameSet* frameSet, int propertyID)
{
  if (frameSet) frameSet->OnPartAttributeChanged(propertyID);
}

// Texture images are named in part attributes and shared through the data manager.
KxDataImageEntry* kxfs_FindTextureImage(KxFrameSet* frameSet, const KxString& name)
{
  // The name is looked up only when the whole chain from frame set to image manager exists. A
  // frame set without a parent has no data manager and so finds no image.
  KxDataManager* data = frameSet ? frameSet->GetDataManager() : nullptr;
  KxDataImageManager* images = data ? data->GetDataImageManager() : nullptr;
  return images ? images->FindImage(name) : nullptr;
}

// Every frame set registers the links of this layer with the layers below; registering
// again is harmless.
void kxfs_RegisterLinks()
{
  KxSetPartOwnerLink(&g_kxfs_partOwnerLink);
  KxFrameSetPartAttributes::SetChangeReporter(&kxfs_ReportPartAttributeChange);
  KxFrameSetPartAttributes::SetImageFinder(&kxfs_FindTextureImage);
}

}  // namespace

// ---------------------------------------------------------------- life

KxFrameSet::KxFrameSet(int id) : m_iID(id), m_uiChangeStamp(0)
{
  // Each allocation below may fail and leave a null pointer. The constructor carries on
  // regardless, which is why the later steps test the pointers and IsValid is asked at the end.
  SetClassName("KxFrameSet");
  kxfs_RegisterLinks();
  m_pCutPlaneManager = KxFramesNew<KxCutPlaneManager>("KxFrameSet::KxFrameSet()");
  m_pCutSurfaceManager = KxFramesNew<KxCutSurfaceManager>("KxFrameSet::KxFrameSet()");
  m_pIsoSurfaceManager = KxFramesNew<KxIsoSurfaceManager>("KxFrameSet::KxFrameSet()");
  m_pIsoVolumeManager = KxFramesNew<KxIsoVolumeManager>("KxFrameSet::KxFrameSet()");
  m_pParticleTraceManager = KxFramesNew<KxParticleTraceManager>("KxFrameSet::KxFrameSet()");
  m_pFrameGenerator = KxFramesNew<KxFrameGenerator>("KxFrameSet::KxFrameSet()");
  m_pSelectionManager = KxFramesNew<KxSelectionManager>("KxFrameSet::KxFrameSet()");
  m_pMirrorHandler = KxFramesNew<KxMirrorHandler>("KxFrameSet::KxFrameSet()");
  m_pColorLegendHandler = KxFramesNew<KxColorLegendHandler>("KxFrameSet::KxFrameSet()");
  m_pClipPlaneManager = KxFramesNew<KxClipPlaneManager>("KxFrameSet::KxFrameSet()");
  m_pAnnotationManager = KxFramesNew<KxAnnotationManager>("KxFrameSet::KxFrameSet()");
  m_pPrimitiveManager = KxFramesNew<KxPrimitiveManager>("KxFrameSet::KxFrameSet()");
  KxSceneItemManagerBase* items[] = {m_pCutPlaneManager, m_pCutSurfaceManager, m_pIsoSurfaceManager,
                                     m_pIsoVolumeManager, m_pParticleTraceManager};
  for (KxSceneItemManagerBase* manager : items)
    if (manager) manager->SetFrameSet(this);
  // The generator, selection and annotation managers also need the way back to the frame set, but
  // are not in the item list above.
  if (m_pFrameGenerator) m_pFrameGenerator->SetFrameSet(this);
  if (m_pSelectionManager) m_pSelectionManager->SetFrameSet(this);
  if (m_pAnnotationManager) m_pAnnotationManager->SetFrameSet(this);
  m_uiChangeStamp = KxGenerateUniqueID();
  m_userBBox.Reset();
  // A frame set without all of its parts would hand out null managers later; make the
  // failure visible now, on the frame set and in the allocation report.
  if (!IsValid()) {
    KxReportAllocError("KxFrameSet::KxFrameSet()", __FILE__, __LINE__);
    SetAllocError(KX_LOC("KxFrameSet::KxFrameSet()"));
  }
}

// Returns a complete frame set or null, so callers need not ask IsValid themselves. Code that
// constructs a KxFrameSet directly has to do so.
KxFrameSet* KxFrameSet::Create(int id)
{
  KxFrameSet* frameSet = KxFramesNew<KxFrameSet>("KxFrameSet::Create()", id);
  if (!frameSet) {
    KxReportAllocError("KxFrameSet::Create()", __FILE__, __LINE__);
    return nullptr;
  }
  if (frameSet->IsValid()) return frameSet;
  // The constructor reported it; a count of one and a release delete it.
  KxRefCountClass::AddRef(frameSet);
  KxRefCountClass::Release(frameSet);
  return nullptr;
}

// True only when all twelve managers exist. A manager added to the class and required by its users
// belongs in this test, in the constructor and in the destructor.
bool KxFrameSet::IsValid() const
{
  return m_pFrameGenerator && m_pSelectionManager && m_pMirrorHandler && m_pCutPlaneManager &&
         m_pCutSurfaceManager && m_pIsoSurfaceManager && m_pIsoVolumeManager &&
         m_pParticleTraceManager && m_pColorLegendHandler && m_pClipPlaneManager &&
         m_pAnnotationManager && m_pPrimitiveManager;
}

KxFrameSet::~KxFrameSet()
{
  // The lists go before the managers, so whatever a frame asks of its frame set while it is being
  // destroyed still finds them in place.
  m_apFrames.RemoveAll();
  m_apPartAttributes.RemoveAll();
  m_apSetAttributes.RemoveAll();
  m_apScalarSettings.RemoveAll();
  m_apVectorSettings.RemoveAll();
  delete m_pCutPlaneManager;
  delete m_pCutSurfaceManager;
  delete m_pIsoSurfaceManager;
  delete m_pIsoVolumeManager;
  // This may be a manager handed over through SetParticleTraceManager; it is owned like the one
  // the constructor made.
  delete m_pParticleTraceManager;
  delete m_pFrameGenerator;
  delete m_pSelectionManager;
  delete m_pMirrorHandler;
  delete m_pColorLegendHandler;
  delete m_pClipPlaneManager;
  delete m_pAnnotationManager;
  delete m_pPrimitiveManager;
}

void KxFrameSet::Dump()
{
  KxDumpMessage(">>>>KxFrameSet");
  KxDumpMessage("  m_iID: %d", m_iID);
}

KxFrame* KxFrameSet::CreateFrame()
{
  return KxFramesNew<KxFrame>("KxFrameSet::CreateFrame()");
}

KxPart* KxFrameSet::CreatePart()
{
  return KxFramesNew<KxPart>("KxFrameSet::CreatePart()", static_cast<unsigned char>(0));
}

KxColorLegend* KxFrameSet::CreateColorLegend()
{
  return KxFramesNew<KxColorLegend>("KxFrameSet::CreateColorLegend()");
}

// Empties the frame set for another model. The managers themselves are kept and only cleared, so
// pointers to them stay good, while pointers to settings objects do not.
void KxFrameSet::Reset()
{
  // Both caches go: a cache that survived would answer with the box of the old model.
  m_undeformedBBox.flag = 1;
  m_displayedBBox.flag = 1;
  m_userBBox.flag = 1;
  SetNumFrames(0);
  SetNumPartAttributes(0);
  // Nothing else holds the settings objects, so emptying the lists deletes them.
  m_apScalarSettings.RemoveAll();
  m_apVectorSettings.RemoveAll();
  if (m_pSelectionManager) m_pSelectionManager->Clear();
  if (m_pMirrorHandler) m_pMirrorHandler->Reset();
  KxSceneItemManagerBase* items[] = {m_pCutPlaneManager, m_pCutSurfaceManager, m_pIsoSurfaceManager,
                                     m_pIsoVolumeManager, m_pParticleTraceManager};
  for (KxSceneItemManagerBase* manager : items)
    if (manager) manager->Reset();
  if (m_pClipPlaneManager) m_pClipPlaneManager->RemoveAll();
  if (m_pAnnotationManager) m_pAnnotationManager->Reset(-1, -1);
  if (m_pColorLegendHandler) m_pColorLegendHandler->RemoveAll();
}

// ---------------------------------------------------------------- hooks

void KxFrameSet::InitColorLegend(KxColorLegend*) {}

bool KxFrameSet::InitScalarSettings(KxScalarSettings*)
{
  return true;
}

void KxFrameSet::InitVectorSettings(KxVectorSettings*) {}

void KxFrameSet::InitPartAttributes(KxFrameSetPartAttributes*) {}

bool KxFrameSet::OnModelChanged()
{
  return true;
}

bool KxFrameSet::OnFrameUpdated(int, KxFrame*)
{
  return true;
}

// Returning false from this hook or from PostDrawFrame keeps CallDrawHooks from calling the
// registered callback and becomes its result.
bool KxFrameSet::PreDrawFrame(KxDrawContext*, KxView*, int, bool)
{
  return true;
}

bool KxFrameSet::PostDrawFrame(KxDrawContext*, KxView*, int, bool)
{
  return true;
}

void KxFrameSet::ReservedHook() {}

void KxFrameSet::OnFrameNotDrawn(KxAnimationFrame*) {}

// ---------------------------------------------------------------- owner

KxDataManager* KxFrameSet::GetDataManager() const
{
  // The parent and its link are looked up on each call and not stored, so a change of parent takes
  // effect at once.
  KxFrameSetDisplayLink* link = m_pParent ? m_pParent->GetDisplayLink() : nullptr;
  return link ? link->GetDataManager() : nullptr;
}

KxViewManager* KxFrameSet::GetViewManager() const
{
  KxFrameSetDisplayLink* link = m_pParent ? m_pParent->GetDisplayLink() : nullptr;
  return link ? link->GetViewManager() : nullptr;
}

KxInfoHandler* KxFrameSet::GetInfoHandler() const
{
  KxFrameSetDisplayLink* link = m_pParent ? m_pParent->GetDisplayLink() : nullptr;
  return link ? link->GetInfoHandler() : nullptr;
}

// A database set directly on the frame set takes precedence over the generator's.
KxDatabase* KxFrameSet::GetDatabase() const
{
  if (m_pDatabase) return m_pDatabase;
  return m_pFrameGenerator ? m_pFrameGenerator->GetDatabase() : nullptr;
}

bool KxFrameSet::ShowsDatabase(const KxDatabase& database) const
{
  // Follows the same precedence as GetDatabase. A directly set database is compared by address,
  // the generator's by ID, and a negative ID matches nothing, so an unset -1 does not match a
  // database whose ID is also -1.
  if (m_pDatabase) return m_pDatabase == &database;
  return m_pFrameGenerator && m_pFrameGenerator->GetDatabaseID() >= 0 &&
         m_pFrameGenerator->GetDatabaseID() == database.GetID();
}

void KxFrameSet::InfoMessage(const char* format, ...) const
{
  KxInfoHandler* handler = GetInfoHandler();
  // Leaving before va_start keeps the argument list balanced and saves the formatting when nobody
  // listens. The arguments must fit the format, as with printf.
  if (!handler) return;
  va_list args;
  va_start(args, format);
  KxString text;
  text.FormatV(format, args);
  va_end(args);
  KxInfoMessage(handler, KxInfoHandler::kInfo, text);
}

void KxFrameSet::DetailMessage(const char* format, ...) const
{
  KxInfoHandler* handler = GetInfoHandler();
  // Detail text is not even formatted unless the handler wants detail, so such calls cost little
  // when it is off.
  if (!handler || !handler->GetDetail()) return;
  va_list args;
  va_start(args, format);
  KxString text;
  text.FormatV(format, args);
  va_end(args);
  KxInfoMessage(handler, KxInfoHandler::kDetail, text);
}

// ---------------------------------------------------------------- frames

bool KxFrameSet::SetNumFrames(int n)
{
  // A negative count would reach the array as a size; no frame list is shorter than empty.
  if (n < 0) return false;
  return m_apFrames.SetSize(n);
}

// The index is not checked here, so the slot must exist already; AddFrame grows the list first. A
// null frame empties the slot, and any other frame learns its frame set, which it needs for mirror
// copies, clip planes and results.
void KxFrameSet::SetFrame(int index, KxFrame* frame)
{
  m_apFrames.SetAt(index, frame);
  if (frame) frame->SetFrameSet(this);
}

int KxFrameSet::AddFrame(KxFrame* frame)
{
  // The old size is the new index: with 3 frames in the list the new one goes to slot 3. If the
  // list cannot grow, -1 is returned and the frame is not attached.
  int index = m_apFrames.GetSize();
  if (!m_apFrames.SetSize(index + 1)) return -1;
  SetFrame(index, frame);
  return index;
}

// A linear search that skips empty slots; if several frames share a state ID, the lowest index
// wins.
int KxFrameSet::FindFrameByStateID(int stateID) const
{
  for (int i = 0; i < m_apFrames.GetSize(); i++) {
    KxFrame* frame = m_apFrames.GetAt(i);
    if (frame && frame->GetStateID() == stateID) return i;
  }
  return -1;
}

// On success the frame set takes ownership and deletes the former manager, so pointers to that one
// become invalid. A null manager is refused and the present one stays.
bool KxFrameSet::SetParticleTraceManager(KxParticleTraceManager* manager)
{
  if (!manager) return false;
  // Setting the same manager again must stop here, or the delete below would destroy the object
  // about to be stored.
  if (manager == m_pParticleTraceManager) return true;
  delete m_pParticleTraceManager;
  m_pParticleTraceManager = manager;
  manager->SetFrameSet(this);
  return true;
}

// ---------------------------------------------------------------- picking

bool KxFrameSet::PickFrame(KxRaySpecification* ray, int frameIndex, KxPickResult* result)
{
  if (!result) return false;
  result->Clear();
  KxFrame* frame = frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
  if (!frame) return false;
  // The frame clears the result itself, accepts a null ray as a miss and fills in its state ID.
  // Only the frame set knows the frame's index, so that is added afterwards, and the answer is
  // taken from the number of hits.
  frame->Pick(ray, result);
  for (int i = 0; i < result->GetNumItems(); i++)
    if (KxPickItem* item = result->GetItem(i)) item->frame.iIdx = frameIndex;
  return result->GetNumItems() > 0;
}

bool KxFrameSet::Pick(KxRaySpecification* ray, int frameIndex, KxSelectionSpec* spec,
                      bool addToSelection)
{
  KxPickResult local;
  // Hits go to the caller's result if the spec has one, otherwise to a local that lasts just long
  // enough to feed the selection.
  KxPickResult* result = spec && spec->pickResult ? spec->pickResult : &local;
  bool hit = PickFrame(ray, frameIndex, result);
  // The selection manager is called after a miss too, and then receives an empty result.
  if (addToSelection && m_pSelectionManager) m_pSelectionManager->AddPickResult(*result);
  return hit;
}

bool KxFrameSet::PickParticleTraces(KxRaySpecification* ray, KxAnimationFrame* animationFrame,
                                    KxPickResult* result)
{
  if (!result) return false;
  // The frame's own trace picking appends without clearing, so old hits have to be removed here.
  result->Clear();
  const int index = animationFrame ? animationFrame->GetFrameIndex() : -1;
  KxFrame* frame = index >= 0 && index < GetNumFrames() ? GetFrame(index) : nullptr;
  if (!ray || !frame) return false;
  // The animation frame supplies both the frame index and the time, which limits how far along a
  // trace a hit can lie.
  const bool hit = frame->PickParticleTraces(*ray, animationFrame->GetTime(), result);
  for (int i = 0; i < result->GetNumItems(); i++)
    if (KxPickItem* item = result->GetItem(i)) item->frame.iIdx = index;
  return hit;
}

// ---------------------------------------------------------------- drawing

void KxFrameSet::SetPreDrawCallback(KxFrameDrawCallback callback, int intData, void* userData)
{
  m_pfnPreDrawCallback = callback;
  m_iPreDrawCallbackData = intData;
  m_pPreDrawUserData = userData;
}

void KxFrameSet::SetPostDrawCallback(KxFrameDrawCallback callback, int intData, void* userData)
{
  m_pfnPostDrawCallback = callback;
  m_iPostDrawCallbackData = intData;
  m_pPostDrawUserData = userData;
}

// The virtual-style hook runs first and the callback only if it returned true; the last one run
// decides the result. There must be no return between the push and the pop, or the GL matrix stack
// would be left one level too deep.
bool KxFrameSet::CallDrawHooks(bool pre, KxDrawContext* context, KxView* view, int index,
                               bool passFlag)
{
  static const unsigned char white[3] = {255, 255, 255};
  // Without a draw context there is no current GL state to save or reset.
  if (context) {
    glPushMatrix();
    context->ResetState();
    context->SetColor(white);
  }
  bool ok = pre ? PreDrawFrame(context, view, index, passFlag)
                : PostDrawFrame(context, view, index, passFlag);
  KxFrameDrawCallback callback = pre ? m_pfnPreDrawCallback : m_pfnPostDrawCallback;
  if (ok && callback) {
    // The info lives on the stack, so a callback must copy what it wants to keep.
    KxFrameDrawInfo info = {context, view, this, index, passFlag};
    ok = callback(&info, pre ? m_iPreDrawCallbackData : m_iPostDrawCallbackData,
                  pre ? m_pPreDrawUserData : m_pPostDrawUserData);
  }
  if (context) {
    glPopMatrix();
    // The state is reset again because hook and callback may have changed it; the view's two-sided
    // lighting is then set anew, after the reset so that the reset cannot override it.
    context->ResetState();
    KxFrameSetDisplayLink* link = m_pParent ? m_pParent->GetDisplayLink() : nullptr;
    if (link && view) context->SetTwoSidedLighting(link->GetTwoSidedLighting(view));
  }
  return ok;
}

bool KxFrameSet::GetItemCoordinates(int frameIndex, int itemType, const KxPartItemID& item,
                                    const KxVector* offset, KxVector* out)
{
  KxFrame* frame = frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
  // The item is checked against its type before the part search, and a bad frame index, item or
  // part gives false without touching out.
  KxPart* part = frame && item.IsValidFor(itemType) ? frame->FindPart(item) : nullptr;
  return part && part->GetItemPosition(itemType, item, offset, out);
}

bool KxFrameSet::GetItemPoint(int frameIndex, int itemType, const KxPartItemID& item,
                              KxVector* point, KxVector* out)
{
  KxFrame* frame = frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
  // Stricter than GetItemCoordinates: a negative a, b or d in the key is refused before any part
  // is searched.
  if (!frame || !item.IsValidFor(itemType) || item.key.a < 0 || item.key.b < 0 || item.key.d < 0)
    return false;
  KxPart* part = frame->FindPart(item);
  return part && part->GetLocalPosition(itemType, item, point, out);
}

// ---------------------------------------------------------------- change tracking

void KxFrameSet::Touch()
{
  // The stamp is a fresh ID, not a counter, so users should compare it for equality with the one
  // they remember.
  m_uiChangeStamp = KxGenerateUniqueID();
}

// Frames, cached boxes, draw generation and stamp are marked in every case; with all set, the
// items of the five item managers are touched as well.
void KxFrameSet::MarkChanged(bool all)
{
  for (int i = 0; i < m_apFrames.GetSize(); i++)
    if (KxFrame* frame = m_apFrames.GetAt(i)) {
      frame->SetModified(true);
      frame->InvalidateBoundingBox();
    }
  if (all) {
    KxSceneItemManagerBase* items[] = {m_pCutPlaneManager, m_pCutSurfaceManager,
                                       m_pIsoSurfaceManager, m_pIsoVolumeManager,
                                       m_pParticleTraceManager};
    for (KxSceneItemManagerBase* manager : items)
      if (manager) manager->TouchAll();
  }
  // The frame set's boxes depend on those of its frames, so they are dropped together with them.
  m_undeformedBBox.flag = 1;
  m_displayedBBox.flag = 1;
  IncrementDrawGeneration();
  Touch();
}

void KxFrameSet::GetUsedScalarResultIDs(KxIntPairArray* ids)
{
  if (!ids) return;
  // The list is replaced, not extended. The generator's results come first and the items add only
  // what is new: (1, 0) from the generator with (1, 0) and (2, 0) from a cut plane gives two
  // pairs.
  ids->Free();
  if (m_pFrameGenerator) m_pFrameGenerator->GetUsedScalarResultIDs(*ids, true, true, false);
  KxSceneItemManagerBase* items[] = {m_pCutPlaneManager, m_pIsoSurfaceManager, m_pIsoVolumeManager,
                                     m_pParticleTraceManager};
  KxIntPairArray more;
  for (KxSceneItemManagerBase* manager : items)
    if (manager && manager->GetScalarResultIDs(more) > 0) ids->AddUnique(more);
}

void KxFrameSet::GetUsedVectorResultIDs(KxIntPairArray* ids)
{
  if (!ids) return;
  ids->Free();
  if (m_pFrameGenerator) m_pFrameGenerator->GetUsedVectorResultIDs(*ids, true, false);
  KxSceneItemManagerBase* items[] = {m_pCutPlaneManager, m_pIsoSurfaceManager, m_pIsoVolumeManager,
                                     m_pParticleTraceManager};
  // One array is reused for all managers, and it is merged only when a manager reports at least
  // one result.
  KxIntPairArray more;
  for (KxSceneItemManagerBase* manager : items)
    if (manager && manager->GetVectorResultIDs(more) > 0) ids->AddUnique(more);
}
