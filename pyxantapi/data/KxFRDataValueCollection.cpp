/*
 * Keeps a list of owned record copies and finds them again by four integer keys and a sub-index.
 * Records enter at the end through AddValue; GetValues scans the list front to back and, when one
 * key is left open, has SortValues reorder it first. Both the sort and the comparison read keys
 * through Key, so they share one numbering of key positions. Because a lookup may sort, a position
 * returned by AddValue need not name the same record afterwards.
 */
#include "KxFRDataValueCollection.h"

#include <new>

#include "KxErrorCodes.h"
#include "KxOSort.h"

namespace {

// The error texts name the reader interface's source, where readers look for them.
KxString Location(const char* function, int line)
{
  return KxMakeLocation("KxOFEMReader", function, line);
}

int Key(const KxFRDataValue& v, int position)
{
  switch (position) {
    case KX_FR_KEY_RESULT:
      return v.m_iResultID;
    case KX_FR_KEY_STATE:
      return v.m_iStateID;
    case KX_FR_KEY_GROUP:
      return v.m_iGroupIndex;
    default:
      return v.m_iItemValue;
  }
}

}  // namespace

KxFRDataValueCollection::KxFRDataValueCollection()
{
  SetClassName("KxFRDataValueCollection");
}

KxFRDataValueCollection::~KxFRDataValueCollection() {}

int KxFRDataValueCollection::AddValue(const KxFRDataValue& value)
{
  KxFRDataValue* copy = new (std::nothrow) KxFRDataValue(value);
  // A copy whose value count differs from the source is treated as a failed allocation, so no
  // shortened record enters the list.
  if (!copy || copy->m_afValues.GetCount() != value.m_afValues.GetCount()) {
    delete copy;
    SetError(Location("KxFRDataValueCollection::AddValue()", __LINE__), KX_ERR_ALLOC, "");
    return -1;
  }
  int position = m_apValues.Add(copy);
  if (position < 0) delete copy;
  return position;
}

bool KxFRDataValueCollection::SortValues(int keyPosition, bool ascending)
{
  int n = m_apValues.GetSize();
  if (n == 0) return true;
  KxIntArray keys, order;
  if (!keys.Alloc(n, -1, true) || !order.Alloc(n, -1, true))
    return SetError(Location("KxFRDataValueCollection::SortValues", __LINE__), KX_ERR_ALLOC, "");
  for (int i = 0; i < n; i++) keys[i] = Key(*m_apValues[i], keyPosition);
  KxSortIndexInt(keys.GetData(), order.GetData(), n);
  KxFRDataValue** copy = new (std::nothrow) KxFRDataValue*[size_t(n)];
  if (!copy)
    return SetError(Location("KxFRDataValueCollection::SortValues", __LINE__), KX_ERR_ALLOC, "");
  // The pointers are duplicated first because writing the new order in place would overwrite
  // entries still to be read. Records keep their addresses; only their positions change.
  // Descending order reads the index backwards: with n = 3, slot 0 takes order[2].
  for (int i = 0; i < n; i++) copy[i] = m_apValues[i];
  for (int i = 0; i < n; i++) m_apValues[i] = copy[order[ascending ? i : n - 1 - i]];
  delete[] copy;
  return true;
}

bool KxFRDataValueCollection::GetValues(int resultID, int stateID, int groupIndex, int itemValue,
                                        unsigned char subIndex, KxFloatArray& values)
{
  // The order must follow the KX_FR_KEY_ constants, since k is passed on to Key as the position.
  const int keys[4] = {resultID, stateID, groupIndex, itemValue};
  int wildcards = 0, wildcard = -1;
  for (int k = 0; k < 4; k++)
    if (keys[k] < 0) {
      wildcards++;
      wildcard = k;
    }
  if (wildcards > 1)
    return SetError(Location("KxFRDataValueCollection::GetValues", __LINE__),
                    KX_ERR_INCONSISTENT_DATA, "More than one wildcard specified");
  if (wildcards == 1) SortValues(wildcard, true);
  for (int i = 0; i < m_apValues.GetSize(); i++) {
    const KxFRDataValue& v = *m_apValues[i];
    bool match = true;
    for (int k = 0; k < 4 && match; k++) match = keys[k] < 0 || keys[k] == Key(v, k);
    // A record stored with sub-index 255 is found only by a query for 255: asking for 2 skips it.
    if (!match || (subIndex != 255 && subIndex != v.m_ucSubIndex)) continue;
    values.AddGrow(v.m_afValues);
  }
  return true;
}
