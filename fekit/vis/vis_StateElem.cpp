// Result states: the values of one element at its nodes, reduced to one set,
// at the nodes of one of its faces or edges, and inside it.
#include "vis/vis_ElemValue.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using vsy_record::report;

// Largest ndat that stateElem_Node accepts for one element before it allocates its copy.
constexpr int kStateElemMaxRow = 16384;

// Values one point delivers.
int stateElem_Size(const vis_State* p)
{
  // The unit by which this code steps through value buffers. Six components delivered as pairs
  // (cplxstride 2) give 12; a derived code on a real state gives nderive.
  return p->cplxstride * vis_state::perPoint(p);
}

template <typename Out>
void stateElem_Data(vis_State* p, int n, const int* ids, Out* values)
{
  if constexpr (sizeof(Out) == sizeof(double))
    vis_StateDatadv(p, n, ids, values);
  else
    vis_StateData(p, n, ids, values);
}

bool stateElem_CheckId(vis_State* p, const char* fn, int id)
{
  if (id >= 1 && id <= p->nument) return true;
  vsy_record::reportQueryInt(fn, SYS_ERROR_VALUE, "id= %d", id);
  return false;
}

// Values of element id at nodes ix; false when nothing was written.
template <typename Out>
bool stateElem_Node(vis_State* p, const char* fn, int id, int nix, const int* ix, Out* values)
{
  // The entries of ix are themselves entity ids of a node state, so id is not looked at here.
  if (p->parenttype == 1) {
    stateElem_Data(p, nix, ix, values);
    return true;
  }
  // This refusal is silent; callers see just the false result and must leave their output alone.
  if (p->parenttype != 4 || p->childtype == 12) return false;
  if (!stateElem_CheckId(p, fn, id)) return false;
  // With child type 1 the element's own rows are copied in storage order, section after section,
  // without consulting ix.
  if (p->childtype == 1) {
    stateElem_Data(p, 1, &id, values);
    return true;
  }
  int ndat = 0, npts = 0, nsec = 0;
  vis_state::dataNum(p, fn, id, &ndat, &npts, &nsec);
  if (ndat > kStateElemMaxRow) {
    vsy_record::reportQueryInt(fn, SYS_ERROR_VALUE, "Data size, ndat= %d", ndat);
    return false;
  }
  std::vector<Out> e(size_t(ndat > 0 ? ndat : 1));
  if (ndat > 0) stateElem_Data(p, 1, &id, e.data());
  const int size = stateElem_Size(p);
  Out* out = values;
  // One row per section is repeated for the requested nodes, so node and element states give the
  // caller the same layout. Two sections, four nodes and size 3 write 24 values.
  for (int s = 0; s < nsec; ++s)
    for (int k = 0; k < nix; ++k) {
      std::memcpy(out, e.data() + size_t(s) * size_t(size), size_t(size) * sizeof(Out));
      out += size;
    }
  return true;
}

// Grid function and sized storage, reported only.
bool stateElem_Ready(vis_State* p, const char* fn)
{
  if (!p->gridfun) {
    vsy_ErrorReport(fn, SYS_ERROR_NULLOBJECT, "");
    return false;
  }
  if (!p->sized) {
    vsy_ErrorReport(fn, SYS_ERROR_OPERATION, "No data defined");
    return false;
  }
  return true;
}

// Sections the element queries deliver for element id.
int stateElem_Sections(const vis_State* p, int id)
{
  // Has to match how dataNum counts: section 0 delivers the element's full section count, while a
  // selected section or -2 delivers one. An element lacking the selected section still counts 1
  // here, although dataNum gives 0 for it.
  if (p->parenttype != 4 || !p->nsects || p->section != 0) return 1;
  return p->nsects[id];
}

