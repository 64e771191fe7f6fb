// Analytic surface model datasets: one small family of datasets per
// surface, named with its id.
#include "vdm/vdm_ASurfData.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelFormat_p.h"
#include "vis/vis_ASurf.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns the analytic surfaces of a hash table, keyed by id, into datasets named root:id, and
// builds them again from such datasets. ASurfGather flattens one surface into a list of values per
// dataset; declaring, reading one dataset and saving start from it, so they agree on lengths and
// order. Loading runs the other way: the type datasets tell which ids exist, ASurfBuild reads the
// rest of the family and sets the surface. Loaded surfaces enter the table only after the whole
// library has been built without an error.
constexpr int kASurfCode = 2660;
// The name is stored as text in ints, four bytes to a word: 20 words hold 80 characters without a
// terminator.
constexpr int kASurfNameWords = 20;

// The datasets of a surface in the order a library declares them.
enum ASurfPart {
  // The values index kSurfInfo and the arrays of ASurfValues and ASurfBuffers, so a new part needs
  // its row in kSurfInfo at the same place and an entry in kSurfSaveOrder.
  kSurfName,
  kSurfType,
  kSurfPnts,
  kSurfSegs,
  kSurfSegType,
  kSurfFacet,
  kSurfFacetType,
  kSurfTrim,
  kSurfTrimNum,
  kSurfNurbs,
  kSurfNurbsNum,
  kSurfNurbsTrim,
  kSurfDbl,
  kSurfParts
};

// Storage type 4 means doubles; 1 (integers) and 3 (text) both live in the int lists. The kind is
// the key by which vdm_ReadASurfDataset finds a part.
struct ASurfPartInfo {
  const char* root;
  int kind;
  int nrow;  // values per column
  int type;
  const char* description;
};

// Indexed by ASurfPart, so the rows must stay in the order of the enumerators.
constexpr ASurfPartInfo kSurfInfo[kSurfParts] = {
    {"ASURF.NAME.T", 6005, 1, 3, "Analytic Surface Name"},
    {"ASURF.TYPE.T", 6000, 1, 1, "Analytic Surface Type"},
    {"ASURF.PNTS.T", 6003, 3, 4, "Analytic Surface Points"},
    {"ASURF.SEGS.T", 6001, 1, 1, "Analytic Surface Segments"},
    {"ASURF.SEGTYPE.T", 6002, 1, 1, "Analytic Surface Segment Type"},
    {"ASURF.FACET.T", 6006, 1, 1, "Analytic Surface Facets"},
    {"ASURF.FACETTYPE.T", 6007, 1, 1, "Analytic Surface Facet Type"},
    {"ASURF.TRIM.T", 6008, 1, 1, "Analytic Surface NURBS Trim"},
    {"ASURF.TRIMNUM.T", 6009, 1, 1, "Analytic Surface NURBS Trim Number"},
    {"ASURF.NURBS.T", 6010, 1, 1, "Analytic Surface NURBS Connection Data"},
    {"ASURF.NURBSNUM.T", 6011, 6, 1, "Analytic Surface NURBS Number"},
    {"ASURF.NURBSTRIM.T", 6012, 1, 1, "Analytic Surface NURBS Integer Data"},
    {"ASURF.DBL.T", 6004, 1, 4, "Analytic Surface NURBS Real Data"},
};

// Saves write the type before the name.
constexpr ASurfPart kSurfSaveOrder[kSurfParts] = {
    kSurfType, kSurfName,    kSurfPnts,  kSurfSegs,     kSurfSegType,   kSurfFacet, kSurfFacetType,
    kSurfTrim, kSurfTrimNum, kSurfNurbs, kSurfNurbsNum, kSurfNurbsTrim, kSurfDbl};

// Point ids per segment, by which the flat id list is cut up: segments of types 1, 2, 1 take 2 + 3
// + 2 = 7 ids. Save and load must both use it.
int SegmentIds(int type)
{
  return type == 1 ? 2 : 3;
}

// Point ids per facet of types 1 to 4; 0 for another type, which ASurfBuild takes as a format
// error.
int FacetIds(int type)
{
  static const int n[5] = {0, 3, 6, 4, 8};
  return type >= 1 && type <= 4 ? n[type] : 0;
}

