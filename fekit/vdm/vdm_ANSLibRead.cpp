// Result values of an ANSYS result file, read on request from the records
// a dataset's entry names. Nothing is kept between calls: each read seeks
// and reads its records again.
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_State.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A whole nodal dataset of at least this many bytes is written past the
// caches: it is larger than a core's share of them.
constexpr int64_t kAnsStreamBytes = int64_t(8) << 20;

// Node indices of the file's internal node numbers (1-based; 0 for none).
// Every nodal record looks up each of its nodes: the table is made once per
// open file (when memory allows; else each lookup goes on its own) and taken
// once per read.
class AnsNodeIndex {
 public:
  explicit AnsNodeIndex(vdm_ANSLib* lib)
      : m_lib(lib),
        m_count(lib->numnodrec),
        m_slots(vdm_ANSLib_SlotTable(&lib->nodeslots, lib->nodlist, lib->nodeids,
                                     lib->frame.numnode, lib->numnodrec))
  {}
  // The table itself (internal numbers 1 .. the record count), or null.
  const int* Table() const { return m_slots; }
  int Of(int internal) const
  {
    if (m_slots) return internal >= 1 && internal <= m_count ? m_slots[internal] : 0;
    return vdm_ANSLib_IndexOf(m_lib->nodlist, m_lib->nodeids, m_lib->frame.numnode, internal);
  }

 private:
  vdm_ANSLib* m_lib;
  int m_count;
  const int* m_slots;
};

// Whether values of nrow rows may need turning at some node.
bool AnsNodalRotates(const vdm_ANSLib* lib, int nrow)
{
  return lib->noderot && lib->noderotgroup && (nrow == 3 || nrow == 6);
}

// Whether node n (an index of the model) has a system of its own; asked for
// every node a record gives, so it is a bit test.
bool AnsNodeRotated(const vdm_ANSLib* lib, int n)
{
  return n >= 1 && n <= lib->frame.numnode && vis_GroupTestIndexBit(lib->noderotgroup, n);
}

// A node dataset's entry: its record, set, DOF run, reading mode, parts
// and the set's DOFs per node. False for an entry no read can serve.
struct AnsNodeEntry {
  int32_t pos[2] = {};
  int set = 0, first = 0, count = 0, mode = 0, parts = 1, ndof = 0;
};

bool AnsNodeEntryGet(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, AnsNodeEntry* en)
{
  int slot = 0, flag = 0;
  vdm_ANSLibioEntryGet(entry, en->pos, &en->set, &slot, &en->first, &en->count, &en->mode);
  vdm_ANSLibioEntryGetFlag(entry, &flag);
  en->parts = flag == 5 ? 2 : 1;
  if (en->set < 0 || en->set >= lib->maxsets || nrow <= 0 || en->first < 0 || en->count < 0)
    return false;
  en->ndof = lib->setlen[en->set];
  if (en->ndof <= 0) en->ndof = lib->numdof;
  return en->ndof > 0;
}

// A value of a record read in pieces as a float: magnitudes out of the
// range results keep read as 0.
inline float AnsFlushedFloat(double v)
{
  const double a = std::fabs(v);
  return a > VDM_ANSLIBIO_FLUSHHIGH || a < VDM_ANSLIBIO_FLUSHLOW ? 0.0f : float(v);
}

// Row values v of one node into out, the row's c-th value at out[Parts * c]:
// the first ncopy converted, the rest up to nrow zero.
template <int Parts>
inline void AnsPutRow(float* out, const double* v, int ncopy, int nrow)
{
  int c = 0;
  for (; c < ncopy; ++c) out[Parts * c] = AnsFlushedFloat(v[c]);
  for (; c < nrow; ++c) out[Parts * c] = 0.0f;
}

