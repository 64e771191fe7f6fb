// Result states: arithmetic on whole states of one mesh (functions of one or
// two states, spatial derivatives through the elements' shape functions)
// combined into the destination, and the value range of group selections.
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeGrad.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstddef>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Face parents have the codes 2 and 3, which stateOper_IsFace tests.
constexpr int kOperNode = 1;
constexpr int kOperElem = 4;

// Shows a complex source as real/imaginary pairs for the scope.
class stateOper_Pairs {
 public:
  // The mode is recorded before it is changed. A null or real state passes through untouched, so
  // callers can build the guard without testing first.
  explicit stateOper_Pairs(vis_State* p) : m_p(p), m_mode(p ? p->complexmode : 1)
  {
    if (p && p->complex && p->complexmode != 5) vis_StateSetComplexMode(p, 5);
  }
  // Restoring in the destructor covers the early returns of the run functions.
  ~stateOper_Pairs()
  {
    if (m_p && m_p->complexmode != m_mode) vis_StateSetComplexMode(m_p, m_mode);
  }
  // Copying is barred because a copy that ended first would restore the mode while the original's
  // scope is still reading pairs.
  stateOper_Pairs(const stateOper_Pairs&) = delete;
  stateOper_Pairs& operator=(const stateOper_Pairs&) = delete;

 private:
  vis_State* m_p;
  int m_mode;
};

// d is the destination's present value and r the new result, so the order matters for 2 and 4:
// with d = 6 and r = 2 they give 4 and 3. Operation 0 falls to the default and replaces d.
double stateOper_Combine(int oper, double d, double r)
{
  switch (oper) {
    case 1:
      return d + r;
    case 2:
      return d - r;
    case 3:
      return d * r;
    case 4:
      return d / r;
    default:
      return r;
  }
}

// Function 0 falls to the default and returns v unchanged. Function 12 ignores v, so with a factor
// of 5 and operation 0 it fills the destination with 5. Arguments outside a function's domain,
// such as sqrt of a negative, yield NaN, which is stored like any other result.
double stateOper_Unary(int func, double v)
{
  switch (func) {
    case 1:
      return std::sin(v);
    case 2:
      return std::cos(v);
    case 3:
      return std::tan(v);
    case 4:
      return std::asin(v);
    case 5:
      return std::acos(v);
    case 6:
      return std::atan(v);
    case 7:
      return std::sqrt(v);
    case 8:
      return std::log(v);
    case 9:
      return std::exp(v);
    case 10:
      return std::fabs(v);
    case 11:
      return 1.0 / v;
    case 12:
      return 1.0;
    default:
      return v;
  }
}

bool stateOper_IsFace(const vis_State* p)
{
  return p->parenttype == 2 || p->parenttype == 3;
}

// One row of stored real components per entity, reachable in the storage.
bool stateOper_Plain(const vis_State* p)
{
  // Each condition removes a case where the values delivered differ from the raw row. The fast
  // loops rely on this when they address row id at ncomp * id in the array chosen by spre.
  return p->sized && !p->useoffsets && !stateOper_IsFace(p) && p->complexmode == 1 && !p->complex &&
         p->derive == p->datatype && (p->spre == 4 ? p->dreal != nullptr : p->freal != nullptr);
}

template <typename T>
T stateOper_Narrow(double v)
{
  // The choice is made at compile time by size: float storage goes through the shared narrowing,
  // double storage passes unchanged.
  if constexpr (sizeof(T) == sizeof(float))
    return vis_state::narrow(v);
  else
    return v;
}

// The unary operation straight on the storage of plain states: the same
// arithmetic as the entity walk, without the per-entity queries.
template <int Oper, bool Scale, typename D, typename S, typename F>
void stateOper_FastUnaryLoop(vis_State* p, D* dst, const vis_State* src, const S* sv, double x,
                             vis_Group* group, F f)
{
  // Both states must have the same ncomp, since one stride serves both rows; stateOper_RunUnary
  // checks that before choosing this path.
  const int c = p->ncomp;
  for (int id = 1; id <= p->nument; ++id) {
    if (group && !vis_state::inGroup(group, id)) continue;
    // Entities the source lacks or holds no data for are skipped, and the destination keeps its
    // value there. When sv is null no source is consulted.
    if (sv && (id > src->nument || !src->stat[id])) continue;
    D* d = dst + size_t(c) * size_t(id);
    const S* v = sv ? sv + size_t(c) * size_t(id) : nullptr;
    for (int k = 0; k < c; ++k) {
      // The order is function, factor, then combination. For fabs, factor 2 and operation 1, a
      // source of -3 and a destination of 4 give 3 * 2 + 4 = 10. Each value is read before its
      // slot is written, so source and destination may be the same state.
      double r = f(v ? double(v[k]) : 0.0);
      if constexpr (Scale) r *= x;
      if constexpr (Oper != 0) r = stateOper_Combine(Oper, double(d[k]), r);
      d[k] = stateOper_Narrow<D>(r);
    }
    // Writing to the storage directly bypasses vis_StateSetDatadv, so the data flag has to be set
    // here.
    p->stat[id] = 1;
  }
}

