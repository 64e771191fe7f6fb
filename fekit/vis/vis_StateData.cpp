// Result states: derived-quantity selection, sections and systems, the data
// queries and the in-place conversions of stored values.
#include "vis/vis_Complex.h"
#include "vis/vis_Derive_p.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Result data type and values per point of a derived code, or false when the
// code does not fit data type datatype with ncomp components.
bool stateData_DeriveRow(int datatype, int ncomp, int code, int* type, int* num)
{
  auto in = [code](int a, int b) { return code >= a && code <= b; };
  *type = 0;
  *num = 1;
  switch (datatype) {
    case 1:
    case 9:
      if (in(326, 329)) return true;
      if (datatype == 9 && in(411, 418)) return true;
      if (datatype == 9 && in(419, 420)) return *type = 1, *num = 3, true;
      return false;
    case 2:
      if (in(331, 351)) return true;
      if (code == 352) return *type = 1, *num = 3, true;
      if (code == 353) return *type = 3, *num = 9, true;
      return false;
    case 3:
      if (in(361, 369)) return true;
      if (code == 370) return *type = 2, *num = 6, true;
      if (in(371, 373)) return *type = 1, *num = 3, true;
      return false;
    case 5:
      return in(381, 388) || in(391, 397) || in(400, 405);
    default:
      // General data: one component; the code must address one of them.
      return datatype >= 11 && in(421, 676) && code - 421 < ncomp;
  }
}

bool stateData_Stored(const vis_State* p)
{
  return p->derive == p->datatype || p->complex;
}

// Converts a double or float stored value into the output type.
template <typename Out, typename S>
inline Out stateData_Conv(S v)
{
  if constexpr (sizeof(Out) < sizeof(S))
    return vis_state::narrow(static_cast<double>(v));
  else
    return static_cast<Out>(v);
}

// Stored delivery of count values from position start.
template <typename Out, typename S>
Out* stateData_Stored(const vis_State* p, const S* re, const S* im, int64_t start, int64_t count,
                      Out* out)
{
  if (p->complexmode == 5) {
    for (int64_t i = 0; i < count; ++i) {
      *out++ = re ? stateData_Conv<Out>(re[start + i]) : Out(0);
      *out++ = im ? stateData_Conv<Out>(im[start + i]) : Out(0);
    }
  } else {
    const S* src = p->complexmode == 3 ? im : re;
    if (!src) {
      for (int64_t i = 0; i < count; ++i) *out++ = Out(0);
    } else if constexpr (sizeof(Out) == sizeof(S)) {
      std::memcpy(out, src + start, size_t(count) * sizeof(Out));
      out += count;
    } else {
      for (int64_t i = 0; i < count; ++i) *out++ = stateData_Conv<Out>(src[start + i]);
    }
  }
  return out;
}

// The state's derived values of n points, the values of point k at at(k),
// written to out.
template <typename Out, typename At>
Out* stateData_Emit(const vis_State* p, int64_t n, At at, Out* out)
{
  using S = std::remove_const_t<std::remove_pointer_t<decltype(at(0))>>;
  const int nd = p->nderive;
  if (nd == 1 && p->datatype == 2 && vis_derive::symKind(p->derive) == vis_derive::kSymInvariant) {
    vis_derive::invariantFill(p->derive, p->engstrain, n, at,
                              [out](int64_t k, double v) { out[k] = stateData_Conv<Out>(v); });
    return out + n;
  }
  if (nd == 1) {
    // one value a point (the invariants, stored entries, magnitudes): written
    // straight, with no count to loop over
    vis_derive::forEach<S>(p->datatype, p->ncomp, p->derive, p->engstrain, n, at,
                           [&out](const double* d) { *out++ = stateData_Conv<Out>(d[0]); });
    return out;
  }
  vis_derive::forEach<S>(p->datatype, p->ncomp, p->derive, p->engstrain, n, at,
                         [&out, nd](const double* d) {
                           for (int i = 0; i < nd; ++i) *out++ = stateData_Conv<Out>(d[i]);
                         });
  return out;
}

// Derived delivery of npts points from position start.
template <typename Out, typename S>
Out* stateData_Derived(const vis_State* p, const S* re, int64_t start, int64_t npts, Out* out)
{
  const int nd = p->nderive;
  if (!re) {
    for (int64_t k = 0; k < npts * nd; ++k) *out++ = Out(0);
    return out;
  }
  const S* base = re + start;
  const int64_t c = p->ncomp;
  return stateData_Emit(
      p, npts, [base, c](int64_t k) { return base + k * c; }, out);
}

template <typename Out>
Out* stateData_Zeros(Out* out, int64_t n)
{
  for (int64_t i = 0; i < n; ++i) *out++ = Out(0);
  return out;
}

