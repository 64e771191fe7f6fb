#pragma once
// Free utilities of the library: user-ID lists to item indices through a sort index,
// the RS string hash, KxString to and from UTF-8 and raw UTF-16, byte order.
class KxString;

// Converts `list` (listCount user IDs) in place into indices of the items whose IDs are
// ids[0..count-1]; sortIndex lists the items in ascending ID order. False (with a debug
// report) at the first absent ID: the entries before it are converted, the rest not.
// False without changes when a pointer is null or a count is not positive.
bool KxConvertIDsToIndices(const int* ids, const int* sortIndex, int count, int* list,
                           int listCount);
// The identity when the IDs are already ascending, else their ascending index sort.
bool KxCreateSortIndex(const int* ids, int* sortIndex, int count);

// RS hash over UTF-16 code units (unsigned 32-bit, wrapping).
unsigned int KxComputeHash(const unsigned short* units, int count);

// From UTF-8 bytes (printable ASCII is taken byte by byte); the empty string when the
// bytes cannot be decoded.
KxString KxStringFromUTF8(const char* text, int length);
// From `count` raw UTF-16 units; the string ends at a zero unit if there is one.
KxString KxStringFromUTF16(const unsigned short* units, int count);

bool KxIsBigEndian();
bool KxIsLittleEndian();