template <int Oper, typename D, typename S, typename F>
void stateOper_FastUnaryScaled(vis_State* p, D* dst, const vis_State* src, const S* sv, double x,
                               vis_Group* group, F f)
{
  // A factor of exactly 1 picks the loop without the multiplication.
  if (x != 1.0)
    stateOper_FastUnaryLoop<Oper, true>(p, dst, src, sv, x, group, f);
  else
    stateOper_FastUnaryLoop<Oper, false>(p, dst, src, sv, x, group, f);
}

template <typename D, typename S, typename F>
void stateOper_FastUnary(vis_State* p, D* dst, const vis_State* src, const S* sv, int oper,
                         double x, vis_Group* group, F f)
{
  // Turns the run-time operation into a template argument, so the inner loop carries no branch on
  // it. Operation 0 takes the default.
  switch (oper) {
    case 1:
      return stateOper_FastUnaryScaled<1>(p, dst, src, sv, x, group, f);
    case 2:
      return stateOper_FastUnaryScaled<2>(p, dst, src, sv, x, group, f);
    case 3:
      return stateOper_FastUnaryScaled<3>(p, dst, src, sv, x, group, f);
    case 4:
      return stateOper_FastUnaryScaled<4>(p, dst, src, sv, x, group, f);
    default:
      return stateOper_FastUnaryScaled<0>(p, dst, src, sv, x, group, f);
  }
}

template <typename F>
void stateOper_FastUnaryTyped(vis_State* p, const vis_State* src, int oper, double x,
                              vis_Group* group, F f)
{
  // Picks the array types from spre of each state. Without a source the double branch is used with
  // a null pointer, just to give the template a type.
  const bool reads = src != nullptr;
  if (p->spre == 4) {
    if (!reads || src->spre == 4)
      stateOper_FastUnary(p, p->dreal, src, reads ? src->dreal : nullptr, oper, x, group, f);
    else
      stateOper_FastUnary(p, p->dreal, src, src->freal, oper, x, group, f);
  } else {
    if (!reads || src->spre == 4)
      stateOper_FastUnary(p, p->freal, src, reads ? src->dreal : nullptr, oper, x, group, f);
    else
      stateOper_FastUnary(p, p->freal, src, src->freal, oper, x, group, f);
  }
}

// Scales the first n results by x (unless 1) and stores them into entity id
// by oper; cur is a work row of at least the destination's value count.
void stateOper_Store(vis_State* p, int id, int oper, double x, std::vector<double>& res, int n,
                     std::vector<double>& cur)
{
  // Scaling comes before combining, so the factor acts on the new result and not on the
  // destination's present value.
  if (x != 1.0)
    for (int i = 0; i < n; ++i) res[size_t(i)] *= x;
  // Replacement needs no read of the destination. res must still be long enough for all the values
  // the destination takes, which the callers ensure by sizing it to the larger count.
  if (oper == 0) {
    vis_StateSetDatadv(p, id, res.data());
    return;
  }
  vis_StateDatadv(p, 1, &id, cur.data());
  for (int i = 0; i < n; ++i)
    res[size_t(i)] = stateOper_Combine(oper, cur[size_t(i)], res[size_t(i)]);
  vis_StateSetDatadv(p, id, res.data());
}

// Values entity id of p delivers (0 after a report).
int stateOper_Count(vis_State* p, int id)
{
  int ndat = 0, npts = 0, nsec = 0;
  vis_StateDataNum(p, id, &ndat, &npts, &nsec);
  return ndat > 0 ? ndat : 0;
}

