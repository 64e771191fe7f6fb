#pragma once
// Reading helpers shared by the universal-file library's dataset readers: one dataset's
// text lines and binary items with the end of the file noted in the reader's flag.
#include "vdm/vdm_SDRCFile.h"
#include "vsy/vsy_HashTable.h"

#include <cstdlib>
#include <cstring>

namespace sdrc {

// Remaining bytes of the file from the current position.
inline int64_t SdrcRemaining(vdm_SDRCFile* f)
{
  int64_t at = 0;
  vdm_SDRCFileTell(f, &at);
  return f->size - at;
}

// The first key from `from` on that no group of the table holds. Permanent groups are kept
// under their own numbers and thermal groups under running numbers, so a thermal group takes
// the next number left free.
inline int SdrcFreeGroupKey(vsy_HashTable* table, int from)
{
  for (int key = from > 0 ? from : 1;; ++key) {
    void* held = nullptr;
    vsy_HashTableLookup(table, key, &held);
    if (!held || key == 0x7fffffff) return key;
  }
}

// The line without its line end.
inline void SdrcChomp(char* line)
{
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
}

// Integer fields of the given scanf widths ("%10d%2d…"): blanks before a field are passed
// over, a field ends at a blank or its width; fields that do not convert, and all after
// them, are 0. Values beyond the int range saturate.
inline int SdrcScanForm(const char* text, const int* widths, int n, int* values)
{
  int got = 0;
  for (int i = 0; i < n; ++i) values[i] = 0;
  const char* s = text;
  for (; got < n; ++got) {
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
    char field[32];
    int k = 0;
    while (*s && *s != ' ' && *s != '\t' && *s != '\r' && *s != '\n' && k < widths[got] && k < 31)
      field[k++] = *s++;
    field[k] = 0;
    if (vdm_SDRCScanInts(field, 31, 1, &values[got]) != 1) {
      values[got] = 0;
      break;
    }
  }
  return got;
}

// One dataset's lines and items; a read past the end of the file sets *eof, and every read
// after it fails at once.
struct SdrcText {
  vdm_SDRCFile* f;
  int* eof;
  char line[VDM_SDRCFILE_LINE] = {};

  bool Failed(int ierr)
  {
    if (ierr) *eof = 1;
    return ierr != 0;
  }
  bool Line()
  {
    if (*eof) return false;
    int ierr = 0;
    vdm_SDRCFileReadLine(f, line, &ierr);
    if (Failed(ierr)) line[0] = 0;
    return !*eof;
  }
  bool Delimiter() const { return std::strncmp(line, "    -1", 6) == 0; }
  bool Starts(const char* prefix) const
  {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
  }
  // n lines passed over; a count above the bytes left is the end of the file.
  bool Skip(int64_t n)
  {
    if (n > SdrcRemaining(f)) return !Failed(1);
    for (int64_t i = 0; i < n; ++i)
      if (!Line()) return false;
    return true;
  }
  // One line of n reals of the given width; numbers missing from it are 0.
  bool Reals(int width, int n, double* values)
  {
    for (int i = 0; i < n; ++i) values[i] = 0;
    if (!Line()) return false;
    vdm_SDRCScanReals(line, width, n, values);
    return true;
  }
  // Lines up to and with the closing line.
  void SkipToDelimiter()
  {
    while (Line() && !Delimiter()) {}
  }
  // Lines up to and with the next one that starts with prefix.
  void SkipPast(const char* prefix)
  {
    while (Line() && !Starts(prefix)) {}
  }
  bool BinaryInts(int n, int* v)
  {
    int ierr = *eof;
    if (!ierr) vdm_SDRCFileReadInts(f, n, v, &ierr);
    return !Failed(ierr);
  }
  bool BinaryFloats(int n, float* v)
  {
    int ierr = *eof;
    if (!ierr) vdm_SDRCFileReadFloats(f, n, v, &ierr);
    return !Failed(ierr);
  }
  bool BinaryDoubles(int n, double* v)
  {
    int ierr = *eof;
    if (!ierr) vdm_SDRCFileReadDoubles(f, n, v, &ierr);
    return !Failed(ierr);
  }
  bool BinaryText(int n, char* text)
  {
    int ierr = *eof;
    if (!ierr) vdm_SDRCFileReadText(f, n, text, &ierr);
    return !Failed(ierr);
  }
};

}  // namespace sdrc
