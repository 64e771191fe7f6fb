#pragma once
/* Kit memory and system utilities: 64-bit file positioning, block copies, fills
 * and zeroing by element type, sizes of the kit data type codes, bit and digit
 * sets, byte order, the exchange file header, the hash growth rule and plain
 * matrix printing. (The memory hooks themselves are in vsy_Mem.h.)
 *
 * Counts of 0 or less do nothing. None of these functions reports an error. */

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

void vsy_Nop(void* ptr);
int vsy_NopZero(void* ptr);

/* 0 on success, nonzero on failure. */
int vsy_FileSeek64(FILE* stream, int64_t offset, int origin);
/* -1 on failure. */
int64_t vsy_FileTell64(FILE* stream);
/* Up to n bytes of the stream's file from offset into buffer, without moving the stream
 * or touching its buffer (what the stream has buffered is not seen); interrupted reads are
 * taken up again. The bytes read, fewer at the file's end; -1 on failure. */
int64_t vsy_FileReadAt(FILE* stream, int64_t offset, void* buffer, int64_t n);
/* The same from the open file descriptor fd. */
int64_t vsy_FdReadAt(int fd, int64_t offset, void* buffer, int64_t n);
/* Text files: editors put a UTF-8 byte-order mark (EF BB BF) before the first
 * line, which is no part of the text. TextMarkBytes gives 3 when the n bytes
 * at head begin with it, else 0. FileTextStart puts the stream at the start of
 * its text (past a mark at the start of the file) and gives that offset, 0 or
 * 3; a stream that cannot seek is left where it is, with 0. */
int vsy_TextMarkBytes(const void* head, int64_t n);
int64_t vsy_FileTextStart(FILE* stream);

int vsy_CopyChars(const char* src, char* dst, int n);
int vsy_CopyInts(const int* src, int* dst, int n);
int vsy_CopyFloats(const float* src, float* dst, int n);
void vsy_CopyLongs(const int64_t* src, int64_t* dst, int n);
void vsy_CopyDoubles(const double* src, double* dst, int n);
int64_t vsy_CopyPtrs(void* const* src, void** dst, int64_t n);
/* Magnitudes not above 1e-37, and NaN, become 0; the others are rounded to float. */
void vsy_DoublesToFloats(const double* src, float* dst, int n);

void vsy_FillChars(char* buffer, int n, char value);
void vsy_FillBytes(char* buffer, int n, char value);
int vsy_FillShorts(short* array, int n, short value);
int vsy_FillInts(int* array, int n, int value);
void vsy_FillFloats(float* array, int n, float value);
void vsy_FillDoubles(double* array, int n, double value);
int64_t vsy_FillDoubles64(double* array, int64_t n, double value);
void vsy_FillLongs(int64_t* array, int n, int64_t value);

void vsy_ZeroChars(char* buffer, int n);
void vsy_ZeroShorts(short* buffer, int n);
void vsy_ZeroInts(int* buffer, int n);
void vsy_ZeroFloats(float* buffer, int n);
void vsy_ZeroLongs(int64_t* buffer, int n);
void vsy_ZeroDoubles(double* buffer, int n);
void vsy_ZeroPtrs(void** buffer, int n);
void vsy_ZeroLongs64(int64_t* buffer, int64_t n);
void vsy_ZeroFloats64(float* buffer, int64_t n);
void vsy_ZeroDoubles64(double* buffer, int64_t n);

/* Element size of a kit data type code: 1, 2, 3: 4; 4, 6, 8, 10: 8; 5: 1; 7: 16;
 * 9: 2; 14: 3. Any other code leaves the output unchanged. */
void vsy_DataTypeSize(int type, int* size);
/* Zeroes n elements of codes 1, 2, 3, 4, 6, 7 and 14; other codes do nothing. */
void vsy_ZeroDataType(void* buffer, int64_t n, int type);

/* out[i] = bit i of the mask, i < n; n is held to 32. */
void vsy_BitsToInts(int n, int mask, int* ints);
/* mask = OR of (ints[i] != 0) << i, i < n; n is held to 32. */
void vsy_IntsToBits(int n, const int* ints, int* mask);
/* flags[0..n-1] = 0, then each of the n lowest decimal digits d of the number
 * with 1 <= d <= n sets flags[d-1]; a negative number sets nothing. */
void vsy_DigitsToFlags(int n, int number, int* flags);
/* The number whose digits are the 1-based positions of the set flags,
 * ascending from the most significant digit: flags 1, 0, 1 give 13. -1 when
 * a flag past the ninth is set: its position has no single digit. */
void vsy_FlagsToDigits(int n, const int* flags, int* number);
/* Digit set to flags, each inverted when complement is nonzero, then packed as
 * vsy_IntsToBits does; n at most 32. */
void vsy_DigitsToBits(int complement, int n, int number, int* mask);

void vsy_IsLittleEndian(int* flag);
/* Reverse the bytes of every whole 4- or 8-byte word in length bytes; a partial
 * trailing word is left unchanged. */
void vsy_Swap4(void* buffer, int64_t length);
void vsy_Swap8(void* buffer, int64_t length);
/* dst[i] = src[n-1-i]; works in place. */
void vsy_ReverseInts(const int* src, int* dst, int n);
/* 1 when every exponent bit is set (infinite or NaN). */
int vsy_NotFiniteDouble(const double* value);
int vsy_NotFiniteFloat(const float* value);
/* Guess the byte order of a value read from a file: 1 the data are in the other
 * byte order, 0 they are not, -1 the value cannot tell. */
int vsy_SwapTestDouble(const double* value);
int vsy_SwapTestFloat(const float* value);
int vsy_SwapTestInt(const int* value);

/* Exchange file header: 7946, the value, 444. Mode -1 writes "%d %d %d\n",
 * any other mode three native binary ints. */
void vsy_HeaderWrite(FILE* stream, int mode, int value);
/* Tells the form from the first 4 bytes (kind -1 text, -2 binary with swapped
 * 1 when in the other byte order, 0 anything else), rewinds, then reads the three
 * words and gives the second and third. A header whose three words cannot be
 * read gives kind 0; with kind 0 value and third are not touched. */
void vsy_HeaderRead(FILE* stream, int* kind, int* swapped, int* value, int* third);

/* size = n + n/2, plus 1 when that is even (the hash tables' growth). */
void vsy_GrowSize(int n, int* size);

/* Dense row-major matrices. The first three print to standard output, the last
 * two to the kit print stream (and flush it). A NULL title prints no title line. */
void vsy_PrintInts(const int* values, int columns, int rows, const char* title);
void vsy_PrintFloats(const float* values, int columns, int rows, const char* title);
void vsy_PrintFloatPairs(const float* pairs, int columns, int rows, const char* title);
void vsy_PrintDoubles(const double* values, int columns, int rows, const char* title);
/* Packed lower triangle of order n: row j holds j + 1 values. */
void vsy_PrintSymDoubles(const double* values, int n, const char* title);

#ifdef __cplusplus
}
#endif
