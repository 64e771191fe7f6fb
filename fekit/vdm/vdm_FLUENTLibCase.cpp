// The case settings of a Fluent file: case variables (time step, flow time, units, materials,
// domains), zone conditions (element properties of cell zones, boundary values of face zones)
// and zone names. The sections are nested lists read token by token; a token that does not
// read as expected ends the loop it belongs to and the section is left to the reader's End.
#include "vdm/vdm_FLUENTLib_p.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vis/vis_UProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct FluMaterialCode {
  const char* name;
  int code;
};
constexpr FluMaterialCode kMaterialCodes[] = {
    {"density", 0},         {"youngs-modulus", 1},        {"poissons-ratio", 2},
    {"therm-exp-coeff", 4}, {"reference-temperature", 6}, {"thermal-conductivity", 19},
    {"specific-heat", 20},  {"speed-of-sound", 28},       {"viscosity", 33},
};

int FluMaterialCode(const char* name)
{
  for (const auto& row : kMaterialCodes)
    if (!std::strcmp(row.name, name)) return row.code;
  return -1;
}

bool FluBegins(const char* text, const char* word)
{
  return std::strncmp(text, word, std::strlen(word)) == 0;
}

// Token reads over the reader, keeping its list level.
struct FluSettings {
  vdm_FLUENTLibReader& r;

  int Level() const { return r.depth; }
  bool Open() { return r.Enter(); }
  // A string token; the status tells a list opened (4) or closed (5) in its place, or a
  // token cut at 254 characters (6): a cut name would stand for another one, so it ends the
  // list it belongs to like any token that does not read.
  int Word(char* text)
  {
    int st = 0;
    text[0] = '\0';
    vdm_FLUENTLibioReadString(r.io, text, &st);
    r.Track(st);
    return st;
  }
  bool Real(double* v)
  {
    int st = 0;
    vdm_FLUENTLibioReadReal(r.io, v, &st);
    r.Track(st);
    return st == 1;
  }
  // A value after the dot of a pair: the dot, which does not read as a number, is passed
  // over when present.
  template <typename T, void (*Read)(vdm_FLUENTLibio*, T*, int*)>
  bool Pair(T* v)
  {
    int st = 0;
    for (int k = 0; k < 2; ++k) {
      Read(r.io, v, &st);
      r.Track(st);
      if (st != 3) break;
    }
    return st == 1;
  }
  bool PairReal(double* v) { return Pair<double, vdm_FLUENTLibioReadReal>(v); }
  bool PairInt(int* v) { return Pair<int, vdm_FLUENTLibioReadInt>(v); }
  bool PairWord(char* text)
  {
    int st = Word(text);
    if (st == 1 && !std::strcmp(text, ".")) st = Word(text);
    return st == 1;
  }
  // Back out of the lists entered beyond level.
  void Leave(int level)
  {
    while (r.depth > level) {
      int st = 0;
      vdm_FLUENTLibioSkip(r.io, &st);
      --r.depth;
      if (st == 2) {
        r.depth = 0;
        return;
      }
    }
  }
  // The first word of a list just opened, past an "inactive" or "profile" list before it.
  bool ConstantAhead(int level)
  {
    char word[256] = "";
    if (Word(word) != 1) return false;
    if (!std::strcmp(word, "inactive") || !std::strcmp(word, "profile")) {
      Leave(level);
      if (!Open() || Word(word) != 1) return false;
    }
    return !std::strcmp(word, "constant");
  }
  // The value of a condition or entry whose name was just read; the list at level is left.
  bool Value(int level, double* v)
  {
    char word[256] = "";
    const int st = Word(word);
    bool found = false;
    if (st == 1) {
      found = Real(v);
    } else if (st == 4) {
      found = ConstantAhead(Level() - 1) && PairReal(v);
    }
    Leave(level - 1);
    return found;
  }
  // A source term: a list of lists, the inner one giving the constant.
  bool SourceValue(int level, double* v)
  {
    char word[256] = "";
    bool found = false;
    if (Word(word) == 4 && Open()) found = ConstantAhead(Level() - 1) && PairReal(v);
    Leave(level - 1);
    return found;
  }
};

// Each list of the list the reader is in, by its first word: f(level, word) handles it
// (false ends the loop), then the rest of the list is passed over.
template <typename F>
void FluEachList(FluSettings& t, F f)
{
  const int outer = t.Level();
  while (!t.r.Failed() && t.Level() == outer && t.Open()) {
    const int level = t.Level();
    char word[256] = "";
    if (t.Word(word) != 1 || !f(level, word)) return;
    t.Leave(level - 1);
  }
}

