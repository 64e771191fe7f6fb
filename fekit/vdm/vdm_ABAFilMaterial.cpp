// Materials of the input-deck library: *MATERIAL and the property keywords
// that fill it, each value stored directly or, given at several
// temperatures, as a temperature table.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void AbaMatFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// How the field-variable lines after a record's values are passed over.
enum class AbaCont {
  Drop,      // read and dropped; a keyword in their place ends the data
  Explicit,  // read and dropped; a keyword in their place is an error
  Counted,   // every line counts; a record starts every (values + c) lines
};

// The records of a property keyword: n values per record (the property's
// values and its temperature), d field variables after them. False when a
// missing continuation line was reported. Cards without items are no
// records.
bool AbaMatRecords(vdm_ABAFil* p, int n, int d, AbaCont cont, std::vector<double>* values,
                   int* count)
{
  *count = 0;
  values->clear();
  // A negative count is taken as 0, and 64 bits keep the sums below from overflowing when
  // DEPENDENCIES is very large.
  const int64_t dd = d > 0 ? d : 0;
  // A line holds eight values. valuelines is n rounded up to whole lines, and c is the number of
  // further lines the field variables need once the last value line is full. With n 3 and d 5 they
  // fit and c is 0; with d 6 it is 8 / 8 - 2 / 8 = 1. With n 22 and d 3 there are 3 value lines
  // and c is 24 / 8 - 21 / 8 = 1.
  const int valuelines = (n + 7) / 8;
  const int64_t c = (dd + n - 1) / 8 - (n - 1) / 8;
  std::vector<double> rec(size_t(valuelines) * 8, 0.0);
  int64_t line = 0;  // lines of the current record read so far
  for (;;) {
    const int status = vdm_ABAFilReadCard(p);
    if (status == 3) vdm_ABAFil_LogDataLine(p);
    // Status 2 is a data line; other values end the loop, and the records complete by then are
    // kept.
    if (status != 2) break;
    if (vdm_ABAFilNumItems(p) == 0) continue;
    if (line < valuelines) {
      for (int k = 1; k <= 8; ++k)
        rec[size_t(line) * 8 + size_t(k - 1)] = vdm_ABAFilItemDouble(p, k);
    }
    ++line;
    if (line == valuelines) {
      // The record is taken as soon as its value lines are complete, before its field-variable
      // lines are read. Drop and Counted therefore keep it when the data end at that point.
      values->insert(values->end(), rec.begin(), rec.begin() + n);
      ++*count;
      std::fill(rec.begin(), rec.end(), 0.0);
      // Counted leaves the c extra lines to the outer loop, where they raise line without being
      // stored until the test at the bottom starts the next record. With c 0 there are none, so
      // the count restarts at once.
      if (cont == AbaCont::Counted) {
        if (c == 0) line = 0;
        continue;
      }
      // Drop and Explicit read the extra lines here, and lines without items do not count towards
      // c. If something other than a data line comes up, Explicit reports it and fails, while Drop
      // returns with the records so far.
      for (int64_t k = 0; k < c; ++k) {
        int st = 0;
        do {
          st = vdm_ABAFilReadCard(p);
        } while (st == 2 && vdm_ABAFilNumItems(p) == 0);
        if (st == 2) continue;
        if (cont == AbaCont::Explicit) {
          vdm_ABAFilReportError(p, 3, "");
          return false;
        }
        return true;
      }
      line = 0;
    } else if (line >= valuelines + c) {
      line = 0;
    }
  }
  // A record whose value lines stopped short is dropped.
  return true;
}

// Where a code's components come from in a record: component i takes the
// record's value src[i], or 0 where src[i] is -1.
struct AbaMatCode {
  int code;
  int ncomp;
  const int* src;
};

