#include "vsy/vsy_Sort.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

struct NoCompanion {};

// Companion access that compiles away when there is none.
template <typename C>
struct Comp {
  C* b;
  using V = C;
  V get(int i) const { return b[i]; }
  void set(int i, const V& v) const { b[i] = v; }
};
template <>
struct Comp<NoCompanion> {
  using V = NoCompanion;
  V get(int) const { return {}; }
  void set(int, const V&) const {}
};

// The heap sort on 1-based positions: a max-heap under `less` yields ascending
// order. Its exact moves decide where equal keys end up, so it is kept as is
// rather than replaced by a library sort.
template <typename K, typename C, typename Less>
void HeapSort(int n, K* keys, Comp<C> comp, Less less)
{
  if (n < 2) return;
  K* a = keys - 1;  // a[1..n]
  auto cget = [&](int p) { return comp.get(p - 1); };
  auto cset = [&](int p, const typename Comp<C>::V& v) { comp.set(p - 1, v); };

  int l = n / 2 + 1;
  int r = n;
  for (;;) {
    K t;
    typename Comp<C>::V tc;
    if (l > 1) {
      --l;
      t = a[l];
      tc = cget(l);
    } else {
      t = a[r];
      tc = cget(r);
      a[r] = a[1];
      cset(r, cget(1));
      if (--r == 1) {
        a[1] = t;
        cset(1, tc);
        return;
      }
    }
    int i = l;
    int j = 2 * l;
    while (j <= r) {
      if (j < r && less(a[j], a[j + 1])) ++j;
      if (less(t, a[j])) {
        a[i] = a[j];
        cset(i, cget(j));
        i = j;
        // j may pass r here, which only ends the loop; it cannot wrap for
        // any n that fits an int because r <= n < 2^31 and i < 2^30.
        j = 2 * j;
      } else {
        break;
      }
    }
    a[i] = t;
    cset(i, tc);
  }
}

template <typename K>
struct Less {
  bool operator()(const K& x, const K& y) const { return x < y; }
};

template <typename K, typename C = NoCompanion>
void Sort(int n, K* keys, C* companion = nullptr)
{
  Comp<C> comp{};
  if constexpr (!std::is_same_v<C, NoCompanion>) comp.b = companion;
  HeapSort(n, keys, comp, Less<K>());
}

// Binary search of ascending a[0..n-1]: true with *index at an equal entry;
// otherwise false with lo = hi + 1 bracketing where value would go.
template <typename T>
bool BinarySearch(int n, const T* a, T value, int* index, int& lo, int& hi)
{
  lo = 0;
  hi = n - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (value < a[mid]) {
      hi = mid - 1;
    } else if (value > a[mid]) {
      lo = mid + 1;
    } else {
      *index = mid;
      return true;
    }
  }
  return false;
}

template <typename T>
void SearchNear(int n, const T* a, T value, int* index)
{
  if (n < 1 || std::isnan(value)) {
    *index = -1;
    return;
  }
  int lo, hi;
  if (BinarySearch(n, a, value, index, lo, hi)) return;
  // Outside the array the end inside it stands in.
  if (lo > n - 1) lo = n - 1;
  if (hi < 0) hi = 0;
  // The difference is formed in the key type, then compared in double.
  const double dlo = std::fabs(double(T(a[lo] - value)));
  const double dhi = std::fabs(double(T(a[hi] - value)));
  *index = (dlo < dhi) ? lo : hi;
}

}  // namespace

extern "C" {

void vsy_SortInt(int n, int* keys)
{
  Sort(n, keys);
}
void vsy_SortIntWithInt(int n, int* keys, int* companion)
{
  Sort(n, keys, companion);
}
void vsy_SortIntWithPtr(int n, int* keys, void** companion)
{
  Sort(n, keys, companion);
}
void vsy_SortLongWithInt(int n, int64_t* keys, int* companion)
{
  Sort(n, keys, companion);
}
void vsy_SortFloat(int n, float* keys)
{
  Sort(n, keys);
}
void vsy_SortFloatWithFloat(int n, float* keys, float* companion)
{
  Sort(n, keys, companion);
}
void vsy_SortDouble(int n, double* keys)
{
  Sort(n, keys);
}
void vsy_SortDoubleWithInt(int n, double* keys, int* companion)
{
  Sort(n, keys, companion);
}
void vsy_SortDoubleWithPtr(int n, double* keys, void** companion)
{
  Sort(n, keys, companion);
}

void vsy_SortAbsDoubleWithInt(int n, double* keys, int* companion)
{
  // "Less" is "larger magnitude": the max-heap on it is a min-heap on
  // magnitude, which leaves the largest magnitudes first.
  HeapSort(n, keys, Comp<int>{companion},
           [](double x, double y) { return std::fabs(x) > std::fabs(y); });
}

void vsy_SortStrWithInt(int n, char** keys, int* companion)
{
  HeapSort(n, keys, Comp<int>{companion},
           [](const char* x, const char* y) { return std::strcmp(x, y) < 0; });
}

void vsy_SortIntRuns(int n, int* keys)
{
  constexpr int kMaxRuns = 1000;
  if (n > kMaxRuns) {
    vsy_SortInt(n, keys);
    return;
  }
  if (n < 2) return;
  int runLength[kMaxRuns];
  int runs = 1;
  runLength[0] = 1;
  int prev = keys[0];
  for (int i = 1; i < n; ++i) {
    const int v = keys[i];
    // Compared in 64 bits so INT_MAX followed by anything opens a new run.
    if (int64_t(v) == int64_t(prev) + 1) {
      ++runLength[runs - 1];
    } else {
      keys[runs] = v;
      runLength[runs] = 1;
      ++runs;
    }
    prev = v;
  }
  vsy_SortIntWithInt(runs, keys, runLength);
  int pos = n - 1;
  for (int r = runs - 1; r >= 0; --r) {
    const int first = keys[r];
    for (int k = runLength[r] - 1; k >= 0; --k) keys[pos--] = first + k;
  }
}

void vsy_SearchInt(int n, const int* keys, int value, int* index)
{
  int lo, hi;
  if (!BinarySearch(n, keys, value, index, lo, hi)) *index = -1;
}

void vsy_SearchFloat(int n, const float* keys, float value, int* index)
{
  SearchNear(n, keys, value, index);
}
void vsy_SearchDouble(int n, const double* keys, double value, int* index)
{
  SearchNear(n, keys, value, index);
}

}  // extern "C"
