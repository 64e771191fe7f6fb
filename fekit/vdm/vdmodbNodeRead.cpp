// Nodal, face, edge and whole-element results of an output database read into a dataset
// buffer: each output row of the catalogue entry is taken from the frame, its blocks of the
// kind's positions walked value by value, and every value laid at its entity's start word
// by the shared placement. Nothing is allocated per value; a "DELETED.E" block is turned
// into the kit's element status in a copy of its own.
#include "vdm/vdmodbNodeRead_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbBody_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbPlace_p.h"
#include "vdm/vdmodbRead_p.h"
#include "vdm/vdmodbSets_p.h"
#include "vdm/vdmodbKinds_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

constexpr int kNodeRdAtNodes = 1;
constexpr int kNodeRdAtFaces = 5;
constexpr int kNodeRdDisplacement = 1;
constexpr int kNodeRdSideEdge = 2, kNodeRdSideFace = 3;

// The arrays a block's values are taken from: the real array and, for interleaved complex
// storage, the imaginary one (NULL without); count values of width components each, and
// per label that many values.
template <typename T>
struct NodeRdArrays {
  const T* re = nullptr;
  const T* im = nullptr;
  std::size_t count = 0, width = 0, perLabel = 0;
};

template <typename T>
odbapi::Span<T> NodeRdValues(const odbapi::BulkBlock& b, bool conjugate);
template <>
odbapi::Span<float> NodeRdValues<float>(const odbapi::BulkBlock& b, bool conjugate)
{
  return conjugate ? b.conjugateData() : b.data();
}
template <>
odbapi::Span<double> NodeRdValues<double>(const odbapi::BulkBlock& b, bool conjugate)
{
  return conjugate ? b.conjugateDataDouble() : b.dataDouble();
}

// The block's arrays by the complex code (whole-element values always take the values
// and no imaginary part), over labels labels; false for a block that cannot be placed: no
// real array, width 0, or a value count that is not a whole number of values per label.
template <typename T>
bool NodeRdChoose(const odbapi::BulkBlock& b, int cplx, bool valuesOnly, std::size_t labels,
                  NodeRdArrays<T>* a)
{
  const bool conjugate = !valuesOnly && (cplx == 2 || cplx == 3 || cplx == 4 || cplx == 6);
  const odbapi::Span<T> re = NodeRdValues<T>(b, conjugate);
  const int w = b.width();
  if (re.empty() || w <= 0 || labels == 0) return false;
  const std::size_t width = std::size_t(w);
  if (re.size % width != 0) return false;
  const std::size_t count = re.size / width;
  if (count == 0 || count % labels != 0) return false;
  *a = NodeRdArrays<T>{};
  a->re = re.data;
  a->count = count;
  a->width = width;
  a->perLabel = count / labels;
  if (!valuesOnly && cplx == VDM_ODB_COMPLEX_INTERLEAVED) {
    // An imaginary array of another length is none: its imaginary words stay.
    const odbapi::Span<T> im = NodeRdValues<T>(b, true);
    if (im.size == re.size) a->im = im.data;
  }
  return true;
}

// A value counts as missing when a combining row reads it and all its components hold the
// lowest finite number of the block's precision, the database's mark of no value.
template <typename T>
bool NodeRdMissing(const NodeRdArrays<T>& a, std::size_t k, int combine)
{
  if (combine == 0) return false;
  const T lowest = std::numeric_limits<T>::lowest();
  for (std::size_t c = 0; c < a.width; ++c)
    if (a.re[k + c] != lowest) return false;
  return true;
}

// Value k of the block into the value set at start (checked by the caller to lie within
// the buffer). Inlined into the loops over a block's values, which it dominates.
template <typename T>
[[gnu::always_inline]] inline void NodeRdPlace(const vdm_odbRead& r, const vdm_odbOutputRow& row,
                                               const NodeRdArrays<T>& a, std::size_t k,
                                               int64_t start)
{
  float* f = r.dbl ? nullptr : static_cast<float*>(r.data) + start;
  double* d = r.dbl ? static_cast<double*>(r.data) + start : nullptr;
  if constexpr (sizeof(T) == sizeof(float))
    vdm_odbPlaceValues(a.re, a.im, int64_t(k), row.first, r.nrow, int(a.width), f, d, row.resultant,
                       row.combine, r.cplx);
  else
    vdm_odbPlaceValuesd(a.re, a.im, int64_t(k), row.first, r.nrow, int(a.width), f, d,
                        row.resultant, row.combine, r.cplx);
}

