// Material data of ANSYS input: MPTEMP, MP and MPDATA gather values per
// property label, material and temperature table in pass 2; after it the
// material table makes one kit material per material number, with values
// that depend on temperature as curves.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// The vector is borrowed: lib->tempTables goes on holding it, so callers read it and must not end
// it. A number with nothing stored under it gives null.
vsy_DblVec* AnsMatlTable(vdm_ANSFil* lib, int number)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->tempTables, number, &data);
  return static_cast<vsy_DblVec*>(data);
}

// The key of a temperature list: every temperature up to the first later
// one that is 0, each as " %25.16e".
std::string AnsMatlTempKey(vsy_DblVec* temps)
{
  std::string key;
  const int n = vdm_ANSFilVecLast(temps);
  char text[40];
  // The first position is read even when the list is empty, so a key holds at least one number. A
  // 0 there counts as a temperature, while from position 2 on a 0 ends the list: 0, 100, 200 gives
  // three numbers and 20, 0, 100 gives just 20.
  for (int i = 1; i <= (n > 0 ? n : 1); ++i) {
    const double t = vdm_ANSFilVecAt(temps, i);
    if (i > 1 && t == 0) break;
    // Sixteen decimals make seventeen significant digits, enough to keep two different doubles
    // apart, so close but unequal temperatures do not fall under one key.
    std::snprintf(text, sizeof text, " %25.16e", t);
    key += text;
  }
  return key;
}

// A new table of the temperatures under key; 0 when memory ran out.
int AnsMatlNewTable(vdm_ANSFil* lib, vsy_DblVec* temps, const std::string& key)
{
  vsy_DblVec* copy = vsy_DblVecBegin();
  if (!copy) return 0;
  const int n = vdm_ANSFilVecLast(temps);
  // The copy has to stop by the same rule as AnsMatlTempKey. Otherwise a list found by its key
  // could differ in length from the table stored under it.
  for (int i = 1; i <= (n > 0 ? n : 1); ++i) {
    const double t = vdm_ANSFilVecAt(temps, i);
    if (i > 1 && t == 0) break;
    vsy_DblVecSet(copy, i, t);
  }
  // The count moves on only after the insert has succeeded, so a number that failed is used again.
  // Numbers start at 1, which leaves 0 to mean no table.
  const int number = lib->tempTableCount + 1;
  vsy_HashTableInsert(lib->tempTables, number, copy);
  if (vsy_HashTableError(lib->tempTables) || vsy_DblVecError(copy)) {
    // Removed before it is ended, so that lib->tempTables keeps no pointer to freed storage.
    vsy_HashTableRemove(lib->tempTables, number);
    vsy_DblVecEnd(copy);
    return 0;
  }
  vsy_IntDictInsert(lib->tempTableKeys, key.c_str(), number);
  lib->tempTableCount = number;
  return number;
}

// The value vector under "label material table", made when absent.
vsy_DblVec* AnsMatlData(vdm_ANSFil* lib, const char* label, int material, int table)
{
  // The 32 extra bytes cover two blanks, two integers of at most 11 characters each and the
  // closing zero, 25 in all.
  char key[VDM_ANSCARD_FIELDTEXT + 32];
  std::snprintf(key, sizeof key, "%s %d %d", label, material, table);
  void* data = nullptr;
  vsy_DictionaryLookup(lib->materialData, key, &data);
  if (data) return static_cast<vsy_DblVec*>(data);
  vsy_DblVec* v = vsy_DblVecBegin();
  if (!v) {
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  // Once inserted, the vector is held by lib->materialData and callers fill it in place. If the
  // insert fails it is still this function's to end.
  vsy_DictionaryInsert(lib->materialData, key, v);
  if (vsy_DictionaryError(lib->materialData)) {
    vsy_DblVecEnd(v);
    vdm_ANSFilNoMemory(lib);
    return nullptr;
  }
  return v;
}

}  // namespace

