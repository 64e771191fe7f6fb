// Initial conditions of a solver model: tagged values per node and type.
#include "vis/vis_ICase.h"

#include "vis/vis_Case_p.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

namespace vis_icase_file {

// The values of one node, per type (index 0 initial value, 1 rate): the
// tags held as a mask (bit t-1 for tag t), their values packed in
// ascending tag order.
struct NodeRecord {
  // Highest tag held per type, 0 when there is none; it ends the loops that walk the mask.
  int hightag[2];
  // Number of bits set in the mask and so the length of the packed array. Tags 1 and 3 give mask
  // 5, hightag 3 and count 2, with the value of tag 3 at position 1.
  int count[2];
  int mask[2];
  // Owned by the record and null until the first value of that type is stored.
  double* values[2];
};

}  // namespace vis_icase_file

// Owns its name and, through the table, the node records. Storage of the struct itself belongs to
// whoever allocated it.
struct vis_ICase {
  int ierr;
  // Highest node index stored per type. Stores can only raise it; DropAll sets it back to 0.
  int maxspvindex[2];
  // Maps a node index to its NodeRecord.
  vsy_HashTable* table;
  int icid;
  char* name;
};

namespace vis_icase_file {

using vsy_record::report;
using vsy_record::reportInt;

// Handed to EmptyTable to release each record: both value arrays must go before the record that
// points to them.
void FreeRecord(void* data)
{
  auto* r = static_cast<NodeRecord*>(data);
  if (!r) return;
  vsy_Free(r->values[0]);
  vsy_Free(r->values[1]);
  vsy_Free(r);
}

// The maxima are reset together with the records, because vis_ICaseExist and vis_ICaseSPVMax
// answer from them without looking at the table.
void DropAll(vis_ICase* p)
{
  p->maxspvindex[0] = p->maxspvindex[1] = 0;
  vis_case::EmptyTable(p->table, FreeRecord);
}

// Runs before a store changes anything, so a rejected call leaves the case as it was. One bad tag
// rejects the whole call.
bool Check(vis_ICase* p, const char* fn, int type, int ntags, const int* tags)
{
  if (type < 1 || type > 2) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return false;
  }
  if (ntags < 1) {
    reportInt(p, fn, SYS_ERROR_VALUE, "ntags= %d", ntags);
    return false;
  }
  for (int k = 0; k < ntags; ++k) {
    // Tag 31 uses bit 30, the highest below the sign bit of a 32-bit int mask.
    if (tags[k] < 1 || tags[k] > 31) {
      reportInt(p, fn, SYS_ERROR_ENUM, "tag= %d", tags[k]);
      return false;
    }
  }
  return true;
}

int Bits(int mask)
{
  int n = 0;
  for (int t = 0; t < 31; ++t) n += (mask >> t) & 1;
  return n;
}