// The start word of a value set of words words of entity g: a whole read's taken here
// without a call per value; a column read's through vdm_odbEntityStart.
[[gnu::always_inline]] inline int64_t NodeRdStart(vdm_odbRead* r, int g, int64_t words)
{
  return r->ncols ? vdm_odbEntityStart(r, g, words) : vdm_odbWholeStart(*r, g, words);
}

// Labels mapped to global nodes a run at a time, into a table on the stack.
constexpr std::size_t kNodeRdRun = 512;

// Whether the n labels count up by one from the first, tested four at a time with no
// branch (the test costs about as much as the mapping it spares). Differences are taken
// modulo 2^32: a run that would wrap there ends past every label.
typedef uint32_t NodeRdLabels __attribute__((vector_size(16)));

bool NodeRdCountsUp(const int* lab, std::size_t n)
{
  const uint32_t l0 = uint32_t(lab[0]);
  NodeRdLabels want = {l0, l0 + 1, l0 + 2, l0 + 3}, off = {};
  const NodeRdLabels step = {4, 4, 4, 4};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4, want += step) {
    NodeRdLabels v;
    std::memcpy(&v, lab + i, sizeof v);
    off |= v ^ want;
  }
  uint32_t rest = off[0] | off[1] | off[2] | off[3];
  for (; i < n; ++i) rest |= uint32_t(lab[i]) ^ (l0 + uint32_t(i));
  return rest == 0;
}

// A block of one value per label stored straight into a whole read whose fill is left to
// it (node g's set at (g - 1) times the spacing): every word up to the end of the last set
// written holds its final value or zero, the words past it (r->filled on) are not written
// yet. A node beyond that mark gets its whole set at once, the words between the mark and
// it (nodes no value reaches) zeroed on the way; a node already behind the mark (a second
// block or output row over the same nodes) gets its values placed over what is there.
// Labels counting up by one, the common block, are taken a run at a time: one check of the
// run's first and last node against the record covers all of it, and each value is
// stored as whole 16-byte groups where the set has room for them.
template <typename T, typename U>
void NodeRdNodalFused(vdm_odbRead* r, const odbapi::Span<int> labels, const vdm_odbInstance* inst,
                      const NodeRdArrays<T>& a, int lead, int count)
{
  U* const base = static_cast<U*>(r->data);
  const int64_t words = r->words, capacity = r->capacity, nstarts = r->nstarts;
  const int64_t spacing = r->spacing;
  const int64_t label1 = inst->nodelabel1, numnode = inst->numnode, firstnode = inst->firstnode;
  const std::size_t width = a.width;
  int64_t filled = r->filled;
  const auto fillTo = [&](int64_t end) {
    if (end <= filled) return;
    std::fill(base + filled, base + end, U(0));
    filled = end;
  };
  // Whole groups need the block and the buffer in one precision, room for the groups in
  // the set, and values to read for them: the labels from wideEnd on have fewer left.
  constexpr int lanes = int(16 / sizeof(U));
  const int groups = (count + lanes - 1) / lanes;
  const bool wide = std::is_same_v<T, U> && count > 0 && lead + int64_t(groups) * lanes <= words;
  const std::size_t reach = std::size_t(groups) * lanes, total = a.count * width;
  const std::size_t wideEnd = wide && total >= reach ? (total - reach) / width + 1 : 0;
  const vdm_odbplace::PlaceWideMask<U> keep = vdm_odbplace::PlaceWideMaskOf<U>(count % lanes);
  for (std::size_t first = 0; first < labels.size; first += kNodeRdRun) {
    const std::size_t n = std::min(kNodeRdRun, labels.size - first);
    const int* lab = labels.data + first;
    const T* from = a.re + first * width;
    const bool run = NodeRdCountsUp(lab, n);
    const int64_t last = int64_t(lab[0]) + int64_t(n) - 1;
    const int64_t g0 = firstnode + (int64_t(lab[0]) - label1);
    const int64_t start0 = (g0 - 1) * spacing, end = start0 + int64_t(n - 1) * spacing + words;
    if (run && lab[0] >= label1 && last - label1 < numnode && g0 >= 1 &&
        g0 + int64_t(n) - 1 <= nstarts && start0 >= filled && end <= capacity) {
      fillTo(end);
      U* set = base + start0 + lead;
      std::size_t i = 0;
      if constexpr (std::is_same_v<T, U>)
        if (wide)
          for (const std::size_t m = std::min(n, wideEnd > first ? wideEnd - first : 0); i < m;
               ++i, set += spacing, from += width)
            vdm_odbplace::PlaceReplaceWide(set, from, count, keep);
      for (; i < n; ++i, set += spacing, from += width)
        vdm_odbplace::PlaceReplace(set, from, count);
      continue;
    }
    for (std::size_t i = 0; i < n; ++i, from += width) {
      const int64_t d = int64_t(lab[i]) - label1;
      if (d < 0 || d >= numnode || firstnode + d > nstarts) continue;
      const int64_t start = (firstnode + d - 1) * spacing;
      if (start < 0 || start + words > capacity) continue;
      fillTo(start + words);
      vdm_odbplace::PlaceReplace(base + start + lead, from, count);
    }
  }
  r->filled = filled;
}

