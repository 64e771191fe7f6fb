/*
 * Copies blocks between a packed array and an indexed one, with one template serving the int,
 * float and double entry points.
 */
#include "vsy/vsy_GatherScatter.h"

namespace {

template <typename T>
void GatherScatter(int direction, int count, int c, const int* index, T* a, T* b)
{
  for (int i = 0; i < count; ++i) {
    // The offset is computed in long: index 50000000 with c = 64 gives 3200000000, too large for a
    // 32-bit int.
    const long j = index ? long(index[i]) : long(i);
    T* in = direction ? a + long(i) * c : b + j * c;
    const T* from = direction ? b + j * c : a + long(i) * c;
    for (int k = 0; k < c; ++k) in[k] = from[k];
  }
}

}  // namespace

extern "C" {

void vsy_GatherScatteri(int direction, int count, const int* index, int* a, int* b)
{
  GatherScatter(direction, count, 1, index, a, b);
}
void vsy_GatherScatterf(int direction, int count, int c, const int* index, float* a, float* b)
{
  GatherScatter(direction, count, c, index, a, b);
}
void vsy_GatherScatterd(int direction, int count, int c, const int* index, double* a, double* b)
{
  GatherScatter(direction, count, c, index, a, b);
}

}  // extern "C"