// The values of every dataset of one surface.
struct ASurfValues {
  // A part uses one of the two lists, chosen by its storage type; the other stays empty.
  std::vector<int> ints[kSurfParts];
  std::vector<double> doubles[kSurfParts];
  bool present[kSurfParts] = {};
  // Counts single values, not columns: 4 points count as 12.
  int64_t Count(ASurfPart p) const
  {
    return kSurfInfo[p].type == 4 ? int64_t(doubles[p].size()) : int64_t(ints[p].size());
  }
};

// Copies the surface's values out by asking for the tables its type can have. The result holds no
// pointer into the surface.
ASurfValues ASurfGather(vis_ASurf* s)
{
  ASurfValues v;
  int type = 0;
  vis_ASurfInq(s, &type);
  // Stored for every surface, even one with nothing else to write, because the load finds surfaces
  // by their type dataset.
  v.ints[kSurfType] = {type};
  char name[81] = "";
  vis_ASurfGetName(s, name);
  if (name[0]) {
    // Zero words pad a short name to the full length, which the load insists on.
    v.ints[kSurfName].assign(kASurfNameWords, 0);
    std::memcpy(v.ints[kSurfName].data(), name, std::min(std::strlen(name), size_t(80)));
  }
  // Types 4 to 8 are described by their real data alone and have no points to write.
  const bool points = type <= 3 || type == 9 || type == 10;
  int n = 0;
  if (points) vis_ASurfNumPoints(s, &n);
  for (int i = 1; i <= n; ++i) {
    double x[3] = {};
    vis_ASurfGetPointdv(s, i, x);
    v.doubles[kSurfPnts].insert(v.doubles[kSurfPnts].end(), x, x + 3);
  }
  // Reset before each table: the count is asked for only when the type has that table, and a count
  // left from the last one would run the loop wrongly.
  n = 0;
  if (type >= 1 && type <= 3) vis_ASurfNumSegments(s, &n);
  for (int i = 1; i <= n; ++i) {
    int st = 0, ix[3] = {};
    vis_ASurfGetSegment(s, i, &st, ix);
    v.ints[kSurfSegType].push_back(st);
    // The ids of the segments follow each other without separators; the segment types stored
    // beside them tell where each one ends.
    v.ints[kSurfSegs].insert(v.ints[kSurfSegs].end(), ix, ix + SegmentIds(st));
  }
  n = 0;
  if (type == 9) vis_ASurfNumFacets(s, &n);
  for (int i = 1; i <= n; ++i) {
    int ft = 0, ix[8] = {};
    vis_ASurfGetFacet(s, i, &ft, ix);
    v.ints[kSurfFacetType].push_back(ft);
    v.ints[kSurfFacet].insert(v.ints[kSurfFacet].end(), ix, ix + FacetIds(ft));
  }
  n = 0;
  if (type == 10) vis_ASurfNumTrims(s, &n);
  for (int i = 1; i <= n; ++i) {
    int cnt = 0;
    vis_ASurfGetNURBSTrimNum(s, i, &cnt);
    // At least one element, so that there is storage to point to when the trim has no ids.
    std::vector<int> ids(size_t(std::max(cnt, 1)));
    vis_ASurfGetNURBSTrim(s, i, &cnt, ids.data());
    v.ints[kSurfTrimNum].push_back(cnt);
    v.ints[kSurfTrim].insert(v.ints[kSurfTrim].end(), ids.begin(), ids.begin() + cnt);
  }
  n = 0;
  if (type == 10) vis_ASurfNumNURBS(s, &n);
  for (int i = 1; i <= n; ++i) {
    int nt = 0, nu = 0, ou = 0, nv = 0, ov = 0, ntrim = 0;
    // The sizes are asked for first, since the arrays for the second call are allocated from them.
    vis_ASurfGetNURBSNum(s, i, &nt, &nu, &ou, &nv, &ov, &ntrim);
    // With nt 1 only nu and ou count; otherwise both directions do. For nu 4, ou 3, nv 5, ov 2
    // that makes nc = 20 and nk = 14. ASurfBuild repeats this arithmetic to find its way through
    // the lists.
    const int nc = nt == 1 ? nu : nu * nv, nk = nt == 1 ? nu + ou : nu + ou + nv + ov;
    std::vector<int> ix(size_t(std::max(nc, 1))), trims(size_t(std::max(ntrim, 1)));
    std::vector<double> w(size_t(std::max(nc, 1))), k(size_t(std::max(nk, 1)));
    vis_ASurfGetNURBSdv(s, i, &nt, &nu, &ou, &nv, &ov, ix.data(), w.data(), k.data(), &ntrim,
                        trims.data());
    const int row[6] = {nt, nu, ou, nv, ov, ntrim};
    v.ints[kSurfNurbsNum].insert(v.ints[kSurfNurbsNum].end(), row, row + 6);
    v.ints[kSurfNurbs].insert(v.ints[kSurfNurbs].end(), ix.begin(), ix.begin() + nc);
    v.ints[kSurfNurbsTrim].insert(v.ints[kSurfNurbsTrim].end(), trims.begin(),
                                  trims.begin() + ntrim);
    // The reals of one entry stay together, nc of w and then nk of k: 34 values in the example of
    // 20 and 14. The load steps by the same sum.
    v.doubles[kSurfDbl].insert(v.doubles[kSurfDbl].end(), w.begin(), w.begin() + nc);
    v.doubles[kSurfDbl].insert(v.doubles[kSurfDbl].end(), k.begin(), k.begin() + nk);
  }
  std::vector<double>& d = v.doubles[kSurfDbl];
  // A primitive whose shape was never given (a load without its real data)
  // writes none either: zeros in their place would be refused by the load
  // of what is saved here. A swept profile without its reference points
  // writes zeros for them only to keep a fillet radius; the load takes
  // those as no reference.
  int placed = 0;
  vis_ASurfInqPlaced(s, &placed);
  double a[3] = {}, b[3] = {}, c[3] = {}, r = 0, x = 0, y = 0, z = 0;
  // Nine reals in the order a, b, c open the real data of types 2 to 5, 7 and 8.
  auto abc = [&] {
    d.insert(d.end(), a, a + 3);
    d.insert(d.end(), b, b + 3);
    d.insert(d.end(), c, c + 3);
  };
  // An unplaced primitive is sent to the default branch as type 0, so its real data stay empty and
  // are not declared. Type 10 ends there too and keeps the reals gathered above.
  switch (type >= 4 && type <= 8 && !placed ? 0 : type) {
    case 1:
      vis_ASurfGetFilletd(s, &r);
      d = {r};
      break;
    case 2:
    case 3:
      // When the reference was not given, a, b and c keep their initial zeros.
      if (placed) (type == 2 ? vis_ASurfGetSegmentRuledv : vis_ASurfGetSegmentRevdv)(s, a, b, c);
      vis_ASurfGetFilletd(s, &r);
      // With neither reference nor radius there is nothing to keep, and the load accepts the
      // missing dataset.
      if (!placed && r == 0.0) break;
      abc();
      d.push_back(r);
      break;
    case 4:
      vis_ASurfGetPlanedv(s, a, b, c, &x, &y);
      abc();
      d.insert(d.end(), {x, y});
      break;
    case 5:
      vis_ASurfGetBoxdv(s, a, b, c, &x, &y, &z);
      abc();
      d.insert(d.end(), {x, y, z});
      break;
    case 6:
      vis_ASurfGetSpheredv(s, a, &r);
      d.insert(d.end(), a, a + 3);
      d.push_back(r);
      break;
    case 7:
      vis_ASurfGetCylinderdv(s, a, b, c, &x, &y);
      abc();
      d.insert(d.end(), {x, y});
      break;
    case 8:
      vis_ASurfGetConedv(s, a, b, c, &x, &y, &z);
      abc();
      d.insert(d.end(), {x, y, z});
      break;
    default:
      break;
  }
  for (int p = 0; p < kSurfParts; ++p) v.present[p] = v.Count(ASurfPart(p)) > 0;
  // The segment, facet and NURBS tables exist in pairs.
  v.present[kSurfSegs] = v.present[kSurfSegType];
  // Must follow the loop above, which goes by the counts alone. Trims that all have 0 ids leave
  // kSurfTrim empty, yet the load asks for it as soon as there are trim numbers, so it is declared
  // with length 0.
  v.present[kSurfFacet] = v.present[kSurfFacetType];
  v.present[kSurfTrim] = v.present[kSurfTrimNum];
  v.present[kSurfNurbs] = v.present[kSurfNurbsNum];
  return v;
}

