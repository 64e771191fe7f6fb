// Node and element sets of the input-deck library: the naming rules every
// keyword that names a new set follows, *NSET, *ELSET, the nodes of an
// element set and the element-set sort.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The set of a name found or made: the key table owns it, the dictionary
// names it.
vis_IdTran* AbaSetRule(vdm_ABAFil* p, const char* name, vsy_Dictionary* names, vsy_HashTable* table,
                       int* count, bool keyed)
{
  char scoped[VDM_ABAFIL_NAME * 3];
  vdm_ABAFilScopedName(p, name, scoped);
  void* found = nullptr;
  vdm_ABAFilLookupScoped(p, names, scoped, &found);
  if (found) return static_cast<vis_IdTran*>(found);
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) {
    vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  const int key = *count + 1;
  vis_IdTranSetName(set, scoped);
  char held[VDM_ABAFIL_NAME * 3] = "";
  vis_IdTranGetName(set, held);
  if (scoped[0] && !held[0]) {
    vis_IdTranEnd(set);
    vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  if (keyed) vis_IdTranSetLabel(set, key);
  if (!vsy_hashtable::Enter(table, key, set)) {
    vis_IdTranEnd(set);
    vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  *count = key;
  vsy_DictionaryInsert(names, scoped, set);
  if (vsy_DictionaryError(names)) {
    vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
    return nullptr;
  }
  return set;
}

int AbaSetSize(vis_IdTran* set)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  return n;
}

// Sorts the set's entries by the ids association 10 gives them, each once.
void AbaSetSortByIds(vdm_ABAFil* p, vis_IdTran* set, bool nodes)
{
  const int n = AbaSetSize(set);
  if (n <= 0) return;
  std::vector<std::pair<int, int>> entries(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    int index = 0, id = 0;
    vis_IdTranGetId(set, i, &index);
    if (index >= 1) {
      if (nodes)
        vis_ConnectNodeAssoc(p->connect, 10, 1, &index, &id);
      else
        vis_ConnectElemAssoc(p->connect, 10, 1, &index, &id);
    }
    entries[size_t(i - 1)] = {id, index};
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  vis_IdTranDef(set, int(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) vis_IdTranSetId(set, int(i) + 1, entries[i].second);
}

struct AbaSetParams {
  char name[VDM_ABAFIL_NAME] = "";
  char elset[VDM_ABAFIL_NAME] = "";
  char instance[VDM_ABAFIL_NAME] = "";
  bool hasname = false, haselset = false, internal = false, generate = false, unsorted = false,
       hasinstance = false;
};

// Parameters of *NSET (nodes) and *ELSET, by their first three characters.
void AbaSetReadParams(vdm_ABAFil* p, bool nodes, AbaSetParams* s)
{
  int np = 0;
  vdm_ABACardReaderNumParam(p->reader, &np);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (nodes && std::strncmp(name, "NSE", 3) == 0) {
      std::memcpy(s->name, value, sizeof s->name);
      s->hasname = true;
    } else if (std::strncmp(name, "ELS", 3) == 0) {
      if (nodes) {
        std::memcpy(s->elset, value, sizeof s->elset);
        s->haselset = true;
      } else {
        std::memcpy(s->name, value, sizeof s->name);
        s->hasname = true;
      }
    } else if (std::strncmp(name, "INT", 3) == 0) {
      s->internal = true;
    } else if (std::strncmp(name, "GEN", 3) == 0) {
      s->generate = true;
    } else if (std::strncmp(name, "UNS", 3) == 0) {
      s->unsorted = true;
    } else if (std::strncmp(name, "INS", 3) == 0) {
      std::memcpy(s->instance, value, sizeof s->instance);
      s->hasinstance = true;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
}

// INSTANCE=: the instance's map in place of the current one until the
// keyword ends; false (after reporting) when the level or name is wrong.
bool AbaSetInstanceMap(vdm_ABAFil* p, const AbaSetParams& s, vdm_ABAFilIdMap** map, bool nodes)
{
  if (!s.hasinstance) return true;
  if (p->in_part || p->in_instance) {
    vdm_ABAFilReportError(p, 7, "");
    return false;
  }
  void* found = nullptr;
  if (p->domains) vsy_DictionaryLookup(p->domains, s.instance, &found);
  if (!found) {
    vdm_ABAFilReportError(p, 8, s.instance);
    return false;
  }
  auto* d = static_cast<vdm_ABAFilDomain*>(found);
  *map = nodes ? d->nodemap : d->elemmap;
  return true;
}

// The entries of a GENERATE card, or false for a range that never ends or
// would walk past the int range.
bool AbaSetRange(vdm_ABAFil* p, int64_t* first, int64_t* last, int64_t* step)
{
  int a = 0, b = 0, c = 0;
  vdm_ABACardReaderDataInt(p->reader, 0, &a);
  vdm_ABACardReaderDataInt(p->reader, 1, &b);
  vdm_ABACardReaderDataInt(p->reader, 2, &c);
  if (c == 0) c = 1;
  *first = a;
  *last = b;
  *step = c;
  // A negative increment never reaches the end of a rising range: the card
  // is logged and makes nothing.
  if (c < 0) {
    vdm_ABAFil_LogDataLine(p);
    return false;
  }
  return true;
}

// The driver checks the sets a keyword writes once the keyword is done.
vis_IdTran* AbaSetNoteWritten(vdm_ABAFil* p, vis_IdTran* set)
{
  if (set && p->keysets[0] != set) {
    p->keysets[1] = p->keysets[0];
    p->keysets[0] = set;
  }
  return set;
}

// Whether a text of an *ELSET card names the set of an element block passed over.
bool AbaSetOfDropped(vdm_ABAFil* p, const char* text)
{
  char scoped[VDM_ABAFIL_NAME * 3];
  vdm_ABAFilScopedName(p, text, scoped);
  return vdm_ABAFilDroppedSet(p, scoped) != 0;
}

// The data cards of *NSET (nodes) and *ELSET: GENERATE ranges, ids, names
// of other sets and "instance.id" references. A node id without a node
// makes one at the origin; an element id without an element is passed
// over. False when the keyword ended early (an unresolved text, reported
// as kind 4, or a stored error).
bool AbaSetReadCards(vdm_ABAFil* p, vis_IdTran* set, bool generate, bool nodes)
{
  auto add = [&](int id) {
    const int index = vdm_ABAFilIdIndex(nodes ? p->nodemap : p->elemmap, id);
    if (index) {
      vis_IdTranAddId(set, index);
    } else if (nodes) {
      const double origin[3] = {0.0, 0.0, 0.0};
      vdm_ABAFilSetNode(p, id, origin, 1, set);
      // made, not defined: a node card may give it its place later
      vdm_ABAFilNodeMade(p, vdm_ABAFilIdIndex(p->nodemap, id));
    }
  };
  for (;;) {
    int status = 0;
    vdm_ABACardReaderReadData(p->reader, 1, &status);
    if (status != 2) return true;
    int n = 0;
    vdm_ABACardReaderNumData(p->reader, &n);
    if (generate) {
      int64_t first = 0, last = 0, step = 1;
      if (n == 0 || !AbaSetRange(p, &first, &last, &step)) continue;
      for (int64_t id = first; id <= last; id += step) add(int(id));
      continue;
    }
    for (int i = 0; i < n; ++i) {
      int type = 0;
      vdm_ABACardReaderDataType(p->reader, i, &type);
      if (type == 0) continue;
      if (type == 1) {
        int id = 0;
        vdm_ABACardReaderDataInt(p->reader, i, &id);
        add(id);
        continue;
      }
      char text[VDM_ABAFIL_NAME];
      vdm_ABACardReaderDataString(p->reader, i, text);
      void* found = nullptr;
      vdm_ABAFilLookupScoped(p, nodes ? p->nset_names : p->elset_names, text, &found);
      // the set of an element block passed over for its type adds nothing: its elements
      // are named as passed over when the deck opens
      if (!found && !nodes && AbaSetOfDropped(p, text)) continue;
      if (found) {
        // A set named in itself adds nothing new.
        if (found != set) vis_IdTranAppend(set, static_cast<vis_IdTran*>(found));
        continue;
      }
      int ref = 0;
      if (nodes)
        vdm_ABAFilNodeRef(p, &ref, i);
      else
        vdm_ABAFilElemRef(p, &ref, i);
      if (p->frame.ierr) return false;
      if (ref == 0) {
        vdm_ABAFilReportError(p, 4, text);
        return false;
      }
      vis_IdTranAddId(set, ref);
    }
  }
}

}  // namespace

extern "C" {

vis_IdTran* vdm_ABAFilNodeSetRule(vdm_ABAFil* p, const char* name)
{
  return AbaSetNoteWritten(p, AbaSetRule(p, name, p->nset_names, p->nsets, &p->numnset, false));
}

vis_IdTran* vdm_ABAFilElemSetRule(vdm_ABAFil* p, const char* name)
{
  return AbaSetNoteWritten(p, AbaSetRule(p, name, p->elset_names, p->elsets, &p->numelset, true));
}

void vdm_ABAFil_Nset(vdm_ABAFil* p)
{
  AbaSetParams s;
  AbaSetReadParams(p, true, &s);
  if (!s.hasname) return vdm_ABAFilReportError(p, 2, "NSET");
  vdm_ABAFilIdMap* const saved = p->nodemap;
  vdm_ABAFilIdMap* map = saved;
  if (!AbaSetInstanceMap(p, s, &map, true)) return;
  p->nodemap = map;
  vis_IdTran* set = vdm_ABAFilNodeSetRule(p, s.name);
  bool sorted = !s.unsorted;
  if (set) {
    vis_IdTranSetInternal(set, s.internal ? 1 : 0);
    void* found = nullptr;
    if (s.haselset) vdm_ABAFilLookupScoped(p, p->elset_names, s.elset, &found);
    if (s.haselset && !found) {
      vdm_ABAFilReportError(p, 1, s.elset);
    } else {
      if (found) {
        sorted = true;
        vdm_ABAFilNsetFromElset(p, set, static_cast<vis_IdTran*>(found));
      }
      if (AbaSetReadCards(p, set, s.generate, true) && sorted) vdm_ABAFilSortNodeSet(p, set);
    }
  }
  p->nodemap = saved;
}

void vdm_ABAFil_Elset(vdm_ABAFil* p)
{
  AbaSetParams s;
  AbaSetReadParams(p, false, &s);
  if (!s.hasname) return vdm_ABAFilReportError(p, 2, "ELSET");
  vdm_ABAFilIdMap* const saved = p->elemmap;
  vdm_ABAFilIdMap* map = saved;
  if (!AbaSetInstanceMap(p, s, &map, false)) return;
  p->elemmap = map;
  vis_IdTran* set = vdm_ABAFilElemSetRule(p, s.name);
  if (set) {
    vis_IdTranSetInternal(set, s.internal ? 1 : 0);
    if (AbaSetReadCards(p, set, s.generate, false) && !s.unsorted) vdm_ABAFilSortElemSet(p, set);
  }
  p->elemmap = saved;
}

void vdm_ABAFilNsetFromElset(vdm_ABAFil* p, vis_IdTran* nodeset, vis_IdTran* elemset)
{
  const int n = AbaSetSize(elemset);
  int nodes[1024];
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(elemset, i, &e);
    if (e < 1 || e > p->numel) continue;
    int count = 0;
    vis_ConnectElemNodeSize(p->connect, e, &count);
    if (count <= 0 || count > 1024) continue;
    int num = 0;
    vis_ConnectElemNode(p->connect, e, &num, nodes);
    for (int k = 0; k < num && k < count; ++k)
      if (nodes[k] > 0) vis_IdTranAddId(nodeset, nodes[k]);
  }
}

void vdm_ABAFilSortNodeSet(vdm_ABAFil* p, vis_IdTran* set)
{
  AbaSetSortByIds(p, set, true);
}

void vdm_ABAFilSortElemSet(vdm_ABAFil* p, vis_IdTran* set)
{
  AbaSetSortByIds(p, set, false);
}

}  // extern "C"