// A single record is stored as a plain value and its temperature is ignored; two or more become a
// curve over temperature whose id the code refers to. Records lie end to end in values, n numbers
// each, with the temperature at tempindex. With no records the material stays as it was.
void AbaMatStore(vdm_ABAFil* p, vis_MProp* m, const AbaMatCode* codes, int ncodes, int n,
                 int tempindex, const std::vector<double>& values, int count, bool density)
{
  if (count == 0) return;
  for (int c = 0; c < ncodes; ++c) {
    const AbaMatCode& k = codes[c];
    std::vector<double> comps(size_t(k.ncomp) * size_t(count), 0.0);
    std::vector<double> temps(size_t(count), 0.0);
    for (int r = 0; r < count; ++r) {
      const double* rec = values.data() + size_t(r) * size_t(n);
      temps[size_t(r)] = rec[tempindex];
      // A src of -1 leaves the 0 the array was filled with. Components are laid out record by
      // record: in record 1 of a three-component code, component 2 lands at 1 * 3 + 2 = 5.
      for (int i = 0; i < k.ncomp; ++i)
        if (k.src[i] >= 0) comps[size_t(r) * size_t(k.ncomp) + size_t(i)] = rec[k.src[i]];
    }
    if (count == 1) {
      if (k.ncomp == 1)
        vis_MPropSetValued(m, k.code, comps[0]);
      else
        vis_MPropSetValuedv(m, k.code, comps.data());
      continue;
    }
    int id = 0;
    vdm_ABAFilNewTCurve(p, k.ncomp, count, temps.data(), comps.data(), &id);
    // A failed curve leaves id at 0, which must not be stored as a reference.
    if (p->frame.ierr) return;
    vis_MPropSetValueId(m, k.code, id);
    if (density) p->hasdensity = 1;
  }
  // The material keeps its values in stores of its own, which report
  // there when they cannot grow.
  if (vis_MPropError(m)) AbaMatFail(p);
}

// The material type a keyword gives, keeping the values already stored.
void AbaMatType(vis_MProp* m, int type)
{
  int now = -1;
  vis_MPropInq(m, &now);
  if (now != type) vis_MPropReDef(m, type);
}

// A keyword's TYPE (listed values, 2 letters) and DEPENDENCIES; false when
// the type is not one of them (logged). With zero, ZERO and USER too.
struct AbaMatParams {
  int type = 1;
  int dependencies = 0;
  double zero = 0.0;
  bool user = false;
};

// Absent parameters keep their defaults, so a missing TYPE means the first listed one. After true,
// type lies between 1 and ntypes, and callers index their form tables with type - 1 without a
// further check. With types null, TYPE is logged like an unknown parameter, as are ZERO and USER
// without expansion.
bool AbaMatReadParams(vdm_ABAFil* p, const char* const* types, int ntypes, bool expansion,
                      AbaMatParams* out)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (types && std::strncmp(name, "TY", 2) == 0) {
      out->type = vdm_ABAFilMatchValue(value, types, ntypes, 2);
      if (!out->type) {
        vdm_ABAFil_LogParamValue(p, i);
        return false;
      }
    } else if (std::strncmp(name, "DE", 2) == 0) {
      vdm_ABACardReaderParamInt(p->reader, i, &out->dependencies);
    } else if (expansion && std::strncmp(name, "ZERO", 4) == 0) {
      vdm_ABACardReaderParamDouble(p->reader, i, &out->zero);
    } else if (expansion && std::strncmp(name, "USER", 4) == 0) {
      out->user = true;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  return true;
}

const int kAbaSrc0[] = {0};
const int kAbaSrc1[] = {1};
const int kAbaSrc2[] = {2};
const int kAbaSrc3[] = {3};
const int kAbaSrc4[] = {4};
const int kAbaSrc012[] = {0, 1, 2};
// The last two are crossed: the deck lists the shear terms as 12, 13, 23 and the material keeps
// them as 12, 23, 13. Values a b c d e f are stored as a b c d f e. The elastic tables below cross
// the same pair.
const int kAbaSrc0123x54[] = {0, 1, 2, 3, 5, 4};
const int kAbaSrc012345[] = {0, 1, 2, 3, 4, 5};

}  // namespace