// Part kSurfPnts of surface 7 gives "ASURF.PNTS.T:7".
std::string ASurfName(ASurfPart p, int id)
{
  char name[64];
  vsy_CFormatString(name, sizeof name, "%s:%d", kSurfInfo[p].root, id);
  return name;
}

// lrec is the total number of values and ncol that number divided by the rows: 12 point values
// make 3 rows by 4 columns. The name is fixed at 1 by 20. Declaring and saving both take their
// shapes here.
void ASurfShape(const ASurfValues& v, ASurfPart p, int64_t* lrec, int* nrow, int* ncol)
{
  const int64_t n = p == kSurfName ? kASurfNameWords : v.Count(p);
  *lrec = n;
  *nrow = kSurfInfo[p].nrow;
  *ncol = p == kSurfName ? kASurfNameWords : int(n / kSurfInfo[p].nrow);
}

// Lists the pairs in the table's ordered iteration, so datasets come out in a stable order of ids.
// The pointers are borrowed, the table keeps the surfaces; a NULL table gives an empty list.
std::vector<std::pair<int, vis_ASurf*>> ASurfAscending(vsy_HashTable* table)
{
  std::vector<std::pair<int, vis_ASurf*>> items;
  if (!table) return items;
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIterOrder(table);
  // The end of the iteration shows as null data, not as a special key.
  for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data))
    items.emplace_back(key, static_cast<vis_ASurf*>(data));
  return items;
}

