#include "vdm/vdm_PLOT3DLibio.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "vsy/vsy_MemUtil.h"

namespace {

constexpr int kP3IntLimit = 1000000;

bool P3Binary(const vdm_PLOT3DLibio* io)
{
  return io->form <= 2;
}

// Raw bytes of n values of size bytes each; false when fewer were read.
bool P3ReadRaw(vdm_PLOT3DLibio* io, int64_t n, int size, void* values)
{
  if (n <= 0) return true;
  const size_t got = std::fread(values, size_t(size), size_t(n), io->file);
  if (io->swap) {
    const int64_t bytes = int64_t(got) * size;
    if (size == 4) vsy_Swap4(values, bytes);
    if (size == 8) vsy_Swap8(values, bytes);
  }
  return got == size_t(n);
}

// One marker word of a record form (the first four bytes of an 8-byte marker).
bool P3Marker(vdm_PLOT3DLibio* io, int* length)
{
  int words[2] = {0, 0};
  const size_t want = io->form == 2 ? 2 : 1;
  if (std::fread(words, 4, want, io->file) != want) return false;
  if (io->swap) vsy_Swap4(words, 4);
  *length = words[0];
  return true;
}

// n values of size bytes in the record forms: a new record begins at a record boundary,
// the trailing marker is passed over when the record is used up.
bool P3ReadRecord(vdm_PLOT3DLibio* io, int64_t n, int size, void* values)
{
  if (n <= 0) return true;
  if (io->consumed == io->reclen) {
    int length = 0;
    if (!P3Marker(io, &length) || length < 0) return false;
    io->reclen = length;
    io->consumed = 0;
  }
  const int64_t bytes = n * size;
  if (bytes > int64_t(io->reclen) - io->consumed) return false;
  if (!P3ReadRaw(io, n, size, values)) return false;
  io->consumed += int(bytes);
  if (io->consumed == io->reclen) {
    int trailing = 0;
    if (!P3Marker(io, &trailing)) return false;
    io->consumed = io->reclen = 0;
  }
  return true;
}

// Character classes of the white-space separated forms: 1 a blank, 2 a Fortran exponent
// letter.
constexpr std::array<unsigned char, 256> kP3RunClass = [] {
  std::array<unsigned char, 256> t{};
  for (const unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) t[c] = 1;
  t['D'] = t['d'] = 2;
  return t;
}();

// A character of the stream (EOF included) that separates tokens.
bool P3Blank(int c)
{
  return c >= 0 && c < 256 && kP3RunClass[size_t(c)] == 1;
}

// The next white-space separated token of at most 255 characters; a library's reader is
// used by one thread, so characters come without the stream's lock.
bool P3SpaceToken(vdm_PLOT3DLibio* io, char* token, size_t* length = nullptr)
{
  int c = getc_unlocked(io->file);
  while (P3Blank(c)) c = getc_unlocked(io->file);
  if (c == EOF) return false;
  int n = 0;
  while (c != EOF && !P3Blank(c)) {
    if (n == 255) return false;
    token[n++] = char(c);
    c = getc_unlocked(io->file);
  }
  token[n] = '\0';
  if (length) *length = size_t(n);
  return true;
}

// "%d" on a token: leading blanks and a sign, then at least one digit.
bool P3ConvertInt(const char* token, int* value)
{
  while (*token == ' ' || *token == '\t') ++token;
  if (*token == '+') ++token;
  const char* end = token + std::strlen(token);
  const auto r = std::from_chars(token, end, *value);
  return r.ec == std::errc();
}

// "%e" on a token of n characters, in the C locale; Fortran exponent letters D and d are
// read as E (a token without them is converted where it lies).
bool P3ConvertRealN(const char* token, size_t n, float* value)
{
  while (n > 0 && (*token == ' ' || *token == '\t')) ++token, --n;
  if (n > 0 && *token == '+') ++token, --n;
  if (n > 255) n = 255;
  const char* from = token;
  char text[256];
  for (size_t q = 0; q < n; ++q)
    if (token[q] == 'D' || token[q] == 'd') {
      for (size_t k = 0; k < n; ++k) text[k] = token[k] == 'D' || token[k] == 'd' ? 'e' : token[k];
      from = text;
      break;
    }
  const auto r = std::from_chars(from, from + n, *value, std::chars_format::general);
  return r.ec == std::errc() && r.ptr != from;
}

bool P3ConvertReal(const char* token, float* value)
{
  return P3ConvertRealN(token, std::strlen(token), value);
}

// The reals of a long white-space separated run, parsed in blocks of the stream where
// they lie instead of a character at a time. The stream is put back where the character
// reads leave it: after the last token taken and the one blank that ended it. A token that
// runs past the end of a block is read again at the start of the next one.
bool P3SpaceRealRun(vdm_PLOT3DLibio* io, int64_t n, float* values)
{
  constexpr size_t kBlock = size_t(1) << 16;
  const std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
  if (!block) return false;
  char* const b = block.get();
  int64_t k = 0;
  while (k < n) {
    const size_t got = std::fread(b, 1, kBlock, io->file);
    if (got == 0) return false;
    const bool last = got < kBlock;
    size_t p = 0;
    size_t taken = got;
    bool ok = true;
    while (k < n) {
      while (p < got && P3Blank(static_cast<unsigned char>(b[p]))) ++p;
      if (p == got) break;
      const size_t start = p;
      unsigned char seen = 0;
      for (; p < got; ++p) {
        const unsigned char c = kP3RunClass[static_cast<unsigned char>(b[p])];
        if (c == 1) break;
        seen |= c;
      }
      if (p - start > 255) {
        ok = false;
        break;
      }
      if (p == got && !last) {
        taken = start;
        break;
      }
      // Only a token with an exponent letter D needs the converter's copy.
      const char* from = b + start;
      const char* to = b + p;
      bool converted = false;
      if (seen) {
        converted = P3ConvertRealN(from, size_t(to - from), &values[k]);
      } else {
        if (*from == '+') ++from;
        const auto r = std::from_chars(from, to, values[k], std::chars_format::general);
        converted = r.ec == std::errc() && r.ptr != from;
      }
      if (!converted) {
        ok = false;
        break;
      }
      ++k;
      taken = p < got ? p + 1 : p;
      p = taken;
    }
    if (taken < got && vsy_FileSeek64(io->file, -int64_t(got - taken), SEEK_CUR) != 0) return false;
    if (!ok) return false;
  }
  return true;
}

// Form 4: the next token of the comma-separated lines, with its repeat count split off.
bool P3ListToken(vdm_PLOT3DLibio* io, char* token, bool* repeated)
{
  *repeated = false;
  for (;;) {
    if (io->newline || !io->token) {
      if (!std::fgets(io->line, sizeof io->line, io->file)) return false;
      io->token = io->line;
      io->newline = 0;
    }
    char* start = io->token;
    char* comma = std::strchr(start, ',');
    char* end = nullptr;
    if (comma) {
      end = comma;
      if (comma[1] == '\n' || comma[1] == '\r' || comma[1] == '\0') {
        io->newline = 1;
        io->token = nullptr;
      } else {
        io->token = comma + 1;
      }
    } else {
      end = std::strchr(start, '\r');
      if (!end) end = std::strchr(start, '\n');
      if (!end) end = start + std::strlen(start);
      io->newline = 1;
      io->token = nullptr;
    }
    const size_t n = size_t(end - start);
    std::memcpy(token, start, n);
    token[n] = '\0';
    // A piece of blanks only (a blank line, a blank after the last comma) holds no value.
    if (std::strspn(token, " \t") == n) {
      if (comma) continue;
      if (std::feof(io->file)) return false;
      continue;
    }
    if (char* star = std::strchr(token, '*')) {
      *star = '\0';
      int count = 0;
      if (!P3ConvertInt(token, &count)) return false;
      std::memmove(token, star + 1, std::strlen(star + 1) + 1);
      io->repeat = count - 1;
      *repeated = true;
    }
    return true;
  }
}

// One value of the comma text: the repeated one while the count lasts, else a token
// converted (an integer token holds no '.'), which becomes the repeated value when it
// carried a count.
template <typename T>
bool P3ListValue(vdm_PLOT3DLibio* io, T* value, T* repeated, bool (*convert)(const char*, T*))
{
  if (io->repeat > 0) {
    *value = *repeated;
    --io->repeat;
    return true;
  }
  char token[256];
  bool counted = false;
  if (!P3ListToken(io, token, &counted)) return false;
  const bool integer = std::is_integral<T>::value;
  if ((integer && std::strchr(token, '.')) || !convert(token, value)) {
    io->repeat = 0;
    return false;
  }
  if (counted) *repeated = *value;
  return true;
}

bool P3ListInt(vdm_PLOT3DLibio* io, int* value)
{
  return P3ListValue(io, value, &io->repeatint, P3ConvertInt);
}

bool P3ListReal(vdm_PLOT3DLibio* io, float* value)
{
  return P3ListValue(io, value, &io->repeatreal, P3ConvertReal);
}

// One integer of the white-space text form; the value is stored also when it sets err.
bool P3SpaceInt(vdm_PLOT3DLibio* io, int* value, bool* stop)
{
  char token[256];
  *stop = true;
  if (!P3SpaceToken(io, token) || std::strchr(token, '.') || !P3ConvertInt(token, value))
    return false;
  *stop = false;
  if (*value < 0 || *value > kP3IntLimit) return false;
  float real = 0.0f;
  if (*value == 0 && P3ConvertReal(token, &real) && real != 0.0f) return false;
  return true;
}

}  // namespace