extern "C" {

// Finds the table of the current temperatures by key or makes one, so commands given under equal
// temperature lists share a table number and add to the same value vectors. The result is 0 only
// after a memory failure, which has then been reported here.
void vdm_ANSFilTempTable(vdm_ANSFil* lib, int* number)
{
  *number = 0;
  // The first call makes table 1 from the single temperature 0 before any other list can take that
  // number. The branch for temperaturesZero depends on it, as it returns 1 without a lookup.
  if (lib->tempTableCount == 0) {
    vsy_DblVec* zero = vsy_DblVecBegin();
    if (!zero) return vdm_ANSFilNoMemory(lib);
    vsy_DblVecSet(zero, 1, 0.0);
    std::string key = AnsMatlTempKey(zero);
    const int made = AnsMatlNewTable(lib, zero, key);
    vsy_DblVecEnd(zero);
    if (!made) return vdm_ANSFilNoMemory(lib);
  }
  if (lib->temperaturesZero) {
    *number = 1;
    return;
  }
  const std::string key = AnsMatlTempKey(lib->temperatures);
  int found = 0;
  vsy_IntDictLookup(lib->tempTableKeys, key.c_str(), &found);
  if (found > 0) {
    *number = found;
    return;
  }
  *number = AnsMatlNewTable(lib, lib->temperatures, key);
  if (!*number) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilMptemp(vdm_ANSFil* lib)
{
  const int n = vdm_ANSFilNumFields(lib);
  if (n <= 1) {
    vsy_DblVecClear(lib->temperatures);
    lib->temperaturesZero = 1;
    return;
  }
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  const bool r5 = std::strncmp(f1, "R5", 2) == 0;
  if (!r5 && vdm_ANSFilFieldType(lib, 1) == 3) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%s", f1);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  // The R5 form has two more fields in front, so its starting position is field 3 and its
  // temperatures begin at field 4 instead of fields 1 and 2.
  int stloc = vdm_ANSFilFieldInt(lib, r5 ? 3 : 1);
  if (stloc < 1) stloc = 1;
  const int s = r5 ? 4 : 2;
  // A position past any table would only grow the list.
  if (stloc > VDM_ANSFIL_MAXREAL - n) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", stloc);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  // In the R5 form a start at position 1 begins a new list, so the tail of a longer earlier list
  // does not stay behind. The plain form writes over the list it finds.
  if (r5 && stloc == 1) {
    vsy_DblVecClear(lib->temperatures);
    lib->temperaturesZero = 1;
  }
  // MPTEMP,1,0,100,200 stores 0, 100 and 200 at positions 1, 2 and 3, and a following MPTEMP,4,300
  // adds position 4. A 0 is stored at position 1 alone; further on it is skipped and leaves that
  // position as it was.
  for (int f = s; f < n; ++f) {
    const double t = vdm_ANSFilFieldReal(lib, f);
    if (t != 0) lib->temperaturesZero = 0;
    if ((f == s && stloc == 1) || t != 0) vsy_DblVecSet(lib->temperatures, stloc + f - s, t);
  }
  if (vsy_DblVecError(lib->temperatures)) vdm_ANSFilNoMemory(lib);
}

void vdm_ANSFilMp(vdm_ANSFil* lib)
{
  char label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, label);
  const int material = vdm_ANSFilFieldInt(lib, 2);
  double c[5];
  for (int i = 0; i < 5; ++i) c[i] = vdm_ANSFilFieldReal(lib, 3 + i);
  // With no term in temperature the value is a constant. It goes under table 0, which stands for
  // no temperature list, and the current temperatures play no part.
  if (c[1] == 0 && c[2] == 0 && c[3] == 0 && c[4] == 0) {
    vsy_DblVec* v = AnsMatlData(lib, label, material, 0);
    if (v) vsy_DblVecSet(v, 1, c[0]);
    return;
  }
  int table = 0;
  vdm_ANSFilTempTable(lib, &table);
  vsy_DblVec* temps = table ? AnsMatlTable(lib, table) : nullptr;
  if (!temps) return;
  vsy_DblVec* v = AnsMatlData(lib, label, material, table);
  if (!v) return;
  const int n = vdm_ANSFilVecLast(temps);
  for (int p = 1; p <= n; ++p) {
    const double t = vdm_ANSFilVecAt(temps, p);
    // The polynomial is evaluated in nested form at each temperature of the table. With c[0] =
    // 200, c[1] = -0.1 and the rest 0, the temperatures 0 and 100 give 200 and 190.
    vsy_DblVecSet(v, p, c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * c[4]))));
  }
  if (vsy_DblVecError(v)) vdm_ANSFilNoMemory(lib);
}

