// Pass 2 of the neutral file: materials, element properties, loads, prescribed displacements,
// temperatures, heat loads, convection and multipoint constraints into the library's model
// objects, found or made by the file's set id.
#include <cstdlib>
#include <cstring>

#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_PatLib_p.h"
#include "vdm/vdm_PatLibio_p.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Shape.h"
#include "vis/vis_VecArray.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable_p.h"
#include "vsy/vsy_IntVec.h"

namespace {

// Failures in this pass carry the name of the whole read, since both passes run as one operation
// for the caller.
const char* const kPatLoadsFn = "vdm_PatLib_OpenNEUTRAL";

// Largest face (a Lagrange quadrilateral of order 4) and edge node counts.
constexpr int kFaceValues = 16;
// These two bounds size the stack arrays of the load readers; PatFaceValues and PatEdgeValues
// refuse a face or edge that would need more.
constexpr int kEdgeValues = 4;

// The object of a set id in table, made on its first use; NULL (reported) when memory runs out.
template <typename T>
T* PatCase(vdm_PatLib* p, vsy_HashTable* table, int id, T* (*begin)(), void (*end)(T*),
           void (*setid)(T*, int))
{
  T* obj = vsy_hashtable::FindOrMake(table, id, begin, end);
  if (!obj) {
    vdm_LibFrameFail(&p->frame, kPatLoadsFn, SYS_ERROR_MEMORY, "");
    return nullptr;
  }
  // Done for a found object as well as a new one; the id is the table key, so repeating it changes
  // nothing.
  if (setid) setid(obj, id);
  return obj;
}

// `header.iv` is the set id, so forces, pressures, temperatures and heat loads with the same set
// id gather in one load case.
vis_LCase* PatLoadCase(vdm_PatLib* p)
{
  return PatCase(p, p->lcase, p->header.iv, vis_LCaseBegin, vis_LCaseEnd, vis_LCaseSetId);
}

// An object made afresh under id, replacing one the id already named.
template <typename T>
T* PatFresh(vdm_PatLib* p, vsy_HashTable* table, int id, T* (*begin)(), void (*end)(T*))
{
  T* obj = begin();
  if (obj) {
    void* old = nullptr;
    // The old object is looked up before Enter puts the new one in its place, since its pointer
    // could not be had from the table afterwards.
    vsy_HashTableLookup(table, id, &old);
    if (vsy_hashtable::Enter(table, id, obj)) {
      // The old object is ended only once the new one is in the table, so a failed entry never
      // costs the object already there.
      if (old && old != obj) end(static_cast<T*>(old));
      return obj;
    }
    // The table did not take the object, so nothing else would end it.
    end(obj);
  }
  vdm_LibFrameFail(&p->frame, kPatLoadsFn, SYS_ERROR_MEMORY, "");
  return nullptr;
}

int PatNodeIndex(vdm_PatLib* p, int id)
{
  // An id the model lacks yields 0. Callers pass that on unchecked and leave the refusal to the
  // case.
  int index = 0;
  vis_IdTranIndex(p->nodeids, id, &index);
  return index;
}

// The element a packet names, with its shape and nodes from the grid function.
struct PatElem {
  // Counts from 1. At 0 the element is unknown and the other members keep their defaults.
  int index = 0;
  // Shape -1 with a valid index marks a known element whose topology cannot be used here, so
  // callers test the index first and then the shape or the dimension.
  int shape = -1, maxi = 0, maxj = 0, maxk = 0;
  int dim = -1;  // 0 point, 1 line, 2 triangle and quadrilateral, 3 solids
  int nnode = 0, ncorner = 0;
  int nodes[VDM_PATLIB_MAXNODES] = {};
  // Positions count from 0 and index `nodes` and the nodal value arrays directly.
  int corner[8] = {};  // element node positions of the corners, in corner order
};

PatElem PatElement(vdm_PatLib* p)
{
  PatElem e;
  vis_IdTranIndex(p->elemids, p->header.id, &e.index);
  if (e.index < 1 || e.index > p->numelem || !p->gridfun) {
    e.index = 0;
    return e;
  }
  vis_GridFunTopology(p->gridfun, e.index, &e.shape, &e.maxi, &e.maxj, &e.maxk);
  int n = 0;
  vis_ShapeNumNode(e.shape, e.maxi, e.maxj, e.maxk, &n);
  // The node count is worked out from the topology before any nodes are fetched, because a larger
  // element would run past the end of `nodes`.
  if (e.shape < 0 || e.shape > 7 || n < 1 || n > VDM_PATLIB_MAXNODES) {
    e.shape = -1;
    return e;
  }
  vis_GridFunElemNode(p->gridfun, e.index, &e.nnode, e.nodes);
  // The nodes delivered must match the topology; otherwise the corner positions would not fit
  // them. The dimension stays -1, which keeps the element out of the face and edge branches.
  if (e.nnode != n) {
    e.shape = -1;
    e.nnode = 0;
    return e;
  }
  vis_ShapeNumCorner(e.shape, n, &e.ncorner);
  vis_ShapeCornerNodes(e.shape, e.maxi, e.maxj, e.maxk, e.corner);
  static const int kDim[8] = {0, 1, 2, 2, 3, 3, 3, 3};
  e.dim = kDim[e.shape];
  return e;
}

// A load on an element the model lacks goes to the case as index 0, which refuses it.
void PatUnknownElement(vis_LCase* lc, int type)
{
  // Room for two values per face node, the most a load type here carries (the pairs of
  // convection), so one array serves all the types.
  const double zero[2 * kFaceValues] = {};
  vis_LCaseSetDistdv(lc, 3, 0, 1, type, zero);
}

// Reads count reals five to a card; false at the end of the file.
bool PatValues(vdm_PatLib* p, int count, double* out, int* end)
{
  // A new card is read at every fifth value: for a count of 7, values 0 to 4 come from the first
  // card, 5 and 6 from the second, the last at offset 16. A count of 0 reads no card and succeeds.
  // After a false result `out` is only partly filled and the caller drops the packet.
  for (int i = 0; i < count; ++i) {
    if (i % 5 == 0 && !vdm_PatLib_Card(p, end)) return false;
    out[i] = vdm_PatLibioReal(&p->io, p->line, p->linelen, 16 * (i % 5), 16);
  }
  return true;
}

// Single-column flags; any digit other than 0 counts as set.
int PatFlags(vdm_PatLib* p, int start, int count, int* flags)
{
  // The number of set flags is returned because it tells the callers how many reals follow.
  int set = 0;
  for (int k = 0; k < count; ++k) {
    flags[k] = vdm_PatLibioInt(&p->io, p->line, p->linelen, start + k, 1) != 0 ? 1 : 0;
    set += flags[k];
  }
  return set;
}

int PatSign(int t)
{
  return t < 0 ? -1 : 1;
}

// Pressure component tables by kit shape: element values per face and per edge, node values.
int PatElemFaceComponent(int shape, int face)
{
  // The size of an entry names the component that acts as pressure on that face, and its sign says
  // whether the value is reversed; 0 means none does. Face 2 has -3, so a value of 10 for
  // component 3 is stored as -10.
  static const int kHex[6] = {3, -3, 2, -2, 1, -1};
  if (shape == 2 || shape == 3) return face == 1 ? 3 : 0;
  if (shape == 7 && face >= 1 && face <= 6) return kHex[face - 1];
  return 0;
}

int PatElemEdgeComponent(int shape, int edge)
{
  // Read like the face table: on edge 2 component 1 counts, reversed. Triangle edges have no
  // entry, so element values on them are not stored.
  static const int kQuad[4] = {2, -1, -2, 1};
  return shape == 3 && edge >= 1 && edge <= 4 ? kQuad[edge - 1] : 0;
}

int PatNodeFaceComponent(int shape, int face)
{
  // Unlike the element values, node values on a solid use component 1 for whichever face is
  // loaded, with no reversal.
  if (shape == 2 || shape == 3) return face == 1 ? 3 : 0;
  return shape >= 4 && shape <= 7 && face >= 1 && face <= 6 ? 1 : 0;
}

// Corner flags laid out by element node: nval values per node, corner c at its position.
void PatCornerNodeValues(const PatElem& e, int nval, const double* corner, double* nodal)
{
  // Nodes between the corners stay 0 here; callers that need them fill them in afterwards. With
  // two values per node, corner c takes its pair from 2c and 2c + 1 and puts it at twice its node
  // position.
  std::memset(nodal, 0, sizeof(double) * size_t(e.nnode * nval));
  for (int c = 0; c < e.ncorner && c < 8; ++c)
    for (int v = 0; v < nval; ++v) nodal[e.corner[c] * nval + v] = corner[c * nval + v];
}

// Face values (nval per face node) from element-node values: the face's corners gathered and
// its higher-order nodes filled. False when the face is not one the value array can hold.
bool PatFaceValues(const PatElem& e, int face, int nval, const double* nodal, double* out)
{
  int n = 0, pos[8] = {};
  // Faces count from 1 in the packets and the cases but from 0 in the shape functions, hence `face
  // - 1`. `pos` receives the corners as positions in the element.
  vis_ShapeFaceCorners(e.shape, e.maxi, e.maxj, e.maxk, face - 1, &n, pos);
  int fs = -1, fi = 0, fj = 0, fn = 0;
  vis_ShapeFaceTopology(e.shape, e.maxi, e.maxj, e.maxk, face - 1, &fs, &fi, &fj);
  vis_ShapeNumNode(fs, fi, fj, 0, &fn);
  int fcorner = 0;
  vis_ShapeNumCorner(fs, fn, &fcorner);
  // Both descriptions of the face must agree on three or four corners, and its nodes must fit the
  // caller's array. `corners` has room for four corners of two values.
  if (n < 3 || n > 4 || fn < n || fn > kFaceValues || fcorner != n) return false;
  int fpos[kFaceValues] = {};
  // `fpos` holds the same corners in the face's own node numbering, which is the order the stored
  // values need; `pos` is good only for reading from the element.
  vis_ShapeCornerNodes(fs, fi, fj, 0, fpos);
  double corners[8] = {};
  vis_VecGatherdv(nval, nodal, n, pos, corners);
  std::memset(out, 0, sizeof(double) * size_t(fn * nval));
  for (int c = 0; c < n; ++c)
    for (int v = 0; v < nval; ++v) out[fpos[c] * nval + v] = corners[c * nval + v];
  // Runs last, since it derives the values between the corners from the corner values just placed.
  vis_ElemFillMidside(fs, fi, fj, 0, nval, out);
  return true;
}

// Edge values (nval per edge node): the two ends gathered, the second at the edge's last node
// (the kit numbers a line end, middle, end), the middle filled. False for an edge it cannot hold.
bool PatEdgeValues(const PatElem& e, int edge, int nval, const double* nodal, double* out)
{
  int pos[2] = {-1, -1}, order = 0;
  vis_ShapeEdgeCorners(e.shape, e.maxi, e.maxj, e.maxk, edge - 1, pos);
  vis_ShapeEdgeOrder(e.shape, e.maxi, e.maxj, e.maxk, edge - 1, &order);
  // Order 0 stands for a plain edge of two nodes.
  if (order == 0) order = 2;
  if (pos[0] < 0 || pos[1] < 0 || order < 2 || order > kEdgeValues) return false;
  std::memset(out, 0, sizeof(double) * size_t(order * nval));
  vis_VecGatherdv(nval, nodal, 2, pos, out);
  // The gather leaves both ends side by side at the front. For order 3 and one value, {a, b, 0}
  // becomes {a, 0, b}, and the fill below then supplies the middle.
  if (order > 2)
    for (int v = 0; v < nval; ++v) {
      out[(order - 1) * nval + v] = out[nval + v];
      out[nval + v] = 0.0;
    }
  vis_ElemFillMidside(1, order, 0, 0, nval, out);
  return true;
}

}  // namespace

