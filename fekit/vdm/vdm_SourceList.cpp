/*
 * Keeps dataset sources in a vector and hands them out one by one through a stored position. A
 * reader sets the head and appends entries, then calls Next until it gets a NULL record; Rewind
 * starts the walk again.
 */
#include "vdm/vdm_SourceList.h"

#include <cstddef>
#include <new>
#include <vector>

namespace {

struct SourceEntry {
  void* record;
  int zone, solution, field, component;
};

}  // namespace

struct vdm_SourceList {
  int head[4] = {0, 0, 0, 0};
  std::vector<SourceEntry> entries;
  // An index rather than an iterator, so appending during a walk, which may move the vector's
  // storage, leaves the position valid.
  size_t cursor = 0;
};

extern "C" {

vdm_SourceList* vdm_SourceListBegin(void)
{
  return new (std::nothrow) vdm_SourceList;
}

void vdm_SourceListEnd(vdm_SourceList* p)
{
  delete p;
}

void vdm_SourceListSetHead(vdm_SourceList* p, int kind, int step, int id2, int id3)
{
  p->head[0] = kind;
  p->head[1] = step;
  p->head[2] = id2;
  p->head[3] = id3;
}

void vdm_SourceListGetHead(const vdm_SourceList* p, int* kind, int* step, int* id2, int* id3)
{
  *kind = p->head[0];
  *step = p->head[1];
  *id2 = p->head[2];
  *id3 = p->head[3];
}

void vdm_SourceListAppend(vdm_SourceList* p, void* record, int zone, int solution, int field,
                          int component)
{
  p->entries.push_back({record, zone, solution, field, component});
}

void vdm_SourceListRewind(vdm_SourceList* p)
{
  p->cursor = 0;
}

void vdm_SourceListNext(vdm_SourceList* p, void** record, int* zone, int* solution, int* field,
                        int* component)
{
  // The cursor stays put at the end, so further calls keep giving NULL until Rewind or another
  // Append.
  if (p->cursor >= p->entries.size()) {
    *record = nullptr;
    *zone = *solution = *field = *component = 0;
    return;
  }
  const SourceEntry& e = p->entries[p->cursor++];
  *record = e.record;
  *zone = e.zone;
  *solution = e.solution;
  *field = e.field;
  *component = e.component;
}

}  // extern "C"
