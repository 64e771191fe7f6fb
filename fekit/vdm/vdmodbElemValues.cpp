// The element, element-node and integration-point results of an output database and the
// rotation angles of their local systems: the positions of each output row's field output,
// then each block's values placed per element, node or point and section slot, within the
// words the read's offsets give the element.
#include "vdm/vdmodbElemValues_p.h"

#include "vdm/odbapi/odbapi.h"
#include "vdm/vdmodbElemRead_p.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbPlace_p.h"
#include "vdm/vdmodbKinds_p.h"
#include "vdm/vdm_LibFrame.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kElemRdNodal = 1;       // block position of nodal values
constexpr int kElemRdAtNodes = 2;     // position code of element-nodal values
constexpr int kElemRdAtPoints = 3;    // position code of integration-point values
constexpr int kElemRdSubPoints = 12;  // dataset subtype of integration-point datasets
constexpr int kElemRdSubNodes = 1;    // and of element-node datasets
// Switch slots of the library record: flag 0x100 (never use integration points) and flag
// 0x1000 (integration points kept as one value per element).
constexpr int kElemRdSkipPoints = 1, kElemRdPointsAsElem = 3;
constexpr int kElemRdAngleWords = 3;
// The most components of a value placed through a block's plan.
constexpr int kElemRdPlanMax = 16;

enum class ElemRdLayout { PerElem, PerNode, SpreadOverNodes, PerPoint };

// What one block gives: its real and imaginary arrays in its precision, its local systems
// with their width, and the global element (and, for element-node values, node) of each
// value.
struct ElemRdBlock {
  const float* f = nullptr;
  const float* fi = nullptr;
  const double* d = nullptr;
  const double* di = nullptr;
  const float* lf = nullptr;
  const double* ld = nullptr;
  int m = 0;  // local-system values per value
  int w = 0;  // block width
  int sp = 1, row = 0, resultant = 0;
  std::size_t nvalues = 0;
  // Plain values (no resultants, no interleaved imaginary parts) go straight to the
  // targets of their components (-1: not stored); nplan 0 for the general placement.
  int nplan = 0;
  int plan[kElemRdPlanMax];
  bool inOrder = false;  // the plan keeps every component's place
};

// The per-read state: the read, the row being read, work arrays reused from block to block.
struct ElemRdState {
  vdm_odbRead* r = nullptr;
  bool angles = false;
  int first = 1, resultant = 0;
  std::vector<int> elems, nodes, elemNodes, copied;
  std::vector<char> marks;
};

bool ElemRdIsAngles(int kind)
{
  return kind == kOdbKindElemAngles || kind == kOdbKindElemNodeAngles ||
         kind == kOdbKindIntPointAngles;
}

// The arrays of a block for the read's kind and complex code; false when the needed one is
// missing or shorter than the block's values.
bool ElemRdArrays(const ElemRdState& st, const odbapi::BulkBlock& b, ElemRdBlock* a)
{
  const vdm_odbRead& r = *st.r;
  a->w = b.width();
  a->nvalues = b.elementLabels().size;
  if (a->w <= 0 || a->nvalues == 0) return false;
  const std::size_t words = a->nvalues * std::size_t(a->w);
  const bool dbl = b.precision() == 2;
  if (st.angles) {
    // Local systems come in the block's precision; a block holding them only in the other
    // one is read from that.
    const bool ldbl = dbl ? !b.localCoordSystemDouble().empty() : b.localCoordSystem().empty();
    const std::size_t n = ldbl ? b.localCoordSystemDouble().size : b.localCoordSystem().size;
    if (n == 0 || n % a->nvalues != 0) return false;
    a->m = int(n / a->nvalues);
    if (ldbl)
      a->ld = b.localCoordSystemDouble().data;
    else
      a->lf = b.localCoordSystem().data;
    return true;
  }
  // Codes 2, 3, 4 and 6 are read from the imaginary values alone; 5 takes both.
  const bool conj = r.cplx >= 2 && r.cplx != VDM_ODB_COMPLEX_INTERLEAVED;
  if (dbl) {
    const odbapi::Span<double> re = conj ? b.conjugateDataDouble() : b.dataDouble();
    const odbapi::Span<double> im = b.conjugateDataDouble();
    if (re.size < words) return false;
    a->d = re.data;
    if (r.cplx == VDM_ODB_COMPLEX_INTERLEAVED && im.size >= words) a->di = im.data;
  } else {
    const odbapi::Span<float> re = conj ? b.conjugateData() : b.data();
    const odbapi::Span<float> im = b.conjugateData();
    if (re.size < words) return false;
    a->f = re.data;
    if (r.cplx == VDM_ODB_COMPLEX_INTERLEAVED && im.size >= words) a->fi = im.data;
  }
  return true;
}