bool vdm_PatLib_Card(vdm_PatLib* p, int* end)
{
  // Line and length are kept in the library because the field readers below take both; a card
  // stays available only until the next one is read.
  p->linelen = vdm_PatLibioReadLineLen(&p->io, p->line, end);
  return *end == 0;
}

void vdm_PatLib_FaceFromFlags(int shape, const int* flags, int* face)
{
  // Rows of corner bits (corner 1 the lowest bit), face after face.
  static const unsigned kTet[4] = {0x7, 0xb, 0xd, 0xe};
  // In the third row, 0x1b has bits 0, 1, 3 and 4 set, so corners 1, 2, 4 and 5 make face 3.
  static const unsigned kWedge[5] = {0x07, 0x38, 0x1b, 0x2d, 0x36};
  static const unsigned kHex[6] = {0x0f, 0xf0, 0x33, 0xcc, 0x99, 0x66};
  *face = 0;
  // A surface element has just the one face, so its corner flags are not looked at.
  if (shape == 2 || shape == 3) {
    *face = 1;
    return;
  }
  // A solid of shape 5 has no table here and gets face 0, which the callers take as no face.
  const unsigned* rows = shape == 4 ? kTet : shape == 6 ? kWedge : shape == 7 ? kHex : nullptr;
  if (!rows) return;
  const int n = shape == 4 ? 4 : shape == 6 ? 6 : 8;
  const int nrow = shape == 4 ? 4 : shape == 6 ? 5 : 6;
  unsigned bits = 0;
  for (int k = 0; k < n; ++k)
    if (flags[k]) bits |= 1u << k;
  // Only an exact match counts; a missing or additional corner leaves 0. On a hexahedron, flags 1
  // 1 0 0 1 1 0 0 give 0x33, which is face 3.
  for (int r = 0; r < nrow; ++r)
    if (rows[r] == bits) *face = r + 1;
}

