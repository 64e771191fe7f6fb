/*
 * Stores query answers as heap copies of records and hands back the values whose keys match a
 * pattern. AddValue clones the caller's record, so later changes to the original do not reach the
 * collection. GetValues scans the stored pointers in their current order and, when asked, has
 * SortValues rearrange them first. That rearrangement lasts, so an index returned by AddValue
 * identifies a record only until the next sort or clear.
 */
#include "KxDataValueCollection.h"

#include <cfloat>
#include <new>
#include <vector>

void KxDataValueRecord::SetValues(float x, float y, float z)
{
  m_afValues.Free();
  m_afValues.Add(x);
  m_afValues.Add(y);
  m_afValues.Add(z);
}

KxDataValueRecord::KxDataValueRecord(const KxDataValueRecord& other)
{
  *this = other;
}

KxDataValueRecord& KxDataValueRecord::operator=(const KxDataValueRecord& other)
{
  if (this == &other) return *this;
  m_iQueryKind = other.m_iQueryKind;
  m_iResultID = other.m_iResultID;
  m_iReserved = other.m_iReserved;
  m_iStateID = other.m_iStateID;
  m_iPartID = other.m_iPartID;
  m_iItemID = other.m_iItemID;
  m_ucItemType = other.m_ucItemType;
  SetValues(other.m_afValues);
  return *this;
}

bool KxDataValueRecord::SetValues(const KxFloatArray& values)
{
  // Freeing comes before copying, so the record's own array has to be turned away first or its
  // values would be lost.
  if (&values == &m_afValues) return true;
  m_afValues.Free();
  return values.GetCount() == 0 || m_afValues.Set(values.GetData(), values.GetCount());
}

bool KxDataValueRecord::GetValues(KxFloatArray& values) const
{
  values.Free();
  return m_afValues.GetCount() == 0 || values.Set(m_afValues.GetData(), m_afValues.GetCount());
}

float KxDataValueRecord::GetFirstValue() const
{
  return m_afValues.GetCount() > 0 ? m_afValues[0] : FLT_MAX;
}

bool KxDataValueRecord::GetVectorValue(KxVector& vector) const
{
  if (m_afValues.GetCount() < 3) return false;
  vector = KxVector(m_afValues[0], m_afValues[1], m_afValues[2]);
  return true;
}

KxDataValueCollection::KxDataValueCollection()
{
  SetClassName("KxDataValueCollection");
}

KxDataValueCollection::~KxDataValueCollection() {}

int KxDataValueCollection::AddValue(const KxDataValueRecord& record)
{
  KxDataValueRecord* copy =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataValueRecord(record);
  if (!copy) {
    SetAllocError(KX_LOC("KxDataValueCollection::AddValue()"));
    return -1;
  }
  const int index = m_apRecords.Add(copy);
  // Add refused the pointer, so the copy still belongs to this function and has to be deleted
  // here.
  if (index < 0) delete copy;
  return index;
}

namespace kxdatavaluecollection {

// The kinds follow the order of the four keys of GetValues, which passes the position of its
// wildcard straight through, so changing one order means changing both. Kinds other than 0 to 2
// fall to the item ID.
int KeyOf(const KxDataValueRecord& r, int kind)
{
  switch (kind) {
    case 0:
      return r.m_iResultID;
    case 1:
      return r.m_iStateID;
    case 2:
      return r.m_iPartID;
    default:
      return r.m_iItemID;
  }
}

}  // namespace kxdatavaluecollection

bool KxDataValueCollection::SortValues(int kind, bool ascending)
{
  const int n = m_apRecords.GetSize();
  if (n == 0) return true;
  KxIntArray keys;
  if (!keys.Alloc(n, -1, true)) return SetAllocError(KX_LOC("KxDataValueCollection::SortValues()"));
  for (int i = 0; i < n; i++) keys[i] = kxdatavaluecollection::KeyOf(*m_apRecords.GetAt(i), kind);
  int* order = keys.GetSortIndices(false);
  if (!order) return SetAllocError(KX_LOC("KxDataValueCollection::SortValues()"));
  // The pointers are set aside because the last loop overwrites slots it would still have to read.
  // With keys 30, 10, 20 the order is 1, 2, 0; descending reads it backwards as 0, 2, 1 and yields
  // 30, 20, 10.
  std::vector<KxDataValueRecord*> copy(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) copy[size_t(i)] = m_apRecords.GetAt(i);
  for (int i = 0; i < n; i++)
    m_apRecords.ElementAt(i) = copy[size_t(order[ascending ? i : n - 1 - i])];
  KxArrayRelease(order);
  return true;
}

bool KxDataValueCollection::GetValues(int key1, int key2, int key3, int key4,
                                      unsigned char itemType, KxFloatArray& values, KxIntArray* ids,
                                      bool sort)
{
  const int keys[4] = {key1, key2, key3, key4};
  int wildcards = 0, kind = 1;
  for (int k = 0; k < 4; k++)
    if (keys[k] < 0) {
      wildcards++;
      kind = k;
    }
  if (wildcards > 1)
    return SetError(KX_LOC("KxDataValueCollection::GetValues()"), KX_ERR_INCONSISTENT_DATA,
                    "More than one wildcard specified");
  if (wildcards == 1 && sort && !SortValues(kind, true)) return false;
  for (int i = 0; i < m_apRecords.GetSize(); i++) {
    const KxDataValueRecord& r = *m_apRecords.GetAt(i);
    if ((key1 >= 0 && key1 != r.m_iResultID) || (key2 >= 0 && key2 != r.m_iStateID) ||
        (key3 >= 0 && key3 != r.m_iPartID) || (key4 >= 0 && key4 != r.m_iItemID) ||
        (itemType != 255 && itemType != r.m_ucItemType))
      continue;
    values.AddGrow(r.m_afValues);
    // One ID goes in per matching record, however many values it holds: two vector records add six
    // values but two IDs.
    if (ids) {
      const int id[4] = {r.m_iStateID, r.m_iResultID, r.m_iItemID, r.m_iPartID};
      ids->Add(id[kind]);
    }
  }
  return true;
}
