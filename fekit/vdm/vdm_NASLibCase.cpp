// The case control, element deformation, parameter and design cycle blocks
// of an OUTPUT2 file: subcases become solution properties, SET lists,
// SET1 lists and groups id tables that the gate splits into node and
// element sets, parameters user values of the first solution property.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASFilTables.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kCaseFixedWords = 300;
constexpr int kCaseBoltKind = 145;
constexpr int kCaseMaxDescription = 63;
// The ids all SET and GROUP ranges of a file expand to together: a
// damaged bound, or many of them, would otherwise ask for billions of ids.
constexpr int64_t kCaseRangeBudget = 4000000;
// Superelement ids are few: a set larger than this named by a subcase's
// superelement word stays out of the selection.
constexpr size_t kCaseMaxSelection = 100000;

// Takes n ids from the file's range budget; false once it is spent.
bool CaseSpend(vdm_NASLib* lib, int64_t n)
{
  if (n > kCaseRangeBudget - lib->rangeids) {
    lib->rangeids = kCaseRangeBudget;
    return false;
  }
  lib->rangeids += n;
  return true;
}

vis_SProp* CaseSProp(vdm_NASLib* lib, int position)
{
  if (!lib->sprops && !(lib->sprops = vsy_ListBegin())) return nullptr;
  void* data = nullptr;
  vsy_ListGet(lib->sprops, position, &data);
  if (data) return static_cast<vis_SProp*>(data);
  vis_SProp* sp = vis_SPropBegin();
  if (!sp) return nullptr;
  vis_SPropDef(sp, 1);
  vis_SPropSetId(sp, position);
  vsy_ListInsert(lib->sprops, position, sp);
  return sp;
}

// The id table of key, made (and counted) on first use, emptied.
vis_IdTran* CaseIdSet(vdm_NASLib* lib, int key, bool clear)
{
  if (!lib->idsets && !(lib->idsets = vsy_HashTableBegin())) return nullptr;
  void* data = nullptr;
  vsy_HashTableLookup(lib->idsets, key, &data);
  auto* set = static_cast<vis_IdTran*>(data);
  if (!set) {
    set = vis_IdTranBegin();
    if (!set) return nullptr;
    vsy_HashTableInsert(lib->idsets, key, set);
    ++lib->numidsets;
  } else if (clear) {
    vis_IdTranDef(set, 0);
  }
  return set;
}

bool CaseWordIs(const vdm_NASLib* lib, const vdm_NASLibRecord& rec, int k, const char* four)
{
  char text[9];
  rec.Text8(lib, k, text);
  return std::memcmp(text, four, 4) == 0;
}

// The SET definitions and parameter entries after the fixed part; a set
// named by the subcase's superelement word puts its members into the
// selection instead of that word.
void CaseSets(vdm_NASLib* lib, const vdm_NASLibRecord& rec, int p, int seword, int seat)
{
  const int n = rec.Size();
  while (p < n) {
    if (CaseWordIs(lib, rec, p, "PARA") || CaseWordIs(lib, rec, p, "ARAP")) {
      const int count = rec.I(p + 1, 0);
      if (count < 0 || count > n) return;
      p += 2 + count;
      continue;
    }
    const int id = rec.I(p), count = rec.I(p + 1, 0);
    p += 2;
    if (count < 0 || count > n - p) return;
    vis_IdTran* set = CaseIdSet(lib, id, true);
    if (!set) return;
    char name[32];
    std::snprintf(name, sizeof name, "SET-%d", id);
    vis_IdTranSetName(set, name);
    vis_IdTranSetLabel(set, id);
    std::vector<int> members;
    int last = 0;
    for (int k = 0; k < count; ++k, ++p) {
      const int v = rec.I(p);
      if (v >= 0) {
        members.push_back(v);
        last = v;
      } else {
        const int64_t to = -int64_t(v);
        if (to > last && CaseSpend(lib, to - last))
          for (int64_t i = int64_t(last) + 1; i <= to; ++i) members.push_back(int(i));
      }
    }
    for (int m : members) vis_IdTranAddId(set, m);
    if (id == seword && seword > 0 && seat >= 0 && size_t(seat) < lib->seselect.size() &&
        members.size() <= kCaseMaxSelection) {
      lib->seselect.erase(lib->seselect.begin() + seat);
      lib->seselect.insert(lib->seselect.end(), members.begin(), members.end());
      seat = -1;
    }
  }
}