void vdm_PatLib_EdgeFromFlags(int shape, const int* flags, int* edge)
{
  // Rows follow the edges around the element, so the last one joins the last corner to the first:
  // 0x5 is corners 1 and 3, edge 3.
  static const unsigned kTri[3] = {0x3, 0x6, 0x5};
  static const unsigned kQuad[4] = {0x3, 0x6, 0xc, 0x9};
  *edge = 0;
  // A line element is its own single edge, whatever the flags say.
  if (shape == 1) {
    *edge = 1;
    return;
  }
  const unsigned* rows = shape == 2 ? kTri : shape == 3 ? kQuad : nullptr;
  if (!rows) return;
  const int n = shape == 2 ? 3 : 4;
  unsigned bits = 0;
  for (int k = 0; k < n; ++k)
    if (flags[k]) bits |= 1u << k;
  for (int r = 0; r < n; ++r)
    if (rows[r] == bits) *edge = r + 1;
}

void vdm_PatLib_ReadMaterial(vdm_PatLib* p, int* end)
{
  const int iv = p->header.iv, kc = p->header.kc;
  // For this packet `iv` is the kind of material and not a set id. A kind without a model here is
  // passed over by its card count, so the next header is still found.
  const int model = (iv == 1 || iv == 2) ? 0 : iv == 3 ? 2 : (iv == 6 || iv == 7) ? 3 : -1;
  if (model < 0) return vdm_PatLibioSkip(&p->io, kc, end);
  // The cards the material is made of, within the packet's count.
  double c1[2] = {}, a[3] = {}, b[3] = {}, c[3] = {};
  // Limited by the packet's own count, so a short packet never takes cards from the next one.
  const int cards = kc < 7 ? kc : 7;
  for (int k = 1; k <= cards; ++k) {
    if (!vdm_PatLib_Card(p, end)) return;
    if (k == 1) vdm_PatLibioReals(&p->io, p->line, p->linelen, 0, 2, c1);
    if (k == 6) {
      vdm_PatLibioReals(&p->io, p->line, p->linelen, 16, 3, a);
      // The nine constants run on across two cards: three in `a`, then the first of `b` in the
      // last field of card 6, the other two of `b` and all of `c` on card 7.
      b[0] = vdm_PatLibioReal(&p->io, p->line, p->linelen, 64, 16);
    }
    if (k == 7) {
      vdm_PatLibioReals(&p->io, p->line, p->linelen, 0, 2, b + 1);
      vdm_PatLibioReals(&p->io, p->line, p->linelen, 32, 3, c);
    }
  }
  // The rest of the packet is passed over before anything is made, so a packet cut by the end of
  // the file leaves an earlier material of the same id in place.
  vdm_PatLibioSkip(&p->io, kc - cards, end);
  if (*end) return;
  vis_MProp* m = PatFresh(p, p->mprop, p->header.id, vis_MPropBegin, vis_MPropEnd);
  if (!m) return;
  vis_MPropDef(m, model);
  vis_MPropSetId(m, p->header.id);
  if (cards >= 1) {
    vis_MPropSetValued(m, 6, c1[0]);
    vis_MPropSetValued(m, 0, c1[1]);
  }
  // Model 0 needs one value of each group, both found on card 6, while model 2 needs card 7 as
  // well. Model 3 takes only the two values of card 1.
  if (model == 0 && cards >= 6) {
    vis_MPropSetValued(m, 1, a[0]);
    vis_MPropSetValued(m, 2, b[0]);
  } else if (model == 2 && cards >= 7) {
    vis_MPropSetValuedv(m, 7, a);
    vis_MPropSetValuedv(m, 8, b);
    vis_MPropSetValuedv(m, 9, c);
  }
}