extern "C" {

// Creates and numbers the material on first use of its name; later calls find that same one. The
// outputs are filled at the end, so after a failure the caller sees id 0 and a null material.
void vdm_ABAFilFindMaterial(vdm_ABAFil* p, const char* name, int* id, vis_MProp** material)
{
  *id = 0;
  *material = nullptr;
  void* found = nullptr;
  vsy_DictionaryLookup(p->material_names, name, &found);
  if (found) {
    *material = static_cast<vis_MProp*>(found);
    vis_MPropGetId(*material, id);
    return;
  }
  vis_MProp* m = vis_MPropBegin();
  if (!m) return AbaMatFail(p);
  const int mid = p->nummprop + 1;
  // Once entered, the material belongs to the table, so the error exits further down leave it
  // there and do not end it.
  if (!vsy_hashtable::Enter(p->mprops, mid, m)) {
    vis_MPropEnd(m);
    return AbaMatFail(p);
  }
  p->nummprop = mid;
  vis_MPropSetId(m, mid);
  // The material's own name is cut to 80 characters, while the dictionary is given the full name,
  // the one lookups use.
  char kept[81];
  std::snprintf(kept, sizeof kept, "%s", name);
  vis_MPropSetName(m, kept);
  // A material whose name could not be kept could not be shared by it.
  if (vis_MPropError(m)) return AbaMatFail(p);
  vsy_DictionaryInsert(p->material_names, name, m);
  if (vsy_DictionaryError(p->material_names)) return AbaMatFail(p);
  *id = mid;
  *material = m;
}

// Files a piecewise linear curve with npts temperatures and nval values at each, the values of one
// temperature lying together. id is set as the last step, so 0 tells the caller there is no usable
// curve, even if the number has been taken.
void vdm_ABAFilNewTCurve(vdm_ABAFil* p, int nval, int npts, const double* temperatures,
                         const double* values, int* id)
{
  *id = 0;
  vis_TCurve* curve = vis_TCurveBegin();
  if (!curve) return AbaMatFail(p);
  const int cid = p->numtcurve + 1;
  if (!vsy_hashtable::Enter(p->tcurves, cid, curve)) {
    vis_TCurveEnd(curve);
    return AbaMatFail(p);
  }
  p->numtcurve = cid;
  vis_TCurveSetId(curve, cid);
  vis_TCurveDef(curve, 0, nval);
  vis_TCurveSetPWLineardv(curve, npts, temperatures, values);
  if (vis_TCurveError(curve)) return AbaMatFail(p);
  *id = cid;
}

void vdm_ABAFil_Material(vdm_ABAFil* p)
{
  vis_MProp* m = nullptr;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NA", 2) == 0) {
      int id = 0;
      vdm_ABAFilFindMaterial(p, value, &id, &m);
      if (!m) return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  // Without a NAME m is null, so this clears the current material. If a material cannot be made,
  // the return above leaves the former one current.
  p->curmaterial = m;
}

// A record is the value and its temperature, hence n 2 and temperature index 1. The caller chooses
// the code, so the routine is not tied to one property.
void vdm_ABAFil_Density(vdm_ABAFil* p, vis_MProp* m, int code)
{
  AbaMatParams prm;
  if (!AbaMatReadParams(p, nullptr, 0, false, &prm)) return;
  std::vector<double> values;
  int count = 0;
  if (!AbaMatRecords(p, 2, prm.dependencies, AbaCont::Drop, &values, &count)) return;
  const AbaMatCode codes[] = {{code, 1, kAbaSrc0}};
  AbaMatStore(p, m, codes, 1, 2, 1, values, count, true);
}

// The row of kForms for the TYPE gives the values per record, the material type, the handling of
// field-variable lines and where the values go. The temperature is the last value in each form,
// hence f.n - 1. LAMINA is type 3 and picks the third row: 7 values with the temperature at index
// 6, stored under codes 7, 8 and 9.
void vdm_ABAFil_Elastic(vdm_ABAFil* p, vis_MProp* m)
{
  static const char* const kTypes[] = {"ISOTROPIC", "ENGINEERINGCONSTANTS", "LAMINA", "ORTHOTROPIC",
                                       "ANISOTROPIC"};
  AbaMatParams prm;
  if (!AbaMatReadParams(p, kTypes, 5, false, &prm)) return;
  static const int kEngE[] = {0, 1, 2}, kEngNu[] = {3, 5, 4}, kEngG[] = {6, 8, 7};
  // A lamina card gives two moduli, one Poisson's ratio and three shear moduli. Components it has
  // no value for are marked -1 and stored as 0.
  static const int kLamE[] = {0, 1, -1}, kLamNu[] = {2, -1, -1}, kLamG[] = {3, 5, 4};
  // The 21 components are the lower triangle of a symmetric 6 by 6 matrix, row by row, with the
  // diagonal at 0, 2, 5, 9, 14 and 20. Deck values 6, 7 and 8 are the shear terms 12, 13 and 23
  // and go to 9, 20 and 14, as the material puts 23 before 13.
  static const int kOrtho[21] = {0,  1,  2,  3, 4,  5,  -1, -1, -1, 6, -1,
                                 -1, -1, -1, 8, -1, -1, -1, -1, -1, 7};
  // The last two rows of the triangle are crossed in the same way. Deck values 15 to 18 and 20
  // form the fifth row, 10 to 13 and 14 go to the sixth, and 19, which couples the two, keeps its
  // place. Value 21 is the temperature.
  static const int kAniso[21] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 15,
                                 16, 17, 18, 20, 10, 11, 12, 13, 19, 14};
  static const AbaMatCode kIso[] = {{1, 1, kAbaSrc0}, {2, 1, kAbaSrc1}};
  static const AbaMatCode kEng[] = {{7, 3, kEngE}, {8, 3, kEngNu}, {9, 3, kEngG}};
  static const AbaMatCode kLam[] = {{7, 3, kLamE}, {8, 3, kLamNu}, {9, 3, kLamG}};
  static const AbaMatCode kOrt[] = {{11, 21, kOrtho}};
  static const AbaMatCode kAni[] = {{11, 21, kAniso}};
  static const struct {
    int n, mtype;
    AbaCont cont;
    const AbaMatCode* codes;
    int ncodes;
  } kForms[] = {{3, 0, AbaCont::Explicit, kIso, 2},
                {10, 2, AbaCont::Counted, kEng, 3},
                {7, 2, AbaCont::Explicit, kLam, 3},
                {10, 3, AbaCont::Counted, kOrt, 1},
                {22, 3, AbaCont::Counted, kAni, 1}};
  const auto& f = kForms[prm.type - 1];
  AbaMatType(m, f.mtype);
  std::vector<double> values;
  int count = 0;
  if (!AbaMatRecords(p, f.n, prm.dependencies, f.cont, &values, &count)) return;
  AbaMatStore(p, m, f.codes, f.ncodes, f.n, f.n - 1, values, count, false);
}