// Section layouts of source s and destination p for an operation that reads
// s in place; the destination takes s's layout when it has no storage yet.
bool stateOper_Sections(vis_State* p, vis_State* s, const char* fn)
{
  // A source without sections, or with one selected, delivers one section per element, so a
  // destination with sections does not match it.
  if (!s->sectflag || s->section != 0) {
    if (p->sectflag) {
      report(p, fn, SYS_ERROR_OPERATION, "Section mismatch");
      return false;
    }
    return true;
  }
  // Without storage the layout can still be set, provided the destination is an element state of
  // the same size.
  if (!p->sized) {
    if (p->parenttype != kOperElem || p->nument != s->nument) {
      report(p, fn, SYS_ERROR_OPERATION, "Section mismatch");
      return false;
    }
    return vis_state::copySections(p, s, fn);
  }
  // With storage in place the layouts must agree element by element, in section count and in layer
  // position. A source without a position table counts as position 0.
  bool same = p->nsects != nullptr && p->nument == s->nument;
  for (int e = 1; same && e <= p->nument; ++e) {
    same = p->nsects[e] == s->nsects[e];
    if (same && p->laypos) same = p->laypos[e] == (s->laypos ? s->laypos[e] : 0);
  }
  if (!same) report(p, fn, SYS_ERROR_OPERATION, "Section mismatch");
  return same;
}

bool stateOper_GridFun(vis_State* p, const char* fn)
{
  // States with one location per entity need no mesh. Child entities and faces do, so they require
  // a GridFun.
  if ((p->childtype == 0 && !stateOper_IsFace(p)) || p->gridfun) return true;
  report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  return false;
}

bool stateOper_Codes(vis_State* p, const char* fn, int oper, int func, int lo, int hi)
{
  // Operations run from 0 to 4 throughout; the function range is inclusive and differs by caller.
  // Checking here also keeps func a valid index into the derivative tables.
  if (oper < 0 || oper > 4) {
    reportInt(p, fn, SYS_ERROR_ENUM, "oper= %d", oper);
    return false;
  }
  if (func < lo || func > hi) {
    reportInt(p, fn, SYS_ERROR_ENUM, "func= %d", func);
    return false;
  }
  return true;
}

bool stateOper_Group(vis_State* p, const char* fn, vis_Group* group, int parenttype,
                     const char* msg)
{
  int code = 0;
  if (vis_GroupCheckDef(group, p->nument, parenttype, 0, &code) == 0) return true;
  report(p, fn, code, msg);
  return false;
}

void stateOper_RunUnary(vis_State* p, const char* fn, int oper, double x, int func, vis_State* src,
                        vis_Group* group)
{
  if (!stateOper_Codes(p, fn, oper, func, 0, 12)) return;
  // Face states are selected through their elements, so the group has to be an element group.
  const int gtype = stateOper_IsFace(p) ? kOperElem : p->parenttype;
  if (!stateOper_Group(p, fn, group, gtype, "Illegal Group")) return;
  if (!stateOper_GridFun(p, fn)) return;
  // Function 12 does not read the source, so src may be null for it; later uses of src depend on
  // this flag.
  const bool reads = func != 12;
  // Combining needs a destination that already matches the source. Plain replacement skips these
  // tests because the destination is given the source's layout further down.
  if (reads && oper != 0) {
    if (p->parenttype != src->parenttype || p->childtype != src->childtype)
      return report(p, fn, SYS_ERROR_OPERATION, "Entity type mismatch");
    if (p->ncomp != src->nderive) return report(p, fn, SYS_ERROR_OPERATION, "Data type mismatch");
    if (!stateOper_Sections(p, src, fn)) return;
  }
  if (reads) {
    if (p->nparts != src->nparts)
      return report(p, fn, SYS_ERROR_OPERATION, "Complex components mismatch");
    if (oper == 0) {
      // The copy takes the stored layout; derived values would not fit it.
      if (src->derivetype != src->datatype || src->nderive != src->ncomp)
        return report(p, fn, SYS_ERROR_OPERATION, "Data type mismatch");
      // When source and destination are the same state the layout is already right, and the
      // operation runs in place.
      if (p != src) {
        vis_StateCopy(p, src);
        if (p->ierr) return;
      }
    }
  }
  // Without a read the guard gets null and does nothing. It is declared before the view, so it is
  // undone after it.
  stateOper_Pairs pairs(reads ? src : nullptr);
  vis_state::StoredView view(p, p->complex != 0);
  if (!p->sized) {
    vis_StateClear(p);
    if (!p->sized) return;
  }
  // This test has to follow the guards and the sizing, since it looks at the complex mode and at
  // the storage pointers.
  if (stateOper_Plain(p) && (!reads || (stateOper_Plain(src) && src->ncomp == p->ncomp))) {
    const vis_State* s = reads ? src : nullptr;
    // Square root, magnitude and identity get lambdas of their own, which spares the switch in
    // stateOper_Unary for each value. The rest go through it with the same arithmetic.
    switch (func) {
      case 7:
        return stateOper_FastUnaryTyped(p, s, oper, x, group,
                                        [](double v) { return std::sqrt(v); });
      case 10:
        return stateOper_FastUnaryTyped(p, s, oper, x, group,
                                        [](double v) { return std::fabs(v); });
      case 0:
        return stateOper_FastUnaryTyped(p, s, oper, x, group, [](double v) { return v; });
      default:
        return stateOper_FastUnaryTyped(p, s, oper, x, group,
                                        [func](double v) { return stateOper_Unary(func, v); });
    }
  }
  std::vector<double> res, cur;
  for (int id = 1; id <= p->nument; ++id) {
    if (!vis_state::inGroup(group, id)) continue;
    int n;
    if (!reads) {
      // With no source to count, the destination decides how many values are filled.
      n = stateOper_Count(p, id);
    } else {
      if (id > src->nument || !src->stat[id]) continue;
      n = stateOper_Count(src, id);
    }
    // The row is both filled from the source and stored into the destination, so it is sized for
    // the larger of the two counts.
    const size_t size = size_t(std::max(n, stateOper_Count(p, id))) + 1;
    res.assign(size, 0.0);
    cur.assign(size, 0.0);
    if (reads) vis_StateDatadv(src, 1, &id, res.data());
    for (int i = 0; i < n; ++i) res[size_t(i)] = stateOper_Unary(func, res[size_t(i)]);
    stateOper_Store(p, id, oper, x, res, n, cur);
  }
}