void FluMaterials(FluSettings& t)
{
  vdm_FLUENTLibState* s = t.r.s;
  if (!t.Open()) return;
  FluEachList(t, [&](int, const char* name) {
    vis_MProp* m = vis_MPropBegin();
    if (!m) {
      t.r.Fail(SYS_ERROR_MEMORY, "Creation Failure");
      return false;
    }
    const int id = ++s->nummaterials;
    if (!vsy_hashtable::Enter(s->mprops, id, m)) {
      vis_MPropEnd(m);
      t.r.Fail(SYS_ERROR_MEMORY, "Creation Failure");
      return false;
    }
    s->materialids[name] = id;
    vis_MPropSetId(m, id);
    vis_MPropSetName(m, name);
    vis_MPropDef(m, 0);
    char kind[256] = "";
    if (t.Word(kind) != 1) return false;
    const bool mixture = !std::strcmp(name, "mixture-template");
    FluEachList(t, [&](int, const char* prop) {
      char word[256] = "";
      const int code = FluMaterialCode(prop);
      if (code >= 0) {
        double v = 0;
        if (t.Open() && t.Word(word) == 1 && !std::strcmp(word, "constant") && t.PairReal(&v))
          vis_MPropSetValued(m, code, v);
      } else if (mixture && !std::strcmp(prop, "species")) {
        if (t.Open() && t.Word(word) == 1 && !std::strcmp(word, "names")) {
          // The names follow as a list, after the dot of a pair or without one.
          int n = 0, st = 0;
          while ((st = t.Word(word)) == 1)
            if (std::strcmp(word, ".")) ++n;
          if (st == 4 && n == 0)
            while (t.Word(word) == 1) ++n;
          s->numspecies = n;
        }
      }
      return true;
    });
    return true;
  });
}

void FluDomains(FluSettings& t)
{
  vdm_FLUENTLibState* s = t.r.s;
  const int outer = t.Level();
  while (!t.r.Failed() && t.Level() == outer) {
    if (!t.Open()) break;
    if (!t.Open()) break;
    int id = 0;
    char name[256] = "", next[256] = "";
    if (!t.PairInt(&id) || t.Word(name) != 1) break;
    int phase = 0;
    if (FluBegins(name, "phase") && t.Word(next) == 1 && FluBegins(next, "phase") &&
        std::strlen(next) > 6)
      phase = std::atoi(next + 6);
    // Domain ids index the table: ids beyond what a case can have are not stored.
    if (id >= 0 && id < 100000) {
      if (s->domains.size() <= size_t(id)) s->domains.resize(size_t(id) + 1, 0);
      s->domains[size_t(id)] = phase;
    }
    t.Leave(outer);
  }
}

void FluUnits(FluSettings& t)
{
  vdm_FLUENTLibState* s = t.r.s;
  char value[256] = "";
  if (!t.PairWord(value)) return;
  const bool si = !std::strcmp(value, "si"), def = !std::strcmp(value, "default");
  const bool cgs = !std::strcmp(value, "cgs");
  if (!si && !def && !cgs) return;
  vis_UnitsSetBase(s->units, 1, cgs ? 2 : 1);
  vis_UnitsSetBase(s->units, 2, cgs ? 102 : 101);
  vis_UnitsSetBase(s->units, 4, 301);
  if (def) vis_UnitsSetBase(s->units, 6, 402);
}

// The user value "<group>_<entry>" of every entry of a fixes or source-terms list.
void FluPropertyValues(FluSettings& t, vis_EProp* ep, const char* group, bool source)
{
  char word[256] = "";
  // The entries follow the dot of the pair, as a list.
  int st = t.Word(word);
  if (st == 1 && !std::strcmp(word, ".")) st = t.Word(word);
  if (st != 4) return;
  FluEachList(t, [&](int level, const char* entry) {
    double v = 0;
    const bool found = source ? t.SourceValue(level, &v) : t.Value(level, &v);
    if (!found) return true;
    char name[600];
    std::snprintf(name, sizeof name, "%s_%s", group, entry);
    const int dims[1] = {1};
    vis_EPropAddUserValue(ep, 1, name, dims, 4, &v);
    return true;
  });
}

