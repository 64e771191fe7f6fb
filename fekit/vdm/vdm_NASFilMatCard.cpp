// The material cards of an input deck, their temperature dependence, the
// material orientation card and the material tables; once the deck is read
// the temperature-dependent values of each material refer to its tables.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMat.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_MProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kNasMatFn = "vdm_NASFil_ReadBULKDATA";
constexpr int kNasMatYoung3 = 7;    // "Young's Modulus (x,y,z)"
constexpr int kNasMatPoisson3 = 8;  // "Poisson's Ratio (xy,yz,xz)"
constexpr int kNasMatEmissivity = 24;
constexpr int kNasMatHyper = 4;  // the material type of MATHP

using NasMatCard = vdm_NASFilioFields;

void NasMatDone(vdm_NASFil* p, int code)
{
  if (code) vdm_LibFrameFail(&p->frame, kNasMatFn, code, "Materials");
}

// Index of Dij (1-based, i >= j) in a lower triangle stored row by row.
constexpr int NasMatTri(int i, int j)
{
  return i * (i - 1) / 2 + (j - 1);
}

// MAT1 and MATT1: a material card's E and NU are derived from G where the
// card leaves one out; a MATT card's fields are table ids and stay as given.
void NasMatIsotropic(vdm_NASFil* p, const NasMatCard& c, vsy_HashTable* mats, bool derive)
{
  double e = c.R(1), nu = c.R(3);
  if (derive) {
    const double g = c.R(2);
    if (c.B(1))
      e = 2.0 * (1.0 + nu) * g;
    else if (c.B(3))
      nu = g != 0.0 ? e / (2.0 * g) - 1.0 : 0.0;
  }
  const double enu[2] = {e, nu};
  NasMatDone(p, vdm_NASFil_MatIsotropic(mats, c.I(0), enu, c.R(4), c.R(5), derive ? c.R(6) : 0.0,
                                        c.R(7), c.R(8), c.R(9), c.R(10)));
}

void NasMatMAT2(vdm_NASFil* p, const NasMatCard& c, vsy_HashTable* mats, bool fixed)
{
  double d[21] = {};
  d[NasMatTri(1, 1)] = c.R(1);
  d[NasMatTri(2, 1)] = c.R(2);
  d[NasMatTri(4, 1)] = c.R(3);
  d[NasMatTri(2, 2)] = c.R(4);
  d[NasMatTri(4, 2)] = c.R(5);
  d[NasMatTri(4, 4)] = c.R(6);
  if (fixed) {
    // the plane-stress matrix of the card in the kit's 6x6 form
    d[NasMatTri(3, 3)] = 1.0;
    d[NasMatTri(5, 5)] = 0.25 * (c.R(4) + 1.0);
    d[NasMatTri(6, 6)] = 0.25 * (c.R(1) + 1.0);
  }
  const double a[6] = {c.R(8), c.R(9), 0.0, c.R(10), 0.0, 0.0};
  NasMatDone(p, vdm_NASFil_MatAnisotropic(mats, c.I(0), d, c.R(7), a, fixed ? c.R(11) : 0.0,
                                          c.R(12), c.R(13), c.R(14), c.R(15)));
}

void NasMatMAT9(vdm_NASFil* p, const NasMatCard& c, vsy_HashTable* mats, bool fixed)
{
  double d[21] = {};
  int f = 1;
  for (int i = 1; i <= 6; ++i)
    for (int j = i; j <= 6; ++j) d[NasMatTri(j, i)] = c.R(f++);
  if (fixed) {
    if (d[NasMatTri(5, 5)] == 0.0) d[NasMatTri(5, 5)] = d[NasMatTri(4, 4)];
    if (d[NasMatTri(6, 6)] == 0.0) d[NasMatTri(6, 6)] = d[NasMatTri(5, 5)];
  }
  double a[6];
  for (int k = 0; k < 6; ++k) a[k] = c.R(23 + k);
  NasMatDone(p, vdm_NASFil_MatAnisotropic(mats, c.I(0), d, c.R(22), a, fixed ? c.R(29) : 0.0,
                                          c.R(30), 0.0, 0.0, 0.0));
}

