#include "vdm/vdm_SDRCFile.h"

#include "vsy/vsy_MemUtil.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSdrcLineChars = VDM_SDRCFILE_LINE - 1;

bool SdrcBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// One field as scanf takes it: blanks passed over, then at most width characters up to
// the next blank. The field's text in [*begin, *end); false when none is left.
bool SdrcField(const char** text, int width, const char** begin, const char** end)
{
  const char* s = *text;
  while (*s && SdrcBlank(*s)) ++s;
  if (!*s) return false;
  const char* e = s;
  while (*e && !SdrcBlank(*e) && e - s < width) ++e;
  *begin = s;
  *end = e;
  *text = e;
  return true;
}

// The longest leading integer of [s, e); false when there is no digit. Saturates.
bool SdrcParseInt(const char* s, const char* e, int* value)
{
  bool negative = false;
  if (s < e && (*s == '+' || *s == '-')) negative = *s++ == '-';
  if (s >= e || *s < '0' || *s > '9') return false;
  long long v = 0;
  for (; s < e && *s >= '0' && *s <= '9'; ++s)
    if (v <= LLONG_MAX / 100) v = v * 10 + (*s - '0');
  if (negative) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
  return true;
}

// The longest leading real of [s, e), "D" exponents read as "E"; false when none.
bool SdrcParseReal(const char* s, const char* e, double* value)
{
  char buf[64];
  size_t n = 0;
  if (s < e && *s == '+') ++s;
  for (; s < e && n < sizeof buf - 1; ++s) buf[n++] = (*s == 'D' || *s == 'd') ? 'E' : *s;
  buf[n] = 0;
  double v = 0;
  const std::from_chars_result r = std::from_chars(buf, buf + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // A magnitude past the double range reads as the largest one of its sign; an underflow
    // as 0.
    const char* m = buf;
    const bool negative = *m == '-';
    const char* x = std::strpbrk(buf, "Ee");
    const bool large = x && x[1] != '-';
    *value = large ? (negative ? -1.7976931348623157e308 : 1.7976931348623157e308) : 0.0;
    return true;
  }
  if (r.ec != std::errc() || r.ptr == buf) return false;
  *value = v;
  return true;
}

void SdrcSwap(void* data, int n, int size)
{
  auto* b = static_cast<unsigned char*>(data);
  for (int i = 0; i < n; ++i, b += size)
    for (int k = 0; k < size / 2; ++k) {
      const unsigned char t = b[k];
      b[k] = b[size - 1 - k];
      b[size - 1 - k] = t;
    }
}

void SdrcReadWords(vdm_SDRCFile* f, int n, int size, void* values, int* ierr)
{
  *ierr = 0;
  if (n <= 0) return;
  if (!f->stream || std::fread(values, size_t(size), size_t(n), f->stream) != size_t(n)) {
    *ierr = 1;
    return;
  }
  if (f->swapBytes) SdrcSwap(values, n, size);
}

}  // namespace