// Where element e's values start, how many words they take and the slot n of the block's
// section point; false for an element the read does not take, or whose section points do
// not flag the block's. A whole read in the undefined-value mode turns the element's
// undefined words into zeros first, so that only what is placed stays apart from 0.
// nodes is the element's node count when the caller has it, else -1.
bool ElemRdElement(vdm_odbRead* r, const ElemRdBlock& a, int e, int64_t* start, int64_t* words,
                   int* n, int nodes = -1)
{
  if (e < 1) return false;
  // An element-node dataset without section slots: a value set per node.
  const bool pernode = nodes >= 0 && !r->sections && r->enttype == SYS_ELEM &&
                       r->subtype == kElemRdSubNodes && e <= r->p->odbf.numel;
  *words = pernode ? int64_t(r->words) * nodes : vdm_odbEntityWords(*r, e);
  if (*words <= 0) return false;
  *start = vdm_odbEntityStart(r, e, *words);
  if (*start < 0) return false;
  if (r->undef && !r->ncols) vdm_odbUndefToZero(*r, *start, *words);
  *n = vdm_odbSectionSlot(r->secgroup, r->section, e, a.sp);
  return *n >= 1;
}

// The plan of a block's plain values: the target of each component in the value set.
void ElemRdPlan(const ElemRdState& st, ElemRdBlock* a)
{
  const vdm_odbRead& r = *st.r;
  const int count = std::min(a->w, r.nrow);
  a->nplan = 0;
  if (st.angles || a->resultant != VDM_ODB_RESULTANT_NONE ||
      r.cplx == VDM_ODB_COMPLEX_INTERLEAVED || count < 1 || count > kElemRdPlanMax)
    return;
  a->inOrder = true;
  for (int i = 0; i < count; ++i) {
    a->plan[i] = vdm_odbplace::PlaceElemTarget(a->row, r.section, st.first, r.nrow, i);
    a->inOrder = a->inOrder && a->plan[i] == i;
  }
  a->nplan = count;
}

// Value k (local system o) of the block into the value set of position pos (from 1) of the
// slot whose values start rel words after the element's start S; nothing when the set
// would not lie inside the element's words.
[[gnu::always_inline]] inline void ElemRdPlace(const ElemRdState& st, const ElemRdBlock& a,
                                               int64_t start, int64_t words, int64_t rel, int pos,
                                               int64_t k, int64_t o)
{
  vdm_odbRead& r = *st.r;
  if (a.nplan) {
    const int64_t at = rel + int64_t(r.nrow) * (pos - 1);
    if (at < 0 || at + r.nrow > words) return;
    const auto place = [&](auto* set, const auto* from) {
      if (a.inOrder)
        vdm_odbplace::PlaceReplace(set, from, a.nplan);
      else
        vdm_odbplace::PlaceElemAt(set, from, a.plan, a.nplan);
    };
    if (r.dbl) {
      double* set = static_cast<double*>(r.data) + start + at;
      if (a.d)
        place(set, a.d + k);
      else
        place(set, a.f + k);
    } else {
      float* set = static_cast<float*>(r.data) + start + at;
      if (a.d)
        place(set, a.d + k);
      else
        place(set, a.f + k);
    }
    return;
  }
  float* ft = r.dbl ? nullptr : static_cast<float*>(r.data);
  double* dt = r.dbl ? static_cast<double*>(r.data) : nullptr;
  if (st.angles) {
    const int64_t at = rel + int64_t(kElemRdAngleWords) * (pos - 1);
    if (at < 0 || at + kElemRdAngleWords > words) return;
    double angles[3];
    if (!vdm_odbRotationAngles(a.m, a.lf, a.ld, o, angles)) return;
    for (int j = 0; j < kElemRdAngleWords; ++j) {
      if (dt)
        dt[start + at + j] = angles[j];
      else
        ft[start + at + j] = float(angles[j]);
    }
    return;
  }
  const int64_t set = r.cplx == VDM_ODB_COMPLEX_INTERLEAVED ? 2 * int64_t(r.nrow) : r.nrow;
  const int64_t at = rel + set * (pos - 1);
  if (at < 0 || at + set > words) return;
  if (a.d)
    vdm_odbPlaceElemValuesd(a.d, a.di, k, r.section, ft, dt, start + rel, pos, a.row, st.first,
                            r.nrow, a.w, a.resultant, r.cplx);
  else
    vdm_odbPlaceElemValues(a.f, a.fi, k, r.section, ft, dt, start + rel, pos, a.row, st.first,
                           r.nrow, a.w, a.resultant, r.cplx);
}

