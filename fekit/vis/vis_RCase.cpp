// Restraints of a solver model: single-point constraints of nodes and the
// same kind of constraints on elements.
#include "vis/vis_RCase.h"

#include "vis/vis_Case_p.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <cstring>

namespace vis_rcase_file {

// The entries of one node or element, one slot per tag up to the highest
// stored. Each array but the kinds is made when the first entry needs it,
// and all present arrays grow together.
struct Record {
  // Number of slots; tag t lives in slot t - 1 of each array.
  int capacity;
  // 0 marks an empty slot, 2 a prescribed value and 3 a master; present for the whole life of the
  // record.
  unsigned char* kinds;
  // Real and imaginary parts are separate arrays, so a purely real case never allocates im.
  double* re;
  double* im;
  // Read for kind 3 only; an older master may remain in a slot whose kind has changed since.
  int* masters;
  int* retid;
  int* imtid;
  int* dots;
};

// The nodes (SPC) or the elements (ElemC) of a case.
struct Side {
  // Maps a node or element index to its Record. The side owns the records, which DropSide frees
  // through FreeRecord.
  vsy_HashTable* table;
  // Highest index stored, 0 for an empty side; vis_RCaseExist relies on that.
  int max;
  // Counts stores of kind 2, so storing the same index and tag twice adds 2.
  int numvalue;
  // One flag for each tag from 1 to 31, at position tag - 1.
  int usedtags[31];
};

}  // namespace vis_rcase_file

struct vis_RCase {
  int ierr;
  // Decides which parts the setters store and the getters return: 1 real, 3 imaginary, 5 both. It
  // also fixes the layout of the value arrays exchanged with callers.
  int mode;
  // Raised to 1 as soon as an imaginary part is stored or such a mode is chosen; going back to
  // mode 1 does not lower it.
  int flag;
  vis_rcase_file::Side spc;
  // Kind 3 is accepted for nodes only, so this counter concerns the SPC side although it sits
  // outside Side.
  int nummaster;
  int numtid;
  int numdot;
  vis_rcase_file::Side elc;
  int rid;
  // Owned by the object and released in vis_RCaseDestruct; NULL while no name is set.
  char* name;
};

