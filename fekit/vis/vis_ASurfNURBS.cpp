// Analytic surfaces: facets, NURBS lines and patches with their weights and
// knots, and trim curves, all held as elements of the surface's
// connectivity.
#include "vis/vis_ASurf.h"
#include "vis/vis_ASurf_p.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntVHash.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vis_asurfnurbs_file {

using vsy_record::report;
using vsy_record::reportInt;

// Kinds of element behind an id-hash key (id, kind).
constexpr int kEntry = 0;
// A patch's trim list is stored under the patch's own id and a trim curve under the curve's id.
// The kind keeps them apart, so patch 1, its trim list and trim curve 1 can coexist in one hash.
constexpr int kTrimList = 1;
constexpr int kTrimCurve = 2;

// Indexed directly by the facet type, so the order must follow the ASURF_FACET constants; slot 0
// is a filler.
const char* const kFacetNames[5] = {"", "ASURF_FACET_TRI", "ASURF_FACET_PARATRI",
                                    "ASURF_FACET_QUAD", "ASURF_FACET_PARAQUAD"};

// The element number for (id, kind). A surface without an id hash yields 0, which callers treat as
// "no such element".
int Element(vis_ASurf* p, int id, int kind)
{
  const int key[2] = {id, kind};
  int e = 0;
  if (p->idhash) vsy_IntVHashLookup(p->idhash, key, &e);
  return e;
}

// A new element of shape 0 holding n ids, found by (id, kind).
void AddList(vis_ASurf* p, int id, int kind, int n, const int* ids)
{
  // Entries, trim lists and trim curves draw element numbers from one counter, so an element
  // number is not an entry id. Starting from numelem 0, a patch 1 with trims takes elements 1 and
  // 2, and patch 2 then takes element 3.
  const int e = ++p->numelem;
  const int key[2] = {id, kind};
  vsy_IntVHashInsert(p->idhash, key, e);
  // The topology carries the count n and is set first, because the call that stores the ids is
  // given no length.
  vis_ConnectSetTopology(p->connect, e, 0, n, 0, 0);
  if (n > 0) vis_ConnectSetElemNode(p->connect, e, ids);
}

// The ids held by element e, in stored order. Facets, NURBS entries, trim lists and trim curves
// are all read back through this.
std::vector<int> List(vis_ASurf* p, int e)
{
  int n = 0;
  vis_ConnectElemNodeSize(p->connect, e, &n);
  // The extra slot gives data() a real address even for an empty list; the resize below then trims
  // the vector to the actual count.
  std::vector<int> ids(size_t(std::max(n, 0)) + 1);
  vis_ConnectElemNode(p->connect, e, &n, ids.data());
  ids.resize(size_t(std::max(n, 0)));
  return ids;
}

// One entry's stored numbers. woff and koff are where its values begin in the weight and knot
// vectors shared by all entries; nc and nk are how many belong to it.
struct Sizes {
  int type, nptu, nordu, nptv, nordv, ntrim, woff, koff;
  int64_t nc, nk;
};

Sizes Read(vis_ASurf* p, int e)
{
  int v[8];
  // Association types 0 to 7 follow the order of the values array in SetNURBS: type, weight
  // offset, knot offset, nptu, nordu, nptv, nordv, ntrim. The initialiser below reorders them to
  // match Sizes, so a change to one place needs the other two.
  for (int t = 0; t < 8; ++t) vis_ConnectElemAssoc(p->connect, t, 1, &e, &v[t]);
  Sizes s{v[0], v[3], v[4], v[5], v[6], v[7], v[1], v[2], 0, 0};
  // Counts are derived, not stored. A patch of 5 by 4 points with orders 4 and 3 has nc = 20 and
  // nk = 5 + 4 + 4 + 3 = 16; a line with 5 points and order 4 has nc = 5 and nk = 9.
  s.nc = s.type == ASURF_NURBS_LINE ? int64_t(s.nptu) : int64_t(s.nptu) * s.nptv;
  s.nk = int64_t(s.nptu) + s.nordu + (s.type == ASURF_NURBS_LINE ? 0 : int64_t(s.nptv) + s.nordv);
  return s;
}