// Whether the v values of an element from block value first are its c nodes' in order
// and plain, with as many components as a value set: their sets then lie one after
// another from the slot's start rel, inside the element's words.
bool ElemRdInNodeOrder(const ElemRdState& st, const ElemRdBlock& a, const int* list, int c,
                       const odbapi::Span<int>& nodeLabels, std::size_t first, std::size_t v,
                       int64_t rel, int64_t words)
{
  const int R = st.r->nrow;
  if (!a.inOrder || a.nplan != R || a.w != R || v != std::size_t(c) ||
      first + v > nodeLabels.size || rel < 0 || rel + int64_t(R) * c > words)
    return false;
  for (int j = 0; j < c; ++j)
    if (nodeLabels[first + std::size_t(j)] != list[j]) return false;
  return true;
}

// The plain values of count value sets from block value k on into the buffer from word
// at, one after another.
void ElemRdPlaceRun(const ElemRdState& st, const ElemRdBlock& a, int64_t at, int64_t k, int count)
{
  const vdm_odbRead& r = *st.r;
  const int n = a.nplan * count;
  if (r.dbl) {
    double* to = static_cast<double*>(r.data) + at;
    if (a.d)
      vdm_odbplace::PlaceReplace(to, a.d + k, n);
    else
      vdm_odbplace::PlaceReplace(to, a.f + k, n);
  } else {
    float* to = static_cast<float*>(r.data) + at;
    if (a.d)
      vdm_odbplace::PlaceReplace(to, a.d + k, n);
    else
      vdm_odbplace::PlaceReplace(to, a.f + k, n);
  }
}

// The words one slot of an element takes: a value set (three angles for the angle kinds)
// per position.
int64_t ElemRdSlotWords(const ElemRdState& st, int positions)
{
  const int64_t set = st.angles ? kElemRdAngleWords : st.r->words;
  return set * positions;
}

// The global node at place t of a root-assembly element: its connectivity names the
// node's label and the instance the node belongs to.
int ElemRdRootNode(vdm_ABALib* p, const odbapi::Element& el, std::size_t t)
{
  if (t >= el.connectivity.size()) return 0;
  const std::string instance = t < el.instanceNames.size() ? el.instanceNames[t] : std::string();
  vdm_odbInstance* ri = vdm_odbInstanceOf(p, instance);
  return ri ? vdm_odbGlobalNode(p, ri, el.connectivity[t]) : 0;
}

// Elements of a block are taken a run at a time.
constexpr std::size_t kElemRdRun = 512;

// The global element of elements el .. el + n - 1 (n at most kElemRdRun) of a block of v
// values per element: the label of each one's first value.
void ElemRdElemsOf(vdm_ABALib* p, vdm_odbInstance* ri, const odbapi::Span<int>& labels,
                   std::size_t v, std::size_t el, std::size_t n, int* out)
{
  int run[kElemRdRun] = {};
  for (std::size_t q = 0; q < n; ++q) {
    const std::size_t first = (el + q) * v;
    run[q] = first < labels.size ? labels[first] : 0;
  }
  vdm_odbGlobalElems(p, ri, int(n), run, out);
  for (std::size_t q = 0; q < n; ++q)
    if ((el + q) * v >= labels.size) out[q] = 0;
}

