// Helpers shared by the two source files of the d3plot parser.
#ifndef MQDYNAACCESS_P_H
#define MQDYNAACCESS_P_H

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "KxError.h"
#include "KxFile.h"
#include "MqDynaReader.h"

// Locations keep the parser's source name and the lines of the released program, where
// error reports are compared.
inline KxString DynaWhere(const char* function, int line)
{
  return KxMakeLocation("MqDynaReader", function, line);
}

// Reads `bytes` raw bytes from the open file, continuing with the first byte of each
// following family file; the file index and the open file follow. The bytes delivered.
inline long long DynaReadBytes(unsigned char* destination, long long bytes,
                               const MqDynaFamilyFile* files, int* fileIndex, int fileCount,
                               FILE** file)
{
  long long done = 0;
  while (done < bytes && *file) {
    done += (long long)fread(destination + done, 1, size_t(bytes - done), *file);
    if (done >= bytes) break;
    fclose(*file);
    *file = nullptr;
    if (++*fileIndex >= fileCount) break;
    *file = KxFile::OpenStream(files[*fileIndex].m_sPath, KxFile::READ);
  }
  return done;
}

// A float of the file's coding rounded to float; values beyond the float range become
// infinite instead of an undefined conversion.
inline float DynaToFloat(double value)
{
  if (value > double(FLT_MAX)) return INFINITY;
  if (value < -double(FLT_MAX)) return -INFINITY;
  return float(value);
}

// A float truncated to an int, saturated; a value that is no number gives 0.
inline int DynaToInt(double value)
{
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return int(value);
}

// One word of the file as an unsigned integer of its size, in the machine's order.
inline uint32_t DynaLoad4(const unsigned char* p, bool swap)
{
  uint32_t v;
  std::memcpy(&v, p, 4);
  return swap ? __builtin_bswap32(v) : v;
}

inline uint64_t DynaLoad8(const unsigned char* p, bool swap)
{
  uint64_t v;
  std::memcpy(&v, p, 8);
  return swap ? __builtin_bswap64(v) : v;
}

// Converts n words of the format into floats (kind 0) or ints (kind 1), four bytes
// each. A float read takes four-byte words as they are and rounds eight-byte words from
// doubles; an integer read takes integer words (the low 32 bits of eight-byte ones) and
// truncates float words. The destination may be the source itself for four-byte words:
// each word is read before its slot is written.
inline void DynaConvertWords(const unsigned char* raw, long long n, int format, bool swap, int kind,
                             void* destination)
{
  unsigned char* out = static_cast<unsigned char*>(destination);
  if (format == 0 || format == 1) {
    const bool truncate = format == 1 && kind == 1;
    if (!truncate && !swap) {
      if (out != raw) std::memmove(out, raw, size_t(n) * 4);
      return;
    }
    for (long long i = 0; i < n; i++) {
      uint32_t v = DynaLoad4(raw + i * 4, swap);
      if (truncate) {
        float f;
        std::memcpy(&f, &v, 4);
        const int t = DynaToInt(f);
        std::memcpy(&v, &t, 4);
      }
      std::memcpy(out + i * 4, &v, 4);
    }
    return;
  }
  if (format == 2 && kind == 1) {
    for (long long i = 0; i < n; i++) {
      const uint32_t low = uint32_t(DynaLoad8(raw + i * 8, swap));
      std::memcpy(out + i * 4, &low, 4);
    }
    return;
  }
  for (long long i = 0; i < n; i++) {
    const uint64_t v = DynaLoad8(raw + i * 8, swap);
    double d;
    std::memcpy(&d, &v, 8);
    if (kind == 1) {
      const int t = DynaToInt(d);
      std::memcpy(out + i * 4, &t, 4);
    } else {
      const float f = DynaToFloat(d);
      std::memcpy(out + i * 4, &f, 4);
    }
  }
}

#endif
