// Components of ANSYS input (CM from the selection, CMBLOCK from listed
// numbers) and the node and element selections NSEL and ESEL.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstring>

bool vdm_ANSFilFitGroup(vdm_ANSFil* lib, vis_Group* group, int count, int enttype)
{
  int n = 0, parent = 0, child = 0;
  vis_GroupInq(group, &n, &parent, &child);
  if (n == count && parent == enttype) return true;
  vis_Group* keep = vis_GroupBegin();
  if (!keep) {
    vdm_ANSFilNoMemory(lib);
    return false;
  }
  vis_GroupDef(keep, n > 0 ? n : 1, enttype, 0);
  if (n > 0 && parent == enttype) vis_GroupBoolean(keep, 1, group);
  vis_GroupDef(group, count, enttype, 0);
  vis_GroupInitIter(keep);
  for (;;) {
    int index = 0, value = 0;
    vis_GroupNextIter(keep, &index, &value);
    if (index == 0) break;
    if (index <= count) vis_GroupSetIndex(group, index, 1);
  }
  const bool ok = !vis_GroupError(keep) && !vis_GroupError(group);
  vis_GroupEnd(keep);
  if (!ok) vdm_ANSFilNoMemory(lib);
  return ok;
}

namespace {

int AnsSetsCount(vdm_ANSFil* lib, int enttype)
{
  return enttype == 1 ? lib->nodeCount : lib->elementCount;
}

}  // namespace

