#pragma once
// Kit-internal: what the analysis cases (initial conditions, loads,
// multipoint constraints, restraints) share: the case name, an ordered walk
// over a table's keys and the reading of a source group.
#include "vis/vis_Group.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vis_case {

// Keeps at most 80 characters; the 81-byte buffer is made on first use. A
// buffer that cannot be made stores code 4 and leaves the case unnamed.
template <typename R>
void SetName(R* p, const char* fn, const char* name)
{
  if (!p->name) {
    p->name = static_cast<char*>(vsy_Malloc(81));
    if (!p->name) {
      p->ierr = SYS_ERROR_MEMORY;
      vsy_ErrorReport(fn, SYS_ERROR_MEMORY, "");
      return;
    }
  }
  std::strncpy(p->name, name ? name : "", 80);
  p->name[80] = '\0';
}

inline void GetName(const char* stored, char* name)
{
  std::strcpy(name, stored ? stored : "");
}

// The keys of a table in ascending order (none without a table). Listings
// and merges walk this copy, so they come out in key order and stay sound
// while the walk stores into the same table.
inline std::vector<int> Keys(vsy_HashTable* t)
{
  std::vector<int> keys;
  if (!t) return keys;
  int n = 0;
  vsy_HashTableCount(t, &n);
  keys.resize(size_t(n > 0 ? n : 0));
  if (n > 0) vsy_HashTableAllKeys(t, keys.data());
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Frees every entry with freefn and empties the table, which stays.
inline void EmptyTable(vsy_HashTable* t, void (*freefn)(void*))
{
  if (!t) return;
  vsy_HashTableForEach(t, freefn);
  vsy_HashTableClear(t);
}

template <typename T>
T* Find(vsy_HashTable* t, int key)
{
  if (!t) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(t, key, &data);
  return static_cast<T*>(data);
}

// Whether a group is defined over parent entities of the given type (and,
// with child >= 0, children of that type).
inline bool GroupIs(vis_Group* g, int parent, int child)
{
  int nument = 0, parenttype = 0, childtype = 0;
  vis_GroupInq(g, &nument, &parenttype, &childtype);
  return parenttype == parent && (child < 0 || childtype == child);
}

// The group's value of an entity: its membership, or its child flags; 0
// for an index the group does not cover.
inline int GroupValue(vis_Group* g, int index)
{
  int nument = 0, parenttype = 0, childtype = 0;
  vis_GroupInq(g, &nument, &parenttype, &childtype);
  if (index < 1 || index > nument) return 0;
  int value = 0;
  vis_GroupGetIndex(g, index, &value);
  return value;
}

}  // namespace vis_case