// The entry's element after the type and id checks; 0 after a report.
int Entry(vis_ASurf* p, const char* fn, int id)
{
  if (p->type != ASURF_NURBS) {
    report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
    return 0;
  }
  // Ids are accepted only in sequence, so 1..numnurbs is exactly the set of existing entries.
  if (id < 1 || id > p->numnurbs) {
    reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
    return 0;
  }
  return Element(p, id, kEntry);
}

// Stores one line or patch. All argument checks come before the first change to the record, so a
// refused call leaves counts, offsets and vectors as they were.
template <typename T>
void SetNURBS(vis_ASurf* p, const char* fn, int id, int type, int nptu, int nordu, int nptv,
              int nordv, const int* ix, const T* weights, const T* knots, int ntrim,
              const int* trims)
{
  if (p->type != ASURF_NURBS) return report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
  if (id != p->numnurbs + 1)
    return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d not in strict ascending order", id);
  if (type != ASURF_NURBS_LINE && type != ASURF_NURBS_SURF)
    return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  // A line has no second direction and no trims. Zeroing these here means whatever the caller
  // passed for them is ignored, and the knot sum below holds for both types.
  if (type == ASURF_NURBS_LINE) nptv = nordv = ntrim = 0;
  // Sizes come from solver input: negative ones, or counts beyond an
  // element's reach, are refused before anything is stored.
  const struct {
    const char* fmt;
    int value;
  } sizes[] = {{"nptu= %d", nptu},
               {"nordu= %d", nordu},
               {"nptv= %d", nptv},
               {"nordv= %d", nordv},
               {"ntrim= %d", ntrim}};
  for (const auto& s : sizes)
    if (s.value < 0) return reportInt(p, fn, SYS_ERROR_VALUE, s.fmt, s.value);
  // Widened before multiplying, since the product of two int counts can exceed the int range.
  const int64_t nc = type == ASURF_NURBS_LINE ? int64_t(nptu) : int64_t(nptu) * nptv;
  const int64_t nk = int64_t(nptu) + nordu + nptv + nordv;
  if (nc > INT32_MAX / 2) return reportInt(p, fn, SYS_ERROR_VALUE, "nptu= %d", nptu);
  // The offsets are ints, so the room left is tested by subtraction, which cannot overflow. With
  // weightoffset 2147483000 and nc 1000 the limit is 2147482647, so the entry is refused.
  if (nk > INT32_MAX / 2 || p->weightoffset > INT32_MAX - nc || p->knotoffset > INT32_MAX - nk)
    return reportInt(p, fn, SYS_ERROR_VALUE, "nordu= %d", nordu);
  p->numnurbs = id;
  // A running maximum over accepted entries; the v order counts only for patches.
  p->maxorder = std::max(p->maxorder, nordu);
  if (type == ASURF_NURBS_SURF) p->maxorder = std::max(p->maxorder, nordv);
  AddList(p, id, kEntry, int(nc), ix);
  // Must be read before the trim list is added, because that call advances numelem again.
  const int e = p->numelem;
  // The offsets are recorded before they are advanced, so they point at this entry's first weight
  // and first knot.
  const int values[8] = {type, p->weightoffset, p->knotoffset, nptu, nordu, nptv, nordv, ntrim};
  for (int t = 0; t < 8; ++t) vis_ConnectSetElemAssoc(p->connect, t, e, values[t]);
  p->weightoffset += int(nc);
  p->knotoffset += int(nk);
  // Both precisions are kept as double. Exactly nc weights and nk knots are appended, which keeps
  // the vector lengths in step with the offsets the next entry will record.
  for (int64_t k = 0; k < nc; ++k) vsy_DblVecAppend(p->weights, double(weights[k]));
  for (int64_t k = 0; k < nk; ++k) vsy_DblVecAppend(p->knots, double(knots[k]));
  // The trim ids are stored without looking up the curves, so a patch may name curves that are
  // defined later.
  if (ntrim > 0) AddList(p, id, kTrimList, ntrim, trims);
}