// Works on a material of type 2 alone, which vdm_ABAFil_Elastic and vdm_ABAFil_Conductivity set
// for some of their TYPEs, so one of them must have come before. For other types it returns before
// reading parameters or data.
void vdm_ABAFil_FailStress(vdm_ABAFil* p, vis_MProp* m, int kind)
{
  int type = -1;
  vis_MPropInq(m, &type);
  if (type != 2) return;
  AbaMatParams prm;
  if (!AbaMatReadParams(p, nullptr, 0, false, &prm)) return;
  std::vector<double> values;
  int count = 0;
  if (!AbaMatRecords(p, 8, prm.dependencies, AbaCont::Explicit, &values, &count)) return;
  // The first five values of a record go to consecutive codes, 13 to 17 for kind 1 and 34 to 38
  // otherwise. Values 5 and 6, counted from 0, are not stored, and 7 is the temperature.
  const int base = kind == 1 ? 13 : 34;
  const AbaMatCode codes[] = {{base, 1, kAbaSrc0},
                              {base + 1, 1, kAbaSrc1},
                              {base + 2, 1, kAbaSrc2},
                              {base + 3, 1, kAbaSrc3},
                              {base + 4, 1, kAbaSrc4}};
  AbaMatStore(p, m, codes, 5, 8, 7, values, count, false);
}