void vdm_PatLib_ReadProperty(vdm_PatLib* p, int* end)
{
  // Only the header is used; the property cards themselves are passed over.
  vdm_PatLibioSkip(&p->io, p->header.kc, end);
  if (*end) return;
  vis_EProp* ep = PatFresh(p, p->eprop, p->header.id, vis_EPropBegin, vis_EPropEnd);
  if (!ep) return;
  const int n1 = p->header.n1;
  const bool two = p->dimension != 3;
  // The class depends on the element shape code and on the model's dimension, which must be
  // settled by now. Code 4 gives class 1 in two dimensions and 2 in three; code 8 gives 1 in both.
  const int eclass = (n1 == 5 || n1 == 7 || n1 == 8) ? 1
                     : (n1 == 3 || n1 == 4)          ? (two ? 1 : 2)
                                                     : (two ? 2 : 4);
  vis_EPropDef(ep, eclass);
  vis_EPropSetId(ep, p->header.id);
  vis_EPropSetValuei(ep, 0, p->header.iv);
}

void vdm_PatLib_ReadDistLoad(vdm_PatLib* p, int* end)
{
  if (!vdm_PatLib_Card(p, end)) return;
  const int kind = vdm_PatLibioInt(&p->io, p->line, p->linelen, 0, 1);
  const int evals = vdm_PatLibioInt(&p->io, p->line, p->linelen, 1, 1) != 0 ? 1 : 0;
  const int nvals = vdm_PatLibioInt(&p->io, p->line, p->linelen, 2, 1) != 0 ? 1 : 0;
  int comp[6], corner[8];
  const int nc = PatFlags(p, 3, 6, comp);
  const int nn = PatFlags(p, 9, 8, corner);
  // Six components, each with one element value and up to eight corner values, make the 54 places.
  double v[6 * 9] = {};
  // Element values come first, then one group per flagged corner. One component with both kinds of
  // values and four corners takes 5 reals, a single card. They are read before the element is
  // looked up, so a load that is refused still has its values consumed.
  if (!PatValues(p, nc * (evals + nvals * nn), v, end)) return;

  vis_LCase* lc = PatLoadCase(p);
  if (!lc) return;
  vis_LCaseSetObject(lc, 2070, p->gridfun);
  const PatElem e = PatElement(p);
  if (e.index == 0) return PatUnknownElement(lc, 2);
  const bool face = kind == 1;
  int no = 0;
  if (face && (e.dim == 2 || e.dim == 3)) vdm_PatLib_FaceFromFlags(e.shape, corner, &no);
  if (!face && (e.dim == 1 || e.dim == 2)) vdm_PatLib_EdgeFromFlags(e.shape, corner, &no);
  // Reached by flags that match no face or edge, and by an element whose shape was refused, since
  // its dimension is -1.
  if (no == 0) return;

  // The component flags in order: component k's rank among the set ones.
  int rank[7] = {}, r = 0;
  // `rank` is indexed from 1 like the component numbers. With components 3 and 6 flagged, rank[3]
  // is 0 and rank[6] is 1; the others are -1.
  for (int k = 1; k <= 6; ++k) rank[k] = comp[k - 1] ? r++ : -1;
  if (evals)
    for (int k = 1; k <= 6; ++k) {
      if (rank[k] < 0) continue;
      const int t = face ? PatElemFaceComponent(e.shape, no) : PatElemEdgeComponent(e.shape, no);
      if (std::abs(t) != k) continue;
      double values[kFaceValues];
      // The one element value is repeated over the largest possible face, so the case finds enough
      // values whatever the node count.
      for (double& x : values) x = PatSign(t) * v[rank[k]];
      vis_LCaseSetDistdv(lc, face ? 3 : 2, e.index, no, 2, values);
    }
  if (!nvals || !face) return;
  for (int k = 1; k <= 6; ++k) {
    const int t = PatNodeFaceComponent(e.shape, no);
    if (rank[k] < 0 || std::abs(t) != k) continue;
    // Each flagged corner carries nc values; this component's is at its rank.
    double cornerval[8] = {};
    // `m` advances on flagged corners only. With two components and element values present, the
    // value of rank 1 at the second flagged corner is v[2 + 2 + 1], that is v[5].
    for (int c = 0, m = 0; c < 8; ++c)
      if (corner[c]) cornerval[c] = PatSign(t) * v[evals * nc + nc * m++ + rank[k]];
    double nodal[VDM_PATLIB_MAXNODES], values[kFaceValues];
    PatCornerNodeValues(e, 1, cornerval, nodal);
    if (PatFaceValues(e, no, 1, nodal, values)) vis_LCaseSetDistdv(lc, 3, e.index, no, 2, values);
  }
}