// The values of one nodal block into a buffer of U: each at its node's start word. A row
// that replaces what is there and maps no resultants stores the components straight.
template <typename T, typename U>
void NodeRdNodalValues(vdm_odbRead* r, const vdm_odbOutputRow& row, const odbapi::BulkBlock& b,
                       const vdm_odbInstance* inst, const NodeRdArrays<T>& a)
{
  const odbapi::Span<int> labels = b.nodeLabels();
  const bool plain =
      row.resultant == VDM_ODB_RESULTANT_NONE && (row.combine <= 0 || row.combine > 4) &&
      r->cplx != VDM_ODB_COMPLEX_INTERLEAVED && row.first >= 1 && row.first <= r->nrow;
  const int count =
      plain ? int(std::min<std::size_t>(a.width, std::size_t(r->nrow - row.first + 1))) : 0;
  U* buffer = static_cast<U*>(r->data) + (plain ? row.first - 1 : 0);
  // The common read: whole, one value per label, stored straight. The loop keeps what it
  // needs in locals, as the placement's stores could otherwise be taken to change it.
  const bool straight = plain && !r->ncols && !r->undef && a.perLabel == 1;
  const int64_t words = r->words, capacity = r->capacity, nstarts = r->nstarts;
  const int64_t spacing = r->spacing;
  const int64_t* starts = r->starts;
  const int firstnode = inst->firstnode, numnode = inst->numnode;
  if (r->filled < capacity) {
    if (straight && inst->nodesrun && !starts && spacing > 0)
      return NodeRdNodalFused<T, U>(r, labels, inst, a, row.first - 1, count);
    // Any other block is placed over the whole fill.
    vdm_odbReadFillRest(r);
  }
  const auto place = [&](int64_t g, const T* from) {
    if (g > nstarts) return;
    const int64_t start = starts ? starts[g - 1] : (g - 1) * spacing;
    if (start < 0 || start + words > capacity) return;
    vdm_odbplace::PlaceReplace(buffer + start, from, count);
  };
  if (straight && inst->nodesrun) {
    // Labels counting up by one: the node is the label's distance from the first.
    const T* from = a.re;
    for (std::size_t i = 0; i < labels.size; ++i, from += a.width) {
      const int64_t d = int64_t(labels[i]) - inst->nodelabel1;
      if (d >= 0 && d < numnode) place(firstnode + d, from);
    }
    return;
  }
  int local[kNodeRdRun];
  for (std::size_t first = 0; first < labels.size; first += kNodeRdRun) {
    const std::size_t n = std::min(kNodeRdRun, labels.size - first);
    if (inst->nodesrun) {
      // Labels counting up by one: the place is the distance from the first.
      for (std::size_t i = 0; i < n; ++i) {
        const int64_t d = int64_t(labels[first + i]) - inst->nodelabel1;
        local[i] = d >= 0 && d < numnode ? int(d + 1) : 0;
      }
    } else {
      vis_IdTranIndices(inst->nodelabels, int(n), labels.data + first, local);
    }
    if (straight) {
      const T* from = a.re + first * a.width;
      for (std::size_t i = 0; i < n; ++i, from += a.width)
        if (local[i] >= 1 && local[i] <= numnode) place(firstnode - 1 + local[i], from);
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) {
      // A label the instance does not hold names no node.
      const int g = local[i] >= 1 && local[i] <= inst->numnode ? inst->firstnode - 1 + local[i] : 0;
      for (std::size_t v = (first + i) * a.perLabel; v < (first + i + 1) * a.perLabel; ++v) {
        const std::size_t k = v * a.width;
        // A missing value leaves the node undefined where undefined words are kept.
        if (r->undef && NodeRdMissing(a, k, row.combine)) continue;
        const int64_t start = NodeRdStart(r, g, r->words);
        if (start < 0) continue;
        if (r->undef && !r->ncols) vdm_odbUndefToZero(*r, start, r->words);
        if (plain)
          vdm_odbplace::PlaceReplace(buffer + start, a.re + k, count);
        else
          NodeRdPlace(*r, row, a, k, start);
      }
    }
  }
}