// Copies one entry out. The caller's arrays must hold nc ids and weights, nk knots and ntrim trim
// ids; vis_ASurfGetNURBSNum gives the numbers to size them. After a report none of the outputs is
// written.
template <typename T>
void GetNURBS(vis_ASurf* p, const char* fn, int id, int* type, int* nptu, int* nordu, int* nptv,
              int* nordv, int* ix, T* weights, T* knots, int* ntrim, int* trims)
{
  const int e = Entry(p, fn, id);
  if (!e) return;
  const Sizes s = Read(p, e);
  *type = s.type, *nptu = s.nptu, *nordu = s.nordu, *nptv = s.nptv, *nordv = s.nordv;
  *ntrim = s.ntrim;
  double *w = nullptr, *k = nullptr;
  vsy_DblVecGetPtr(p->weights, &w);
  vsy_DblVecGetPtr(p->knots, &k);
  for (int64_t i = 0; i < s.nc; ++i) weights[i] = T(w[s.woff + i]);
  for (int64_t i = 0; i < s.nk; ++i) knots[i] = T(k[s.koff + i]);
  const std::vector<int> points = List(p, e);
  std::copy(points.begin(), points.end(), ix);
  // A trim list element exists only when ntrim was positive, so the lookup is made only then.
  if (s.ntrim > 0) {
    const std::vector<int> list = List(p, Element(p, id, kTrimList));
    std::copy(list.begin(), list.end(), trims);
  }
}

// The trim curve's element, or 0 after a report.
int Trim(vis_ASurf* p, const char* fn, int id)
{
  const int e = Element(p, id, kTrimCurve);
  if (!e) reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  return e;
}

// Inverts the mapping in vis_ASurfSetFacet: shape 2 is a triangle, otherwise a quad, and maxi 3
// marks the quadratic variant. ASURF_FACET_PARATRI, for instance, is held as shape 2 with maxi 3.
int FacetType(vis_ASurf* p, int id)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  vis_ConnectTopology(p->connect, id, &shape, &maxi, &maxj, &maxk);
  if (shape == 2) return maxi == 3 ? ASURF_FACET_PARATRI : ASURF_FACET_TRI;
  return maxi == 3 ? ASURF_FACET_PARAQUAD : ASURF_FACET_QUAD;
}

// Coordinates pass through float before printing, so the listing shows single-precision values
// even where the stored ones are finer.
void PrintPoints(vis_ASurf* p)
{
  for (int i = 1; i <= p->numpnt; ++i) {
    double x[3];
    vis_ConnectCoordsdv(p->connect, 1, &i, x);
    vsy_CFormatPrint(vsy_GetPrintFile(), " pt[%d]: %e, %e, %e\n", i, double(float(x[0])),
                     double(float(x[1])), double(float(x[2])));
  }
}

void PrintIds(const std::vector<int>& ids)
{
  for (int id : ids) vsy_CFormatPrint(vsy_GetPrintFile(), " %8d", id);
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n");
}

}  // namespace vis_asurfnurbs_file

namespace vis_asurf {

using namespace vis_asurfnurbs_file;

// A facet's id is also its element number, so elements are read by i directly, without the hash
// lookup that NURBS entries need.
void PrintFacets(vis_ASurf* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), " numpts:    %d\n", p->numpnt);
  vsy_CFormatPrint(vsy_GetPrintFile(), " numfacets: %d\n", p->numfacet);
  PrintPoints(p);
  for (int i = 1; i <= p->numfacet; ++i) {
    vsy_CFormatPrint(vsy_GetPrintFile(), " id: %d, type: %s\n", i, kFacetNames[FacetType(p, i)]);
    vsy_CFormatPrint(vsy_GetPrintFile(), "  ix:\n");
    PrintIds(List(p, i));
  }
}

