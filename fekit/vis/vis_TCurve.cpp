// Tabulated functions: piecewise linear curves of one or more values.
#include "vis/vis_TCurve.h"

#include "vis/vis_Case_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The curve's own factors are applied during evaluation and are not worked into t or f, which stay
// raw. The struct owns t, f, buffer and name; t and f are replaced together so that both match
// npts.
struct vis_TCurve {
  int ierr;
  int type;
  int nval;
  double scale;
  double shift;
  double divisor;
  double offset;
  double rparam;
  int iparam;
  int extrap;
  int npts;
  double* t;
  // Row-major, npts rows of nval values: value j of point i sits at i * nval + j, so with nval 3
  // value 1 of point 2 is f[7].
  double* f;
  // Scratch row of nval doubles for the float evaluator, so its size has to follow nval. Two
  // threads evaluating one curve through the float form would share it.
  double* buffer;
  int tid;
  char* name;
};

namespace vis_tcurve_file {

using vsy_record::report;
using vsy_record::reportInt;
using vsy_record::reportQueryInt;

// Room for n doubles (n >= 1), or null.
double* Doubles(size_t n)
{
  return static_cast<double*>(vsy_Malloc(sizeof(double) * std::max<size_t>(n, 1)));
}

// The values of one abscissa into y (nval of them).
void EvalOne(const vis_TCurve* p, double x, double* y)
{
  const int nv = p->nval, n = p->npts;
  // The division relies on SetFactor refusing a divisor of 0. With offset 10 and divisor 2, x = 14
  // looks up u = 2.
  const double u = (x - p->offset) / p->divisor;
  const double* t = p->t;
  const double* f = p->f;
  if (n == 1) {
    for (int j = 0; j < nv; ++j) y[j] = f[j];
  } else if (u < t[0]) {
    for (int j = 0; j < nv; ++j) {
      // Without extrapolation the end value is held. Two points sharing the first abscissa give no
      // slope, so they hold it too and the division below is not reached.
      if (!p->extrap || t[1] == t[0]) {
        y[j] = f[j];
      } else {
        const double r = 1.0 / (t[1] - t[0]);
        // Points (0, 0) and (1, 10) at u = -0.5 give 0 - 10 * 1 * 0.5 = -5.
        y[j] = f[j] - (f[nv + j] - f[j]) * r * (t[0] - u);
      }
    }
  } else if (u > t[n - 1]) {
    const double* last = f + size_t(n - 1) * size_t(nv);
    const double* prev = last - nv;
    for (int j = 0; j < nv; ++j) {
      if (!p->extrap || t[n - 1] == t[n - 2]) {
        y[j] = last[j];
      } else {
        const double r = 1.0 / (t[n - 1] - t[n - 2]);
        y[j] = last[j] + (last[j] - prev[j]) * r * (u - t[n - 1]);
      }
    }
  } else {
    // The first point at or beyond u: at a shared abscissa the segment
    // ending at the left point is taken.
    const int i = std::max(1, int(std::lower_bound(t, t + n, u) - t));
    // The clamp to 1 matters when u equals t[0]: the search then gives 0, which has no left
    // neighbour. With t = 0, 1, 1, 2 and u = 1 the search gives 1, so the result is row 1, not row
    // 2. The search needs t ascending.
    const double* a = f + size_t(i - 1) * size_t(nv);
    const double* b = a + nv;
    for (int j = 0; j < nv; ++j) {
      if (t[i] == t[i - 1]) {
        y[j] = a[j];
      } else {
        const double r = 1.0 / (t[i] - t[i - 1]);
        y[j] = a[j] + (b[j] - a[j]) * r * (u - t[i - 1]);
      }
    }
  }
  // Scale and shift act after interpolation and extrapolation: raw 5 with shift 1 and scale 2
  // becomes 8.
  for (int j = 0; j < nv; ++j) y[j] = p->scale * (y[j] - p->shift);
}

// Replaces the points by npts abscissae and rows (already allocated);
// sorts them when asked.
void Adopt(vis_TCurve* p, int npts, double* t, double* f, bool order)
{
  vsy_Free(p->t);
  vsy_Free(p->f);
  p->t = t;
  p->f = f;
  p->npts = npts;
  if (!order) return;
  bool sorted = true;
  for (int i = 1; i < npts; ++i)
    if (t[i - 1] > t[i]) sorted = false;
  // An ascending list returns untouched, so points sharing an abscissa keep the order given and a
  // step keeps its direction.
  if (sorted) return;
  std::vector<int> from(static_cast<size_t>(npts));
  for (int i = 0; i < npts; ++i) from[size_t(i)] = i;
  vsy_SortDoubleWithInt(npts, t, from.data());
  const size_t nv = size_t(p->nval);
  // Rows are gathered from a copy, since writing in place would overwrite rows still to be moved.
  // Abscissae 3, 1, 2 sort to 1, 2, 3 with from = 1, 2, 0, so new row 0 is old row 1.
  std::vector<double> rows(f, f + size_t(npts) * nv);
  for (int i = 0; i < npts; ++i)
    std::copy_n(&rows[size_t(from[size_t(i)]) * nv], nv, f + size_t(i) * nv);
}

// Fresh arrays for npts points of the curve's nval values; false after a
// report.
bool MakePoints(vis_TCurve* p, const char* fn, int npts, double** t, double** f)
{
  if (npts < 1) {
    reportInt(p, fn, SYS_ERROR_VALUE, "npts= %d", npts);
    return false;
  }
  *t = Doubles(size_t(npts));
  *f = Doubles(size_t(npts) * size_t(p->nval));
  if (!*t || !*f) {
    vsy_Free(*t);
    vsy_Free(*f);
    report(p, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  return true;
}

// Copies the input into fresh double arrays before the old points are released, so a bad count or
// a failed allocation leaves the curve's points as they were.
template <typename T>
void SetPWLinear(vis_TCurve* p, const char* fn, int npts, const T* t, const T* f)
{
  double *nt = nullptr, *nf = nullptr;
  if (!MakePoints(p, fn, npts, &nt, &nf)) return;
  for (int i = 0; i < npts; ++i) nt[i] = double(t[i]);
  const size_t nvals = size_t(npts) * size_t(p->nval);
  for (size_t k = 0; k < nvals; ++k) nf[k] = double(f[k]);
  Adopt(p, npts, nt, nf, true);
}

// Checks a point list; reports the first bad entry without storing it.
// Returns how many leading entries are good (n when all are).
int GoodPoints(const vis_TCurve* p, const char* fn, int n, const int* pts)
{
  if (n < 1) {
    reportQueryInt(fn, SYS_ERROR_VALUE, "npts= %d", n);
    return -1;
  }
  // Stops at the first bad entry: with 3 points, pts = 2, 5, 1 reports pts[1]= 5 and returns 1, so
  // callers still process point 2. The index in the message counts from 0, the point number from
  // 1.
  for (int k = 0; k < n; ++k) {
    if (pts[k] < 1 || pts[k] > p->npts) {
      char msg[64];
      vsy_CFormatString(msg, sizeof msg, "pts[%d]= %d", k, pts[k]);
      vsy_ErrorReport(fn, SYS_ERROR_VALUE, msg);
      return k;
    }
  }
  return n;
}

template <typename T>
void Indep(vis_TCurve* p, const char* fn, int n, const int* pts, T* t)
{
  // Another curve type returns silently and leaves t unwritten, but a count below 1 goes on to
  // GoodPoints and is reported whatever the type.
  if (p->type != 0 && n >= 1) return;
  const int good = GoodPoints(p, fn, n, pts);
  for (int k = 0; k < good; ++k) t[k] = T(p->t[pts[k] - 1]);
}

template <typename T>
void Dep(vis_TCurve* p, const char* fn, int n, const int* pts, T* f)
{
  if (p->type != 0 && n >= 1) return;
  const int good = GoodPoints(p, fn, n, pts);
  const size_t nv = size_t(p->nval);
  for (int k = 0; k < good; ++k)
    for (size_t j = 0; j < nv; ++j) f[size_t(k) * nv + j] = T(p->f[size_t(pts[k] - 1) * nv + j]);
}

template <typename T>
void SetDep(vis_TCurve* p, const char* fn, int n, const int* pts, const T* f)
{
  if (p->type != 0 && n >= 1) return;
  const int good = GoodPoints(p, fn, n, pts);
  const size_t nv = size_t(p->nval);
  for (int k = 0; k < good; ++k)
    for (size_t j = 0; j < nv; ++j)
      p->f[size_t(pts[k] - 1) * nv + j] = double(f[size_t(k) * nv + j]);
}

bool FactorType(vis_TCurve* p, const char* fn, int type)
{
  if (type < 1 || type > 4) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return false;
  }
  return true;
}

// Expects a type that FactorType has accepted: the default branch serves type 4, and an unchecked
// number would land on offset as well.
double* Factor(vis_TCurve* p, int type)
{
  switch (type) {
    case 1:
      return &p->scale;
    case 2:
      return &p->shift;
    case 3:
      return &p->divisor;
    default:
      return &p->offset;
  }
}

void SetFactor(vis_TCurve* p, const char* fn, int type, double value)
{
  if (!FactorType(p, fn, type)) return;
  if (type == 3 && value == 0.0) return reportInt(p, fn, SYS_ERROR_VALUE, "type= %d", type);
  *Factor(p, type) = value;
}

// A curve without points has nothing to evaluate: reported, and the
// caller writes zeros.
bool HasPoints(vis_TCurve* p, const char* fn)
{
  if (p->npts >= 1) return true;
  reportInt(p, fn, SYS_ERROR_OPERATION, "npts= %d", p->npts);
  return false;
}

extern "C" {

vis_TCurve* vis_TCurveBegin(void)
{
  auto* p = static_cast<vis_TCurve*>(vsy_Malloc(sizeof(vis_TCurve)));
  // A null block is passed on as well, because Construct does the reporting; the p test below then
  // lets the null through to the caller.
  vis_TCurveConstruct(p);
  if (p && !p->buffer) {
    vsy_Free(p);
    return nullptr;
  }
  return p;
}

// Sets up raw storage without releasing anything, so a curve in use has to go through Destruct
// first or its arrays leak. The one-double buffer matches nval 1.
void vis_TCurveConstruct(vis_TCurve* p)
{
  if (!p) {
    vsy_ErrorReport("TCurve", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  std::memset(p, 0, sizeof *p);
  p->nval = 1;
  p->scale = 1.0;
  p->shift = 0.0;
  p->divisor = 1.0;
  p->offset = 0.0;
  p->rparam = 0.01;
  p->extrap = 1;
  p->t = p->f = nullptr;
  p->name = nullptr;
  p->buffer = Doubles(1);
}

// nval survives while buffer is gone, and Def allocates a buffer only when nval changes, so
// Construct has to run before the struct is used again.
void vis_TCurveDestruct(vis_TCurve* p)
{
  vsy_Free(p->buffer);
  vsy_Free(p->t);
  vsy_Free(p->f);
  vsy_Free(p->name);
  p->buffer = p->t = p->f = nullptr;
  p->name = nullptr;
  p->npts = 0;
}

void vis_TCurveEnd(vis_TCurve* p)
{
  if (!p) return;
  vis_TCurveDestruct(p);
  vsy_Free(p);
}

int vis_TCurveError(vis_TCurve* p)
{
  return vsy_record::takeError(p);
}

void vis_TCurveDef(vis_TCurve* p, int type, int nval)
{
  const char* fn = "vis_TCurveDef";
  if (type < 0 || type > 2) return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  p->type = type;
  if (nval < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "nval= %d", nval);
  if (nval != p->nval) {
    // The new buffer is obtained before the old one is freed, so on failure nval and buffer still
    // agree and the points remain.
    double* buffer = Doubles(size_t(nval));
    if (!buffer) return report(p, fn, SYS_ERROR_MEMORY, "");
    vsy_Free(p->buffer);
    p->buffer = buffer;
    p->nval = nval;
  }
  // Points are dropped even when nval is unchanged; with another nval the row stride of f would no
  // longer fit. Factors, parameters, id and name carry over.
  vsy_Free(p->t);
  vsy_Free(p->f);
  p->t = p->f = nullptr;
  p->npts = 0;
}

void vis_TCurveInq(vis_TCurve* p, int* type, int* nval)
{
  *type = p->type;
  *nval = p->nval;
}

void vis_TCurveSetId(vis_TCurve* p, int id)
{
  p->tid = id;
}

void vis_TCurveGetId(vis_TCurve* p, int* id)
{
  *id = p->tid;
}

void vis_TCurveSetName(vis_TCurve* p, const char* name)
{
  vis_case::SetName(p, "vis_TCurveSetName", name);
}

void vis_TCurveGetName(vis_TCurve* p, char* name)
{
  vis_case::GetName(p->name, name);
}

void vis_TCurveSetFactor(vis_TCurve* p, int type, float value)
{
  SetFactor(p, "vis_TCurveSetFactor", type, double(value));
}

void vis_TCurveSetFactord(vis_TCurve* p, int type, double value)
{
  SetFactor(p, "vis_TCurveSetFactord", type, value);
}

void vis_TCurveGetFactor(vis_TCurve* p, int type, float* value)
{
  if (FactorType(p, "vis_TCurveGetFactor", type)) *value = float(*Factor(p, type));
}

void vis_TCurveGetFactord(vis_TCurve* p, int type, double* value)
{
  if (FactorType(p, "vis_TCurveGetFactord", type)) *value = *Factor(p, type);
}

void vis_TCurveSetParamd(vis_TCurve* p, int type, double value)
{
  if (type != 1) return reportInt(p, "vis_TCurveSetParamd", SYS_ERROR_ENUM, "type= %d", type);
  p->rparam = value;
}

void vis_TCurveSetParami(vis_TCurve* p, int type, int value)
{
  if (type == 2)
    p->extrap = value;
  else if (type == 3)
    p->iparam = value;
  else
    reportInt(p, "vis_TCurveSetParami", SYS_ERROR_ENUM, "type= %d", type);
}

void vis_TCurveGetParami(vis_TCurve* p, int type, int* value)
{
  if (type == 2)
    *value = p->extrap;
  else if (type == 3)
    *value = p->iparam;
  else
    reportInt(p, "vis_TCurveGetParami", SYS_ERROR_ENUM, "type= %d", type);
}

void vis_TCurvePrint(vis_TCurve* p)
{
  vsy_CFormatPrint(vsy_GetPrintFile(), "\n TCurve Object:\n");
  vsy_CFormatPrint(vsy_GetPrintFile(), " ierr  = %d\n", p->ierr);
  vsy_CFormatPrint(vsy_GetPrintFile(), " type  = %d\n", p->type);
  vsy_CFormatPrint(vsy_GetPrintFile(), " nval  = %d\n", p->nval);
  vsy_CFormatPrint(vsy_GetPrintFile(), " npts  = %d\n", p->npts);
  vsy_CFormatPrint(vsy_GetPrintFile(), " scale   = %e\n", p->scale);
  vsy_CFormatPrint(vsy_GetPrintFile(), " shift   = %e\n", p->shift);
  vsy_CFormatPrint(vsy_GetPrintFile(), " divisor = %e\n", p->divisor);
  vsy_CFormatPrint(vsy_GetPrintFile(), " offset  = %e\n", p->offset);
  vsy_CFormatPrint(vsy_GetPrintFile(), " tid     = %d\n", p->tid);
  if (p->name)
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = %s\n", p->name);
  else
    vsy_CFormatPrint(vsy_GetPrintFile(), " name     = NULL\n");
  // Lists raw points without the factors, numbered from 0, whereas the point-list calls count from
  // 1.
  for (int i = 0; i < p->npts; ++i) {
    vsy_CFormatPrint(vsy_GetPrintFile(), "t[%d]= %e, f=", i, p->t[i]);
    for (int j = 0; j < p->nval; ++j)
      vsy_CFormatPrint(vsy_GetPrintFile(), " %e", p->f[size_t(i) * size_t(p->nval) + size_t(j)]);
    vsy_CFormatPrint(vsy_GetPrintFile(), "\n");
  }
}

void vis_TCurveSetPWLinear(vis_TCurve* p, int npts, const float* t, const float* f)
{
  SetPWLinear(p, "vis_TCurveSetPWLinear", npts, t, f);
}

void vis_TCurveSetPWLineardv(vis_TCurve* p, int npts, const double* t, const double* f)
{
  SetPWLinear(p, "vis_TCurveSetPWLineardv", npts, t, f);
}

void vis_TCurveSetCompPWLinear(vis_TCurve* p, int npts, int ival, const float* v)
{
  const char* fn = "vis_TCurveSetCompPWLinear";
  if (npts < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "npts= %d", npts);
  if (ival < 0 || ival > p->nval) return reportInt(p, fn, SYS_ERROR_VALUE, "ival= %d", ival);
  // This call has to come first: it replaces all points and clears their values, and calls with
  // ival 1..nval then fill one value each. Those calls match v to points by position, so sorting
  // here would pair values with the wrong abscissae.
  if (ival == 0) {
    double *nt = nullptr, *nf = nullptr;
    if (!MakePoints(p, fn, npts, &nt, &nf)) return;
    for (int i = 0; i < npts; ++i) nt[i] = double(v[i]);
    std::fill_n(nf, size_t(npts) * size_t(p->nval), 0.0);
    return Adopt(p, npts, nt, nf, false);
  }
  // Values are written into points that exist.
  if (npts > p->npts) return reportInt(p, fn, SYS_ERROR_VALUE, "npts= %d", npts);
  for (int i = 0; i < npts; ++i)
    p->f[size_t(i) * size_t(p->nval) + size_t(ival - 1)] = double(v[i]);
}

void vis_TCurveNumPoints(vis_TCurve* p, int* npts)
{
  if (p->type == 0) *npts = p->npts;
}

void vis_TCurveIndep(vis_TCurve* p, int n, const int* pts, float* t)
{
  Indep(p, "vis_TCurveIndep", n, pts, t);
}

void vis_TCurveIndepdv(vis_TCurve* p, int n, const int* pts, double* t)
{
  Indep(p, "vis_TCurveIndepdv", n, pts, t);
}

void vis_TCurveDep(vis_TCurve* p, int n, const int* pts, float* f)
{
  Dep(p, "vis_TCurveDep", n, pts, f);
}

void vis_TCurveDepdv(vis_TCurve* p, int n, const int* pts, double* f)
{
  Dep(p, "vis_TCurveDepdv", n, pts, f);
}

void vis_TCurveSetDep(vis_TCurve* p, int n, const int* pts, const float* f)
{
  SetDep(p, "vis_TCurveSetDep", n, pts, f);
}

void vis_TCurveSetDepdv(vis_TCurve* p, int n, const int* pts, const double* f)
{
  SetDep(p, "vis_TCurveSetDepdv", n, pts, f);
}

void vis_TCurveEval(vis_TCurve* p, int n, const float* x, float* y)
{
  const size_t nv = size_t(p->nval);
  if (!HasPoints(p, "vis_TCurveEval")) {
    std::fill_n(y, size_t(std::max(n, 0)) * nv, 0.0f);
    return;
  }
  for (int k = 0; k < n; ++k) {
    EvalOne(p, double(x[k]), p->buffer);
    for (size_t j = 0; j < nv; ++j) y[size_t(k) * nv + j] = float(p->buffer[j]);
  }
}

void vis_TCurveEvaldv(vis_TCurve* p, int n, const double* x, double* y)
{
  const size_t nv = size_t(p->nval);
  if (!HasPoints(p, "vis_TCurveEvaldv")) {
    std::fill_n(y, size_t(std::max(n, 0)) * nv, 0.0);
    return;
  }
  // Rows go straight into y, without buffer. With nval above 1, y must not share storage with x,
  // since row 0 would overwrite x[1] before it is read.
  for (int k = 0; k < n; ++k) EvalOne(p, x[k], y + size_t(k) * nv);
}

void vis_TCurveEqualIndep(vis_TCurve* p, int n, const float* t, int* flag)
{
  *flag = 0;
  if (n != p->npts) return;
  // The tolerance is absolute and the comparison is against a widened float. A curve given 0.1 as
  // a double differs from 0.1f by about 1.5e-9 and yields 0; the same value set through the float
  // call matches exactly. An empty curve with n = 0 yields 1.
  for (int i = 0; i < n; ++i)
    if (std::fabs(p->t[i] - double(t[i])) > 1.0e-12) return;
  *flag = 1;
}

void vis_TCurveMerge(vis_TCurve* p, int num, vis_TCurve* const* curves)
{
  const char* fn = "vis_TCurveMerge";
  if (p->type != 0) return report(p, fn, SYS_ERROR_OPERATION, "");
  int total = 0;
  for (int c = 0; c < num; ++c) total += curves[c]->nval;
  if (num < 1 || total != p->nval) return reportInt(p, fn, SYS_ERROR_OPERATION, "num= %d", num);
  // EvalOne reads a first point from each source, so an empty one is refused up front. The code is
  // stored on the target p, not on the empty curve.
  for (int c = 0; c < num; ++c)
    if (curves[c]->npts < 1) return reportInt(p, fn, SYS_ERROR_OPERATION, "npts= %d", 0);
  std::vector<double> ts;
  for (int c = 0; c < num; ++c) {
    const vis_TCurve* in = curves[c];
    // A single-valued constant of two points adds only its start.
    const bool constant = in->nval == 1 && in->npts == 2 && in->f[0] == in->f[1];
    // A constant on 0 and 10 merged with points 2 and 5 gives 0, 2, 5. Two constants that both
    // start at 0 leave one point, which EvalOne treats as constant for any x.
    ts.insert(ts.end(), in->t, in->t + (constant ? 1 : in->npts));
  }
  std::sort(ts.begin(), ts.end());
  ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
  const int npts = int(ts.size());
  double *nt = nullptr, *nf = nullptr;
  if (!MakePoints(p, fn, npts, &nt, &nf)) return;
  std::copy(ts.begin(), ts.end(), nt);
  for (int i = 0; i < npts; ++i) {
    double* row = nf + size_t(i) * size_t(p->nval);
    for (int c = 0; c < num; ++c) {
      // Evaluation applies each source's own factors, so the stored rows carry them; p's factors
      // come on top when p is evaluated.
      EvalOne(curves[c], ts[size_t(i)], row);
      row += curves[c]->nval;
    }
  }
  // Adopt comes last, so p may itself be one of the sources: its points are read before they are
  // freed. ts is already ascending, so no sort is asked for.
  Adopt(p, npts, nt, nf, false);
}

}  // extern "C"

}  // namespace vis_tcurve_file