// One nodal block: each value at its node's start word (the node's place in the entity
// list, or its global number; the requested column of a column read). A nodal block is
// the largest there is: its labels are mapped a run at a time as the values are placed,
// since a table of all its global numbers would cost about as much as the copy.
template <typename T>
void NodeRdNodalBlock(vdm_odbRead* r, const vdm_odbOutputRow& row, const odbapi::BulkBlock& b)
{
  vdm_odbInstance* inst = vdm_odbInstanceOf(r->p, b.instanceName());
  NodeRdArrays<T> a;
  if (!inst || !NodeRdChoose<T>(b, r->cplx, false, b.nodeLabels().size, &a)) return;
  if (r->dbl)
    NodeRdNodalValues<T, double>(r, row, b, inst, a);
  else
    NodeRdNodalValues<T, float>(r, row, b, inst, a);
}

// One whole-element block: each value at its element's start word; a status block is
// first turned into the kit's flags (1 where the database says 0, the element still
// active, else 0).
template <typename T>
void NodeRdWholeBlock(vdm_odbRead* r, const vdm_odbOutputRow& row, const odbapi::BulkBlock& b,
                      const std::vector<int>& globals, std::vector<T>* scratch)
{
  NodeRdArrays<T> a;
  if (!NodeRdChoose<T>(b, r->cplx, true, globals.size(), &a)) return;
  if (std::strcmp(r->root, "DELETED.E") == 0) {
    scratch->assign(a.re, a.re + a.count * a.width);
    for (T& x : *scratch) x = x == T(0) ? T(1) : T(0);
    a.re = scratch->data();
  }
  for (std::size_t v = 0; v < a.count; ++v) {
    const std::size_t k = v * a.width;
    if (NodeRdMissing(a, k, row.combine)) continue;
    const int64_t start = vdm_odbEntityStart(r, globals[v / a.perLabel], r->words);
    if (start < 0) continue;
    if (r->undef && !r->ncols) vdm_odbUndefToZero(*r, start, r->words);
    NodeRdPlace(*r, row, a, k, start);
  }
}

