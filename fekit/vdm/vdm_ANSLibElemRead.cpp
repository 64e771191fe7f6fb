// Element result values of an ANSYS result set, read on request: the set's
// element positions, each element's index record, then the record of the
// dataset's slot placed by the rule of the element's family. Every rule
// first computes the highest record value it takes: a record shorter than
// that leaves the entry as initialised, never values of an earlier record.
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_ANSLibio.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RotAngle.h"
#include "vis/vis_RotVec.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Pack.h"
#include "writers/vis_ANSElem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

extern "C" {
int vdm_ANSLib_ReadElemIndexWords(vdm_ANSLib* lib, const int32_t* esl, const int32_t* setpos,
                                  int* n);
void vdm_ANSLib_ElemIndexAt(const vdm_ANSLib* lib, int n, int64_t e, int32_t pos[2]);
int vdm_ANSLib_ReadElemIndex(vdm_ANSLib* lib, const int32_t* esl, const int32_t* setpos,
                             int32_t* elemptr);
int vdm_ANSLib_ReadElemRecord(vdm_ANSLib* lib, const int32_t* elemptr, int e, const int32_t* esl,
                              const int32_t* setpos, int32_t* irec);
}

namespace {

const int kAnsCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
// Points per layer of the section layout types 0..7.
const int kAnsPointsPerLayer[8] = {1, 1, 2, 3, 1, 2, 2, 1};

// What the rules know of an element and its entry.
struct AnsElemCtx {
  vdm_ANSLib* lib;
  int e;         // element index
  int slot;      // the dataset's record slot
  int kind;      // the dataset's kind code (root)
  int comp;      // its first name component, -1 none
  int first;     // 1-based first value per block
  int ncomp;     // values per block the dataset keeps
  int layeropt;  // the stress stride option of the set
  int p, parts;
  int points;  // section points E, at least 1
  int layers;
  int shape, maxi, order, order2, nodes, corners;
  int category, routine, form, type;
  int ns, nf, k8, k9;
  const int32_t* setbase;  // set + p
  float* out;              // the entry
  int64_t size;            // values of the entry
};

// The record at a slot pointer into lib->dbl; its value count, -1 when it
// cannot be read.
int AnsElemRead(vdm_ANSLib* lib, int32_t ptr, const int32_t* setbase)
{
  const int32_t at[2] = {ptr, 0};
  int n = 0;
  if (vdm_ANSLib_ReadReals(lib, at, setbase, &n) != 0) return -1;
  return n;
}

// Value (node n, component c, section point b) of the entry; false past it.
bool AnsElemPut(const AnsElemCtx& x, int n, int c, int b, double v)
{
  const int64_t at = x.p + int64_t(x.parts) * (c + int64_t(x.ncomp) * (n + int64_t(b) * x.nodes));
  if (n < 0 || n >= x.nodes || c < 0 || c >= x.ncomp || at < 0 || at >= x.size) return false;
  x.out[at] = std::fabs(v) <= 1e-37 ? 0.0f : float(v);
  return true;
}

// Mid-side values of every section point's block from the corners.
void AnsElemFillMidsides(const AnsElemCtx& x)
{
  if (x.order != 3) return;
  const int64_t block = int64_t(x.parts) * x.ncomp * x.nodes;
  for (int b = 0; b < x.points; ++b)
    if ((b + 1) * block <= x.size)
      vdm_FillMidsideValues(x.shape, x.order, x.order2, x.parts * x.ncomp, x.out + b * block);
}

// The ANSYS node position K of the element's kit node order.
void AnsElemNodeMap(const AnsElemCtx& x, int* map)
{
  int n = 0;
  vis_ANSElemFormOrder(x.form, &n, map);
}

// Values per point of a stress or strain record by the element family.
int AnsElemStride(const AnsElemCtx& x, int m, bool shell)
{
  const vdm_ANSLib* lib = x.lib;
  const int r = lib->release;
  if (x.slot == 2) {
    if (shell) return lib->stressbit ? 6 : (r >= 54 ? 11 : 6);
    if (r <= 53) return 6;
    if (r < 145) return 11;
    if (r <= 150) return lib->stressbit ? 6 : 11;
    return x.layeropt == -1 || (x.layeropt == 0 && lib->stressbit) ? 6 : 11;
  }
  if (x.slot >= 5 && x.slot <= 8) {
    int w = r >= 60 ? 7 : 6;
    if (!shell && r >= 60 && x.ns > 0 && (m / x.ns == 6 || x.routine == 72 || x.routine == 73))
      w = 6;
    return w + (x.slot == 8 ? 1 : 0);
  }
  if (x.slot == 14 || x.slot == 23) return x.ns > 0 ? m / (x.ns * x.points) : 0;
  return x.ns > 0 ? m / x.ns : 0;
}

// A layered solid holds its points face by face: the corners of face 1
// per section point, half the stress nodes apart; a brick's opposite face
// takes the same values.
void AnsElemLayeredSolid(const AnsElemCtx& x, const double* rec, int m, int w)
{
  int fshape = 0, fmaxi = 0, fmaxj = 0;
  vis_ConnectElemTopo(x.lib->frame.connect, SYS_FACE, x.e, 1, &fshape, &fmaxi, &fmaxj);
  const int cf = fshape >= 0 && fshape < 8 ? kAnsCorners[fshape] : 0;
  const int64_t half = int64_t(x.ns / 2) * w;
  if (cf <= 0) return;
  const int64_t highest = int64_t(w) * (cf - 1) + (x.points - 1) * half + x.ncomp - 1;
  if (highest >= m) return;
  const bool opposite = cf == x.corners - cf;
  for (int b = 0; b < x.points; ++b)
    for (int P = 0; P < cf; ++P)
      for (int c = 0; c < x.ncomp; ++c) {
        const double v = rec[int64_t(w) * P + b * half + c];
        AnsElemPut(x, P, c, b, v);
        if (opposite) AnsElemPut(x, P + cf, c, b, v);
      }
  AnsElemFillMidsides(x);
}

// Solids and planes, and every three-valued record (gradients, fluxes).
void AnsElemSolid(const AnsElemCtx& x, const double* rec, int m)
{
  const int w = AnsElemStride(x, m, false);
  if (w <= 0 || x.ns <= 0) return;
  const bool generic =
      !(x.slot == 2 || (x.slot >= 5 && x.slot <= 8) || x.slot == 14 || x.slot == 23);
  if (generic && w < x.first) return;
  if (x.order == 2 && x.ns == 2 && x.category != 1) {
    if (m < 2) return;
    AnsElemPut(x, 0, 0, 0, rec[0]);
    AnsElemPut(x, 1, 0, 0, rec[1]);
    return;
  }
  if (((x.routine == 185 || x.routine == 186) && x.points > 1) || x.routine == 190 ||
      x.routine == 191) {
    AnsElemLayeredSolid(x, rec, m, w);
    return;
  }
  const int64_t highest = int64_t(x.ncomp - 1) + x.first - 1 + int64_t(w) * (x.ns - 1);
  if (highest >= m) return;
  int map[32];
  AnsElemNodeMap(x, map);
  for (int k = 0; k < x.ns && k < 32; ++k)
    for (int c = 0; c < x.ncomp; ++c) AnsElemPut(x, map[k], c, 0, rec[c + x.first - 1 + w * k]);
  AnsElemFillMidsides(x);
}

// The record block a section point reads in a shell record.
int AnsElemShellPoint(const AnsElemCtx& x, int b)
{
  const int r = x.routine;
  const bool layered =
      r == 91 || r == 99 || r == 181 || r == 281 || r == 282 || r == 208 || r == 209;
  if (!layered) return b ^ 1;
  int section = 0;
  if (x.lib->elemsect) vis_IdTranGetId(x.lib->elemsect, x.e, &section);
  const bool r181 = r == 181 || r == 281 || r == 282;
  if (x.k8 == 2 && (r181 || r == 208 || r == 209)) {
    const int s = r181 && section == 0 ? 1 : 0;
    const int q = b % 3;
    return q == 0 ? b + s : q == 1 ? b + 1 : b - s - 1;
  }
  if (r181 && section == 0 && (x.k8 != 0 || x.points > 1)) return b ^ 1;
  if (x.k8 == 0 && x.points > 1) return b ^ 1;
  return b;
}

void AnsElemShell(const AnsElemCtx& x, const double* rec, int m)
{
  const int w = AnsElemStride(x, m, true);
  if (w <= 0 || x.ns <= 0) return;
  int blocks[256];
  const int np = x.points < 256 ? x.points : 256;
  int highest = -1;
  for (int b = 0; b < np; ++b) {
    blocks[b] = AnsElemShellPoint(x, b);
    if (blocks[b] < 0) return;
    const int64_t h = int64_t(x.ncomp - 1) + int64_t(blocks[b]) * x.ns * w + x.first - 1 +
                      int64_t(w) * (x.corners - 1);
    if (h > highest) highest = h > INT32_MAX ? INT32_MAX : int(h);
  }
  if (highest >= m) return;
  for (int b = 0; b < np; ++b)
    for (int o = 0; o < x.corners; ++o)
      for (int c = 0; c < x.ncomp; ++c)
        AnsElemPut(x, o, c, b, rec[c + blocks[b] * x.ns * w + x.first - 1 + w * o]);
  AnsElemFillMidsides(x);
}

void AnsElemMembrane(const AnsElemCtx& x, const double* rec, int m)
{
  if (x.ns <= 0) return;
  const int w = m / x.ns;
  if (int64_t(w) * (x.corners - 1) + x.ncomp - 1 >= m) return;
  for (int i = 0; i < x.corners; ++i)
    for (int c = 0; c < x.ncomp; ++c) AnsElemPut(x, i, c, 0, rec[w * i + c]);
  AnsElemFillMidsides(x);
}

bool AnsElemRoutineIn(int routine, std::initializer_list<int> list)
{
  for (int r : list)
    if (r == routine) return true;
  return false;
}

// Resultants (SFM) and resultant strains (SEK) per node: values v of the
// record at the given positions (-1 leaves the component), a minus sign
// marked by negate.
struct AnsElemPick {
  int at[8];
  unsigned negate;
};

void AnsElemPutPick(const AnsElemCtx& x, int node, const double* rec, const AnsElemPick& k)
{
  for (int c = 0; c < 8; ++c)
    if (k.at[c] >= 0)
      AnsElemPut(x, node, c, 0, (k.negate & (1u << c)) ? -rec[k.at[c]] : rec[k.at[c]]);
}

int AnsElemPickHighest(const AnsElemPick& k)
{
  int h = -1;
  for (int v : k.at) h = v > h ? v : h;
  return h;
}

// Both ends of a beam, and the middle node of a quadratic one as their
// mean.
void AnsElemPutEnds(const AnsElemCtx& x, const double* rec, int m, const AnsElemPick& a,
                    const AnsElemPick& b)
{
  if (AnsElemPickHighest(a) >= m || AnsElemPickHighest(b) >= m || x.nodes < 2) return;
  AnsElemPutPick(x, 0, rec, a);
  AnsElemPutPick(x, x.nodes - 1, rec, b);
  if (x.routine == 189 && x.nodes >= 3)
    for (int c = 0; c < 8; ++c) {
      if (a.at[c] < 0 || b.at[c] < 0) continue;
      const double va = (a.negate & (1u << c)) ? -rec[a.at[c]] : rec[a.at[c]];
      const double vb = (b.negate & (1u << c)) ? -rec[b.at[c]] : rec[b.at[c]];
      AnsElemPut(x, 1, c, 0, 0.5 * (va + vb));
    }
}

void AnsElemEveryNode(const AnsElemCtx& x, const double* rec, int m, const AnsElemPick& k)
{
  if (AnsElemPickHighest(k) >= m) return;
  for (int n = 0; n < x.nodes; ++n) AnsElemPutPick(x, n, rec, k);
}

// Contact values at nodes: node (the last node for -1) takes rec[at[c]]
// in component c, 0 for a position of -1.
struct AnsContactNode {
  int node;
  int at[3];
};

void AnsElemContactNodes(const AnsElemCtx& x, const double* rec, int m,
                         std::initializer_list<AnsContactNode> list)
{
  for (const AnsContactNode& n : list)
    for (int c = 0; c < 3; ++c)
      if (n.at[c] >= m) return;
  for (const AnsContactNode& n : list)
    for (int c = 0; c < 3 && c < x.ncomp; ++c)
      AnsElemPut(x, n.node < 0 ? x.nodes - 1 : n.node, c, 0, n.at[c] < 0 ? 0.0 : rec[n.at[c]]);
  AnsElemFillMidsides(x);
}

// Corner u takes rec[u + offset[c]] in component c (offsets of -1 leave
// the component).
void AnsElemContactCorners(const AnsElemCtx& x, const double* rec, int m, int o0, int o1, int o2)
{
  const int offset[3] = {o0, o1, o2};
  for (int c = 0; c < 3; ++c)
    if (offset[c] >= 0 && offset[c] + x.corners - 1 >= m) return;
  for (int u = 0; u < x.corners; ++u)
    for (int c = 0; c < 3 && c < x.ncomp; ++c)
      if (offset[c] >= 0) AnsElemPut(x, u, c, 0, rec[u + offset[c]]);
  AnsElemFillMidsides(x);
}

// Values of the whole element: component c takes rec[at[c]], 0 for -1.
void AnsElemContactElem(const AnsElemCtx& x, const double* rec, int m, int a0, int a1, int a2)
{
  const int at[3] = {a0, a1, a2};
  for (int c = 0; c < 3; ++c)
    if (at[c] >= m) return;
  for (int c = 0; c < 3 && c < x.ncomp; ++c) AnsElemPut(x, 0, c, 0, at[c] < 0 ? 0.0 : rec[at[c]]);
}

// The contact items of the EMS record: pressure per element, traction at
// the nodes.
void AnsElemContactEms(const AnsElemCtx& x, const double* rec, int m)
{
  const int r = x.routine;
  if (x.kind == 19) {
    if (r == 171 || r == 172) AnsElemContactElem(x, rec, m, 4, -1, -1);
    if (r >= 173 && r <= 177) AnsElemContactElem(x, rec, m, 12, -1, -1);
  } else if (x.kind == 165) {
    if (r == 171 || r == 172)
      AnsElemContactNodes(x, rec, m, {{0, {0, 2, -1}}, {-1, {1, 3, -1}}});
    else if (r >= 173 && r <= 175)
      AnsElemContactCorners(x, rec, m, 0, 4, 8);
    else if (r == 176 || r == 177)
      AnsElemContactNodes(x, rec, m, {{0, {0, 4, 8}}, {2, {1, 5, 9}}});
  }
}

// The contact items of the EMN record: penetration and sliding at the
// nodes, force and status per element.
void AnsElemContactEmn(const AnsElemCtx& x, const double* rec, int m)
{
  const int r = x.routine;
  if (x.kind == 108) {
    if (r == 178 || r == 12 || r == 52)
      AnsElemContactElem(x, rec, m, 0, -1, -1);
    else if (x.category != 14)
      return;
    else if (r == 171 || r == 172 || (r == 175 && x.lib->elemdim == 2))
      AnsElemContactElem(x, rec, m, 18, -1, -1);
    else if (r >= 173 && r <= 177)
      AnsElemContactElem(x, rec, m, 40, -1, -1);
    return;
  }
  if (x.category != 14) return;
  if (x.kind == 129) {
    if (r == 171 || r == 172)
      AnsElemContactNodes(x, rec, m, {{0, {4, -1, -1}}, {-1, {5, -1, -1}}});
    else if (r >= 173 && r <= 175)
      AnsElemContactCorners(x, rec, m, 8, -1, -1);
    else if (r == 176 || r == 177)
      AnsElemContactNodes(x, rec, m, {{0, {8, -1, -1}}, {-1, {9, -1, -1}}});
  } else if (x.kind == 130) {
    if (r == 171 || r == 172)
      AnsElemContactNodes(x, rec, m, {{0, {4, 8, -1}}, {-1, {5, 9, -1}}});
    else if (r >= 173 && r <= 175)
      AnsElemContactCorners(x, rec, m, 8, 16, 20);
    else if (r == 176 || r == 177)
      AnsElemContactNodes(x, rec, m, {{0, {8, 16, 20}}, {2, {10, 18, 22}}});
  } else if (x.kind == 183) {
    if (r == 171 || r == 172) AnsElemContactElem(x, rec, m, 20, 21, -1);
    if (r >= 173 && r <= 177) AnsElemContactElem(x, rec, m, 42, 43, 44);
  }
}

// The EMS record by kind code.
void AnsElemEms(const AnsElemCtx& x, int32_t ptr)
{
  const int m = AnsElemRead(x.lib, ptr, x.setbase);
  if (m <= 0) return;
  const double* rec = x.lib->dbl;
  const int r = x.routine;
  if (x.category == 14 && x.comp == 63 && (x.kind == 19 || x.kind == 165)) {
    AnsElemContactEms(x, rec, m);
  } else if (x.kind == 121 && x.category == 7) {
    x.out[0] = float(rec[0]);
  } else if (x.kind == 94) {
    if (AnsElemRoutineIn(r, {43, 91, 93, 99, 143, 181, 281, 282}))
      AnsElemEveryNode(x, rec, m, {{0, 1, 2, 3, 4, 5, 6, 7}, 0});
    else if (r == 163)
      AnsElemEveryNode(x, rec, m, {{5, 6, 7, 0, 1, 2, 3, 4}, 0});
    else if (r == 63)
      AnsElemEveryNode(x, rec, m, {{0, 1, 2, 3, 4, 5, -1, -1}, 0});
    else if (r == 51 || r == 61)
      AnsElemEveryNode(x, rec, m, {{13, 14, 15, 16, 17, 18, -1, -1}, 0});
    else if (r == 208 || r == 209)
      AnsElemEveryNode(x, rec, m, {{0, 1, 2, 3, 4, -1, 5, -1}, 0});
    else if (r == 188 || r == 189)
      AnsElemPutEnds(x, rec, m, {{0, 1, 2, 3, 5, 4, -1, -1}, 4u},
                     {{13, 14, 15, 16, 18, 17, -1, -1}, 4u});
    else if (r == 4 || r == 24 || r == 44) {
      const int64_t K = 6 * int64_t(x.k9) + 12;
      if (K - 1 >= m) return;
      const int k = int(K);
      AnsElemPutEnds(x, rec, m, {{0, 4, 5, 3, 1, 2, -1, -1}, 4u},
                     {{k - 6, k - 2, k - 1, k - 3, k - 5, k - 4, -1, -1}, 4u});
    } else if (r == 161) {
      AnsElemEveryNode(x, rec, m, {{0, 3, 4, 5, 1, 2, -1, -1}, 4u});
    }
  } else if (x.kind == 95) {
    if (r == 181 || r == 281 || r == 282)
      AnsElemEveryNode(x, rec, m, {{8, 9, 10, 11, 12, 13, 14, 15}, 0});
    else if (r == 208 || r == 209)
      AnsElemEveryNode(x, rec, m, {{6, 7, 8, 9, 10, -1, 11, -1}, 0});
    else if (r == 188 || r == 189)
      AnsElemPutEnds(x, rec, m, {{6, 7, 8, 9, 11, 10, -1, -1}, 4u},
                     {{19, 20, 21, 22, 24, 23, -1, -1}, 4u});
  } else if (x.kind == 39) {
    if ((r == 181 || r == 281 || r == 282) && m > 16) x.out[0] = float(rec[16]);
    if ((r == 208 || r == 209) && m > 12) x.out[0] = float(rec[12]);
  }
}

// The EMN record by kind code.
void AnsElemEmn(const AnsElemCtx& x, int32_t ptr, const int32_t* setpos)
{
  const int m = AnsElemRead(x.lib, ptr, setpos);
  if (m <= 0) return;
  const double* rec = x.lib->dbl;
  if (x.kind == 129 || x.kind == 130 || x.comp == 63) {
    AnsElemContactEmn(x, rec, m);
  } else if (x.kind == 122 && x.category == 7) {
    if (m > 2) x.out[0] = float(rec[2]);
  } else if (x.kind == 67 && AnsElemRoutineIn(x.routine, {46, 91, 99, 191})) {
    // Failure index per layer, at every point of the layer.
    const int nl = x.layers > 0 ? x.layers : 1;
    const int ppl = x.points / nl > 0 ? x.points / nl : 1;
    if (4 * int64_t(nl) + 9 - 2 >= m) return;
    for (int S = 0; S < nl; ++S)
      for (int j = 0; j < ppl; ++j) {
        const int64_t at = int64_t(2) * S + j;
        if (at < x.size) x.out[at] = float(rec[2 * nl + 2 * S + 9]);
      }
  }
}

// Beams and pipes: per section point the end nodes (and the middle one of
// a quadratic beam, as their mean where the record has no value of its
// own).
void AnsElemBeam(const AnsElemCtx& x, const double* rec, int m)
{
  if (x.first == 7) return;
  const int E = x.points, last = x.nodes - 1;
  if (last < 1) return;
  const int r = x.routine;
  if (r == 16) {
    const int w = x.slot == 8 ? 3 : 4;
    if (int64_t(w) * (E + E - 1) >= m) return;
    for (int b = 0; b < E; ++b) {
      AnsElemPut(x, 0, 0, b, rec[w * b]);
      AnsElemPut(x, 1, 0, b, rec[w * (E + b)]);
    }
    return;
  }
  if (r == 188 || r == 189) {
    auto ends = [&](int c, int b, double v0, double v1) {
      AnsElemPut(x, 0, c, b, v0);
      AnsElemPut(x, last, c, b, v1);
      if (x.order == 3 && last == 2) AnsElemPut(x, 1, c, b, 0.5 * (v0 + v1));
    };
    if (x.slot == 8) {
      if (2 * E - 1 >= m) return;
      for (int b = 0; b < E; ++b) ends(0, b, rec[b], rec[b + E]);
    } else if (x.slot == 14 || x.slot == 23) {
      const int w = x.ns > 0 ? m / (x.ns * E) : 0;
      if (w <= 0 || int64_t(w) * E + x.first - 1 + int64_t(w) * (E - 1) >= m) return;
      for (int b = 0; b < E; ++b)
        ends(0, b, rec[x.first - 1 + w * b], rec[w * E + x.first - 1 + w * b]);
    } else {
      if (3 * E + 3 * (E - 1) + 2 >= m) return;
      for (int b = 0; b < E; ++b) {
        const double* a = &rec[3 * b];
        const double* z = &rec[3 * E + 3 * b];
        ends(0, b, a[0], z[0]);
        ends(4, b, a[2], z[2]);
        ends(5, b, a[1], z[1]);
      }
    }
    return;
  }
  if (r == 4 || r == 44) {
    if (x.slot == 14) {
      if (x.first < 1 || x.first - 1 >= m) return;
      for (int b = 0; b < E; ++b) {
        AnsElemPut(x, 0, 0, b, rec[x.first - 1]);
        AnsElemPut(x, 1, 0, b, rec[x.first - 1]);
      }
      return;
    }
    const int64_t J = 5 * (int64_t(x.k9) + x.ns);
    if (J < 5 || J - 1 >= m || m <= 4) return;
    const int j = int(J);
    const int pick[4][2] = {{2, j - 3}, {1, j - 4}, {4, j - 1}, {3, j - 2}};
    for (int b = 0; b < E; ++b) {
      const double dx = b < 4 ? rec[pick[b][0]] : 0.0, dy = b < 4 ? rec[pick[b][1]] : 0.0;
      AnsElemPut(x, 0, 0, b, rec[0] + dx);
      AnsElemPut(x, 1, 0, b, rec[j - 5] + dy);
    }
  }
}

// The explicit shell and solid: six values a point. The shell's corners
// take its first point and, one corner count on, its last; the solid's
// nodes one point each, or all the one point a record of six holds.
void AnsElemExplicit(const AnsElemCtx& x, const double* rec, int m)
{
  const int q6 = m / 6;
  const int nc = x.ncomp < 6 ? x.ncomp : 6;
  if (q6 < 1) return;
  auto put = [&](int64_t at, double v) {
    if (at >= 0 && at < x.size) x.out[at] = std::fabs(v) <= 1e-37 ? 0.0f : float(v);
  };
  if (x.routine == 163) {
    for (int P = 0; P < x.corners; ++P)
      for (int c = 0; c < nc; ++c) {
        put(int64_t(x.ncomp) * P + c, rec[c]);
        put(int64_t(x.ncomp) * (x.corners + P) + c, rec[6 * (q6 - 1) + c]);
      }
    return;
  }
  int map[32];
  AnsElemNodeMap(x, map);
  if (q6 > 1 && 6 * int64_t(x.nodes - 1) + nc - 1 >= m) return;
  for (int P = 0; P < x.nodes && P < 32; ++P)
    for (int c = 0; c < nc; ++c) {
      if (q6 == 1)
        put(int64_t(x.ncomp) * P + c, rec[c]);
      else
        put(int64_t(x.ncomp) * map[P] + c, rec[6 * P + c]);
    }
}

// The element item rules of one element and slot record.
void AnsElemItems(const AnsElemCtx& x, int32_t ptr)
{
  if (ptr <= 0) return;
  const int m = AnsElemRead(x.lib, ptr, x.setbase);
  if (m <= 0) return;
  const double* rec = x.lib->dbl;
  if (x.routine == 163 || x.routine == 164) {
    AnsElemExplicit(x, rec, m);
  } else if (x.slot == 20) {
    // Contact results: ten values a corner.
    if (x.first < 1 || x.first - 1 + 10 * int64_t(x.corners - 1) >= m) return;
    for (int D = 0; D < x.corners; ++D) AnsElemPut(x, D, 0, 0, rec[x.first - 1 + 10 * D]);
    AnsElemCtx one = x;
    one.points = 1;
    AnsElemFillMidsides(one);
  } else if (x.category == 1 || x.ncomp == 3) {
    AnsElemSolid(x, rec, m);
  } else if (x.category == 2) {
    AnsElemShell(x, rec, m);
  } else if (x.category == 3) {
    AnsElemMembrane(x, rec, m);
  } else if (x.category == 4) {
    AnsElemBeam(x, rec, m);
  } else if (x.category == 5 && x.routine == 180) {
    if (int64_t(6 + 1) * x.parts > x.size) return;
    x.out[x.p] = float(rec[0]);
    x.out[x.p + 6 * x.parts] = float(rec[0]);
  }
}

// Euler angles of the element's corners as rotation vectors in degrees,
// every node and component, not interleaved.
void AnsElemEuler(const AnsElemCtx& x, int32_t ptr, const int32_t* setpos, bool dbl, void* entry)
{
  std::vector<double> rv(size_t(x.nodes) * 3, 0.0);
  int m = 0;
  const double* rec = nullptr;
  if (ptr > 0) {
    m = AnsElemRead(x.lib, ptr, setpos);
    rec = x.lib->dbl;
  }
  const bool one = m >= 3 && (x.maxi == 0 || (x.maxi == 2 && m < 3 * x.ns) || m == 3);
  int map[32];
  AnsElemNodeMap(x, map);
  auto vec = [&](const double* a, double* out) {
    double mat[9];
    int flag = 0;
    vis_RotAnglesToMatdv(mat, x.lib->elemdim == 2 ? 1 : 3, a, &flag);
    if (!flag) {
      out[0] = out[1] = out[2] = 0;
      return;
    }
    vis_RotMatToRotVec(mat, out);
  };
  if (m >= 3) {
    if (one) {
      double v[3];
      vec(rec, v);
      for (int u = 0; u < x.corners && u < x.nodes; ++u)
        std::memcpy(&rv[size_t(3 * u)], v, sizeof v);
    } else {
      for (int u = 0; u < x.ns && u < 32 && 3 * u + 2 < m; ++u)
        if (map[u] >= 0 && map[u] < x.nodes) vec(&rec[3 * u], &rv[size_t(3 * map[u])]);
    }
  }
  if (x.order == 3) {
    std::vector<float> f(rv.size());
    for (size_t k = 0; k < rv.size(); ++k) f[k] = float(rv[k]);
    vdm_FillMidsideValues(x.shape, x.order, x.order2, 3, f.data());
    for (size_t k = 0; k < rv.size(); ++k)
      if (k >= size_t(3 * x.corners)) rv[k] = f[k];
  }
  const double deg = 180.0 / std::acos(-1.0);
  for (int n = 0; n < x.nodes; ++n)
    for (int c = 0; c < x.ncomp && c < 3; ++c) {
      const int64_t at = int64_t(x.ncomp) * n + c;
      if (at >= x.size) continue;
      const double v = rv[size_t(3 * n + c)] * deg;
      if (dbl)
        static_cast<double*>(entry)[at] = v;
      else
        static_cast<float*>(entry)[at] = std::fabs(v) <= 1e-37 ? 0.0f : float(v);
    }
}

// Element temperatures, one value per node.
void AnsElemTemps(const AnsElemCtx& x, int32_t ptr, const int32_t* setpos)
{
  if (ptr <= 0) return;
  const int m = AnsElemRead(x.lib, ptr, setpos);
  if (m <= 0) return;
  const double* rec = x.lib->dbl;
  const int L = x.nodes, C = x.corners;
  // Value k of the entry's single block run (shell blocks one node count
  // apart, beams' values one after another).
  auto flat = [&](int k, double v) {
    const int64_t at = x.p + int64_t(x.parts) * k;
    if (k >= 0 && at < x.size) x.out[at] = std::fabs(v) <= 1e-37 ? 0.0f : float(v);
  };
  if (x.category == 1 && m == x.nf) {
    int map[32];
    AnsElemNodeMap(x, map);
    for (int k = 0; k < m && k < 32; ++k) AnsElemPut(x, map[k], 0, 0, rec[k]);
    return;
  }
  if (x.category == 1 && m == x.ns) {
    for (int k = 0; k < m && k < L; ++k) AnsElemPut(x, k, 0, 0, rec[k]);
    AnsElemCtx one = x;
    one.points = 1;
    AnsElemFillMidsides(one);
    return;
  }
  if (x.category == 1 || x.category == 2) {
    const int d = m - x.ns;
    if (d < 0 || d + C > m || C > m) return;
    const bool flip = x.routine == 63 || x.routine == 93;
    for (int h = 0; h < 2; ++h)
      for (int u = 0; u < C; ++u) flat(h * L + u, rec[(h == 0) == flip ? d + u : u]);
    if (x.order == 3) {
      const int64_t block = int64_t(x.parts) * L;
      for (int h = 0; h < 2; ++h)
        if ((h + 1) * block <= x.size)
          vdm_FillMidsideValues(x.shape, x.order, x.order2, x.parts, x.out + h * block);
    }
    return;
  }
  struct Pick {
    int routine;
    int count;
    int idx[9];
  };
  static const Pick picks[] = {
      {3, 4, {0, 3, 1, 2}},
      {23, 4, {0, 3, 1, 2}},
      {54, 4, {0, 3, 1, 2}},
      {4, 8, {0, 4, 1, 5, 2, 6, 3, 7}},
      {44, 8, {0, 4, 1, 5, 2, 6, 3, 7}},
      {24, 6, {0, 3, 1, 4, 2, 5}},
      {188, 6, {0, 3, 1, 4, 2, 5}},
  };
  for (const Pick& pk : picks) {
    if (pk.routine != x.routine) continue;
    for (int k = 0; k < pk.count; ++k)
      if (pk.idx[k] >= m) return;
    for (int k = 0; k < pk.count; ++k) flat(k, rec[pk.idx[k]]);
    return;
  }
  if (x.routine == 189 && m >= 6) {
    const double v[9] = {rec[0], 0.5 * (rec[0] + rec[3]), rec[3],
                         rec[1], 0.5 * (rec[1] + rec[4]), rec[4],
                         rec[2], 0.5 * (rec[2] + rec[5]), rec[5]};
    for (int k = 0; k < 9; ++k) flat(k, v[k]);
  }
}

// Element nodal forces: the record holds the element type's DOFs (those of
// the file's labels its mask names) at each force node; the entry keeps the
// first ncomp of them at each element node, turned to global axes at
// rotated nodes.
void AnsElemNodalForces(const AnsElemCtx& x, int32_t ptr, const int32_t* setpos)
{
  static const int kCategories[] = {1, 2, 3, 4, 5, 9, 13, 14};
  bool known = false;
  for (int k : kCategories) known = known || k == x.category;
  if (!known || x.nf <= 0 || x.nf > 20 || ptr <= 0) return;
  vdm_ANSLib* lib = x.lib;
  int bits[32];
  vsy_BitsToInts(32, lib->etydofmask[x.type - 1], bits);
  int dofs[VDM_ANSLIB_MAXDOF];
  int nd = 0;
  for (int i = 0; i < lib->numdof && i < VDM_ANSLIB_MAXDOF; ++i) {
    const int label = lib->dof[i];
    if (label >= 1 && label <= 32 && bits[label - 1]) dofs[nd++] = label;
  }
  if (nd == 0) return;
  const int m = AnsElemRead(lib, ptr, setpos);
  if (m <= 0 || m % (x.nf * nd) != 0) return;
  if (dofs[0] == 1 && x.ncomp == 1) return;
  if (dofs[0] == 20 && x.ncomp > 1) return;
  const double* rec = lib->dbl;
  const int nn = lib->etynodes[x.type - 1];
  int n = x.nf < nn ? x.nf : nn;
  if (x.nodes < n && x.form == 0 && x.order2 <= 2) n = x.nodes;
  if (n <= 0 || n > 32) return;
  float ansys[32 * 6] = {}, kit[32 * 6] = {};
  const int nc = x.ncomp < 6 ? x.ncomp : 6;
  for (int k = 0; k < n; ++k)
    for (int c = 0; c < nc && c < nd; ++c) ansys[k * nc + c] = float(rec[k * nd + c]);
  vis_ANSElemGatherFloats(x.form, x.corners, x.order2, n, nc, ansys, kit);
  int num = 0, nodes[64];
  vis_ConnectElemNode(lib->frame.connect, x.e, &num, nodes);
  for (int k = 0; k < x.nodes && k < 32; ++k) {
    for (int c = 0; c < nc; ++c) AnsElemPut(x, k, c, 0, kit[k * nc + c]);
    const int64_t at = int64_t(x.parts) * x.ncomp * k;
    if (k < num && at + int64_t(x.parts) * x.ncomp <= x.size)
      vdm_ANSLib_RotateNodal(lib, nodes[k], x.ncomp, x.p, x.parts, x.out + at);
  }
}

// The first ncomp values of a slot's record; zeros for a negative pointer.
void AnsElemPlain(const AnsElemCtx& x, int32_t ptr, const int32_t* setpos)
{
  if (ptr == 0) return;
  const int n = x.ncomp < x.size ? x.ncomp : int(x.size);
  if (ptr < 0) {
    for (int c = 0; c < n; ++c) x.out[c] = 0;
    return;
  }
  const int m = AnsElemRead(x.lib, ptr, setpos);
  if (m < n) return;
  for (int c = 0; c < n; ++c) x.out[c] = float(x.lib->dbl[c]);
}

// An element a selected read asks for: its internal number, its request
// and its position in the set's element table.
struct AnsElemChosen {
  int f = 0, k = 0;
  int32_t pos[2] = {};
};

// The internal number of each element index, made once per open file from
// the index of each internal number; null when some index has two.
const int* AnsElemFiles(vdm_ANSLib* lib, const int* eslots, int ne)
{
  if (!lib->elemfilesmade) {
    lib->elemfilesmade = 1;
    int* t = static_cast<int*>(std::calloc(size_t(ne) + 1, sizeof(int)));
    for (int f = 1; t && f <= ne; ++f) {
      const int i = eslots[f];
      if (i < 1 || i > ne) continue;
      if (t[i]) {
        std::free(t);
        t = nullptr;
      } else {
        t[i] = f;
      }
    }
    lib->elemfiles = t;
  }
  return lib->elemfiles;
}

// The elements of the nument requested indices in file order, each once
// with its first request; every request's offset starts at -1.
void AnsElemChosenList(const int* efiles, int ne, int nument, const int* ids, int64_t* offsets,
                       std::vector<AnsElemChosen>* chosen)
{
  chosen->reserve(size_t(nument));
  for (int k = 0; k < nument; ++k) {
    offsets[k] = -1;
    const int i = ids[k];
    if (i >= 1 && i <= ne && efiles[i]) chosen->push_back({efiles[i], k, {0, 0}});
  }
  std::sort(chosen->begin(), chosen->end(), [](const AnsElemChosen& a, const AnsElemChosen& b) {
    return a.f != b.f ? a.f < b.f : a.k < b.k;
  });
  chosen->erase(
      std::unique(chosen->begin(), chosen->end(),
                  [](const AnsElemChosen& a, const AnsElemChosen& b) { return a.f == b.f; }),
      chosen->end());
}

// The positions of the picked elements from the set's element table at
// esl, read as vdm_ANSLib_ReadElemIndex reads it (0 where the table ends).
// False when the table cannot be read.
bool AnsElemChosenPositions(vdm_ANSLib* lib, const int32_t* esl, const int32_t* setpos,
                            std::vector<AnsElemChosen>* chosen)
{
  for (AnsElemChosen& ch : *chosen) ch.pos[0] = ch.pos[1] = 0;
  int n = 0;
  if (!vdm_ANSLib_ReadElemIndexWords(lib, esl, setpos, &n)) return false;
  for (AnsElemChosen& ch : *chosen) vdm_ANSLib_ElemIndexAt(lib, n, ch.f - 1, ch.pos);
  return true;
}

}  // namespace

