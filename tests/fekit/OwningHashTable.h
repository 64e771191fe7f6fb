#pragma once
// A kit hash table (id -> object) that ends every object it holds, then
// itself, with the scope, for tests of the helpers that file objects by id.
#include "vsy/vsy_HashTable.h"

namespace kittest {

template <typename T, void (*EndObject)(T*)>
struct OwningHashTable {
  vsy_HashTable* p = vsy_HashTableBegin();
  OwningHashTable() = default;
  OwningHashTable(const OwningHashTable&) = delete;
  OwningHashTable& operator=(const OwningHashTable&) = delete;
  ~OwningHashTable()
  {
    vsy_HashTableInitIter(p);
    int key;
    void* data;
    for (vsy_HashTableNextIter(p, &key, &data); data; vsy_HashTableNextIter(p, &key, &data))
      EndObject(static_cast<T*>(data));
    vsy_HashTableEnd(p);
  }
  T* operator[](int key) const
  {
    void* data = nullptr;
    vsy_HashTableLookup(p, key, &data);
    return static_cast<T*>(data);
  }
};

}  // namespace kittest
