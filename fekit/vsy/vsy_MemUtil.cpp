/*
 * Provides the low-level helpers for arrays, byte order, file positions, flag sets, file headers
 * and plain listings. The typed copy, fill and zero functions are thin C entry points over the
 * templates at the top, and the byte swapping, order guessing and header reading all rest on
 * SwapWords. A reader can detect the byte order from a header or by testing a value, then swap
 * whole buffers in place. Apart from the streams they are given or print to, the functions keep no
 * state between calls.
 */
#include "vsy/vsy_MemUtil.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_PrintFile.h"

#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace {

template <typename T>
void Fill(T* a, int64_t n, T v)
{
  for (int64_t i = 0; i < n; ++i) a[i] = v;
}

template <typename T>
void Copy(const T* s, T* d, int64_t n)
{
  // memmove allows source and destination to overlap. The test also keeps a negative count from
  // turning into a huge size_t.
  if (n > 0) std::memmove(d, s, size_t(n) * sizeof(T));
}

template <typename T>
void Zero(T* a, int64_t n)
{
  if (n > 0) std::memset(static_cast<void*>(a), 0, size_t(n) * sizeof(T));
}

uint32_t ByteSwapped(uint32_t v)
{
  return __builtin_bswap32(v);
}

uint64_t ByteSwapped(uint64_t v)
{
  return __builtin_bswap64(v);
}

// Whole words reversed one word at a time: readers swap every value of a file written in
// the other byte order, and a byte loop was most of their read.
template <typename U>
void SwapRun(unsigned char* b, int64_t count)
{
  for (int64_t k = 0; k < count; ++k) {
    U v;
    // Going through memcpy lets the buffer have any alignment and any original type.
    std::memcpy(&v, b + k * int64_t(sizeof(U)), sizeof(U));
    v = ByteSwapped(v);
    std::memcpy(b + k * int64_t(sizeof(U)), &v, sizeof(U));
  }
}

// The length is in bytes, and a tail shorter than one word stays as it is: 10 bytes at width 4
// swap two words and leave the last two bytes.
void SwapWords(void* buffer, int64_t length, int width)
{
  auto* b = static_cast<unsigned char*>(buffer);
  if (width == 4 && length > 0) return SwapRun<uint32_t>(b, length / 4);
  if (width == 8 && length > 0) return SwapRun<uint64_t>(b, length / 8);
  for (int64_t off = 0; off + width <= length; off += width)
    for (int i = 0; i < width / 2; ++i) {
      const unsigned char t = b[off + i];
      b[off + i] = b[off + width - 1 - i];
      b[off + width - 1 - i] = t;
    }
}

int ReverseInt(int v)
{
  SwapWords(&v, 4, 4);
  return v;
}

// The shared byte-order guess of doubles and floats: a value in the wrong byte
// order usually has an absurd magnitude, so the reading nearer to 1 wins.
template <typename F>
int SwapTest(F value, int notFinite)
{
  // The result is 1 when the swapped reading is likelier, 0 when the value should stand and -1
  // when it cannot be decided. An infinity or NaN counts as swapped at once.
  if (notFinite) return 1;
  if (value == F(0)) return -1;
  F swapped = value;
  SwapWords(&swapped, sizeof(F), sizeof(F));
  // The distance from 1 is measured on a natural log scale, so 1000 and 0.001 are equally far,
  // about 6.9. For the float 1.0 it is 0, against about 93 for its swapped reading, so the result
  // is 0.
  const double a = std::fabs(std::log(std::fabs(double(value))));
  // A swapped reading of zero counts as infinitely far instead of going through log. If the
  // swapped reading is infinite or NaN, the last comparison is false and the value stands.
  const double b = swapped == F(0) ? HUGE_VAL : std::fabs(std::log(std::fabs(double(swapped))));
  // The distances must differ by at least 10, a factor of about 22000 in magnitude, before either
  // reading is preferred.
  if (std::fabs(b - a) < 10.0) return -1;
  return b < a ? 1 : 0;
}