extern "C" {

void vdm_ANSLib_ReadElem(vdm_ANSLib* lib, vdm_Dataset* ds, vdm_ANSLibioEntry* entry, int64_t lrec,
                         int nrow, int type, int nument, const int* ids, void* data,
                         int64_t* offsets)
{
  static const int32_t zero[2] = {0, 0};
  int32_t pos[2], base[2];
  int set = 0, slot = 0, first = 0, ncomp = 0, mode = 0, flag = 0, comp = -1, sectmode = 0;
  int layeropt = 0, kind = 0;
  vdm_ANSLibioEntryGet(entry, pos, &set, &slot, &first, &ncomp, &mode);
  vdm_ANSLibioEntryGetPos2(entry, base);
  vdm_ANSLibioEntryGetFlag(entry, &flag);
  vdm_ANSLibioEntryGetC(entry, &comp);
  vdm_ANSLibioEntryGetA(entry, &sectmode);
  vdm_ANSLibioEntryGetD(entry, &layeropt);
  vdm_DatasetGetKind(ds, &kind);
  int enttype = 0, subtype = 0;
  vdm_DatasetGetEntType(ds, &enttype, &subtype);
  const bool elemnode = subtype != 0;
  const int parts = flag == 5 ? 2 : 1;
  const int ne = lib->frame.numelem;
  vis_Connect* connect = lib->frame.connect;
  if (set < 0 || set >= lib->maxsets || ne <= 0 || ncomp <= 0 || nrow <= 0 || slot < 0 ||
      slot > 24 || !connect)
    return;
  const bool dbl = type == 4;
  if (dbl && slot != 9) return;
  const int64_t capacity = lrec * parts;
  std::vector<int64_t> starts;
  std::vector<int> request;
  std::vector<int32_t> elemptr;
  vis_IdTran* sections = nullptr;
  const int* eslots = vdm_ANSLib_SlotTable(&lib->elemslots, lib->elmlist, lib->elemids, ne, ne);
  // A selected read goes over the elements asked for alone, in file order,
  // where each element index has one internal number.
  const int* efiles = nument > 0 && eslots ? AnsElemFiles(lib, eslots, ne) : nullptr;
  const bool picked = efiles != nullptr;
  std::vector<AnsElemChosen> chosen;
  try {
    if (!picked) elemptr.assign(size_t(ne) * 2, 0);
    if (sectmode == -4) {
      int layout = 0;
      vdm_DatasetGetLinkSection(ds, lib->sectdict, &layout, &sections, nullptr, nullptr);
      if (!sections) return;
      if (nument == 0) {
        starts.assign(size_t(ne), 0);
        vis_IdTranSectionOffsets(sections, nullptr, ne, elemnode ? 2 : 0, connect, nrow,
                                 starts.data());
      }
    } else if (nument == 0) {
      // A selected read places its entries by the offsets it hands out.
      starts.assign(size_t(ne), 0);
      int64_t at = 0;
      for (int e = 1; e <= ne; ++e) {
        starts[size_t(e - 1)] = at;
        int n = 1;
        if (elemnode) vis_ConnectElemNodeSize(connect, e, &n);
        at += int64_t(nrow) * (n > 0 ? n : 0);
      }
    }
    if (picked) {
      AnsElemChosenList(efiles, ne, nument, ids, offsets, &chosen);
    } else if (nument > 0) {
      request.assign(size_t(ne) + 1, 0);
      vdm_ANSLib_RequestTable(ne, nument, ids, request.data(), offsets);
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  // Total strain: elastic, plastic and creep records summed.
  const bool total = kind == 30 && comp == -1;
  std::vector<float> scratch;
  int64_t running = 0;
  // Element index i (request k - 1 of a selected read) of part p from its
  // position epos in the set's element table.
  auto place = [&](int p, const int32_t* setbase, const int32_t* setpos, int i, int k,
                   const int32_t* epos) {
    if (epos[0] <= 0 && epos[1] <= 0) return;
    AnsElemCtx x{};
    x.lib = lib;
    x.e = i;
    x.slot = slot;
    x.kind = kind;
    x.comp = comp;
    x.first = first;
    x.ncomp = nrow;
    x.layeropt = layeropt;
    x.p = p;
    x.parts = parts;
    x.setbase = setbase;
    int maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(connect, i, &x.shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNodeSize(connect, i, &x.nodes);
    x.maxi = maxi;
    x.order = maxi > 2 ? maxi : 2;
    x.order2 = maxj;
    x.corners = x.shape >= 0 && x.shape < 8 ? kAnsCorners[x.shape] : 1;
    vis_ConnectElemAssoc(connect, 0, 1, &i, &x.category);
    vis_ConnectElemAssoc(connect, 15, 1, &i, &x.form);
    vis_ConnectElemAssoc(connect, 16, 1, &i, &x.routine);
    if (x.routine == 272 || x.routine == 273 || x.routine == 48 || x.routine == 49) return;
    if (x.routine < 1 || x.routine > VDM_ANSLIB_ROUTINES) return;
    x.type = lib->routinetype[x.routine - 1];
    if (x.type < 1 || x.type > lib->numety) return;
    x.ns = lib->etystressnodes[x.type - 1];
    x.nf = lib->etyforcenodes[x.type - 1];
    x.k8 = lib->etykeyopt[size_t(x.type - 1) * VDM_ANSLIB_KEYOPTS + 8];
    x.k9 = lib->etykeyopt[size_t(x.type - 1) * VDM_ANSLIB_KEYOPTS + 9];
    x.points = 1;
    if (sections) {
      int code = 0, lt = 0, np = 0;
      vis_IdTranGetId(sections, i, &code);
      vsy_UnpackTypeNum(code, &lt, &np);
      x.points = np > 0 ? np : 1;
      x.layers = x.points / kAnsPointsPerLayer[lt >= 0 && lt < 8 ? lt : 0];
      if (x.layers < 1) x.layers = 1;
    }
    x.size = int64_t(parts) * nrow * x.points * (elemnode ? (x.nodes > 0 ? x.nodes : 0) : 1);
    int64_t t = nument > 0 ? 0 : starts[size_t(i - 1)] * parts;
    if (nument > 0) {
      if (p == 0 || offsets[k - 1] < 0) {
        if (running + x.size > capacity) return;
        offsets[k - 1] = running;
        if (dbl)
          vdm_DatasetDataInit(static_cast<double*>(data) + running, x.size, type, lib->frame.mode1);
        else
          vdm_DatasetDataInit(static_cast<float*>(data) + running, x.size, type, lib->frame.mode1);
        running += x.size;
      }
      t = offsets[k - 1];
    }
    if (t < 0 || t + x.size > capacity) return;
    x.out = dbl ? nullptr : static_cast<float*>(data) + t;
    int32_t irec[25];
    if (!vdm_ANSLib_ReadElemRecord(lib, epos, 1, base, setbase, irec)) return;
    const int32_t ptr = irec[slot];
    if (ptr == 0) return;
    if (lib->frame.mode1 && p == 0) {
      if (dbl)
        std::memset(static_cast<double*>(data) + t, 0, sizeof(double) * size_t(x.size));
      else
        std::memset(x.out, 0, sizeof(float) * size_t(x.size));
    }
    if (ptr < 0) return;
    if (slot == 9) {
      AnsElemEuler(x, ptr, setpos, dbl,
                   dbl ? static_cast<void*>(static_cast<double*>(data) + t) : x.out);
    } else if (slot == 3) {
      const int m = AnsElemRead(lib, ptr, setbase);
      if (m >= first && first >= 1) x.out[p] = float(lib->dbl[first - 1]);
    } else if (slot == 13 || slot == 15) {
      AnsElemPlain(x, ptr, setpos);
    } else if (slot == 16) {
      AnsElemTemps(x, ptr, setpos);
    } else if (total && (irec[6] > 0 || irec[7] > 0) && (slot == 5 || slot == 6 || slot == 7)) {
      try {
        scratch.assign(size_t(x.size), 0.0f);
      } catch (const std::bad_alloc&) {
        return;
      }
      std::vector<float> sum(size_t(x.size), 0.0f);
      for (int s = 5; s <= 7; ++s) {
        if (irec[s] <= 0) continue;
        std::fill(scratch.begin(), scratch.end(), 0.0f);
        AnsElemCtx y = x;
        y.slot = s;
        y.out = scratch.data();
        AnsElemItems(y, irec[s]);
        for (size_t v = 0; v < sum.size(); ++v) sum[v] += scratch[v];
      }
      for (int64_t v = 0; v < x.size; ++v)
        if ((v % parts) == p) x.out[v] = sum[size_t(v)];
    } else if (slot == 0) {
      AnsElemEms(x, ptr);
    } else if (slot == 12) {
      AnsElemEmn(x, ptr, setpos);
    } else if (slot == 1) {
      AnsElemNodalForces(x, ptr, setbase);
    } else {
      AnsElemItems(x, ptr);
    }
  };
  for (int p = 0; p < parts && set + p < lib->maxsets; ++p) {
    const int32_t* setbase = &lib->setptr[2 * (set + p)];
    const int32_t* setpos = &lib->setptr[2 * set];
    if (picked) {
      if (!AnsElemChosenPositions(lib, pos, setbase, &chosen)) continue;
      running = 0;
      for (const AnsElemChosen& ch : chosen)
        place(p, setbase, setpos, eslots[ch.f], ch.k + 1, ch.pos);
      continue;
    }
    if (!vdm_ANSLib_ReadElemIndex(lib, pos, setbase, elemptr.data())) continue;
    running = 0;
    for (int f = 1; f <= ne; ++f) {
      const int i = eslots ? eslots[f] : vdm_ANSLib_IndexOf(lib->elmlist, lib->elemids, ne, f);
      if (!i) continue;
      const int k = nument > 0 ? request[size_t(i)] : 0;
      if (nument > 0 && !k) continue;
      place(p, setbase, setpos, i, k, &elemptr[size_t(2 * (f - 1))]);
    }
  }
  vdm_ANSLibioSetBases(lib->io, zero, zero);
  if (nument > 0) offsets[nument] = running;
}

}  // extern "C"