void PrintNURBS(vis_ASurf* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), " numpts:   %d\n", p->numpnt);
  vsy_CFormatPrint(vsy_GetPrintFile(), " numnurbs: %d\n", p->numnurbs);
  PrintPoints(p);
  double *w = nullptr, *k = nullptr;
  vsy_DblVecGetPtr(p->weights, &w);
  vsy_DblVecGetPtr(p->knots, &k);
  for (int i = 1; i <= p->numnurbs; ++i) {
    const int e = Element(p, i, kEntry);
    const Sizes s = Read(p, e);
    if (s.type == ASURF_NURBS_LINE) {
      vsy_CFormatPrint(vsy_GetPrintFile(), " id: %d, type: ASURF_NURBS_LINE\n", i);
      vsy_CFormatPrint(vsy_GetPrintFile(), "   nptu= %d, nordu= %d\n", s.nptu, s.nordu);
    } else {
      vsy_CFormatPrint(vsy_GetPrintFile(), " id: %d, type: ASURF_NURBS_SURF\n", i);
      vsy_CFormatPrint(vsy_GetPrintFile(),
                       "   nptu= %d, nordu= %d, nptv= %d, nordv= %d, ntrim= %d\n", s.nptu, s.nordu,
                       s.nptv, s.nordv, s.ntrim);
    }
    vsy_CFormatPrint(vsy_GetPrintFile(), "  ix:\n");
    PrintIds(List(p, e));
    vsy_CFormatPrint(vsy_GetPrintFile(), "  homogeneous:\n");
    for (int64_t j = 0; j < s.nc; ++j) vsy_CFormatPrint(vsy_GetPrintFile(), " %e", w[s.woff + j]);
    vsy_CFormatPrint(vsy_GetPrintFile(), "\n  knots:\n");
    for (int64_t j = 0; j < s.nk; ++j) vsy_CFormatPrint(vsy_GetPrintFile(), " %e", k[s.koff + j]);
    vsy_CFormatPrint(vsy_GetPrintFile(), "\n");
    // Lines were stored with ntrim 0, so only patches with trims reach the loop below.
    if (s.type != ASURF_NURBS_SURF || s.ntrim <= 0) continue;
    for (int t : List(p, Element(p, i, kTrimList))) {
      vsy_CFormatPrint(vsy_GetPrintFile(), "   trim %d:", t);
      const int te = Element(p, t, kTrimCurve);
      // A trim id with no curve defined under it still gets its line, with no ids after the colon.
      PrintIds(te ? List(p, te) : std::vector<int>());
    }
  }
}

}  // namespace vis_asurf