// Card 1 of node forces and displacements: six component flags and their values.
bool PatNodeComponents(vdm_PatLib* p, int* end, int* flags, double* values)
{
  if (!vdm_PatLib_Card(p, end)) return false;
  const int n = PatFlags(p, 8, 6, flags);
  double v[6] = {};
  if (!PatValues(p, n, v, end)) return false;
  // The file holds values for flagged components only, so they are spread to their places: flags 1
  // 0 1 with values 5 and 7 give 5, 0, 7.
  for (int k = 0, m = 0; k < 6; ++k) values[k] = flags[k] ? v[m++] : 0.0;
  return true;
}

void vdm_PatLib_ReadNodeForce(vdm_PatLib* p, int* end)
{
  int flags[6];
  double v[6];
  if (!PatNodeComponents(p, end, flags, v)) return;
  vis_LCase* lc = PatLoadCase(p);
  if (!lc) return;
  const int index = PatNodeIndex(p, p->header.id);
  // Translations and rotations go in as separate triples. A triple with any flag set is added
  // whole, its unflagged components as 0; one without flags is left out.
  if (flags[0] || flags[1] || flags[2]) vis_LCaseAddConcdv(lc, index, 1, v);
  if (flags[3] || flags[4] || flags[5]) vis_LCaseAddConcdv(lc, index, 2, v + 3);
}