void CaseAddUserValue(vis_SProp* sp, const char* name, int datatype, int count, const void* data)
{
  const int dims[1] = {count};
  vis_SPropAddUserValue(sp, 1, name, dims, datatype, data);
}

// A GROUP's ids of one kind: the listed ones with their ranges and steps,
// or all of the model's.
struct CaseGroupIds {
  std::vector<int> ids;
  bool all = false;
};

// Walks one section list up to -1 from word p; false past the record's end.
bool CaseGroupSection(vdm_NASLib* lib, const vdm_NASLibRecord& rec, int* p, CaseGroupIds* out)
{
  const int n = rec.Size();
  int last = 0;
  while (*p < n) {
    const int v = rec.I((*p)++);
    if (v == -1) return true;
    if (v == -7) {
      out->all = true;
    } else if (v == 0) {  // thru: last .. next, then an optional by
      const int to = rec.I(*p, -1);
      ++*p;
      int step = 1;
      if (rec.I(*p, 0) == -6) {
        step = rec.I(*p + 1, 1);
        *p += 2;
      }
      if (step < 1) step = 1;
      if (to > last && CaseSpend(lib, (int64_t(to) - last) / step))
        for (int64_t i = int64_t(last) + step; i <= to; i += step) out->ids.push_back(int(i));
      last = to;
    } else if (v > 0) {
      out->ids.push_back(v);
      last = v;
    }
  }
  return false;
}

// A new id table of the running count with the ids the model has.
bool CaseStoreGroup(vdm_NASLib* lib, const char* format, int id, int enttype, const CaseGroupIds& g)
{
  vis_IdTran* table = lib->nodeidtran;
  int count = lib->frame.numnode;
  if (enttype != SYS_NODE) table = lib->elemidtran, count = lib->frame.numelem;
  // The running count keys the table; a key a SET list already holds
  // is passed over rather than emptied.
  int key = lib->numidsets + 1;
  for (void* data = nullptr; lib->idsets; ++key) {
    data = nullptr;
    vsy_HashTableLookup(lib->idsets, key, &data);
    if (!data) break;
  }
  vis_IdTran* set = CaseIdSet(lib, key, true);
  if (!set) return false;
  char name[40];
  std::snprintf(name, sizeof name, format, id);
  vis_IdTranSetName(set, name);
  vis_IdTranSetLabel(set, id);
  vis_IdTranSetEntType(set, enttype, 0);
  if (g.all) {
    for (int i = 1; i <= count; ++i) {
      int uid = 0;
      vis_IdTranGetId(table, i, &uid);
      if (uid) vis_IdTranAddId(set, uid);
    }
    return true;
  }
  for (int uid : g.ids) {
    int index = 0;
    if (uid > 0) vis_IdTranIndex(table, uid, &index);
    if (index > 0) vis_IdTranAddId(set, uid);
  }
  return true;
}

// The bolt group of a kind (nodes or elements), sized to the model.
vis_IdTran* CaseBoltGroup(vdm_NASLib* lib, bool nodes)
{
  vis_IdTran*& g = nodes ? lib->boltnodes : lib->boltelems;
  if (!g) {
    g = vis_IdTranBegin();
    if (!g) return nullptr;
    vis_IdTranDef(g, nodes ? lib->frame.numnode : lib->frame.numelem);
    vis_IdTranSetName(g, "BOLT");
    vis_IdTranSetEntType(g, nodes ? SYS_NODE : SYS_ELEM, 0);
    vis_IdTranSetType(g, kCaseBoltKind);
  }
  return g;
}

int CaseEDTFail(vdm_NASLib* lib)
{
  std::snprintf(lib->errmsg, sizeof lib->errmsg, "%s", "Datablock EDT");
  return 1;
}