void NasMatMAT3(vdm_NASFil* p, const NasMatCard& c, vsy_HashTable* mats, bool fixed)
{
  const double e[3] = {c.R(1), c.R(2), c.R(3)};
  // NUZX given against EZ; the kit holds it against EX (left as given when
  // EZ is 0 rather than divide by it)
  double nuzx = c.R(6);
  if (fixed && e[2] != 0.0) nuzx *= e[0] / e[2];
  const double nu[3] = {c.R(4), c.R(5), nuzx};
  const double g[3] = {0.0, 0.0, c.R(10)};
  const double a[3] = {c.R(11), c.R(12), c.R(13)};
  NasMatDone(p, vdm_NASFil_MatOrthotropic(mats, c.I(0), e, nu, g, a, c.R(7), fixed ? c.R(14) : 0.0,
                                          c.R(15)));
}

void NasMatMAT4(vdm_NASFil* p, const NasMatCard& c, vsy_HashTable* mats, bool fixed)
{
  const double rho = fixed && c.B(3) ? 1.0 : c.R(3);
  NasMatDone(p, vdm_NASFil_MatThermal(mats, c.I(0), c.R(1), c.R(2), rho, c.R(4)));
}

void NasMatMAT5(vdm_NASFil* p, const NasMatCard& c, vsy_HashTable* mats, bool fixed)
{
  const double k[6] = {c.R(1), c.R(2), c.R(4), c.R(3), c.R(5), c.R(6)};
  const double rho = fixed && c.B(8) ? 1.0 : c.R(8);
  NasMatDone(p, vdm_NASFil_MatThermalAniso(mats, c.I(0), k, c.R(7), rho));
}

// The next free key of the table curves.
int NasMatNextCurveKey(vsy_HashTable* curves)
{
  int largest = 0, key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(curves);
  for (vsy_HashTableNextIter(curves, &key, &data); data; vsy_HashTableNextIter(curves, &key, &data))
    largest = std::max(largest, key);
  return largest + 1;
}

std::vector<int> NasMatKeys(vsy_HashTable* table)
{
  std::vector<int> keys;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(table);
  for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data))
    keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

vis_TCurve* NasMatCurve(vsy_HashTable* curves, int id)
{
  void* data = nullptr;
  vsy_HashTableLookup(curves, id, &data);
  return static_cast<vis_TCurve*>(data);
}

// Tables of kind 2 and 3 tabulate a factor of the material's own value.
void NasMatScale(vis_TCurve* curve, double base)
{
  int kind = 0;
  vis_TCurveGetParami(curve, 3, &kind);
  if (kind == 2 || kind == 3) vis_TCurveSetFactord(curve, 1, base);
}

// The curves the linking of one deck makes: constants for components
// without a table, and the temporary six-valued merges.
struct NasMatScratch {
  std::vector<vis_TCurve*> made;
  ~NasMatScratch()
  {
    for (vis_TCurve* c : made) vis_TCurveEnd(c);
  }
  vis_TCurve* New(int nval)
  {
    vis_TCurve* c = vis_TCurveBegin();
    if (!c) return nullptr;
    made.push_back(c);
    vis_TCurveDef(c, 0, nval);
    return c;
  }
  vis_TCurve* Constant(double value)
  {
    vis_TCurve* c = New(1);
    const double at = 0.0;
    if (c) vis_TCurveSetPWLineardv(c, 1, &at, &value);
    return c;
  }
};

struct NasMatLink {
  vdm_NASFil* p;
  int next;
  NasMatScratch scratch;

  // A curve kept in the table under the next key; NULL when none could be
  // made or filed.
  vis_TCurve* Keep(int nval, int* key)
  {
    vis_TCurve* c = vis_TCurveBegin();
    if (!c) return nullptr;
    vis_TCurveDef(c, 0, nval);
    if (!vsy_hashtable::Enter(p->tcurves, next, c)) {
      vis_TCurveEnd(c);
      return nullptr;
    }
    vis_TCurveSetId(c, next);
    *key = next++;
    return c;
  }

