// Helpers shared by the two source files of the d3plot parser.
#ifndef MQDYNAACCESS_P_H
#define MQDYNAACCESS_P_H

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One word of the format at p as a float (Kind 0) or an int (Kind 1), four bytes stored
// at out. A float read takes four-byte words as they are and rounds eight-byte words from
// doubles; an integer read takes integer words (the low 32 bits of eight-byte ones) and
// truncates float words.
template <int Format, bool Swap, int Kind>
inline void DynaConvertWord(const unsigned char* p, unsigned char* out)
{
  if constexpr (Format == 0 || Format == 1) {
    uint32_t v = DynaLoad4(p, Swap);
    if constexpr (Format == 1 && Kind == 1) {
      float f;
      std::memcpy(&f, &v, 4);
      const int t = DynaToInt(f);
      std::memcpy(&v, &t, 4);
    }
    std::memcpy(out, &v, 4);
  } else if constexpr (Format == 2 && Kind == 1) {
    const uint32_t low = uint32_t(DynaLoad8(p, Swap));
    std::memcpy(out, &low, 4);
  } else {
    const uint64_t v = DynaLoad8(p, Swap);
    double d;
    std::memcpy(&d, &v, 8);
    if constexpr (Kind == 1) {
      const int t = DynaToInt(d);
      std::memcpy(out, &t, 4);
    } else {
      const float f = DynaToFloat(d);
      std::memcpy(out, &f, 4);
    }
  }
}

#if defined(__SSE2__)
// Two eight-byte float words of the file, in the machine's order.
template <bool Swap>
inline __m128d DynaLoadDoubles(const unsigned char* p)
{
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if constexpr (Swap) {
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  }
  return _mm_castsi128_pd(v);
}
#endif

// n eight-byte float words of the file converted as DynaConvertWord<3, Swap, Kind> does,
// two at a time. A pair where the packed conversion may differ from the rule (an integer
// conversion that overflows or meets no number, a float beyond the float range) takes
// the rule word by word.
template <bool Swap, int Kind>
inline void DynaConvertDoubles(const unsigned char* raw, long long n, unsigned char* out)
{
  long long i = 0;
#if defined(__SSE2__)
  const __m128i overflow = _mm_set1_epi32(INT_MIN);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
  const __m128d largest = _mm_set1_pd(double(FLT_MAX));
  for (; i + 2 <= n; i += 2) {
    const __m128d d = DynaLoadDoubles<Swap>(raw + i * 8);
    if constexpr (Kind == 1) {
      const __m128i t = _mm_cvttpd_epi32(d);
      if ((_mm_movemask_epi8(_mm_cmpeq_epi32(t, overflow)) & 0xFF) == 0) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), t);
        continue;
      }
    } else {
      if (_mm_movemask_pd(_mm_cmpgt_pd(_mm_and_pd(d, magnitude), largest)) == 0) {
        _mm_storel_pi(reinterpret_cast<__m64*>(out + i * 4), _mm_cvtpd_ps(d));
        continue;
      }
    }
    DynaConvertWord<3, Swap, Kind>(raw + i * 8, out + i * 4);
    DynaConvertWord<3, Swap, Kind>(raw + i * 8 + 8, out + i * 4 + 4);
  }
#endif
  for (; i < n; i++) DynaConvertWord<3, Swap, Kind>(raw + i * 8, out + i * 4);
}

// The conversion of words as a type of its own (kSize bytes each in the file), so that a
// loop handed it is compiled for that case alone.
template <int Format, bool Swap, int Kind>
struct DynaWord {
  static constexpr int kSize = Format < 2 ? 4 : 8;
  // n words that follow each other.
  void operator()(const unsigned char* p, long long n, unsigned char* out) const
  {
    if constexpr (Format == 3 || (Format == 2 && Kind == 0))
      DynaConvertDoubles<Swap, Kind>(p, n, out);
    else
      for (long long i = 0; i < n; i++)
        DynaConvertWord<Format, Swap, Kind>(p + i * kSize, out + i * 4);
  }
};

template <int Format, class F>
inline void DynaWithFormat(bool swap, int kind, F& f)
{
  if (swap) {
    if (kind == 1)
      f(DynaWord<Format, true, 1>());
    else
      f(DynaWord<Format, true, 0>());
  } else {
    if (kind == 1)
      f(DynaWord<Format, false, 1>());
    else
      f(DynaWord<Format, false, 0>());
  }
}

// Calls f with the DynaWord of the format, byte order and kind.
template <class F>
inline void DynaWithConversion(int format, bool swap, int kind, F f)
{
  switch (format) {
    case 0:
      DynaWithFormat<0>(swap, kind, f);
      break;
    case 1:
      DynaWithFormat<1>(swap, kind, f);
      break;
    case 2:
      DynaWithFormat<2>(swap, kind, f);
      break;
    default:
      DynaWithFormat<3>(swap, kind, f);
      break;
  }
}

// Converts n words of the format into floats (kind 0) or ints (kind 1), four bytes
// each (see DynaConvertWord). The destination may be the source itself for four-byte
// words: each word is read before its slot is written.
inline void DynaConvertWords(const unsigned char* raw, long long n, int format, bool swap, int kind,
                             void* destination)
{
  unsigned char* out = static_cast<unsigned char*>(destination);
  if ((format == 0 || (format == 1 && kind == 0)) && !swap) {
    if (out != raw) std::memmove(out, raw, size_t(n) * 4);
    return;
  }
  DynaWithConversion(format, swap, kind, [&](auto convert) { convert(raw, n, out); });
}

// The first `components` words of each of `count` records of `record` words as floats:
// record r's values go to out + place(r) * components.
template <class Place>
inline void DynaConvertRecords(const unsigned char* raw, long long count, long long record,
                               int components, int format, bool swap, float* out, Place place)
{
  unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
  DynaWithConversion(format, swap, 0, [&](auto convert) {
    const int size = convert.kSize;
    const long long step = record * size;
    for (long long r = 0; r < count; r++) {
      const unsigned char* in = raw + r * step;
      unsigned char* to = bytes + place(r) * components * 4;
      convert(in, components, to);
    }
  });
}

#endif