void vdm_ANSFilAddRange(vis_Group* group, vis_IdTran* ids, int count, long long first,
                        long long last, long long step)
{
  if (step <= 0 || last < first) return;
  if ((last - first) / step < count) {
    for (long long n = first; n <= last; n += step) {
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

namespace {

// The component of the kind under name, made (empty, numbered next) when
// absent and make is set.
vis_IdTran* AnsSetsComponent(vdm_ANSFil* lib, bool nodes, const char* name, bool make)
{
  vsy_Dictionary* byName = nodes ? lib->nodeComponentsByName : lib->elemComponentsByName;
  void* data = nullptr;
  vsy_DictionaryLookup(byName, name, &data);
  if (data || !make) return static_cast<vis_IdTran*>(data);
  vis_IdTran* comp = vis_IdTranBegin();
  if (!comp) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  vis_IdTranSetName(comp, name);
  int& count = nodes ? lib->nodeComponentCount : lib->elemComponentCount;
  vsy_HashTable* table = nodes ? lib->nodeComponents : lib->elemComponents;
  if (!vsy_hashtable::Enter(table, count + 1, comp)) {
    vis_IdTranEnd(comp);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  ++count;
  vsy_DictionaryInsert(byName, name, comp);
  if (vsy_DictionaryError(byName)) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  return comp;
}

}  // namespace

extern "C" {

void vdm_ANSFilComponent(vdm_ANSFil* lib)
{
  char name[VDM_ANSCARD_FIELDTEXT], kind[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardRawText(lib->cards, 1, name);
  vdm_ANSCardText(lib->cards, 2, kind);
  const bool nodes = std::strncmp(kind, "NODE", 4) == 0;
  const int enttype = nodes ? 1 : 4;
  vis_Group* sel = nodes ? lib->nodeSelection : lib->elemSelection;
  if (!vdm_ANSFilFitGroup(lib, sel, AnsSetsCount(lib, enttype), enttype)) return;
  vis_IdTran* comp = AnsSetsComponent(lib, nodes, name, true);
  if (!comp) return;
  vis_IdTranGroup(comp, sel);
  vis_IdTranSetName(comp, name);
  if (vis_IdTranError(comp)) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilComponentBlock(vdm_ANSFil* lib)
{
  vdm_ANSCard* cards = lib->cards;
  char name[VDM_ANSCARD_FIELDTEXT], kind[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(cards, 1, name);
  vdm_ANSCardText(cards, 2, kind);
  const int count = vdm_ANSFilFieldInt(lib, 3);
  const bool nodes = std::strncmp(kind, "NODE", 4) == 0;
  const int enttype = nodes ? 1 : 4;
  vis_IdTran* ids = nodes ? lib->nodeIds : lib->elementIds;
  vis_IdTran* comp = AnsSetsComponent(lib, nodes, name, true);
  if (!comp) return;
  vis_IdTranClear(comp);
  vis_IdTranDef(comp, 0);
  vdm_ANSFilMark mark = vdm_ANSFilTellMark(lib);
  vdm_ANSCardSetReadMode(cards, 3);
  int status = 0;
  vdm_ANSCardRead(cards, &status);
  int ncol = 0;
  int types[VDM_ANSCARD_MAXFORMAT], widths[VDM_ANSCARD_MAXFORMAT];
  if (status == 3) vdm_ANSCardGetFormat(cards, &ncol, types, widths);
  const bool format = status == 3 && ncol >= 1 && ncol <= VDM_ANSCARD_MAXFIXED;
  vdm_ANSCardSetReadMode(cards, 1);
  if (!format) {
    if (count > 0) vdm_ANSFilBadLine(lib, -6);
    // The line is read again as a command.
    vdm_ANSFilSeekMark(lib, mark);
    return;
  }
  if (count <= 0) return;
  const int total = AnsSetsCount(lib, enttype);
  vis_Group* group = vis_GroupBegin();
  if (!group) return vdm_ANSFilNoMemory(lib);
  vis_GroupDef(group, total > 0 ? total : 1, enttype, 0);
  vdm_ANSCardSetFormat(cards, ncol, types, widths);
  vdm_ANSCardSetReadMode(cards, 2);
  int taken = 0;
  long long from = 0;  // the range start, 0 when none
  while (taken < count) {
    mark = vdm_ANSFilTellMark(lib);
    vdm_ANSCardRead(cards, &status);
    if (status != 2) {
      if (status != 4) vdm_ANSFilSeekMark(lib, mark);
      break;
    }
    for (int c = 0; c < ncol && taken < count; ++c, ++taken) {
      const int item = vdm_ANSFilFieldInt(lib, c);
      if (item > 0) {
        vdm_ANSFilAddRange(group, ids, total, item, item, 1);
        from = item;
      } else {
        if (from > 0) vdm_ANSFilAddRange(group, ids, total, from + 1, -(long long)item, 1);
        from = 0;
      }
    }
  }
  vdm_ANSCardSetReadMode(cards, 1);
  vis_IdTranGroup(comp, group);
  vis_IdTranSetName(comp, name);
  if (vis_GroupError(group) || vis_IdTranError(comp)) vdm_ANSFilNoMemory(lib);
  vis_GroupEnd(group);
}

void vdm_ANSFilSelect(vdm_ANSFil* lib, vis_Group* group, vis_IdTran* ids, int enttype)
{
  const int total = AnsSetsCount(lib, enttype);
  // A selection of entities that do not exist yet.
  if (total == 0) {
    vdm_ANSFilKeywordError(lib, 4);
    return;
  }
  char type[VDM_ANSCARD_FIELDTEXT], item[VDM_ANSCARD_FIELDTEXT], comp[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, type);
  vdm_ANSCardText(lib->cards, 2, item);
  if (!item[0]) std::snprintf(item, sizeof item, "%s", enttype == 1 ? "NODE" : "ELEM");
  const int first = vdm_ANSFilFieldInt(lib, 4);
  comp[0] = '\0';
  if (first == 0) vdm_ANSCardText(lib->cards, 4, comp);
  int last = vdm_ANSFilFieldInt(lib, 5);
  int step = vdm_ANSFilFieldInt(lib, 6);
  if (last == 0) last = first;
  if (step == 0) step = 1;
  if (!vdm_ANSFilFitGroup(lib, group, total, enttype)) return;
  const bool change = std::strcmp(type, "S") == 0 || std::strcmp(type, "R") == 0 ||
                      std::strcmp(type, "A") == 0 || std::strcmp(type, "U") == 0;
  if (!change) {
    if (std::strcmp(type, "ALL") == 0) {
      vis_GroupAll(group);
    } else if (std::strcmp(type, "NONE") == 0) {
      vis_GroupClear(group);
    } else if (std::strncmp(type, "INVE", 4) == 0) {
      // The complement over every entity, as the command means.
      vis_GroupComplement(group);
    } else if (std::strcmp(type, "STAT") != 0) {
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", type);
      vdm_ANSFilKeywordError(lib, 2);
    }
    return;
  }
  const bool own = std::strcmp(item, enttype == 1 ? "NODE" : "ELEM") == 0;
  const bool attr =
      enttype == 4 && (std::strcmp(item, "MAT") == 0 || std::strcmp(item, "TYPE") == 0);
  if (!own && !attr) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", item);
    vdm_ANSFilBadLine(lib, -8);
    return;
  }
  vis_IdTran* named = nullptr;
  if (own && first == 0) {
    named = AnsSetsComponent(lib, enttype == 1, comp, false);
    if (!named) {
      std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", comp);
      vdm_ANSFilBadLine(lib, -9);
      return;
    }
  }
  vis_Group* items = vis_GroupBegin();
  if (!items) return vdm_ANSFilNoMemory(lib);
  vis_GroupDef(items, total, enttype, 0);
  if (named) {
    // A component holds entity indices: they are taken as they stand.
    int n = 0;
    vis_IdTranInq(named, &n);
    for (int i = 1; i <= n; ++i) {
      int index = 0;
      vis_IdTranGetId(named, i, &index);
      if (index >= 1 && index <= total) vis_GroupSetIndex(items, index, 1);
    }
  } else if (own) {
    vdm_ANSFilAddRange(items, ids, total, first, last, step);
  } else {
    const int assoc = std::strcmp(item, "MAT") == 0 ? 1 : 8;
    for (int e = 1; e <= total; ++e) {
      int v = 0;
      vis_ConnectElemAssoc(lib->frame.connect, assoc, 1, &e, &v);
      if (step > 0 && v >= first && v <= last && (int64_t(v) - first) % step == 0)
        vis_GroupSetIndex(items, e, 1);
    }
  }
  // S replaces, R keeps the selected ones among the items (reselect), A
  // adds, U removes.
  const int oper = type[0] == 'S' ? 1 : type[0] == 'R' ? 4 : type[0] == 'A' ? 2 : 3;
  vis_GroupBoolean(group, oper, items);
  if (vis_GroupError(items) || vis_GroupError(group)) vdm_ANSFilNoMemory(lib);
  vis_GroupEnd(items);
}

}  // extern "C"