// One face or edge state entity; false after a report.
template <typename Out>
bool stateData_Faces(vis_State* p, const char* fn, int id, Out** pout)
{
  Out* out = *pout;
  const int nf = vis_state::faceCount(p, id);
  const bool stored = stateData_Stored(p);
  for (int j = 1; j <= nf; ++j) {
    if (!vis_GroupTestEntFlag(p->entgroup, id, j)) continue;
    const int pts = vis_state::facePoints(p, id, j);
    if (stored) {
      if constexpr (sizeof(Out) == sizeof(double))
        vis_ElemDatDatadv(p->elemdat, id, j, out);
      else
        vis_ElemDatData(p->elemdat, id, j, out);
      out += int64_t(p->cplxstride) * p->ncomp * pts;
      continue;
    }
    const int64_t ndat = int64_t(p->cplxstride) * p->nderive * pts;
    if (ndat > 16384) {
      vsy_record::reportQueryInt(fn, SYS_ERROR_VALUE, "Data size, ndat= %d", int(ndat));
      return false;
    }
    double* w = vis_state::work(p, 2, size_t(p->ncomp) * size_t(pts));
    if (!w) {
      vsy_ErrorReport(fn, SYS_ERROR_MEMORY, "Malloc state");
      return false;
    }
    vis_ElemDatDatadv(p->elemdat, id, j, w);
    out = stateData_Derived(p, w, 0, pts, out);
  }
  *pout = out;
  return true;
}

// Stored values of entities of one fixed size lying one after the other in
// storage (no offsets, sections or faces; not pairs): each run of
// consecutive ids in one copy. False when the values need the entity walk.
template <typename Out, typename S>
bool stateData_Runs(const vis_State* p, const S* re, const S* im, int n, const int* ids, Out* out)
{
  if (!p->sized || p->useoffsets || p->nsects || vis_state::isFaceState(p) || p->complexmode == 5 ||
      !stateData_Stored(p))
    return false;
  const S* src = p->complexmode == 3 ? im : re;
  const size_t c = size_t(p->ncomp);
  for (int i = 0; i < n;) {
    int r = 1;
    while (i + r < n && ids[i + r] == ids[i] + r) ++r;
    const size_t count = size_t(r) * c;
    if (!src) {
      std::fill(out, out + count, Out(0));
    } else if constexpr (sizeof(Out) == sizeof(S)) {
      std::memcpy(out, src + size_t(ids[i]) * c, count * sizeof(Out));
    } else {
      // Another precision than the storage's: converted as the entity walk
      // converts, a run at a time.
      const S* from = src + size_t(ids[i]) * c;
      for (size_t k = 0; k < count; ++k) out[k] = stateData_Conv<Out>(from[k]);
    }
    out += count;
    i += r;
  }
  return true;
}

// Derived values of a real state whose entities hold one block of values
// each (no offsets, sections or faces): the entity walk with the layout
// tested once. False when the values need the general walk.
template <typename Out, typename S>
bool stateData_PlainDerived(const vis_State* p, const S* re, int n, const int* ids, Out* out)
{
  if (!p->sized || p->useoffsets || p->nsects || vis_state::isFaceState(p) || stateData_Stored(p) ||
      !re)
    return false;
  const size_t c = size_t(p->ncomp);
  // Consecutive ids (a whole state in order, as readers and the views ask for
  // it) read the values as one block.
  // (Tested without an early exit, in unsigned arithmetic that cannot
  // overflow, so that the test vectorises.)
  unsigned differ = 0;
  const unsigned first = n > 0 ? unsigned(ids[0]) : 0u;
  for (int i = 1; i < n; ++i) differ |= unsigned(ids[i]) ^ (first + unsigned(i));
  if (n > 0 && differ == 0) {
    const S* base = re + c * size_t(ids[0]);
    stateData_Emit(
        p, n, [base, c](int64_t i) { return base + c * size_t(i); }, out);
    return true;
  }
  stateData_Emit(
      p, n, [re, c, ids](int64_t i) { return re + c * size_t(ids[i]); }, out);
  return true;
}

