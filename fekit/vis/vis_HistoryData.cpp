// Histories: derived-quantity, section and system selections, the value
// queries, counts and status flags, and the extent.
#include "vis/vis_Derive_p.h"
#include "vis/vis_History.h"
#include "vis/vis_History_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// The code recorded for derived code on a history of datatype and the
// values per point, or false when the pair is not accepted.
bool histData_DeriveRow(int datatype, int code, int* recorded, int* num)
{
  // Both ends of a range count as accepted.
  auto in = [code](int a, int b) { return code >= a && code <= b; };
  *recorded = code;
  *num = 1;
  // The outputs are filled before the code is accepted, so a caller may use them only after a true
  // return. A recorded code can differ from the one asked for: on data type 9, code 327 is
  // recorded as 412, since 327 - 326 + 411 = 412, while 329 breaks that run and becomes 417.
  switch (datatype) {
    case 1:
      return in(326, 329);
    case 9:
      if (code == 1) return *recorded = 419, *num = 3, true;
      if (in(326, 328)) return *recorded = code - 326 + 411, true;
      if (code == 329) return *recorded = 417, true;
      if (in(419, 420)) return *num = 3, true;
      return in(411, 418);
    case 2:
      if (code == 352) return *num = 3, true;
      if (code == 353) return *num = 9, true;
      return in(331, 351);
    case 3:
      return in(361, 369);
    case 5:
      return in(381, 388) || in(391, 397) || in(400, 405);
    default:
      return false;
  }
}

// Stored values in the caller's precision: double storage rounds to float.
template <typename Out, typename S>
inline Out histData_Stored(S v)
{
  // Both types are float or double, so a smaller Out can only mean double storage read into a
  // float buffer; every other pairing widens or keeps the value and loses nothing.
  if constexpr (sizeof(Out) < sizeof(S)) {
    return vis_hist::toFloat(v);
  } else {
    return static_cast<Out>(v);
  }
}

// Derived values in the caller's precision: as float only magnitudes above
// 1e-37 survive; tiny values and values that are not numbers give 0.
template <typename Out>
inline Out histData_Derived(double v)
{
  if constexpr (sizeof(Out) == sizeof(float)) {
    // The test is written as a negated pair of comparisons because a NaN fails both of them and so
    // ends up as 0 too.
    if (!(v > 1.0e-37 || v < -1.0e-37)) return 0.0f;
    return vis_hist::toFloat(v);
  } else {
    return v;
  }
}

// Returns the position after the last zero, so the caller can go on appending there.
template <typename Out>
Out* histData_Zeros(Out* out, int64_t n)
{
  for (int64_t i = 0; i < n; ++i) *out++ = Out(0);
  return out;
}