namespace vis_asurfnurbs_file {

extern "C" {

// Facets go in with consecutive ids from numfacet + 1. The count is raised last, once the element
// has its topology and nodes.
void vis_ASurfSetFacet(vis_ASurf* p, int id, int type, const int* ix)
{
  const char* fn = "vis_ASurfSetFacet";
  if (p->type != ASURF_FACET) return report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
  if (id != p->numfacet + 1)
    return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d not in strict ascending order", id);
  if (type < ASURF_FACET_TRI || type > ASURF_FACET_PARAQUAD)
    return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  // These tests and the range check above rely on the constants running TRI, PARATRI, QUAD,
  // PARAQUAD without gaps.
  const bool tri = type <= ASURF_FACET_PARATRI;
  const bool quadratic = type == ASURF_FACET_PARATRI || type == ASURF_FACET_PARAQUAD;
  vis_ConnectSetTopology(p->connect, id, tri ? 2 : 3, quadratic ? 3 : 0, 0, 0);
  vis_ConnectSetElemNode(p->connect, id, ix);
  p->numfacet = id;
}

// ix must have room for all nodes of the facet's type; type and ix stay unwritten after a report.
void vis_ASurfGetFacet(vis_ASurf* p, int id, int* type, int* ix)
{
  const char* fn = "vis_ASurfGetFacet";
  if (p->type != ASURF_FACET) return report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
  if (id < 1 || id > p->numfacet) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  *type = FacetType(p, id);
  const std::vector<int> ids = List(p, id);
  std::copy(ids.begin(), ids.end(), ix);
}

void vis_ASurfNumFacets(vis_ASurf* p, int* n)
{
  *n = p->numfacet;
}

void vis_ASurfSetNURBS(vis_ASurf* p, int id, int type, int nptu, int nordu, int nptv, int nordv,
                       const int* ix, const float* weights, const float* knots, int ntrim,
                       const int* trims)
{
  SetNURBS(p, "vis_ASurfSetNURBS", id, type, nptu, nordu, nptv, nordv, ix, weights, knots, ntrim,
           trims);
}

void vis_ASurfSetNURBSdv(vis_ASurf* p, int id, int type, int nptu, int nordu, int nptv, int nordv,
                         const int* ix, const double* weights, const double* knots, int ntrim,
                         const int* trims)
{
  SetNURBS(p, "vis_ASurfSetNURBSdv", id, type, nptu, nordu, nptv, nordv, ix, weights, knots, ntrim,
           trims);
}

// Gives the sizes needed to allocate arrays for vis_ASurfGetNURBS and its double variant.
void vis_ASurfGetNURBSNum(vis_ASurf* p, int id, int* type, int* nptu, int* nordu, int* nptv,
                          int* nordv, int* ntrim)
{
  const int e = Entry(p, "vis_ASurfGetNURBSNum", id);
  if (!e) return;
  const Sizes s = Read(p, e);
  *type = s.type, *nptu = s.nptu, *nordu = s.nordu, *nptv = s.nptv, *nordv = s.nordv;
  *ntrim = s.ntrim;
}

void vis_ASurfGetNURBS(vis_ASurf* p, int id, int* type, int* nptu, int* nordu, int* nptv,
                       int* nordv, int* ix, float* weights, float* knots, int* ntrim, int* trims)
{
  GetNURBS(p, "vis_ASurfGetNURBS", id, type, nptu, nordu, nptv, nordv, ix, weights, knots, ntrim,
           trims);
}

void vis_ASurfGetNURBSdv(vis_ASurf* p, int id, int* type, int* nptu, int* nordu, int* nptv,
                         int* nordv, int* ix, double* weights, double* knots, int* ntrim,
                         int* trims)
{
  GetNURBS(p, "vis_ASurfGetNURBSdv", id, type, nptu, nordu, nptv, nordv, ix, weights, knots, ntrim,
           trims);
}

void vis_ASurfNumNURBS(vis_ASurf* p, int* n)
{
  *n = p->numnurbs;
}

void vis_ASurfMaxNURBSOrder(vis_ASurf* p, int* n)
{
  *n = p->maxorder;
}

void vis_ASurfSetNURBSTrim(vis_ASurf* p, int id, int n, const int* ids)
{
  const char* fn = "vis_ASurfSetNURBSTrim";
  // Only a NURBS surface has the id hash that finds trim curves.
  if (!p->idhash || !p->connect) return report(p, fn, SYS_ERROR_OPERATION, "Invalid type");
  // A count of 0 is accepted: the curve then exists with an empty list, which the getters return
  // as n = 0 instead of reporting an unknown id.
  if (n < 0) return reportInt(p, fn, SYS_ERROR_VALUE, "n= %d", n);
  AddList(p, id, kTrimCurve, n, ids);
  ++p->numtrim;
}

// For an unknown id the error is reported and n keeps the caller's value.
void vis_ASurfGetNURBSTrimNum(vis_ASurf* p, int id, int* n)
{
  const int e = Trim(p, "vis_ASurfGetNURBSTrimNum", id);
  if (e) *n = int(List(p, e).size());
}

void vis_ASurfGetNURBSTrim(vis_ASurf* p, int id, int* n, int* ids)
{
  const int e = Trim(p, "vis_ASurfGetNURBSTrim", id);
  if (!e) return;
  const std::vector<int> list = List(p, e);
  *n = int(list.size());
  std::copy(list.begin(), list.end(), ids);
}

void vis_ASurfNumTrims(vis_ASurf* p, int* n)
{
  *n = p->numtrim;
}

}  // extern "C"

}  // namespace vis_asurfnurbs_file