template <typename Out>
void stateElem_Reduce(vis_State* p, const char* fn, int id, Out* values)
{
  if (!stateElem_Ready(p, fn)) return;
  if (!stateElem_CheckId(p, fn, id) && p->parenttype == 4) return;
  int n = 0;
  vis_GridFunElemNum(p->gridfun, 1, id, &n);
  if (n < 1) return;
  std::vector<int> nodes(static_cast<size_t>(n));
  vis_GridFunElemNode(p->gridfun, id, &n, nodes.data());
  const int size = stateElem_Size(p);
  const int ns = stateElem_Sections(p, id);
  // The rows start at zero, so an element state of child type 0 whose element lacks the selected
  // section reduces to zeros, as stateElem_Node then writes nothing. The extra entry keeps the
  // buffer non-empty when ns is 0.
  std::vector<double> rows(size_t(ns) * size_t(n) * size_t(size) + 1);
  if (!stateElem_Node(p, fn, id, n, nodes.data(), rows.data())) return;
  int shape = 0, mi = 0, mj = 0, mk = 0;
  // Only the centre rule needs the topology, so the other rules skip the query.
  if (p->elemrule == 13) vis_GridFunTopology(p->gridfun, id, &shape, &mi, &mj, &mk);
  std::vector<double> r(size_t(size) + 1);
  for (int s = 0; s < ns; ++s) {
    const double* v = rows.data() + size_t(s) * size_t(n) * size_t(size);
    // Sections are reduced separately, and values outside 9 to 13 fall back to the mean. Rules 9
    // and 10 differ from 11 and 12 in the first argument alone.
    switch (p->elemrule) {
      case 9:
        vis_ElemMinValuedv(0, n, size, v, r.data());
        break;
      case 10:
        vis_ElemMaxValuedv(0, n, size, v, r.data());
        break;
      case 11:
        vis_ElemMinValuedv(1, n, size, v, r.data());
        break;
      case 12:
        vis_ElemMaxValuedv(1, n, size, v, r.data());
        break;
      case 13:
        vis_ElemCenterValuedv(shape, mi, mj, mk, n, size, v, r.data());
        break;
      default:
        vis_ElemMeanValuedv(n, size, v, r.data());
        break;
    }
    // The reduction runs in double for both output types and is rounded once here. Section s
    // starts at s * size in values.
    for (int c = 0; c < size; ++c) {
      if constexpr (sizeof(Out) == sizeof(double))
        values[size_t(s) * size + c] = r[size_t(c)];
      else
        values[size_t(s) * size + c] = vis_state::narrow(r[size_t(c)]);
    }
  }
}

template <typename Out>
void stateElem_Put(Out* out, double v)
{
  if constexpr (sizeof(Out) == sizeof(double))
    *out = v;
  else
    *out = vis_state::narrow(v);
}

template <typename Out>
void stateElem_Ent(vis_State* p, const char* fn, int enttype, int id, int no, Out* values)
{
  if (!stateElem_Ready(p, fn)) return;
  // A node state's nument counts nodes while id names an element, so the range check would compare
  // unrelated numbers.
  if (p->parenttype != 1 && !stateElem_CheckId(p, fn, id)) return;
  const int size = stateElem_Size(p);
  if (vis_state::isFaceState(p)) {
    if (enttype != p->parenttype) {
      vsy_ErrorReport(fn, SYS_ERROR_OPERATION, "Type does not match Face or Edge state");
      return;
    }
    int ndat = 0, npts = 0, nsec = 0;
    vis_state::dataNum(p, fn, id, &ndat, &npts, &nsec);
    std::vector<double> e(size_t(ndat > 0 ? ndat : 1));
    if (ndat > 0) vis_StateDatadv(p, 1, &id, e.data());
    const int nf = vis_state::faceCount(p, id);
    // Running offset of face j in e. It advances over flagged faces only, because stateData_Faces
    // writes nothing for the others. With faces 1 and 3 flagged, 4 points each and size 3, face 3
    // starts at 12.
    size_t at = 0;
    for (int j = 1; j <= nf; ++j) {
      if (!vis_GroupTestEntFlag(p->entgroup, id, j)) continue;
      const int pts = vis_state::facePoints(p, id, j);
      // If no is not flagged in the group, this test is not reached for it and values stays
      // untouched.
      if (j == no) {
        int nn = 0;
        std::vector<int> pos(size_t(vis_state::facePoints(p, id, j)) + 64);
        if (p->childtype == 1)
          nn = pts;
        else
          vis_GridFunElemCnn(p->gridfun, enttype, id, no, &nn, pos.data());
        // Child type 1 has a row per point; otherwise the face's first row is repeated for its nn
        // nodes.
        for (int k = 0; k < nn; ++k)
          for (int c = 0; c < size; ++c)
            stateElem_Put(values + size_t(k) * size + c,
                          e[at + size_t(p->childtype == 1 ? k : 0) * size + c]);
        return;
      }
      at += size_t(pts) * size_t(size);
    }
    return;
  }
  if (p->parenttype == 1) {
    int n = 0;
    int maxn = 0;
    vis_GridFunMaxElemNode(p->gridfun, &maxn);
    std::vector<int> nodes(size_t(maxn > 0 ? maxn : 1) + 64);
    // The connectivity comes back as node numbers, which are the ids of a node state, so the
    // values can be fetched in one call.
    vis_GridFunElemCon(p->gridfun, enttype, id, no, &n, nodes.data());
    if (n > 0) stateElem_Data(p, n, nodes.data(), values);
    return;
  }
  if (p->parenttype != 4) return;
  if (p->childtype == 1 && enttype == 4) {
    stateElem_Data(p, 1, &id, values);
    return;
  }
  int maxn = 0;
  vis_GridFunMaxElemNode(p->gridfun, &maxn);
  std::vector<int> pos(size_t(maxn > 0 ? maxn : 1) + 64);
  int nn = 0;
  vis_GridFunElemCnn(p->gridfun, enttype, id, no, &nn, pos.data());
  int ndat = 0, npts = 0, nsec = 0;
  vis_state::dataNum(p, fn, id, &ndat, &npts, &nsec);
  std::vector<double> e(size_t(ndat > 0 ? ndat : 1));
  if (ndat > 0) vis_StateDatadv(p, 1, &id, e.data());
  const int ns = stateElem_Sections(p, id);
  // Rows in one section of e: npts does not include the section count, and child type 0 holds a
  // single row.
  const int per = p->childtype != 0 ? npts : 1;
  Out* out = values;
  for (int s = 0; s < ns; ++s)
    for (int k = 0; k < nn; ++k) {
      // Positions from vis_GridFunElemCnn start at 1. With per = 8, size = 6, s = 1 and position
      // 3, local is 2 and the row starts at (8 + 2) * 6 = 60.
      const int local = p->childtype != 0 ? pos[size_t(k)] - 1 : 0;
      // A position without a stored row is skipped without advancing out, so later rows close up.
      if (local < 0 || local >= per) continue;
      const size_t at = (size_t(s) * size_t(per) + size_t(local)) * size_t(size);
      for (int c = 0; c < size; ++c) stateElem_Put(out++, e[at + size_t(c)]);
    }
}