template <typename Out>
void stateData_Get(vis_State* p, const char* fn, int n, const int* ids, Out* values)
{
  if (!vis_state::checkIds(p, fn, n, ids)) return;
  if (p->spre == 4 ? stateData_Runs(p, p->dreal, p->dimag, n, ids, values)
                   : stateData_Runs(p, p->freal, p->fimag, n, ids, values))
    return;
  if (p->spre == 4 ? stateData_PlainDerived(p, p->dreal, n, ids, values)
                   : stateData_PlainDerived(p, p->freal, n, ids, values))
    return;
  Out* out = values;
  const bool stored = stateData_Stored(p);
  for (int i = 0; i < n; ++i) {
    const int id = ids[i];
    if (!p->sized) {
      int ndat = 0, npts = 0, nsec = 0;
      vis_state::dataNum(p, fn, id, &ndat, &npts, &nsec);
      out = stateData_Zeros(out, ndat);
      continue;
    }
    if (vis_state::isFaceState(p)) {
      if (!stateData_Faces(p, fn, id, &out)) return;
      continue;
    }
    int64_t start, count;
    vis_state::span(p, id, &start, &count);
    int64_t npts = count / p->ncomp;
    if (p->nsects && p->section != 0) {
      const int ns = p->nsects[id];
      // An element without the selected section counts no section there
      // (dataNum), so it delivers nothing: callers size buffers and step
      // through lists of entities by that count.
      if (p->section > 0 && ns < p->section) continue;
      if (ns > 0) {
        npts /= ns;
        const int sel = p->section == -2 ? ns : p->section;
        start += int64_t(sel - 1) * npts * p->ncomp;
      }
    }
    if (stored) {
      if (p->spre == 4)
        out = stateData_Stored(p, p->dreal, p->dimag, start, npts * p->ncomp, out);
      else
        out = stateData_Stored(p, p->freal, p->fimag, start, npts * p->ncomp, out);
    } else if (p->spre == 4) {
      out = stateData_Derived(p, p->dreal, start, npts, out);
    } else {
      out = stateData_Derived(p, p->freal, start, npts, out);
    }
  }
}

// Runs op on the stored values of every entity holding data as pairs (or
// plain values for a real state) of all sections, storing each back.
template <typename Op>
void stateData_Rewrite(vis_State* p, bool pairs, Op op)
{
  const int mode = p->complexmode, derive = p->derive, section = p->section;
  const int nderive = p->nderive, derivetype = p->derivetype;
  vis_StateSetComplexMode(p, pairs ? 5 : 1);
  p->derive = p->datatype;
  p->nderive = p->ncomp;
  p->derivetype = p->datatype;
  p->section = 0;
  for (int id = 1; id <= p->nument; ++id) {
    if (!p->stat[id]) continue;
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(p, id, &ndat, &npts, &nsec);
    double* v = vis_state::work(p, 1, size_t(ndat > 0 ? ndat : 1));
    if (!v) break;
    vis_StateDatadv(p, 1, &id, v);
    op(v, ndat);
    vis_StateSetDatadv(p, id, v);
  }
  vis_StateSetComplexMode(p, mode);
  p->derive = derive;
  p->nderive = nderive;
  p->derivetype = derivetype;
  p->section = section;
}

}  // namespace

namespace vis_state {

int perPoint(const vis_State* p)
{
  // Complex states always deliver their stored components.
  return stateData_Stored(p) ? p->ncomp : p->nderive;
}

void dataNum(vis_State* p, const char* fn, int id, int* ndat, int* npts, int* nsec)
{
  int pts = 1;
  if (isFaceState(p)) {
    if (!p->gridfun) {
      vsy_ErrorReport(fn, SYS_ERROR_NULLOBJECT, "");
      *ndat = *npts = *nsec = 0;
      return;
    }
    pts = 0;
    const int nf = faceCount(p, id);
    for (int j = 1; j <= nf; ++j)
      if (vis_GroupTestEntFlag(p->entgroup, id, j)) pts += facePoints(p, id, j);
  } else if (p->parenttype == 4 && p->childtype != 0) {
    if (!p->gridfun) {
      vsy_ErrorReport(fn, SYS_ERROR_NULLOBJECT, "");
      *ndat = *npts = *nsec = 0;
      return;
    }
    pointCount(p, id, &pts);
  }
  int sec = 1;
  if (p->nsects) {
    if (p->section == 0)
      sec = p->nsects[id];
    else if (p->section == -2)
      sec = 1;
    else
      sec = p->nsects[id] >= p->section ? 1 : 0;
  }
  *npts = pts;
  *nsec = sec;
  *ndat = p->cplxstride * perPoint(p) * pts * sec;
}

}  // namespace vis_state