// Hands back the error code of the report, so a caller can report and return in one statement.
int ASurfFormat(const char* fn, const std::string& name)
{
  return vdm_model::ReportFormat(fn, name.c_str());
}

// Errors found in the helpers are given under the name of the public load function.
constexpr const char* kASurfLoad = "vdm_DataFunLoadASurf";

// One dataset of surface k read into b; 1 read, 0 absent, else the error
// code (a present dataset of another storage type is a format error).
int ASurfRead(vdm_DataFun* df, vdm_Library* library, ASurfPart p, int k, vdm_ModelBuffer* b)
{
  // Errors come back negated to keep them apart from the results 0 and 1; ASurfBuild turns the
  // sign back.
  const std::string name = ASurfName(p, k);
  const int got = vdm_DataFunReadModelBuffer(df, library, name.c_str(), b, kASurfLoad);
  if (got < 0) return -SYS_ERROR_MEMORY;
  if (got == 0) return 0;
  const int want = kSurfInfo[p].type;
  // A name may also be stored as plain integers, since its text is kept in int words anyway.
  if (b->type != want && !(want == 3 && b->type == 1)) return -ASurfFormat(kASurfLoad, name);
  return 1;
}

// Frees the buffers on whichever of ASurfBuild's many returns is taken.
struct ASurfBuffers {
  vdm_ModelBuffer b[kSurfParts];
  ASurfBuffers()
  {
    for (auto& x : b) vdm_ModelBufferInit(&x);
  }
  ~ASurfBuffers()
  {
    for (auto& x : b) vdm_ModelBufferFree(&x);
  }
  // A copy would free the same buffers a second time.
  ASurfBuffers(const ASurfBuffers&) = delete;
  ASurfBuffers& operator=(const ASurfBuffers&) = delete;
};