// Appends what one entity delivers at one step position and returns the advanced output pointer,
// which is how callers chain entities and measure the length. Values lie step after step, then
// section, point and component. With 4 points, 6 components and 2 sections a step holds 48 values,
// so position 3, section 2 starts at 2 * 48 + 1 * 24 = 120.
template <typename Out, typename S>
Out* histData_Deliver(vis_History* p, int slot, int position, Out* out)
{
  const int np = p->npts[slot], ns = p->nsecs[slot], r = p->nrows;
  const int64_t v = int64_t(np) * r * ns;
  const int64_t base = int64_t(position - 1) * v;
  int64_t start = 0, count = v, pts = int64_t(np) * ns;
  if (p->section > 0 || p->section == -2) {
    // An entity without the selected section still fills its full share of the output, so the
    // values of the entities after it stay where the caller expects them. The selection -2 never
    // gets here, as it resolves to the entity's own last section.
    if (p->section > ns)
      return histData_Zeros(out, int64_t(np) * vis_hist::perPoint(p) * vis_hist::stride(p));
    const int k = p->section == -2 ? ns : p->section;
    start = int64_t(k - 1) * np * r;
    count = int64_t(np) * r;
    pts = np;
  }
  const S* re = static_cast<const S*>(p->blocks[slot].re);
  const S* im = static_cast<const S*>(p->blocks[slot].im);
  const int64_t at = base + start;
  // A complex history takes this branch even when a derived quantity is selected, so the
  // derivation below sees real histories only.
  if (p->derive == p->datatype || p->complex) {
    // Either part may have no block yet; its half of each pair is then written as 0 and the pairs
    // stay complete.
    if (p->complexmode == 5) {
      for (int64_t i = 0; i < count; ++i) {
        *out++ = re ? histData_Stored<Out>(re[at + i]) : Out(0);
        *out++ = im ? histData_Stored<Out>(im[at + i]) : Out(0);
      }
      return out;
    }
    const S* src = p->complexmode == 3 ? im : re;
    if (!src) return histData_Zeros(out, count);
    // Equal sizes mean the same type here, so the run can be copied as bytes without converting
    // each value.
    if constexpr (sizeof(Out) == sizeof(S)) {
      std::memcpy(out, src + at, size_t(count) * sizeof(Out));
      return out + count;
    } else {
      for (int64_t i = 0; i < count; ++i) *out++ = histData_Stored<Out>(src[at + i]);
      return out;
    }
  }
  const int nd = p->nderive;
  if (!re) return histData_Zeros(out, pts * nd);
  const S* first = re + at;
  // The first callback hands over the stored components of point k, which lie r values apart; the
  // second receives the nd results of that point. It captures out by reference, so out has moved
  // past all points when the call returns.
  vis_derive::forEach<S>(
      p->datatype, p->nrows, p->derive, p->engstrain, pts,
      [first, r](int64_t k) { return first + k * r; },
      [&out, nd](const double* d) {
        for (int i = 0; i < nd; ++i) *out++ = histData_Derived<Out>(d[i]);
      });
  return out;
}

// All steps of a float history holding one value per step for every listed
// entity, as doubles: a transpose of the entities' step arrays into rows of
// steps. Blocks of 4 entities by 4 steps go through registers, in tiles of
// 16 steps so that each entity's line is read once and the 16 rows written
// stay in cache. srcs holds each entity's array.
void histData_AllScalars(const float* const* srcs, int nix, int nstp, double* out)
{
  constexpr int kTile = 16;
  const int64_t row = nix;
  const int nix4 = nix - nix % 4;
  for (int t0 = 0; t0 < nstp; t0 += kTile) {
    const int t1 = t0 + kTile < nstp ? t0 + kTile : nstp;
    // End of the whole groups of 4 steps in this tile. For t0 = 16 and t1 = 23 there are 7 steps,
    // so t4 = 20 and steps 20 to 22 are left to the scalar loop.
    const int t4 = t0 + (t1 - t0) - (t1 - t0) % 4;
    for (int i = 0; i < nix4; i += 4) {
      const float *a = srcs[i], *b = srcs[i + 1], *c = srcs[i + 2], *d = srcs[i + 3];
      for (int t = t0; t < t4; t += 4) {
#if defined(__SSE2__)
        __m128 r0 = _mm_loadu_ps(a + t), r1 = _mm_loadu_ps(b + t);
        __m128 r2 = _mm_loadu_ps(c + t), r3 = _mm_loadu_ps(d + t);
        // Before the transpose each register holds four steps of one entity; after it, r0 holds
        // step t of all four entities, r1 step t + 1, and so on, which is the order of the output
        // rows.
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        double* o = out + t * row + i;
        for (__m128 r : {r0, r1, r2, r3}) {
          // A register of four floats widens to two registers of doubles: the low pair goes first,
          // then the high pair, moved down by _mm_movehl_ps.
          _mm_storeu_pd(o, _mm_cvtps_pd(r));
          _mm_storeu_pd(o + 2, _mm_cvtps_pd(_mm_movehl_ps(r, r)));
          o += row;
        }
#else
        for (int k = 0; k < 4; ++k) {
          double* o = out + (t + k) * row + i;
          o[0] = a[t + k];
          o[1] = b[t + k];
          o[2] = c[t + k];
          o[3] = d[t + k];
        }
#endif
      }
      for (int t = t4; t < t1; ++t) {
        double* o = out + t * row + i;
        o[0] = a[t];
        o[1] = b[t];
        o[2] = c[t];
        o[3] = d[t];
      }
    }
    // The one to three entities left over from the groups of four are copied one value at a time.
    for (int i = nix4; i < nix; ++i)
      for (int t = t0; t < t1; ++t) out[t * row + i] = srcs[i][t];
  }
}