  // The Poisson ratios of a two-dimensional model: the third one taken
  // against the first Young's modulus, point by point of both curves.
  void Poisson2D(vis_MProp* m, vis_TCurve* young, vis_TCurve* const nu[3])
  {
    vis_TCurve* six = scratch.New(6);
    if (!six) return;
    vis_TCurve* parts[4] = {nu[0], nu[1], nu[2], young};
    vis_TCurveMerge(six, 4, parts);
    int npts = 0;
    vis_TCurveNumPoints(six, &npts);
    if (npts < 1) return;
    std::vector<int> pts(static_cast<size_t>(npts));
    for (int k = 0; k < npts; ++k) pts[size_t(k)] = k + 1;
    const size_t np = static_cast<size_t>(npts);
    std::vector<double> x(np), y(np * 6), v(np * 3);
    vis_TCurveIndepdv(six, npts, pts.data(), x.data());
    vis_TCurveEvaldv(six, npts, x.data(), y.data());
    for (size_t k = 0; k < size_t(npts); ++k) {
      const double* c = &y[6 * k];
      v[3 * k] = c[0];
      v[3 * k + 1] = c[1];
      v[3 * k + 2] = c[5] != 0.0 ? c[2] * c[3] / c[5] : c[2];
    }
    int key = 0;
    vis_TCurve* kept = Keep(3, &key);
    if (!kept) return;
    vis_TCurveSetPWLineardv(kept, npts, x.data(), v.data());
    vis_MPropSetValueId(m, kNasMatPoisson3, key);
  }

  // One material with its MATT record; false when a table it names is
  // missing, which ends the work on this material.
  bool Material(vis_MProp* m, vis_MProp* matt)
  {
    int num = 0, set[64];
    vis_MPropValueTypes(matt, &num, set);
    std::vector<int> types(set, set + num);
    std::sort(types.begin(), types.end());
    vis_TCurve* young = nullptr;
    for (int type : types) {
      int n = 0, datatype = 0;
      vis_MPropGetParams(matt, type, &n, &datatype);
      if (n < 1 || n > 21) continue;
      const size_t nn = static_cast<size_t>(n);
      std::vector<double> ids(nn), base(nn, 0.0);
      vis_MPropValueDouble(matt, type, ids.data());
      int own = 0;
      vis_MPropValueFlag(m, type, &own);
      if (own) vis_MPropValueDouble(m, type, base.data());
      std::vector<vis_TCurve*> comps(nn, nullptr);
      bool any = false;
      for (size_t j = 0; j < size_t(n); ++j) {
        const int id = int(ids[j] + 1e-12);
        // no table for the component: the material's own value holds
        if (id == 0) continue;
        vis_TCurve* t = NasMatCurve(p->tcurves, id);
        if (!t) return false;
        NasMatScale(t, base[j]);
        comps[j] = t;
        any = true;
      }
      if (!any) continue;
      if (n == 1) {
        vis_MPropSetValueId(m, type, int(ids[0] + 1e-12));
        continue;
      }
      for (size_t j = 0; j < size_t(n); ++j)
        if (!comps[j] && !(comps[j] = scratch.Constant(base[j]))) return true;
      const bool plane = p->dimension == 2;
      if (plane && type == kNasMatPoisson3) {
        if (young && n == 3) Poisson2D(m, young, comps.data());
        continue;
      }
      int key = 0;
      vis_TCurve* merged = Keep(n, &key);
      if (!merged) return true;
      vis_TCurveMerge(merged, n, comps.data());
      vis_MPropSetValueId(m, type, key);
      if (plane && type == kNasMatYoung3) young = merged;
    }
    return true;
  }
};

}  // namespace