// Rows of a 3x3 matrix scaled to unit length; their lengths.
void stateElem_SplitTriad(const double* m, double* unit, double* len)
{
  // A row (0, 3, 4) gives length 5 and unit row (0, 0.6, 0.8). A zero row takes the matching
  // identity row, which avoids a division by zero; its length 0 still brings it back as zero when
  // the lengths are multiplied in again.
  for (int r = 0; r < 3; ++r) {
    const double* row = m + 3 * r;
    len[r] = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    for (int c = 0; c < 3; ++c)
      unit[3 * r + c] = len[r] > 0 ? row[c] / len[r] : (r == c ? 1.0 : 0.0);
  }
}

template <typename In, typename Out>
void stateElem_RST(vis_State* p, const char* fn, int id, const In* rst, Out* values)
{
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "");
  if (p->parenttype != 1 && (id < 1 || id > p->nument))
    return vsy_record::reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  // Unlike the other element queries, this one lets vis_StateClear set up storage first and gives
  // up if the state is still unsized.
  if (!p->sized) {
    vis_StateClear(p);
    if (!p->sized) return;
  }
  int shape = 0, mi = 0, mj = 0, mk = 0;
  vis_GridFunTopology(p->gridfun, id, &shape, &mi, &mj, &mk);
  int dim = 0;
  double ext[6];
  vis_ShapeRangeNat(shape, &dim, ext);
  int n = 0;
  vis_GridFunElemNum(p->gridfun, 1, id, &n);
  if (n < 1) return;
  int nshape = 0;
  vis_ShapeNumNode(shape, mi, mj, mk, &nshape);
  // The shape functions work with nshape nodes and the sums below read n weights, so the buffer
  // covers the larger count. Clearing it gives nodes without a shape function the weight 0.
  const size_t nbuf = size_t(n > nshape ? n : nshape) + 64;
  std::vector<int> nodes(nbuf);
  vis_GridFunElemNode(p->gridfun, id, &n, nodes.data());
  // Weights use work slot 0 and rows slot 1, since both are in use at once; stateData_Faces takes
  // slot 2 while the rows are being filled.
  double* w = vis_state::work(p, 0, nbuf);
  if (!w) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  std::memset(w, 0, nbuf * sizeof(double));
  const double r[3] = {double(rst[0]), double(rst[1]), double(rst[2])};
  // A point shape has no natural coordinates, so its first node gets the full weight.
  if (dim == 0) {
    w[0] = 1.0;
  } else if constexpr (sizeof(In) == sizeof(double)) {
    // Shape 9 is tested before the dimension because its functions need the element's node list
    // instead of the mi, mj, mk counts.
    if (shape == 9)
      vis_ShapeFuncPolyhdv(1, nodes.data(), n, r, w, nullptr);
    else if (dim == 3)
      vis_ShapeFuncdv(1, shape, mi, mj, mk, r, w, nullptr);
    else if (dim == 2)
      vis_ShapeFuncSurfdv(1, shape, mi, mj, r, w, nullptr);
    else
      vis_ShapeFuncLinedv(1, mi, r[0], w, nullptr);
  } else {
    // Float input evaluates the float shape functions and widens the weights afterwards, so its
    // results can differ in the last digits from the double entry point.
    std::vector<float> wf(nbuf, 0.0f);
    const float rf[3] = {float(rst[0]), float(rst[1]), float(rst[2])};
    if (shape == 9)
      vis_ShapeFuncPolyh(1, nodes.data(), n, rf, wf.data(), nullptr);
    else if (dim == 3)
      vis_ShapeFunc(1, shape, mi, mj, mk, rf, wf.data(), nullptr);
    else if (dim == 2)
      vis_ShapeFuncSurf(1, shape, mi, mj, rf, wf.data(), nullptr);
    else
      vis_ShapeFuncLine(1, mi, rf[0], wf.data(), nullptr);
    for (size_t k = 0; k < nbuf; ++k) w[k] = wf[k];
  }
  const int size = stateElem_Size(p);
  const int ns = stateElem_Sections(p, id);
  double* rows = vis_state::work(p, 1, size_t(ns) * size_t(n) * size_t(size) + 1);
  if (!rows) return report(p, fn, SYS_ERROR_MEMORY, "Malloc state");
  if (!stateElem_Node(p, fn, id, n, nodes.data(), rows)) return;
  // Size 9 together with derive 3 means full real matrices; derived values and pairs take the
  // plain weighted sum.
  const bool triads = p->triads && p->datatype == 3 && p->derive == 3 && size == 9;
  for (int s = 0; s < ns; ++s) {
    const double* v = rows + size_t(s) * size_t(n) * size_t(size);
    Out* out = values + size_t(s) * size_t(size);
    if (!triads) {
      // Weights 0.25 and 0.75 on values 4 and 8 give 7.
      for (int c = 0; c < size; ++c) {
        double sum = 0;
        for (int k = 0; k < n; ++k) sum += w[k] * v[size_t(k) * size + c];
        stateElem_Put(out + c, sum);
      }
      continue;
    }
    // Rotations interpolate as rotation vectors, the row lengths linearly.
    double len[3] = {0, 0, 0}, rv[3] = {0, 0, 0};
    // Averaging matrix entries would shrink the rows: halfway between 0 and 90 degrees about one
    // axis they come out about 0.71 long. Averaging rotation vectors gives 45 degrees and keeps
    // unit rows.
    for (int k = 0; k < n; ++k) {
      double unit[9], l[3], kv[3];
      stateElem_SplitTriad(v + size_t(k) * 9, unit, l);
      vis_RotMatToRotVec(unit, kv);
      for (int i = 0; i < 3; ++i) {
        len[i] += w[k] * l[i];
        rv[i] += w[k] * kv[i];
      }
    }
    double m[9];
    vis_RotVecToRotMat(rv, m);
    // Puts the interpolated lengths back on the rows of the rotation, undoing the split made at
    // the nodes.
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) stateElem_Put(out + 3 * i + c, m[3 * i + c] * len[i]);
  }
}

}  // namespace