// All steps of stored values of real or imaginary parts, every listed
// entity held: the deliveries form a table of steps by entities, copied in
// tiles of steps so that each entity's values are read in runs and the rows
// written stay in cache. False when the selection needs the general road.
template <typename Out, typename S>
bool histData_AllStored(vis_History* p, int nix, const int* slots, Out* out)
{
  // Every return of false comes before the first write to out, so the caller can start over with
  // the step-by-step loop on an untouched buffer.
  if (!(p->derive == p->datatype || p->complex) || p->complexmode == 5) return false;
  // Where one entity's values come from and go to: v values per stored step, of which count are
  // delivered from offset start, into column off of each output row. Two entities delivering 3 and
  // 6 values give rows of 9 and off = 3 for the second, so its values at step position 4 begin at
  // 3 * 9 + 3 = 30.
  struct Span {
    const S* src;
    int64_t v, start, count;
    int64_t off;
  };
  std::vector<Span> spans(static_cast<size_t>(nix));
  int64_t row = 0;
  for (int i = 0; i < nix; ++i) {
    const int s = slots[i];
    // An unknown entity is left to the general loop, which reports it.
    if (!s) return false;
    const int np = p->npts[s], ns = p->nsecs[s];
    Span& sp = spans[size_t(i)];
    sp.v = int64_t(np) * p->nrows * ns;
    sp.start = 0;
    sp.count = sp.v;
    sp.src = static_cast<const S*>(p->complexmode == 3 ? p->blocks[s].im : p->blocks[s].re);
    if (p->section > 0 || p->section == -2) {
      const int k = p->section == -2 ? ns : p->section;
      sp.count = int64_t(np) * p->nrows;
      // A section beyond the entity's own delivers zeros.
      if (k > ns) sp.src = nullptr;
      sp.start = k > ns ? 0 : int64_t(k - 1) * sp.count;
    }
    sp.off = row;
    row += sp.count;
  }
  if constexpr (sizeof(S) == sizeof(float) && sizeof(Out) == sizeof(double)) {
    bool scalars = true;
    // One value per stored step implies a single section and start 0, so the step array is
    // contiguous and can be passed on without stride or offset. A missing block or section has a
    // null src and rules this path out.
    for (const Span& sp : spans) scalars = scalars && sp.src && sp.v == 1;
    if (scalars) {
      std::vector<const float*> srcs(spans.size());
      for (size_t i = 0; i < spans.size(); ++i) srcs[i] = spans[i].src;
      histData_AllScalars(srcs.data(), nix, p->numstp, out);
      return true;
    }
  }
  constexpr int kTile = 16;
  const int last = p->numstp;
  for (int t0 = 1; t0 <= last; t0 += kTile) {
    const int t1 = t0 + kTile - 1 < last ? t0 + kTile - 1 : last;
    for (const Span& sp : spans) {
      // The stride sp.v can exceed 1 here, for example when one section of a layered scalar is
      // selected.
      if (sp.src && sp.count == 1) {
        // One value per step: a strided column of the table.
        const S* src = sp.src + int64_t(t0 - 1) * sp.v + sp.start;
        Out* dst = out + int64_t(t0 - 1) * row + sp.off;
        for (int t = t0; t <= t1; ++t, src += sp.v, dst += row) *dst = histData_Stored<Out>(*src);
        continue;
      }
      for (int t = t0; t <= t1; ++t) {
        Out* dst = out + int64_t(t - 1) * row + sp.off;
        if (!sp.src) {
          for (int64_t k = 0; k < sp.count; ++k) dst[k] = Out(0);
          continue;
        }
        const S* src = sp.src + int64_t(t - 1) * sp.v + sp.start;
        for (int64_t k = 0; k < sp.count; ++k) dst[k] = histData_Stored<Out>(src[k]);
      }
    }
  }
  return true;
}

