#pragma once
// Kit-internal: entering an object into a table that is to own it.
#include "vsy/vsy_HashTable.h"

namespace vsy_hashtable {

// Enters object under key: true when the table holds it, false when it does not and the
// object is still the caller's to end. A table that stored the entry and then could not
// grow reports the failure but keeps the entry, and owns it from then on, so the caller
// must not end it then.
inline bool Enter(vsy_HashTable* table, int key, void* object)
{
  vsy_HashTableInsert(table, key, object);
  if (!vsy_HashTableError(table)) return true;
  void* held = nullptr;
  vsy_HashTableLookup(table, key, &held);
  return held == object;
}

// The object under key, made with begin and entered on its first use; NULL when it could not be
// made or entered (then nothing is left behind).
template <typename T>
T* FindOrMake(vsy_HashTable* table, int key, T* (*begin)(), void (*end)(T*))
{
  void* held = nullptr;
  vsy_HashTableLookup(table, key, &held);
  if (held) return static_cast<T*>(held);
  T* obj = begin();
  if (obj && !Enter(table, key, obj)) {
    end(obj);
    return nullptr;
  }
  return obj;
}

}  // namespace vsy_hashtable
