// Helpers shared by the two source files of the d3plot parser.
#ifndef MQDYNAACCESS_P_H
#define MQDYNAACCESS_P_H

#include <cfloat>
#include <climits>
#include <cmath>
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

// Converts n words of the format (after the byte reversal when swapping) into floats
// (kind 0) or ints (kind 1), four bytes each. The destination may be the source itself
// for four-byte words: each word is read before its slot is written.
inline void DynaConvertWords(unsigned char* raw, long long n, int format, bool swap, int kind,
                             void* destination)
{
  const int size = format == 2 || format == 3 ? 8 : 4;
  if (swap && n > 0) {
    for (long long done = 0; done < n;) {
      const int part = int(n - done > INT_MAX ? INT_MAX : n - done);
      KxFile::SwapBytes(raw + done * size, unsigned(size), part);
      done += part;
    }
  }
  unsigned char* out = static_cast<unsigned char*>(destination);
  // Words already in the wanted form need nothing more.
  if ((format == 0 && kind == 1) || (format == 1 && kind == 0)) {
    if (out != raw) std::memcpy(out, raw, size_t(n) * 4);
    return;
  }
  for (long long i = 0; i < n; i++) {
    const unsigned char* word = raw + i * size;
    unsigned char value[4];
    if (format == 0) {  // integers read as floats: the bits as they are
      std::memcpy(value, word, 4);
    } else if (format == 1) {  // floats read as integers
      float f;
      std::memcpy(&f, word, 4);
      const int v = DynaToInt(f);
      std::memcpy(value, &v, 4);
    } else if (format == 2 && kind == 1) {  // the low 32 bits of an 8-byte integer
      long long v;
      std::memcpy(&v, word, 8);
      const int low = int((unsigned int)(unsigned long long)v);
      std::memcpy(value, &low, 4);
    } else {  // 8-byte words: doubles rounded to float, or truncated for integers
      double d;
      std::memcpy(&d, word, 8);
      if (kind == 1) {
        const int v = DynaToInt(d);
        std::memcpy(value, &v, 4);
      } else {
        const float f = DynaToFloat(d);
        std::memcpy(value, &f, 4);
      }
    }
    std::memcpy(out + i * 4, value, 4);
  }
}

#endif