extern "C" {

// For an element state with child type 0, values needs room for nix rows per delivered section.
void vis_StateDataElemNode(vis_State* p, int id, int nix, const int* ix, float* values)
{
  stateElem_Node(p, "vis_StateDataElemNode", id, nix, ix, values);
}

void vis_StateDataElemNodedv(vis_State* p, int id, int nix, const int* ix, double* values)
{
  stateElem_Node(p, "vis_StateDataElemNodedv", id, nix, ix, values);
}

// Writes one reduced row per delivered section, chosen by the state's elemrule.
void vis_StateDataElem(vis_State* p, int id, float* values)
{
  stateElem_Reduce(p, "vis_StateDataElem", id, values);
}

void vis_StateDataElemdv(vis_State* p, int id, double* values)
{
  stateElem_Reduce(p, "vis_StateDataElemdv", id, values);
}

// For face and edge states enttype must equal the state's parent type; other states pass it on to
// the connectivity query.
void vis_StateDataElemEnt(vis_State* p, int enttype, int id, int no, float* values)
{
  stateElem_Ent(p, "vis_StateDataElemEnt", enttype, id, no, values);
}

void vis_StateDataElemEntdv(vis_State* p, int enttype, int id, int no, double* values)
{
  stateElem_Ent(p, "vis_StateDataElemEntdv", enttype, id, no, values);
}

// Writes one interpolated row per delivered section; rst holds natural coordinates, and three
// entries are read whatever the shape's dimension.
void vis_StateDataElemRST(vis_State* p, int id, const float rst[3], float* values)
{
  stateElem_RST(p, "vis_StateDataElemRST", id, rst, values);
}

// The type of rst selects double shape functions here, so weights and sums both stay in double.
void vis_StateDataElemRSTdv(vis_State* p, int id, const double rst[3], double* values)
{
  stateElem_RST(p, "vis_StateDataElemRSTdv", id, rst, values);
}

}  // extern "C"