extern "C" {

void vis_StateSetDerive(vis_State* p, int derive)
{
  const char* fn = "vis_StateSetDerive";
  int type = p->datatype, num = p->ncomp;
  if (derive == -1) {
    derive = p->datatype;
  } else if (derive >= 0 && derive <= 265) {
    if (derive != p->datatype)
      return reportInt(p, fn, SYS_ERROR_OPERATION, "Data type mismatch, derive= %d", derive);
  } else if (!stateData_DeriveRow(p->datatype, p->ncomp, derive, &type, &num)) {
    return reportInt(p, fn, SYS_ERROR_ENUM, "derive= %d", derive);
  }
  if (p->datatype == 9 && derive >= 326 && derive <= 329)
    derive = derive == 329 ? 417 : derive - 326 + 411;
  p->derive = derive;
  p->derivetype = type;
  p->nderive = num;
}

void vis_StateGetDerive(vis_State* p, int* derive)
{
  *derive = p->derive;
}

void vis_StateGetDeriveNum(vis_State* p, int* nderive)
{
  *nderive = p->nderive;
}

void vis_StateGetDeriveType(vis_State* p, int* derivetype)
{
  *derivetype = p->derivetype;
}

void vis_StateSetSection(vis_State* p, int section)
{
  if (section < -2)
    return reportInt(p, "vis_StateSetSection", SYS_ERROR_VALUE, "section= %d", section);
  p->section = section == -1 ? 1 : section;
}

void vis_StateGetSection(vis_State* p, int* section)
{
  *section = p->section;
}

void vis_StateSetSystem(vis_State* p, int system)
{
  if (system < 0 || system > 3)
    return reportInt(p, "vis_StateSetSystem", SYS_ERROR_ENUM, "system= %d", system);
  p->system = system;
}

void vis_StateGetSystem(vis_State* p, int* system)
{
  *system = p->system;
}

void vis_StateSetSystemType(vis_State* p, int systemtype)
{
  const char* fn = "vis_StateSetSystemType";
  if (systemtype != 1 && systemtype != 4)
    return reportInt(p, fn, SYS_ERROR_ENUM, "systemtype= %d", systemtype);
  const bool plainElem = p->parenttype == 4 && p->childtype == 0;
  if ((systemtype == 1 && plainElem) || (systemtype == 4 && p->parenttype == 1))
    return reportInt(p, fn, SYS_ERROR_OPERATION, "systemtype= %d", systemtype);
  p->systemtype = systemtype;
}

void vis_StateGetSystemType(vis_State* p, int* systemtype)
{
  *systemtype = p->systemtype;
}

void vis_StateData(vis_State* p, int n, const int* ids, float* values)
{
  stateData_Get(p, "vis_StateData", n, ids, values);
}

void vis_StateDatadv(vis_State* p, int n, const int* ids, double* values)
{
  stateData_Get(p, "vis_StateDatadv", n, ids, values);
}

void vis_StateDataNum(vis_State* p, int id, int* ndat, int* npts, int* nsec)
{
  if (id < 1 || id > p->nument) {
    vsy_record::reportQueryInt("vis_StateDataNum", SYS_ERROR_VALUE, "id= %d", id);
    *ndat = *npts = *nsec = 0;
    return;
  }
  vis_state::dataNum(p, "vis_StateDataNum", id, ndat, npts, nsec);
}

void vis_StateDataDims(vis_State* p, int* maxdat, int* maxpts, int* maxsects)
{
  *maxdat = p->cplxstride * p->maxvals;
  *maxpts = p->maxpts;
  *maxsects = p->maxsects;
}

void vis_StateConvertStrain(vis_State* p, int type)
{
  if (!p->sized || p->datatype != 2) return;
  double f;
  if (type == 1 && !p->engstrain)
    f = 2.0;
  else if (type == 0 && p->engstrain)
    f = 0.5;
  else
    return;
  const bool pairs = p->complex != 0;
  const bool mp = pairs && p->magphase;
  stateData_Rewrite(p, pairs, [&](double* v, int ndat) {
    const int per = pairs ? 12 : 6;
    for (int at = 0; at + per <= ndat; at += per)
      for (int c = 3; c < 6; ++c) {
        if (!pairs) {
          v[at + c] *= f;
          continue;
        }
        double* z = v + at + 2 * c;
        if (mp) vis_MagPhaseToRealImagdv(z[0], z[1], &z[0], &z[1]);
        z[0] *= f;
        z[1] *= f;
        if (mp) vis_RealImagToMagPhasedv(z[0], z[1], &z[0], &z[1]);
      }
  });
  p->engstrain = type == 1 ? 1 : 0;
}

void vis_StateConvertComplex(vis_State* p, int type)
{
  if (!p->sized || !p->complex) return;
  if (type == 5 && p->magphase) {
    stateData_Rewrite(p, true, [](double* v, int ndat) {
      for (int i = 0; i + 1 < ndat; i += 2)
        vis_MagPhaseToRealImagdv(v[i], v[i + 1], &v[i], &v[i + 1]);
    });
    p->magphase = 0;
  } else if (type == 6 && !p->magphase) {
    stateData_Rewrite(p, true, [](double* v, int ndat) {
      for (int i = 0; i + 1 < ndat; i += 2)
        vis_RealImagToMagPhasedv(v[i], v[i + 1], &v[i], &v[i + 1]);
    });
    p->magphase = 1;
  }
}

}  // extern "C"