void stateOper_RunBinary(vis_State* p, const char* fn, int oper, double x, int func, vis_State* a,
                         vis_State* b, vis_Group* group)
{
  if (!stateOper_Codes(p, fn, oper, func, 1, 6)) return;
  if (!stateOper_Group(p, fn, group, p->parenttype, "Illegal Group")) return;
  if (p->parenttype != a->parenttype || p->parenttype != b->parenttype ||
      p->childtype != a->childtype || p->childtype != b->childtype)
    return report(p, fn, SYS_ERROR_OPERATION, "Entity type mismatch");
  // The vector products have their own width rules: both take three components from each operand,
  // while the result has three for the cross product and one for the dot product.
  if (func == 4) {
    if (a->nderive != 3 || b->nderive != 3 || p->ncomp != 3)
      return report(p, fn, SYS_ERROR_OPERATION, "Data type mismatch for STATE_CROSS");
  } else if (func == 5) {
    if (a->nderive != 3 || b->nderive != 3 || p->ncomp != 1)
      return report(p, fn, SYS_ERROR_OPERATION, "Data type mismatch for STATE_DOT");
  } else if (p->ncomp != a->nderive || p->ncomp != b->nderive) {
    return report(p, fn, SYS_ERROR_OPERATION, "Data type mismatch");
  }
  if (!stateOper_GridFun(p, fn)) return;
  // The operands must agree in sections and entity count. After that, comparing p with a alone is
  // enough, and b can be indexed over a's range.
  if (a->sectflag != b->sectflag || a->section != b->section || a->nument != b->nument)
    return report(p, fn, SYS_ERROR_OPERATION, "Section mismatch");
  if (!stateOper_Sections(p, a, fn)) return;
  if (p->nparts != a->nparts || p->nparts != b->nparts)
    return report(p, fn, SYS_ERROR_OPERATION, "Complex components mismatch");
  // Products of complex triples are not defined here: pairs are combined
  // entry by entry like real values.
  stateOper_Pairs pa(a), pb(b == a ? nullptr : b);
  vis_state::StoredView view(p, p->complex != 0);
  if (!p->sized) {
    vis_StateClear(p);
    if (!p->sized) return;
  }
  std::vector<double> va, vb, res, cur;
  const int last = std::min(a->nument, p->nument);
  for (int id = 1; id <= last; ++id) {
    if (!vis_state::inGroup(group, id)) continue;
    // Both operands need data; an entity missing from either leaves the destination unchanged.
    if (!a->stat[id] || !b->stat[id]) continue;
    const int n = stateOper_Count(a, id);
    const int nb = stateOper_Count(b, id);
    const int nd = stateOper_Count(p, id);
    const size_t size = size_t(std::max({n, nb, nd})) + 1;
    va.assign(size, 0.0);
    vb.assign(size, 0.0);
    res.assign(size, 0.0);
    cur.assign(size, 0.0);
    vis_StateDatadv(a, 1, &id, va.data());
    vis_StateDatadv(b, 1, &id, vb.data());
    int nr = n;
    if (func == 4 || func == 5) {
      // Values come in triples, one per location. Twelve values make 4 locations, so the dot
      // product yields 4 results and the cross product 12.
      const int locs = n / 3;
      for (int i = 0; i < locs; ++i) {
        const double* u = va.data() + 3 * i;
        const double* v = vb.data() + 3 * i;
        if (func == 5) {
          res[size_t(i)] = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        } else {
          // Right-handed order: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1).
          res[size_t(3 * i)] = u[1] * v[2] - u[2] * v[1];
          res[size_t(3 * i + 1)] = u[2] * v[0] - u[0] * v[2];
          res[size_t(3 * i + 2)] = u[0] * v[1] - u[1] * v[0];
        }
      }
      nr = func == 5 ? locs : 3 * locs;
    } else {
      for (int i = 0; i < n; ++i) {
        const double s = va[size_t(i)], t = vb[size_t(i)];
        // Functions 1 to 3 are minimum, maximum and mean; the remaining code, 6, is the sum.
        switch (func) {
          case 1:
            res[size_t(i)] = s < t ? s : t;
            break;
          case 2:
            res[size_t(i)] = s > t ? s : t;
            break;
          case 3:
            res[size_t(i)] = 0.5 * (s + t);
            break;
          default:
            res[size_t(i)] = s + t;
            break;
        }
      }
    }
    stateOper_Store(p, id, oper, x, res, nr, cur);
  }
}