// The values are tied to the temperature list as it stands when this command is read, so the
// MPTEMP commands they belong to must come first. Several commands with rising starting locations
// fill one vector.
void vdm_ANSFilMpdata(vdm_ANSFil* lib)
{
  const int n = vdm_ANSFilNumFields(lib);
  char f1[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, 1, f1);
  const int at = std::strncmp(f1, "R5", 2) == 0 ? 3 : 1;
  char label[VDM_ANSCARD_FIELDTEXT];
  vdm_ANSCardText(lib->cards, at, label);
  const int material = vdm_ANSFilFieldInt(lib, at + 1);
  // A blank starting location is the first.
  int stloc = vdm_ANSFilFieldInt(lib, at + 2);
  if (stloc < 1) stloc = 1;
  if (stloc > VDM_ANSFIL_MAXREAL - n) {
    std::snprintf(lib->badParameter, sizeof lib->badParameter, "%d", stloc);
    vdm_ANSFilKeywordError(lib, 2);
    return;
  }
  int table = 0;
  vdm_ANSFilTempTable(lib, &table);
  if (!table) return;
  vsy_DblVec* v = AnsMatlData(lib, label, material, table);
  if (!v) return;
  // In the plain form at is 1, so fields 4, 5 and 6 go to stloc, stloc + 1 and stloc + 2. A 0 is
  // stored like any other value, unlike in MPTEMP.
  for (int f = at + 3; f < n; ++f)
    vsy_DblVecSet(v, stloc + f - at - 3, vdm_ANSFilFieldReal(lib, f));
  if (vsy_DblVecError(v)) vdm_ANSFilNoMemory(lib);
}

// Returns the material held by lib->materials, making it on first use. The caller must not end it,
// and must test for null, which is what a memory failure leaves.
void vdm_ANSFilFindMaterial(vdm_ANSFil* lib, int number, vis_MProp** mprop)
{
  void* data = nullptr;
  vsy_HashTableLookup(lib->materials, number, &data);
  *mprop = static_cast<vis_MProp*>(data);
  if (*mprop) return;
  vis_MProp* m = vis_MPropBegin();
  if (!m) return vdm_ANSFilNoMemory(lib);
  vis_MPropDef(m, 2);
  if (!vsy_hashtable::Enter(lib->materials, number, m)) {
    vis_MPropEnd(m);
    return vdm_ANSFilNoMemory(lib);
  }
  vis_MPropSetId(m, number);
  *mprop = m;
}

// Merges the n curves into one new curve that lib->tables holds under the next number. The curves
// passed in stay the caller's to end. The type is taken from curves[0], so that one must exist,
// and an id of 0 means failure.
void vdm_ANSFilAddFunction(vdm_ANSFil* lib, int n, vis_TCurve* const* curves, int* id)
{
  *id = 0;
  vis_TCurve* c = vis_TCurveBegin();
  if (!c) return vdm_ANSFilNoMemory(lib);
  int type = 0, nval = 0;
  vis_TCurveInq(curves[0], &type, &nval);
  vis_TCurveDef(c, type, n);
  vis_TCurveMerge(c, n, curves);
  const int next = lib->tableCount + 1;
  vsy_HashTableInsert(lib->tables, next, c);
  if (vsy_HashTableError(lib->tables) || vis_TCurveError(c) == SYS_ERROR_MEMORY) {
    vsy_HashTableRemove(lib->tables, next);
    vis_TCurveEnd(c);
    return vdm_ANSFilNoMemory(lib);
  }
  vis_TCurveSetId(c, next);
  lib->tableCount = next;
  *id = next;
}

void vdm_ANSFilSetMatScalar(vdm_ANSFil* lib, vis_TCurve* curve, vis_MProp* mprop, int type)
{
  if (!curve) return;
  int npts = 0;
  vis_TCurveNumPoints(curve, &npts);
  // A single point does not depend on temperature and is stored as a plain number; more points go
  // in as the id of a function.
  if (npts == 1) {
    const int first = 1;
    double v = 0;
    vis_TCurveDepdv(curve, 1, &first, &v);
    vis_MPropSetValued(mprop, type, v);
    return;
  }
  int id = 0;
  vdm_ANSFilAddFunction(lib, 1, &curve, &id);
  if (id) vis_MPropSetValueId(mprop, type, id);
}

void vdm_ANSFilSetMatVector(vdm_ANSFil* lib, vis_TCurve* c1, vis_TCurve* c2, vis_TCurve* c3,
                            vis_MProp* mprop, int type)
{
  vis_TCurve* c[3] = {c1, c2, c3};
  if (!c1 && !c2 && !c3) return;
  bool plain = true;
  double v[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (!c[i]) continue;
    int npts = 0;
    vis_TCurveNumPoints(c[i], &npts);
    // One component with several points is enough to make the whole vector a function. Until then
    // absent components count as 0 in v.
    if (npts != 1) plain = false;
    const int first = 1;
    vis_TCurveDepdv(c[i], 1, &first, &v[i]);
  }
  if (plain) {
    vis_MPropSetValuedv(mprop, type, v);
    return;
  }
  // An absent label takes part as a curve of the single value 0.
  vis_TCurve* zero = nullptr;
  for (int i = 0; i < 3; ++i) {
    if (c[i]) continue;
    if (!zero) {
      zero = vis_TCurveBegin();
      if (!zero) return vdm_ANSFilNoMemory(lib);
      vis_TCurveDef(zero, 0, 1);
      const double t = 0, f = 0;
      vis_TCurveSetPWLineardv(zero, 1, &t, &f);
    }
    c[i] = zero;
  }
  int id = 0;
  vdm_ANSFilAddFunction(lib, 3, c, &id);
  vis_TCurveEnd(zero);
  if (id) vis_MPropSetValueId(mprop, type, id);
}