namespace vis_rcase_file {

using vsy_record::report;
using vsy_record::reportInt;

bool Real(int mode)
{
  return mode == 1 || mode == 5;
}

bool Imag(int mode)
{
  return mode == 3 || mode == 5;
}

// Takes a void pointer because the table code calls it for each stored record.
void FreeRecord(void* data)
{
  auto* r = static_cast<Record*>(data);
  if (!r) return;
  vsy_Free(r->kinds);
  vsy_Free(r->re);
  vsy_Free(r->im);
  vsy_Free(r->masters);
  vsy_Free(r->retid);
  vsy_Free(r->imtid);
  vsy_Free(r->dots);
  vsy_Free(r);
}

Record* NewRecord()
{
  auto* r = static_cast<Record*>(vsy_Malloc(sizeof(Record)));
  if (!r) return nullptr;
  *r = Record{1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  // One slot to match the capacity of 1 set above; zeroed below so that tag 1 reads as empty.
  r->kinds = static_cast<unsigned char*>(vsy_Malloc(1));
  if (!r->kinds) {
    vsy_Free(r);
    return nullptr;
  }
  r->kinds[0] = 0;
  return r;
}

// Enlarges a present array to n slots, zeroing the new ones.
template <typename T>
bool GrowArray(T** a, int from, int n)
{
  // An absent array needs no growth, since Need later makes it at the full capacity of that time.
  if (!*a) return true;
  auto* g = static_cast<T*>(vsy_Realloc(*a, sizeof(T) * size_t(n)));
  // The caller's pointer is replaced only after success, so on failure it still names the old
  // block.
  if (!g) return false;
  for (int k = from; k < n; ++k) g[k] = T(0);
  *a = g;
  return true;
}

// The record holds a slot for tag afterwards, unless memory ran out; the
// capacity only grows once every present array has.
bool Grow(Record* r, int tag)
{
  // A record of capacity 1 asked for tag 6 goes to 6 slots, and tags 2 to 5 then read as kind 0.
  if (tag <= r->capacity) return true;
  const int c = r->capacity;
  const bool ok = GrowArray(&r->kinds, c, tag) && GrowArray(&r->re, c, tag) &&
                  GrowArray(&r->im, c, tag) && GrowArray(&r->masters, c, tag) &&
                  GrowArray(&r->retid, c, tag) && GrowArray(&r->imtid, c, tag) &&
                  GrowArray(&r->dots, c, tag);
  // If a later array fails, the earlier ones are merely longer than capacity says. A repeated call
  // starts again from the old capacity.
  if (ok) r->capacity = tag;
  return ok;
}

// Makes an array on first use, sized by the current capacity. Grow has to run before it, or the
// slot for the tag might not exist.
template <typename T>
bool Need(const Record* r, T** a)
{
  if (*a) return true;
  *a = static_cast<T*>(vsy_Malloc(sizeof(T) * size_t(r->capacity)));
  if (!*a) return false;
  // Other tags of the record may have no entry in this array; zero is what they read as.
  for (int k = 0; k < r->capacity; ++k) (*a)[k] = T(0);
  return true;
}

Record* Find(const Side& s, int index)
{
  return vis_case::Find<Record>(s.table, index);
}

// One entry of a side in the given mode: kind, and for kind 2 its value
// parts, for kind 3 its master.
void Read(const Side& s, int mode, int index, int tag, int* kind, double* values, int* master)
{
  const Record* r = Find(s, index);
  // The tag range is tested here too because the element getters check only the index; a tag
  // outside the record means no entry, not an error.
  if (!r || tag < 1 || tag > r->capacity) {
    *kind = 0;
    return;
  }
  *kind = r->kinds[tag - 1];
  if (*kind == 2) {
    // Zeroes go in first, so a part whose array was never made reads as 0. The second value is
    // touched in mode 5 alone, which lets callers in the other modes pass a single slot.
    values[0] = 0.0;
    if (mode == 5) values[1] = 0.0;
    if (Real(mode) && r->re) values[0] = r->re[tag - 1];
    // In mode 3 the imaginary part is the only value and goes to values[0]; in mode 5 it follows
    // the real part in values[1].
    if (Imag(mode) && r->im) values[mode == 5 ? 1 : 0] = r->im[tag - 1];
  } else if (*kind == 3 && r->masters && master) {
    *master = r->masters[tag - 1];
  }
}

// Lists the tags in ascending order and returns their number, 0 for an unknown index. The caller
// provides room for up to 31, the highest tag the setters accept.
int Tags(const Side& s, int index, int* tags)
{
  const Record* r = Find(s, index);
  int n = 0;
  for (int t = 1; r && t <= r->capacity; ++t)
    if (r->kinds[t - 1] != 0) tags[n++] = t;
  return n;
}

int UsedTags(const Side& s, int* tags)
{
  int n = 0;
  for (int t = 1; t <= 31; ++t)
    if (s.usedtags[t - 1]) tags[n++] = t;
  return n;
}

// Reports the first violation found, index before tag, and tells the caller to stop.
bool CheckIndexTag(vis_RCase* p, const char* fn, int index, int tag)
{
  if (index < 1) {
    reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
    return false;
  }
  if (tag < 1 || tag > 31) {
    reportInt(p, fn, SYS_ERROR_ENUM, "tag= %d", tag);
    return false;
  }
  return true;
}

bool CheckEntry(vis_RCase* p, const char* fn, int index, int tag, int kind, int maxkind)
{
  if (!CheckIndexTag(p, fn, index, tag)) return false;
  // The limit is 3 for nodes and 2 for elements, which have no masters.
  if (kind < 0 || kind > maxkind) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", kind);
    return false;
  }
  return true;
}

// Stores one checked entry on a side.
void Store(vis_RCase* p, Side& s, const char* fn, int index, int tag, int kind,
           const double* values, int master)
{
  Record* r = Find(s, index);
  if (!r) {
    r = NewRecord();
    if (!r) return report(p, fn, SYS_ERROR_MEMORY, "");
    // The table owns the record from here on, so the error returns below do not free it.
    vsy_HashTableInsert(s.table, index, r);
  }
  s.usedtags[tag - 1] = 1;
  if (index > s.max) s.max = index;
  if (kind == 2) ++s.numvalue;
  if (kind == 3) ++p->nummaster;
  // Has to come before the write to kinds, as the slot may lie beyond the present capacity.
  if (!Grow(r, tag)) return report(p, fn, SYS_ERROR_MEMORY, "");
  // Changing the kind leaves old values and masters in place; Read ignores them because it goes by
  // the kind. Kind 0 hides the entry, while the record stays in the table.
  r->kinds[tag - 1] = static_cast<unsigned char>(kind);
  if (kind == 2) {
    const double zero[2] = {0.0, 0.0};
    // A missing value array for kind 2 stands for zero in both parts.
    if (!values) values = zero;
    if (Real(p->mode)) {
      if (!Need(r, &r->re)) return report(p, fn, SYS_ERROR_MEMORY, "");
      r->re[tag - 1] = values[0];
    }
    if (Imag(p->mode)) {
      p->flag = 1;
      if (!Need(r, &r->im)) return report(p, fn, SYS_ERROR_MEMORY, "");
      // Same layout as in Read: position 0 in mode 3, position 1 in mode 5.
      r->im[tag - 1] = values[p->mode == 5 ? 1 : 0];
    }
  } else if (kind == 3) {
    if (!Need(r, &r->masters)) return report(p, fn, SYS_ERROR_MEMORY, "");
    r->masters[tag - 1] = master;
  }
}

// The record of a prescribed SPC entry that a table id or dot type goes
// to, grown to the tag; NULL after a reported failure.
Record* Prescribed(vis_RCase* p, const char* fn, int index, int tag)
{
  Record* r = Find(p->spc, index);
  // Table ids and dot types attach to an existing value, so the entry must have been stored with
  // kind 2 beforehand.
  if (!r) {
    report(p, fn, SYS_ERROR_OPERATION, "");
    return nullptr;
  }
  // Growing comes before the kind is looked at, since that slot may not exist yet. A new slot has
  // kind 0 and is then refused as not prescribed.
  if (!Grow(r, tag)) {
    report(p, fn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  if (r->kinds[tag - 1] != 2) {
    report(p, fn, SYS_ERROR_OPERATION, "");
    return nullptr;
  }
  return r;
}

void DropSide(Side& s)
{
  s.max = s.numvalue = 0;
  // Frees the records but keeps the table itself, so the side can be filled again.
  vis_case::EmptyTable(s.table, FreeRecord);
}

void Group(vis_RCase* p, const Side& s, const char* fn, int parent, vis_Group* source,
           vis_Group* group)
{
  // A given source has to be of the matching parent type, which the callers pass as 1 for nodes
  // and 4 for elements. Without a source, every stored index is put into the group.
  if (source && !vis_case::GroupIs(source, parent, -1)) return report(p, fn, SYS_ERROR_VALUE, "");
  for (int key : vis_case::Keys(s.table))
    if (!source || vis_case::GroupValue(source, key)) vis_GroupSetIndex(group, key, 1);
}

template <typename T>
void FromFloats(const T* values, int mode, double* d)
{
  // Both parts are set even when one is used, and a null input becomes zero; values[1] is read in
  // mode 5 alone, as callers may pass one float.
  d[0] = d[1] = 0.0;
  if (!values) return;
  d[0] = values[0];
  if (mode == 5) d[1] = values[1];
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

vis_RCase* vis_RCaseBegin(void)
{
  auto* p = static_cast<vis_RCase*>(vsy_Malloc(sizeof(vis_RCase)));
  // Called before the null test because it reports the failed allocation itself.
  vis_RCaseConstruct(p);
  // An object lacking either table is unusable, so what was obtained is given back and the caller
  // receives NULL.
  if (p && (!p->spc.table || !p->elc.table)) {
    vsy_HashTableEnd(p->spc.table);
    vsy_HashTableEnd(p->elc.table);
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

void vis_RCaseConstruct(vis_RCase* p)
{
  if (!p) {
    vsy_ErrorReport("RCase", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  // Zero is the starting state of the counters, flags and tag marks; the mode is the exception and
  // starts as real.
  std::memset(p, 0, sizeof *p);
  p->mode = 1;
  p->name = nullptr;
  p->spc.table = vsy_HashTableBegin();
  p->elc.table = vsy_HashTableBegin();
  if (p->spc.table) vsy_HashTableDef(p->spc.table, 0);
  if (p->elc.table) vsy_HashTableDef(p->elc.table, 0);
}

void vis_RCaseDestruct(vis_RCase* p)
{
  // The records go first, while the tables can still reach them; ending a table is given no
  // function to free them with.
  DropSide(p->spc);
  DropSide(p->elc);
  vsy_HashTableEnd(p->spc.table);
  vsy_HashTableEnd(p->elc.table);
  p->spc.table = p->elc.table = nullptr;
  vsy_Free(p->name);
  p->name = nullptr;
}

void vis_RCaseEnd(vis_RCase* p)
{
  if (!p) return;
  vis_RCaseDestruct(p);
  vsy_Free(p);
}

int vis_RCaseError(vis_RCase* p)
{
  return vsy_record::takeError(p);
}

void vis_RCaseSetCplx(vis_RCase* p, int mode)
{
  p->mode = mode;
  // Raised here as well as in the setters, so that choosing the mode is enough for vis_RCaseCopy
  // and vis_RCasePrint to handle both parts.
  if (Imag(mode)) p->flag = 1;
}

void vis_RCaseGetCplx(vis_RCase* p, int* mode)
{
  *mode = p->mode;
}

void vis_RCaseCplxFlag(vis_RCase* p, int* flag)
{
  *flag = p->flag;
}

void vis_RCaseSetSPCdv(vis_RCase* p, int index, int tag, int kind, const double* values, int master)
{
  const char* fn = "vis_RCaseSetSPCdv";
  if (CheckEntry(p, fn, index, tag, kind, 3))
    Store(p, p->spc, fn, index, tag, kind, values, master);
}

void vis_RCaseSetSPC(vis_RCase* p, int index, int tag, int kind, const float* values, int master)
{
  // Checked here although the double version checks again, so that the report carries the name of
  // the function the caller used.
  if (!CheckEntry(p, "vis_RCaseSetSPC", index, tag, kind, 3)) return;
  p->spc.usedtags[tag - 1] = 1;
  double d[2];
  FromFloats(values, p->mode, d);
  vis_RCaseSetSPCdv(p, index, tag, kind, d, master);
}

void vis_RCaseSetSPCTId(vis_RCase* p, int index, int tag, const int* tids)
{
  const char* fn = "vis_RCaseSetSPCTId";
  if (!CheckIndexTag(p, fn, index, tag)) return;
  // Returns NULL after it has reported the reason, so nothing more needs reporting here.
  Record* r = Prescribed(p, fn, index, tag);
  if (!r) return;
  if (Real(p->mode)) {
    if (!Need(r, &r->retid)) return report(p, fn, SYS_ERROR_MEMORY, "");
    r->retid[tag - 1] = tids[0];
  }
  if (Imag(p->mode)) {
    p->flag = 1;
    if (!Need(r, &r->imtid)) return report(p, fn, SYS_ERROR_MEMORY, "");
    // Ids use the same layout as values: one id in modes 1 and 3, real then imaginary in mode 5.
    r->imtid[tag - 1] = tids[p->mode == 5 ? 1 : 0];
  }
  ++p->numtid;
}

void vis_RCaseSetSPCDot(vis_RCase* p, int index, int tag, int dottype)
{
  const char* fn = "vis_RCaseSetSPCDot";
  if (!CheckIndexTag(p, fn, index, tag)) return;
  if (dottype < 0 || dottype > 2) return reportInt(p, fn, SYS_ERROR_ENUM, "dottype= %d", dottype);
  Record* r = Prescribed(p, fn, index, tag);
  if (!r) return;
  if (!Need(r, &r->dots)) return report(p, fn, SYS_ERROR_MEMORY, "");
  r->dots[tag - 1] = dottype;
  ++p->numdot;
}

void vis_RCaseSPCMax(vis_RCase* p, int* max)
{
  *max = p->spc.max;
}

void vis_RCaseSPCNum(vis_RCase* p, int* num, int* numvalue, int* nummaster)
{
  vsy_HashTableCount(p->spc.table, num);
  *numvalue = p->spc.numvalue;
  *nummaster = p->nummaster;
}

void vis_RCaseSPCNumTId(vis_RCase* p, int* num)
{
  *num = p->numtid;
}

void vis_RCaseSPCNumDot(vis_RCase* p, int* num)
{
  *num = p->numdot;
}

void vis_RCaseSPCUseTag(vis_RCase* p, int* ntags, int* tags)
{
  *ntags = UsedTags(p->spc, tags);
}

void vis_RCaseSPCTag(vis_RCase* p, int index, int* ntags, int* tags)
{
  // On a bad index both outputs are left as they were.
  if (index < 1) return reportInt(p, "vis_RCaseSPCTag", SYS_ERROR_VALUE, "index= %d", index);
  *ntags = Tags(p->spc, index, tags);
}

void vis_RCaseSPCdv(vis_RCase* p, int index, int tag, int* kind, double* values, int* master)
{
  if (CheckIndexTag(p, "vis_RCaseSPCdv", index, tag))
    Read(p->spc, p->mode, index, tag, kind, values, master);
}

void vis_RCaseSPC(vis_RCase* p, int index, int tag, int* kind, float* values, int* master)
{
  if (!CheckIndexTag(p, "vis_RCaseSPC", index, tag)) return;
  // Two slots whatever the mode, because Read fills the second one in mode 5.
  double d[2] = {0.0, 0.0};
  Read(p->spc, p->mode, index, tag, kind, d, master);
  // For the other kinds the caller's values stay untouched.
  if (*kind != 2) return;
  values[0] = float(d[0]);
  if (p->mode == 5) values[1] = float(d[1]);
}

void vis_RCaseSPCTId(vis_RCase* p, int index, int tag, int* tids)
{
  if (!CheckIndexTag(p, "vis_RCaseSPCTId", index, tag)) return;
  // Zero is the answer for an entry without a table id, so it is set before the early return
  // below.
  tids[0] = 0;
  if (p->mode == 5) tids[1] = 0;
  const Record* r = Find(p->spc, index);
  if (!r || tag > r->capacity || r->kinds[tag - 1] != 2) return;
  if (Real(p->mode) && r->retid) tids[0] = r->retid[tag - 1];
  if (Imag(p->mode) && r->imtid) tids[p->mode == 5 ? 1 : 0] = r->imtid[tag - 1];
}

void vis_RCaseSPCDot(vis_RCase* p, int index, int tag, int* dottype)
{
  if (!CheckIndexTag(p, "vis_RCaseSPCDot", index, tag)) return;
  const Record* r = Find(p->spc, index);
  *dottype = 0;
  // The capacity test must precede the look at kinds, since tag may exceed the slots this record
  // has.
  if (r && tag <= r->capacity && r->kinds[tag - 1] == 2 && r->dots) *dottype = r->dots[tag - 1];
}

void vis_RCaseNodeGroup(vis_RCase* p, vis_Group* source, vis_Group* group)
{
  Group(p, p->spc, "vis_RCaseNodeGroup", 1, source, group);
}

void vis_RCaseSetElemCdv(vis_RCase* p, int index, int tag, int kind, const double* values)
{
  const char* fn = "vis_RCaseSetElemCdv";
  // Elements have no master, hence the 0, which Store does not use for kinds up to 2.
  if (CheckEntry(p, fn, index, tag, kind, 2)) Store(p, p->elc, fn, index, tag, kind, values, 0);
}

void vis_RCaseSetElemC(vis_RCase* p, int index, int tag, int kind, const float* values)
{
  if (!CheckEntry(p, "vis_RCaseSetElemC", index, tag, kind, 2)) return;
  p->elc.usedtags[tag - 1] = 1;
  double d[2];
  FromFloats(values, p->mode, d);
  vis_RCaseSetElemCdv(p, index, tag, kind, d);
}

void vis_RCaseElemCMax(vis_RCase* p, int* max)
{
  *max = p->elc.max;
}

void vis_RCaseElemCNum(vis_RCase* p, int* num, int* numvalue)
{
  vsy_HashTableCount(p->elc.table, num);
  *numvalue = p->elc.numvalue;
}

void vis_RCaseElemCUseTag(vis_RCase* p, int* ntags, int* tags)
{
  *ntags = UsedTags(p->elc, tags);
}

void vis_RCaseElemCTag(vis_RCase* p, int index, int* ntags, int* tags)
{
  if (index < 1) return reportInt(p, "vis_RCaseElemCTag", SYS_ERROR_VALUE, "index= %d", index);
  *ntags = Tags(p->elc, index, tags);
}

void vis_RCaseElemCdv(vis_RCase* p, int index, int tag, int* kind, double* values)
{
  if (index < 1) return reportInt(p, "vis_RCaseElemCdv", SYS_ERROR_VALUE, "index= %d", index);
  // A tag outside the record gives kind 0 without a report.
  Read(p->elc, p->mode, index, tag, kind, values, nullptr);
}

void vis_RCaseElemC(vis_RCase* p, int index, int tag, int* kind, float* value)
{
  if (index < 1) return reportInt(p, "vis_RCaseElemC", SYS_ERROR_VALUE, "index= %d", index);
  // Read writes two values in mode 5, so the buffer needs both slots although one is handed on.
  double d[2] = {0.0, 0.0};
  Read(p->elc, p->mode, index, tag, kind, d, nullptr);
  if (*kind == 2) value[0] = float(d[0]);
}

void vis_RCaseElemGroup(vis_RCase* p, vis_Group* source, vis_Group* group)
{
  Group(p, p->elc, "vis_RCaseElemGroup", 4, source, group);
}

void vis_RCaseClear(vis_RCase* p)
{
  DropSide(p->spc);
  DropSide(p->elc);
  // These totals lie outside the sides and are reset separately; the mode, flag, id and name are
  // kept.
  p->nummaster = p->numtid = p->numdot = 0;
}

void vis_RCaseExist(vis_RCase* p, int* flag)
{
  *flag = p->spc.max != 0 || p->elc.max != 0;
}

void vis_RCaseAdd(vis_RCase* p, vis_RCase* from)
{
  // Refused because the loops below would store into the very table they are reading from.
  if (from == p) return report(p, "vis_RCaseAdd", SYS_ERROR_OPERATION, "Cannot add to itself");
  for (int key : vis_case::Keys(from->spc.table)) {
    int tags[31];
    const int n = Tags(from->spc, key, tags);
    for (int q = 0; q < n; ++q) {
      int kind = 0, master = 0;
      double values[2] = {0.0, 0.0};
      // The source is read in the target's mode, so values has the layout the setter expects. A
      // real source added to a target in mode 5 yields an imaginary part of 0.
      Read(from->spc, p->mode, key, tags[q], &kind, values, &master);
      vis_RCaseSetSPCdv(p, key, tags[q], kind, values, master);
    }
  }
  for (int key : vis_case::Keys(from->elc.table)) {
    int tags[31];
    const int n = Tags(from->elc, key, tags);
    for (int q = 0; q < n; ++q) {
      int kind = 0;
      double values[2] = {0.0, 0.0};
      Read(from->elc, p->mode, key, tags[q], &kind, values, nullptr);
      vis_RCaseSetElemCdv(p, key, tags[q], kind, values);
    }
  }
}

void vis_RCaseCopy(vis_RCase* p, vis_RCase* from)
{
  // Clearing first would lose the source.
  if (from == p) return;
  vis_RCaseClear(p);
  vsy_Free(p->name);
  p->name = nullptr;
  if (from->name) vis_RCaseSetName(p, from->name);
  p->rid = from->rid;
  // The source's mode is changed for the duration of the copy and has to be put back at the end.
  const int frommode = from->mode;
  // With both objects in mode 5, one pass carries both parts; in mode 1 the getters would leave
  // the imaginary ones behind.
  if (from->flag) {
    vis_RCaseSetCplx(from, 5);
    vis_RCaseSetCplx(p, 5);
  }
  for (int key : vis_case::Keys(from->spc.table)) {
    int tags[31], n = 0;
    vis_RCaseSPCTag(from, key, &n, tags);
    for (int q = 0; q < n; ++q) {
      int kind = 0, master = 0, tids[2] = {0, 0}, dot = 0;
      double values[2] = {0.0, 0.0};
      vis_RCaseSPCdv(from, key, tags[q], &kind, values, &master);
      // The entry has to be stored before its ids and dot type, because Prescribed refuses them
      // without a kind 2 entry.
      vis_RCaseSetSPCdv(p, key, tags[q], kind, values, master);
      if (kind != 2) continue;
      vis_RCaseSPCTId(from, key, tags[q], tids);
      // Zero ids are what the getter returns anyway; skipping them avoids an allocation and keeps
      // numtid from counting them.
      if (tids[0] != 0 || tids[1] != 0) vis_RCaseSetSPCTId(p, key, tags[q], tids);
      vis_RCaseSPCDot(from, key, tags[q], &dot);
      if (dot != 0) vis_RCaseSetSPCDot(p, key, tags[q], dot);
    }
  }
  for (int key : vis_case::Keys(from->elc.table)) {
    int tags[31], n = 0;
    vis_RCaseElemCTag(from, key, &n, tags);
    for (int q = 0; q < n; ++q) {
      int kind = 0;
      double values[2] = {0.0, 0.0};
      vis_RCaseElemCdv(from, key, tags[q], &kind, values);
      vis_RCaseSetElemCdv(p, key, tags[q], kind, values);
    }
  }
  // Only a flagged source had its mode changed, so only that one is restored.
  if (from->flag) from->mode = frommode;
}

void vis_RCaseSetId(vis_RCase* p, int rid)
{
  p->rid = rid;
}

void vis_RCaseGetId(vis_RCase* p, int* rid)
{
  *rid = p->rid;
}

void vis_RCaseSetName(vis_RCase* p, const char* name)
{
  vis_case::SetName(p, "vis_RCaseSetName", name);
}

void vis_RCaseGetName(vis_RCase* p, char* name)
{
  vis_case::GetName(p->name, name);
}

void vis_RCasePrint(vis_RCase* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n RCase Object:\n");
  vsy_CFormatPrint(f, " ierr        = %d\n", p->ierr);
  vsy_CFormatPrint(f, " maxspcindex = %d\n", p->spc.max);
  vsy_CFormatPrint(f, " numvalue    = %d\n", p->spc.numvalue);
  vsy_CFormatPrint(f, " nummaster   = %d\n", p->nummaster);
  vsy_CFormatPrint(f, " numtid      = %d\n", p->numtid);
  vsy_CFormatPrint(f, " numdot      = %d\n", p->numdot);
  vsy_CFormatPrint(f, " maxelcindex = %d\n", p->elc.max);
  vsy_CFormatPrint(f, " numelvalue  = %d\n", p->elc.numvalue);
  vsy_CFormatPrint(f, " rid         = %d\n", p->rid);
  if (p->name)
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = %s\n", p->name);
  else
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = NULL\n");
  const int mode = p->mode;
  // The getters called below follow p->mode, so a flagged case is printed in mode 5; the caller's
  // mode is put back on the last line.
  if (p->flag) p->mode = 5;
  vsy_CFormatPrint(vsy_GetPrintFile(), "SPC\n");
  for (int key : vis_case::Keys(p->spc.table)) {
    int tags[31];
    const int n = Tags(p->spc, key, tags);
    for (int q = 0; q < n; ++q) {
      int kind = 0, master = 0;
      float v[2] = {0.0f, 0.0f};
      vis_RCaseSPC(p, key, tags[q], &kind, v, &master);
      vsy_CFormatPrint(vsy_GetPrintFile(), "index,tag,type %d %d %d\n", key, tags[q], kind);
      if (kind == 3) vsy_CFormatPrint(vsy_GetPrintFile(), " master %d\n", master);
      if (kind != 2) continue;
      if (p->flag)
        vsy_CFormatPrint(vsy_GetPrintFile(), " value %f, value(i) %f\n", double(v[0]),
                         double(v[1]));
      else
        vsy_CFormatPrint(vsy_GetPrintFile(), " value %f\n", double(v[0]));
      // Once any id has been set, each value entry prints an id line, with 0 where it has none.
      if (p->numtid) {
        int tids[2] = {0, 0};
        vis_RCaseSPCTId(p, key, tags[q], tids);
        if (p->flag)
          vsy_CFormatPrint(vsy_GetPrintFile(), " tid %d, tid(i) %d\n", tids[0], tids[1]);
        else
          vsy_CFormatPrint(vsy_GetPrintFile(), " tid %d\n", tids[0]);
      }
      if (p->numdot) {
        int dot = 0;
        vis_RCaseSPCDot(p, key, tags[q], &dot);
        vsy_CFormatPrint(vsy_GetPrintFile(), " dot %d\n", dot);
      }
    }
  }
  vsy_CFormatPrint(vsy_GetPrintFile(), "ElemC\n");
  for (int key : vis_case::Keys(p->elc.table)) {
    int tags[31];
    const int n = Tags(p->elc, key, tags);
    for (int q = 0; q < n; ++q) {
      int kind = 0;
      float v = 0.0f;
      vis_RCaseElemC(p, key, tags[q], &kind, &v);
      vsy_CFormatPrint(vsy_GetPrintFile(), "index,tag,type %d %d %d\n", key, tags[q], kind);
      if (kind == 2) vsy_CFormatPrint(vsy_GetPrintFile(), " value %f\n", double(v));
    }
  }
  std::fflush(vsy_GetPrintFile());
  vis_RCaseSetCplx(p, mode);
}

}  // extern "C"

}  // namespace vis_rcase_file