// Whether every node of the model has exactly one internal number (worked
// out once per open file from the table of node indices, with whether
// internal number u is node u throughout: 2).
bool AnsNodeSlotsOnce(vdm_ANSLib* lib, const int* slots)
{
  if (lib->nodeslotsonce < 0) {
    const int nn = lib->frame.numnode;
    int once = 0;
    if (slots && lib->numnodrec == nn) {
      std::vector<unsigned char> seen;
      try {
        seen.assign(size_t(nn) + 1, 0);
      } catch (const std::bad_alloc&) {
        return false;
      }
      once = 2;
      for (int u = 1; u <= nn && once; ++u) {
        const int n = slots[u];
        if (n < 1 || n > nn || seen[size_t(n)])
          once = 0;
        else
          seen[size_t(n)] = 1;
        if (once && n != u) once = 1;
      }
    }
    lib->nodeslotsonce = once;
  }
  return lib->nodeslotsonce >= 1;
}

// Rows of k nodes in order into out (a node's row every Parts * Nrow
// floats, its c-th value at Parts * c) from v (a node every ndof
// doubles): the first Ncopy converted, the rest zero.
template <int Parts, int Ncopy, int Nrow>
void AnsPutRowsOf(float* out, const double* v, int64_t k, int ndof)
{
  for (int64_t u = 0; u < k; ++u, v += ndof, out += Parts * Nrow) {
    for (int c = 0; c < Ncopy; ++c) out[Parts * c] = AnsFlushedFloat(v[c]);
    for (int c = Ncopy; c < Nrow; ++c) out[Parts * c] = 0.0f;
  }
}

// The same for any row shape, the common ones without a call per node
// (Parts 2: part p of each row of complex pairs, every other float).
template <int Parts>
void AnsPutRowsShaped(float* out, const double* v, int64_t k, int ndof, int ncopy, int nrow)
{
  if (ncopy == 3 && nrow == 6)
    AnsPutRowsOf<Parts, 3, 6>(out, v, k, ndof);
  else if (ncopy == 3 && nrow == 3)
    AnsPutRowsOf<Parts, 3, 3>(out, v, k, ndof);
  else if (ncopy == 6 && nrow == 6)
    AnsPutRowsOf<Parts, 6, 6>(out, v, k, ndof);
  else if (ncopy == 1 && nrow == 1)
    AnsPutRowsOf<Parts, 1, 1>(out, v, k, ndof);
  else
    for (int64_t u = 0; u < k; ++u)
      AnsPutRow<Parts>(out + u * Parts * nrow, v + u * ndof, ncopy, nrow);
}

#if defined(__SSE2__)
// Two doubles with magnitudes out of range zeroed, as floats in the low half.
inline __m128 AnsFlushedPair(const double* v)
{
  const __m128d x = _mm_loadu_pd(v);
  const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
  const __m128d out = _mm_or_pd(_mm_cmpgt_pd(a, _mm_set1_pd(VDM_ANSLIBIO_FLUSHHIGH)),
                                _mm_cmplt_pd(a, _mm_set1_pd(VDM_ANSLIBIO_FLUSHLOW)));
  return _mm_cvtpd_ps(_mm_andnot_pd(out, x));
}

// Four floats to p; streamed past the caches (p then 16-byte aligned) where
// the dataset is larger than they hold and would only push out what the
// caller uses next.
inline void AnsPutFour(float* p, __m128 v, bool stream)
{
  if (stream)
    _mm_stream_ps(p, v);
  else
    _mm_storeu_ps(p, v);
}
#endif

// Rows of one part, whole runs of pairs at a time where the shape allows,
// streamed where `stream` says so and out allows.
void AnsPutRowsPlain(float* out, const double* v, int64_t k, int ndof, int ncopy, int nrow,
                     bool stream)
{
#if defined(__SSE2__)
  stream = stream && (reinterpret_cast<uintptr_t>(out) & 15) == 0;
  if (ncopy == nrow && ndof == nrow) {
    // Rows end to end: the values in one run.
    const int64_t n = k * nrow;
    int64_t i = 0;
    for (; i + 4 <= n; i += 4)
      AnsPutFour(out + i, _mm_movelh_ps(AnsFlushedPair(v + i), AnsFlushedPair(v + i + 2)), stream);
    for (; i < n; ++i) out[i] = AnsFlushedFloat(v[i]);
    return;
  }
  if (ncopy == 3 && nrow == 6 && ndof == 3) {
    // Two nodes' six values into their twelve floats, three of each zero.
    const __m128 zero = _mm_setzero_ps();
    const __m128 lane0 = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0, -1));
    int64_t u = 0;
    for (; u + 2 <= k; u += 2, v += 6, out += 12) {
      const __m128 a = AnsFlushedPair(v);      // x0 y0
      const __m128 b = AnsFlushedPair(v + 2);  // z0 x1
      const __m128 c = AnsFlushedPair(v + 4);  // y1 z1
      AnsPutFour(out, _mm_movelh_ps(a, _mm_and_ps(b, lane0)), stream);
      AnsPutFour(out + 4,
                 _mm_shuffle_ps(zero, _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 0, 1, 1)),
                                _MM_SHUFFLE(2, 0, 0, 0)),
                 stream);
      AnsPutFour(out + 8, _mm_move_ss(zero, _mm_shuffle_ps(c, c, _MM_SHUFFLE(1, 1, 1, 1))), stream);
    }
    if (u < k) AnsPutRowsOf<1, 3, 6>(out, v, k - u, ndof);
    return;
  }
