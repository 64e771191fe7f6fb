// The set-attribute records of a frame set: one per item set of its database, in the
// database's order, each keeping its colour while its set exists.
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameSet.h"
#include "KxFrameSetSetAttributes.h"
#include "KxFrameSetTestHooks.h"

namespace {

// The set IDs of the database in order: the metadata's set infos when it lists any, else
// the sets its set manager holds (-1 where the manager has no set).
bool kxfss_SetIDs(const KxDatabase& database, KxIntArray& ids)
{
  ids.Free();
  const KxDatabaseMetaData* metaData = database.GetMetaData();
  if (metaData && metaData->m_apSetInfo.GetSize() > 0) {
    for (int i = 0; i < metaData->m_apSetInfo.GetSize(); i++) {
      const KxDataSetInfo* info = metaData->m_apSetInfo.GetAt(i);
      if (!ids.Add(info ? info->GetID() : -1)) return false;
    }
    return true;
  }
  const KxDataSetManager* sets = database.GetDataSetManager();
  for (int i = 0; sets && i < sets->GetNumSets(); i++) {
    const KxDataSet* set = sets->GetSetAt(i);
    if (!ids.Add(set ? set->GetID() : -1)) return false;
  }
  return true;
}

}  // namespace

KxFrameSetSetAttributes* KxFrameSet::FindSetAttributes(int setID) const
{
  // Records of positions without a set carry -1; no lookup is meant to find them.
  if (setID < 0) return nullptr;
  for (int i = 0; i < m_apSetAttributes.GetSize(); i++) {
    KxFrameSetSetAttributes* record = m_apSetAttributes.GetAt(i);
    if (record && record->m_iSetID == setID) return record;
  }
  return nullptr;
}

bool KxFrameSet::SetNumSetAttributes(int n)
{
  if (n < 0) return false;
  int old = m_apSetAttributes.GetSize();
  if (n == old) return true;
  if (n < old) return m_apSetAttributes.SetSize(n);
  if (!m_apSetAttributes.SetSize(n))
    return SetAllocError(KX_LOC("KxFrameSet::SetNumSetAttributes()"));
  for (int i = old; i < n; i++)
    m_apSetAttributes.SetAt(
        i, KxFramesNew<KxFrameSetSetAttributes>("KxFrameSet::SetNumSetAttributes()"));
  return true;
}

bool KxFrameSet::UpdateSetAttributes()
{
  KxDatabase* database = GetDatabase();
  if (!database) return false;
  KxIntArray ids;
  if (!kxfss_SetIDs(*database, ids))
    return SetAllocError(KX_LOC("KxFrameSet::UpdateSetAttributes()"));
  int n = ids.GetCount();
  if (n == GetNumSetAttributes()) {
    bool same = true;
    for (int i = 0; i < n && same; i++) {
      KxFrameSetSetAttributes* record = GetSetAttributes(i);
      same = record && record->m_iSetID == ids[i];
    }
    if (same) return true;
  }
  KxFrameSetSetAttributesPtrArray fresh;
  if (!fresh.SetSize(n)) return SetAllocError(KX_LOC("KxFrameSet::UpdateSetAttributes()"));
  for (int i = 0; i < n; i++) {
    KxFrameSetSetAttributes* record =
        KxFramesNew<KxFrameSetSetAttributes>("KxFrameSet::UpdateSetAttributes()");
    fresh.SetAt(i, record);
    if (!record) continue;
    int id = ids[i];
    // A position without a set keeps ID -1, which no lookup finds.
    if (id < 0) continue;
    if (KxFrameSetSetAttributes* old = FindSetAttributes(id)) {
      record->CopyFrom(*old);
      continue;
    }
    record->SetColorIndex(i);
    record->m_iSetID = id;
  }
  // As with the part records: the old ones are deleted only once the new list fits.
  if (n > GetNumSetAttributes() && !m_apSetAttributes.SetSize(n))
    return SetAllocError(KX_LOC("KxFrameSet::UpdateSetAttributes()"));
  for (int i = 0; i < n; i++) {
    m_apSetAttributes.SetAt(i, fresh.GetAt(i));
    fresh.SetAt(i, nullptr, false);
  }
  m_apSetAttributes.SetSize(n);
  return true;
}

void KxFrameSet::CopySetAttributes(int index, const KxFrameSetSetAttributes& source)
{
  m_apSetAttributes.GetAt(index)->CopyFrom(source);
}
