#pragma once
// Kit-internal: the key hashes of the keyed tables. The byte hashes, shared
// by the vector-keyed tables and the dictionaries, run in 32-bit signed
// arithmetic that wraps on overflow (done in unsigned, so it is defined),
// giving the same slots as the kit's stored tables and files have always seen.
#include <cstdint>
#include <cstring>

namespace vsy_keyhash {

// Slot of an int key: multiplicative hash in 64 bits, where the product of an
// int and this constant fits.
inline int intSlot(int key, int size)
{
  int64_t h = static_cast<int64_t>(key) * INT64_C(2654435761);
  if (h < 0) h = -h;
  return static_cast<int>(h % size);
}

inline bool sameInts(const int* a, const int* b, int k)
{
  for (int j = 0; j < k; ++j)
    if (a[j] != b[j]) return false;
  return true;
}

inline int32_t wrap(uint32_t v)
{
  return static_cast<int32_t>(v);
}

// Remainder of h*128 + c by size, as the C remainder of the wrapped value.
inline int32_t step(int32_t h, int c, int32_t size)
{
  int32_t v = wrap(static_cast<uint32_t>(h) * 128u + static_cast<uint32_t>(c));
  return v % size;
}

// Hash of a key of k ints, over its 4k bytes in memory order, each a signed
// byte; 0 becomes 1.
inline int intsHash(const int* key, int k, int32_t size)
{
  const auto* b = reinterpret_cast<const signed char*>(key);
  int nb = 4 * k;
  int32_t h = wrap((static_cast<uint32_t>(b[0]) << 24) + (static_cast<uint32_t>(b[1]) << 16) +
                   (static_cast<uint32_t>(b[2]) << 8) + static_cast<uint32_t>(b[3]));
  h %= size;
  for (int i = 4; i < nb; ++i) h = step(h, b[i], size);
  if (h < 0) h = -h;
  return h == 0 ? 1 : h;
}

}  // namespace vsy_keyhash