#else
  (void)stream;
#endif
  AnsPutRowsShaped<1>(out, v, k, ndof, ncopy, nrow);
}

// Places the values of node lists (reactions, applied forces) that give a
// node's values one by one: a node's entry is cleared when the node first
// comes in a part, selected reads pack entries in the order the file
// gives the nodes, and every touched node is turned to global axes once
// its part is read.
class AnsNodePlacer {
 public:
  AnsNodePlacer(vdm_ANSLib* lib, int nrow, int parts, int64_t capacity, int nument, const int* ids,
                float* data, int64_t* offsets)
      : m_lib(lib),
        m_nrow(nrow),
        m_parts(parts),
        m_stride(int64_t(parts) * nrow),
        m_capacity(capacity),
        m_nument(nument),
        m_data(data),
        m_offsets(offsets)
  {
    const int numnode = lib->frame.numnode;
    try {
      m_at.assign(size_t(numnode) + 1, -1);
      m_stamp.assign(size_t(numnode) + 1, 0);
      if (nument > 0) {
        m_request.assign(size_t(numnode) + 1, 0);
        vdm_ANSLib_RequestTable(numnode, nument, ids, m_request.data(), offsets);
      }
      m_ok = true;
    } catch (const std::bad_alloc&) {
      m_ok = false;
    }
  }
  bool Ok() const { return m_ok; }
  // Where row 0 of part p of node n goes; -1 for a node not placed.
  int64_t Start(int n, int p)
  {
    if (n < 1 || n > m_lib->frame.numnode) return -1;
    if (m_stamp[size_t(n)] == p + 1) return m_at[size_t(n)];
    m_stamp[size_t(n)] = p + 1;
    int64_t t = -1;
    if (m_nument > 0) {
      const int k = m_request[size_t(n)];
      if (k) {
        if (m_offsets[k - 1] < 0 && m_running + m_stride <= m_capacity) {
          m_offsets[k - 1] = m_running;
          m_running += m_stride;
        }
        t = m_offsets[k - 1];
      }
    } else {
      t = int64_t(n - 1) * m_stride;
      if (t + m_stride > m_capacity) t = -1;
    }
    m_at[size_t(n)] = t;
    if (t < 0) return -1;
    for (int c = 0; c < m_nrow; ++c) m_data[t + p + int64_t(m_parts) * c] = 0.0f;
    m_touched.push_back(n);
    return t;
  }
  void Put(int64_t t, int p, int c, double v)
  {
    if (t >= 0 && c >= 0 && c < m_nrow) m_data[t + p + int64_t(m_parts) * c] = float(v);
  }
  void EndPart(int p)
  {
    for (int n : m_touched)
      vdm_ANSLib_RotateNodal(m_lib, n, m_nrow, p, m_parts, &m_data[m_at[size_t(n)]]);
    m_touched.clear();
  }
  void End()
  {
    if (m_nument > 0) m_offsets[m_nument] = m_running;
  }

 private:
  vdm_ANSLib* m_lib;
  int m_nrow, m_parts;
  int64_t m_stride, m_capacity;
  int m_nument;
  float* m_data;
  int64_t* m_offsets;
  bool m_ok = false;
  int64_t m_running = 0;
  std::vector<int64_t> m_at;
  std::vector<int> m_stamp, m_request, m_touched;
};

}  // namespace