// One EDT record; 1 on a format error.
int CaseEDTRecord(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  const int n = rec.Size();
  if (rec.type == 251) {
    for (int p = 0; p + 2 <= n;) {
      const int bolt = rec.I(p), form = rec.I(p + 1);
      p += 2;
      if (form == 2 || form == 3) {
        p += form;  // the form's further words
        vis_IdTran* g = CaseBoltGroup(lib, form == 2);
        if (!g) return 0;
        vis_IdTran* ids = form == 2 ? lib->nodeidtran : lib->elemidtran;
        for (; p < n && rec.I(p) != -1; ++p) {
          int index = 0;
          if (rec.I(p) > 0) vis_IdTranIndex(ids, rec.I(p), &index);
          if (index > 0) vis_IdTranSetId(g, index, bolt);
        }
        ++p;
      } else if (form != 1) {
        return 0;
      }
    }
  } else if (rec.type == 268) {
    for (int p = 0; p < n;) {
      const int id = rec.I(p++);
      CaseGroupIds g;
      for (; p < n && rec.I(p) != -1; ++p)
        if (rec.I(p) > 0) g.ids.push_back(rec.I(p));
      ++p;
      if (!CaseStoreGroup(lib, "SET1-%d", id, SYS_NODE, g)) return 0;
    }
  } else if (rec.type == 616 && lib->flavour == 7 && lib->version >= 11.0f) {
    for (int p = 0; p + 2 <= n;) {
      const int id = rec.I(p), words = rec.I(p + 1);
      if (words < 0 || words > kCaseMaxDescription) return CaseEDTFail(lib);
      p += 2 + words;
      CaseGroupIds nodes, elems;
      bool ended = false;
      while (p < n) {
        const int code = rec.I(p++);
        if (code == -1) {
          ended = true;
          break;
        }
        if (code == -2 || code == -3) {
          while (p < n && rec.I(p) != -1) ++p;
          ++p;
        } else if (code == -4 || code == -5) {
          CaseGroupSection(lib, rec, &p, code == -4 ? &nodes : &elems);
        } else {
          return CaseEDTFail(lib);
        }
      }
      if ((!nodes.ids.empty() || nodes.all) &&
          !CaseStoreGroup(lib, "GROUP-%d", id, SYS_NODE, nodes))
        return 0;
      if ((!elems.ids.empty() || elems.all) &&
          !CaseStoreGroup(lib, "GROUP-%d", id, SYS_ELEM, elems))
        return 0;
      if (!ended) break;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

void vdm_NASLib_ReadCASECC(vdm_NASLib* lib)
{
  vdm_NASLibRecord rec;
  for (int position = 1;; ++position) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 0);
    if (got <= 0) break;
    if (!lib->modeldone && rec.Size() >= kCaseFixedWords) {
      int fixed = rec.I(165, 0);
      if (fixed < kCaseFixedWords || fixed > rec.Size()) fixed = kCaseFixedWords;
      if (lib->flavour == 7 && lib->version >= 11.0f && CaseWordIs(lib, rec, 250, "FOUR")) {
        lib->planetype = 4;
        vis_GPropSetValuei(lib->gprop, 1, 4);
      }
      const int seword = rec.I(175) < 0 ? 0 : rec.I(175);
      lib->seselect.push_back(seword);
      vis_SProp* sp = CaseSProp(lib, position);
      if (sp) {
        lib->subcasesprops.emplace(rec.I(0), position);
        vis_SPropSetValuei(sp, 22, rec.I(0));
        const int sol = rec.I(243, 0);
        if (sol != 0 && (position == 1 || lib->prevsol == 0)) {
          CaseAddUserValue(sp, "SOL", 1, 1, &sol);
          const int dims[1] = {1};
          vis_GPropAddUserValue(lib->gprop, 1, "SOL", dims, 1, &sol);
        }
        if (sol != 0 && lib->solnum == 0) lib->solnum = sol;
        lib->prevsol = sol;
        if (rec.I(1, 0) != 0) vis_SPropSetValuei(sp, 18, rec.I(1));
        if (rec.I(2, 0) != 0) vis_SPropSetValuei(sp, 8, rec.I(2));
        if (const int load = rec.I(3, 0)) {
          vis_SPropSetValuei(sp, 2, 1);
          vis_SPropSetValueiv(sp, 3, &load);
        }
      }
      const int skip = rec.I(fixed - 1, 0);
      if (skip >= 0 && skip <= rec.Size() - fixed)
        CaseSets(lib, rec, fixed + skip, seword, int(lib->seselect.size()) - 1);
    }
    if (rec.last) break;
  }
  std::sort(lib->seselect.begin(), lib->seselect.end());
  lib->seselect.erase(std::unique(lib->seselect.begin(), lib->seselect.end()), lib->seselect.end());
}

vis_SProp* vdm_NASLibSubcaseSProp(vdm_NASLib* lib, int subcase)
{
  const auto found = lib->subcasesprops.find(subcase);
  if (found == lib->subcasesprops.end() || !lib->sprops) return nullptr;
  void* data = nullptr;
  vsy_ListGet(lib->sprops, found->second, &data);
  return static_cast<vis_SProp*>(data);
}

void vdm_NASLib_ReadEDT(vdm_NASLib* lib, int* error)
{
  *error = 0;
  vdm_NASLibRecord rec;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 1);
    if (got < 0) {
      *error = 1;
      return;
    }
    if (got == 0) return;
    if (CaseEDTRecord(lib, rec)) {
      if (!rec.last) vdm_NASLibSkipRest(lib);
      *error = 1;
      return;
    }
    if (rec.last) return;
  }
}

