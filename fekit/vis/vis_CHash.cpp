/*
 * Stores integer values under a pair of keys, index and no. A hash table leads from index to the
 * head of a linked chain, whose records carry no and value; one no may own several records.
 * Records come from a pool of blocks and go back to it on deletion, while the blocks themselves
 * last until vis_CHashEnd. The three storing functions share one routine and differ in how they
 * treat a record already there.
 */
#include "vis/vis_CHash.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>

namespace {

constexpr int kBlockSize = 1024;

// no = 0 marks an empty record that the next store reuses.
struct Record {
  // Links either an entity's chain or the free list, never both at once.
  Record* next;
  int no;
  int value;
};

}  // namespace

// Owns the blocks and the table. Chains and the free list point into the blocks, so the array of
// block pointers may be reallocated but a block must stay where it is.
struct vis_CHash {
  int ierr;
  int numblocks;
  Record* freelist;
  Record** blocks;
  vsy_HashTable* entities;
};

namespace {

using vsy_record::report;

bool checkArgs(vis_CHash* p, const char* fn, int index, int no)
{
  // no must be positive because 0 marks emptied records: a search for 0 would match them.
  if (index > 0 && no > 0) return true;
  char msg[48];
  std::snprintf(msg, sizeof msg, "index= %d, no= %d", index, no);
  report(p, fn, SYS_ERROR_VALUE, msg);
  return false;
}

// A cleared record from the pool, or NULL (reported) when no block can be had.
Record* takeRecord(vis_CHash* p, const char* fn)
{
  if (!p->freelist) {
    auto* block = static_cast<Record*>(vsy_Malloc(sizeof(Record) * kBlockSize));
    auto** blocks = block ? static_cast<Record**>(vsy_Realloc(
                                p->blocks, sizeof(Record*) * static_cast<size_t>(p->numblocks + 1)))
                          : nullptr;
    // Both allocations must succeed before the record changes; otherwise the new block is released
    // and numblocks stays as it was.
    if (!blocks) {
      vsy_Free(block);
      report(p, fn, SYS_ERROR_MEMORY, "");
      return nullptr;
    }
    p->blocks = blocks;
    p->blocks[p->numblocks++] = block;
    for (int i = 0; i < kBlockSize; ++i)
      block[i].next = i + 1 < kBlockSize ? &block[i + 1] : nullptr;
    p->freelist = block;
  }
  Record* r = p->freelist;
  p->freelist = r->next;
  // The link still points into the free list; left in place, it would join the entity's chain to
  // the free records.
  r->next = nullptr;
  r->no = 0;
  r->value = 0;
  return r;
}

Record* chainOf(vis_CHash* p, int index)
{
  // Null means that nothing was entered for the index. An entered head stays in the table even
  // after its values are deleted.
  void* head = nullptr;
  vsy_HashTableLookup(p->entities, index, &head);
  return static_cast<Record*>(head);
}

enum class StoreMode { Set, Add, Uni };

// With 5 stored for a pair, Set 7 turns the 5 into 7, Add 5 stores a second 5, and Uni 5 changes
// nothing. If the pair has several values, Set overwrites the first one in the chain.
void store(vis_CHash* p, const char* fn, int index, int no, int value, StoreMode mode)
{
  if (!checkArgs(p, fn, index, no)) return;
  Record* r = chainOf(p, index);
  if (!r) {
    r = takeRecord(p, fn);
    if (!r) return;
    // The new head is entered with no = 0, so the loop below finds it empty and it becomes the
    // target. If it can't be entered, it returns to the pool.
    if (!vsy_hashtable::Enter(p->entities, index, r)) {
      r->next = p->freelist;
      p->freelist = r;
      report(p, fn, SYS_ERROR_MEMORY, "");
      return;
    }
  }
  // The whole chain is looked at before anything is stored: a record
  // emptied by Del may sit in front of the child's value, and stopping
  // there would store the value a second time.
  Record* empty = nullptr;
  // Remembers the tail, since r is null once the loop ends and a new record is linked behind the
  // tail.
  Record* last = r;
  for (; r; r = r->next) {
    last = r;
    if (r->no == 0) {
      if (!empty) empty = r;
      continue;
    }
    if (r->no != no) continue;
    if (mode == StoreMode::Set) {
      r->value = value;
      return;
    }
    if (mode == StoreMode::Uni && r->value == value) return;
  }
  Record* target = empty;
  if (!target) {
    target = takeRecord(p, fn);
    if (!target) return;
    last->next = target;
  }
  target->no = no;
  target->value = value;
}

}  // namespace

