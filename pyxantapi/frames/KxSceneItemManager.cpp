/*
 * Stores scene items as two parallel arrays, where the definition and the attribute record at one
 * index belong together. Methods that add or remove items change both arrays in step, and shrink
 * both back when one cannot grow. The definitions lie in an array supplied by the derived manager,
 * which must be set before any list method runs, since the pointer starts as null and is used
 * unchecked. The result queries collect from the definitions what the items display.
 */
#include "KxSceneItemManager.h"

#include "KxFrameSetTestHooks.h"

namespace {

// A negative first value marks a result that is not set; a result shared by several items is
// listed once.
void kxsim_AddDefined(KxIntPairArray& ids, const KxResultID& id)
{
  if (id.first >= 0) ids.AddUnique(id);
}

}  // namespace

KxSceneItemManagerBase::KxSceneItemManagerBase()
{
  SetClassName("KxSceneItemManager");
}

// The definitions go with the named manager's list, which is gone by now.
KxSceneItemManagerBase::~KxSceneItemManagerBase() = default;

// Empty slots are skipped, and the first match wins.
int KxSceneItemManagerBase::FindIndex(int id) const
{
  for (int i = 0; i < m_pDefinitions->GetSize(); i++) {
    KxSceneItemDefinition* item = m_pDefinitions->GetAt(i);
    if (item && item->GetID() == id) return i;
  }
  return -1;
}

// With IDs 0, 1 and 3 in use, start 0 gives 2 and start 3 gives 4.
int KxSceneItemManagerBase::GetFreeID(int start) const
{
  int id = start;
  while (FindIndex(id) >= 0) id++;
  return id;
}

int KxSceneItemManagerBase::Add(int id)
{
  if (id < 0) id = GetFreeID(0);
  if (FindIndex(id) >= 0) return -1;
  KxSceneItemDefinition* item = CreateDefinition();
  KxFrameSetPartAttributes* attributes =
      KxFramesNew<KxFrameSetPartAttributes>("KxSceneItemManager::Add()");
  int n = m_pDefinitions->GetSize();
  // The second array may fail after the first has grown, so the failure path sets both back to n.
  // The new objects are in neither array yet and are deleted here.
  if (!item || !attributes || !m_pDefinitions->SetSize(n + 1) || !m_apAttributes.SetSize(n + 1)) {
    delete item;
    delete attributes;
    m_pDefinitions->SetSize(n);
    m_apAttributes.SetSize(n);
    KxReportAllocError("KxSceneItemManager::Add()", __FILE__, __LINE__);
    return -1;
  }
  item->SetID(id);
  // The defaults depend on the item's position, here the count before the addition.
  attributes->SetDefaults(n);
  attributes->SetFrameSet(m_pFrameSet);
  m_pDefinitions->SetAt(n, item);
  m_apAttributes.SetAt(n, attributes);
  return n;
}

void KxSceneItemManagerBase::RemoveItemAt(int index)
{
  if (index < 0 || index >= m_pDefinitions->GetSize()) return;
  // Both arrays drop the same index; otherwise later items would be paired with their neighbours'
  // attributes.
  m_pDefinitions->RemoveAt(index);
  m_apAttributes.RemoveAt(index);
}

// Ownership passes only on success; after -1 the caller must still delete both objects.
int KxSceneItemManagerBase::AppendItem(KxSceneItemDefinition* item,
                                       KxFrameSetPartAttributes* attributes)
{
  const int n = m_pDefinitions->GetSize();
  if (!m_pDefinitions->SetSize(n + 1) || !m_apAttributes.SetSize(n + 1)) {
    m_pDefinitions->SetSize(n);
    m_apAttributes.SetSize(n);
    return -1;
  }
  m_pDefinitions->SetAt(n, item);
  m_apAttributes.SetAt(n, attributes);
  return n;
}

void KxSceneItemManagerBase::RemoveAll()
{
  m_pDefinitions->RemoveAll();
  m_apAttributes.RemoveAll();
}

// Virtual, so that a manager with more state, such as a current item, can clear that too.
void KxSceneItemManagerBase::Reset()
{
  RemoveAll();
}

void KxSceneItemManagerBase::SetSetFilter(unsigned char mask, unsigned char value)
{
  for (int i = 0; i < m_pDefinitions->GetSize(); i++)
    if (KxSceneItemDefinition* item = m_pDefinitions->GetAt(i)) item->SetSetFilter(mask, value);
}

void KxSceneItemManagerBase::TouchAll()
{
  for (int i = 0; i < m_pDefinitions->GetSize(); i++)
    if (KxSceneItemDefinition* item = m_pDefinitions->GetAt(i)) item->Touch();
}

int KxSceneItemManagerBase::GetScalarResultIDs(KxIntPairArray& ids) const
{
  // The caller's earlier content is dropped even when there are no items.
  ids.Free();
  for (int i = 0; i < m_pDefinitions->GetSize(); i++) {
    const KxSceneItemDefinition* item = m_pDefinitions->GetAt(i);
    if (!item) continue;
    kxsim_AddDefined(ids, item->GetMapScalarResultID());
    kxsim_AddDefined(ids, item->GetContourResultID());
    item->AddOwnScalarResultIDs(ids);
  }
  return ids.GetCount();
}

int KxSceneItemManagerBase::GetVectorResultIDs(KxIntPairArray& ids) const
{
  ids.Free();
  for (int i = 0; i < m_pDefinitions->GetSize(); i++) {
    const KxSceneItemDefinition* item = m_pDefinitions->GetAt(i);
    if (!item) continue;
    kxsim_AddDefined(ids, item->GetMapVectorResultID());
    item->AddOwnVectorResultIDs(ids);
  }
  return ids.GetCount();
}
