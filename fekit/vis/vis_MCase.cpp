// Multipoint constraints of a solver model: numbered equations and
// two-node connections.
#include "vis/vis_MCase.h"

#include "vis/vis_Case_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <cstring>

namespace vis_mcase_file {

// One constraint. Equations (type 1) carry tags and coefficients too; the
// arrays hold room for the nterms the record was made with.
struct MPC {
  // 1 is an equation, 2 to 5 are two-node connections.
  int type;
  // Terms in use; after a shorter equation has been stored over a longer one the arrays have room
  // for more.
  int nterms;
  int* nodes;
  // Null for connections, as is coefs, so readers must test the type first.
  int* tags;
  double* coefs;
  double rhs;
};

}  // namespace vis_mcase_file

// The model's constraints, held in a table keyed by index from 1. The table's records belong to
// this object and are released through FreeMPC.
struct vis_MCase {
  int ierr;
  // Highest index and largest term count stored since the last clear. Deleting a constraint does
  // not lower them, so they are upper bounds, fit for sizing arrays.
  int maxmpcindex;
  int maxmpcterms;
  // Raised when a nonzero right-hand side is stored and reset only by a clear, so it is an upper
  // bound too, not an exact count.
  int maxrhs;
  vsy_HashTable* table;
  int mpid;
  char* name;
};