// The label of each node of the element in its instance (the element's nodes are its
// instance's own), so that a block's node labels are compared as they come instead of
// being looked up one by one; false when a node lies outside the instance.
bool ElemRdNodeLabels(const vdm_odbInstance* ri, ElemRdState& st, const int* nodes, int c)
{
  st.elemNodes.resize(std::size_t(c));
  st.nodes.resize(std::size_t(c));
  for (int j = 0; j < c; ++j) {
    const int g = nodes[j];
    if (g < ri->firstnode || g > ri->lastnode) return false;
    st.elemNodes[std::size_t(j)] = g - ri->firstnode + 1;
  }
  if (!ri->nodesrun) {
    vis_IdTranGetIds(ri->nodelabels, c, st.elemNodes.data(), st.nodes.data());
    return true;
  }
  for (int j = 0; j < c; ++j)
    st.nodes[std::size_t(j)] = ri->nodelabel1 - 1 + st.elemNodes[std::size_t(j)];
  return true;
}

// Element-node values: v values per element of the block, each matched to the first
// position of the element's node list that holds its node and has not taken a value yet.
// A root-assembly element names its nodes through their instances, one value at a time.
void ElemRdPerNode(ElemRdState& st, const odbapi::BulkBlock& b, const ElemRdBlock& a, std::size_t v)
{
  vdm_odbRead* r = st.r;
  vdm_ABALib* p = r->p;
  const bool root = b.instanceName().empty();
  vdm_odbInstance* ri = vdm_odbInstanceOf(p, b.instanceName());
  const odbapi::Span<int> labels = b.elementLabels();
  const odbapi::Span<int> nodeLabels = b.nodeLabels();
  const std::size_t nelem = a.nvalues / v;
  int globals[kElemRdRun];
  for (std::size_t el = 0; el < nelem; ++el) {
    if (el % kElemRdRun == 0)
      ElemRdElemsOf(p, ri, labels, v, el, std::min(kElemRdRun, nelem - el), globals);
    const std::size_t first = el * v;
    const int e = globals[el % kElemRdRun];
    if (e < 1) continue;
    // The element's node list in place (nothing below changes the mesh); a copy where the
    // mesh cannot hand it out so.
    int c = 0;
    const int* enodes = nullptr;
    vis_ConnectElemNodePtr(p->connect, e, &c, &enodes);
    int known = c;
    if (c <= 0 || !enodes) {
      known = -1;
      c = 0;
      vis_ConnectElemNodeSize(p->connect, e, &c);
      if (c <= 0) continue;
      st.copied.resize(std::size_t(c));
      vis_ConnectElemNode(p->connect, e, &c, st.copied.data());
      enodes = st.copied.data();
    }
    int64_t start = 0, words = 0;
    int n = 0;
    if (!ElemRdElement(r, a, e, &start, &words, &n, known)) continue;
    // The positions taken: bits of a word for up to 64 nodes, else a byte each.
    const bool wide = c > 64;
    uint64_t taken = 0;
    if (wide) st.marks.assign(std::size_t(c), 0);
    const auto marked = [&](int j) {
      return wide ? st.marks[std::size_t(j)] != 0 : ((taken >> j) & 1) != 0;
    };
    odbapi::Element rootElem;
    if (root) {
      // A label the root assembly does not hold leaves the element's values as they are.
      try {
        rootElem = p->odbf.odb->rootAssembly().elementFromLabel(b.instanceName(), labels[first]);
      } catch (const odbapi::Error&) {
        continue;
      }
      st.elemNodes.assign(enodes, enodes + c);
      enodes = st.elemNodes.data();
    } else if (!ElemRdNodeLabels(ri, st, enodes, c)) {
      continue;
    }
    const int64_t rel = ElemRdSlotWords(st, c) * (n - 1);
    // Root assembly: global nodes; an instance: node labels.
    const int* list = root ? enodes : st.nodes.data();
    if (!root && ElemRdInNodeOrder(st, a, list, c, nodeLabels, first, v, rel, words)) {
      // Value t is node t's: the element's value sets follow one another as the block's
      // values do.
      ElemRdPlaceRun(st, a, start + rel, int64_t(first) * a.w, c);
      continue;
    }
    int open = 0;
    for (std::size_t t = 0; t < v; ++t) {
      const std::size_t i = first + t;
      int node = 0;
      if (root) {
        node = ElemRdRootNode(p, rootElem, t);
        if (node < 1) continue;
      } else if (i < nodeLabels.size) {
        node = nodeLabels[i];
      } else {
        continue;
      }
      // Positions below open are all marked: values in the element's own node order are
      // matched at the first place looked at.
      for (int j = open; j < c; ++j) {
        if (list[j] != node || marked(j)) continue;
        if (wide)
          st.marks[std::size_t(j)] = 1;
        else
          taken |= uint64_t(1) << j;
        if (j == open) ++open;
        ElemRdPlace(st, a, start, words, rel, j + 1, int64_t(i) * a.w, int64_t(i) * a.m);
        break;
      }
    }
  }
}