// Source values per location and destination data type of each derivative.
constexpr int kDerivSrc[5] = {1, 3, 3, 3, 3};
// These types go with the row lengths written by stateOper_DerivRow: type 0 for its single value,
// 1 for three values, 2 for six and 3 for nine. The index is func, already limited to 0 to 4.
constexpr int kDerivDst[5] = {1, 0, 1, 2, 3};

// Returns 0 for shapes that vis_StateDerivative then skips, which here includes codes above 7.
int stateOper_Dim(int shape)
{
  if (shape == 1) return 1;
  if (shape == 2 || shape == 3) return 2;
  if (shape >= 4 && shape <= 7) return 3;
  return 0;
}

// One output row of the derivative at a point from the node gradients g (n
// triples) and the node values s (n rows of c values).
void stateOper_DerivRow(int func, int n, int c, const float* g, const float* s, double* row)
{
  // Sums node value times node gradient. Two nodes with values 1 and 5 and x gradients -0.5 and
  // 0.5 give a slope of 2. With c = 1 only the first line of d is filled and the others stay zero.
  double d[3][3] = {};  // d[i][j] = d s_i / d x_j
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < c; ++i)
      for (int j = 0; j < 3; ++j) d[i][j] += double(s[k * c + i]) * double(g[3 * k + j]);
  switch (func) {
    case 0:
      for (int j = 0; j < 3; ++j) row[j] = d[0][j];
      break;
    case 1:
      // The divergence is the trace of d.
      row[0] = d[0][0] + d[1][1] + d[2][2];
      break;
    case 2:
      row[0] = d[2][1] - d[1][2];
      row[1] = d[0][2] - d[2][0];
      row[2] = d[1][0] - d[0][1];
      break;
    case 3:
      row[0] = d[0][0];
      row[1] = d[1][1];
      row[2] = d[2][2];
      // The off-diagonal terms are halved, so these are tensor shears: a first component growing
      // by 0.02 per unit of y alone gives 0.01 here.
      row[3] = 0.5 * (d[1][0] + d[0][1]);
      row[4] = 0.5 * (d[2][1] + d[1][2]);
      row[5] = 0.5 * (d[0][2] + d[2][0]);
      break;
    default:
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) row[3 * i + j] = d[i][j];
      break;
  }
}

}  // namespace