namespace vis_mcase_file {

using vsy_record::report;
using vsy_record::reportInt;

// Nodes of each type; equations take any positive count.
constexpr int kConNodes[6] = {0, 0, 2, 2, 2, 2};

// Takes void* because DropAll hands it over as the callback that releases records. MPCBegin also
// uses it for a record that is only partly built.
void FreeMPC(void* data)
{
  auto* r = static_cast<MPC*>(data);
  if (!r) return;
  vsy_Free(r->nodes);
  vsy_Free(r->tags);
  vsy_Free(r->coefs);
  vsy_Free(r);
}

MPC* MPCBegin(int type, int nterms)
{
  auto* r = static_cast<MPC*>(vsy_Malloc(sizeof(MPC)));
  if (!r) return nullptr;
  *r = MPC{type, nterms, nullptr, nullptr, nullptr, 0.0};
  // The three pointers were set to null above, so a failure at any allocation leaves FreeMPC no
  // indeterminate pointer.
  r->nodes = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(nterms)));
  bool ok = r->nodes != nullptr;
  if (ok && type == 1) {
    r->tags = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(nterms)));
    r->coefs = static_cast<double*>(vsy_Malloc(sizeof(double) * size_t(nterms)));
    ok = r->tags && r->coefs;
  }
  if (!ok) {
    FreeMPC(r);
    vsy_ErrorReport("vis_MCase_MPCBegin", SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  return r;
}

// The shared part of every store: checks, finds or makes the record and
// fills its nodes and tags. NULL after a reported failure.
MPC* Store(vis_MCase* p, const char* fn, int index, int type, int count, const int* nodes,
           const int* tags)
{
  // All checks come before the first change, so a refused call leaves the stored constraint and
  // the bounds as they were.
  if (index < 1) {
    reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
    return nullptr;
  }
  if (count < 1) {
    reportInt(p, fn, SYS_ERROR_VALUE, "nterms= %d", count);
    return nullptr;
  }
  // Connections pass null tags, which must not be read.
  if (type == 1) {
    for (int k = 0; k < count; ++k) {
      if (tags[k] < 1 || tags[k] > 31) {
        reportInt(p, fn, SYS_ERROR_ENUM, "tag= %d", tags[k]);
        return nullptr;
      }
    }
  }
  // No stored index exceeds the bound, so a higher one needs no lookup.
  MPC* old = index <= p->maxmpcindex ? vis_case::Find<MPC>(p->table, index) : nullptr;
  MPC* r = old;
  // A record is reused when the type matches and the count fits. Storing 3 terms over 5 reuses it;
  // 4 terms after that make a new one, since nterms is now 3. The old record is not freed yet, so
  // it survives a failed allocation.
  if (!old || old->type != type || old->nterms < count) {
    r = MPCBegin(type, count);
    if (!r) {
      report(p, fn, SYS_ERROR_MEMORY, "");
      return nullptr;
    }
  }
  std::memcpy(r->nodes, nodes, sizeof(int) * size_t(count));
  if (type == 1) std::memcpy(r->tags, tags, sizeof(int) * size_t(count));
  r->type = type;
  r->nterms = count;
  if (index > p->maxmpcindex) p->maxmpcindex = index;
  if (count > p->maxmpcterms) p->maxmpcterms = count;
  // The table receives the new record before the old one is freed, so the key is not left pointing
  // at released memory.
  vsy_HashTableInsert(p->table, index, r);
  if (old && old != r) FreeMPC(old);
  return r;
}

// Store has made sure of a type 1 record with room for nterms coefficients, so they can be copied
// without a further check. Floats are widened to double here, the one stored precision.
template <typename T>
void SetMPC(vis_MCase* p, const char* fn, int index, int nterms, const int* nodes, const int* tags,
            const T* coefs, double rhs)
{
  MPC* r = Store(p, fn, index, 1, nterms, nodes, tags);
  if (!r) return;
  for (int k = 0; k < nterms; ++k) r->coefs[k] = coefs[k];
  r->rhs = rhs;
  // Written as a negated equality so that a NaN counts as nonzero.
  if (!(rhs == 0.0)) ++p->maxrhs;
}

void SetRHS(vis_MCase* p, const char* fn, int index, double rhs)
{
  if (index < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  MPC* r = vis_case::Find<MPC>(p->table, index);
  if (!r) return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  // Only a change from zero to nonzero counts: 0 to 5 adds one, 5 to 7 adds nothing.
  if (r->rhs == 0.0 && !(rhs == 0.0)) ++p->maxrhs;
  r->rhs = rhs;
}

// The constraint at index after the index check; NULL when there is none
// or the index was refused.
MPC* At(vis_MCase* p, const char* fn, int index, bool* refused)
{
  *refused = index < 1;
  if (*refused) {
    reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
    return nullptr;
  }
  return vis_case::Find<MPC>(p->table, index);
}

// A refused index leaves every output untouched; an index without a constraint sets only nterms,
// to 0. The caller's arrays need nterms entries, which the term bound from vis_MCaseInq covers.
template <typename T>
void ReadMPC(vis_MCase* p, const char* fn, int index, int* nterms, int* nodes, int* tags, T* coefs,
             T* rhs)
{
  bool refused = false;
  const MPC* r = At(p, fn, index, &refused);
  if (refused) return;
  *nterms = r ? r->nterms : 0;
  if (!r) return;
  for (int k = 0; k < r->nterms; ++k) {
    nodes[k] = r->nodes[k];
    // Connections have no tag or coefficient arrays, so zeros are given instead.
    tags[k] = r->type == 1 ? r->tags[k] : 0;
    coefs[k] = r->type == 1 ? T(r->coefs[k]) : T(0);
  }
  *rhs = r->type == 1 ? T(r->rhs) : T(0);
}

// Releases the constraints and resets the bounds, but keeps the id, the name and the table itself
// for further use.
void DropAll(vis_MCase* p)
{
  p->maxmpcindex = p->maxmpcterms = p->maxrhs = 0;
  vis_case::EmptyTable(p->table, FreeMPC);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

vis_MCase* vis_MCaseBegin(void)
{
  auto* p = static_cast<vis_MCase*>(vsy_Malloc(sizeof(vis_MCase)));
  // Called even for a null pointer, since the constructor is what reports the failed allocation.
  vis_MCaseConstruct(p);
  // The constructor returns nothing, so a null table is the sign that it failed. Nothing else is
  // held at that point, and freeing the block is enough.
  if (p && !p->table) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

// Also serves storage supplied by the caller. It overwrites every field without releasing
// anything, so an object in use must be destructed first.
void vis_MCaseConstruct(vis_MCase* p)
{
  if (!p) {
    vsy_ErrorReport("MCase", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->name = nullptr;
  p->table = vsy_HashTableBegin();
  if (p->table) vsy_HashTableDef(p->table, 0);
}

// The records go first, because they are reached through the table that is ended next. The block
// itself is left to vis_MCaseEnd or to the caller who supplied it.
void vis_MCaseDestruct(vis_MCase* p)
{
  DropAll(p);
  vsy_HashTableEnd(p->table);
  p->table = nullptr;
  vsy_Free(p->name);
  p->name = nullptr;
}

void vis_MCaseEnd(vis_MCase* p)
{
  if (!p) return;
  vis_MCaseDestruct(p);
  vsy_Free(p);
}

int vis_MCaseError(vis_MCase* p)
{
  return vsy_record::takeError(p);
}

void vis_MCaseSetMPCdv(vis_MCase* p, int index, int nterms, const int* nodes, const int* tags,
                       const double* coefs, double rhs)
{
  SetMPC(p, "vis_MCaseSetMPCdv", index, nterms, nodes, tags, coefs, rhs);
}

void vis_MCaseSetMPC(vis_MCase* p, int index, int nterms, const int* nodes, const int* tags,
                     const float* coefs, float rhs)
{
  SetMPC(p, "vis_MCaseSetMPC", index, nterms, nodes, tags, coefs, rhs);
}

void vis_MCaseSetRHSdv(vis_MCase* p, int index, double rhs)
{
  SetRHS(p, "vis_MCaseSetRHSdv", index, rhs);
}

void vis_MCaseSetRHS(vis_MCase* p, int index, float rhs)
{
  SetRHS(p, "vis_MCaseSetRHS", index, rhs);
}

void vis_MCaseSetCon(vis_MCase* p, int index, int type, const int* nodes)
{
  const char* fn = "vis_MCaseSetCon";
  if (index < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  // Must come before kConNodes is indexed with the type, as that array ends at 5. Type 1 is
  // refused because an equation needs tags and coefficients.
  if (type < 2 || type > 5) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "index= %d, type= %d", index, type);
    return report(p, fn, SYS_ERROR_ENUM, msg);
  }
  Store(p, fn, index, type, kConNodes[type], nodes, nullptr);
}

// An index without a constraint is passed over silently. The record leaves the table before it is
// freed, and the bounds stay as they are.
void vis_MCaseDel(vis_MCase* p, int index)
{
  bool refused = false;
  MPC* r = At(p, "vis_MCaseDel", index, &refused);
  if (!r) return;
  vsy_HashTableRemove(p->table, index);
  FreeMPC(r);
}

void vis_MCaseInq(vis_MCase* p, int* maxindex, int* maxterms, int* maxrhs)
{
  *maxindex = p->maxmpcindex;
  *maxterms = p->maxmpcterms;
  *maxrhs = p->maxrhs;
}

void vis_MCaseNum(vis_MCase* p, int index, int* nterms)
{
  bool refused = false;
  const MPC* r = At(p, "vis_MCaseNum", index, &refused);
  if (!refused) *nterms = r ? r->nterms : 0;
}

void vis_MCaseType(vis_MCase* p, int index, int* type)
{
  bool refused = false;
  const MPC* r = At(p, "vis_MCaseType", index, &refused);
  if (!refused) *type = r ? r->type : 0;
}

void vis_MCaseMPCdv(vis_MCase* p, int index, int* nterms, int* nodes, int* tags, double* coefs,
                    double* rhs)
{
  ReadMPC(p, "vis_MCaseMPCdv", index, nterms, nodes, tags, coefs, rhs);
}

void vis_MCaseMPC(vis_MCase* p, int index, int* nterms, int* nodes, int* tags, float* coefs,
                  float* rhs)
{
  ReadMPC(p, "vis_MCaseMPC", index, nterms, nodes, tags, coefs, rhs);
}

// Works for equations too, giving type 1 and their nodes without tags or coefficients, so nodes
// needs room for nterms entries rather than just two.
void vis_MCaseCon(vis_MCase* p, int index, int* type, int* nterms, int* nodes)
{
  bool refused = false;
  const MPC* r = At(p, "vis_MCaseCon", index, &refused);
  if (refused) return;
  *type = r ? r->type : 0;
  *nterms = r ? r->nterms : 0;
  if (r) std::memcpy(nodes, r->nodes, sizeof(int) * size_t(r->nterms));
}

// Judged by the index bound, not by the number of records present.
void vis_MCaseExist(vis_MCase* p, int* flag)
{
  *flag = p->maxmpcindex != 0;
}

void vis_MCaseClear(vis_MCase* p)
{
  DropAll(p);
}

void vis_MCaseAdd(vis_MCase* p, vis_MCase* from)
{
  // The loop below inserts into p while it walks the keys of from, so the two must be different
  // objects.
  if (from == p) return report(p, "vis_MCaseAdd", SYS_ERROR_OPERATION, "Cannot add to itself");
  // Appended constraints are renumbered without gaps after p's highest index: if that is 10,
  // constraints 2 and 7 of from take 11 and 12. Going through the setters copies the data and
  // updates p's bounds, and from keeps its own records.
  int next = p->maxmpcindex + 1;
  for (int key : vis_case::Keys(from->table)) {
    const MPC* r = vis_case::Find<MPC>(from->table, key);
    if (r->type == 1)
      vis_MCaseSetMPCdv(p, next, r->nterms, r->nodes, r->tags, r->coefs, r->rhs);
    else
      vis_MCaseSetCon(p, next, r->type, r->nodes);
    ++next;
  }
}

void vis_MCaseSetId(vis_MCase* p, int mpid)
{
  p->mpid = mpid;
}

void vis_MCaseGetId(vis_MCase* p, int* mpid)
{
  *mpid = p->mpid;
}

void vis_MCaseSetName(vis_MCase* p, const char* name)
{
  vis_case::SetName(p, "vis_MCaseSetName", name);
}

void vis_MCaseGetName(vis_MCase* p, char* name)
{
  vis_case::GetName(p->name, name);
}

void vis_MCasePrint(vis_MCase* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n MCase Object:\n");
  vsy_CFormatPrint(vsy_GetPrintFile(), " ierr        = %d\n", p->ierr);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxmpcindex = %d\n", p->maxmpcindex);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxmpcterms = %d\n", p->maxmpcterms);
  vsy_CFormatPrint(vsy_GetPrintFile(), " maxrhs      = %d\n", p->maxrhs);
  vsy_CFormatPrint(vsy_GetPrintFile(), " mpid        = %d\n", p->mpid);
  if (p->name)
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = %s\n", p->name);
  else
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = NULL\n");
  // The index printed is the table key; terms and nodes are numbered from 1, although the arrays
  // start at 0.
  for (int key : vis_case::Keys(p->table)) {
    const MPC* r = vis_case::Find<MPC>(p->table, key);
    if (r->type == 1) {
      vsy_CFormatPrint(vsy_GetPrintFile(), "index= %d, nterms= %d, rhs= %f\n", key, r->nterms,
                       r->rhs);
      for (int k = 0; k < r->nterms; ++k)
        vsy_CFormatPrint(vsy_GetPrintFile(), " term= %d, ix= %d, ig= %d, c= %f\n", k + 1,
                         r->nodes[k], r->tags[k], r->coefs[k]);
    } else {
      vsy_CFormatPrint(vsy_GetPrintFile(), "index= %d, type= %d, nterms= %d\n", key, r->type,
                       r->nterms);
      for (int k = 0; k < r->nterms; ++k)
        vsy_CFormatPrint(vsy_GetPrintFile(), " node= %d, ix= %d\n", k + 1, r->nodes[k]);
    }
  }
}

}  // extern "C"

}  // namespace vis_mcase_file