void FluCellZone(FluSettings& t, int zone, const char* zonename)
{
  vdm_FLUENTLibState* s = t.r.s;
  vis_EProp* ep = vis_EPropBegin();
  if (!ep) return t.r.Fail(SYS_ERROR_MEMORY, "Creation Failure");
  vis_EPropDef(ep, 1);
  const int id = ++s->numproperties;
  if (!vsy_hashtable::Enter(s->eprops, id, ep)) {
    vis_EPropEnd(ep);
    return t.r.Fail(SYS_ERROR_MEMORY, "Creation Failure");
  }
  vis_EPropSetId(ep, id);
  vis_EPropSetName(ep, zonename);
  s->zoneproperty[zone] = id;
  if (!t.Open()) return;
  FluEachList(t, [&](int, const char* cond) {
    if (!std::strcmp(cond, "material")) {
      char material[256] = "";
      if (t.PairWord(material)) {
        // The zone keeps the first material named for it; the property follows the last.
        s->zonematerial.emplace(zonename, material);
        const auto it = s->materialids.find(material);
        vis_EPropSetValuei(ep, 0, it == s->materialids.end() ? 0 : it->second);
      }
    } else if (!std::strcmp(cond, "fixes")) {
      FluPropertyValues(t, ep, "fixes", false);
    } else if (!std::strcmp(cond, "source-terms")) {
      FluPropertyValues(t, ep, "source-terms", true);
    }
    return true;
  });
}

void FluFaceZone(FluSettings& t, int zone, int domain)
{
  vdm_FLUENTLibState* s = t.r.s;
  if (!t.Open()) return;
  FluEachList(t, [&](int level, const char* cond) {
    const bool wanted = !std::strcmp(cond, "mass-flow") || !std::strcmp(cond, "mass-flux") ||
                        !std::strcmp(cond, "vmag") || !std::strcmp(cond, "t") ||
                        !std::strcmp(cond, "p");
    double v = 0;
    // Boundary values of the other phases are not kept.
    if (!wanted || !t.Value(level, &v) || domain != 1) return true;
    vis_UProp*& up = s->zonevalues[zone];
    if (!up) up = vis_UPropBegin();
    if (!up) {
      t.r.Fail(SYS_ERROR_MEMORY, "Creation Failure");
      return false;
    }
    const int n = ++s->zonevaluecount[zone];
    vis_UPropSetType(up, n, cond, 1, 2);
    vis_UPropSetValued(up, n, v);
    return true;
  });
}

}  // namespace

void vdm_FLUENTLibReader::CaseVariables()
{
  FluSettings t{*this};
  Mode(1);
  if (!t.Open()) return;
  FluEachList(t, [&](int, const char* name) {
    if (!std::strcmp(name, "time-step")) {
      int step = 0;
      if (t.PairInt(&step)) s->timestep = step == 0 ? 1 : step;
    } else if (!std::strcmp(name, "flow-time")) {
      double v = 0;
      if (t.PairReal(&v)) s->flowtime = float(v);
    } else if (!std::strcmp(name, "case-file-units")) {
      FluUnits(t);
    } else if (!std::strcmp(name, "materials")) {
      FluMaterials(t);
    } else if (!std::strcmp(name, "domains")) {
      FluDomains(t);
    }
    return true;
  });
}

void vdm_FLUENTLibReader::ZoneConditions()
{
  FluSettings t{*this};
  Mode(1);
  if (!t.Open()) return;
  const int header = t.Level();
  int zone = 0, domain = 0;
  char type[256] = "", name[256] = "";
  if (!t.PairInt(&zone) || t.Word(type) != 1 || t.Word(name) != 1) return;
  int st = 0;
  vdm_FLUENTLibioReadInt(io, &domain, &st);
  Track(st);
  if (st != 1) domain = 0;
  t.Leave(header - 1);
  for (vdm_FLUENTLibZone& z : s->zones)
    if (z.id == zone) z.name = name;
  if (!std::strcmp(type, "fluid") || !std::strcmp(type, "solid"))
    FluCellZone(t, zone, name);
  else if (vdm_FLUENTLib_ZoneKind(s, zone) == 3)
    FluFaceZone(t, zone, domain);
}

void vdm_FLUENTLib_EndSettings(vdm_FLUENTLibState* s)
{
  if (s->mprops) {
    vsy_HashTableForEach(s->mprops, [](void* m) { vis_MPropEnd(static_cast<vis_MProp*>(m)); });
    vsy_HashTableEnd(s->mprops);
    s->mprops = nullptr;
  }
  if (s->eprops) {
    vsy_HashTableForEach(s->eprops, [](void* e) { vis_EPropEnd(static_cast<vis_EProp*>(e)); });
    vsy_HashTableEnd(s->eprops);
    s->eprops = nullptr;
  }
  for (auto& zv : s->zonevalues) vis_UPropEnd(zv.second);
  s->zonevalues.clear();
}