extern "C" {

void vis_StateOperateUnary(vis_State* p, int oper, float x, int func, vis_State* source,
                           vis_Group* group)
{
  // The factor is widened to double and shares the double-precision path. The function name is
  // handed down so that reports show the entry point that was called.
  stateOper_RunUnary(p, "vis_StateOperateUnary", oper, double(x), func, source, group);
}

void vis_StateOperateUnarydv(vis_State* p, int oper, double x, int func, vis_State* source,
                             vis_Group* group)
{
  stateOper_RunUnary(p, "vis_StateOperateUnarydv", oper, x, func, source, group);
}

void vis_StateOperateBinary(vis_State* p, int oper, float x, int func, vis_State* a, vis_State* b,
                            vis_Group* group)
{
  stateOper_RunBinary(p, "vis_StateOperateBinary", oper, double(x), func, a, b, group);
}

void vis_StateOperateBinarydv(vis_State* p, int oper, double x, int func, vis_State* a,
                              vis_State* b, vis_Group* group)
{
  stateOper_RunBinary(p, "vis_StateOperateBinarydv", oper, x, func, a, b, group);
}

// Evaluates the shape-function gradients of each element at its centre or its nodes and combines
// them with the source's node values. Elements whose data do not fit are skipped, while wrong
// state types are refused before any write.
void vis_StateDerivative(vis_State* p, int oper, float x, int func, vis_State* source,
                         vis_Group* group)
{
  const char* fn = "vis_StateDerivative";
  if (p->sectflag && p->section == 0)
    return report(p, fn, SYS_ERROR_OPERATION, "Single section required");
  if (!stateOper_Codes(p, fn, oper, func, 0, 4)) return;
  // Only real states are handled, and source width and destination type must match the tables for
  // func.
  if (source->nderive != kDerivSrc[func] || p->datatype != kDerivDst[func] || p->complex ||
      source->complex)
    return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!stateOper_Group(p, fn, group, p->parenttype, "")) return;
  // The gradients multiply values at the element's nodes, so an element source must have one row
  // per node.
  if (source->parenttype == kOperElem && source->childtype != 1)
    return report(p, fn, SYS_ERROR_OPERATION, "Improper element entity type");
  if (source->parenttype != kOperNode && source->parenttype != kOperElem)
    return report(p, fn, SYS_ERROR_OPERATION, "Improper entity type");
  // Integration-point destinations have no natural points to evaluate at.
  if (p->parenttype != kOperElem || (p->childtype != 0 && p->childtype != 1))
    return report(p, fn, SYS_ERROR_OPERATION, "");
  if (!p->gridfun) return report(p, fn, SYS_ERROR_NULLOBJECT, "GridFun object");
  vis_GridFun* gf = p->gridfun;
  int maxn = 0;
  vis_GridFunMaxElemNode(gf, &maxn);
  std::vector<int> nodes(size_t(maxn > 0 ? maxn : 1));
  // Polygons and polyhedra have no shape-function gradients here: refused
  // before anything is written.
  for (int e = 1; e <= p->nument; ++e) {
    if (!vis_state::inGroup(group, e)) continue;
    int shape = 0, mi = 0, mj = 0, mk = 0;
    vis_GridFunTopology(gf, e, &shape, &mi, &mj, &mk);
    if (shape == 8 || shape == 9) return reportInt(p, fn, SYS_ERROR_OPERATION, "shape= %d", shape);
  }
  if (!p->sized) {
    vis_StateClear(p);
    if (!p->sized) return;
  }
  const int c = kDerivSrc[func];
  const int w = p->ncomp;
  std::vector<float> xyz, vals, grad, pts, rows, cur;
  for (int e = 1; e <= p->nument; ++e) {
    if (!vis_state::inGroup(group, e)) continue;
    int shape = 0, mi = 0, mj = 0, mk = 0;
    vis_GridFunTopology(gf, e, &shape, &mi, &mj, &mk);
    const int dim = stateOper_Dim(shape);
    // Shapes without a usable dimension are skipped and keep their old values.
    if (dim == 0) continue;
    int n = 0, nshape = 0;
    vis_GridFunElemNode(gf, e, &n, nodes.data());
    vis_ShapeNumNode(shape, mi, mj, mk, &nshape);
    // The gradients come in the shape's own node order and count, so an element whose list differs
    // from that count cannot be paired with them.
    if (n < 1 || size_t(n) > nodes.size() || n != nshape) continue;
    if (dim == 1 && n > 4) continue;
    xyz.assign(size_t(3) * n, 0.0f);
    vis_GridFunCoords(gf, n, nodes.data(), xyz.data());
    vals.assign(size_t(c) * n + 1, 0.0f);
    // A node source is gathered in the element's node order; an element source is already in that
    // order. Both leave n rows of c values, as stateOper_DerivRow expects.
    if (source->parenttype == kOperNode) {
      bool inRange = true;
      for (int k = 0; k < n && inRange; ++k)
        inRange = nodes[size_t(k)] >= 1 && nodes[size_t(k)] <= source->nument;
      if (!inRange) continue;
      vis_StateData(source, n, nodes.data(), vals.data());
    } else {
      if (e > source->nument) continue;
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(source, e, &ndat, &npts, &nsec);
      if (npts != n || ndat != c * n) continue;
      vis_StateData(source, 1, &e, vals.data());
    }
    // A destination with child type node gets one row per node, otherwise a single row at the
    // element centre.
    const int npoints = p->childtype == 1 ? n : 1;
    pts.assign(size_t(3) * n + 3, 0.0f);
    if (p->childtype == 1)
      vis_ShapeNodeNatf(shape, mi, mj, mk, pts.data());
    else
      vis_ShapeCenterNatf(shape, pts.data());
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(p, e, &ndat, &npts, &nsec);
    if (p->childtype == 1 && npts != n) continue;
    // The buffers cover both the rows computed here and the count the destination reports, as they
    // are also used to read and store its values.
    const size_t size = std::max(size_t(npoints) * size_t(w), size_t(ndat > 0 ? ndat : 0)) + 1;
    rows.assign(size, 0.0f);
    cur.assign(size, 0.0f);
    grad.assign(size_t(3) * n, 0.0f);
    float centre[3] = {0, 0, 0};
    vis_ShapeCenterNatf(shape, centre);
    for (int q = 0; q < npoints; ++q) {
      float r[3] = {pts[size_t(3 * q)], pts[size_t(3 * q + 1)], pts[size_t(3 * q + 2)]};
      // The first try uses the point itself; the second is made only when all gradients came back
      // zero.
      for (int attempt = 0; attempt < 2; ++attempt) {
        if (dim == 3)
          vis_ShapeGradSolid(shape, mi, mj, mk, xyz.data(), r, grad.data());
        else if (dim == 2)
          vis_ShapeGradSurf(shape, mi, mj, xyz.data(), r, grad.data());
        else
          vis_ShapeGradLine(mi, xyz.data(), r[0], grad.data());
        // A node where the Jacobian is singular (the apex of a pyramid) gives
        // no gradients: they are taken just inside the element instead.
        if (std::any_of(grad.begin(), grad.end(), [](float g) { return g != 0.0f; })) break;
        // Moves the point a thousandth of the way to the centre: a coordinate of 1 with the centre
        // at 0.25 becomes 0.99925.
        for (int i = 0; i < 3; ++i) r[i] = 0.999f * r[i] + 0.001f * centre[i];
      }
      double row[9] = {};
      stateOper_DerivRow(func, n, c, grad.data(), vals.data(), row);
      for (int i = 0; i < w; ++i) {
        // Scaling happens in double, before the value is narrowed for storage.
        const double v = double(x) != 1.0 ? row[i] * double(x) : row[i];
        rows[size_t(q) * w + size_t(i)] = vis_state::narrow(v);
      }
    }
    // Present values are read only when they take part. Just the rows computed above are combined,
    // and the factor has already been applied to them.
    if (oper != 0) {
      vis_StateData(p, 1, &e, cur.data());
      const size_t total = size_t(npoints) * size_t(w);
      for (size_t i = 0; i < total; ++i)
        rows[i] = vis_state::narrow(stateOper_Combine(oper, double(cur[i]), double(rows[i])));
    }
    vis_StateSetData(p, e, rows.data());
  }
}

void vis_StateSetGroupParamfv(vis_State* p, int type, const float* values)
{
  // Only type 7 is accepted; another type is reported and leaves the range unchanged. values must
  // hold two floats, which are copied in the order given without comparing them.
  if (type != 7) return reportInt(p, "vis_StateSetGroupParamfv", SYS_ERROR_ENUM, "type= %d", type);
  p->grouprange[0] = values[0];
  p->grouprange[1] = values[1];
}

}  // extern "C"