void vdm_NASLib_ReadPVT(vdm_NASLib* lib)
{
  vis_SProp* sp = CaseSProp(lib, 1);
  vdm_NASLibRecord rec;
  bool btu = false;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 0);
    if (got <= 0) break;
    const int n = rec.Size();
    for (int p = 0; p + 3 <= n;) {
      char name[9], text[9];
      rec.Text8(lib, p, name);
      const int type = rec.I(p + 2);
      p += 3;
      static const int kWords[8] = {0, 1, 1, 2, 2, 2, 4, 1};
      const int words = type >= 1 && type <= 7 ? kWords[type] : 0;
      if (p + words > n) break;
      if (sp) {
        if (type == 1 || type == 7) {
          const int v = rec.I(p);
          CaseAddUserValue(sp, name, 1, 1, &v);
        } else if (type == 2) {
          const float v = float(rec.R(p));
          CaseAddUserValue(sp, name, 2, 1, &v);
        } else if (type == 3) {
          rec.Text8(lib, p, text);
          CaseAddUserValue(sp, name, 3, 9, text);
        } else if (type == 4) {
          vdm_NASLibRecord dbl = rec;
          dbl.precision = 2;
          const double v = dbl.Real(lib, p);
          CaseAddUserValue(sp, name, 4, 1, &v);
        } else if (type == 5) {
          const float v[2] = {float(rec.R(p)), float(rec.R(p + 1))};
          CaseAddUserValue(sp, name, 2, 2, v);
        } else if (type == 6) {
          vdm_NASLibRecord dbl = rec;
          dbl.precision = 2;
          const double v[2] = {dbl.Real(lib, p), dbl.Real(lib, p + 2)};
          CaseAddUserValue(sp, name, 4, 2, v);
        }
      }
      if (type == 3) rec.Text8(lib, p, text);
      if (std::strcmp(name, "NASPRT  ") == 0 && (type == 1 || type == 7)) lib->nasprt = rec.I(p);
      if (type == 3 && std::strcmp(name, "OMACHPR ") == 0 && std::strcmp(text, "YES     ") == 0)
        lib->omachpr = 1;
      if (type == 3 && (std::strcmp(name, "UNITSYS ") == 0 || std::strcmp(name, "UNITBTU ") == 0)) {
        if (!lib->units) lib->units = vis_UnitsBegin();
        if (lib->units && name[4] == 'S') {
          char trimmed[9];
          std::memcpy(trimmed, text, 9);
          for (int k = 7; k >= 0 && trimmed[k] == ' '; --k) trimmed[k] = 0;
          vdm_NASFil_UnitSystem(trimmed, lib->units);
        }
        if (name[4] == 'B' && std::strcmp(text, "YES     ") == 0) btu = true;
      }
      p += words;
    }
    if (rec.last) break;
  }
  // The kit's unit system takes no negated unit code: the BTU mark is kept
  // beside it, and the length unit stays the one UNITSYS named.
  if (lib->units && btu) lib->unitbtu = 1;
}

void vdm_NASLib_ReadHISADD(vdm_NASLib* lib, int* error)
{
  *error = 0;
  vdm_NASLibRecord rec;
  bool first = true;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 0);
    if (got <= 0) return;
    if (first && rec.Size() >= 7) {
      lib->designcycle = rec.I(0);
      lib->hasdesigncycle = 1;
    }
    first = false;
    if (rec.last) return;
  }
}

void vdm_NASLib_ReadDESCYC(vdm_NASLib* lib, int* error)
{
  *error = 0;
  vdm_NASLibRecord rec;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 0);
    if (got <= 0) return;
    if (rec.Size() >= 3) {
      lib->designcycle = rec.I(0);
      lib->hasdesigncycle = 1;
    }
    if (rec.last) return;
  }
}

}  // extern "C"
