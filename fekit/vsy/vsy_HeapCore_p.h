#pragma once
// Kit-internal: the binary heap behind vsy_Heap (caller indices ordered by a
// double) and vsy_HeapInd (int values ordered by themselves). Positions run
// from 1; each entry carries an id, and pos maps an id back to its position
// (0 when absent), so an entry can be found and moved in place.
#include "vsy/vsy_Mem.h"

#include <climits>
#include <cstdint>
#include <cstring>

template <typename V>
struct vsy_HeapCore {
  int maxsize;
  int minmax;  // 0: smallest on top
  int currentSize;
  V* values;  // by heap position 1..currentSize
  int* ids;   // id by heap position
  int* pos;   // heap position by id, 0 when absent
};

namespace vsy_heap {

template <typename V>
void construct(vsy_HeapCore<V>* h)
{
  h->maxsize = 0;
  h->minmax = 0;
  h->currentSize = 0;
  h->values = nullptr;
  h->ids = nullptr;
  h->pos = nullptr;
}

template <typename V>
void freeArrays(vsy_HeapCore<V>* h)
{
  vsy_Free(h->values);
  vsy_Free(h->ids);
  vsy_Free(h->pos);
  h->values = nullptr;
  h->ids = nullptr;
  h->pos = nullptr;
  h->maxsize = 0;
  h->currentSize = 0;
}

// Resizes the three arrays to n entries; on failure the heap keeps its old
// content (an array that did grow is simply larger than needed).
template <typename V>
bool resize(vsy_HeapCore<V>* h, int n)
{
  auto* v = static_cast<V*>(vsy_Realloc(h->values, size_t(n) * sizeof(V)));
  if (v) h->values = v;
  auto* ix = v ? static_cast<int*>(vsy_Realloc(h->ids, size_t(n) * sizeof(int))) : nullptr;
  if (ix) h->ids = ix;
  auto* ip = ix ? static_cast<int*>(vsy_Realloc(h->pos, size_t(n) * sizeof(int))) : nullptr;
  if (!ip) return false;
  h->pos = ip;
  const int from = h->maxsize < 0 ? 0 : h->maxsize;
  for (int i = from; i < n; ++i) ip[i] = 0;
  h->maxsize = n;
  return true;
}

// Drops the arrays and presizes them to max(nument, 5); false when that
// fails, with the heap left without arrays.
template <typename V>
bool def(vsy_HeapCore<V>* h, int nument, int minmax)
{
  freeArrays(h);
  h->minmax = minmax;
  if (resize(h, nument > 5 ? nument : 5)) return true;
  freeArrays(h);
  return false;
}

template <typename V>
void clear(vsy_HeapCore<V>* h)
{
  h->currentSize = 0;
  if (h->pos) std::memset(h->pos, 0, size_t(h->maxsize) * sizeof(int));
}

// Makes room for id (doubling); false when that fails, *n then being the
// size that was asked for.
template <typename V>
bool growFor(vsy_HeapCore<V>* h, int id, int* n)
{
  if (int64_t(id) < int64_t(h->maxsize) - 1) return true;
  int64_t want = 2 * int64_t(h->maxsize > id ? h->maxsize : id);
  if (want > INT_MAX) want = INT_MAX;
  *n = int(want);
  return id < want && resize(h, int(want));
}

template <typename V>
bool above(const vsy_HeapCore<V>* h, V a, V b)
{
  return h->minmax ? a > b : a < b;
}

template <typename V>
void swap(vsy_HeapCore<V>* h, int a, int b)
{
  const V v = h->values[a];
  h->values[a] = h->values[b];
  h->values[b] = v;
  const int i = h->ids[a];
  h->ids[a] = h->ids[b];
  h->ids[b] = i;
  h->pos[h->ids[a]] = a;
  h->pos[h->ids[b]] = b;
}

// Ties stop the climb: the entry already above stays on top.
template <typename V>
int siftUp(vsy_HeapCore<V>* h, int a)
{
  while (a != 1 && above(h, h->values[a], h->values[a / 2])) {
    swap(h, a, a / 2);
    a /= 2;
  }
  return a;
}

template <typename V>
void siftDown(vsy_HeapCore<V>* h, int a)
{
  while (int64_t(2) * a <= h->currentSize) {
    int c = 2 * a;
    if (c + 1 <= h->currentSize && above(h, h->values[c + 1], h->values[c])) ++c;
    if (!above(h, h->values[c], h->values[a])) break;
    swap(h, c, a);
    a = c;
  }
}

// Appends a new entry (room made by growFor) and lets it climb.
template <typename V>
void push(vsy_HeapCore<V>* h, int id, V value)
{
  const int at = ++h->currentSize;
  h->values[at] = value;
  h->ids[at] = id;
  h->pos[id] = at;
  siftUp(h, at);
}

// Removes the top entry of a heap that is not empty.
template <typename V>
void popTop(vsy_HeapCore<V>* h)
{
  h->pos[h->ids[1]] = 0;
  const int last = h->currentSize--;
  if (last > 1) {
    h->values[1] = h->values[last];
    h->ids[1] = h->ids[last];
    h->pos[h->ids[1]] = 1;
    siftDown(h, 1);
  }
}

// Removes the entry at position at. It is walked straight to the top and
// popped rather than re-valued past the top value: no value exists past an
// infinite, NaN or extreme top, and the walk keeps every other entry in
// heap order (each ancestor on the path moves down one place).
template <typename V>
void removeAt(vsy_HeapCore<V>* h, int at)
{
  while (at != 1) {
    swap(h, at, at / 2);
    at /= 2;
  }
  popTop(h);
}

}  // namespace vsy_heap