void vdm_PatLib_ReadNodeDisp(vdm_PatLib* p, int* end)
{
  int flags[6];
  double v[6];
  if (!PatNodeComponents(p, end, flags, v)) return;
  vis_RCase* rc = PatCase(p, p->rcase, p->header.iv, vis_RCaseBegin, vis_RCaseEnd, vis_RCaseSetId);
  if (!rc) return;
  const int index = PatNodeIndex(p, p->header.id);
  // The flag decides and not the value, since a flagged component of 0 is a real constraint while
  // an unflagged one must stay free.
  for (int k = 0; k < 6; ++k)
    if (flags[k]) vis_RCaseSetSPCdv(rc, index, k + 1, 2, &v[k], 0);
}

// The value in columns 1-16 of card 1 of a packet kept to its card count; false when the
// packet is passed over (N1 = 0) or ends with the file.
bool PatNodeValue(vdm_PatLib* p, int* end, double* value)
{
  if (p->header.n1 == 0) {
    vdm_PatLibioSkip(&p->io, p->header.kc, end);
    return false;
  }
  if (p->header.kc < 1 || !vdm_PatLib_Card(p, end)) return false;
  *value = vdm_PatLibioReal(&p->io, p->line, p->linelen, 0, 16);
  // The remaining cards are passed over so that the next read starts at a packet header. If the
  // file ends in them, the value is dropped.
  vdm_PatLibioSkip(&p->io, p->header.kc - 1, end);
  return *end == 0;
}

void vdm_PatLib_ReadNodeTemp(vdm_PatLib* p, int* end)
{
  double value = 0.0;
  if (!PatNodeValue(p, end, &value)) return;
  const int index = PatNodeIndex(p, p->header.id);
  // The same packet serves two purposes, and N2 decides: -1 makes an initial condition in its own
  // table of cases, other values a temperature load.
  if (p->header.n2 == -1) {
    vis_ICase* ic =
        PatCase(p, p->icase, p->header.iv, vis_ICaseBegin, vis_ICaseEnd, vis_ICaseSetId);
    const int tag = 7;
    if (ic) vis_ICaseSetSPVdv(ic, index, 1, 1, &tag, &value);
    return;
  }
  vis_LCase* lc = PatLoadCase(p);
  if (lc) vis_LCaseSetConcdv(lc, index, 4, &value);
}

void vdm_PatLib_ReadNodeHeat(vdm_PatLib* p, int* end)
{
  double value = 0.0;
  if (!PatNodeValue(p, end, &value)) return;
  // Set only once a value has been read, so a packet passed over or cut short does not turn the
  // model thermal.
  p->thermal = 2;
  vis_LCase* lc = PatLoadCase(p);
  if (lc) vis_LCaseSetConcdv(lc, PatNodeIndex(p, p->header.id), 3, &value);
}