extern "C" {

int vdm_ANSLib_IndexOf(vis_IdTran* list, vis_IdTran* ids, int count, int internal)
{
  int listed = 0;
  vis_IdTranInq(list, &listed);
  if (internal < 1 || internal > listed) return 0;
  int id = 0, index = 0;
  vis_IdTranGetId(list, internal, &id);
  if (id <= 0) return 0;
  vis_IdTranIndex(ids, id, &index);
  return index >= 1 && index <= count ? index : 0;
}

const int* vdm_ANSLib_SlotTable(int** slots, vis_IdTran* list, vis_IdTran* ids, int count, int n)
{
  if (*slots || n <= 0) return *slots;
  int* t = static_cast<int*>(std::malloc((size_t(n) + 1) * sizeof(int)));
  if (!t) return nullptr;
  t[0] = 0;
  for (int u = 1; u <= n; ++u) t[u] = vdm_ANSLib_IndexOf(list, ids, count, u);
  *slots = t;
  return t;
}

// A request table: entry i holds k + 1 for the first request k of index
// i (1..count), else 0; the requests' offsets start at -1.
void vdm_ANSLib_RequestTable(int count, int nument, const int* ids, int* table, int64_t* offsets)
{
  for (int k = 0; k < nument; ++k) {
    offsets[k] = -1;
    if (ids[k] >= 1 && ids[k] <= count && !table[ids[k]]) table[ids[k]] = k + 1;
  }
}

void vdm_ANSLib_RotateNodal(vdm_ANSLib* lib, int node, int nvalues, int part, int parts,
                            float* entry)
{
  if (!AnsNodalRotates(lib, nvalues) || !AnsNodeRotated(lib, node)) return;
  float a[3] = {};
  vis_StateData(lib->noderot, 1, &node, a);
  const double angles[3] = {a[0], a[1], a[2]};
  double m[9];
  int flag = 0;
  vis_RotAnglesToMatdv(m, lib->elemdim == 2 ? 1 : 3, angles, &flag);
  if (!flag) return;
  // Values in the node's system to global ones: the transpose applied.
  for (int b = 0; b < nvalues; b += 3) {
    float* v[3];
    for (int i = 0; i < 3; ++i) v[i] = &entry[part + parts * (b + i)];
    const double x[3] = {*v[0], *v[1], *v[2]};
    for (int j = 0; j < 3; ++j) *v[j] = float(m[j] * x[0] + m[3 + j] * x[1] + m[6 + j] * x[2]);
  }
}

void vdm_ANSLib_ReadNodal(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, int64_t lrec,
                          int nument, const int* ids, float* data, int64_t* offsets,
                          int64_t fillwords, int undef)
{
  AnsNodeEntry en;
  const bool served = AnsNodeEntryGet(lib, entry, nrow, &en);
  const int32_t* pos = en.pos;
  const int set = en.set, first = en.first, count = en.count, mode = en.mode, parts = en.parts;
  const int ndof = en.ndof;
  const int numnode = lib->frame.numnode;
  const int ncopy = count < nrow ? count : nrow;
  const int64_t stride = int64_t(parts) * nrow;
  // A complex dataset's record length counts value pairs.
  const int64_t capacity = lrec * parts;
  // Whether this read fills what no record gives (a whole read; the caller
  // fills before a selected one).
  const bool fills = nument <= 0 && fillwords > 0;
  const unsigned char fill = undef ? 0xff : 0;
  if (!served || first + ncopy > ndof) {
    if (fills) std::memset(data, fill, size_t(fillwords) * sizeof(float));
    return;
  }
  const AnsNodeIndex index(lib);
  const int* slots = index.Table();
  // Part p of the entry at t set to the fill.
  auto fillAt = [&](int64_t t, int p) {
    for (int c = 0; c < nrow; ++c) {
      const int64_t w = t + p + int64_t(parts) * c;
      if (w < fillwords) std::memset(&data[w], fill, sizeof(float));
    }
  };
  // Part p of the nodes of internal numbers from .. the record count.
  auto fillFrom = [&](int p, int64_t from) {
    for (int64_t u = from; u <= lib->numnodrec; ++u)
      if (slots[u]) fillAt(int64_t(slots[u] - 1) * stride, p);
  };
  // What is filled: where every node of the model has one internal number
  // and room, by internal numbers (whatever a part's record does not give);
  // else by marks of the parts each node was given, set as they come.
  // Without room for the marks everything is filled first.
  const bool complete =
      fills && slots && AnsNodeSlotsOnce(lib, slots) && int64_t(numnode) * stride <= capacity;
  std::vector<unsigned char> given;
  if (fills && !complete) {
    try {
      given.assign(size_t(numnode) + 1, 0);
    } catch (const std::bad_alloc&) {
      std::memset(data, fill, size_t(fillwords) * sizeof(float));
    }
  }
  const bool marks = !given.empty();
  if (complete && int64_t(numnode) * stride < fillwords)
    std::memset(&data[int64_t(numnode) * stride], fill,
                size_t(fillwords - int64_t(numnode) * stride) * sizeof(float));
  // A selected read: where each node was asked for (0 when not).
  int* request = nullptr;
  if (nument > 0) {
    request = static_cast<int*>(std::calloc(size_t(numnode) + 1, sizeof(int)));
    if (!request) return;
    vdm_ANSLib_RequestTable(numnode, nument, ids, request, offsets);
  }
  static const int32_t zero[2] = {0, 0};
  const bool rotates = AnsNodalRotates(lib, nrow);
  int64_t running = 0;
  // The node of internal number `internal` from its values v, in part p.
  auto place = [&](int p, int internal, const double* v) {
    const int n = index.Of(internal);
    if (!n) return;
    int64_t t = 0;
    if (request) {
      const int k = request[n];
      if (!k) return;
      if (p == 0) {
        if (running + stride > capacity) return;
        offsets[k - 1] = running;
        running += stride;
      }
      if (offsets[k - 1] < 0) return;
      t = offsets[k - 1];
    } else {
      t = int64_t(n - 1) * stride;
      if (t + stride > capacity) return;
    }
    float* out = &data[t + p];
    for (int c = 0; c < ncopy; ++c) out[int64_t(parts) * c] = float(v[c]);
    for (int c = ncopy; c < nrow; ++c) out[int64_t(parts) * c] = 0.0f;
    if (marks) given[size_t(n)] |= static_cast<unsigned char>(1u << p);
    if (rotates && AnsNodeRotated(lib, n)) vdm_ANSLib_RotateNodal(lib, n, nrow, p, parts, &data[t]);
  };
  // A whole read of a record of every node in plain doubles goes in pieces
  // that stay in the cache while their values are placed.
  const int piecenodes = ndof < 4096 ? 4096 / ndof * 8 : 1;
  for (int p = 0; p < parts; ++p) {
    if (set + p >= lib->maxsets) {
      if (complete) fillFrom(p, 1);
      continue;
    }
    const int32_t* setbase = &lib->setptr[2 * (set + p)];
    vdm_ANSLibioSetBases(lib->io, zero, zero);
    int64_t m = 0;
    if (fills && vdm_ANSLib_BeginRealPieces(lib, pos, setbase, &m) &&
        (m >= int64_t(ndof) * lib->numnodrec || mode != -1)) {
      int64_t nvals = m / ndof;
      if (nvals > lib->numnodrec) nvals = lib->numnodrec;
      const unsigned char bit = static_cast<unsigned char>(1u << p);
      // Turned once the part is placed where the marks or the count tell
      // which nodes it gave; rotated nodes are few.
      const bool later = rotates && (marks || (complete && nvals == lib->numnodrec));
      bool ok = true;
      // Nodes in the record's order: each piece's rows go in one run.
      const bool inorder = complete && lib->nodeslotsonce == 2 && (!rotates || later);
      const bool stream = inorder && nvals * stride * int64_t(sizeof(float)) >= kAnsStreamBytes;
      for (int64_t u0 = 0; ok && u0 < nvals; u0 += piecenodes) {
        const int64_t k = nvals - u0 < piecenodes ? nvals - u0 : piecenodes;
        ok = vdm_ANSLib_ReadRealPiece(lib, int(k * ndof)) == 0;
        if (!ok) break;
        const double* v = lib->dbl + first;
        if (inorder) {
          if (parts == 1)
            AnsPutRowsPlain(data + u0 * stride, v, k, ndof, ncopy, nrow, stream);
          else
            AnsPutRowsShaped<2>(data + u0 * stride + p, v, k, ndof, ncopy, nrow);
          continue;
        }
        for (int64_t u = 0; u < k; ++u, v += ndof) {
          const int internal = int(u0 + u + 1);
          const int n = slots ? slots[internal] : index.Of(internal);
          const int64_t t = int64_t(n - 1) * stride;
          if (!n || t + stride > capacity) continue;
          if (parts == 1)
            AnsPutRow<1>(data + t, v, ncopy, nrow);
          else
            AnsPutRow<2>(data + t + p, v, ncopy, nrow);
          if (marks) given[size_t(n)] |= bit;
          if (rotates && !later && AnsNodeRotated(lib, n))
            vdm_ANSLib_RotateNodal(lib, n, nrow, p, parts, &data[t]);
        }
      }
#if defined(__SSE2__)
      if (stream) _mm_sfence();
#endif
      // A record cut short gives this part nothing.
      if (ok && later) {
        vis_GroupInitIter(lib->noderotgroup);
        for (;;) {
          int n = 0, member = 0;
          vis_GroupNextIter(lib->noderotgroup, &n, &member);
          if (n <= 0) break;
          if (n <= numnode && (!marks || (given[size_t(n)] & bit)))
            vdm_ANSLib_RotateNodal(lib, n, nrow, p, parts, &data[int64_t(n - 1) * stride]);
        }
      }
      if (complete) {
        fillFrom(p, ok ? nvals + 1 : 1);
      } else if (!ok && marks) {
        for (unsigned char& g : given) g = static_cast<unsigned char>(g & ~bit);
      } else if (!ok) {
        for (int64_t u = 1; u <= nvals; ++u) {
          const int n = index.Of(int(u));
          if (n && int64_t(n) * stride <= capacity) fillAt(int64_t(n - 1) * stride, p);
        }
      }
      continue;
    }
    // Any other record is read whole; the part given by internal numbers is
    // filled before it is placed.
    if (complete) fillFrom(p, 1);
    int mm = 0;
    if (vdm_ANSLib_ReadReals(lib, pos, setbase, &mm) != 0) continue;
    int64_t nvals = mm / ndof;
    if (nvals > lib->numnodrec) nvals = lib->numnodrec;
    // A record of some nodes only lists their internal numbers next.
    const bool partial = int64_t(mm) < int64_t(ndof) * lib->numnodrec && mode == -1;
    if (partial) {
      int32_t next[2];
      vdm_ANSLib_NextRecord(lib, pos, next);
      int got = 0;
      if (vdm_ANSLib_ReadInts(lib, next, setbase, &got) != 0) continue;
      if (got < nvals) nvals = got;
    }
    for (int64_t u = 0; u < nvals; ++u)
      place(p, partial ? lib->hdr[u] : int(u + 1), &lib->dbl[u * ndof + first]);
  }
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  if (request) offsets[nument] = running;
  std::free(request);
  if (!marks) return;
  // The fill of every entry part no record gave, and of the room past the nodes.
  const unsigned char all = static_cast<unsigned char>((1u << parts) - 1);
  for (int n = 1; n <= numnode; ++n) {
    if (given[size_t(n)] == all) continue;
    const int64_t t = int64_t(n - 1) * stride;
    if (t >= fillwords) break;
    for (int p = 0; p < parts; ++p)
      if (!(given[size_t(n)] & (1u << p))) fillAt(t, p);
  }
  const int64_t end = int64_t(numnode) * stride;
  if (end < fillwords)
    std::memset(&data[end > 0 ? end : 0], fill,
                size_t(fillwords - (end > 0 ? end : 0)) * sizeof(float));
}

void vdm_ANSLib_ReadReactions(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, int64_t lrec,
                              int nument, const int* ids, float* data, int64_t* offsets)
{
  AnsNodeEntry en;
  if (!AnsNodeEntryGet(lib, entry, nrow, &en)) return;
  const int32_t* pos = en.pos;
  const int set = en.set, first = en.first, count = en.count, parts = en.parts, ndof = en.ndof;
  AnsNodePlacer place(lib, nrow, parts, lrec * parts, nument, ids, data, offsets);
  if (!place.Ok()) return;
  static const int32_t zero[2] = {0, 0};
  // From release 13.0 each index is a 64-bit pair, low word first.
  const int width = lib->release >= 130 ? 2 : 1;
  const AnsNodeIndex nodes(lib);
  std::vector<int64_t> index;
  for (int p = 0; p < parts && set + p < lib->maxsets; ++p) {
    const int32_t* setbase = &lib->setptr[2 * (set + p)];
    vdm_ANSLibioSetBases(lib->io, zero, zero);
    int n = 0;
    if (vdm_ANSLib_ReadInts(lib, pos, setbase, &n) != 0) continue;
    int32_t next[2];
    vdm_ANSLib_NextRecord(lib, pos, next);
    try {
      index.resize(size_t(n / width));
    } catch (const std::bad_alloc&) {
      break;
    }
    for (size_t u = 0; u < index.size(); ++u)
      index[u] = width == 2 ? int64_t(uint32_t(lib->hdr[2 * u])) |
                                  int64_t(lib->hdr[2 * u + 1]) * (int64_t(1) << 32)
                            : int64_t(lib->hdr[u]);
    int m = 0;
    if (vdm_ANSLib_ReadReals(lib, next, setbase, &m) != 0) m = 0;
    for (int64_t u = 0; u < m && u < int64_t(index.size()); ++u) {
      const int64_t k = index[size_t(u)] - 1;
      if (k < 0) continue;
      const int64_t internal = k / ndof + 1;
      const int h = int(k % ndof);
      if (h < first || h >= first + count || internal > lib->numnodrec) continue;
      const int node = nodes.Of(int(internal));
      place.Put(place.Start(node, p), p, h - first, lib->dbl[u]);
    }
    place.EndPart(p);
  }
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  place.End();
}

void vdm_ANSLib_ReadForces(vdm_ANSLib* lib, vdm_ANSLibioEntry* entry, int nrow, int64_t lrec,
                           int nument, const int* ids, float* data, int64_t* offsets)
{
  AnsNodeEntry en;
  if (!AnsNodeEntryGet(lib, entry, nrow, &en)) return;
  const int32_t* pos = en.pos;
  AnsNodePlacer place(lib, nrow, 1, lrec, nument, ids, data, offsets);
  if (!place.Ok()) return;
  const int32_t* setbase = &lib->setptr[2 * en.set];
  int32_t bch[40];
  std::vector<int> nodes, dofs;
  std::vector<double> values;
  int got = 0;
  if (vdm_ANSLib_ReadBcHeader(lib, setbase, pos, bch) && bch[3] > 0 &&
      int64_t(bch[3]) <= lib->filebytes / 4) {
    try {
      nodes.resize(size_t(bch[3]));
      dofs.resize(size_t(bch[3]));
      values.resize(size_t(4) * size_t(bch[3]));
      got = vdm_ANSLib_ReadBcList(lib, setbase, pos, bch[3], bch[4], bch[5], bch[6], nodes.data(),
                                  dofs.data(), values.data());
    } catch (const std::bad_alloc&) {
      got = 0;
    }
  }
  for (int u = 0; u < got; ++u) {
    // One-valued datasets take the DOFs beyond the six of displacement,
    // the others those six.
    const int dof = dofs[size_t(u)];
    int c = -1;
    if (nrow == 1 && dof > 6) c = 0;
    if (nrow > 1 && dof >= 1 && dof <= 6) c = dof - 1;
    if (c < 0) continue;
    int node = 0;
    vis_IdTranIndex(lib->nodeids, nodes[size_t(u)], &node);
    place.Put(place.Start(node, 0), 0, c, values[size_t(4 * u)]);
  }
  place.EndPart(0);
  place.End();
}

}  // extern "C"
