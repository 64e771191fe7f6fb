// Readers of vis_Connect: the native mesh file (text and binary, either byte
// order), STL text and binary, OBJ, points and faces, ".noboite" tetrahedra,
// the triangle surface file with corner normals and ".node"/".ele" pairs.
#include "vis/vis_Connect.h"

#include "vis/vis_ConnectFile_p.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

size_t& vis_connectfile::ReadWindow()
{
  static size_t window = size_t(1) << 20;
  return window;
}

using vis_connectfile::Buf;
using vis_connectfile::JoinName;

namespace {

// Reader outcomes.
constexpr int kMeshRead = 0, kMeshFileFail = 1, kMeshFormatFail = 2;

// The whole file in memory; false when it cannot be opened or read.
bool meshread_Load(const char* path, Buf<char>* data)
{
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  // The size is only a hint (the file may be a pipe or still growing).
  size_t chunk = size_t(1) << 16;
  if (fseeko(f, 0, SEEK_END) == 0) {
    const off_t end = ftello(f);
    if (end > 0 && uint64_t(end) < SIZE_MAX / 2) chunk = size_t(end) + 1;
  }
  std::rewind(f);
  bool ok = true;
  size_t n = 0;
  for (;;) {
    if (!data->Reserve(n + chunk)) {
      ok = false;
      break;
    }
    const size_t got = std::fread(data->Data() + n, 1, chunk, f);
    n += got;
    if (got < chunk) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  // A terminator past the end keeps every scan inside the buffer.
  if (!ok || !data->Reserve(n + 1)) return false;
  data->Data()[n] = 0;
  data->SetSize(n);
  return true;
}

// A file read through a window of reused memory, for the native reader:
// a large mesh is then never held whole in memory, and the window's pages
// are touched once instead of a fresh page for every 4 KiB of the file.
class MeshWindow {
 public:
  MeshWindow() = default;
  MeshWindow(const MeshWindow&) = delete;
  MeshWindow& operator=(const MeshWindow&) = delete;
  ~MeshWindow()
  {
    if (m_file) std::fclose(m_file);
  }

  // False when the file cannot be opened or its size is not known (a pipe):
  // the caller then reads it whole.
  bool Open(const char* path)
  {
    m_file = std::fopen(path, "rb");
    if (!m_file) return false;
    if (fseeko(m_file, 0, SEEK_END) != 0) return false;
    const off_t size = ftello(m_file);
    if (size < 0 || fseeko(m_file, 0, SEEK_SET) != 0) return false;
    m_size = uint64_t(size);
    return true;
  }
  bool Failed() const { return m_failed; }
  bool AtEof() const { return m_eof; }
  // Bytes of the file from *p to its end (the file's size as opened).
  uint64_t Left(const char* p) const
  {
    const uint64_t at = m_base + uint64_t(p - m_buf.Data());
    return at < m_size ? m_size - at : 0;
  }
  // Keeps [*p, *end) and reads on, so that at least want bytes follow *p
  // unless the file ends first; false when memory or reading fails.
  bool Refill(const char** p, const char** end, size_t want)
  {
    if (m_failed) return false;
    const size_t keep = *p && *end > *p ? size_t(*end - *p) : 0;
    const size_t off = *p ? size_t(*p - m_buf.Data()) : 0;
    size_t cap = vis_connectfile::ReadWindow() < 16 ? 16 : vis_connectfile::ReadWindow();
    while (cap < want + 1) cap *= 2;
    if (cap < m_buf.Size()) cap = m_buf.Size();
    if (!m_buf.Reserve(cap + 1)) return Fail();
    if (keep > 0 && keep <= cap && off > 0) std::memmove(m_buf.Data(), m_buf.Data() + off, keep);
    m_base += off;
    size_t have = keep;
    while (!m_eof && have < cap) {
      const size_t got = std::fread(m_buf.Data() + have, 1, cap - have, m_file);
      have += got;
      if (got == 0) {
        if (std::ferror(m_file)) return Fail();
        m_eof = true;
      }
    }
    m_buf.Data()[have] = 0;
    m_buf.SetSize(cap);
    *p = m_buf.Data();
    *end = m_buf.Data() + have;
    return true;
  }

 private:
  bool Fail()
  {
    m_failed = true;
    return false;
  }
  FILE* m_file = nullptr;
  Buf<char> m_buf;
  uint64_t m_size = 0;
  uint64_t m_base = 0;  // file offset of the window's first byte
  bool m_eof = false;
  bool m_failed = false;
};

bool meshread_Space(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Room a number of usual length takes in a text file.
constexpr size_t kMeshToken = 128;

// Numbers from a range of text, as "%d" and "%le" take them in the C locale
// (a leading '+' allowed), whatever the process locale.
struct MeshScan {
  const char* p;
  const char* end;
  // Where more of the text comes from; null when [p, end) is all of it.
  MeshWindow* src = nullptr;

  void SkipSpace()
  {
    for (;;) {
      while (p < end && meshread_Space(*p)) ++p;
      if (p < end || !src || src->AtEof() || !src->Refill(&p, &end, kMeshToken)) return;
    }
  }
  // Before a number: the whole token in the window for any number of usual
  // length; a longer one is caught by Retry.
  void Token()
  {
    SkipSpace();
    if (src && size_t(end - p) < kMeshToken && !src->AtEof()) src->Refill(&p, &end, kMeshToken);
  }
  // True when the scan from s stopped so close to the window's end that the
  // token may go on in the file (an exponent cut after its 'e', say): the
  // window then takes the whole token and the caller scans again from p.
  bool Retry(const char* s, const char* stop)
  {
    if (!src || src->AtEof() || end - stop >= 8) return false;
    p = s;
    const size_t want = size_t(end - s) * 2 + kMeshToken;
    return src->Refill(&p, &end, want);
  }
  bool Int(int* v)
  {
    Token();
    const char* s = p;
    if (s < end && *s == '+') ++s;
    // Most numbers of a mesh file are short non-negative integers: taken
    // here digit by digit; anything else (a sign, nine digits or more, no
    // digit at all) goes to from_chars, which decides as before.
    const char* d = s;
    uint32_t u = 0;
    while (d < end && d - s < 9 && static_cast<unsigned char>(*d - '0') < 10)
      u = u * 10 + uint32_t(*d++ - '0');
    if (d > s && (d == end || static_cast<unsigned char>(*d - '0') >= 10)) {
      if (Retry(p, d)) return Int(v);
      *v = int(u);
      p = d;
      return true;
    }
    const auto r = std::from_chars(s, end, *v);
    if (Retry(p, r.ptr)) return Int(v);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
  }
  bool Dbl(double* v)
  {
    Token();
    const char* s = p;
    if (s < end && *s == '+') ++s;
    const auto r = std::from_chars(s, end, *v);
    if (Retry(p, r.ptr)) return Dbl(v);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
  }
  bool Vec3(double* v) { return Dbl(v) && Dbl(v + 1) && Dbl(v + 2); }
  // The next word (up to white space), or false at the end.
  bool Word(const char** b, const char** e)
  {
    SkipSpace();
    if (p >= end) return false;
    *b = p;
    while (p < end && !meshread_Space(*p)) ++p;
    *e = p;
    return true;
  }
  bool AtEnd()
  {
    SkipSpace();
    return p >= end;
  }
};

// MeshLines of a file. The line-oriented formats take at most 254 characters per
// line; a longer line comes back as several.
struct MeshLines {
  const char* p;
  const char* end;

  bool Next(MeshScan* line)
  {
    if (p >= end) return false;
    const char* b = p;
    while (p < end && *p != '\n' && p - b < 254) ++p;
    line->p = b;
    line->end = p;
    if (p < end && *p == '\n') ++p;
    return true;
  }
  // Skips lines that hold only white space or start with '#'.
  bool NextData(MeshScan* line, bool comments)
  {
    while (Next(line)) {
      if (comments && line->p < line->end && *line->p == '#') continue;
      MeshScan probe = *line;
      if (!probe.AtEnd()) return true;
    }
    return false;
  }
};

bool meshread_WordIs(const char* b, const char* e, const char* key)
{
  const size_t n = size_t(e - b);
  if (std::strlen(key) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = b[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != key[i]) return false;
  }
  return true;
}

// Ids that a file gives are used as they stand; one far beyond what a file
// of this size can describe would only make the object allocate for it.
bool meshread_IdOk(int id, size_t filesize)
{
  const uint64_t bound = uint64_t(filesize) * 64 + (uint64_t(1) << 20);
  return id < 1 || uint64_t(id) <= bound;
}

// Every node an element lists must be one of the mesh's nodes: a number past
// them would only make the first adjacency build allocate for it.
bool meshread_NodesOk(const int* nodes, size_t n, int numnode)
{
  for (size_t i = 0; i < n; ++i)
    if (nodes[i] < 1 || nodes[i] > numnode) return false;
  return true;
}

// The foreign readers number nodes and elements from 1 and set them one by
// one: an object that held a larger mesh would keep its nodes, elements and
// stored normals past the new counts. The object is emptied once the file is
// found to be of the format (its precision and parameters stay).
void meshread_Empty(vis_Connect* p)
{
  vis_ConnectDef(p, 0, 0);
  vis_connect::NormalsFree(p);
}

// ---- Native file -----------------------------------------------------------

// Values of a native file, text or binary (byte-swapped when the file has the
// other byte order). Every read reports whether it got its value.
class NativeIn {
 public:
  NativeIn(const char* data, size_t size, bool text) : m_scan{data, data + size}, m_text(text) {}
  NativeIn(MeshWindow* src, bool text) : m_scan{nullptr, nullptr, src}, m_text(text) {}

  bool Text() const { return m_text; }
  void SetSwap(bool swap) { m_swap = swap; }
  bool Failed() const { return m_scan.src && m_scan.src->Failed(); }
  // What the file still holds, for the checks that no count promises more
  // records than there is room for.
  size_t Left() const
  {
    if (!m_scan.src) return size_t(m_scan.end - m_scan.p);
    const uint64_t left = m_scan.src->Left(m_scan.p);
    return left < uint64_t(SIZE_MAX) ? size_t(left) : SIZE_MAX;
  }

  bool Int(int* v)
  {
    if (m_text) return m_scan.Int(v);
    uint32_t u;
    if (!Raw(&u, 4)) return false;
    std::memcpy(v, &u, 4);
    return true;
  }
  bool Ints(int n, int* v)
  {
    for (int i = 0; i < n; ++i)
      if (!Int(v + i)) return false;
    return true;
  }
  bool Float(float* v)
  {
    if (m_text) {
      double d;
      if (!m_scan.Dbl(&d)) return false;
      *v = float(d);
      return true;
    }
    return Raw(v, 4);
  }
  // A value of the file's width: doubles when wide, else floats.
  bool Value(bool wide, double* v)
  {
    if (m_text) return m_scan.Dbl(v);
    if (wide) return Raw(v, 8);
    float f;
    if (!Raw(&f, 4)) return false;
    *v = f;
    return true;
  }
  // A part name of n bytes: binary, the next n bytes; text, the first n
  // characters of the next line (the rest of that line dropped).
  // The name stays valid until the next read.
  bool Name(int n, const char** name)
  {
    if (!m_text) {
      if (Left() < size_t(n) || !Need(size_t(n))) return false;
      *name = m_scan.p;
      m_scan.p += n;
      return true;
    }
    if (!SkipLine()) return false;
    if (Left() < size_t(n) || !Need(size_t(n)) || std::memchr(m_scan.p, '\n', size_t(n)))
      return false;
    *name = m_scan.p;
    m_scan.p += n;
    // The rest of the line, kept in the window with the name.
    const char* q = m_scan.p;
    for (;;) {
      while (q < m_scan.end && *q != '\n') ++q;
      if (q < m_scan.end || !m_scan.src || m_scan.src->AtEof()) break;
      const size_t at = size_t(q - *name);
      m_scan.p = *name;
      if (!m_scan.src->Refill(&m_scan.p, &m_scan.end, at * 2 + kMeshToken)) return false;
      *name = m_scan.p;
      q = m_scan.p + at;
    }
    m_scan.p = q;
    return true;
  }

 private:
  // At least n bytes in the window from the scan position (the caller has
  // checked that the file holds them).
  bool Need(size_t n)
  {
    if (size_t(m_scan.end - m_scan.p) >= n) return true;
    return m_scan.src && m_scan.src->Refill(&m_scan.p, &m_scan.end, n) &&
           size_t(m_scan.end - m_scan.p) >= n;
  }
  // Past the next line break; false when there is none.
  bool SkipLine()
  {
    for (;;) {
      while (m_scan.p < m_scan.end && *m_scan.p != '\n') ++m_scan.p;
      if (m_scan.p < m_scan.end) {
        ++m_scan.p;
        return true;
      }
      if (!m_scan.src || m_scan.src->AtEof() ||
          !m_scan.src->Refill(&m_scan.p, &m_scan.end, kMeshToken))
        return false;
    }
  }
  bool Raw(void* v, size_t n)
  {
    if (Left() < n || !Need(n)) return false;
    unsigned char b[8];
    std::memcpy(b, m_scan.p, n);
    m_scan.p += n;
    if (m_swap)
      for (size_t i = 0; i < n / 2; ++i) {
        const unsigned char t = b[i];
        b[i] = b[n - 1 - i];
        b[n - 1 - i] = t;
      }
    std::memcpy(v, b, n);
    return true;
  }
  MeshScan m_scan;
  bool m_text;
  bool m_swap = false;
};

// Everything a native file holds, checked before the object is touched.
struct NativeMesh {
  int numnode = 0, numelem = 0, ipre = 2, version = 0;
  int iparam[2] = {0, 0};
  float fparam[2] = {0, 0};
  Buf<int> nodeid;
  Buf<double> xyz;
  Buf<int> topo;  // per element record: index, shape, maxi, maxj, maxk, n
  Buf<int64_t> nodeoff;
  Buf<int> nodes;
  Buf<int> assoc;  // per record: entity, sub-entity, type, index, no, k
  Buf<int64_t> assocoff;
  Buf<int> values;
  Buf<int> vecs;  // per tangent or normal record: sub-entity, element, number
  Buf<int64_t> vecoff;
  Buf<double> vecvals;
  Buf<int> parts;  // per name: part id, length
  Buf<int64_t> nameoff;
  Buf<char> names;
  Buf<int> dims;  // part id, i, j, k
};

bool meshread_Push(Buf<int>* b, std::initializer_list<int> v)
{
  const size_t at = b->Size();
  if (!b->Extend(at + v.size())) return false;
  int* out = b->Data() + at;
  for (int x : v) *out++ = x;
  return true;
}

// Tangent (sub 2) or normal (sub 3) records up to their end pair, checked
// against the element topologies.
bool meshread_NativeVectors(NativeIn* in, NativeMesh* m, const Buf<int>& slot, int sub, bool wide)
{
  Buf<int> pos;
  for (;;) {
    int e = 0, no = 0;
    if (!in->Int(&e) || !in->Int(&no)) return false;
    if (e == 0 && no == 0) return true;
    if (e < 1 || e > m->numelem || slot[size_t(e)] < 0 || no < 1) return false;
    const int* t = &m->topo[size_t(slot[size_t(e)]) * 6];
    if (!pos.Resize(size_t(t[5]) + 8)) return false;
    int n = 0;
    if (sub == 2)
      vis_ShapeEdgeNodes(t[1], t[2], t[3], t[4], no - 1, &n, pos.Data());
    else
      vis_ShapeFaceNodes(t[1], t[2], t[3], t[4], no - 1, &n, pos.Data());
    if (n < 1 || n > t[5]) return false;
    if (!meshread_Push(&m->vecs, {sub, e, no}) || !m->vecoff.Push(int64_t(m->vecvals.Size())))
      return false;
    for (int k = 0; k < 3 * n; ++k) {
      double v;
      if (!in->Value(wide, &v) || !m->vecvals.Push(v)) return false;
    }
  }
}

// Parses and checks the whole file; state 2 for anything that is not a
// complete native file.
int meshread_ParseNative(NativeIn* in, NativeMesh* m)
{
  int head[7];
  if (!in->Int(&head[0])) return kMeshFormatFail;
  if (head[0] != 1) {
    if (in->Text()) return kMeshFormatFail;
    uint32_t u;
    std::memcpy(&u, &head[0], 4);
    if (__builtin_bswap32(u) != 1) return kMeshFormatFail;
    in->SetSwap(true);
  }
  if (!in->Ints(6, head + 1)) return kMeshFormatFail;
  m->numnode = head[1];
  m->numelem = head[2];
  m->ipre = head[3];
  m->version = head[4];
  const bool wide = m->ipre == 4;
  // Every node and element record takes room in the file.
  const size_t left = in->Left();
  const size_t nodemin = in->Text() ? 8 : 16, elemmin = in->Text() ? 12 : 24;
  if (m->numnode < 0 || m->numelem < 0 || size_t(m->numnode) > left / nodemin ||
      size_t(m->numelem) > left / elemmin)
    return kMeshFormatFail;

  int skip[8];
  if (!in->Ints(8, skip)) return kMeshFormatFail;
  m->iparam[0] = skip[0];
  m->iparam[1] = skip[1];
  float fskip[8];
  for (float& f : fskip)
    if (!in->Float(&f)) return kMeshFormatFail;
  m->fparam[0] = fskip[0];
  m->fparam[1] = fskip[1];

  if (!m->nodeid.Extend(size_t(m->numnode)) || !m->xyz.Extend(size_t(m->numnode) * 3))
    return kMeshFormatFail;
  for (int i = 0; i < m->numnode; ++i) {
    int id = 0;
    if (!in->Int(&id) || id < 1 || id > m->numnode) return kMeshFormatFail;
    m->nodeid[size_t(i)] = id;
    for (int k = 0; k < 3; ++k)
      if (!in->Value(wide, &m->xyz[size_t(i) * 3 + size_t(k)])) return kMeshFormatFail;
  }

  // slot[e]: the record that last defined element e, -1 when none did.
  Buf<int> slot;
  if (!slot.Resize(size_t(m->numelem) + 1)) return kMeshFormatFail;
  std::memset(slot.Data(), 0xff, slot.Size() * sizeof(int));
  if (!m->topo.Extend(size_t(m->numelem) * 6) || !m->nodeoff.Extend(size_t(m->numelem)))
    return kMeshFormatFail;
  for (int r = 0; r < m->numelem; ++r) {
    int* t = &m->topo[size_t(r) * 6];
    if (!in->Ints(6, t)) return kMeshFormatFail;
    int expect = t[1] == -1 ? 0 : -1;
    if (t[1] >= 0 && t[1] <= 9) vis_ShapeNumNode(t[1], t[2], t[3], t[4], &expect);
    if (t[0] < 1 || t[0] > m->numelem || t[5] != expect) return kMeshFormatFail;
    if (size_t(t[5]) > in->Left() / (in->Text() ? 2 : 4)) return kMeshFormatFail;
    slot[size_t(t[0])] = r;
    const size_t at = m->nodes.Size();
    m->nodeoff[size_t(r)] = int64_t(at);
    // Data() + at, not &nodes[at]: an element without nodes may come first,
    // while the list is still unallocated.
    if (!m->nodes.Extend(at + size_t(t[5])) || !in->Ints(t[5], m->nodes.Data() + at))
      return kMeshFormatFail;
    if (!meshread_NodesOk(m->nodes.Data() + at, size_t(t[5]), m->numnode)) return kMeshFormatFail;
  }

  for (;;) {
    int h[3];
    if (!in->Ints(3, h)) return kMeshFormatFail;
    if (h[0] == 0 && h[1] == 0 && h[2] == 0) break;
    const int ent = h[0], sub = h[1];
    const bool keep =
        (ent == SYS_NODE && sub == 0) || (ent == SYS_ELEM && (sub == 0 || sub == 2 || sub == 3));
    const int count = ent == SYS_NODE ? m->numnode : m->numelem;
    for (;;) {
      int rec[3];
      if (!in->Ints(3, rec)) return kMeshFormatFail;
      if (rec[0] == 0 && rec[1] == 0 && rec[2] == 0) break;
      const int index = rec[0], no = rec[1], k = rec[2];
      if (k < 1 || size_t(k) > in->Left() / (in->Text() ? 2 : 4)) return kMeshFormatFail;
      if (keep &&
          (index < 1 || index > count || (sub == 0 ? no != 0 : no < 1 || no > kConnectPolyMax)))
        return kMeshFormatFail;
      if (keep && (!meshread_Push(&m->assoc, {ent, sub, h[2], index, no, k}) ||
                   !m->assocoff.Push(int64_t(m->values.Size()))))
        return kMeshFormatFail;
      for (int i = 0; i < k; ++i) {
        int v = 0;
        if (!in->Int(&v) || (keep && !m->values.Push(v))) return kMeshFormatFail;
      }
    }
  }
  if (m->version <= 409) return kMeshRead;

  if (!meshread_NativeVectors(in, m, slot, 2, wide) ||
      !meshread_NativeVectors(in, m, slot, 3, wide))
    return kMeshFormatFail;

  for (;;) {
    int h[2];
    if (!in->Ints(2, h)) return kMeshFormatFail;
    if (h[0] == 0 && h[1] == 0) break;
    const char* name = nullptr;
    if (h[1] < 0 || !in->Name(h[1], &name)) return kMeshFormatFail;
    if (!meshread_Push(&m->parts, {h[0], h[1]}) || !m->nameoff.Push(int64_t(m->names.Size())))
      return kMeshFormatFail;
    for (int i = 0; i < h[1]; ++i)
      if (!m->names.Push(name[i])) return kMeshFormatFail;
  }
  for (;;) {
    int d[4];
    if (!in->Ints(4, d)) return kMeshFormatFail;
    if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0) break;
    if (!meshread_Push(&m->dims, {d[0], d[1], d[2], d[3]})) return kMeshFormatFail;
  }
  return kMeshRead;
}

void meshread_ApplyNative(vis_Connect* p, NativeMesh* m, bool text)
{
  vis_ConnectPre(p, m->ipre);
  vis_ConnectDef(p, m->numnode, m->numelem);
  vis_ConnectSetParami(p, 22, m->iparam[0]);
  vis_ConnectSetParami(p, 27, m->iparam[1]);
  vis_ConnectSetParamf(p, 16, m->fparam[0]);
  vis_ConnectSetParamf(p, 31, m->fparam[1]);
  const bool wide = m->ipre == 4;
  for (int i = 0; i < m->numnode; ++i) {
    const double* x = &m->xyz[size_t(i) * 3];
    if (text || wide) {
      vis_ConnectSetCoordsdv(p, m->nodeid[size_t(i)], x);
    } else {
      const float xf[3] = {float(x[0]), float(x[1]), float(x[2])};
      vis_ConnectSetCoords(p, m->nodeid[size_t(i)], xf);
    }
  }
  for (int r = 0; r < m->numelem; ++r) {
    const int* t = &m->topo[size_t(r) * 6];
    vis_ConnectSetTopology(p, t[0], t[1], t[2], t[3], t[4]);
    if (t[5] > 0) vis_ConnectSetElemNode(p, t[0], &m->nodes[size_t(m->nodeoff[size_t(r)])]);
  }
  for (size_t r = 0; r < m->assocoff.Size(); ++r) {
    const int* a = &m->assoc[r * 6];
    const int ent = a[0], sub = a[1], type = a[2], index = a[3], no = a[4], k = a[5];
    const int* v = &m->values[size_t(m->assocoff[r])];
    // The file lists the first value, then the further ones newest first;
    // adding those oldest first restores the stored order.
    if (ent == SYS_NODE) {
      vis_ConnectSetNodeAssoc(p, type, index, v[0]);
      for (int i = k - 1; i >= 1; --i) vis_ConnectAddNodeAssoc(p, type, index, v[i]);
    } else if (sub == 0) {
      vis_ConnectSetElemAssoc(p, type, index, v[0]);
      for (int i = k - 1; i >= 1; --i) vis_ConnectAddElemAssoc(p, type, index, v[i]);
    } else {
      vis_ConnectSetElemEntAssoc(p, type, sub, index, no, v[0]);
      for (int i = k - 1; i >= 1; --i) vis_ConnectAddElemEntAssoc(p, type, sub, index, no, v[i]);
    }
  }
  for (size_t r = 0; r < m->vecoff.Size(); ++r) {
    const int* v = &m->vecs[r * 3];
    const double* x = &m->vecvals[size_t(m->vecoff[r])];
    if (v[0] == SYS_EDGE)
      vis_ConnectSetElemTangdv(p, v[1], v[2], x);
    else
      vis_ConnectSetElemNormdv(p, v[1], v[2], x);
  }
  Buf<char> name;
  for (size_t r = 0; r < m->nameoff.Size(); ++r) {
    const int len = m->parts[r * 2 + 1];
    if (!name.Resize(size_t(len) + 1)) break;
    if (len > 0) std::memcpy(name.Data(), &m->names[size_t(m->nameoff[r])], size_t(len));
    name[size_t(len)] = 0;
    vis_ConnectSetPartName(p, m->parts[r * 2], name.Data());
  }
  for (size_t r = 0; r < m->dims.Size() / 4; ++r)
    vis_ConnectSetPartIJK(p, m->dims[r * 4], &m->dims[r * 4 + 1]);
}

int meshread_Native(vis_Connect* p, const char* path, bool text)
{
  // Read through a window when the file's size is known; otherwise (a pipe)
  // whole.
  MeshWindow stream;
  Buf<char> data;
  const bool streamed = stream.Open(path);
  if (!streamed && !meshread_Load(path, &data)) return kMeshFileFail;
  NativeIn in = streamed ? NativeIn(&stream, text) : NativeIn(data.Data(), data.Size(), text);
  NativeMesh m;
  int state = meshread_ParseNative(&in, &m);
  if (in.Failed()) state = kMeshFileFail;
  if (state == kMeshRead) meshread_ApplyNative(p, &m, text);
  return state;
}

// ---- Face normals -----------------------------------------------------------

// Corner normals of face 1 of a triangle, from the OBJ and triangle surface
// readers.
void meshread_FaceNormals(vis_Connect* p, int elem, const double* normals)
{
  vis_ConnectSetElemNormdv(p, elem, 1, normals);
}

// ---- STL -------------------------------------------------------------------

// Vertices as read and triangles over them (1-based vertex numbers), before
// coincident vertices are merged.
struct MeshSoup {
  Buf<float> xyz;    // single precision: what the merge compares
  Buf<double> xyzd;  // the values as read, when they are stored in double
  Buf<int> tri;      // 1-based vertex numbers, three per triangle
};

// The vertices of a soup held as an array of x, y, z.
struct MeshArrayPoints {
  const float* x;
  void Get(size_t i, float* c) const { std::memcpy(c, x + 3 * i, 12); }
};

// The vertices of binary STL records (50 bytes each, the three corners after
// the normal), in the machine's byte order.
struct MeshStlPoints {
  const char* records;
  void Get(size_t i, float* c) const
  {
    std::memcpy(c, records + (i / 3) * 50 + 12 + (i % 3) * 12, 12);
  }
};

struct MeshCellKey {
  int64_t x, y, z;
  bool operator==(const MeshCellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

uint64_t meshread_Hash(const MeshCellKey& k)
{
  // Cell numbers are often multiples of a power of two (integer coordinates
  // over a fine cell), so every bit is mixed into the low ones the table uses.
  uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full ^
               uint64_t(k.z) * 0x165667B19E3779F9ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// The coordinates' bits as a key; -0 counts as +0, which it equals.
MeshCellKey meshread_ExactKey(const float* c)
{
  int64_t k[3];
  for (int a = 0; a < 3; ++a) {
    const float v = c[a] == 0 ? 0.0f : c[a];
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    k[a] = bits;
  }
  return MeshCellKey{k[0], k[1], k[2]};
}

// An open-addressing table of the merge, grown to keep at most half its slots
// filled. A slot holds its key's data (so that a probe is one cache line) and
// a number, 0 when the slot is empty.
template <typename Slot>
class MeshTable {
 public:
  bool Init(size_t want)
  {
    size_t cap = 16;
    while (cap < 2 * want) cap *= 2;
    if (!m_slots.Reserve(cap)) return false;
    vsy_mem::AdviseHuge(m_slots.Data(), cap * sizeof(Slot));
    return m_slots.Resize(cap) && ((m_mask = cap - 1), true);
  }
  Slot* At(uint64_t h) { return &m_slots[size_t(h) & m_mask]; }
  Slot* Next(Slot* s) { return s == &m_slots[m_mask] ? m_slots.Data() : s + 1; }
  void Prefetch(uint64_t h) const { __builtin_prefetch(&m_slots[size_t(h) & m_mask]); }
  // Counts a filled slot; past half full the slots are placed anew in a table
  // twice the size, hash(slot) giving each its place.
  template <typename Hash>
  bool Added(const Hash& hash)
  {
    if (2 * ++m_count <= m_mask + 1) return true;
    const size_t cap = 2 * (m_mask + 1);
    Buf<Slot> old;
    old.Swap(&m_slots);
    if (m_slots.Reserve(cap)) vsy_mem::AdviseHuge(m_slots.Data(), cap * sizeof(Slot));
    if (!m_slots.Resize(cap)) {
      m_slots.Swap(&old);
      return false;
    }
    m_mask = cap - 1;
    for (size_t i = 0; i < cap / 2; ++i) {
      if (old[i].id == 0) continue;
      Slot* s = At(hash(old[i]));
      while (s->id != 0) s = Next(s);
      *s = old[i];
    }
    return true;
  }

 private:
  Buf<Slot> m_slots;
  size_t m_mask = 0;
  size_t m_count = 0;
};

// A distinct coordinate triple: its coordinates and number.
struct MeshExactSlot {
  float c[3];
  int id;
};

// The triple numbered last in a cell (its chain runs back through the earlier
// ones) and the high bits of the cell's hash, which decide most probes alone.
struct MeshCellSlot {
  int id;
  uint32_t tag;
};

// Numbers the distinct coordinate triples of the vertices in the order they
// first occur: cls[i] is the 1-based number of vertex i's triple, xyz the
// triples (a vertex with a coordinate that is not finite always has one of its
// own). Most repeats are answered by a small table of the triples met lately,
// which stays in the cache: the faces that share a vertex mostly lie near
// each other in a file (it is direct-mapped by other bits of the same hash).
// The others wait in a short queue whose slots of the large table are fetched
// together, each being a cache miss, then are taken in file order. The
// vertices are taken once each, in order (x may be a stream).
template <typename Points>
bool meshread_Distinct(Points& x, size_t n, Buf<int>* cls, Buf<float>* xyz)
{
  if (!cls->Extend(n)) return false;  // every entry is written below
  // Soups repeat a shared vertex in several faces (six times for the inner
  // vertices of a triangulated surface): a sixth of the vertices sizes the
  // table for that without growing.
  MeshTable<MeshExactSlot> exact;
  constexpr size_t kRecent = size_t(1) << 13, kQueue = 32;
  Buf<MeshExactSlot> recent;
  if (!exact.Init(n / 6) || !recent.Resize(kRecent)) return false;
  auto recentOf = [&](uint64_t h) -> MeshExactSlot& {
    return recent[size_t(h >> 43) & (kRecent - 1)];
  };
  auto same = [](const MeshExactSlot& e, const float* c) {
    return e.c[0] == c[0] && e.c[1] == c[1] && e.c[2] == c[2];
  };
  auto rehash = [](const MeshExactSlot& e) { return meshread_Hash(meshread_ExactKey(e.c)); };
  size_t queue[kQueue];
  uint64_t hashes[kQueue];
  float corners[kQueue][3];
  size_t queued = 0;
  int count = 0;
  auto drain = [&] {
    for (size_t q = 0; q < queued; ++q) {
      const size_t i = queue[q];
      const float* c = corners[q];
      if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) {
        (*cls)[i] = ++count;  // never coincides, and stays out of the tables
        if (!xyz->Push(c[0]) || !xyz->Push(c[1]) || !xyz->Push(c[2])) return false;
        continue;
      }
      MeshExactSlot* e = exact.At(hashes[q]);
      while (e->id != 0 && !same(*e, c)) e = exact.Next(e);
      if (e->id == 0) {
        *e = MeshExactSlot{{c[0], c[1], c[2]}, ++count};
        if (!xyz->Push(c[0]) || !xyz->Push(c[1]) || !xyz->Push(c[2])) return false;
        recentOf(hashes[q]) = *e;
        (*cls)[i] = count;
        if (!exact.Added(rehash)) return false;
        continue;
      }
      recentOf(hashes[q]) = *e;
      (*cls)[i] = e->id;
    }
    queued = 0;
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    float c[3];
    x.Get(i, c);
    const uint64_t h = meshread_Hash(meshread_ExactKey(c));
    const MeshExactSlot& r = recentOf(h);
    if (r.id != 0 && same(r, c)) {
      (*cls)[i] = r.id;
      continue;
    }
    exact.Prefetch(h);
    queue[queued] = i;
    hashes[queued] = h;
    std::memcpy(corners[queued], c, sizeof c);
    if (++queued == kQueue && !drain()) return false;
  }
  return drain();
}

// Numbers the vertices so that vertices whose x, y and z each differ by at
// most tol (compared in single precision) take the number of the first of
// them; newid[i] is 1-based and counts first occurrences in file order, which
// is the numbering a merge of the unmerged nodes into the lowest index gives.
// The tolerance is 1e-7 of the bounding-box diagonal; kept receives the
// coordinates of each number's first vertex. The vertices are taken once
// each, in order.
template <typename Points>
bool meshread_Merge(Points& x, size_t n, Buf<int>* newid, int* numnode, Buf<float>* keptOut)
{
  // Equal coordinates first: a repeat of an earlier vertex's exact
  // coordinates takes that vertex's number, as every vertex numbered since has
  // a higher number, so the lowest numbered vertex within tol is the one the
  // search found then. Then the distinct triples are searched in the order
  // they first occur, which is the vertices' order.
  Buf<float> xyz;
  if (!meshread_Distinct(x, n, newid, &xyz)) return false;
  const size_t m = xyz.Size() / 3;
  if (m == 0) return false;
  // The box of the distinct triples, taken in their order, is that of all
  // vertices taken in theirs. Scalars rather than arrays, so that the loop
  // keeps them in registers.
  const float* v = xyz.Data();
  float lx = v[0], ly = v[1], lz = v[2], hx = lx, hy = ly, hz = lz;
  for (size_t t = 0; t < m; ++t, v += 3) {
    lx = std::min(lx, v[0]), hx = std::max(hx, v[0]);
    ly = std::min(ly, v[1]), hy = std::max(hy, v[1]);
    lz = std::min(lz, v[2]), hz = std::max(hz, v[2]);
  }
  const float dx = hx - lx, dy = hy - ly, dz = hz - lz;
  const float tol = float(1.0e-7 * std::sqrt(double(dx * dx + dy * dy + dz * dz)));
  // Numbered triples hang in cells; a coincident one lies in a cell that the
  // range c - tol .. c + tol touches. Tolerance 0 compares exactly. The cell
  // table holds the chain of the numbered triples of one cell (next[] by
  // number); kept[] holds the coordinates of each number.
  // Cells much wider than tol: a triple then usually needs its own cell
  // alone (probing is what costs, each probe a cache miss in a large table),
  // while distinct vertices of a mesh still hardly ever share one.
  const double cell = tol > 0 ? 64.0 * double(tol) : 0;
  const double inverse = tol > 0 ? 1.0 / cell : 0;
  MeshTable<MeshCellSlot> cells;
  Buf<int> next, number;
  Buf<float> kept;
  if (!cells.Init(m) || !number.Extend(m)) return false;
  auto quant = [&](double v) -> int64_t {
    if (cell == 0) {
      const float z = v == 0 ? 0.0f : float(v);  // -0 and +0 coincide
      int32_t bits;
      std::memcpy(&bits, &z, 4);
      return bits;
    }
    // Any monotone numbering of the cells serves, so a product rather than
    // a quotient.
    const double s = std::floor(v * inverse);
    if (s != s) return 0;
    return s > 4.0e18 ? int64_t(4e18) : s < -4.0e18 ? int64_t(-4e18) : int64_t(s);
  };
  auto cellOf = [&](const float* c) { return MeshCellKey{quant(c[0]), quant(c[1]), quant(c[2])}; };
  auto cellHash = [&](const MeshCellSlot& s) {
    return meshread_Hash(cellOf(&kept[size_t(s.id - 1) * 3]));
  };
  auto findCell = [&](const MeshCellKey& k, uint64_t h) {
    MeshCellSlot* s = cells.At(h);
    while (s->id != 0 &&
           !(s->tag == uint32_t(h >> 32) && cellOf(&kept[size_t(s->id - 1) * 3]) == k))
      s = cells.Next(s);
    return s;
  };
  // A vertex within tol of c lies in the cells of c - tol .. c + tol along
  // each axis (quant is monotone); the margin covers the rounding of the
  // single-precision differences the test below compares. Usually one cell
  // per axis, two near a cell's side.
  const double margin = double(tol) * (1 + 1e-5) + 1e-30;
  auto finite = [](const float* c) {
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
  };
  auto range = [&](const float* c, int64_t* lo, int64_t* hi) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = quant(double(c[a]) - (cell > 0 ? margin : 0));
      hi[a] = quant(double(c[a]) + (cell > 0 ? margin : 0));
    }
  };
  // The cells of the triples a little ahead are found and their slots
  // fetched while this one is searched.
  // A range of one cell (the usual case) is the triple's own cell: its hash is
  // kept for the search and the insertion, which then take the slot found once.
  constexpr size_t kAhead = 16;
  struct Range {
    int64_t lo[3], hi[3];
    uint64_t hash;
    bool single;
  } ahead[kAhead];
  auto fetch = [&](size_t t) {
    const float* c = &xyz[t * 3];
    if (!finite(c)) return;
    Range& r = ahead[t % kAhead];
    range(c, r.lo, r.hi);
    r.single = r.lo[0] == r.hi[0] && r.lo[1] == r.hi[1] && r.lo[2] == r.hi[2];
    if (r.single) {
      r.hash = meshread_Hash(MeshCellKey{r.lo[0], r.lo[1], r.lo[2]});
      cells.Prefetch(r.hash);
      return;
    }
    for (int64_t cx = r.lo[0]; cx <= r.hi[0] && cx <= r.lo[0] + 1; ++cx)
      for (int64_t cy = r.lo[1]; cy <= r.hi[1] && cy <= r.lo[1] + 1; ++cy)
        for (int64_t cz = r.lo[2]; cz <= r.hi[2] && cz <= r.lo[2] + 1; ++cz)
          cells.Prefetch(meshread_Hash(MeshCellKey{cx, cy, cz}));
  };
  for (size_t t = 0; t < kAhead && t < m; ++t) fetch(t);
  int count = 0;
  for (size_t t = 0; t < m; ++t) {
    const float* c = &xyz[t * 3];
    if (!finite(c)) {
      if (t + kAhead < m) fetch(t + kAhead);
      if (!kept.Push(c[0]) || !kept.Push(c[1]) || !kept.Push(c[2]) || !next.Push(0)) return false;
      number[t] = ++count;
      continue;
    }
    const Range r = ahead[t % kAhead];
    if (t + kAhead < m) fetch(t + kAhead);
    auto nearest = [&](const MeshCellSlot* s, int best) {
      for (int j = s->id; j != 0; j = next[size_t(j - 1)]) {
        const float* d = &kept[size_t(j - 1) * 3];
        if (std::fabs(c[0] - d[0]) <= tol && std::fabs(c[1] - d[1]) <= tol &&
            std::fabs(c[2] - d[2]) <= tol && (best == 0 || j < best))
          best = j;
      }
      return best;
    };
    if (r.single) {
      MeshCellSlot* s = findCell(MeshCellKey{r.lo[0], r.lo[1], r.lo[2]}, r.hash);
      const int best = nearest(s, 0);
      if (best != 0) {
        number[t] = best;
        continue;
      }
      number[t] = ++count;
      if (!kept.Push(c[0]) || !kept.Push(c[1]) || !kept.Push(c[2]) || !next.Push(s->id))
        return false;
      const bool fresh = s->id == 0;
      *s = MeshCellSlot{count, uint32_t(r.hash >> 32)};
      if (fresh && !cells.Added(cellHash)) return false;
      continue;
    }
    const int64_t* lo = r.lo;
    const int64_t* hi = r.hi;
    int best = 0;
    for (int64_t cx = lo[0]; cx <= hi[0]; ++cx)
      for (int64_t cy = lo[1]; cy <= hi[1]; ++cy)
        for (int64_t cz = lo[2]; cz <= hi[2]; ++cz) {
          const MeshCellKey q{cx, cy, cz};
          best = nearest(findCell(q, meshread_Hash(q)), best);
        }
    if (best != 0) {
      number[t] = best;
      continue;
    }
    number[t] = ++count;
    if (!kept.Push(c[0]) || !kept.Push(c[1]) || !kept.Push(c[2])) return false;
    const MeshCellKey k = cellOf(c);
    const uint64_t kh = meshread_Hash(k);
    MeshCellSlot* s = findCell(k, kh);
    if (!next.Push(s->id)) return false;
    const bool fresh = s->id == 0;
    *s = MeshCellSlot{count, uint32_t(kh >> 32)};
    if (fresh && !cells.Added(cellHash)) return false;
  }
  for (size_t i = 0; i < n; ++i) (*newid)[i] = number[size_t((*newid)[i] - 1)];
  *numnode = count;
  keptOut->Swap(&kept);
  return true;
}

// Sets nodes 1 .. numnode (coords(i, node) sets node from vertex i, the first
// vertex of each number) and the triangles (shape 2, orders 2, maxj, maxk)
// over the vertex numbers id: tri holds their 1-based vertex numbers, or is
// null when triangle t is vertices 3t + 1 .. 3t + 3.
template <typename Coords>
void meshread_SetNumbered(vis_Connect* p, const Buf<int>& id, const Coords& coords, const int* tri,
                          size_t ntri, int maxj, int maxk)
{
  int last = 0;
  for (size_t i = 0; i < id.Size(); ++i) {
    if (id[i] <= last) continue;  // merged into an earlier vertex
    last = id[i];
    coords(i, last);
  }
  if (ntri == 0) return;
  Buf<int> nodes;
  if (tri) {
    if (!nodes.Extend(3 * ntri)) return;
    for (size_t k = 0; k < 3 * ntri; ++k) nodes[k] = id[size_t(tri[k] - 1)];
  }
  vis_connect::SetElemRun(p, 1, int(ntri), 2, 2, maxj, maxk, tri ? nodes.Data() : id.Data());
}

// Sets the soup's n vertices and its triangles (see meshread_SetNumbered),
// merged with the tolerance 1e-7 of the bounding-box diagonal when merge is
// set; the coordinates in double from xyzd when it is given.
template <typename Points>
void meshread_SetSoup(vis_Connect* p, Points& x, size_t n, const double* xyzd, const int* tri,
                      size_t ntri, bool merge, int maxj, int maxk)
{
  Buf<int> id;
  Buf<float> kept;
  int numnode = int(n);
  const bool merged = merge && n > 0 && meshread_Merge(x, n, &id, &numnode, &kept);
  if (!merged) {
    if (!id.Resize(n)) return;
    for (size_t i = 0; i < n; ++i) id[i] = int(i + 1);
  }
  meshread_SetNumbered(
      p, id,
      [&](size_t i, int node) {
        if (xyzd) {
          vis_ConnectSetCoordsdv(p, node, &xyzd[i * 3]);
        } else if (merged) {
          vis_ConnectSetCoords(p, node, &kept[size_t(node - 1) * 3]);
        } else {
          float c[3];
          x.Get(i, c);
          vis_ConnectSetCoords(p, node, c);
        }
      },
      tri, ntri, maxj, maxk);
}

int meshread_StlBinary(vis_Connect* p, Buf<char>& data)
{
  const size_t size = data.Size();
  if (size < 84) return kMeshFormatFail;
  uint32_t count;
  std::memcpy(&count, data.Data() + 80, 4);
  // A count no file of the machine's order would hold means the other order.
  const bool swap = count > 10000000u || count < 1u;
  if (swap) count = __builtin_bswap32(count);
  const size_t have = (size - 84) / 50;
  const size_t take = count < have ? count : have;
  char* records = data.Data() + 84;
  for (size_t t = 0; swap && t < take; ++t)
    for (int k = 0; k < 9; ++k) {
      char* w = records + t * 50 + 12 + 4 * k;
      uint32_t u;
      std::memcpy(&u, w, 4);
      u = __builtin_bswap32(u);
      std::memcpy(w, &u, 4);
    }
  // A short file keeps the triangles read, unmerged.
  const bool whole = take == count;
  MeshStlPoints points{records};
  meshread_SetSoup(p, points, 3 * take, nullptr, nullptr, take, whole, 0, 0);
  return whole ? kMeshRead : kMeshFormatFail;
}

// The corners of binary STL records taken one after another from a window of
// the file, in the machine's byte order; failed when the file ends or cannot
// be read before the records do.
struct MeshStlStream {
  MeshWindow* window;
  const char* p;
  const char* end;
  bool swap;
  bool failed = false;
  const char* record = nullptr;
  void Get(size_t i, float* c)
  {
    if (i % 3 == 0) {
      if (size_t(end - p) < 50) window->Refill(&p, &end, 50);
      record = size_t(end - p) < 50 ? nullptr : p;
      if (record) p += 50;
    }
    if (!record) {
      failed = true;
      c[0] = c[1] = c[2] = 0;
      return;
    }
    uint32_t u[3];
    std::memcpy(u, record + 12 + (i % 3) * 12, 12);
    for (int k = 0; swap && k < 3; ++k) u[k] = __builtin_bswap32(u[k]);
    std::memcpy(c, u, 12);
  }
};

// A binary STL file of whole records read through a window of reused memory
// rather than whole: true when it was, with *state the outcome. False, with
// nothing changed, for any other file (text, short, a pipe, or a merge that
// could not be made), which the whole-file reading then takes.
bool meshread_StlStreamed(vis_Connect* p, const char* path, bool text, int* state)
{
  MeshWindow window;
  const char *b = nullptr, *e = nullptr;
  if (!window.Open(path) || !window.Refill(&b, &e, 256)) return false;
  for (const char* q = b; text && q < e && q < b + 256; ++q)
    if (static_cast<unsigned char>(*q) >= 127) text = false;
  const uint64_t size = window.Left(b);
  if (text || size < 84 || size_t(e - b) < 84) return false;
  uint32_t count;
  std::memcpy(&count, b + 80, 4);
  // A count no file of the machine's order would hold means the other order.
  const bool swap = count > 10000000u || count < 1u;
  if (swap) count = __builtin_bswap32(count);
  if ((size - 84) / 50 < count) return false;
  MeshStlStream x{&window, b + 84, e, swap};
  Buf<int> id;
  Buf<float> kept;
  int numnode = 0;
  if (!meshread_Merge(x, 3 * size_t(count), &id, &numnode, &kept) || x.failed) return false;
  meshread_Empty(p);
  meshread_SetNumbered(
      p, id, [&](size_t, int node) { vis_ConnectSetCoords(p, node, &kept[size_t(node - 1) * 3]); },
      nullptr, count, 0, 0);
  *state = kMeshRead;
  return true;
}

int meshread_Stl(vis_Connect* p, const char* path, bool text)
{
  int streamed = kMeshRead;
  if (meshread_StlStreamed(p, path, text, &streamed)) return streamed;
  Buf<char> data;
  if (!meshread_Load(path, &data)) return kMeshFileFail;
  meshread_Empty(p);
  for (size_t i = 0; text && i < data.Size() && i < 256; ++i)
    if (static_cast<unsigned char>(data[i]) >= 127) text = false;
  if (!text) return meshread_StlBinary(p, data);

  MeshSoup s;
  MeshLines lines{data.Data(), data.Data() + data.Size()};
  MeshScan line;
  int state = kMeshRead;
  int first = 0, prev = 0, inloop = 0;
  while (state == kMeshRead && lines.Next(&line)) {
    const char *b, *e;
    if (!line.Word(&b, &e)) continue;
    if (meshread_WordIs(b, e, "OUTER")) {
      inloop = 0;
    } else if (meshread_WordIs(b, e, "VERTEX")) {
      double v[3];
      bool ok = line.Vec3(v);
      for (int k = 0; k < 3 && ok; ++k) ok = s.xyzd.Push(v[k]) && s.xyz.Push(float(v[k]));
      if (!ok) {
        state = kMeshFormatFail;
        break;
      }
      const int vertex = int(s.xyz.Size() / 3);
      if (++inloop == 1) first = vertex;
      // From the third vertex of a loop on, a fan triangle.
      if (inloop >= 3 && !(s.tri.Push(first) && s.tri.Push(prev) && s.tri.Push(vertex)))
        state = kMeshFormatFail;
      prev = vertex;
    } else if (!(meshread_WordIs(b, e, "SOLID") || meshread_WordIs(b, e, "FACET") ||
                 meshread_WordIs(b, e, "ENDLOOP") || meshread_WordIs(b, e, "ENDFACET") ||
                 meshread_WordIs(b, e, "ENDSOLID") || meshread_WordIs(b, e, "END"))) {
      state = kMeshFormatFail;
    }
  }
  const size_t n = std::min(s.xyz.Size(), s.xyzd.Size()) / 3;
  MeshArrayPoints points{s.xyz.Data()};
  meshread_SetSoup(p, points, n, s.xyzd.Data(), s.tri.Data(), s.tri.Size() / 3, true, 2, 2);
  return state;
}

// ---- OBJ -------------------------------------------------------------------

// The vertex and normal numbers of a face word v, v/t, v/t/n or v//n; false
// when the word does not begin with a number. Negative numbers count back.
bool meshread_ObjWord(const char* b, const char* e, int nv, int nn, int* v, int* n)
{
  MeshScan w{b, e};
  if (!w.Int(v)) return false;
  if (*v < 0) *v = nv + 1 + *v;
  *n = 0;
  const char* slash = static_cast<const char*>(std::memchr(w.p, '/', size_t(e - w.p)));
  if (!slash) return true;
  const char* second = static_cast<const char*>(std::memchr(slash + 1, '/', size_t(e - slash - 1)));
  if (!second) return true;
  MeshScan ns{second + 1, e};
  if (ns.p < e && !meshread_Space(*ns.p) && ns.Int(n) && *n < 0) *n = nn + 1 + *n;
  return true;
}

int meshread_Obj(vis_Connect* p, const char* path)
{
  Buf<char> data;
  if (!meshread_Load(path, &data)) return kMeshFileFail;
  meshread_Empty(p);
  MeshLines lines{data.Data(), data.Data() + data.Size()};
  MeshScan line;
  Buf<double> normals;
  Buf<int> trinormals;  // element, then the normal number of each corner
  Buf<int> verts, nums;
  // Elements wait for the end of the file: a face may name a vertex that a
  // later line gives, and none may name one that no line gives.
  Buf<int> shapes, corners;  // shape s has s + 1 corners
  int nv = 0, ne = 0;
  while (lines.Next(&line)) {
    const char *b, *e;
    if (!line.Word(&b, &e)) continue;
    if (meshread_WordIs(b, e, "V")) {
      double v[3] = {0, 0, 0};
      if (!line.Vec3(v)) return kMeshFormatFail;
      vis_ConnectSetCoordsdv(p, ++nv, v);
    } else if (meshread_WordIs(b, e, "VN")) {
      double v[3] = {0, 0, 0};
      if (!line.Vec3(v)) return kMeshFormatFail;
      for (double d : v)
        if (!normals.Push(d)) return kMeshFormatFail;
    } else if (meshread_WordIs(b, e, "F") || meshread_WordIs(b, e, "L") ||
               meshread_WordIs(b, e, "P")) {
      const char key = (*b == 'f' || *b == 'F') ? 'F' : (*b == 'l' || *b == 'L') ? 'L' : 'P';
      verts.Clear();
      nums.Clear();
      const int nn = int(normals.Size() / 3);
      const char *wb, *we;
      int v = 0, n = 0;
      while (line.Word(&wb, &we) && meshread_ObjWord(wb, we, nv, nn, &v, &n))
        if (!verts.Push(v) || !nums.Push(key == 'F' ? n : 0)) return kMeshFormatFail;
      const int m = int(verts.Size());
      const int shape = key == 'F' ? 2 : key == 'L' ? 1 : 0;
      for (int k = 0; k + shape < m; ++k) {
        ++ne;
        bool ok = shapes.Push(shape);
        if (key == 'F') {
          const size_t at[3] = {0, size_t(k) + 1, size_t(k) + 2};
          for (size_t c : at) ok = ok && corners.Push(verts[c]);
          ok = ok && trinormals.Push(ne);
          for (size_t c : at) ok = ok && trinormals.Push(nums[c]);
        } else {
          for (int c = 0; c <= shape; ++c) ok = ok && corners.Push(verts[size_t(k + c)]);
        }
        if (!ok) return kMeshFormatFail;
      }
    }
  }
  // Another format's file (or an empty one) gives no vertex: nothing was read.
  if (nv == 0 || !meshread_NodesOk(corners.Data(), corners.Size(), nv)) return kMeshFormatFail;
  for (size_t e = 0, at = 0; e < shapes.Size(); ++e) {
    const int shape = shapes[e];
    vis_ConnectSetTopology(p, int(e + 1), shape, shape == 0 ? 1 : 2, 0, 0);
    vis_ConnectSetElemNode(p, int(e + 1), &corners[at]);
    at += size_t(shape) + 1;
  }
  const int nn = int(normals.Size() / 3);
  for (size_t t = 0; nn > 0 && t < trinormals.Size() / 4; ++t) {
    double nine[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 3; ++c) {
      const int k = trinormals[t * 4 + 1 + size_t(c)];
      // A corner without a normal, or with one not read, gets the zero vector.
      if (k >= 1 && k <= nn)
        for (int d = 0; d < 3; ++d) nine[c * 3 + d] = normals[size_t(k - 1) * 3 + size_t(d)];
    }
    meshread_FaceNormals(p, trinormals[t * 4], nine);
  }
  return kMeshRead;
}

// ---- Points and faces, .noboite, triangle surface, .node/.ele -----------------

int meshread_PointsFaces(vis_Connect* p, const char* path)
{
  Buf<char> name, data;
  if (!JoinName(path, ".points", &name) || !meshread_Load(name.Data(), &data)) return kMeshFileFail;
  meshread_Empty(p);
  MeshLines lines{data.Data(), data.Data() + data.Size()};
  MeshScan line;
  int n = 0;
  if (!lines.NextData(&line, false) || !line.Int(&n) || n < 0) return kMeshFormatFail;
  const int npoint = n;
  for (int i = 1; i <= n; ++i) {
    double v[3];
    int skip = 0;
    if (!lines.NextData(&line, false) || !line.Vec3(v) || !line.Int(&skip)) return kMeshFormatFail;
    const float xf[3] = {float(v[0]), float(v[1]), float(v[2])};
    vis_ConnectSetCoords(p, i, xf);
  }
  if (!JoinName(path, ".faces", &name) || !meshread_Load(name.Data(), &data)) return kMeshFileFail;
  lines = MeshLines{data.Data(), data.Data() + data.Size()};
  if (!lines.NextData(&line, false) || !line.Int(&n) || n < 0) return kMeshFormatFail;
  for (int i = 1; i <= n; ++i) {
    int c = 0, nodes[4];
    if (!lines.NextData(&line, false) || !line.Int(&c)) return kMeshFormatFail;
    const int m = c == 3 ? 3 : 4;
    for (int k = 0; k < m; ++k)
      if (!line.Int(&nodes[k])) return kMeshFormatFail;
    if (!meshread_NodesOk(nodes, size_t(m), npoint)) return kMeshFormatFail;
    vis_ConnectSetTopology(p, i, m == 3 ? 2 : 3, 2, 0, 0);
    vis_ConnectSetElemNode(p, i, nodes);
  }
  return kMeshRead;
}

// Values of a ".noboite" stream: up to 20 from each line, a new line when a
// line's values are used up.
struct MeshStream {
  MeshLines* lines;
  MeshScan line{nullptr, nullptr};
  int taken = 20;

  bool Int(int* v)
  {
    for (;;) {
      if (taken < 20 && line.Int(v)) return ++taken, true;
      if (!lines->Next(&line)) return false;
      taken = 0;
    }
  }
  bool Dbl(double* v)
  {
    for (;;) {
      if (taken < 20 && line.Dbl(v)) return ++taken, true;
      if (!lines->Next(&line)) return false;
      taken = 0;
    }
  }
};

int meshread_Noboite(vis_Connect* p, const char* path)
{
  Buf<char> name, data;
  if (!JoinName(path, ".noboite", &name) || !meshread_Load(name.Data(), &data))
    return kMeshFileFail;
  meshread_Empty(p);
  MeshLines lines{data.Data(), data.Data() + data.Size()};
  MeshScan line;
  int ne = 0, np = 0, skip = 0;
  if (!lines.NextData(&line, false) || !line.Int(&ne) || !line.Int(&np) || !line.Int(&skip))
    return kMeshFormatFail;
  // The tetrahedra come before the nodes they name: they are set once the
  // nodes are read and each corner is found among them.
  MeshStream ints{&lines};
  Buf<int> tets;
  for (int q = 1; q <= ne; ++q)
    for (int k = 0; k < 4; ++k) {
      int v = 0;
      if (!ints.Int(&v) || !tets.Push(v)) return kMeshFormatFail;
    }
  MeshStream reals{&lines};  // starts on the next line
  for (int q = 1; q <= np; ++q) {
    double v[3];
    for (double& d : v)
      if (!reals.Dbl(&d)) return kMeshFormatFail;
    const float xf[3] = {float(v[0]), float(v[1]), float(v[2])};
    vis_ConnectSetCoords(p, q, xf);
  }
  if (!meshread_NodesOk(tets.Data(), tets.Size(), np)) return kMeshFormatFail;
  for (int q = 1; q <= ne; ++q) {
    vis_ConnectSetTopology(p, q, 4, 2, 0, 0);
    vis_ConnectSetElemNode(p, q, &tets[size_t(q - 1) * 4]);
  }
  return kMeshRead;
}

int meshread_TriSurface(vis_Connect* p, const char* path)
{
  Buf<char> data;
  if (!meshread_Load(path, &data)) return kMeshFileFail;
  MeshScan in{data.Data(), data.Data() + data.Size()};
  int h[7] = {0, 0, 0, 0, 0, 0, 0};
  if (!in.Int(&h[0]) || h[0] != 1) return kMeshFileFail;
  for (int k = 1; k < 7; ++k)
    if (!in.Int(&h[k])) return kMeshFormatFail;
  const int ne = h[1], nn = h[2], version = h[3];
  meshread_Empty(p);
  // The header's line end takes the white space after it; then two lines
  // (three from version 216 on) are skipped.
  in.SkipSpace();
  MeshLines lines{in.p, in.end};
  MeshScan skipped;
  for (int k = 0; k < (version >= 216 ? 3 : 2); ++k)
    if (!lines.Next(&skipped)) return kMeshFormatFail;
  in.p = lines.p;
  const size_t size = data.Size();
  for (int i = 0; i < nn; ++i) {
    int id = 0, dropi = 0;
    double x[3], dropd;
    if (!in.Int(&id) || !in.Vec3(x) || !in.Int(&dropi) || !in.Dbl(&dropd)) return kMeshFormatFail;
    if (!meshread_IdOk(id, size)) return kMeshFormatFail;
    vis_ConnectSetCoordsdv(p, id, x);
  }
  for (int width = 3; width <= 4; ++width) {
    if (width == 4 && version < 212) break;
    for (;;) {
      int r[4];
      for (int k = 0; k < width; ++k)
        if (!in.Int(&r[k])) return kMeshFormatFail;
      if (r[0] == 0) break;
    }
  }
  int numnode = 0;
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  for (int i = 0; i < ne; ++i) {
    int r[7];
    for (int& v : r)
      if (!in.Int(&v)) return kMeshFormatFail;
    if (!meshread_IdOk(r[0], size) || !meshread_NodesOk(r + 1, 3, numnode)) return kMeshFormatFail;
    vis_ConnectSetTopology(p, r[0], 2, 2, 0, 0);
    vis_ConnectSetElemNode(p, r[0], r + 1);
  }
  for (;;) {
    int id = 0;
    double nine[9];
    if (!in.Int(&id)) return kMeshFormatFail;
    if (id == 0) break;
    for (double& d : nine)
      if (!in.Dbl(&d)) return kMeshFormatFail;
    meshread_FaceNormals(p, id, nine);
  }
  return kMeshRead;
}

// The ".ele" companion of a ".node" file: only a ".node" at the end of the
// name is replaced, so "run.node.d/m.node" gives "run.node.d/m.ele".
bool meshread_EleName(const char* path, Buf<char>* out)
{
  const size_t n = std::strlen(path);
  if (n < 5 || std::strcmp(path + n - 5, ".node") != 0 || !out->Resize(n)) return false;
  std::memcpy(out->Data(), path, n - 5);
  std::memcpy(out->Data() + n - 5, ".ele", 5);
  return true;
}

int meshread_NodeEle(vis_Connect* p, const char* path)
{
  Buf<char> data;
  if (!meshread_Load(path, &data)) return kMeshFileFail;
  MeshLines lines{data.Data(), data.Data() + data.Size()};
  MeshScan line;
  int h[4];
  if (!lines.NextData(&line, true) || !line.Int(&h[0]) || !line.Int(&h[1]) || !line.Int(&h[2]) ||
      !line.Int(&h[3]))
    return kMeshFileFail;
  const int dim = h[1];
  if (dim != 2 && dim != 3) return kMeshFormatFail;
  meshread_Empty(p);
  while (lines.NextData(&line, true)) {
    int id = 0;
    double x[3] = {0, 0, 0};
    if (!line.Int(&id) || !line.Dbl(&x[0]) || !line.Dbl(&x[1]) || (dim == 3 && !line.Dbl(&x[2])))
      return kMeshFormatFail;
    if (!meshread_IdOk(id, data.Size())) return kMeshFormatFail;
    const float xf[3] = {float(x[0]), float(x[1]), float(x[2])};
    vis_ConnectSetCoords(p, id, xf);
  }

  Buf<char> name;
  if (!meshread_EleName(path, &name) || !meshread_Load(name.Data(), &data)) return kMeshFileFail;
  lines = MeshLines{data.Data(), data.Data() + data.Size()};
  int count = 0, per = 0, attrs = 0;
  if (!lines.NextData(&line, true) || !line.Int(&count) || !line.Int(&per) || !line.Int(&attrs))
    return kMeshFormatFail;
  if (per != 3 && per != 4 && per != 6) return kMeshFormatFail;
  const int shape = per == 4 ? 4 : 2, order = per == 6 ? 3 : 2;
  int numnode = 0;
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  while (lines.NextData(&line, true)) {
    int id = 0, v[6];
    if (!line.Int(&id)) return kMeshFormatFail;
    for (int k = 0; k < per; ++k)
      if (!line.Int(&v[k])) return kMeshFormatFail;
    if (!meshread_IdOk(id, data.Size()) || !meshread_NodesOk(v, size_t(per), numnode))
      return kMeshFormatFail;
    // Six nodes come as three corners, then the mid-side nodes opposite the
    // first, second and third corner; the kit lists the triangle row by row.
    const int six[6] = {v[0], v[5], v[1], v[4], v[3], v[2]};
    vis_ConnectSetTopology(p, id, shape, order, order, order);
    vis_ConnectSetElemNode(p, id, per == 6 ? six : v);
  }
  return kMeshRead;
}

}  // namespace

void vis_ConnectRead(vis_Connect* p, int type, const char* path)
{
  const char* fn = "vis_ConnectRead";
  int state = kMeshRead;
  switch (type) {
    case -1:
    case -2:
      state = meshread_Native(p, path, type == -1);
      break;
    case -4:
    case -5:
      state = meshread_Stl(p, path, type == -4);
      break;
    case -6:
      state = meshread_Obj(p, path);
      break;
    case -10:
      state = meshread_PointsFaces(p, path);
      break;
    case -11:
      state = meshread_Noboite(p, path);
      break;
    case -19:
      state = meshread_TriSurface(p, path);
      break;
    case -20:
      state = meshread_NodeEle(p, path);
      break;
    default:
      return vis_connect::Fail(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
  if (state == kMeshFileFail) vis_connect::Fail(p, fn, SYS_ERROR_FILE, "%s", "");
  if (state == kMeshFormatFail) vis_connect::Fail(p, fn, SYS_ERROR_FORMAT, "%s", "");
}