// One face block of a face (-7) or edge (-8) dataset: the values of the dataset's side
// kind take consecutive value sets from *column on, each value from its own place in the
// block. A value whose element or face code names no side took no entry in the dataset's
// side list and takes no value set here.
template <typename T>
void NodeRdFaceBlock(vdm_odbRead* r, const vdm_odbOutputRow& row, const odbapi::BulkBlock& b,
                     const std::vector<int>& globals, int64_t* column)
{
  NodeRdArrays<T> a;
  if (!NodeRdChoose<T>(b, r->cplx, false, globals.size(), &a)) return;
  const odbapi::Span<int> codes = b.faces();
  const int wanted = r->kind == kOdbKindFaces ? kNodeRdSideFace : kNodeRdSideEdge;
  vdm_ABALib* p = r->p;
  for (std::size_t v = 0; v < a.count && v < codes.size; ++v) {
    const std::size_t k = v * a.width;
    const int e = globals[v / a.perLabel];
    if (e < 1) continue;
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(p->connect, e, &shape, &maxi, &maxj, &maxk);
    int side = 0, kind = 0;
    vdm_odbFaceNumber(codes[v], shape, p->odbf.planekind, &side, &kind);
    if (side == 0 || kind != wanted) continue;
    if (r->undef && NodeRdMissing(a, k, row.combine)) continue;
    const int64_t start = *column * r->words;
    if (start + r->words > r->capacity) return;
    if (r->undef) vdm_odbUndefToZero(*r, start, r->words);
    NodeRdPlace(*r, row, a, k, start);
    ++*column;
  }
}

void NodeRdRows(vdm_odbRead* r, const odbapi::Frame& frame)
{
  std::vector<int> globals;
  std::vector<float> scratchf;
  std::vector<double> scratchd;
  const int rows = vdm_odbOutputRowCount(*r);
  for (int j = 1; j <= rows; ++j) {
    vdm_odbOutputRow row;
    if (!vdm_odbOutputRowAt(*r, j, &row)) return;
    const odbapi::FieldOutput& field = frame.get(row.name);
    if (r->kind == kOdbKindFaces || r->kind == kOdbKindEdges) {
      // Every output row lays the same sides in the same order: each starts at the first
      // value set, so that its components join those of the rows before it.
      int64_t column = 0;
      for (const odbapi::BulkBlock* b : field.bulkDataBlocks()) {
        if (!b || b->position() != kNodeRdAtFaces) continue;
        vdm_odbBlockGlobals(r->p, *b, 0, &globals);
        if (b->precision() == 2)
          NodeRdFaceBlock<double>(r, row, *b, globals, &column);
        else
          NodeRdFaceBlock<float>(r, row, *b, globals, &column);
      }
      continue;
    }
    const bool nodal = r->kind == kOdbKindNodal;
    vdm_odbForEachPass(*r, field, [&](const odbapi::FieldOutput& pass) {
      for (const odbapi::BulkBlock* b : pass.bulkDataBlocks()) {
        if (!b || (b->position() == kNodeRdAtNodes) != nodal) continue;
        const bool dbl = b->precision() == 2;
        if (nodal) {
          if (dbl)
            NodeRdNodalBlock<double>(r, row, *b);
          else
            NodeRdNodalBlock<float>(r, row, *b);
          continue;
        }
        vdm_odbBlockGlobals(r->p, *b, 0, &globals);
        if (dbl)
          NodeRdWholeBlock<double>(r, row, *b, globals, &scratchd);
        else
          NodeRdWholeBlock<float>(r, row, *b, globals, &scratchf);
      }
    });
  }
}

}  // namespace

bool vdm_odbReadNodeKinds(vdm_odbRead* r)
{
  if (r->kind != kOdbKindNodal && r->kind != kOdbKindFaces && r->kind != kOdbKindEdges &&
      r->kind != kOdbKindWholeElem)
    return false;
  const odbapi::Frame* frame = vdm_odbReadFrame(*r);
  if (!frame) return true;
  NodeRdRows(r, *frame);
  // The bodies move with nodes of the whole buffer.
  vdm_odbReadFillRest(r);
  if (r->kind == kOdbKindNodal && r->quantity == kNodeRdDisplacement)
    vdm_odbMoveDisplayBodies(r->p, r->stride, r->index, r->lrec, r->data);
  return true;
}