// Values of one per element (spread: written at each of the element's nodes).
void ElemRdPerElem(ElemRdState& st, const ElemRdBlock& a, bool spread)
{
  vdm_odbRead* r = st.r;
  for (std::size_t i = 0; i < a.nvalues; ++i) {
    const int e = st.elems[i];
    int64_t start = 0, words = 0;
    int n = 0;
    if (!ElemRdElement(r, a, e, &start, &words, &n)) continue;
    int c = 1;
    if (spread) vis_ConnectElemNodeSize(r->p->connect, e, &c);
    const int64_t rel = ElemRdSlotWords(st, c) * (n - 1);
    for (int j = 0; j < c; ++j)
      ElemRdPlace(st, a, start, words, rel, j + 1, int64_t(i) * a.w, int64_t(i) * a.m);
  }
}

// Integration-point values: v values per element of the block, the first q of them (the
// element's point count) at its points in order.
void ElemRdPerPoint(ElemRdState& st, const odbapi::BulkBlock& b, const ElemRdBlock& a,
                    std::size_t v)
{
  vdm_odbRead* r = st.r;
  vdm_odbInstance* ri = vdm_odbInstanceOf(r->p, b.instanceName());
  const odbapi::Span<int> labels = b.elementLabels();
  const std::size_t nelem = a.nvalues / v;
  int globals[kElemRdRun];
  for (std::size_t el = 0; el < nelem; ++el) {
    if (el % kElemRdRun == 0)
      ElemRdElemsOf(r->p, ri, labels, v, el, std::min(kElemRdRun, nelem - el), globals);
    const std::size_t first = el * v;
    const int e = globals[el % kElemRdRun];
    int64_t start = 0, words = 0;
    int n = 0;
    if (!ElemRdElement(r, a, e, &start, &words, &n)) continue;
    int q = 0;
    vis_ConnectNumEIP(r->p->connect, e, &q);
    if (q <= 0) continue;
    // Slots follow one another by the element's own point count, as the read's offsets
    // lay them out.
    const int64_t rel = ElemRdSlotWords(st, q) * (n - 1);
    const std::size_t points = std::min(std::size_t(q), v);
    for (std::size_t t = 0; t < points; ++t) {
      const std::size_t i = first + t;
      ElemRdPlace(st, a, start, words, rel, int(t) + 1, int64_t(i) * a.w, int64_t(i) * a.m);
    }
  }
}