// Builds surface k of type into s from its datasets; 0 or an error code.
int ASurfBuild(vdm_DataFun* df, vdm_Library* library, int k, int type, vis_ASurf* s)
{
  ASurfBuffers bufs;
  vdm_ModelBuffer* b = bufs.b;
  bool has[kSurfParts] = {};
  for (int p = 0; p < kSurfParts; ++p) {
    // The caller has read the type already and passes it in.
    if (p == kSurfType) continue;
    const int got = ASurfRead(df, library, ASurfPart(p), k, &b[p]);
    if (got < 0) return -got;
    has[p] = got == 1;
  }
  auto fail = [&](ASurfPart p) { return ASurfFormat(kASurfLoad, ASurfName(p, k)); };
  if (has[kSurfName]) {
    // The copy below takes 80 bytes whatever the name's length, so a shorter dataset would be read
    // past its end. The 81st byte stays 0 and ends the string.
    if (b[kSurfName].num < kASurfNameWords) return fail(kSurfName);
    char name[81] = "";
    std::memcpy(name, b[kSurfName].ints, 80);
    vis_ASurfSetName(s, name);
  }
  // Points first: segments, facets and NURBS entries refer to them.
  if (has[kSurfPnts]) {
    // Values beyond a whole triple are ignored: 14 values give 4 points. Surface indices start at
    // 1.
    const int64_t npts = b[kSurfPnts].num / 3;
    for (int64_t i = 0; i < npts; ++i)
      vis_ASurfSetPointdv(s, int(i + 1), b[kSurfPnts].doubles + 3 * i);
  }
  if (type >= 1 && type <= 3) {
    if (!has[kSurfSegType]) return fail(kSurfSegType);
    if (!has[kSurfSegs]) return fail(kSurfSegs);
    // Running offset into the flat id list. For segment types 1, 2, 1 it stands at 0, 2 and 5, and
    // each step is checked against the list's length before the pointer is passed on.
    int64_t at = 0;
    for (int64_t i = 0; i < b[kSurfSegType].num; ++i) {
      const int st = b[kSurfSegType].ints[i], n = SegmentIds(st);
      if (at + n > b[kSurfSegs].num) return fail(kSurfSegs);
      vis_ASurfSetSegment(s, int(i + 1), st, b[kSurfSegs].ints + at);
      at += n;
    }
  } else if (type == 9) {
    if (!has[kSurfFacetType]) return fail(kSurfFacetType);
    if (!has[kSurfFacet]) return fail(kSurfFacet);
    int64_t at = 0;
    for (int64_t i = 0; i < b[kSurfFacetType].num; ++i) {
      const int ft = b[kSurfFacetType].ints[i], n = FacetIds(ft);
      // An unknown facet type has no known length, so the ids after it could not be found either.
      if (n == 0 || at + n > b[kSurfFacet].num) return fail(kSurfFacet);
      vis_ASurfSetFacet(s, int(i + 1), ft, b[kSurfFacet].ints + at);
      at += n;
    }
  }
  if (has[kSurfTrimNum]) {
    // A negative count would move the offset backwards, so it is refused like one that runs past
    // the list.
    int64_t at = 0;
    for (int64_t i = 0; i < b[kSurfTrimNum].num; ++i) {
      const int n = b[kSurfTrimNum].ints[i];
      if (!has[kSurfTrim] || n < 0 || at + n > b[kSurfTrim].num) return fail(kSurfTrim);
      vis_ASurfSetNURBSTrim(s, int(i + 1), n, b[kSurfTrim].ints + at);
      at += n;
    }
  }
  const vdm_ModelBuffer& d = b[kSurfDbl];
  // Fewest reals per type, matching what ASurfGather writes: types 2 and 3 have nine for a, b, c
  // and a radius, 10 in all; type 6 has a point and a radius, 4. Further values are ignored. A
  // change of layout must be made in both places.
  static const int64_t kNeed[11] = {0, 1, 10, 10, 11, 12, 4, 11, 12, 0, 0};
  if (type >= 1 && type <= 8) {
    // Not an error: a primitive that was never placed and a profile without reference or radius
    // are saved without reals.
    if (!has[kSurfDbl]) return 0;
    if (d.num < kNeed[type]) return fail(kSurfDbl);
    const double* v = d.doubles;
    switch (type) {
      case 1:
        vis_ASurfSetFilletd(s, v[0]);
        break;
      case 2:
      case 3:
        // Nine zeros are a profile saved without its reference points.
        if (std::any_of(v, v + 9, [](double x) { return x != 0.0; }))
          (type == 2 ? vis_ASurfSetSegmentRuledv : vis_ASurfSetSegmentRevdv)(s, v, v + 3, v + 6);
        // Set even when the nine values are zeros, as the radius is why such a record was written.
        vis_ASurfSetFilletd(s, v[9]);
        break;
      case 4:
        vis_ASurfSetPlanedv(s, v, v + 3, v + 6, v[9], v[10]);
        break;
      case 5:
        vis_ASurfSetBoxdv(s, v, v + 3, v + 6, v[9], v[10], v[11]);
        break;
      case 6:
        vis_ASurfSetSpheredv(s, v, v[3]);
        break;
      case 7:
        vis_ASurfSetCylinderdv(s, v, v + 3, v + 6, v[9], v[10]);
        break;
      case 8:
        vis_ASurfSetConedv(s, v, v + 3, v + 6, v[9], v[10], v[11]);
        break;
      default:
        break;
    }
  } else if (type == 10) {
    if (!has[kSurfNurbsNum]) return fail(kSurfNurbsNum);
    if (!has[kSurfNurbs]) return fail(kSurfNurbs);
    const int64_t nn = b[kSurfNurbsNum].num / 6;
    // Separate offsets into the ids, the reals and the trims, as an entry takes a different number
    // from each list.
    int64_t ic = 0, id = 0, it = 0;
    for (int64_t i = 0; i < nn; ++i) {
      const int* r = b[kSurfNurbsNum].ints + 6 * i;
      // The sizes r[1] to r[5] are limited to 1048576 each before any arithmetic. The product of
      // two is then at most 2 to the power 40, which fits in the 64-bit counts and offsets though
      // not in an int.
      for (int q = 1; q < 6; ++q)
        if (r[q] < 0 || r[q] > (1 << 20)) return fail(kSurfNurbsNum);
      const int64_t nc = r[0] == 1 ? r[1] : int64_t(r[1]) * r[3];
      const int64_t nk = r[0] == 1 ? int64_t(r[1]) + r[2] : int64_t(r[1]) + r[2] + r[3] + r[4];
      const int ntrim = r[0] == 1 ? 0 : r[5];
      if (ic + nc > b[kSurfNurbs].num) return fail(kSurfNurbs);
      if (!has[kSurfDbl] || id + nc + nk > d.num) return fail(kSurfDbl);
      // The trim dataset is needed only once an entry has trims; without them a null pointer is
      // passed.
      if (ntrim > 0 && (!has[kSurfNurbsTrim] || it + ntrim > b[kSurfNurbsTrim].num))
        return fail(kSurfNurbsTrim);
      vis_ASurfSetNURBSdv(s, int(i + 1), r[0], r[1], r[2], r[3], r[4], b[kSurfNurbs].ints + ic,
                          d.doubles + id, d.doubles + id + nc, ntrim,
                          ntrim > 0 ? b[kSurfNurbsTrim].ints + it : nullptr);
      ic += nc;
      // Passes over both parts of the entry's reals, nc and then nk.
      id += nc + nk;
      it += ntrim;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// Declares names, shapes and types without the values; vdm_ReadASurfDataset supplies those later
// by id and kind. The parts go in enumerator order, not in the order of a save.
void vdm_LibraryDefASurf(vdm_Library* library, vsy_HashTable* table)
{
  for (const auto& it : ASurfAscending(table)) {
    const ASurfValues v = ASurfGather(it.second);
    for (int p = 0; p < kSurfParts; ++p) {
      const ASurfPart part = ASurfPart(p);
      if (!v.present[p]) continue;
      int64_t lrec = 0;
      int nrow = 0, ncol = 0;
      ASurfShape(v, part, &lrec, &nrow, &ncol);
      vdm_LibraryDefModelDataset(library, ASurfName(part, it.first).c_str(), lrec, nrow, ncol,
                                 kSurfInfo[p].type, kSurfInfo[p].kind, kASurfCode,
                                 kSurfInfo[p].description);
    }
  }
}

// The caller's array must hold the lrec values declared for that dataset. Only doubles is written
// for storage type 4, only ints otherwise; an unknown id or kind leaves both untouched. Each call
// gathers the whole surface again, so the values follow changes made since the declaration.
void vdm_ReadASurfDataset(vsy_HashTable* table, int id, int kind, int* ints, double* doubles)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, id, &data);
  if (!data) return;
  for (int p = 0; p < kSurfParts; ++p) {
    if (kSurfInfo[p].kind != kind) continue;
    // Gathered only after the kind has matched, so a kind that is not in the table costs nothing.
    const ASurfValues v = ASurfGather(static_cast<vis_ASurf*>(data));
    if (kSurfInfo[p].type == 4)
      std::copy(v.doubles[p].begin(), v.doubles[p].end(), doubles);
    else
      std::copy(v.ints[p].begin(), v.ints[p].end(), ints);
    return;
  }
}

// Looks at the first match alone. If its storage type is 2, index is set while found stays 0, so
// found is the value to test.
void vdm_LibraryFindASurf(vdm_Library* library, int* index, int* found)
{
  *index = -1;
  *found = 0;
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(library, "ASURF.TYPE.T:*", 1, &idx, &num);
  if (num < 1) return;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(library, idx, &ds);
  char name[256];
  int lrec = 0, nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq32(ds, name, &lrec, &nrow, &ncol, &type);
  *index = idx;
  *found = type == 2 ? 0 : 1;
}

// Works in two passes: all surfaces are built into made, then entered in the table. An error in
// the first pass leaves the table as it was.
int vdm_DataFunLoadASurf(vdm_DataFun* df, vdm_Library* library, vsy_HashTable* table)
{
  int total = 0, num = 0;
  vdm_LibraryGetNumDatasets(library, &total);
  // Room for every dataset of the library, which the number of matches cannot exceed.
  std::vector<int> idx(size_t(std::max(total, 1)));
  vdm_LibrarySearchDataset(library, "ASURF.TYPE.T:*", total, idx.data(), &num);
  std::vector<std::pair<int, vis_ASurf*>> made;
  int code = 0;
  for (int m = 0; m < num && !code; ++m) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(library, idx[size_t(m)], &ds);
    int k = 0, id2 = 0, id3 = 0;
    // The surface id comes from the dataset's name; it names the other datasets of the family and
    // is the key in the table.
    vdm_DatasetGetNameIds(ds, &k, &id2, &id3);
    vdm_ModelBuffer tb;
    vdm_ModelBufferInit(&tb);
    const int got = vdm_DataFunReadModelIndex(df, library, idx[size_t(m)], &tb, kASurfLoad);
    // An absent, empty or non-integer type dataset becomes -1 and is refused by the range check
    // below. The value is taken before the buffer is freed.
    const int type = got == 1 && tb.type == 1 && tb.num >= 1 ? tb.ints[0] : -1;
    vdm_ModelBufferFree(&tb);
    if (got < 0) {
      code = SYS_ERROR_MEMORY;
      break;
    }
    if (type < 1 || type > 10) {
      code = ASurfFormat(kASurfLoad, ASurfName(kSurfType, k));
      break;
    }
    vis_ASurf* s = vis_ASurfBegin();
    if (!s) {
      code = SYS_ERROR_MEMORY;
      break;
    }
    // Recorded before it is filled, so that a failure in ASurfBuild also ends this surface.
    made.emplace_back(k, s);
    // The type must be set before the values, which ASurfBuild chooses by it.
    vis_ASurfDef(s, type);
    code = ASurfBuild(df, library, k, type, s);
    // Values the surface refuses (ids out of order, sizes) were reported by
    // it.
    if (!code && vis_ASurfError(s)) code = ASurfFormat(kASurfLoad, ASurfName(kSurfType, k));
  }
  if (code) {
    // None of these has reached the table yet, so they are still owned here.
    for (auto& it : made) vis_ASurfEnd(it.second);
    return code;
  }
  for (auto& it : made) {
    // A surface of an id the table holds already (given twice in the library, or loaded
    // before) is replaced, and ended, not lost.
    void* old = nullptr;
    // Looked up before the insert, after which the old pointer could no longer be found. With an
    // id given twice, the surface built later stays.
    vsy_HashTableLookup(table, it.first, &old);
    vsy_HashTableInsert(table, it.first, it.second);
    if (old && old != it.second) vis_ASurfEnd(static_cast<vis_ASurf*>(old));
  }
  return 0;
}

