#include "vdm/vdm_D3DLibio.h"

#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kD3PathMax = 1024;
constexpr int kD3NameMax = kD3PathMax + 8;
constexpr int kD3CompressedWord = 76893465;
// The solver writes a member in blocks of this many words, the last padded with zeros.
constexpr int kD3BlockWords = 512;
constexpr int kD3ChunkUnits = 1024;  // four-byte units per 8-byte conversion round
// The most a short read after a skip takes from the file at once, by position (a state's
// time word and globals, a block's few header words): a page of the file.
constexpr int kD3WindowBytes = 4096;

// The names beside the base file that begin with its name, taken from one listing of
// its folder: a family search asks for hundreds of names that mostly do not exist, and
// one listing answers them all instead of a failed open each.
struct D3Listing {
  bool listed = false;                // false: the folder could not be listed, every name may exist
  std::vector<std::string> suffixes;  // sorted; what follows the base name
};

}  // namespace

struct vdm_D3DLibio {
  char path[kD3PathMax];
  char folder[kD3PathMax];
  char name[kD3NameMax];
  const char* shortName;
  FILE* file;
  int member;
  int64_t pos;
  int moved;  // 1: pos was moved by skips that the stream has not followed yet
  int64_t size;
  // The open member's bytes from winat on, winlen of them (0: none), read by position for
  // the short reads after a skip: one system call each instead of a seek and a refill of
  // the stream's buffer, which the stream then does not follow either.
  int64_t winat, winlen;
  unsigned char window[kD3WindowBytes];
  int wordSize;
  int swap;
  int half;
  FILE* side[2];
  D3Listing* listing;        // made on the first search after Open
  char refused[kD3NameMax];  // the last member name not opened as no regular file
  char fault[160];           // why the last header check failed
};