// One block of a position; code is the position read.
void ElemRdBlockValues(ElemRdState& st, const odbapi::BulkBlock& b, int code)
{
  vdm_odbRead* r = st.r;
  vdm_ABALib* p = r->p;
  ElemRdBlock a;
  int shell = 0, beam = 0;
  if (!vdm_odbBlockSectionPoint(p, b, &a.sp, &shell, &beam)) return;
  // The output's resultants follow the element category of the last block that had one.
  if (beam) st.resultant = -std::abs(st.resultant);
  if (shell) st.resultant = std::abs(st.resultant);
  a.resultant = st.resultant;
  a.row = vdm_odbTensorRow(b.type());
  if (!ElemRdArrays(st, b, &a)) return;
  ElemRdPlan(st, &a);
  ElemRdLayout layout = ElemRdLayout::PerElem;
  const int kind = r->kind;
  if (kind == kOdbKindElemNode || kind == kOdbKindElemNodeAngles) {
    const bool nodal =
        code == kElemRdAtNodes || (code == kElemRdAtPoints && !p->switches[kElemRdPointsAsElem]);
    layout = nodal ? ElemRdLayout::PerNode : ElemRdLayout::SpreadOverNodes;
  } else if (kind == kOdbKindIntPoint || kind == kOdbKindIntPointAngles) {
    layout = ElemRdLayout::PerPoint;
  }
  if (layout == ElemRdLayout::PerElem || layout == ElemRdLayout::SpreadOverNodes) {
    vdm_odbBlockGlobals(p, b, 0, &st.elems);
    if (st.elems.size() != a.nvalues) return;
    return ElemRdPerElem(st, a, layout == ElemRdLayout::SpreadOverNodes);
  }
  const int ne = b.numberOfElements();
  if (ne <= 0 || a.nvalues % std::size_t(ne) != 0) return;
  const std::size_t v = a.nvalues / std::size_t(ne);
  if (layout == ElemRdLayout::PerNode) return ElemRdPerNode(st, b, a, v);
  ElemRdPerPoint(st, b, a, v);
}

// The positions of one pass's field output, in the range's order.
void ElemRdPass(ElemRdState& st, const odbapi::FieldOutput& pass, int* mask)
{
  vdm_odbRead* r = st.r;
  vdm_ABALib* p = r->p;
  int flags[3] = {0, 0, 0}, convert = 0;
  vdm_odbPositionAvailability(p, pass, r->range, mask, flags, &convert);
  const bool points = r->subtype == kElemRdSubPoints;
  for (int i = std::max(r->range[0], 0); i <= std::min(r->range[1], 2); ++i) {
    const int code = vdm_odbPositionCode(i);
    if (!flags[i]) continue;
    if (code == kElemRdAtPoints && (p->switches[kElemRdSkipPoints] || (!convert && !points)))
      continue;
    std::unique_ptr<odbapi::FieldOutput> subset;
    if (!points) {
      subset = vdm_odbSubsetByPosition(p, pass, code);
      if (!subset) continue;
    }
    const odbapi::FieldOutput& field = subset ? *subset : pass;
    for (const odbapi::BulkBlock* b : field.bulkDataBlocks())
      if (b && b->position() != kElemRdNodal) ElemRdBlockValues(st, *b, code);
  }
}

}  // namespace

bool vdm_odbReadElemValues(vdm_odbRead* r)
{
  switch (r->kind) {
    case kOdbKindElem:
    case kOdbKindElemNode:
    case kOdbKindIntPoint:
    case kOdbKindElemAngles:
    case kOdbKindElemNodeAngles:
    case kOdbKindIntPointAngles:
      break;
    default:
      return false;
  }
  vdm_ABALib* p = r->p;
  const odbapi::Frame* frame = vdm_odbReadFrame(*r);
  if (!frame || p->odbf.numel <= 0) return true;
  std::vector<int> mask;
  try {
    mask.assign(std::size_t(p->odbf.numel), 0);
  } catch (const std::bad_alloc&) {
    vdm_LibFrameFail(&p->frame, "vdm_ABALibReadDataset", SYS_ERROR_MEMORY, "Allocation");
    return true;
  }
  ElemRdState st;
  st.r = r;
  st.angles = ElemRdIsAngles(r->kind);
  const int rows = vdm_odbOutputRowCount(*r);
  for (int j = 1; j <= rows; ++j) {
    vdm_odbOutputRow row;
    if (!vdm_odbOutputRowAt(*r, j, &row) || !frame->isMember(row.name)) continue;
    const odbapi::FieldOutput& field = frame->get(row.name);
    if (field.name().empty()) continue;
    st.first = row.first;
    st.resultant = row.resultant;
    vdm_odbForEachPass(*r, field,
                       [&](const odbapi::FieldOutput& pass) { ElemRdPass(st, pass, mask.data()); });
  }
  return true;
}