// Rewrites nu in place, so it must run before nu is stored and once per material. Each point
// becomes v * a / b with both moduli taken at that point's temperature: a ratio of 0.1 with moduli
// 200 and 50 becomes 0.4. A modulus b of 0 gives 0, and a missing curve leaves nu unchanged.
void vdm_ANSFilScalePoisson(vdm_ANSFil*, vis_TCurve* nu, vis_TCurve* ea, vis_TCurve* eb)
{
  if (!nu || !ea || !eb) return;
  int npts = 0;
  vis_TCurveNumPoints(nu, &npts);
  for (int j = 1; j <= npts; ++j) {
    double t = 0, v = 0, a = 0, b = 0;
    vis_TCurveIndepdv(nu, 1, &j, &t);
    vis_TCurveDepdv(nu, 1, &j, &v);
    vis_TCurveEvaldv(ea, 1, &t, &a);
    vis_TCurveEvaldv(eb, 1, &t, &b);
    v = b != 0 ? v * a / b : 0;
    vis_TCurveSetDepdv(nu, 1, &j, &v);
  }
}

}  // extern "C"

namespace {

using AnsMatlCurves = std::map<std::string, vis_TCurve*>;

vis_TCurve* AnsMatlCurve(AnsMatlCurves& m, const char* label)
{
  // Uses find and not the index operator, which would add a null entry for every label asked
  // about.
  auto it = m.find(label);
  return it == m.end() ? nullptr : it->second;
}

void AnsMatlBuildOne(vdm_ANSFil* lib, int number, AnsMatlCurves& c)
{
  vis_MProp* m = nullptr;
  vdm_ANSFilFindMaterial(lib, number, &m);
  if (!m) return;
  static const char* const kOrtho[] = {"EY",   "EZ",   "PRYZ", "PRXZ", "NUYZ", "NUXZ",
                                       "ALPY", "ALPZ", "GYZ",  "GXZ",  "KYY",  "KZZ"};
  bool ortho = false;
  // One label for a second or third direction makes the material orthotropic. GXY alone does not,
  // and the isotropic branch does not read it.
  for (const char* label : kOrtho) ortho = ortho || AnsMatlCurve(c, label);
  vis_MPropDef(m, ortho ? 2 : 0);
  vis_MPropSetId(m, number);
  auto get = [&](const char* label) { return AnsMatlCurve(c, label); };
  if (!ortho) {
    // Here PRXY wins over NUXY. In the orthotropic branch it is the other way round: one NU label
    // there is enough for the PR labels to be left unread.
    vis_TCurve* nu = get("PRXY") ? get("PRXY") : get("NUXY");
    if (get("EX")) {
      vdm_ANSFilSetMatScalar(lib, get("EX"), m, 1);
      // A modulus without a ratio gets 0.3. The call below then has a null curve and returns
      // without touching it.
      if (!nu) vis_MPropSetValued(m, 2, 0.3);
    }
    vdm_ANSFilSetMatScalar(lib, nu, m, 2);
    vdm_ANSFilSetMatScalar(lib, get("ALPX"), m, 4);
    vdm_ANSFilSetMatScalar(lib, get("KXX"), m, 19);
  } else {
    vdm_ANSFilSetMatVector(lib, get("EX"), get("EY"), get("EZ"), m, 7);
    if (get("NUXY") || get("NUYZ") || get("NUXZ")) {
      // Minor ratios become the major ones the kit keeps.
      vdm_ANSFilScalePoisson(lib, get("NUXY"), get("EX"), get("EY"));
      vdm_ANSFilScalePoisson(lib, get("NUYZ"), get("EY"), get("EZ"));
      vdm_ANSFilScalePoisson(lib, get("NUXZ"), get("EX"), get("EZ"));
      vdm_ANSFilSetMatVector(lib, get("NUXY"), get("NUYZ"), get("NUXZ"), m, 8);
    } else {
      vdm_ANSFilSetMatVector(lib, get("PRXY"), get("PRYZ"), get("PRXZ"), m, 8);
    }
    vdm_ANSFilSetMatVector(lib, get("GXY"), get("GYZ"), get("GXZ"), m, 9);
    vdm_ANSFilSetMatVector(lib, get("ALPX"), get("ALPY"), get("ALPZ"), m, 10);
    vdm_ANSFilSetMatVector(lib, get("KXX"), get("KYY"), get("KZZ"), m, 25);
  }
  vdm_ANSFilSetMatScalar(lib, get("REFT"), m, 6);
  vdm_ANSFilSetMatScalar(lib, get("DENS"), m, 0);
  vdm_ANSFilSetMatScalar(lib, get("C"), m, 20);
}

}  // namespace