// The held tags of one type in ascending order with their values.
int Read(const NodeRecord* r, int k, int* tags, double* values)
{
  // n is both the number of tags found and the position in the packed array, since the values
  // follow ascending tag order. Either output may be null when it is not wanted.
  int n = 0;
  for (int t = 1; t <= r->hightag[k]; ++t) {
    if (!(r->mask[k] & (1 << (t - 1)))) continue;
    if (tags) tags[n] = t;
    if (values) values[n] = r->values[k][n];
    ++n;
  }
  return n;
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

vis_ICase* vis_ICaseBegin(void)
{
  auto* p = static_cast<vis_ICase*>(vsy_Malloc(sizeof(vis_ICase)));
  vis_ICaseConstruct(p);
  // A failed allocation has already been reported by the constructor and falls through to return
  // null. Without a table the record is useless, and as it owns nothing else yet, freeing it is
  // enough.
  if (p && !p->table) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

// Expects raw storage: the fields are cleared without releasing anything, so calling it on a case
// in use would lose its table and name.
void vis_ICaseConstruct(vis_ICase* p)
{
  if (!p) {
    vsy_ErrorReport("ICase", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->name = nullptr;
  p->table = vsy_HashTableBegin();
  if (p->table) vsy_HashTableDef(p->table, 0);
}

void vis_ICaseDestruct(vis_ICase* p)
{
  // The records must be freed while the table can still reach them; ending the table comes second.
  DropAll(p);
  vsy_HashTableEnd(p->table);
  p->table = nullptr;
  vsy_Free(p->name);
  p->name = nullptr;
}

void vis_ICaseEnd(vis_ICase* p)
{
  if (!p) return;
  vis_ICaseDestruct(p);
  vsy_Free(p);
}

int vis_ICaseError(vis_ICase* p)
{
  return vsy_record::takeError(p);
}

// Merges into what the node holds: new tags are added, held ones overwritten, others kept. If a
// tag is repeated in one call, its last value wins.
void vis_ICaseSetSPVdv(vis_ICase* p, int index, int type, int ntags, const int* tags,
                       const double* values)
{
  const char* fn = "vis_ICaseSetSPVdv";
  if (!Check(p, fn, type, ntags, tags)) return;
  auto* r = vis_case::Find<NodeRecord>(p->table, index);
  if (!r) {
    r = static_cast<NodeRecord*>(vsy_Malloc(sizeof(NodeRecord)));
    if (!r) return report(p, fn, SYS_ERROR_MEMORY, "");
    // The zeroed record enters the table before it has values. A count of 0 is a normal state,
    // also for a node with values of just one type, and readers skip it.
    std::memset(r, 0, sizeof *r);
    r->values[0] = r->values[1] = nullptr;
    vsy_HashTableInsert(p->table, index, r);
  }
  const int k = type - 1;
  if (index > p->maxspvindex[k]) p->maxspvindex[k] = index;
  // Spread what is held over one slot per tag, merge the new values in,
  // then pack again in tag order.
  double slot[31] = {0};
  int mask = r->mask[k], high = r->hightag[k];
  // Suppose tags 2 and 5 are held and tag 3 is stored. The old values go to slot[1] and slot[4],
  // the new one to slot[2], and the packing below writes them back as tags 2, 3, 5.
  for (int t = 1, n = 0; t <= high; ++t)
    if (mask & (1 << (t - 1))) slot[t - 1] = r->values[k][n++];
  for (int q = 0; q < ntags; ++q) {
    const int t = tags[q];
    slot[t - 1] = values[q];
    mask |= 1 << (t - 1);
    if (t > high) high = t;
  }
  const int count = Bits(mask);
  // Tags are only added here, so a different count means a larger array. Overwriting held tags
  // needs no allocation.
  if (count != r->count[k]) {
    auto* grown = static_cast<double*>(vsy_Realloc(r->values[k], sizeof(double) * size_t(count)));
    if (!grown) return report(p, fn, SYS_ERROR_MEMORY, "");
    r->values[k] = grown;
  }
  // Mask, high tag and count change only once the array is large enough, so a failed reallocation
  // leaves the old values readable.
  r->mask[k] = mask;
  r->hightag[k] = high;
  r->count[k] = count;
  for (int t = 1, n = 0; t <= high; ++t)
    if (mask & (1 << (t - 1))) r->values[k][n++] = slot[t - 1];
}

void vis_ICaseSetSPV(vis_ICase* p, int index, int type, int ntags, const int* tags,
                     const float* values)
{
  // Checked here as well because ntags sizes the buffer, and so that errors carry the name of this
  // function.
  if (!Check(p, "vis_ICaseSetSPV", type, ntags, tags)) return;
  // At most 31 distinct tags, but a call may repeat some.
  double buf[64];
  double* d = ntags <= 64 ? buf : static_cast<double*>(vsy_Malloc(sizeof(double) * size_t(ntags)));
  if (!d) return report(p, "vis_ICaseSetSPV", SYS_ERROR_MEMORY, "");
  for (int q = 0; q < ntags; ++q) d[q] = values[q];
  vis_ICaseSetSPVdv(p, index, type, ntags, tags, d);
  if (d != buf) vsy_Free(d);
}

// A node without a record gives a count of 0. An invalid type is reported and leaves the outputs
// unwritten. tags and values may be null, ntags may not.
void vis_ICaseSPVdv(vis_ICase* p, int index, int type, int* ntags, int* tags, double* values)
{
  if (type < 1 || type > 2) return reportInt(p, "vis_ICaseSPVdv", SYS_ERROR_ENUM, "type= %d", type);
  const auto* r = vis_case::Find<NodeRecord>(p->table, index);
  *ntags = r ? Read(r, type - 1, tags, values) : 0;
}

void vis_ICaseSPV(vis_ICase* p, int index, int type, int* ntags, int* tags, float* values)
{
  if (type < 1 || type > 2) return reportInt(p, "vis_ICaseSPV", SYS_ERROR_ENUM, "type= %d", type);
  // A node holds at most 31 distinct tags per type, so this is large enough for any read.
  double d[31];
  vis_ICaseSPVdv(p, index, type, ntags, tags, d);
  for (int q = 0; q < *ntags; ++q) values[q] = float(d[q]);
}

void vis_ICaseSPVMax(vis_ICase* p, int type, int* max)
{
  if (type < 1 || type > 2)
    return reportInt(p, "vis_ICaseSPVMax", SYS_ERROR_ENUM, "Invalid type= %d", type);
  *max = p->maxspvindex[type - 1];
}

// Counts the nodes that hold at least one value of the type. An invalid type gives 0 without a
// report, unlike in the other queries by type.
void vis_ICaseSPVNum(vis_ICase* p, int type, int* num)
{
  *num = 0;
  if (type < 1 || type > 2) return;
  for (int key : vis_case::Keys(p->table))
    if (vis_case::Find<NodeRecord>(p->table, key)->count[type - 1] > 0) ++*num;
}

// Lists 1 for initial values and 2 for rates, in that order; types needs room for two entries.
void vis_ICaseSPVType(vis_ICase* p, int index, int* ntypes, int* types)
{
  *ntypes = 0;
  const auto* r = vis_case::Find<NodeRecord>(p->table, index);
  if (!r) return;
  for (int k = 0; k < 2; ++k)
    if (r->count[k] > 0) types[(*ntypes)++] = k + 1;
}

void vis_ICaseSPVUseTag(vis_ICase* p, int type, int* ntags, int* tags)
{
  if (type < 1 || type > 2)
    return reportInt(p, "vis_ICaseSPVUseTag", SYS_ERROR_ENUM, "Invalid type= %d", type);
  // Union of the tag masks of all nodes. Masks 5 and 2 combine to 7, which lists tags 1, 2 and 3.
  // The caller's array may need 31 entries.
  int used = 0;
  for (int key : vis_case::Keys(p->table))
    used |= vis_case::Find<NodeRecord>(p->table, key)->mask[type - 1];
  *ntags = 0;
  for (int t = 1; t <= 31; ++t)
    if (used & (1 << (t - 1))) tags[(*ntags)++] = t;
}

void vis_ICaseExist(vis_ICase* p, int* flag)
{
  *flag = p->maxspvindex[0] != 0 || p->maxspvindex[1] != 0;
}

// Sets to 1 the index of each node that has a record and lies in source, or of all such nodes when
// source is null. Other members of group are not reset here.
void vis_ICaseNodeGroup(vis_ICase* p, vis_Group* source, vis_Group* group)
{
  if (source && !vis_case::GroupIs(source, 1, -1))
    return report(p, "vis_ICaseNodeGroup", SYS_ERROR_VALUE, "");
  for (int key : vis_case::Keys(p->table))
    if (!source || vis_case::GroupValue(source, key)) vis_GroupSetIndex(group, key, 1);
}

// Drops the values but keeps the id and the name.
void vis_ICaseClear(vis_ICase* p)
{
  DropAll(p);
}

void vis_ICaseSetId(vis_ICase* p, int icid)
{
  p->icid = icid;
}

void vis_ICaseGetId(vis_ICase* p, int* icid)
{
  *icid = p->icid;
}

void vis_ICaseSetName(vis_ICase* p, const char* name)
{
  vis_case::SetName(p, "vis_ICaseSetName", name);
}

void vis_ICaseGetName(vis_ICase* p, char* name)
{
  vis_case::GetName(p->name, name);
}

void vis_ICasePrint(vis_ICase* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n ICase Object:\n");
  vsy_CFormatPrint(vsy_GetPrintFile(), " ierr        = %d\n", p->ierr);
  for (int k = 0; k < 2; ++k)
    vsy_CFormatPrint(vsy_GetPrintFile(), " maxspvindex[%d] = %d\n", k, p->maxspvindex[k]);
  vsy_CFormatPrint(vsy_GetPrintFile(), " icid        = %d\n", p->icid);
  if (p->name)
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = %s\n", p->name);
  else
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = NULL\n");
  for (int key : vis_case::Keys(p->table)) {
    const auto* r = vis_case::Find<NodeRecord>(p->table, key);
    for (int k = 0; k < 2; ++k) {
      if (r->count[k] == 0) continue;
      vsy_CFormatPrint(vsy_GetPrintFile(), "index,type %d %d\n", key, k + 1);
      // Sized for the 31 tags a node can hold per type, as Read checks no length.
      int tags[31];
      double values[31];
      const int n = Read(r, k, tags, values);
      for (int q = 0; q < n; ++q)
        vsy_CFormatPrint(vsy_GetPrintFile(),
                         k == 0 ? " tag= %d, dof %f\n" : " tag= %d, dofdot %f\n", tags[q],
                         values[q]);
    }
  }
}

}  // extern "C"

}  // namespace vis_icase_file