namespace {

bool D3DimensionWord(int v)
{
  return v == 4 || v == 5 || v == 7;
}

int32_t D3Swapped32(int32_t v)
{
  vsy_Swap4(&v, 4);
  return v;
}

int64_t D3FileSize(FILE* f)
{
  if (vsy_FileSeek64(f, 0, SEEK_END) != 0) return -1;
  return vsy_FileTell64(f);
}

// The size of a regular file; -1 when the name is missing or names something else (a
// pipe or a device would block the open, or never end), whose name then goes to
// `refused` (kD3NameMax characters).
int64_t D3RegularFileSize(const char* name, char* refused)
{
  struct stat st;
  if (stat(name, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    std::snprintf(refused, kD3NameMax, "%s", name);
    return -1;
  }
  return int64_t(st.st_size);
}

// Opens a regular file for reading. Anything else is not opened, since the open of a
// pipe waits for a writer and a device never ends; its name then goes to `refused`
// (kD3NameMax characters) when given.
FILE* D3OpenRegular(const char* name, char* refused)
{
  struct stat st;
  if (stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    if (refused) std::snprintf(refused, kD3NameMax, "%s", name);
    return nullptr;
  }
  return std::fopen(name, "rb");
}

// What follows the base name in a member's name ("" for member 0).
void D3MemberSuffix(int member, char (&suffix)[8])
{
  // Written by hand: the walk's end tries up to 201 of them for the next member.
  if (member <= 0 || member > 999) {
    suffix[0] = 0;
    if (member != 0) std::snprintf(suffix, sizeof suffix, "%02d", member);
    return;
  }
  int n = 0;
  if (member >= 100) suffix[n++] = char('0' + member / 100);
  suffix[n++] = char('0' + member / 10 % 10);
  suffix[n++] = char('0' + member % 10);
  suffix[n] = 0;
}

void D3MemberName(vdm_D3DLibio* p, int member)
{
  char suffix[8];
  D3MemberSuffix(member, suffix);
  std::snprintf(p->name, sizeof p->name, "%s%s", p->path, suffix);
  int sep = -1;
  vsy_PathSepIndex(p->name, &sep);
  p->shortName = p->name + (sep + 1);
}

void D3CloseMember(vdm_D3DLibio* p)
{
  if (p->file) std::fclose(p->file);
  p->file = nullptr;
  p->member = -1;
  p->pos = 0;
  p->moved = 0;
  p->size = 0;
  p->winlen = 0;
}

// Opens member n at position 0; false leaves no member open.
bool D3OpenMember(vdm_D3DLibio* p, int member)
{
  D3CloseMember(p);
  D3MemberName(p, member);
  FILE* f = D3OpenRegular(p->name, p->refused);
  if (!f) return false;
  const int64_t size = D3FileSize(f);
  if (size < 0 || vsy_FileSeek64(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  p->file = f;
  p->member = member;
  p->size = size;
  return true;
}

void D3DropListing(vdm_D3DLibio* p)
{
  delete p->listing;
  p->listing = nullptr;
}

// The listing of the base file's folder, made once per Open.
const D3Listing* D3List(vdm_D3DLibio* p)
{
  if (p->listing) return p->listing;
  p->listing = new (std::nothrow) D3Listing();
  if (!p->listing) return nullptr;
  int sep = -1;
  vsy_PathSepIndex(p->path, &sep);
  const char* base = p->path + (sep + 1);
  const size_t baselen = std::strlen(base);
  vsy_Dir* dir = vsy_DirOpen(p->folder[0] ? p->folder : ".");
  if (!dir) return p->listing;
  try {
    while (const vsy_DirEntry* e = vsy_DirRead(dir))
      if (size_t(e->d_namlen) > baselen && std::strncmp(e->d_name, base, baselen) == 0)
        p->listing->suffixes.emplace_back(e->d_name + baselen);
    std::sort(p->listing->suffixes.begin(), p->listing->suffixes.end());
    p->listing->listed = true;
  } catch (const std::bad_alloc&) {
    p->listing->suffixes.clear();
  }
  vsy_DirClose(dir);
  return p->listing;
}

// false only when the listing shows no such name beside the base file.
bool D3MayExist(vdm_D3DLibio* p, const char* suffix)
{
  const D3Listing* l = D3List(p);
  return !l || !l->listed || std::binary_search(l->suffixes.begin(), l->suffixes.end(), suffix);
}

// An 8-byte real as the library hands it on: tiny magnitudes flushed to 0,
// values beyond the single range kept as infinities rather than converted
// out of range.
float D3NarrowReal(double v)
{
  if (v >= -1e-37 && v <= 1e-37) return 0.0f;
  if (v > double(FLT_MAX)) return HUGE_VALF;
  if (v < -double(FLT_MAX)) return -HUGE_VALF;
  return float(v);
}

// n 8-byte words of the file at buf (swapped there when the file's order is not ours) as
// the 4-byte values the library takes, into out.
void D3EightToFour(const vdm_D3DLibio* p, unsigned char* buf, int64_t n, int type,
                   unsigned char* out)
{
  if (p->swap) vsy_Swap8(buf, n * 8);
  for (int64_t i = 0; i < n; ++i) {
    const unsigned char* w = buf + i * 8;
    if (type == 1) {
      std::memcpy(out + 4 * i, w + 4 * p->half, 4);
    } else {
      double d;
      std::memcpy(&d, w, 8);
      const float f = D3NarrowReal(d);
      std::memcpy(out + 4 * i, &f, 4);
    }
  }
}

bool D3ReadEight(vdm_D3DLibio* p, int64_t count, int type, void* values)
{
  // A long read takes its words from the file in blocks of 64 KB, one file read each
  // rather than one every 4 KB; a short one goes through the buffer on the stack.
  constexpr int64_t kBlockWords = 8192;
  unsigned char small[kD3ChunkUnits * 4];
  int64_t chunk = kD3ChunkUnits / 2;
  std::unique_ptr<unsigned char[]> block;
  if (count > chunk) {
    block.reset(new (std::nothrow) unsigned char[size_t(kBlockWords) * 8]);
    if (block) chunk = kBlockWords;
  }
  unsigned char* buf = block ? block.get() : small;
  int64_t done = 0;
  while (done < count) {
    const int64_t n = count - done < chunk ? count - done : chunk;
    if (std::fread(buf, 8, size_t(n), p->file) != size_t(n)) return false;
    D3EightToFour(p, buf, n, type, static_cast<unsigned char*>(values) + 4 * done);
    done += n;
  }
  return true;
}

// Reads count words that lie in the window, or that it takes in from the position when
// they fit; false when the file holds fewer.
bool D3ReadWindow(vdm_D3DLibio* p, int64_t count, int type, void* values)
{
  const int64_t length = count * int64_t(p->wordSize) * 4;
  if (p->pos < p->winat || p->pos + length > p->winat + p->winlen) {
    // Up to the end of the file's page that holds the last byte wanted: a window across a
    // page boundary would have the system look up two pages for the few words most reads
    // take.
    constexpr int64_t kPage = kD3WindowBytes;
    const int64_t end = (p->pos + length + kPage - 1) / kPage * kPage;
    const int64_t want = std::min({end - p->pos, int64_t(kD3WindowBytes), p->size - p->pos});
    p->winlen = 0;
    const int64_t got = vsy_FileReadAt(p->file, p->pos, p->window, want);
    if (got < length) return false;
    p->winat = p->pos;
    p->winlen = got;
  }
  const unsigned char* from = p->window + (p->pos - p->winat);
  if (p->wordSize == 1) {
    std::memcpy(values, from, size_t(length));
    if (p->swap) vsy_Swap4(values, length);
  } else {
    // Converted from a copy: the window keeps the file's bytes for the reads after.
    unsigned char words[kD3WindowBytes];
    std::memcpy(words, from, size_t(length));
    D3EightToFour(p, words, count, type, static_cast<unsigned char*>(values));
  }
  return true;
}

// Reads count words that the open member holds from its position.
bool D3ReadHere(vdm_D3DLibio* p, int64_t count, int type, void* values)
{
  const int64_t unit = int64_t(p->wordSize) * 4;
  const int64_t length = count * unit;
  if (p->moved && length <= kD3WindowBytes) {
    // The stream stays where it was: the next read through it seeks first.
    if (!D3ReadWindow(p, count, type, values)) return false;
    p->pos += length;
    return true;
  }
  if (p->moved) {
    if (vsy_FileSeek64(p->file, p->pos, SEEK_SET) != 0) return false;
    p->moved = 0;
  }
  bool ok;
  if (p->wordSize == 1) {
    ok = std::fread(values, 4, size_t(count), p->file) == size_t(count);
    if (ok && p->swap) vsy_Swap4(values, length);
  } else {
    ok = D3ReadEight(p, count, type, values);
  }
  if (!ok) {
    // Keep the record's position true to the file after a short read.
    vsy_FileSeek64(p->file, p->pos, SEEK_SET);
    return false;
  }
  p->pos += length;
  return true;
}

bool D3EndMarker(float v)
{
  return std::fabs(double(v) / -999999.0 - 1.0) <= 2e-7;
}

// Reads reals of the member open, by word, for vdm_D3DLibioWholeStates.
int D3RealsHere(void* data, int64_t first, int64_t count, float* values)
{
  auto* p = static_cast<vdm_D3DLibio*>(data);
  const int64_t unit = int64_t(p->wordSize) * 4;
  if (first < 0 || count < 0 || first > p->size / unit - count) return 1;
  p->pos = first * unit;
  p->moved = 1;
  return D3ReadHere(p, count, 2, values) ? 0 : 1;
}

bool D3ValidSide(vdm_D3DLibio* p, int which)
{
  return p && (which == VDM_D3DLIBIO_SWFORC || which == VDM_D3DLIBIO_NCFORC) && p->side[which];
}

}  // namespace

extern "C" {

vdm_D3DLibio* vdm_D3DLibioBegin(void)
{
  auto* p = static_cast<vdm_D3DLibio*>(vsy_Malloc(sizeof(vdm_D3DLibio)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof *p);
  p->member = -1;
  p->wordSize = 1;
  p->shortName = p->name;
  return p;
}

void vdm_D3DLibioEnd(vdm_D3DLibio* p)
{
  if (!p) return;
  vdm_D3DLibioClose(p);
  D3DropListing(p);
  vsy_Free(p);
}

int vdm_D3DLibioCompressed(const char* path)
{
  FILE* f = D3OpenRegular(path, nullptr);
  if (!f) return 0;
  int32_t w[64];
  const size_t got = std::fread(w, 4, 64, f);
  std::fclose(f);
  if (got != 64) return 0;
  int32_t ndim = w[15];
  int32_t code = w[51];
  if (!D3DimensionWord(ndim)) {
    ndim = D3Swapped32(ndim);
    if (!D3DimensionWord(ndim)) return 0;
    code = D3Swapped32(code);
  }
  return code == kD3CompressedWord ? 1 : 0;
}

int vdm_D3DLibioOpen(vdm_D3DLibio* p, const char* path, int swforc, int ncforc)
{
  vdm_D3DLibioClose(p);
  D3DropListing(p);
  p->refused[0] = 0;
  p->fault[0] = 0;
  if (!path || std::strlen(path) >= kD3PathMax) return 1;
  std::snprintf(p->path, sizeof p->path, "%s", path);
  int sep = -1;
  vsy_PathSepIndex(p->path, &sep);
  std::memcpy(p->folder, p->path, size_t(sep + 1));
  p->folder[sep + 1] = 0;
  p->wordSize = 1;
  p->swap = 0;
  p->half = 0;
  if (!D3OpenMember(p, 0)) return 1;
  int result = 0;
  const char* names[2] = {"swforc", "ncforc"};
  const int search[2] = {swforc, ncforc};
  for (int i = 0; i < 2; ++i) {
    if (!search[i]) continue;
    char side[kD3NameMax];
    std::snprintf(side, sizeof side, "%s%s", p->folder, names[i]);
    p->side[i] = D3OpenRegular(side, nullptr);
    if (!p->side[i]) result |= 2 << i;
  }
  return result;
}

void vdm_D3DLibioClose(vdm_D3DLibio* p)
{
  if (!p) return;
  D3CloseMember(p);
  for (FILE*& f : p->side) {
    if (f) std::fclose(f);
    f = nullptr;
  }
}

// A dimension word this reader does not take, in a file whose code word (word 18, at
// code) is a d3plot's own: the refusal names it. Other files say nothing of it, for
// they are no d3plot at all.
static int D3DimensionFault(vdm_D3DLibio* p, int32_t word, const unsigned char* code)
{
  int32_t c;
  std::memcpy(&c, code, 4);
  if (c == 6 || D3Swapped32(c) == 6)
    std::snprintf(p->fault, sizeof p->fault,
                  "Dimension word (word 16)= %d, where this reader reads 4, 5 or 7",
                  int(c == 6 ? word : D3Swapped32(word)));
  return 1;
}

int vdm_D3DLibioCheckHeader(vdm_D3DLibio* p, float* version)
{
  p->wordSize = 1;
  p->swap = 0;
  p->half = 0;
  if ((!p->file || p->member != 0) && !D3OpenMember(p, 0)) return 1;
  unsigned char head[64 * 8];
  if (vsy_FileSeek64(p->file, 0, SEEK_SET) != 0 || std::fread(head, 8, 15, p->file) != 15) return 1;
  double v;
  std::memcpy(&v, head + 14 * 8, 8);
  bool eight = v > 900.0 && v < 1000.0;
  if (!eight) {
    vsy_Swap8(&v, 8);
    eight = v > 900.0 && v < 1000.0;
  }
  const size_t unit = eight ? 8 : 4;
  if (vsy_FileSeek64(p->file, 0, SEEK_SET) != 0 || std::fread(head, unit, 64, p->file) != 64)
    return 1;
  if (eight) {
    int32_t halves[2];
    std::memcpy(halves, head + 15 * 8, 8);
    if (D3DimensionWord(halves[0])) {
      p->half = 0;
    } else if (D3DimensionWord(halves[1])) {
      p->half = 1;
    } else {
      unsigned char w[8];
      std::memcpy(w, head + 15 * 8, 8);
      vsy_Swap8(w, 8);
      std::memcpy(halves, w, 8);
      if (D3DimensionWord(halves[0]))
        p->half = 0;
      else if (D3DimensionWord(halves[1]))
        p->half = 1;
      else
        return D3DimensionFault(p, halves[0], head + 17 * 8);
      p->swap = 1;
    }
    if (p->swap) vsy_Swap8(head, 64 * 8);
  } else {
    int32_t ndim;
    std::memcpy(&ndim, head + 15 * 4, 4);
    if (!D3DimensionWord(ndim)) {
      if (!D3DimensionWord(D3Swapped32(ndim))) return D3DimensionFault(p, ndim, head + 17 * 4);
      p->swap = 1;
      vsy_Swap4(head, 64 * 4);
    }
  }
  int32_t icode;
  std::memcpy(&icode, head + (eight ? 17 * 8 + 4 * p->half : 17 * 4), 4);
  if (icode != 6) {
    // The dimension word and the version (word 15) are a d3plot's, the code word not: a
    // damaged header, named. Files of other kinds say nothing of it.
    double release = 0;
    if (eight) {
      std::memcpy(&release, head + 14 * 8, 8);
    } else {
      float single = 0;
      std::memcpy(&single, head + 14 * 4, 4);
      release = double(single);
    }
    if (release >= 1.0 && release < 100000.0)
      std::snprintf(p->fault, sizeof p->fault, "Code word (word 18)= %d, where a d3plot holds 6",
                    int(icode));
    p->swap = 0;
    p->half = 0;
    return 1;
  }
  p->wordSize = eight ? 2 : 1;
  if (eight) {
    double d;
    std::memcpy(&d, head + 14 * 8, 8);
    *version = D3NarrowReal(d);
  } else {
    std::memcpy(version, head + 14 * 4, 4);
  }
  p->pos = 0;
  p->moved = 0;
  p->fault[0] = 0;
  return vsy_FileSeek64(p->file, 0, SEEK_SET) != 0 ? 1 : 0;
}

const char* vdm_D3DLibioHeaderFault(const vdm_D3DLibio* p)
{
  return p->fault;
}

void vdm_D3DLibioInq(vdm_D3DLibio* p, int* size, int* swap, int* half)
{
  *size = p->wordSize;
  *swap = p->swap;
  *half = p->half;
}

int64_t vdm_D3DLibioWordsAhead(vdm_D3DLibio* p, int64_t want)
{
  if (!p->file) return 0;
  const int64_t unit = int64_t(p->wordSize) * 4;
  int64_t words = p->size > p->pos ? (p->size - p->pos) / unit : 0;
  // The members after the open one, as far as they follow without a gap; their sizes
  // without opening them.
  for (int n = p->member + 1; words < want && n <= 999; ++n) {
    char suffix[8];
    D3MemberSuffix(n, suffix);
    if (!D3MayExist(p, suffix)) break;
    char name[kD3NameMax];
    std::snprintf(name, sizeof name, "%s%s", p->path, suffix);
    const int64_t size = D3RegularFileSize(name, p->refused);
    if (size < 0) break;
    words += size / unit;
  }
  return words;
}

int vdm_D3DLibioRead(vdm_D3DLibio* p, int64_t count, int type, void* values)
{
  if (!p->file || count < 0 || (type != 1 && type != 2)) return 1;
  const int64_t unit = int64_t(p->wordSize) * 4;
  if (count == 0) return 0;
  // A position beyond the member's end (a skip or seek past it) holds no words here, nor
  // does it say where in the next member they would begin.
  if (p->pos > p->size) return 1;
  const int64_t here = (p->size - p->pos) / unit;
  if (count <= here) return D3ReadHere(p, count, type, values) ? 0 : 1;
  // A state may begin in one member and end in the next: the words the open member does
  // not hold come from the start of the members after it.
  if (vdm_D3DLibioWordsAhead(p, count) < count) return 1;
  auto* out = static_cast<unsigned char*>(values);
  while (count > 0) {
    const int64_t n = std::min(count, (p->size - p->pos) / unit);
    if (n > 0 && !D3ReadHere(p, n, type, out)) return 1;
    out += 4 * n;
    count -= n;
    if (count > 0 && (p->member >= 999 || !D3OpenMember(p, p->member + 1))) {
      D3CloseMember(p);
      return 1;
    }
  }
  return 0;
}

int vdm_D3DLibioSkip(vdm_D3DLibio* p, int64_t count)
{
  if (!p->file || count < 0) return 1;
  const int64_t unit = int64_t(p->wordSize) * 4;
  if (count > (INT64_MAX - p->pos) / unit) return 1;
  int64_t pos = p->pos + count * unit;
  if (pos > p->size) {
    pos -= p->size;
    if (p->member >= 999 || !D3OpenMember(p, p->member + 1)) {
      D3CloseMember(p);
      return 1;
    }
  }
  // The stream follows at the next read: a state's blocks are mostly passed over one
  // after another, and a seek each would be a system call each.
  p->pos = pos;
  p->moved = 1;
  return 0;
}

int vdm_D3DLibioNextMember(vdm_D3DLibio* p)
{
  const int from = p->member;
  D3CloseMember(p);
  if (from < 0) return 1;
  for (int n = from + 1; n <= from + 201 && n <= 999; ++n) {
    char suffix[8];
    D3MemberSuffix(n, suffix);
    if (D3MayExist(p, suffix) && D3OpenMember(p, n)) return 0;
  }
  return 1;
}

int vdm_D3DLibioBesideMayExist(vdm_D3DLibio* p, const char* suffix)
{
  return D3MayExist(p, suffix ? suffix : "") ? 1 : 0;
}

void vdm_D3DLibioGetPos(vdm_D3DLibio* p, int* member, int64_t* offset)
{
  *member = p->member;
  *offset = p->pos;
}

int vdm_D3DLibioSeek(vdm_D3DLibio* p, int member, int64_t offset)
{
  if (member < 0 || member > 999 || offset < 0) return 1;
  if (member != p->member || !p->file)
    if (!D3OpenMember(p, member)) return 1;
  if (vsy_FileSeek64(p->file, offset, SEEK_SET) != 0) return 1;
  p->pos = offset;
  p->moved = 0;
  return 0;
}

int64_t vdm_D3DLibioMemberSize(vdm_D3DLibio* p)
{
  return p->file ? p->size : 0;
}

int vdm_D3DLibioPaddedEnd(vdm_D3DLibio* p)
{
  if (!p->file) return 0;
  const int64_t bytes = 4 * int64_t(p->wordSize);
  const int64_t block = kD3BlockWords * bytes;
  if (p->size <= 0) return 0;
  // A member cut inside its padding ends in fewer zero bytes after the marker than fill the
  // block, and not at a block's end (maybe inside a word).
  const bool whole = p->size % block == 0;
  const int64_t words = whole ? kD3BlockWords : std::min<int64_t>(p->size / bytes, kD3BlockWords);
  const int64_t wordsEnd = p->size / bytes * bytes;
  if (words <= 0) return 0;
  const int member = p->member;
  const int64_t pos = p->pos;
  std::vector<float> tail(static_cast<size_t>(words));
  int padded = 0;
  if (vdm_D3DLibioSeek(p, member, wordsEnd - words * bytes) == 0 &&
      vdm_D3DLibioRead(p, words, 2, tail.data()) == 0) {
    // The bytes of a cut word after the last whole one.
    bool zeroRest = true;
    if (wordsEnd < p->size) {
      unsigned char rest[8] = {};
      zeroRest =
          vsy_FileSeek64(p->file, wordsEnd, SEEK_SET) == 0 &&
          std::fread(rest, 1, size_t(p->size - wordsEnd), p->file) == size_t(p->size - wordsEnd) &&
          std::all_of(rest, rest + (p->size - wordsEnd), [](unsigned char b) { return b == 0; });
    }
    int64_t last = words - 1;
    while (last >= 0 && tail[size_t(last)] == 0.0f) --last;
    const bool zeros = last < words - 1 || wordsEnd < p->size;
    if (zeroRest && last >= 0 && zeros && D3EndMarker(tail[size_t(last)])) padded = whole ? 1 : 2;
  }
  vdm_D3DLibioSeek(p, member, pos);
  return padded;
}

int vdm_D3DLibioWholeStates(int64_t words, int64_t stateWords, float after, int last,
                            vdm_D3DLibioReals reals, void* data)
{
  if (words < 0 || stateWords <= 0 || !reals) return 0;
  // A member of no words goes on with nothing.
  if (words == 0) return 1;
  float before = after;
  for (int64_t at = 0; at < words; at += stateWords) {
    float t = 0;
    if (reals(data, at, 1, &t) != 0) return 0;
    if (D3EndMarker(t)) {
      const int64_t tail = words - at - 1;
      if (tail >= kD3BlockWords) return 0;
      std::vector<float> zeros(static_cast<size_t>(tail));
      if (tail > 0 && reals(data, at + 1, tail, zeros.data()) != 0) return 0;
      return std::all_of(zeros.begin(), zeros.end(), [](float v) { return v == 0.0f; }) ? 1 : 0;
    }
    // A time is a number, never the tiny bits of an integer, and it does not go back.
    if (!std::isfinite(t) || (t != 0.0f && std::fabs(t) < FLT_MIN) || !(t >= before)) return 0;
    if (stateWords > words - at) return 0;
    before = t;
  }
  return last ? 1 : 0;
}

int vdm_D3DLibioMemberOfWholeStates(vdm_D3DLibio* p, int member, int64_t stateWords, float after)
{
  if (member < 0 || member > 999) return 0;
  const int open = p->member;
  const int64_t pos = p->pos;
  const int64_t unit = int64_t(p->wordSize) * 4;
  char suffix[8];
  D3MemberSuffix(member + 1, suffix);
  char name[kD3NameMax];
  std::snprintf(name, sizeof name, "%s%s", p->path, suffix);
  const int last =
      member >= 999 || !D3MayExist(p, suffix) || D3RegularFileSize(name, p->refused) < 0;
  int whole = 0;
  if (vdm_D3DLibioSeek(p, member, 0) == 0 && p->size % unit == 0)
    whole = vdm_D3DLibioWholeStates(p->size / unit, stateWords, after, last, D3RealsHere, p);
  if (open >= 0)
    vdm_D3DLibioSeek(p, open, pos);
  else
    D3CloseMember(p);
  return whole;
}

const char* vdm_D3DLibioRefused(vdm_D3DLibio* p)
{
  return p->refused;
}

void vdm_D3DLibioMemberShortName(vdm_D3DLibio* p, int member, char* name, int size)
{
  if (size <= 0) return;
  char suffix[8];
  D3MemberSuffix(member, suffix);
  int sep = -1;
  vsy_PathSepIndex(p->path, &sep);
  std::snprintf(name, size_t(size), "%s%s", p->path + (sep + 1), suffix);
}

const char* vdm_D3DLibioShortName(vdm_D3DLibio* p)
{
  return p->shortName;
}

int vdm_D3DLibioReadLine(vdm_D3DLibio* p, int which, char* line, int* eof)
{
  *eof = 0;
  line[0] = 0;
  if (!D3ValidSide(p, which)) return 1;
  if (!std::fgets(line, VDM_D3DLIBIO_LINE + 1, p->side[which])) {
    line[0] = 0;
    *eof = 1;
    return 0;
  }
  size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n') line[--n] = 0;
  if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
  return 0;
}

int vdm_D3DLibioRewind(vdm_D3DLibio* p, int which)
{
  if (!D3ValidSide(p, which)) return 1;
  return vsy_FileSeek64(p->side[which], 0, SEEK_SET) != 0 ? 1 : 0;
}

int vdm_D3DLibioSideTell(vdm_D3DLibio* p, int which, int64_t* pos)
{
  *pos = -1;
  if (!D3ValidSide(p, which)) return 1;
  *pos = vsy_FileTell64(p->side[which]);
  return *pos < 0 ? 1 : 0;
}

int vdm_D3DLibioSideSeek(vdm_D3DLibio* p, int which, int64_t pos)
{
  if (!D3ValidSide(p, which) || pos < 0) return 1;
  return vsy_FileSeek64(p->side[which], pos, SEEK_SET) != 0 ? 1 : 0;
}

}  // extern "C"
