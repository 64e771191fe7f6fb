// Node sets and constraint cards of the bulk data: SET1 lists, single-point
// constraints straight into restraint cases (SPC, SPC1, SPCD, SUPORT) and
// multipoint constraint equations into MPC cases, initial displacements and
// velocities into initial-condition cases. SPCADD and MPCADD are
// captured by the reading pass and combined at Open.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MCase.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kNasConsFn = "vdm_NASFil_ReadBULKDATA";

int NasConsInt(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldInt(p->reader, field);
}

bool NasConsBlank(vdm_NASFil* p, int field)
{
  return vdm_NASFilioFieldBlank(p->reader, field) != 0;
}

// The restraint or MPC case of a set id, made on its first use.
template <typename Case>
Case* NasConsCase(vdm_NASFil* p, vsy_HashTable* table, int sid, Case* (*begin)(),
                  void (*end)(Case*))
{
  Case* c = vsy_hashtable::FindOrMake(table, sid, begin, end);
  if (!c) vdm_LibFrameFail(&p->frame, kNasConsFn, SYS_ERROR_MEMORY, "");
  return c;
}

vis_RCase* NasConsRCase(vdm_NASFil* p, int sid)
{
  return NasConsCase(p, p->rcases, sid, vis_RCaseBegin, vis_RCaseEnd);
}

vis_ICase* NasConsICase(vdm_NASFil* p, int sid)
{
  return NasConsCase(p, p->icases, sid, vis_ICaseBegin, vis_ICaseEnd);
}

vis_MCase* NasConsMCase(vdm_NASFil* p, int sid)
{
  vis_MCase* mc = NasConsCase(p, p->mcases, sid, vis_MCaseBegin, vis_MCaseEnd);
  if (mc) vis_MCaseSetId(mc, sid);
  return mc;
}

// The ids a card lists from field first: a range when the next field says
// THRU, else the fields up to the first blank one (at most count of them).
void NasConsIds(vdm_NASFil* p, const char* card, int first, int count, std::vector<int>& ids)
{
  ids.clear();
  if (std::strstr(vdm_NASFilioFieldText(p->reader, first + 1), "THRU")) {
    const int a = NasConsInt(p, first), b = NasConsInt(p, first + 2);
    if (!vdm_NASFil_ThruRange(p, card, first, a, b)) return;
    for (int id = a;; ++id) {
      ids.push_back(id);
      if (id == b) break;
    }
    return;
  }
  for (int f = first; f < first + count && !NasConsBlank(p, f); ++f)
    ids.push_back(NasConsInt(p, f));
}

}  // namespace