void vdm_PatLib_ReadMPC(vdm_PatLib* p, int* end)
{
  // The first card is read and passed over; the dependent term and the constant stand on the
  // second.
  if (!vdm_PatLib_Card(p, end) || !vdm_PatLib_Card(p, end)) return;
  const int dep = vdm_PatLibioInt(&p->io, p->line, p->linelen, 0, 8);
  int depdof = vdm_PatLibioInt(&p->io, p->line, p->linelen, 8, 8);
  if (depdof > 6) depdof = 1;
  const double constant = vdm_PatLibioReal(&p->io, p->line, p->linelen, 16, 16);
  // The scratch vectors are shared by all constraint packets. Terms left from a longer equation
  // would spoil the count check below.
  vsy_IntVecClear(p->mpcnodes);
  vsy_IntVecClear(p->mpcdofs);
  vsy_DblVecClear(p->mpccoefs);
  int nterms = 0;
  auto term = [&](int node, int dof, double coef) {
    // Counted before storing, because the vectors are filled from index 1.
    ++nterms;
    vsy_IntVecSet(p->mpcnodes, nterms, node);
    vsy_IntVecSet(p->mpcdofs, nterms, dof);
    vsy_DblVecSet(p->mpccoefs, nterms, coef);
  };
  // The dependent term goes in with coefficient 1 and the others negated, which brings all terms
  // to one side. For u1 = 2 u2 + 3 the coefficients are 1 and -2 and the constant is 3.
  term(PatNodeIndex(p, dep), depdof, 1.0);
  for (int k = 0; k < p->header.n1; ++k) {
    // A card carries two terms, at offsets 0 and 32, each a node and a component of 8 columns and
    // a coefficient of 16.
    if (k % 2 == 0 && !vdm_PatLib_Card(p, end)) return;
    const int at = 32 * (k % 2);
    const int node = PatNodeIndex(p, vdm_PatLibioInt(&p->io, p->line, p->linelen, at, 8));
    const int dof = vdm_PatLibioInt(&p->io, p->line, p->linelen, at + 8, 8);
    const double coef = vdm_PatLibioReal(&p->io, p->line, p->linelen, at + 16, 16);
    // Component 99 stands for all six, so one term of the file becomes six; a packet with N1 = 1
    // can store seven terms.
    if (dof == 99)
      for (int d = 1; d <= 6; ++d) term(node, d, -coef);
    else
      term(node, dof, -coef);
  }
  vis_MCase* mc = PatCase(p, p->mcase, p->header.iv, vis_MCaseBegin, vis_MCaseEnd, vis_MCaseSetId);
  const int* nodes = vsy_IntVecPtr(p->mpcnodes);
  const int* dofs = vsy_IntVecPtr(p->mpcdofs);
  const double* coefs = vsy_DblVecPtr(p->mpccoefs);
  int stored = 0;
  vsy_IntVecMaxIndex(p->mpcnodes, &stored);
  // A term the scratch vectors could not hold leaves the equation out, never shortened.
  if (!mc || !nodes || !dofs || !coefs || stored != nterms) return;
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  // The equation is added after the highest index in use, so the constraints already in the case
  // are kept.
  vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
  vis_MCaseSetMPCdv(mc, maxindex + 1, nterms, nodes, dofs, coefs, constant);
}

// Card 1 of heat packets: the value flag and eight corner flags.
bool PatHeatFlags(vdm_PatLib* p, int* end, int* all, int* corner)
{
  if (!vdm_PatLib_Card(p, end)) return false;
  *all = vdm_PatLibioInt(&p->io, p->line, p->linelen, 0, 1) == 0;
  // Read even when one value serves all corners, because the flags also select the face or edge
  // that is loaded.
  PatFlags(p, 2, 8, corner);
  return true;
}