extern "C" {

void vdm_NASFil_ssMAT(vdm_NASFil* p, int code)
{
  const NasMatCard c{p->reader};
  vsy_HashTable* mats = p->mprops;
  switch (code) {
    case 1:
      return NasMatIsotropic(p, c, mats, true);
    case 2:
      return NasMatMAT2(p, c, mats, true);
    case 3:
      return NasMatMAT3(p, c, mats, true);
    case 4:
      return NasMatMAT4(p, c, mats, true);
    case 5:
      return NasMatMAT5(p, c, mats, true);
    case 8: {
      const double g12 = c.R(4);
      const double e[3] = {c.R(1), c.R(2), 1.0};
      const double nu[3] = {c.R(3), 0.0, 0.0};
      // transverse shear moduli default to the in-plane one
      const double g[3] = {g12, c.R(6) != 0.0 ? c.R(6) : g12, c.R(5) != 0.0 ? c.R(5) : g12};
      const double a[3] = {c.R(8), c.R(9), 0.0};
      return NasMatDone(
          p, vdm_NASFil_MatOrthotropic(mats, c.I(0), e, nu, g, a, c.R(7), c.R(10), c.R(16)));
    }
    case 9:
      return NasMatMAT9(p, c, mats, true);
    case 10:
      return NasMatDone(p, vdm_NASFil_MatFluid(mats, c.I(0), c.R(1), c.R(2), c.R(3)));
    case 11: {
      const double e[3] = {c.R(1), c.R(2), c.R(3)};
      const double nu[3] = {c.R(4), c.R(6), c.R(5)};
      const double g[3] = {c.R(7), c.R(9), c.R(8)};
      const double a[3] = {c.R(11), c.R(12), c.R(13)};
      return NasMatDone(
          p, vdm_NASFil_MatOrthotropic(mats, c.I(0), e, nu, g, a, c.R(10), c.R(14), c.R(15)));
    }
    default:
      return;
  }
}

void vdm_NASFil_ssMATT(vdm_NASFil* p, int code)
{
  const NasMatCard c{p->reader};
  vsy_HashTable* matt = p->mattprops;
  switch (code) {
    case 1:
      return NasMatIsotropic(p, c, matt, false);
    case 2:
      return NasMatMAT2(p, c, matt, false);
    case 3:
      return NasMatMAT3(p, c, matt, false);
    case 4:
      return NasMatMAT4(p, c, matt, false);
    case 5:
      return NasMatMAT5(p, c, matt, false);
    case 9:
      return NasMatMAT9(p, c, matt, false);
    default:
      return;
  }
}

void vdm_NASFil_ssMATHP(vdm_NASFil* p)
{
  const NasMatCard c{p->reader};
  vis_MProp* m = vdm_NASFil_MatFindOrCreate(p->mprops, c.I(0), kNasMatHyper);
  if (!m) return NasMatDone(p, SYS_ERROR_MEMORY);
  static const int cfields[20] = {1,  2,  16, 17, 18, 24, 25, 26, 27, 32,
                                  33, 34, 35, 36, 40, 41, 42, 43, 44, 45};
  double cij[27] = {};
  for (int k = 0; k < 20; ++k) cij[k] = c.R(cfields[k]);
  double di[6] = {};
  di[0] = c.B(3) ? 1000.0 * (cij[0] + cij[1]) : c.R(3);
  di[1] = c.R(19);
  di[2] = c.R(28);
  di[3] = c.R(37);
  di[4] = c.R(46);
  const double rho = c.R(4), av = c.R(5);
  if (rho != 0.0) vis_MPropSetValued(m, 0, rho);
  if (av != 0.0) {
    vis_MPropSetValued(m, 4, av);
    vis_MPropSetValued(m, 6, c.R(6));
  }
  vis_MPropSetValued(m, 5, c.R(7));
  vis_MPropSetValuei(m, 31, c.B(9) ? 1 : c.I(9));
  vis_MPropSetValuedv(m, 29, cij);
  vis_MPropSetValuedv(m, 30, di);
}

void vdm_NASFil_ssRADM(vdm_NASFil* p)
{
  const NasMatCard c{p->reader};
  vis_MProp* m = vdm_NASFil_MatFindOrCreate(p->mprops, c.I(0), 0);
  if (!m) return NasMatDone(p, SYS_ERROR_MEMORY);
  vis_MPropSetValued(m, kNasMatEmissivity, c.R(2));
}

void vdm_NASFil_ssMATCID(vdm_NASFil* p)
{
  const NasMatCard c{p->reader};
  const int cid = c.I(0), first = c.I(1);
  long long last = first, step = 1;
  if (std::strstr(c.T(2), "THRU")) {
    last = c.I(3);
    if (std::strstr(c.T(4), "BY")) step = c.I(5);
  }
  // a range is bounded like SPOINT's, so a mistyped bound cannot exhaust
  // memory
  if (step < 1 || last < first || (last - first) / step >= VDM_NASFIL_MAXTHRU) {
    char msg[96];
    vsy_CFormatString(msg, sizeof msg, "MATCID range skipped, %d THRU %lld BY %lld", first, last,
                      step);
    vsy_ErrorReport(kNasMatFn, SYS_ERROR_VALUE, msg);
    return;
  }
  for (long long e = first; e <= last; e += step) {
    const int code = vdm_NASFil_AddMatOrient(&p->emtrecs, p->connect, -int(e), cid, 0.0);
    if (code) return NasMatDone(p, code);
  }
  if (cid > 0) p->elemdatflags |= 0x4 | 0x8;
}

void vdm_NASFil_ssTABLE(vdm_NASFil* p, int code)
{
  const NasMatCard c{p->reader};
  std::vector<double> x, y;
  for (int f = 8; f + 1 < c.N(); f += 2) {
    if (std::strstr(c.T(f), "ENDT") || std::strstr(c.T(f + 1), "ENDT")) break;
    // the blank fields that pad the last line end the table too
    if (c.B(f) && c.B(f + 1)) break;
    x.push_back(c.R(f));
    y.push_back(c.R(f + 1));
  }
  // a table without a point cannot be evaluated: it is not kept
  if (x.empty()) return;
  const int tid = c.I(0);
  vis_TCurve* t = NasMatCurve(p->tcurves, tid);
  if (!t) {
    t = vis_TCurveBegin();
    if (!t) return NasMatDone(p, SYS_ERROR_MEMORY);
    if (!vsy_hashtable::Enter(p->tcurves, tid, t)) {
      vis_TCurveEnd(t);
      return NasMatDone(p, SYS_ERROR_MEMORY);
    }
    vis_TCurveSetId(t, tid);
  }
  vis_TCurveDef(t, 0, 1);
  if (code == 2 || code == 3) vis_TCurveSetFactord(t, 4, c.R(1));
  // a zero divisor is no scale: the curve keeps 1
  if (code == 3 && c.R(2) != 0.0) vis_TCurveSetFactord(t, 3, c.R(2));
  vis_TCurveSetPWLineardv(t, int(x.size()), x.data(), y.data());
  vis_TCurveSetParami(t, 3, code);
}

void vdm_NASFil_MatTables(vdm_NASFil* p)
{
  int count = 0;
  vsy_HashTableCount(p->mattprops, &count);
  if (!count) return;
  NasMatLink link{p, NasMatNextCurveKey(p->tcurves), {}};
  for (int mid : NasMatKeys(p->mprops)) {
    void* m = nullptr;
    void* matt = nullptr;
    vsy_HashTableLookup(p->mprops, mid, &m);
    vsy_HashTableLookup(p->mattprops, mid, &matt);
    if (!matt) continue;
    int mtype = 0;
    vis_MPropInq(static_cast<vis_MProp*>(m), &mtype);
    if (mtype == kNasMatHyper) continue;
    link.Material(static_cast<vis_MProp*>(m), static_cast<vis_MProp*>(matt));
  }
}

}  // extern "C"