// Shared by the four value queries. The allsteps mark, set by the all-steps variants around their
// call, decides whether istep is looked up or positions 1 to numstp are run through.
template <typename Out>
void histData_Get(vis_History* p, const char* fn, int istep, int nix, const int* ix, Out* values)
{
  if (!p->slotmap) return report(p, fn, SYS_ERROR_OPERATION, "");
  int first = 1, last = p->numstp;
  if (!p->allsteps) {
    first = last = vis_hist::positionOf(p, istep);
    if (!first) return reportInt(p, fn, SYS_ERROR_VALUE, "istep= %d", istep);
  }
  // Over several positions the slots are looked up once.
  std::vector<int> slots;
  // A single-step query has first equal to last and skips this block; slots then stays empty,
  // which tells the loop below to look up each entity itself.
  if (first < last) {
    slots.resize(size_t(nix > 0 ? nix : 0));
    for (int i = 0; i < nix; ++i) slots[size_t(i)] = vis_hist::slotOf(p, ix[i]);
    const bool done = p->ipre == 4 ? histData_AllStored<Out, double>(p, nix, slots.data(), values)
                                   : histData_AllStored<Out, float>(p, nix, slots.data(), values);
    if (done) return;
  }
  Out* out = values;
  for (int t = first; t <= last; ++t) {
    for (int i = 0; i < nix; ++i) {
      const int s = slots.empty() ? vis_hist::slotOf(p, ix[i]) : slots[size_t(i)];
      // Only the list of the current step ends here. The output pointer is not moved on, and with
      // several steps the next one continues from it, reporting the same entity again.
      if (!s) {
        reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", ix[i]);
        break;
      }
      out = vis_hist::deliver(p, s, t, out);
    }
  }
}

// The slot of index for the single-entity queries (code 1 "index= %d").
int histData_Slot(vis_History* p, const char* fn, int index)
{
  // Without a slot map, that is before a definition, every index counts as unknown.
  const int s = p->slotmap ? vis_hist::slotOf(p, index) : 0;
  if (!s) reportInt(p, fn, SYS_ERROR_VALUE, "index= %d", index);
  return s;
}

}  // namespace

namespace vis_hist {

// The storage precision is a run-time property, the caller's a compile-time one; these two
// overloads join them, so callers need not look at ipre.
double* deliver(vis_History* p, int slot, int position, double* out)
{
  return p->ipre == 4 ? histData_Deliver<double, double>(p, slot, position, out)
                      : histData_Deliver<double, float>(p, slot, position, out);
}

float* deliver(vis_History* p, int slot, int position, float* out)
{
  return p->ipre == 4 ? histData_Deliver<float, double>(p, slot, position, out)
                      : histData_Deliver<float, float>(p, slot, position, out);
}

}  // namespace vis_hist