// An empty or NULL table writes nothing, not even an empty group.
void vdm_DataFunSaveASurf(vdm_DataFun* df, vsy_HashTable* table)
{
  const auto items = ASurfAscending(table);
  if (items.empty()) return;
  vdm_DataFunBeginModelGroup(df, kASurfCode);
  for (const auto& it : items) {
    const ASurfValues v = ASurfGather(it.second);
    for (ASurfPart part : kSurfSaveOrder) {
      // The same test as in vdm_LibraryDefASurf, so what is saved is what would be declared.
      if (!v.present[part]) continue;
      int64_t lrec = 0;
      int nrow = 0, ncol = 0;
      ASurfShape(v, part, &lrec, &nrow, &ncol);
      // Points into v, which lives until the surface's last part is saved. For a part kept at
      // length 0 it may be null.
      const void* values = kSurfInfo[part].type == 4
                               ? static_cast<const void*>(v.doubles[part].data())
                               : static_cast<const void*>(v.ints[part].data());
      vdm_DataFunSaveModelDataset(df, ASurfName(part, it.first).c_str(), lrec, nrow, ncol,
                                  kSurfInfo[part].type, kASurfCode, kSurfInfo[part].description,
                                  values);
    }
  }
  vdm_DataFunEndGroup(df);
}

}  // extern "C"