extern "C" {

void vdm_ANSFilBuildMaterials(vdm_ANSFil* lib)
{
  // Curves are first gathered per material and label, because a material can be built only when
  // all its labels are known. The map owns them until the end of this function.
  std::map<int, AnsMatlCurves> byMaterial;
  bool ok = true;
  vsy_DictionaryInitIterOrder(lib->materialData);
  for (;;) {
    const char* key = nullptr;
    void* data = nullptr;
    vsy_DictionaryNextIter(lib->materialData, &key, &data);
    if (!data) break;
    auto* values = static_cast<vsy_DblVec*>(data);
    char label[VDM_ANSCARD_FIELDTEXT] = "";
    int material = 0, table = 0;
    // Undoes the key made by AnsMatlData: "EX 3 2" gives label EX, material 3 and table 2. A key
    // that does not yield three parts is passed over.
    if (std::sscanf(key, "%256s %d %d", label, &material, &table) != 3) continue;
    const int n = vdm_ANSFilVecLast(values);
    vis_TCurve* curve = vis_TCurveBegin();
    if (!curve) {
      vdm_ANSFilNoMemory(lib);
      ok = false;
      break;
    }
    vis_TCurveDef(curve, 0, 1);
    if (table != 0) {
      vsy_DblVec* temps = AnsMatlTable(lib, table);
      if (!temps || vdm_ANSFilVecLast(temps) != n || n < 1) {
        vis_TCurveEnd(curve);
        // A deck cut inside its last material line gives a table short of its values:
        // where the deck ends is the cause.
        char cut[VDM_ANSFIL_PATH + 160];
        vdm_ANSFilCutPrefix(lib, cut, int(sizeof cut));
        char msg[sizeof cut + VDM_ANSCARD_FIELDTEXT + 64];
        std::snprintf(msg, sizeof msg, "%sIncompatible temperature dependency for %s,%d", cut,
                      label, material);
        vdm_LibFrameFail(&lib->frame, "vdm_ANSFilOpen", SYS_ERROR_FORMAT, msg);
        ok = false;
        break;
      }
      double* tv = static_cast<double*>(vsy_Malloc(size_t(n) * 2 * sizeof(double)));
      if (!tv) {
        vis_TCurveEnd(curve);
        vdm_ANSFilNoMemory(lib);
        ok = false;
        break;
      }
      // One buffer holds the n temperatures followed by the n values. Its size relies on the check
      // above that both lists have the same length of at least 1.
      vsy_DblVecGetArray(temps, n, 1, tv);
      vsy_DblVecGetArray(values, n, 1, tv + n);
      vis_TCurveSetPWLineardv(curve, n, tv, tv + n);
      vsy_Free(tv);
    } else {
      // A constant becomes a curve of one point, which the setters turn back into a plain number.
      const double t = 0, v = vdm_ANSFilVecAt(values, 1);
      vis_TCurveSetPWLineardv(curve, 1, &t, &v);
    }
    if (vis_TCurveError(curve)) {
      vis_TCurveEnd(curve);
      vdm_ANSFilNoMemory(lib);
      ok = false;
      break;
    }
    // Two tables for one label and material: the last one holds.
    vis_TCurve*& slot = byMaterial[material][label];
    vis_TCurveEnd(slot);
    slot = curve;
  }
  // After a failure no material is built from the curves gathered so far, but they are still ended
  // below.
  if (ok)
    for (auto& m : byMaterial) {
      AnsMatlBuildOne(lib, m.first, m.second);
      if (lib->frame.ierr) break;
    }
  for (auto& m : byMaterial)
    for (auto& c : m.second) vis_TCurveEnd(c.second);
}

}  // extern "C"