void PrintTitle(FILE* f, const char* title)
{
  if (title) vsy_CFormatPrint(f, "%s\n", title);
}

}  // namespace

extern "C" {

void vsy_Nop(void*) {}
int vsy_NopZero(void*)
{
  return 0;
}

int vsy_FileSeek64(FILE* stream, int64_t offset, int origin)
{
  return fseeko(stream, off_t(offset), origin) == 0 ? 0 : 1;
}

int64_t vsy_FileTell64(FILE* stream)
{
  const off_t pos = ftello(stream);
  return pos < 0 ? -1 : int64_t(pos);
}

// Reads through the descriptor, so the stream's own position does not move and bytes still in its
// write buffer are not seen. A null stream becomes descriptor -1, which gives -1.
int64_t vsy_FileReadAt(FILE* stream, int64_t offset, void* buffer, int64_t n)
{
  return vsy_FdReadAt(stream ? fileno(stream) : -1, offset, buffer, n);
}

int64_t vsy_FdReadAt(int fd, int64_t offset, void* buffer, int64_t n)
{
  if (fd < 0 || offset < 0) return -1;
  auto* at = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  // pread may deliver less than asked, so it is repeated from where it stopped, also after a
  // signal. End of file gives the short count, while an error gives -1 even if some bytes have
  // already arrived.
  while (done < n) {
    const ssize_t got = pread(fd, at + done, size_t(n - done), off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

int vsy_TextMarkBytes(const void* head, int64_t n)
{
  const auto* b = static_cast<const unsigned char*>(head);
  // These three bytes are the UTF-8 byte order mark. The length is tested first so that a shorter
  // head is not read past its end.
  return n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
}

int64_t vsy_FileTextStart(FILE* stream)
{
  if (!stream || vsy_FileSeek64(stream, 0, SEEK_SET) != 0) return 0;
  unsigned char mark[3];
  const int64_t start = vsy_TextMarkBytes(mark, int64_t(std::fread(mark, 1, 3, stream)));
  // The probe may have consumed text, so the stream is placed again: at 3 after a mark, otherwise
  // back at 0.
  if (vsy_FileSeek64(stream, start, SEEK_SET) != 0) return 0;
  return start;
}

int vsy_CopyChars(const char* src, char* dst, int n)
{
  Copy(src, dst, n);
  return n;
}

int vsy_CopyInts(const int* src, int* dst, int n)
{
  Copy(src, dst, n);
  return n;
}

int vsy_CopyFloats(const float* src, float* dst, int n)
{
  Copy(src, dst, n);
  return n;
}

void vsy_CopyLongs(const int64_t* src, int64_t* dst, int n)
{
  Copy(src, dst, n);
}
void vsy_CopyDoubles(const double* src, double* dst, int n)
{
  Copy(src, dst, n);
}

int64_t vsy_CopyPtrs(void* const* src, void** dst, int64_t n)
{
  Copy(src, dst, n);
  return n;
}

void vsy_DoublesToFloats(const double* src, float* dst, int n)
{
  // Magnitudes up to 1e-37 become 0, a limit just above the smallest normal float of about
  // 1.18e-38, so no denormal floats result: 1e-40 gives 0 and 1e-30 is kept.
  for (int i = 0; i < n; ++i) {
    const double v = src[i];
    // Written as "not above" so that NaN, which compares false, also becomes 0.
    dst[i] = !(std::fabs(v) > 1e-37) ? 0.0f : float(v);
  }
}

void vsy_FillChars(char* buffer, int n, char value)
{
  Fill(buffer, n, value);
}
void vsy_FillBytes(char* buffer, int n, char value)
{
  Fill(buffer, n, value);
}

int vsy_FillShorts(short* array, int n, short value)
{
  Fill(array, n, value);
  return n;
}

int vsy_FillInts(int* array, int n, int value)
{
  Fill(array, n, value);
  return n;
}

void vsy_FillFloats(float* array, int n, float value)
{
  Fill(array, n, value);
}
void vsy_FillDoubles(double* array, int n, double value)
{
  Fill(array, n, value);
}

int64_t vsy_FillDoubles64(double* array, int64_t n, double value)
{
  Fill(array, n, value);
  return n;
}

void vsy_FillLongs(int64_t* array, int n, int64_t value)
{
  Fill(array, n, value);
}

void vsy_ZeroChars(char* buffer, int n)
{
  Zero(buffer, n);
}
void vsy_ZeroShorts(short* buffer, int n)
{
  Zero(buffer, n);
}
void vsy_ZeroInts(int* buffer, int n)
{
  Zero(buffer, n);
}
void vsy_ZeroFloats(float* buffer, int n)
{
  Zero(buffer, n);
}
void vsy_ZeroLongs(int64_t* buffer, int n)
{
  Zero(buffer, n);
}
void vsy_ZeroDoubles(double* buffer, int n)
{
  Zero(buffer, n);
}
void vsy_ZeroPtrs(void** buffer, int n)
{
  Zero(buffer, n);
}
void vsy_ZeroLongs64(int64_t* buffer, int64_t n)
{
  Zero(buffer, n);
}
void vsy_ZeroFloats64(float* buffer, int64_t n)
{
  Zero(buffer, n);
}
void vsy_ZeroDoubles64(double* buffer, int64_t n)
{
  Zero(buffer, n);
}

// An unlisted type leaves the size untouched, so the caller should set it beforehand.
void vsy_DataTypeSize(int type, int* size)
{
  switch (type) {
    case 1:
    case 2:
    case 3:
      *size = 4;
      break;
    case 4:
    case 6:
    case 8:
    case 10:
      *size = 8;
      break;
    case 5:
      *size = 1;
      break;
    case 7:
      *size = 16;
      break;
    case 9:
      *size = 2;
      break;
    case 14:
      *size = 3;
      break;
    default:
      break;
  }
}

void vsy_ZeroDataType(void* buffer, int64_t n, int type)
{
  int64_t width = 0;
  switch (type) {
    case 1:
    case 2:
    case 3:
      width = 4;
      break;
    case 4:
    case 6:
      width = 8;
      break;
    case 7:
      width = 16;
      break;
    case 14:
      width = 3;
      break;
    default:
      return;
  }
  // n counts elements, not bytes. A type without a case has already returned, leaving the buffer
  // unchanged.
  if (n > 0) std::memset(buffer, 0, size_t(n * width));
}

void vsy_BitsToInts(int n, int mask, int* ints)
{
  // An int has 32 bits and a shift by 32 or more is undefined, so later entries are not written.
  // Bit 0 goes to the first entry: mask 5 with n = 4 gives 1, 0, 1, 0.
  if (n > 32) n = 32;
  for (int i = 0; i < n; ++i) ints[i] = int((unsigned(mask) >> i) & 1u);
}

void vsy_IntsToBits(int n, const int* ints, int* mask)
{
  if (n > 32) n = 32;
  // Built unsigned so that bit 31 can be set like the others.
  unsigned m = 0;
  for (int i = 0; i < n; ++i)
    if (ints[i]) m |= 1u << i;
  *mask = int(m);
}

void vsy_DigitsToFlags(int n, int number, int* flags)
{
  for (int i = 0; i < n; ++i) flags[i] = 0;
  // Digits are taken from the right, and digit d sets flag d - 1: 135 with n = 6 gives 1, 0, 1, 0,
  // 1, 0. Zeros and digits above n are skipped, repeats change nothing, and at most n digits are
  // looked at.
  for (int k = 0; k < n && number > 0; ++k, number /= 10) {
    const int d = number % 10;
    if (d >= 1 && d <= n) flags[d - 1] = 1;
  }
}

void vsy_FlagsToDigits(int n, const int* flags, int* number)
{
  // Builds the digits in ascending order, so the flags 1, 0, 1, 0, 1, 0 give 135; no flag set
  // gives 0.
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (!flags[i]) continue;
    // One decimal digit per flag: position 10 and up has none (its two
    // digits would read back as two other flags), and nine set flags are
    // all an int holds anyway.
    if (i >= 9) {
      *number = -1;
      return;
    }
    v = v * 10 + (i + 1);
  }
  *number = v;
}

void vsy_DigitsToBits(int complement, int n, int number, int* mask)
{
  // The limit must come before the call below, which writes n entries into a 32-entry array. For
  // 135 with n = 6 the mask is 21, and its complement within those six bits is 42.
  if (n > 32) n = 32;
  int flags[32];
  vsy_DigitsToFlags(n, number, flags);
  if (complement)
    for (int i = 0; i < n; ++i) flags[i] = !flags[i];
  vsy_IntsToBits(n, flags, mask);
}

void vsy_IsLittleEndian(int* flag)
{
  const unsigned one = 1;
  unsigned char first;
  // The lowest-addressed byte of the number 1 is 1 only where the least significant byte comes
  // first.
  std::memcpy(&first, &one, 1);
  *flag = first == 1 ? 1 : 0;
}

void vsy_Swap4(void* buffer, int64_t length)
{
  SwapWords(buffer, length, 4);
}
void vsy_Swap8(void* buffer, int64_t length)
{
  SwapWords(buffer, length, 8);
}

void vsy_ReverseInts(const int* src, int* dst, int n)
{
  // The same array is reversed by exchanging its ends. Two different pointers must not overlap,
  // because the copy below would read entries it has already overwritten.
  if (src == dst) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
      const int t = dst[i];
      dst[i] = dst[j];
      dst[j] = t;
    }
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = src[n - 1 - i];
}

int vsy_NotFiniteDouble(const double* value)
{
  uint64_t bits;
  std::memcpy(&bits, value, 8);
  // An exponent field of all ones marks both infinity and NaN in IEEE 754, whatever the sign and
  // fraction bits hold.
  return ((bits >> 52) & 0x7ffu) == 0x7ffu ? 1 : 0;
}

int vsy_NotFiniteFloat(const float* value)
{
  uint32_t bits;
  std::memcpy(&bits, value, 4);
  return ((bits >> 23) & 0xffu) == 0xffu ? 1 : 0;
}

int vsy_SwapTestDouble(const double* value)
{
  return SwapTest(*value, vsy_NotFiniteDouble(value));
}
int vsy_SwapTestFloat(const float* value)
{
  return SwapTest(*value, vsy_NotFiniteFloat(value));
}

int vsy_SwapTestInt(const int* value)
{
  if (*value == 0) return -1;
  // Widened to 64 bits because the magnitude of INT_MIN does not fit an int. The smaller magnitude
  // wins: 16777216 reverses to 1 and gives 1, while 1 itself gives 0, as does a tie.
  const int64_t a = std::llabs(int64_t(*value));
  const int64_t b = std::llabs(int64_t(ReverseInt(*value)));
  return b < a ? 1 : 0;
}

void vsy_HeaderWrite(FILE* stream, int mode, int value)
{
  // Mode -1 writes text; other modes write three ints in the machine's own byte order, which
  // vsy_HeaderRead recognises from the first word.
  if (mode == -1) {
    vsy_CFormatPrint(stream, "%d %d %d\n", 7946, value, 444);
    return;
  }
  const int words[3] = {7946, value, 444};
  std::fwrite(words, sizeof(int), 3, stream);
}

void vsy_HeaderRead(FILE* stream, int* kind, int* swapped, int* value, int* third)
{
  *kind = 0;
  *swapped = 0;
  unsigned char head[4];
  const size_t got = std::fread(head, 1, 4, stream);
  int k = 0;
  int sw = 0;
  // Four bytes settle the kind: -2 for binary, -1 for text, 0 for no header. The native reading is
  // tried first, and the reversed one last, as it alone sets the swap flag.
  if (got == 4) {
    int word;
    std::memcpy(&word, head, 4);
    if (word == 7946) {
      k = -2;
    } else if (std::memcmp(head, "7946", 4) == 0) {
      k = -1;
    } else if (ReverseInt(word) == 7946) {
      k = -2;
      sw = 1;
    }
  }
  // The probe consumed part of the header, so reading restarts at the beginning. After success the
  // stream stands behind the header; otherwise it is back at the start, and value and third are
  // not written.
  std::rewind(stream);
  if (k == 0) return;
  int words[3];
  bool ok;
  if (k == -1) {
    ok = vsy_CFormatFileScan(stream, "%d %d %d\n", &words[0], &words[1], &words[2]) == 3;
  } else {
    ok = std::fread(words, sizeof(int), 3, stream) == 3;
    if (ok && sw) vsy_Swap4(words, sizeof words);
  }
  if (!ok) {
    std::rewind(stream);  // a cut header is no header
    return;
  }
  *kind = k;
  *swapped = sw;
  *value = words[1];
  *third = words[2];
}

void vsy_GrowSize(int n, int* size)
{
  // Adds half and makes the result odd: 10 gives 15, 11 gives 16 and so 17, and 0 gives 1.
  int s = n + n / 2;
  if (s % 2 == 0) ++s;
  *size = s;
}

void vsy_PrintInts(const int* values, int columns, int rows, const char* title)
{
  PrintTitle(stdout, title);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      vsy_CFormatPrint(stdout, " %10d", values[int64_t(r) * columns + c]);
    std::fputs("\n", stdout);
  }
}

void vsy_PrintFloats(const float* values, int columns, int rows, const char* title)
{
  PrintTitle(stdout, title);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      vsy_CFormatPrint(stdout, " %10e", double(values[int64_t(r) * columns + c]));
    std::fputs("\n", stdout);
  }
}