extern "C" {

void vdm_PLOT3DLibioInit(vdm_PLOT3DLibio* io)
{
  std::memset(io, 0, sizeof *io);
  io->single = 1;
  io->newline = 1;
  io->mark.token = -1;
}

void vdm_PLOT3DLibioOpen(vdm_PLOT3DLibio* io, const char* path, int* err)
{
  *err = 0;
  vdm_PLOT3DLibioClose(io);
  io->file = path ? std::fopen(path, "rb") : nullptr;
  if (!io->file) *err = 1;
  // A text grid or solution an editor saved may begin with a byte-order mark, no part of
  // its numbers; no binary file begins so (its first word would be no count).
  io->start = io->file ? int(vsy_FileTextStart(io->file)) : 0;
  vdm_PLOT3DLibioRewind(io);
}

void vdm_PLOT3DLibioClose(vdm_PLOT3DLibio* io)
{
  if (io->file) std::fclose(io->file);
  io->file = nullptr;
}

void vdm_PLOT3DLibioRewind(vdm_PLOT3DLibio* io)
{
  if (io->file) vsy_FileSeek64(io->file, io->start, SEEK_SET);
  io->repeat = 0;
  io->repeatint = 0;
  io->repeatreal = 0.0f;
  io->line[0] = '\0';
  io->token = nullptr;
  io->newline = 1;
  io->consumed = io->reclen = 0;
}

void vdm_PLOT3DLibioMark(vdm_PLOT3DLibio* io)
{
  vdm_PLOT3DLibioMarkRec& m = io->mark;
  m.pos = io->file ? vsy_FileTell64(io->file) : 0;
  m.newline = io->newline;
  std::memcpy(m.line, io->line, sizeof m.line);
  m.token = io->token ? int(io->token - io->line) : -1;
  m.repeat = io->repeat;
  m.repeatreal = io->repeatreal;
  m.repeatint = io->repeatint;
  m.consumed = io->consumed;
  m.reclen = io->reclen;
}

void vdm_PLOT3DLibioRestore(vdm_PLOT3DLibio* io)
{
  const vdm_PLOT3DLibioMarkRec& m = io->mark;
  if (io->file) {
    std::clearerr(io->file);
    vsy_FileSeek64(io->file, m.pos, SEEK_SET);
  }
  io->newline = m.newline;
  std::memcpy(io->line, m.line, sizeof io->line);
  io->token = m.token >= 0 ? io->line + m.token : nullptr;
  io->repeat = m.repeat;
  io->repeatreal = m.repeatreal;
  io->repeatint = m.repeatint;
  io->consumed = m.consumed;
  io->reclen = m.reclen;
}

void vdm_PLOT3DLibioTell(vdm_PLOT3DLibio* io, int64_t* pos)
{
  const int64_t at = io->file ? vsy_FileTell64(io->file) : -1;
  if (pos) *pos = at;
}

void vdm_PLOT3DLibioSeek(vdm_PLOT3DLibio* io, int64_t pos)
{
  if (!io->file) return;
  std::clearerr(io->file);
  vsy_FileSeek64(io->file, pos, SEEK_SET);
}

int64_t vdm_PLOT3DLibioFileSize(vdm_PLOT3DLibio* io)
{
  if (!io->file) return -1;
  const int64_t at = vsy_FileTell64(io->file);
  if (at < 0 || vsy_FileSeek64(io->file, 0, SEEK_END) != 0) return -1;
  const int64_t size = vsy_FileTell64(io->file);
  vsy_FileSeek64(io->file, at, SEEK_SET);
  return size;
}

void vdm_PLOT3DLibioReadInts(vdm_PLOT3DLibio* io, int64_t n, int* values, int* err)
{
  *err = 0;
  if (!io->file) {
    *err = 1;
    return;
  }
  switch (io->form) {
    case 0:
      if (!P3ReadRaw(io, n, 4, values)) *err = 1;
      return;
    case 1:
    case 2:
      if (!P3ReadRecord(io, n, 4, values)) *err = 1;
      return;
    case 3:
      for (int64_t k = 0; k < n; ++k) {
        bool stop = false;
        if (!P3SpaceInt(io, &values[k], &stop)) *err = 1;
        if (stop) return;
      }
      return;
    default:
      for (int64_t k = 0; k < n; ++k)
        if (!P3ListInt(io, &values[k])) {
          *err = 1;
          return;
        }
      return;
  }
}

void vdm_PLOT3DLibioReadReals(vdm_PLOT3DLibio* io, int64_t n, void* values, int* err)
{
  *err = 0;
  if (!io->file) {
    *err = 1;
    return;
  }
  const int size = io->single ? 4 : 8;
  if (io->form == 0) {
    if (!P3ReadRaw(io, n, size, values)) *err = 1;
    return;
  }
  if (P3Binary(io)) {
    if (!P3ReadRecord(io, n, size, values)) *err = 1;
    return;
  }
  auto* f = static_cast<float*>(values);
  if (io->form == 3 && n >= 1024) {
    if (!P3SpaceRealRun(io, n, f)) *err = 1;
    return;
  }
  for (int64_t k = 0; k < n; ++k) {
    bool ok = false;
    if (io->form == 3) {
      char token[256];
      size_t n = 0;
      ok = P3SpaceToken(io, token, &n) && P3ConvertRealN(token, n, &f[k]);
    } else {
      ok = P3ListReal(io, &f[k]);
    }
    if (!ok) {
      *err = 1;
      return;
    }
  }
}

void vdm_PLOT3DLibioProbeInts(vdm_PLOT3DLibio* io, int limit, int n, int* values, int* result)
{
  *result = 0;
  vdm_PLOT3DLibioMark(io);
  int err = 0;
  vdm_PLOT3DLibioReadInts(io, n, values, &err);
  if (!err) {
    *result = 1;
    for (int k = 0; k < n; ++k)
      if (values[k] < -limit || values[k] > limit) {
        *result = 0;
        break;
      }
  }
  vdm_PLOT3DLibioRestore(io);
}

void vdm_PLOT3DLibioProbeReals(vdm_PLOT3DLibio* io, double limit, int n, void* values, int* result)
{
  *result = 0;
  vdm_PLOT3DLibioMark(io);
  int err = 0;
  vdm_PLOT3DLibioReadReals(io, n, values, &err);
  if (!err) {
    *result = 1;
    const bool floats = !P3Binary(io) || io->single;
    for (int k = 0; k < n; ++k) {
      const double v =
          floats ? double(static_cast<float*>(values)[k]) : static_cast<double*>(values)[k];
      // A comparison with NaN is false: NaN passes.
      if (v < -limit || v > limit) {
        *result = 0;
        break;
      }
    }
  }
  vdm_PLOT3DLibioRestore(io);
}

void vdm_PLOT3DLibioReadGridDims(vdm_PLOT3DLibio* io, int storage, int dimension, int ngrid,
                                 int* idim, int* jdim, int* kdim, int* err)
{
  *err = 0;
  const int count = storage == 3 ? 3 : dimension < 1 ? 1 : dimension > 3 ? 3 : dimension;
  for (int g = 0; g < ngrid; ++g) {
    int v[3] = {1, 1, 1};
    int e = 0;
    vdm_PLOT3DLibioReadInts(io, count, v, &e);
    idim[g] = v[0];
    jdim[g] = v[1];
    kdim[g] = v[2];
    if (e) {
      *err = 1;
      return;
    }
  }
}

void vdm_PLOT3DLibioReadSolutionDims(vdm_PLOT3DLibio* io, int resulttype, int dimension, int ngrid,
                                     int* idim, int* jdim, int* kdim, int* nvar, int* err)
{
  *err = 0;
  const int count = dimension == 2 ? 2 : 3;
  for (int g = 0; g < ngrid; ++g) {
    int v[4] = {1, 1, 1, 0};
    int e = 0;
    vdm_PLOT3DLibioReadInts(io, count, v, &e);
    idim[g] = v[0];
    jdim[g] = v[1];
    kdim[g] = v[2];
    nvar[g] = count + 2;
    if (!e && resulttype == 2) {
      vdm_PLOT3DLibioReadInts(io, 1, &v[3], &e);
      nvar[g] = v[3];
    }
    if (e) {
      *err = 1;
      return;
    }
  }
}

void vdm_PLOT3DLibioCheck(vdm_PLOT3DLibio* io, int* gtype, int* storage, int* dimension, int* ngrid,
                          int* err)
{
  *err = 0;
  io->swap = 0;
  if (!io->file) {
    *err = 1;
    return;
  }
  // 1. The form by content.
  vdm_PLOT3DLibioRewind(io);
  unsigned char head[256];
  const size_t got = std::fread(head, 1, sizeof head, io->file);
  io->form = 3;
  for (size_t k = 0; k < got; ++k) {
    const unsigned char c = head[k];
    if (c == ',' || c == '*') {
      io->form = 4;
      continue;
    }
    const bool text = c == ' ' || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' ||
                      c == 'E' || c == 'D' || c == 'e' || c == 'd' || c == '\n' || c == '\r';
    if (!text) {
      io->form = 0;
      break;
    }
  }
  if (io->form == 0) {
    // 2. Byte order.
    vdm_PLOT3DLibioRewind(io);
    int word = 0;
    if (std::fread(&word, 4, 1, io->file) != 1) {
      *err = 1;
      return;
    }
    if (word < 0 || word > kP3IntLimit) {
      vsy_Swap4(&word, 4);
      if (word < 1 || word > kP3IntLimit) {
        *err = 1;
        return;
      }
      io->swap = 1;
    }
    // 3. Two records with 4-byte markers.
    vdm_PLOT3DLibioRewind(io);
    for (int verified = 0;;) {
      int lead = 0;
      if (verified == 2 || std::fread(&lead, 4, 1, io->file) != 1) {
        io->form = 1;
        break;
      }
      if (io->swap) vsy_Swap4(&lead, 4);
      if (lead < 4 || lead % 4 != 0) break;
      if (vsy_FileSeek64(io->file, lead, SEEK_CUR) != 0) break;
      int trail = 0;
      if (std::fread(&trail, 4, 1, io->file) != 1) break;
      if (io->swap) vsy_Swap4(&trail, 4);
      if (trail != lead) break;
      ++verified;
    }
    vdm_PLOT3DLibioRewind(io);
    // 4. 8-byte markers over the whole file.
    if (io->form == 0) {
      for (;;) {
        int lead[2] = {0, 0};
        const size_t n = std::fread(lead, 1, 8, io->file);
        if (n == 0) {
          io->form = 2;
          break;
        }
        if (n < 8) break;
        if (io->swap) vsy_Swap4(lead, 4);
        if (lead[0] < 4 || lead[0] % 4 != 0) break;
        if (vsy_FileSeek64(io->file, lead[0], SEEK_CUR) != 0) break;
        int trail[2] = {0, 0};
        if (std::fread(trail, 1, 8, io->file) != 8) break;
        if (io->swap) vsy_Swap4(trail, 4);
        if (trail[0] != lead[0]) break;
      }
      vdm_PLOT3DLibioRewind(io);
    }
  }
  vdm_PLOT3DLibioRewind(io);

  int w[5] = {0, 0, 0, 0, 0}, e[5] = {0, 0, 0, 0, 0};
  auto readFive = [&](bool ranged) {
    for (int k = 0; k < 5; ++k) {
      w[k] = 0;
      vdm_PLOT3DLibioReadInts(io, 1, &w[k], &e[k]);
      if (ranged && k > 0 && (w[k] < 0 || w[k] > kP3IntLimit)) e[k] = 1;
    }
  };
  // 5. The grid-count form.
  int form = *gtype;
  if (form == 0) {
    readFive(false);
    if (e[3] && w[0] != 1)
      form = 1;
    else if (w[0] == 1 || (w[3] > 0 && w[3] <= kP3IntLimit) || (w[4] > 0 && w[4] <= kP3IntLimit))
      form = 2;
    else
      form = 1;
    vdm_PLOT3DLibioRewind(io);
  }
  // 6. Dimension and storage.
  int dim = 3, store = 1, n = 1;
  if (form == 2) {
    int ie = 0;
    vdm_PLOT3DLibioReadInts(io, 1, &n, &ie);
    if (ie) *err = 1;
    int64_t count = 0;
    const int64_t n64 = n;
    for (int64_t k = 0; !ie && k < 3 * n64; ++k) {
      int v = 0, ve = 0;
      vdm_PLOT3DLibioReadInts(io, 1, &v, &ve);
      if (ve || v < 0 || v > kP3IntLimit) break;
      ++count;
    }
    if (!ie) {
      if (count == n64)
        dim = 1;
      else if (count == 2 * n64)
        dim = 2;
      else if (count == 3 * n64)
        dim = 3;
      else if (*dimension == 0)
        *err = 1;  // a given dimension does not depend on the count
    }
    if (*err) return;
    vdm_PLOT3DLibioRewind(io);
    vdm_PLOT3DLibioReadInts(io, 1, &n, &ie);
    // The dimensions are read again only when all of them were there.
    if (dim == 3 && count == 3 * n64) {
      for (int64_t k = 0; k < 3 * n64; ++k) {
        int v = 0, ve = 0;
        vdm_PLOT3DLibioReadInts(io, 1, &v, &ve);
        if (ve) break;
        if (v == 0) store = 3;
      }
    }
    vdm_PLOT3DLibioRewind(io);
    vdm_PLOT3DLibioReadInts(io, 1, &n, &ie);
  } else {
    readFive(true);
    if (e[3] && w[0] != 1) {
      dim = e[1] ? 1 : e[2] ? 2 : 3;
    } else {
      dim = !e[2] && w[2] > 0 && w[2] <= kP3IntLimit   ? 3
            : !e[1] && w[1] > 0 && w[1] <= kP3IntLimit ? 2
                                                       : 1;
    }
    if ((dim == 2 && w[1] != 0 && !e[2] && w[2] == 0) ||
        (dim == 3 && (w[1] == 0 || (!e[2] && w[2] == 0))))
      store = 3;
    vdm_PLOT3DLibioRewind(io);
  }
  // 7. Results.
  *gtype = form;
  *ngrid = n;
  if (*dimension == 0) {
    *dimension = dim;
    *storage = store;
  }
}

}  // extern "C"