extern "C" {

void vis_HistoryData(vis_History* p, int istep, int nix, const int* ix, float* values)
{
  histData_Get(p, "vis_HistoryData", istep, nix, ix, values);
}

void vis_HistoryDatadv(vis_History* p, int istep, int nix, const int* ix, double* values)
{
  histData_Get(p, "vis_HistoryDatadv", istep, nix, ix, values);
}

void vis_HistoryDataAllSteps(vis_History* p, int nix, const int* ix, float* values)
{
  // The mark must be cleared again after the call, or the next single-step query would deliver
  // every step. The step number 0 passed on is not used while it is set.
  p->allsteps = 1;
  vis_HistoryData(p, 0, nix, ix, values);
  p->allsteps = 0;
}

void vis_HistoryDataAllStepsdv(vis_History* p, int nix, const int* ix, double* values)
{
  p->allsteps = 1;
  vis_HistoryDatadv(p, 0, nix, ix, values);
  p->allsteps = 0;
}

// The three counts describe the current section, derived quantity and complex mode, so they change
// with those selections. On an unknown index none of them is written.
void vis_HistoryDataNum(vis_History* p, int index, int* ndat, int* npts, int* nsec)
{
  const int s = histData_Slot(p, "vis_HistoryDataNum", index);
  if (!s) return;
  *npts = p->npts[s];
  *nsec = p->section == 0 ? p->nsecs[s] : 1;
  *ndat = vis_hist::perPoint(p) * *npts * *nsec * vis_hist::stride(p);
}

// These sizes ignore the section and derived selections. A derived quantity can need more room
// than maxdat: code 353 gives 9 values per point where the symmetric tensor stores 6.
void vis_HistoryDataDims(vis_History* p, int* maxdat, int* maxpts, int* maxsects)
{
  *maxdat = p->maxvals * vis_hist::stride(p);
  *maxpts = p->dimpts;
  *maxsects = p->maxsects;
}

void vis_HistoryDataStat(vis_History* p, int index, int* stat)
{
  const int s = histData_Slot(p, "vis_HistoryDataStat", index);
  if (!s) return;
  const int n = p->npts[s] * p->nrows;
  // Flags are kept per point and component and not per section, so a selected section matters only
  // when the entity lacks it.
  const bool missing = p->section > 0 && p->nsecs[s] < p->section;
  for (int i = 0; i < n; ++i) stat[i] = missing ? 0 : p->stats[s] ? p->stats[s][i] : 1;
}

void vis_HistorySetDerive(vis_History* p, int derive)
{
  // Selecting the data type itself skips the table and delivers all nrows components. The members
  // are assigned only after the check, so a refused code leaves the previous selection whole.
  int recorded = derive, num = p->nrows;
  if (derive != p->datatype && !histData_DeriveRow(p->datatype, derive, &recorded, &num))
    return reportInt(p, "vis_HistorySetDerive", SYS_ERROR_ENUM, "derive= %d", derive);
  p->derive = recorded;
  p->nderive = num;
}

void vis_HistoryGetDerive(vis_History* p, int* derive)
{
  *derive = p->derive;
}

void vis_HistoryGetDeriveNum(vis_History* p, int* nderive)
{
  *nderive = p->nderive;
}

void vis_HistorySetSection(vis_History* p, int section)
{
  if (section < -2)
    return reportInt(p, "vis_HistorySetSection", SYS_ERROR_VALUE, "section= %d", section);
  p->section = section == -1 ? 1 : section;
}

void vis_HistoryGetSection(vis_History* p, int* section)
{
  *section = p->section;
}

void vis_HistorySetSystem(vis_History* p, int system)
{
  if (system != 0 && system != 1)
    return reportInt(p, "vis_HistorySetSystem", SYS_ERROR_ENUM, "system= %d", system);
  p->system = system;
}

void vis_HistoryGetSystem(vis_History* p, int* system)
{
  *system = p->system;
}

void vis_HistoryExtent(vis_History* p, float* minmax)
{
  if (!p->slotmap) return;
  const int nd = p->nderive;
  // Until a step is registered numstp still holds the defined count, so the smaller of the two
  // numbers bounds the loop.
  const int last = p->numstp < p->stepcount ? p->numstp : p->stepcount;
  std::vector<float> v(vis_hist::maxDelivery(p));
  bool first = true;
  // Free slots and unregistered positions hold nothing to measure.
  for (int s = 1; s <= p->entcount; ++s) {
    for (int t = 1; t <= last; ++t) {
      // One buffer, sized for the largest delivery, is reused for every entity and step; the
      // returned pointer tells how much of it is filled this time.
      const float* end = vis_hist::deliver(p, s, t, v.data());
      const int64_t got = end - v.data();
      int64_t q = p->npts[s];
      if (q * nd > got) q = got / nd;
      // The first delivered set seeds both the minimum and the maximum, so no artificial start
      // value can remain in the result, and minmax stays untouched if nothing is delivered.
      if (first && got >= nd) {
        for (int k = 0; k < nd; ++k) minmax[k] = minmax[nd + k] = v[size_t(k)];
        first = false;
      }
      for (int64_t j = 0; j < q; ++j)
        for (int k = 0; k < nd; ++k) {
          const float x = v[size_t(j * nd + k)];
          if (x < minmax[k]) minmax[k] = x;
          if (x > minmax[nd + k]) minmax[nd + k] = x;
        }
    }
  }
}

}  // extern "C"