extern "C" {

int vdm_SDRCScanInts(const char* text, int width, int n, int* values)
{
  int got = 0;
  const char *s = nullptr, *e = nullptr;
  while (got < n && SdrcField(&text, width, &s, &e) && SdrcParseInt(s, e, &values[got])) ++got;
  return got;
}

int vdm_SDRCScanReals(const char* text, int width, int n, double* values)
{
  int got = 0;
  const char *s = nullptr, *e = nullptr;
  while (got < n && SdrcField(&text, width, &s, &e) && SdrcParseReal(s, e, &values[got])) ++got;
  return got;
}

void vdm_SDRCFileInit(vdm_SDRCFile* f)
{
  std::memset(f, 0, sizeof *f);
}

void vdm_SDRCFileOpen(vdm_SDRCFile* f, const char* filename, int* ierr)
{
  *ierr = 0;
  f->budFile = 0;
  f->stream = filename ? std::fopen(filename, "rb") : nullptr;
  if (!f->stream) {
    *ierr = 1;
  } else {
    vsy_FileSeek64(f->stream, 0, SEEK_END);
    f->size = vsy_FileTell64(f->stream);
    vsy_FileSeek64(f->stream, 0, SEEK_SET);
  }
  const size_t len = filename ? std::strlen(filename) : 0;
  if (len >= 3 && std::strcmp(filename + len - 3, "bud") == 0) f->budFile = 1;
}

void vdm_SDRCFileCheck(vdm_SDRCFile* f, int* ierr)
{
  *ierr = 0;
  f->binary = 0;
  f->swapBytes = 0;
  f->wordSize = 8;
  if (!f->stream) {
    *ierr = 1;
    return;
  }
  vsy_FileSeek64(f->stream, 0, SEEK_SET);
  char head[4] = {0, 0, 0, 0};
  const size_t got = std::fread(head, 1, 4, f->stream);
  if (got == 4) {
    for (int i = 0; i + 3 <= 4; ++i)
      if (std::memcmp(head + i, "BUN", 3) == 0) f->binary = 1;
  }
  if (f->binary) {
    int words[3];
    if (std::fread(words, 4, 3, f->stream) != 3) {
      *ierr = 1;
      return;
    }
    if (words[0] != 1) {
      SdrcSwap(&words[0], 1, 4);
      if (words[0] == 1) f->swapBytes = 1;
    }
    return;
  }
  vsy_FileSeek64(f->stream, 0, SEEK_SET);
  char line[VDM_SDRCFILE_LINE];
  for (;;) {
    int e = 0;
    vdm_SDRCFileReadLine(f, line, &e);
    if (e) {
      *ierr = 1;
      return;
    }
    const char c = line[0];
    if (c == 0 || c == '\n' || c == '*' || c == '$') continue;
    if (std::strncmp(line, "    -1", 6) != 0) {
      *ierr = 1;
      return;
    }
    vsy_FileSeek64(f->stream, 0, SEEK_SET);
    return;
  }
}

void vdm_SDRCFileClose(vdm_SDRCFile* f)
{
  if (f->stream) std::fclose(f->stream);
  f->stream = nullptr;
}

void vdm_SDRCFileTell(vdm_SDRCFile* f, int64_t* position)
{
  *position = f->stream ? vsy_FileTell64(f->stream) : 0;
}

void vdm_SDRCFileSeek(vdm_SDRCFile* f, int64_t position)
{
  if (f->stream) vsy_FileSeek64(f->stream, position, SEEK_SET);
}

void vdm_SDRCFileReadLine(vdm_SDRCFile* f, char* line, int* ierr)
{
  *ierr = 0;
  std::memset(line, 0, 81);
  if (!f->stream || !std::fgets(line, kSdrcLineChars + 1, f->stream)) {
    line[0] = 0;
    *ierr = 1;
    return;
  }
  const size_t n = std::strlen(line);
  if (n == size_t(kSdrcLineChars) && line[n - 1] != '\n') {
    // A longer line: its rest is no line of its own.
    int c;
    while ((c = std::fgetc(f->stream)) != EOF && c != '\n') {}
  }
}

void vdm_SDRCFieldInt(const char* line, int first, int width, int* value)
{
  const int len = int(std::strlen(line));
  if (len < first) return;
  char field[32];
  int n = 0;
  for (int i = first; i < len && n < width && n < int(sizeof field) - 1; ++i) field[n++] = line[i];
  while (n > 1 && field[n - 1] == ' ') --n;
  field[n] = 0;
  if (n == 0 || field[0] == '\r' || field[0] == '\n') {
    *value = 0;
    return;
  }
  int v = 0;
  if (vdm_SDRCScanInts(field, n, 1, &v) == 1) *value = v;
}

void vdm_SDRCFileReadReals(vdm_SDRCFile* f, int n, double* values, int* ierr)
{
  char line[VDM_SDRCFILE_LINE];
  vdm_SDRCFileReadLine(f, line, ierr);
  if (*ierr || n < 1 || n > 3) return;
  if (vdm_SDRCScanReals(line, 25, n, values) != n) *ierr = 1;
}

void vdm_SDRCFileSkipLines(vdm_SDRCFile* f, int n, int* ierr)
{
  char line[VDM_SDRCFILE_LINE];
  *ierr = 0;
  for (int i = 0; i < n && !*ierr; ++i) vdm_SDRCFileReadLine(f, line, ierr);
}

void vdm_SDRCFileSkipDataset(vdm_SDRCFile* f, int* ierr)
{
  char line[VDM_SDRCFILE_LINE];
  for (;;) {
    vdm_SDRCFileReadLine(f, line, ierr);
    if (*ierr || std::strncmp(line, "    -1", 6) == 0) return;
  }
}

void vdm_SDRCFileSkipBinary(vdm_SDRCFile* f, int64_t position, int64_t length, int* ierr)
{
  *ierr = 0;
  if (!f->stream || length < 0 || position < 0 || length > f->size - position) {
    *ierr = 1;
    return;
  }
  vsy_FileSeek64(f->stream, position + length, SEEK_SET);
}

void vdm_SDRCFileReadInts(vdm_SDRCFile* f, int n, int* values, int* ierr)
{
  SdrcReadWords(f, n, 4, values, ierr);
}

void vdm_SDRCFileReadFloats(vdm_SDRCFile* f, int n, float* values, int* ierr)
{
  SdrcReadWords(f, n, 4, values, ierr);
}

void vdm_SDRCFileReadDoubles(vdm_SDRCFile* f, int n, double* values, int* ierr)
{
  SdrcReadWords(f, n, 8, values, ierr);
}

void vdm_SDRCFileReadText(vdm_SDRCFile* f, int n, char* text, int* ierr)
{
  *ierr = 0;
  int m = n < 0 ? -n : n;
  if (m > 80) m = 80;
  std::memset(text, 0, size_t(m) + 1);
  const int words = m / 2;
  unsigned char item[160];
  if (words > 0 && (!f->stream || std::fread(item, 4, size_t(words), f->stream) != size_t(words))) {
    *ierr = 1;
    return;
  }
  if (n > 0) {
    std::memcpy(text, item, size_t(m));
  } else {
    for (int w = 0; w < words; ++w) {
      text[2 * w] = char(item[4 * w]);
      text[2 * w + 1] = char(item[4 * w + 1]);
    }
  }
}

}  // extern "C"
