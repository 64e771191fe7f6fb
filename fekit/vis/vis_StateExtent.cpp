// Result states: component-wise extremes and sums over a group of entities.
#include "vis/vis_Group.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"

#include <vector>

namespace {

using vsy_record::report;

// A non-zero result from vis_GroupCheckDef is reported as the error code on p under the public
// caller's name fn. The caller must return on false without touching its output arrays.
bool stateExt_CheckGroup(vis_State* p, vis_Group* group, const char* fn)
{
  int code = 0;
  if (vis_GroupCheckDef(group, p->nument, p->parenttype, 0, &code)) {
    report(p, fn, code, "");
    return false;
  }
  return true;
}

// Walks the entities of the group holding data and the selected section,
// handing each one's values (single or double) and counts to visit.
template <typename T, typename Visit>
void stateExt_Walk(vis_State* p, vis_Group* group, bool needStat, Visit visit)
{
  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(p, &maxdat, &maxpts, &maxsects);
  // One buffer serves the whole walk. It holds at least one value so that data() is usable even
  // when the dimensions are zero, and it grows below if an entity needs more.
  std::vector<T> v(size_t(maxdat > 0 ? maxdat : 1));
  for (int id = 1; id <= p->nument; ++id) {
    if (!vis_state::inGroup(group, id)) continue;
    // Extremes pass needStat as true and so leave out entities whose stat is zero. Sums pass false
    // and rely on the counts alone.
    if (needStat && !p->stat[id]) continue;
    int ndat = 0, npts = 0, nsec = 0;
    vis_state::dataNum(p, "", id, &ndat, &npts, &nsec);
    if (nsec == 0 || ndat == 0) continue;
    if (size_t(ndat) > v.size()) v.resize(size_t(ndat));
    // The size of T picks the double or single precision getter at compile time, so the branch not
    // taken is never instantiated with the wrong pointer type.
    if constexpr (sizeof(T) == sizeof(double))
      vis_StateDatadv(p, 1, &id, v.data());
    else
      vis_StateData(p, 1, &id, v.data());
    visit(id, v.data(), ndat, nsec);
  }
}

// Extremes with or without their places; sections may be NULL.
void stateExt_Extent(vis_State* p, vis_Group* group, float* extent, int* ids, int* locations,
                     int* sections, const char* fn)
{
  if (!stateExt_CheckGroup(p, group, fn)) return;
  if (!p->sized) return;
  // n is the length of one row: the values of one point, doubled when real and imaginary parts are
  // interleaved. Minima fill extent[0..n-1] and maxima extent[n..2n-1]; ids, locations and
  // sections use the same layout.
  const int n = p->cplxstride * vis_state::perPoint(p);
  for (int i = 0; i < 2 * n; ++i) {
    extent[i] = 0;
    if (ids) ids[i] = 0;
    if (locations && p->childtype != 0) locations[i] = 0;
    if (sections) sections[i] = 0;
  }
  // Until an entity is accepted the results stay zero with id 0, which the summary listing passes
  // through as it is.
  bool first = true;
  stateExt_Walk<float>(p, group, true, [&](int id, const float* v, int ndat, int nsec) {
    if (p->extentskipzero) {
      bool allzero = true;
      for (int i = 0; i < ndat && allzero; ++i) allzero = v[i] == 0.0f;
      if (allzero) return;
    }
    const int rows = ndat / n;
    const int perSection = nsec > 0 ? rows / nsec : rows;
    auto place = [&](int idx, int r) {
      if (!ids) return;
      ids[idx] = id;
      int loc = r + 1, sec = 1;
      if (p->nsects) {
        if (p->section == 0) {
          // Rows run point by point within a section, then section by section. With 8 rows in 2
          // sections, perSection is 4, so r = 5 gives location 2 in section 2.
          loc = perSection > 0 ? r % perSection + 1 : 1;
          sec = perSection > 0 ? r / perSection + 1 : 1;
        } else {
          sec = p->section == -2 ? p->nsects[id] : p->section;
        }
      }
      if (locations) locations[idx] = loc;
      if (sections) sections[idx] = sec;
    };
    // The first accepted entity seeds both halves from its row 0. Starting from the zeros instead
    // would give a false minimum for all-positive data.
    if (first) {
      first = false;
      for (int i = 0; i < n; ++i) {
        extent[i] = extent[n + i] = v[i];
        place(i, 0);
        place(n + i, 0);
      }
    }
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < n; ++i) {
        const float x = v[size_t(r) * n + i];
        // Strict comparisons keep the place of the first entity and row that reached an extreme;
        // later equal values do not move it.
        if (x < extent[i]) {
          extent[i] = x;
          place(i, r);
        } else if (x > extent[n + i]) {
          extent[n + i] = x;
          place(n + i, r);
        }
      }
  });
}

}  // namespace

extern "C" {

void vis_StateExtent(vis_State* p, vis_Group* group, float* extent)
{
  stateExt_Extent(p, group, extent, nullptr, nullptr, nullptr, "vis_StateExtent");
}

void vis_StateExtentLoc(vis_State* p, vis_Group* group, float* extent, int* ids, int* locations,
                        int* sections)
{
  stateExt_Extent(p, group, extent, ids, locations, sections, "vis_StateExtentLoc");
}

void vis_StateSumdv(vis_State* p, vis_Group* group, double* sums)
{
  if (!stateExt_CheckGroup(p, group, "vis_StateSumdv")) return;
  if (!p->sized) return;
  const int n = p->cplxstride * vis_state::perPoint(p);
  for (int k = 0; k < n; ++k) sums[k] = 0;
  stateExt_Walk<double>(p, group, false, [&](int, const double* v, int ndat, int) {
    // Rows of all points and sections add into the same n sums. With n = 2 and ndat = 6, at takes
    // 0, 2 and 4.
    for (int at = 0; at + n <= ndat; at += n)
      for (int k = 0; k < n; ++k) sums[k] += v[at + k];
  });
}

void vis_StateSum(vis_State* p, vis_Group* group, float* sums)
{
  double d[512];
  if (!stateExt_CheckGroup(p, group, "vis_StateSumdv")) return;
  if (!p->sized) return;
  vis_StateSumdv(p, group, d);
  for (int k = 0; k < p->nderive; ++k) sums[k] = vis_state::narrow(d[k]);
}

}  // extern "C"