void vdm_ABAFil_Hyperelastic(vdm_ABAFil* p, vis_MProp* m)
{
  int form = 2, order = 1;  // 1 neo-Hookean, 2 polynomial, 3 Mooney-Rivlin
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "NEOH", 4) == 0)
      form = 1;
    else if (std::strncmp(name, "POLY", 4) == 0)
      form = 2;
    else if (std::strncmp(name, "MOON", 4) == 0)
      form = 3;
    else if (std::strcmp(name, "N") == 0)
      vdm_ABACardReaderParamInt(p->reader, i, &order);
    else
      vdm_ABAFil_LogParam(p, i);
  }
  AbaMatType(m, 4);
  double cij[27] = {0}, di[6] = {0};
  bool first = true;
  for (;;) {
    const int status = vdm_ABAFilReadCard(p);
    if (status != 2) break;
    if (vdm_ABAFilNumItems(p) == 0 || !first) continue;
    first = false;
    if (form == 1) {
      cij[0] = vdm_ABAFilItemDouble(p, 1);
      di[0] = vdm_ABAFilItemDouble(p, 2);
      // The neo-Hookean and Mooney-Rivlin forms are of first order, so an N given on the card is
      // replaced by 1 here and below.
      order = 1;
    } else if (form == 3) {
      // This form has two constants ahead of the volumetric one, so di comes from item 3, not item
      // 2 as in the neo-Hookean form.
      cij[0] = vdm_ABAFilItemDouble(p, 1);
      cij[1] = vdm_ABAFilItemDouble(p, 2);
      di[0] = vdm_ABAFilItemDouble(p, 3);
      order = 1;
    }
  }
  vis_MPropSetValuei(m, 31, order);
  vis_MPropSetValuedv(m, 29, cij);
  vis_MPropSetValuedv(m, 30, di);
  if (vis_MPropError(m)) AbaMatFail(p);
}

// The three forms have 1, 3 and 6 coefficients plus the temperature, and each sets a material type
// too. For ANISO with two DEPENDENCIES the extra line count is 8 / 8 - 6 / 8 = 1, so every second
// line holds field variables and is not stored.
void vdm_ABAFil_Conductivity(vdm_ABAFil* p, vis_MProp* m)
{
  static const char* const kTypes[] = {"ISO", "ORTHO", "ANISO"};
  AbaMatParams prm;
  if (!AbaMatReadParams(p, kTypes, 3, false, &prm)) return;
  static const AbaMatCode kIso[] = {{19, 1, kAbaSrc0}};
  static const AbaMatCode kOrt[] = {{25, 3, kAbaSrc012}};
  static const AbaMatCode kAni[] = {{26, 6, kAbaSrc012345}};
  static const struct {
    int n, mtype;
    const AbaMatCode* codes;
  } kForms[] = {{2, 0, kIso}, {4, 2, kOrt}, {7, 3, kAni}};
  const auto& f = kForms[prm.type - 1];
  AbaMatType(m, f.mtype);
  std::vector<double> values;
  int count = 0;
  if (!AbaMatRecords(p, f.n, prm.dependencies, AbaCont::Counted, &values, &count)) return;
  AbaMatStore(p, m, f.codes, 1, f.n, f.n - 1, values, count, true);
}

void vdm_ABAFil_Expansion(vdm_ABAFil* p, vis_MProp* m)
{
  static const char* const kTypes[] = {"ISO", "ORTHO", "ANISO"};
  AbaMatParams prm;
  if (!AbaMatReadParams(p, kTypes, 3, true, &prm)) return;
  // ZERO is stored ahead of the USER test, so it takes effect with USER as well. A value of 0 is
  // the same as leaving the parameter out.
  if (prm.zero != 0.0) vis_MPropSetValued(m, 6, prm.zero);
  if (vis_MPropError(m)) return AbaMatFail(p);
  // With USER no coefficients are read from the card.
  if (prm.user) return;
  static const AbaMatCode kIso[] = {{4, 1, kAbaSrc0}};
  static const AbaMatCode kOrt[] = {{10, 3, kAbaSrc012}};
  static const AbaMatCode kAni[] = {{12, 6, kAbaSrc0123x54}};
  static const struct {
    int n;
    const AbaMatCode* codes;
  } kForms[] = {{2, kIso}, {4, kOrt}, {7, kAni}};
  const auto& f = kForms[prm.type - 1];
  std::vector<double> values;
  int count = 0;
  if (!AbaMatRecords(p, f.n, prm.dependencies, AbaCont::Counted, &values, &count)) return;
  AbaMatStore(p, m, f.codes, 1, f.n, f.n - 1, values, count, false);
}

}  // extern "C"
