// The selection commands of ANSYS input, one body for every reader of them.
#include "vdm/vdm_ANSSelect.h"

#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"

#include <cstring>

extern "C" {

void vdm_ANSSelectRange(vis_Group* group, vis_IdTran* ids, int count, long long first,
                        long long last, long long step)
{
  if (step <= 0 || last < first) return;
  // A short range is looked up number by number; a long one (or one wider
  // than the model) walks the model once instead.
  if ((last - first) / step < count) {
    for (long long n = first; n <= last; n += step) {
      if (n < INT32_MIN || n > INT32_MAX) continue;
      int index = 0;
      vis_IdTranIndex(ids, int(n), &index);
      if (index > 0 && index <= count) vis_GroupSetIndex(group, index, 1);
    }
    return;
  }
  for (int i = 1; i <= count; ++i) {
    int id = 0;
    vis_IdTranGetId(ids, i, &id);
    if (id >= first && id <= last && (id - first) % step == 0) vis_GroupSetIndex(group, i, 1);
  }
}

int vdm_ANSSelectApply(const vdm_ANSSelectCmd* cmd, vis_Group* group, vis_IdTran* ids, int total,
                       int enttype, vis_Connect* connect, vdm_ANSSelectFindFn find, void* data)
{
  if (total <= 0) return VDM_ANSSELECT_NOENTITIES;
  const char* type = cmd->type;
  const char* own = enttype == 1 ? "NODE" : "ELEM";
  const char* item = cmd->item && cmd->item[0] ? cmd->item : own;
  const long long first = cmd->first;
  const long long last = cmd->last == 0 ? first : cmd->last;
  const long long step = cmd->step == 0 ? 1 : cmd->step;
  const bool change = std::strcmp(type, "S") == 0 || std::strcmp(type, "R") == 0 ||
                      std::strcmp(type, "A") == 0 || std::strcmp(type, "U") == 0;
  if (!change) {
    if (std::strcmp(type, "ALL") == 0) {
      vis_GroupAll(group);
    } else if (std::strcmp(type, "NONE") == 0) {
      vis_GroupClear(group);
    } else if (std::strncmp(type, "INVE", 4) == 0) {
      // The complement over every entity, as the command means: emptying
      // the selection would make every later component wrong.
      vis_GroupComplement(group);
    } else if (std::strcmp(type, "STAT") != 0) {
      return VDM_ANSSELECT_BADTYPE;
    }
    return vis_GroupError(group) ? VDM_ANSSELECT_MEMORY : VDM_ANSSELECT_DONE;
  }
  const bool byid = std::strcmp(item, own) == 0;
  const bool attr =
      enttype == 4 && (std::strcmp(item, "MAT") == 0 || std::strcmp(item, "TYPE") == 0);
  if (!byid && !attr) return VDM_ANSSELECT_BADITEM;
  vis_IdTran* named = nullptr;
  if (byid && first == 0) {
    named = find ? find(data, enttype == 1, cmd->comp ? cmd->comp : "") : nullptr;
    if (!named) return VDM_ANSSELECT_NOCOMP;
  }
  vis_Group* items = vis_GroupBegin();
  if (!items) return VDM_ANSSELECT_MEMORY;
  vis_GroupDef(items, total, enttype, 0);
  if (named) {
    int n = 0;
    vis_IdTranInq(named, &n);
    for (int i = 1; i <= n; ++i) {
      int index = 0;
      vis_IdTranGetId(named, i, &index);
      if (index >= 1 && index <= total) vis_GroupSetIndex(items, index, 1);
    }
  } else if (byid) {
    vdm_ANSSelectRange(items, ids, total, first, last, step);
  } else {
    const int assoc = std::strcmp(item, "MAT") == 0 ? 1 : 8;
    for (int e = 1; e <= total; ++e) {
      int v = 0;
      vis_ConnectElemAssoc(connect, assoc, 1, &e, &v);
      if (step > 0 && v >= first && v <= last && (v - first) % step == 0)
        vis_GroupSetIndex(items, e, 1);
    }
  }
  // S replaces, R keeps the selected ones among the items, A adds, U
  // removes.
  const int oper = type[0] == 'S' ? 1 : type[0] == 'R' ? 4 : type[0] == 'A' ? 2 : 3;
  vis_GroupBoolean(group, oper, items);
  const bool bad = vis_GroupError(items) || vis_GroupError(group);
  vis_GroupEnd(items);
  return bad ? VDM_ANSSELECT_MEMORY : VDM_ANSSELECT_DONE;
}

}  // extern "C"
