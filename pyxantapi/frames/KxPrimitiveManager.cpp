/*
 * Keeps scene shapes in one owning list and lets a frame set add, filter, select, draw and pick
 * them. An index returned by one call serves as the handle for the next, and it holds until an
 * entry is removed. Selection has no list of its own: it is a flag on each primitive, so removing
 * a primitive needs no further bookkeeping. The loops here tolerate null entries.
 */
#include "KxPrimitiveManager.h"

#include <new>

#include "KxArray.h"
#include "KxDrawContext.h"
#include "KxPartitioner.h"
#include "KxPropertyGroup.h"
#include "KxSceneOverlayPass_p.h"
#include "KxSelection.h"

KxPrimitiveManager::KxPrimitiveManager()
{
  SetClassName("KxPrimitiveManager");
}

KxPrimitiveManager::~KxPrimitiveManager() = default;

int KxPrimitiveManager::Add(KxPrimitive* primitive)
{
  if (!primitive) return -1;
  // A non-negative ID is kept as given, even if another primitive already has it. The free ID is
  // looked up before the append, so the new primitive does not count itself.
  if (primitive->GetID() < 0) primitive->SetID(GetNextFreeID());
  const int index = m_primitives.Add(primitive);
  // After -1 the caller's pointer is dangling and must not be used again.
  if (index < 0) delete primitive;
  return index;
}

bool KxPrimitiveManager::Matches(const KxPrimitive* primitive, int kind, int category) const
{
  // Counting and filtered removal both rely on this test to drop null entries before they use the
  // pointer.
  if (!primitive) return false;
  if (kind > 0 && primitive->GetType() != kind) return false;
  if (category >= 0 && primitive->GetCategoryID() != category) return false;
  return true;
}

int KxPrimitiveManager::GetCount(int kind, int category) const
{
  int n = 0;
  for (int i = 0; i < m_primitives.GetSize(); i++)
    if (Matches(m_primitives[i], kind, category)) n++;
  return n;
}

int KxPrimitiveManager::GetVisibleCount(int kind, int category) const
{
  int n = 0;
  for (int i = 0; i < m_primitives.GetSize(); i++)
    if (Matches(m_primitives[i], kind, category) && m_primitives[i]->IsVisible()) n++;
  return n;
}

KxPrimitive* KxPrimitiveManager::GetPrimitive(int index) const
{
  return index >= 0 && index < m_primitives.GetSize() ? m_primitives[index] : nullptr;
}

void KxPrimitiveManager::RemoveAll(int kind, int category)
{
  if (kind <= 0 && category < 0) {
    m_primitives.RemoveAll();
    return;
  }
  // Runs from the end because a removal moves the later entries down; going forward would skip the
  // entry after each removed one. Pointers to removed primitives become invalid.
  for (int i = m_primitives.GetSize() - 1; i >= 0; i--)
    if (Matches(m_primitives[i], kind, category)) m_primitives.RemoveAt(i, 1, true);
}

void KxPrimitiveManager::Select(int index, bool select, bool deselectOthers)
{
  // The others are cleared before the index is checked, so Select(-1, true, true) leaves nothing
  // selected.
  if (deselectOthers)
    for (int i = 0; i < m_primitives.GetSize(); i++)
      if (i != index && m_primitives[i]) m_primitives[i]->SetSelected(false);
  KxPrimitive* primitive = GetPrimitive(index);
  if (primitive) primitive->SetSelected(select);
}

bool KxPrimitiveManager::SelectByID(int id, bool select, bool exclusive)
{
  if (exclusive) DeselectAll();
  const int index = FindIndexByID(id);
  if (index < 0) return false;
  // An exclusive call has already cleared the other flags, so Select need not do it again.
  Select(index, select, false);
  return true;
}

void KxPrimitiveManager::DeselectAll()
{
  for (int i = 0; i < m_primitives.GetSize(); i++)
    if (m_primitives[i]) m_primitives[i]->SetSelected(false);
}

int KxPrimitiveManager::GetSelectedIndices(KxIntArray* indices) const
{
  int first = -1;
  for (int i = 0; i < m_primitives.GetSize(); i++) {
    if (!m_primitives[i] || !m_primitives[i]->IsSelected()) continue;
    if (first < 0) first = i;
    // Without an array the first hit is the whole answer. With one, the results are appended and
    // earlier contents stay.
    if (!indices) break;
    indices->Add(i);
  }
  return first;
}

int KxPrimitiveManager::GetSelectedIDs(KxIntArray* ids) const
{
  int first = -1;
  // A separate flag is needed because SetID can store a negative ID, so the value of first cannot
  // tell whether a selected primitive was found.
  bool found = false;
  for (int i = 0; i < m_primitives.GetSize(); i++) {
    if (!m_primitives[i] || !m_primitives[i]->IsSelected()) continue;
    if (!found) first = m_primitives[i]->GetID();
    found = true;
    if (!ids) break;
    ids->Add(m_primitives[i]->GetID());
  }
  return first;
}

KxPrimitive* KxPrimitiveManager::GetFirstSelected() const
{
  const int index = GetSelectedIndices(nullptr);
  return index >= 0 ? m_primitives[index] : nullptr;
}

void KxPrimitiveManager::Update(KxFrameSet* frameSet)
{
  for (int i = 0; i < m_primitives.GetSize(); i++)
    if (m_primitives[i]) m_primitives[i]->Update(frameSet);
}

void KxPrimitiveManager::Draw(KxDrawContext* dc, KxView* view, KxFrameSet* frameSet)
{
  KxDrawVisibleInFrustum(dc, view, m_primitives, [&](KxPrimitive* primitive) {
    primitive->Draw(dc, view, frameSet, nullptr);
  });
}

int KxPrimitiveManager::Pick(const KxRaySpecification& ray, float largestDistance, int kind,
                             int category, KxPropertyGroup* info, KxVector* point, float* distance)
{
  if (point) point->SetUndefined();
  if (distance) *distance = 1e30f;
  if (info) {
    info->RemoveAllSubGroups();
    info->RemoveAllProperties();
  }
  int best = -1;
  float bestDistance = largestDistance;
  for (int i = 0; i < m_primitives.GetSize(); i++) {
    KxPrimitive* primitive = m_primitives[i];
    if (!primitive || !primitive->IsVisible()) continue;
    if (kind > 0 && primitive->GetType() != kind) continue;
    // Unlike Matches, which ignores any negative category, this test switches off only for -1: a
    // category of -2 accepts just primitives whose category is -2.
    if (category != -1 && primitive->GetCategoryID() != category) continue;
    // Each candidate fills a group of its own, so a farther hit tested later cannot overwrite the
    // details of the nearest one.
    KxPropertyGroup* group = new (std::nothrow) KxPropertyGroup(-1, -1);
    KxRefCountClass::AddRef(group);
    KxVector hit;
    float t = 1e30f;
    const bool picked = primitive->Pick(ray, group, &hit, &t);
    // The limit shrinks with each hit: with a largest distance of 100 and hits at 40, 60 and 40,
    // the first is kept. Every kind must therefore report its distance in the same measure.
    if (picked && t < bestDistance) {
      best = i;
      bestDistance = t;
      if (point) *point = hit;
      if (distance) *distance = t;
      if (info && group) {
        // The caller's group keeps its own identity; only the item information moves.
        const int id = info->GetID();
        const int classID = info->GetClass();
        info->CopyFrom(*group);
        info->SetID(id);
        info->SetClass(classID);
      }
    }
    if (group) KxRefCountClass::Release(group);
  }
  return best;
}