extern "C" {

int vdm_NASFil_ThruRange(vdm_NASFil* p, const char* card, int field, int first, int last)
{
  if (last >= first && double(last) - double(first) < VDM_NASFIL_MAXTHRU) return 1;
  char path[VDM_NASFIL_PATH];
  vdm_NASFilioCardPath(p->reader, path);
  char msg[96 + VDM_NASFIL_PATH];
  vsy_CFormatString(msg, sizeof msg, "%s range skipped, %d THRU %d, line= %d, filename= %s", card,
                    first, last, vdm_NASFilioFieldLine(p->reader, field),
                    path[0] ? path : p->filename);
  vsy_ErrorReport(kNasConsFn, std::strcmp(card, "SET1") == 0 ? SYS_ERROR_NONE : SYS_ERROR_VALUE,
                  msg);
  return 0;
}

void vdm_NASFil_ssSET1(vdm_NASFil* p)
{
  const int sid = NasConsInt(p, 0);
  void* data = nullptr;
  vsy_HashTableLookup(p->sets, sid, &data);
  auto* set = static_cast<vis_IdTran*>(data);
  if (!set) {
    set = vis_IdTranBegin();
    if (!set) return vdm_LibFrameFail(&p->frame, kNasConsFn, SYS_ERROR_MEMORY, "");
    vsy_HashTableInsert(p->sets, sid, set);
    p->numset += 1;
  }
  // a later SET1 of the same id replaces the list (Clear would keep its count)
  vis_IdTranDef(set, 0);
  vis_IdTranSetType(set, SYS_NODE);
  std::vector<int> ids;
  // a SET1 list runs on over its continuation lines
  NasConsIds(p, "SET1", 1, vdm_NASFilioGetNumFields(p->reader) - 1, ids);
  for (int id : ids) vis_IdTranAddId(set, id);
}

void vdm_NASFil_ssSPC(vdm_NASFil* p, int code)
{
  const int sid = NasConsInt(p, 0);
  if (sid < 1) return;
  vis_RCase* rc = NasConsRCase(p, sid);
  if (!rc) return;
  if (code == 1) {
    for (int k = 0; !NasConsBlank(p, 3 * k + 1); ++k)
      vdm_NASFil_SetSPC(p->nodeids, p->physics, NasConsInt(p, 3 * k + 1), NasConsInt(p, 3 * k + 2),
                        2, vdm_NASFilioFieldReal(p->reader, 3 * k + 3), rc);
    return;
  }
  const int c = NasConsInt(p, 1);
  std::vector<int> ids;
  NasConsIds(p, "SPC1", 2, vdm_NASFilioGetNumFields(p->reader) - 2, ids);
  for (int g : ids) vdm_NASFil_SetSPC(p->nodeids, p->physics, g, c, 1, 0.0, rc);
}

void vdm_NASFil_ssSPCD(vdm_NASFil* p)
{
  const int sid = NasConsInt(p, 0);
  if (sid <= 0) return;
  vis_RCase* rc = NasConsRCase(p, sid);
  if (!rc) return;
  for (int k = 0; !NasConsBlank(p, 3 * k + 1); ++k)
    vdm_NASFil_SetSPC(p->nodeids, p->physics, NasConsInt(p, 3 * k + 1), NasConsInt(p, 3 * k + 2), 2,
                      vdm_NASFilioFieldReal(p->reader, 3 * k + 3), rc);
}

void vdm_NASFil_ssSUPORT(vdm_NASFil* p)
{
  vis_RCase* rc = NasConsRCase(p, 0);
  if (!rc) return;
  for (int k = 0; !NasConsBlank(p, 2 * k); ++k)
    vdm_NASFil_SetSPC(p->nodeids, p->physics, NasConsInt(p, 2 * k), NasConsInt(p, 2 * k + 1), 2,
                      0.0, rc);
}

void vdm_NASFil_ssMPC(vdm_NASFil* p)
{
  const int sid = NasConsInt(p, 0);
  if (sid <= 0) return;
  std::vector<int> nodes, tags;
  std::vector<double> coefs;
  const auto term = [&](int at) {
    const double a = vdm_NASFilioFieldReal(p->reader, at + 2);
    if (a == 0.0) return;
    const int c = NasConsInt(p, at + 1);
    int tag = c;
    if (p->physics == 2)
      tag = 7;
    else if (c == 0)
      tag = p->physics == 1 ? 1 : 7;
    int index = 0;
    vis_IdTranIndex(p->nodeids, NasConsInt(p, at), &index);
    nodes.push_back(index > 0 ? index : 0);
    tags.push_back(tag);
    coefs.push_back(a);
  };
  for (int k = 0; !NasConsBlank(p, 8 * k + 1); ++k) {
    term(8 * k + 1);
    if (NasConsBlank(p, 8 * k + 4)) break;
    term(8 * k + 4);
  }
  if (nodes.empty()) return;
  vis_MCase* mc = NasConsMCase(p, sid);
  if (!mc) return;
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
  vis_MCaseSetMPCdv(mc, maxindex + 1, int(nodes.size()), nodes.data(), tags.data(), coefs.data(),
                    0.0);
}

void vdm_NASFil_ssTIC(vdm_NASFil* p)
{
  const int sid = NasConsInt(p, 0);
  if (sid <= 0) return;
  const int c = NasConsInt(p, 2);
  int index = 0;
  vis_IdTranIndex(p->nodeids, NasConsInt(p, 1), &index);
  // a grid the deck lacks or a component no degree of freedom has: nothing
  if (index <= 0 || c < 1 || c > 6) return vdm_NASFil_Unrecognized(p, -5);
  const double values[2] = {vdm_NASFilioFieldReal(p->reader, 3),
                            vdm_NASFilioFieldReal(p->reader, 4)};
  if (values[0] == 0.0 && values[1] == 0.0) return;
  vis_ICase* ic = NasConsICase(p, sid);
  if (!ic) return;
  for (int type = 1; type <= 2; ++type)
    if (values[type - 1] != 0.0) vis_ICaseSetSPVdv(ic, index, type, 1, &c, &values[type - 1]);
}

}  // extern "C"