void vdm_PatLib_ReadDistHeat(vdm_PatLib* p, int* end)
{
  if (p->header.n1 == 0) return vdm_PatLibioSkip(&p->io, p->header.kc, end);
  int all = 0, corner[8];
  if (!PatHeatFlags(p, end, &all, corner)) return;
  double cornerval[8] = {};
  if (all) {
    if (!vdm_PatLib_Card(p, end)) return;
    const double v = vdm_PatLibioReal(&p->io, p->line, p->linelen, 0, 16);
    // All eight corners get the value, flagged or not; which of them matter is settled further
    // down by the flags or the target.
    for (double& x : cornerval) x = v;
  } else {
    // The number of flagged corners gives the number of reals to read, which are then handed out
    // in corner order: with corners 2 and 4 flagged, the second real goes to corner 4.
    int n = 0;
    for (int f : corner) n += f;
    double v[8] = {};
    if (!PatValues(p, n, v, end)) return;
    for (int c = 0, m = 0; c < 8; ++c)
      if (corner[c]) cornerval[c] = v[m++];
  }
  p->thermal = 2;
  vis_LCase* lc = PatLoadCase(p);
  if (!lc) return;
  vis_LCaseSetObject(lc, 2070, p->gridfun);
  const PatElem e = PatElement(p);
  if (e.index == 0) return PatUnknownElement(lc, 5);
  if (e.shape < 0) return;
  double nodal[VDM_PATLIB_MAXNODES];
  PatCornerNodeValues(e, 1, cornerval, nodal);
  // N3 selects where the heat acts: 0 on the flagged corner nodes, 2 on a face of a solid or an
  // edge of other elements, 3 on the whole element. Another value stores nothing.
  const int target = p->header.n3;
  if (target == 0) {
    for (int c = 0; c < e.ncorner && c < 8; ++c)
      if (corner[c]) vis_LCaseSetConcdv(lc, e.nodes[e.corner[c]], 3, &cornerval[c]);
  } else if (target == 2 && e.dim == 3) {
    int face = 0;
    double values[kFaceValues];
    vdm_PatLib_FaceFromFlags(e.shape, corner, &face);
    if (face && PatFaceValues(e, face, 1, nodal, values))
      vis_LCaseSetDistdv(lc, 3, e.index, face, 5, values);
  } else if (target == 2) {
    int edge = 0;
    double values[kEdgeValues];
    vdm_PatLib_EdgeFromFlags(e.shape, corner, &edge);
    if (edge && PatEdgeValues(e, edge, 1, nodal, values))
      vis_LCaseSetDistdv(lc, 2, e.index, edge, 5, values);
  } else if (target == 3) {
    // The element load takes a value at each node, so those between the corners are filled in
    // first.
    vis_ElemFillMidside(e.shape, e.maxi, e.maxj, e.maxk, 1, nodal);
    vis_LCaseSetElemdv(lc, e.index, 2, nodal);
  }
}

void vdm_PatLib_ReadConvection(vdm_PatLib* p, int* end)
{
  if (p->header.n1 == 0) return vdm_PatLibioSkip(&p->io, p->header.kc, end);
  int all = 0, corner[8];
  if (!PatHeatFlags(p, end, &all, corner)) return;
  // The element's node count says how many values follow; every corner carries (0, h).
  const PatElem e = PatElement(p);
  // Two places per corner: the first stays 0 and the second takes the coefficient, so corner c has
  // its value at 2c + 1.
  double pairs[16] = {};
  if (all) {
    if (!vdm_PatLib_Card(p, end)) return;
    const double h = vdm_PatLibioReal(&p->io, p->line, p->linelen, 0, 16);
    for (int c = 0; c < 8; ++c) pairs[2 * c + 1] = h;
  } else {
    // Flags past the element's node count are ignored. `m` counts values and not corners, so a
    // sixth flagged corner starts a new card.
    for (int c = 0, m = 0; c < 8 && c < e.nnode; ++c) {
      if (!corner[c]) continue;
      if (m % 5 == 0 && !vdm_PatLib_Card(p, end)) return;
      pairs[2 * c + 1] = vdm_PatLibioReal(&p->io, p->line, p->linelen, 16 * (m % 5), 16);
      ++m;
    }
  }
  p->thermal = 2;
  vis_LCase* lc = PatLoadCase(p);
  if (!lc) return;
  vis_LCaseSetObject(lc, 2070, p->gridfun);
  if (e.index == 0) return PatUnknownElement(lc, 6);
  if (e.shape < 0) return;
  double nodal[2 * VDM_PATLIB_MAXNODES];
  // Two values per node, so zero and coefficient move together through the gathering and filling
  // that follow.
  PatCornerNodeValues(e, 2, pairs, nodal);
  if (e.dim == 3) {
    int face = 0;
    double values[2 * kFaceValues];
    vdm_PatLib_FaceFromFlags(e.shape, corner, &face);
    if (face && PatFaceValues(e, face, 2, nodal, values))
      vis_LCaseSetDistdv(lc, 3, e.index, face, 6, values);
    return;
  }
  // Elements that are not solids take convection on an edge; flags that match none leave 0 and
  // nothing is stored.
  int edge = 0;
  double values[2 * kEdgeValues];
  vdm_PatLib_EdgeFromFlags(e.shape, corner, &edge);
  if (edge && PatEdgeValues(e, edge, 2, nodal, values))
    vis_LCaseSetDistdv(lc, 2, e.index, edge, 6, values);
}
