// Histories: the running-mean filter, the ranking of steps by removal error
// and the rank threshold that keeps a number of steps.
#include "vis/vis_History.h"
#include "vis/vis_History_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Heap.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Positions whose values can be read: the registered ones.
int histSample_LastPosition(const vis_History* p)
{
  return p->numstp < p->stepcount ? p->numstp : p->stepcount;
}

int histSample_Rank(vis_History* p, int position)
{
  if (!p->ranks) return p->numstp;
  int r = 0;
  vsy_IntVecGet(p->ranks, position, &r);
  return r;
}

// Work buffers of three deliveries for the removal error.
struct HistSampleWork {
  std::vector<double> t, a, c;
};

// The error of removing position t between a and c: the largest distance,
// over every entity and delivered component, of the point (independent
// value, value) at t from the chord through the points at a and c.
double histSample_Error(vis_History* p, HistSampleWork& w, int t, int a, int c)
{
  const int last = histSample_LastPosition(p);
  if (t > last || a > last || c > last) return 0;
  const double tt = vis_hist::indepAt(p, t), ta = vis_hist::indepAt(p, a),
               tc = vis_hist::indepAt(p, c);
  const double dt = tc - ta;
  double e = 0;
  for (int s = 1; s <= p->entcount; ++s) {
    const int64_t got = vis_hist::deliver(p, s, t, w.t.data()) - w.t.data();
    vis_hist::deliver(p, s, a, w.a.data());
    vis_hist::deliver(p, s, c, w.c.data());
    const int64_t n = got < p->nderive ? got : p->nderive;
    for (int64_t k = 0; k < n; ++k) {
      const double vt = w.t[size_t(k)], va = w.a[size_t(k)], vc = w.c[size_t(k)];
      const double dv = vc - va;
      const double len2 = dt * dt + dv * dv;
      // Coinciding neighbours leave no chord: the distance to the point.
      const double lambda = len2 > 0 ? -((ta - tt) * dt + (va - vt) * dv) / len2 : 0.0;
      const double x = ta + lambda * dt - tt, y = va + lambda * dv - vt;
      const double d = std::sqrt(x * x + y * y);
      if (d > e) e = d;
    }
  }
  return e;
}

}  // namespace

extern "C" {

void vis_HistoryFilter(vis_History* p, int filter)
{
  const char* fn = "vis_HistoryFilter";
  if (filter != 0) return reportInt(p, fn, SYS_ERROR_ENUM, "filter= %d", filter);
  if (!p->slotmap) return;
  // The filter reads and writes whole steps of stored values, whatever the
  // selection: any other shape would write values into the wrong places.
  const int derive = p->derive, nderive = p->nderive, section = p->section;
  p->derive = p->datatype;
  p->nderive = p->nrows;
  p->section = 0;
  const size_t n = vis_hist::maxDelivery(p);
  std::vector<double> x(n), prev(n), y(n);
  const int last = histSample_LastPosition(p);
  for (int s = 1; s <= p->entcount; ++s) {
    for (int t = 1; t <= last; ++t) {
      const size_t got = size_t(vis_hist::deliver(p, s, t, x.data()) - x.data());
      if (t >= 2) {
        for (size_t k = 0; k < got; ++k) y[k] = 0.5 * (x[k] + prev[k]);
        if (!vis_hist::storeAt(p, fn, s, t, y.data())) break;
      }
      x.swap(prev);
    }
  }
  p->derive = derive;
  p->nderive = nderive;
  p->section = section;
}

void vis_HistorySample(vis_History* p)
{
  const char* fn = "vis_HistorySample";
  if (!p->slotmap) return;
  if (!p->ranks) {
    p->ranks = vsy_IntVecBegin();
    if (!p->ranks) return report(p, fn, SYS_ERROR_MEMORY, "Rank vector");
    vsy_IntVecDef(p->ranks, p->maxstp + 1);
  }
  const int n = p->numstp;
  for (int t = 1; t <= n + 1; ++t) vsy_IntVecSet(p->ranks, t, n);
  std::vector<int> prev(size_t(n) + 2), next(size_t(n) + 2);
  for (int t = 1; t <= n; ++t) {
    prev[size_t(t)] = t - 1;
    next[size_t(t)] = t + 1;
  }
  const size_t nw = vis_hist::maxDelivery(p);
  HistSampleWork w{std::vector<double>(nw), std::vector<double>(nw), std::vector<double>(nw)};
  vsy_Heap* heap = vsy_HeapBegin();
  if (!heap) return report(p, fn, SYS_ERROR_MEMORY, "Rank vector");
  vsy_HeapDef(heap, n, 0);
  for (int t = 2; t <= n - 1; ++t) vsy_HeapInsert(heap, t, histSample_Error(p, w, t, t - 1, t + 1));
  int k = 0;
  while (!vsy_HeapEmpty(heap)) {
    int a = 0;
    double e = 0;
    vsy_HeapPop(heap, &a, &e);
    vsy_IntVecSet(p->ranks, a, ++k);
    const int pa = prev[size_t(a)], na = next[size_t(a)];
    next[size_t(pa)] = na;
    prev[size_t(na)] = pa;
    for (int b : {pa, na})
      if (b != 1 && b != n)
        vsy_HeapInsert(heap, b, histSample_Error(p, w, b, prev[size_t(b)], next[size_t(b)]));
  }
  vsy_HeapEnd(heap);
  vsy_IntVecSet(p->ranks, 1, n - 1);
  vsy_IntVecSet(p->ranks, n, n);
}

void vis_HistoryGetRank(vis_History* p, int istep, int* rank)
{
  const int pos = vis_hist::positionOf(p, istep);
  if (!pos) return reportInt(p, "vis_HistoryGetRank", SYS_ERROR_VALUE, "istep= %d", istep);
  *rank = histSample_Rank(p, pos);
}

void vis_HistoryCutoffRank(vis_History* p, int istep1, int istep2, int n, int* cutoff)
{
  const int a = istep1 == 0 ? 1 : vis_hist::positionOf(p, istep1);
  const int b = istep2 == 0 ? p->numstp : vis_hist::positionOf(p, istep2);
  if (a == 0 || b == 0 || a >= b) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "istep1= %d, istep2= %d", istep1, istep2);
    return report(p, "vis_HistoryCutoffRank", SYS_ERROR_VALUE, msg);
  }
  const int count = b - a + 1;
  if (n >= count) {
    *cutoff = 0;
    return;
  }
  std::vector<int> ranks(size_t(count), 0);
  for (int t = a; t <= b; ++t) ranks[size_t(t - a)] = histSample_Rank(p, t);
  vsy_SortInt(count, ranks.data());
  if (n <= 0) {
    // Keeping nothing: a threshold above every rank of the range.
    *cutoff = ranks[size_t(count - 1)] + 1;
  } else if (a == 1 && b == p->numstp) {
    *cutoff = p->numstp - n;
  } else {
    *cutoff = ranks[size_t(count - n)];
  }
}

}  // extern "C"
