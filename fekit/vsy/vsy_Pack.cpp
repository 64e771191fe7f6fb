/*
 * Packs small integer fields into one 32-bit code and takes them apart again: sums are formed in
 * 64 bits and wrapped last, and unpacking shifts an unsigned copy so that zeros move in.
 */
#include "vsy/vsy_Pack.h"

#include <cstdint>

namespace {

// Wraps to 32 bits as the packed codes are defined, without signed overflow.
int Wrap(int64_t v)
{
  return int(int32_t(uint32_t(uint64_t(v))));
}

}  // namespace

extern "C" {

// Type 1 with number 5 gives 16777221. A negative number borrows from the type: 1 and -1 give
// 16777215, which unpacks as type 0.
void vsy_PackTypeNum(int type, int number, int* code)
{
  *code = Wrap(int64_t(number) + int64_t(type) * (int64_t(1) << 24));
}

void vsy_UnpackTypeNum(int code, int* type, int* number)
{
  const uint32_t u = uint32_t(code);
  *type = int(u >> 24);
  *number = int(u & 0xffffffu);
}

void vsy_PackCode4(int a, int b, int c, int d, int* code)
{
  *code =
      Wrap(int64_t(d) + int64_t(c) * 256 + int64_t(b) * 65536 + int64_t(a) * (int64_t(1) << 28));
}

void vsy_UnpackCode4(int code, int* a, int* b, int* c, int* d)
{
  const uint32_t u = uint32_t(code);
  *a = int(u >> 28);
  *b = int((u >> 16) & 0xfffu);
  *c = int((u >> 8) & 0xffu);
  *d = int(u & 0xffu);
}

}  // extern "C"
