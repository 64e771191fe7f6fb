#include "vsy/vsy_HashSize.h"

extern "C" void vsy_HashSize(int n, int* size)
{
  int s = 2 * n + 1;
  for (;;) {
    bool divisible = false;
    for (int d = 2; d <= 8; ++d)
      if (s % d == 0) divisible = true;
    if (!divisible) break;
    s += 11;
  }
  *size = s;
}
