// Contact and cyclic symmetry cards: BCPARA's ERROR tolerance, BCBODY and
// BCPROP kept as property sets by their ids, CYSYM's number of sectors on
// the model's global properties.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"

#include <cstring>

namespace {

constexpr const char* kNasContactFn = "vdm_NASFil_ReadBULKDATA";

// A property set stored under id (one already there is replaced).
vsy_PropSet* NasContactSet(vdm_NASFil* p, vsy_HashTable* table, int id)
{
  vsy_PropSet* set = vsy_PropSetBegin();
  if (!set) {
    vdm_LibFrameFail(&p->frame, kNasContactFn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  void* old = nullptr;
  vsy_HashTableLookup(table, id, &old);
  vsy_PropSetEnd(static_cast<vsy_PropSet*>(old));
  vsy_HashTableInsert(table, id, set);
  return set;
}

}  // namespace

extern "C" {

void vdm_NASFil_ssCYSYM(vdm_NASFil* p)
{
  vis_GPropSetValuei(p->gprop, 10, vdm_NASFilioFieldInt(p->reader, 0));
}

void vdm_NASFil_ssBCPARA(vdm_NASFil* p)
{
  for (int k = 1; !vdm_NASFilioFieldBlank(p->reader, k); k += 2)
    if (std::strstr(vdm_NASFilioFieldText(p->reader, k), "ERROR"))
      p->bcparaerror = vdm_NASFilioFieldReal(p->reader, k + 1);
}

void vdm_NASFil_ssBCBODY(vdm_NASFil* p)
{
  vsy_PropSet* set = NasContactSet(p, p->bcbodies, vdm_NASFilioFieldInt(p->reader, 0));
  if (!set) return;
  vsy_PropSetString(set, "dim", vdm_NASFilioFieldText(p->reader, 1));
  vsy_PropSetString(set, "behav", vdm_NASFilioFieldText(p->reader, 2));
  vsy_PropSetInteger(set, "bsid", vdm_NASFilioFieldInt(p->reader, 3));
  p->numbcbody += 1;
}

void vdm_NASFil_ssBCPROP(vdm_NASFil* p)
{
  int pids[10] = {}, n = 0;
  for (int f = 1; !vdm_NASFilioFieldBlank(p->reader, f); ++f) {
    if (vdm_NASFilioFieldNoDigit(p->reader, f)) continue;
    if (n < 10) pids[n++] = vdm_NASFilioFieldInt(p->reader, f);
  }
  vsy_PropSet* set = NasContactSet(p, p->bcprops, vdm_NASFilioFieldInt(p->reader, 0));
  if (!set) return;
  vsy_PropSetString(set, "com", "BCPROP");
  vsy_PropSetIntegerv(set, "pid", n, pids);
  p->numbcprop += 1;
}

}  // extern "C"