void vsy_PrintFloatPairs(const float* pairs, int columns, int rows, const char* title)
{
  PrintTitle(stdout, title);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Pairs lie side by side, row by row: with 3 columns, row 1 and column 2 start at entry 10.
      // The index is 64-bit so that large tables do not overflow an int.
      const int64_t at = 2 * (int64_t(r) * columns + c);
      vsy_CFormatPrint(stdout, " %10e %10e ", double(pairs[at]), double(pairs[at + 1]));
    }
    std::fputs("\n", stdout);
  }
}

void vsy_PrintDoubles(const double* values, int columns, int rows, const char* title)
{
  PrintTitle(vsy_GetPrintFile(), title);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double v = values[int64_t(r) * columns + c];
      // Up to three columns get 17 significant digits, enough to read a double back exactly; wider
      // tables get 6 to keep their lines short.
      if (columns <= 3)
        vsy_CFormatPrint(vsy_GetPrintFile(), " %25.16e", v);
      else
        vsy_CFormatPrint(vsy_GetPrintFile(), " %12.5e", v);
    }
    std::fputs("\n", vsy_GetPrintFile());
  }
  std::fflush(vsy_GetPrintFile());
}

void vsy_PrintSymDoubles(const double* values, int n, const char* title)
{
  PrintTitle(vsy_GetPrintFile(), title);
  // The lower triangle is packed by rows, so the index simply runs on: n = 3 prints rows of 1, 2
  // and 3 values, six in all.
  int64_t at = 0;
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k <= j; ++k) vsy_CFormatPrint(vsy_GetPrintFile(), " %12.5e", values[at++]);
    std::fputs("\n", vsy_GetPrintFile());
  }
  std::fflush(vsy_GetPrintFile());
}

}  // extern "C"
