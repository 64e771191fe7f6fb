/*
 * Keeps the current item of a scene-item list and edits the list through the base class's storage.
 * New items are built complete as a definition and an attribute record, and only then appended, so
 * a failed allocation leaves the list and the current item as they were. The current item is held
 * by ID, not by index, so that it stays the same item when others are removed before it. The
 * one-or-all setters pass their index through ResolveIndex and then walk the range it returns.
 */
#include "KxSceneItemListManager.h"

#include "KxFrameSetTestHooks.h"

// Both strings are kept as pointers, not copied, so they must live as long as the manager.
KxSceneItemListManager::KxSceneItemListManager(const char* addSite, const char* sourceFile)
    : m_addSite(addSite), m_sourceFile(sourceFile)
{}

KxSceneItemListManager::~KxSceneItemListManager() = default;

KxFrameSetPartAttributes* KxSceneItemListManager::CreateAttributes() const
{
  return KxFramesNew<KxFrameSetPartAttributes>(m_addSite);
}

void KxSceneItemListManager::CopyAttributes(KxFrameSetPartAttributes& to,
                                            const KxFrameSetPartAttributes& from) const
{
  to.CopyFrom(from);
}

// Both objects are made before either is filled, so one failure path can delete whichever exists;
// deleting null does nothing.
int KxSceneItemListManager::Add(int id, bool copyCurrent)
{
  if (id == -1) id = GetFreeID(0);
  if (FindIndex(id) >= 0) return -1;
  KxSceneItemDefinition* item = CreateDefinition();
  KxFrameSetPartAttributes* attributes = CreateAttributes();
  if (!item || !attributes) {
    delete item;
    delete attributes;
    KxReportAllocError(m_addSite, m_sourceFile, __LINE__);
    return -1;
  }
  // With copyCurrent but no current item the index is -1 and the template is used instead.
  const int current = copyCurrent ? GetCurrentIndex() : -1;
  if (current >= 0) {
    CopyDefinition(*item, *GetDefinition(current));
    CopyAttributes(*attributes, *GetPartAttributes(current));
  } else {
    CopyDefinition(*item, GetTemplateDefinition());
    CopyAttributes(*attributes, GetTemplateAttributes());
  }
  // The ID follows the copy, so the source's ID cannot end up in the new item.
  item->SetID(id);
  unsigned char rgb[3];
  // The count is taken before the append, so the first item gets colour 0, and the 17th gets it
  // again (16 % 16 = 0).
  KxGetDefaultPartColor(GetNumItems() % 16, rgb);
  const float color[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
  attributes->SetPartColor(color, true);
  attributes->SetPartColor(color, false);
  // The attributes were copied from another record, so the link to this manager's frame set is set
  // afterwards.
  attributes->SetFrameSet(GetFrameSet());
  const int index = AppendItem(item, attributes);
  // AppendItem takes nothing when it fails, so both objects still belong to this method.
  if (index < 0) {
    delete item;
    delete attributes;
    KxReportAllocError(m_addSite, m_sourceFile, __LINE__);
    return -1;
  }
  m_iCurrentID = id;
  return index;
}

void KxSceneItemListManager::RemoveAt(int index)
{
  if (index == -1) {
    RemoveAll();
    m_iCurrentID = -1;
    return;
  }
  if (index < 0 || index >= GetNumItems()) return;
  // This must be read before the removal, after which the index names the next item or none.
  const bool wasCurrent = GetItemID(index) == m_iCurrentID;
  RemoveItemAt(index);
  if (!wasCurrent) return;
  const int n = GetNumItems();
  // With IDs 4, 7, 9 and 7 current, removing index 1 makes 9 current; removing index 2 with 9
  // current leaves n = 2 and picks index 1, ID 7.
  m_iCurrentID = n == 0 ? -1 : GetItemID(index < n ? index : n - 1);
}

bool KxSceneItemListManager::Remove(int id)
{
  const int index = FindIndex(id);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

void KxSceneItemListManager::Reset()
{
  RemoveAt(-1);
}

bool KxSceneItemListManager::SetCurrentID(int id)
{
  // -1 skips the lookup because it means no current item.
  if (id != -1 && FindIndex(id) < 0) return false;
  m_iCurrentID = id;
  return true;
}

bool KxSceneItemListManager::SetCurrentIndex(int index)
{
  if (index < 0 || index >= GetNumItems()) return false;
  m_iCurrentID = GetItemID(index);
  return true;
}

bool KxSceneItemListManager::GetIndexRange(int index, int& first, int& last) const
{
  if (index == -1) {
    first = 0;
    last = GetNumItems() - 1;
    return true;
  }
  if (index < 0 || index >= GetNumItems()) return false;
  first = last = index;
  return true;
}

// GetIndexRange accepts -1 on an empty list and gives 0 to -1; the extra comparison turns that
// into false.
bool KxSceneItemListManager::ResolveIndex(int index, int* first, int* last) const
{
  return GetIndexRange(index, *first, *last) && *first <= *last;
}

void KxSceneItemListManager::SetMapScalarResultID(int index, const KxResultID& id)
{
  int first, last;
  // Both bounds stay unset for an index outside the list, so they may be read only after this
  // check.
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) GetDefinition(i)->SetMapScalarResultID(id);
}

void KxSceneItemListManager::SetContourResultID(int index, const KxResultID& id)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) GetDefinition(i)->SetContourResultID(id);
}

void KxSceneItemListManager::SetMapVectorResultID(int index, const KxResultID& id)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) GetDefinition(i)->SetMapVectorResultID(id);
}

void KxSceneItemListManager::Touch(int index)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) GetDefinition(i)->Touch();
}

void KxSceneItemListManager::SetPartAttributes(int index,
                                               const KxFrameSetPartAttributes& attributes)
{
  int first, last;
  if (!ResolveIndex(index, &first, &last)) return;
  for (int i = first; i <= last; i++) CopyAttributes(*GetPartAttributes(i), attributes);
}

int KxSceneItemListManager::FindByResult(int kind, const KxResultID& id) const
{
  using Get = const KxResultID& (KxSceneItemDefinition::*)() const;
  // The getter is chosen once by kind, so one loop serves all three results.
  Get get = nullptr;
  switch (kind) {
    case KX_ITEM_MAP_SCALAR_RESULT:
      get = &KxSceneItemDefinition::GetMapScalarResultID;
      break;
    case KX_ITEM_CONTOUR_RESULT:
      get = &KxSceneItemDefinition::GetContourResultID;
      break;
    case KX_ITEM_MAP_VECTOR_RESULT:
      get = &KxSceneItemDefinition::GetMapVectorResultID;
      break;
    default:
      return -1;
  }
  for (int i = 0; i < GetNumItems(); i++)
    if ((GetDefinition(i)->*get)() == id) return i;
  return -1;
}