extern "C" {

vis_CHash* vis_CHashBegin(void)
{
  auto* p = static_cast<vis_CHash*>(vsy_Malloc(sizeof(vis_CHash)));
  vsy_HashTable* entities = p ? vsy_HashTableBegin() : nullptr;
  // One test covers both failures, as entities is also null when p is. There is no object to hold
  // the error, so it is reported directly.
  if (!entities) {
    vsy_Free(p);
    vsy_ErrorReport("CHash", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->numblocks = 0;
  p->freelist = nullptr;
  p->blocks = nullptr;
  p->entities = entities;
  return p;
}

void vis_CHashEnd(vis_CHash* p)
{
  if (!p) return;
  // Frees all records at once, whether chained or free; no chain has to be walked.
  for (int i = 0; i < p->numblocks; ++i) vsy_Free(p->blocks[i]);
  vsy_Free(p->blocks);
  vsy_HashTableEnd(p->entities);
  vsy_Free(p);
}

int vis_CHashError(vis_CHash* p)
{
  return vsy_record::takeError(p);
}

void vis_CHashSet(vis_CHash* p, int index, int no, int value)
{
  store(p, "vis_CHashSet", index, no, value, StoreMode::Set);
}

void vis_CHashAdd(vis_CHash* p, int index, int no, int value)
{
  store(p, "vis_CHashAdd", index, no, value, StoreMode::Add);
}

void vis_CHashUni(vis_CHash* p, int index, int no, int value)
{
  store(p, "vis_CHashUni", index, no, value, StoreMode::Uni);
}

void vis_CHashGet(vis_CHash* p, int index, int no, int* value)
{
  *value = 0;
  if (!checkArgs(p, "vis_CHashGet", index, no)) return;
  // The first match in the chain wins. A result of 0 can mean a stored 0, no value or rejected
  // arguments.
  for (Record* r = chainOf(p, index); r; r = r->next)
    if (r->no == no) {
      *value = r->value;
      return;
    }
}

void vis_CHashNum(vis_CHash* p, int index, int no, int* n)
{
  *n = 0;
  if (!checkArgs(p, "vis_CHashNum", index, no)) return;
  Record* r = chainOf(p, index);
  // An index without a chain counts as one value, in step with the single 0 that vis_CHashAll
  // returns for it. Once a chain exists, only matching records count, so the result can be 0.
  if (!r) {
    *n = 1;
    return;
  }
  for (; r; r = r->next)
    if (r->no == no) ++*n;
}

void vis_CHashAll(vis_CHash* p, int index, int no, int* n, int* values)
{
  *n = 0;
  if (!checkArgs(p, "vis_CHashAll", index, no)) return;
  Record* r = chainOf(p, index);
  if (!r) {
    *n = 1;
    values[0] = 0;
    return;
  }
  // Nothing bounds the writes here: values needs room for the number vis_CHashNum gives.
  for (; r; r = r->next)
    if (r->no == no) values[(*n)++] = r->value;
}

void vis_CHashDel(vis_CHash* p, int index, int no)
{
  if (!checkArgs(p, "vis_CHashDel", index, no)) return;
  Record* r = chainOf(p, index);
  if (!r) return;
  // The head stays linked from the entity table, so it is only emptied;
  // later records of the child go back to the pool.
  if (r->no == no) {
    r->no = 0;
    r->value = 0;
  }
  // Looks one record ahead so that the match can be unlinked. r stays put after a removal, so
  // neighbouring matches go too: deleting 7 from 5, 7, 7 leaves 5.
  while (r->next) {
    Record* n = r->next;
    if (n->no == no) {
      r->next = n->next;
      n->next = p->freelist;
      p->freelist = n;
    } else {
      r = n;
    }
  }
}

void vis_CHashPrint(vis_CHash* p)
{
  FILE* f = vsy_GetPrintFile();
  std::fprintf(f, "\n CHash Object:\n");
  vsy_HashTableInitIter(p->entities);
  for (;;) {
    int index;
    void* head;
    vsy_HashTableNextIter(p->entities, &index, &head);
    // Stored indices are at least 1, so index 0 with a null head can't be an entity and ends the
    // loop. An emptied head is still printed, with no= 0.
    if (index == 0 && !head) break;
    std::fprintf(f, "index= %d\n", index);
    for (auto* r = static_cast<Record*>(head); r; r = r->next)
      std::fprintf(f, "   no= %d, aid= %d\n", r->no, r->value);
  }
}

}  // extern "C"
