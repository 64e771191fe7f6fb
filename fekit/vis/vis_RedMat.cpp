// Reduced matrices: definition, dense and sparse storage of the four matrix
// types, degrees of freedom and the print.
#include "vis/vis_RedMat.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cfloat>
#include <cmath>
#include <cstring>

// Stores a reduced matrix in one of four layouts and converts between the callers' float or double
// buffers and one stored precision. The working order is vis_RedMatPre, vis_RedMatDef, for types 7
// and 8 optionally vis_RedMatSetDataSize, and then the stores, because the first two drop earlier
// values. Types 1 and 6 get their values array in vis_RedMatDef, while types 7 and 8 wait for the
// first store, when redMat_Build fixes the layout. Stores and reads then share one path: check the
// entry, find its storage position, convert according to the complex mode.
struct vis_RedMat {
  int ierr;
  int prec;
  int complexmode;
  // Set to 1 by mode 3 or 5 and kept when the mode later changes back; a new definition clears it.
  int complex;
  int type;
  // 0 means that no definition is in force, which the entry checks rely on.
  int ndofs;
  // Values per entry in the callers' buffers: 2 in mode 5, otherwise 1.
  int nparts;
  // Slots in the values array, counting sparse slots not yet filled. It stays 0 for types 7 and 8
  // until the first store.
  int64_t nvalues;
  // Sparse storage: row sizes until built, then row end offsets (entry 0 is
  // 0); the column of each value and the entries stored in each row.
  int64_t* rowoff;
  int* cols;
  int* rowfill;
  int* dofnode;
  int* doftype;
  // Real and imaginary values: floats for precision 2, doubles for 4.
  void* re;
  void* im;
  int cacherow;
  int64_t cachepos;
  // Concerns types 7 and 8 and stays 0 for 1 and 6. For sparse storage it also tells whether
  // rowoff holds sizes or offsets.
  int built;
};

namespace {

using vsy_record::report;
using vsy_record::reportInt;

const char* const kRedMatNotDefined = "vis_RedMatDef not called";
const char* const kRedMatNoValues = "vis_RedMatDef not called or sparse data not set";

// The width of a slot follows prec, so arrays allocated under one precision cannot be kept when
// prec changes.
size_t redMat_ElemSize(const vis_RedMat* p)
{
  return p->prec == 2 ? sizeof(float) : sizeof(double);
}

// Asks for at least one byte, so that a null result means failure and not an empty request. The
// zero fill is what makes entries that were never stored read as 0.
void* redMat_Zeros(size_t bytes)
{
  void* a = vsy_Malloc(bytes > 0 ? bytes : 1);
  if (a) std::memset(a, 0, bytes);
  return a;
}

// The pointers are cleared as well as freed because they carry state: rowoff marks sparse storage
// and im marks held imaginary parts. The counts and the built flag are left for the caller to
// reset.
void redMat_FreeArrays(vis_RedMat* p)
{
  vsy_Free(p->rowoff);
  vsy_Free(p->cols);
  vsy_Free(p->rowfill);
  vsy_Free(p->dofnode);
  vsy_Free(p->doftype);
  vsy_Free(p->re);
  vsy_Free(p->im);
  p->rowoff = nullptr;
  p->cols = p->rowfill = p->dofnode = p->doftype = nullptr;
  p->re = p->im = nullptr;
}

bool redMat_Sparse(const vis_RedMat* p)
{
  return p->rowoff != nullptr;
}

// For type 7 just the upper triangle is accepted: (1, 3) passes and (3, 1) is refused, not
// mirrored.
bool redMat_Accepted(const vis_RedMat* p, int i, int j)
{
  const int n = p->ndofs;
  switch (p->type) {
    case 1:
      return i == 1 && j >= 1 && j <= n;
    case 6:
      return i == j && j >= 1 && j <= n;
    case 7:
      return i >= 1 && i <= j && j <= n;
    default:
      return i >= 1 && i <= n && j >= 1 && j <= n;
  }
}

// Zero-based position of an accepted entry in dense storage. For type 7, column j follows the
// j(j-1)/2 entries of the columns before it, so (2, 3) lands at 3 + 1 = 4. For type 8 with 3 dofs
// the same entry lands at 2 * 3 + 1 = 7. Widening to 64 bits before the product keeps large
// matrices from overflowing int.
int64_t redMat_DensePos(const vis_RedMat* p, int i, int j)
{
  switch (p->type) {
    case 1:
    case 6:
      return j - 1;
    case 7:
      return int64_t(j - 1) * j / 2 + i - 1;
    default:
      return int64_t(j - 1) * p->ndofs + i - 1;
  }
}

// Must agree with redMat_DensePos: for type 7 and 3 dofs the count is 6, and the last entry (3, 3)
// has position 5.
int64_t redMat_DenseCount(const vis_RedMat* p)
{
  const int64_t n = p->ndofs;
  return p->type == 7 ? n * (n + 1) / 2 : p->type == 8 ? n * n : n;
}

// The entry check of every value function.
bool redMat_Check(vis_RedMat* p, const char* fn, int i, int j)
{
  // Tested first, since with no dofs every index would be out of range and the caller would get
  // the wrong message.
  if (p->ndofs == 0) {
    report(p, fn, SYS_ERROR_OPERATION, kRedMatNotDefined);
    return false;
  }
  if (!redMat_Accepted(p, i, j)) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "i= %d, j= %d", i, j);
    report(p, fn, SYS_ERROR_VALUE, msg);
    return false;
  }
  return true;
}

// Builds the storage of types 7 and 8 at the first store; false after a
// memory report.
bool redMat_Build(vis_RedMat* p, const char* fn)
{
  // Types 1 and 6 already have their values from vis_RedMatDef.
  if (p->built || (p->type != 7 && p->type != 8)) return true;
  const bool sparse = redMat_Sparse(p);
  int64_t n = redMat_DenseCount(p);
  if (sparse) {
    // The offsets do not exist yet, so the sparse count is the sum of the row sizes.
    n = 0;
    for (int i = 1; i <= p->ndofs; ++i) n += p->rowoff[i];
    // Rows that are all empty leave nothing to build.
    if (n == 0) return true;
  }
  // The mode at the first store decides whether imaginary parts are allocated here; a later change
  // is handled by vis_RedMatSetComplexMode.
  const bool imag = p->complexmode == 3 || p->complexmode == 5;
  const size_t bytes = size_t(n) * redMat_ElemSize(p);
  int* cols = sparse ? static_cast<int*>(redMat_Zeros(size_t(n) * sizeof(int))) : nullptr;
  void* re = redMat_Zeros(bytes);
  void* im = imag ? redMat_Zeros(bytes) : nullptr;
  if ((sparse && !cols) || !re || (imag && !im)) {
    vsy_Free(cols);
    vsy_Free(re);
    vsy_Free(im);
    report(p, fn, SYS_ERROR_MEMORY, "Malloc values");
    return false;
  }
  // The sizes become end offsets only once the storage exists.
  if (sparse)
    for (int i = 1; i <= p->ndofs; ++i) p->rowoff[i] += p->rowoff[i - 1];
  p->cols = cols;
  p->re = re;
  p->im = im;
  p->nvalues = n;
  p->built = 1;
  return true;
}

// Sparse lookup of column j in row i: the storage position, or -1.
int64_t redMat_Find(vis_RedMat* p, int i, int j)
{
  // The search covers the filled part of the row, not its whole capacity, because the unfilled
  // slots hold column 0.
  const int64_t lo = p->rowoff[i - 1], hi = lo + p->rowfill[i - 1];
  int64_t guess = lo;
  if (i == p->cacherow && p->cachepos >= 0) guess = p->cachepos + 1;
  p->cacherow = i;
  if (guess < hi && p->cols[guess] == j) return p->cachepos = guess;
  int64_t a = lo, b = hi - 1;
  // Binary search, which needs the columns of a row to have been stored in ascending order;
  // nothing here sorts them.
  while (a <= b) {
    const int64_t m = a + (b - a) / 2;
    if (p->cols[m] == j) return p->cachepos = m;
    if (p->cols[m] < j)
      a = m + 1;
    else
      b = m - 1;
  }
  return -1;
}

// Magnitudes beyond the float range become infinities explicitly, since such a cast is undefined
// in C++. For example 1e39 gives positive infinity. A NaN fails both comparisons and passes
// through the cast.
float redMat_Narrow(double x)
{
  if (x > double(FLT_MAX)) return HUGE_VALF;
  if (x < -double(FLT_MAX)) return -HUGE_VALF;
  return static_cast<float>(x);
}

// Writes one slot. In mode 3 the single input value goes to the imaginary array and the real part
// keeps what it had; in mode 5 both parts are written.
template <typename S>
void redMat_Put(vis_RedMat* p, int64_t pos, const double* v)
{
  S* re = static_cast<S*>(p->re);
  S* im = static_cast<S*>(p->im);
  auto conv = [](double x) -> S {
    if constexpr (sizeof(S) == sizeof(float))
      return redMat_Narrow(x);
    else
      return x;
  };
  if (p->complexmode == 5) {
    re[pos] = conv(v[0]);
    if (im) im[pos] = conv(v[1]);
  } else if (p->complexmode == 3) {
    if (im) im[pos] = conv(v[0]);
  } else {
    re[pos] = conv(v[0]);
  }
}

// The inverse of redMat_Put, with a missing array read as 0. Mode 3 returns the imaginary part in
// v[0].
template <typename S>
void redMat_Get(const vis_RedMat* p, int64_t pos, double* v)
{
  const S* re = static_cast<const S*>(p->re);
  const S* im = static_cast<const S*>(p->im);
  if (p->complexmode == 5) {
    v[0] = re ? double(re[pos]) : 0.0;
    v[1] = im ? double(im[pos]) : 0.0;
  } else if (p->complexmode == 3) {
    v[0] = im ? double(im[pos]) : 0.0;
  } else {
    v[0] = re ? double(re[pos]) : 0.0;
  }
}

// Sparse rows are filled by appending, so storing the same entry twice takes two slots. Dense
// storage overwrites.
void redMat_SetData(vis_RedMat* p, const char* fn, int i, int j, const double* v)
{
  if (!redMat_Check(p, fn, i, j) || !redMat_Build(p, fn)) return;
  int64_t pos = 0;
  if (redMat_Sparse(p)) {
    // The build leaves built at 0 when every row size is 0, so that case is caught here before
    // cols is touched. Otherwise one more entry must fit the row's capacity.
    if (!p->built || p->rowfill[i - 1] + 1 > p->rowoff[i] - p->rowoff[i - 1])
      return reportInt(p, fn, SYS_ERROR_OPERATION, "size for row= %d exceeded", i);
    pos = p->rowoff[i - 1] + p->rowfill[i - 1];
    p->cols[pos] = j;
    ++p->rowfill[i - 1];
  } else {
    pos = redMat_DensePos(p, i, j);
  }
  if ((p->complexmode == 3 || p->complexmode == 5) && !p->im)
    return report(p, fn, SYS_ERROR_MEMORY, "Malloc values");
  if (p->prec == 2)
    redMat_Put<float>(p, pos, v);
  else
    redMat_Put<double>(p, pos, v);
}

// Reads entry (i, j) as doubles; false after a report.
bool redMat_Data(vis_RedMat* p, const char* fn, int i, int j, double* v)
{
  if (!redMat_Check(p, fn, i, j)) return false;
  int64_t pos = -1;
  // Types 7 and 8 have no values array before the first store, so the position stays -1 and no
  // array is indexed.
  if (redMat_Sparse(p))
    pos = p->built ? redMat_Find(p, i, j) : -1;
  else if (p->type == 1 || p->type == 6 || p->built)
    pos = redMat_DensePos(p, i, j);
  // An accepted entry without a slot is a successful read of 0, not an error.
  if (pos < 0) {
    v[0] = 0;
    if (p->complexmode != 1 && p->complexmode != 3) v[1] = 0;
    return true;
  }
  if (p->prec == 2)
    redMat_Get<float>(p, pos, v);
  else
    redMat_Get<double>(p, pos, v);
  return true;
}

// Reads by storage slot without regard to row or column; unfilled sparse slots count and read 0.
// The caller supplies the text for a matrix without values, because the float and double entry
// points report different ones.
bool redMat_Ith(vis_RedMat* p, const char* fn, const char* empty, int64_t k, double* v)
{
  if (p->nvalues == 0) {
    report(p, fn, SYS_ERROR_OPERATION, empty);
    return false;
  }
  if (k < 1 || k > p->nvalues) {
    char msg[64];
    vsy_CFormatString(msg, sizeof msg, "i= %lld", static_cast<long long>(k));
    report(p, fn, SYS_ERROR_VALUE, msg);
    return false;
  }
  if (p->prec == 2)
    redMat_Get<float>(p, k - 1, v);
  else
    redMat_Get<double>(p, k - 1, v);
  return true;
}

// The row checks of the row-size functions.
bool redMat_RowCheck(vis_RedMat* p, const char* fn, int i)
{
  if (p->type != 7 && p->type != 8) {
    report(p, fn, SYS_ERROR_OPERATION, "Only supported for MATRIX");
    return false;
  }
  if (i < 1 || i > p->ndofs) {
    reportInt(p, fn, SYS_ERROR_VALUE, "i= %d", i);
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

vis_RedMat* vis_RedMatBegin(void)
{
  auto* p = static_cast<vis_RedMat*>(vsy_Malloc(sizeof(vis_RedMat)));
  // A failed allocation is passed on, since vis_RedMatConstruct reports null itself.
  vis_RedMatConstruct(p);
  return p;
}

void vis_RedMatEnd(vis_RedMat* p)
{
  if (!p) return;
  vis_RedMatDestruct(p);
  vsy_Free(p);
}

// Overwrites the object without freeing anything, so a matrix in use must go through
// vis_RedMatDestruct first.
void vis_RedMatConstruct(vis_RedMat* p)
{
  if (!p) return vsy_ErrorReport("RedMat", SYS_ERROR_MEMORY, "Creation Failure");
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  p->prec = 4;
  p->complexmode = 1;
  p->type = 6;
  p->nparts = 1;
  p->cacherow = -1;
  p->cachepos = -1;
}

// Frees the arrays but leaves the counts as they were, so the object must be constructed again
// before further use.
void vis_RedMatDestruct(vis_RedMat* p)
{
  redMat_FreeArrays(p);
}

int vis_RedMatError(vis_RedMat* p)
{
  return vsy_record::takeError(p);
}

void vis_RedMatPre(vis_RedMat* p, int prec)
{
  if (prec != 2 && prec != 4)
    return reportInt(p, "vis_RedMatPre", SYS_ERROR_VALUE, "prec= %d", prec);
  // The stored values have the old width, so they go even when prec is unchanged. With ndofs at 0
  // the value functions refuse to work until the next definition.
  redMat_FreeArrays(p);
  p->ndofs = 0;
  p->nvalues = 0;
  p->built = 0;
  p->prec = prec;
}

void vis_RedMatGetPre(vis_RedMat* p, int* prec)
{
  *prec = p->prec;
}

// Uses the precision in force, so vis_RedMatPre has to come before it.
void vis_RedMatDef(vis_RedMat* p, int ndofs, int type)
{
  const char* fn = "vis_RedMatDef";
  if (ndofs < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "ndofs= %d", ndofs);
  if (type != 1 && type != 6 && type != 7 && type != 8)
    return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  const size_t n = size_t(ndofs);
  int* dofnode = static_cast<int*>(redMat_Zeros(n * sizeof(int)));
  int* doftype = static_cast<int*>(redMat_Zeros(n * sizeof(int)));
  // The size of types 1 and 6 is already known. Types 7 and 8 wait, because row sizes may still be
  // given.
  void* re = type == 1 || type == 6 ? redMat_Zeros(n * redMat_ElemSize(p)) : nullptr;
  if (!dofnode || !doftype || ((type == 1 || type == 6) && !re)) {
    vsy_Free(dofnode);
    vsy_Free(doftype);
    vsy_Free(re);
    return reportInt(p, fn, SYS_ERROR_MEMORY, "ndofs= %d", ndofs);
  }
  // The old arrays are released only after every new one exists, so a failed call keeps the
  // previous definition.
  redMat_FreeArrays(p);
  p->complexmode = 1;
  p->complex = 0;
  p->nparts = 1;
  p->ndofs = ndofs;
  p->type = type;
  // With 4 dofs, type 6 starts with 4 values, while type 8 starts with 0 and has 16 after its
  // first dense store.
  p->nvalues = re ? ndofs : 0;
  p->re = re;
  p->dofnode = dofnode;
  p->doftype = doftype;
  p->cacherow = -1;
  p->cachepos = -1;
  p->built = 0;
}

void vis_RedMatGetDef(vis_RedMat* p, int* ndofs, int* type)
{
  *ndofs = p->ndofs;
  *type = p->type;
}

void vis_RedMatSetComplexMode(vis_RedMat* p, int mode)
{
  p->complexmode = mode;
  p->nparts = mode == 5 ? 2 : 1;
  if (mode != 3 && mode != 5) return;
  p->complex = 1;
  // Values that already exist get a zeroed imaginary array now. Without values there is no size to
  // allocate, and redMat_Build does it later.
  if (p->nvalues != 0 && !p->im) {
    p->im = redMat_Zeros(size_t(p->nvalues) * redMat_ElemSize(p));
    if (!p->im) reportInt(p, "vis_RedMatSetComplexMode", SYS_ERROR_MEMORY, "mode= %d", mode);
  }
}

void vis_RedMatGetComplexMode(vis_RedMat* p, int* mode)
{
  *mode = p->complexmode;
}

void vis_RedMatGetComplex(vis_RedMat* p, int* complex)
{
  *complex = p->complex;
}

void vis_RedMatSetData(vis_RedMat* p, int i, int j, const float* v)
{
  // The second value is read in mode 5 alone, so in other modes the caller may pass a single
  // number.
  double d[2] = {double(v[0]), p->complexmode == 5 ? double(v[1]) : 0.0};
  redMat_SetData(p, "vis_RedMatSetData", i, j, d);
}

void vis_RedMatSetDatadv(vis_RedMat* p, int i, int j, const double* v)
{
  double d[2] = {v[0], p->complexmode == 5 ? v[1] : 0.0};
  redMat_SetData(p, "vis_RedMatSetDatadv", i, j, d);
}

void vis_RedMatData(vis_RedMat* p, int i, int j, float* v)
{
  // Reading into a local buffer keeps the caller's output untouched when the check fails.
  double d[2] = {0, 0};
  if (!redMat_Data(p, "vis_RedMatData", i, j, d)) return;
  v[0] = redMat_Narrow(d[0]);
  if (p->nparts == 2) v[1] = redMat_Narrow(d[1]);
}

void vis_RedMatDatadv(vis_RedMat* p, int i, int j, double* v)
{
  double d[2] = {0, 0};
  if (!redMat_Data(p, "vis_RedMatDatadv", i, j, d)) return;
  v[0] = d[0];
  if (p->complexmode == 5) v[1] = d[1];
}

// The part count follows the held data, not the mode: in mode 3 it is 2, although vis_RedMatIth
// then writes one value.
void vis_RedMatNum(vis_RedMat* p, int64_t* n, int* nparts)
{
  if (p->nvalues == 0) return report(p, "vis_RedMatNum", SYS_ERROR_OPERATION, kRedMatNoValues);
  *n = p->nvalues;
  *nparts = p->complex ? 2 : 1;
}

void vis_RedMatIth(vis_RedMat* p, int64_t k, float* v)
{
  double d[2] = {0, 0};
  if (!redMat_Ith(p, "vis_RedMatIth", kRedMatNotDefined, k, d)) return;
  v[0] = redMat_Narrow(d[0]);
  if (p->nparts == 2) v[1] = redMat_Narrow(d[1]);
}

void vis_RedMatIthdv(vis_RedMat* p, int64_t k, double* v)
{
  double d[2] = {0, 0};
  if (!redMat_Ith(p, "vis_RedMatIthdv", kRedMatNoValues, k, d)) return;
  v[0] = d[0];
  if (p->nparts == 2) v[1] = d[1];
}

void vis_RedMatSetDof(vis_RedMat* p, int dof, int node, int doftype)
{
  // Also covers an undefined matrix, where ndofs is 0 and the dof arrays are null.
  if (dof < 1 || dof > p->ndofs)
    return reportInt(p, "vis_RedMatSetDof", SYS_ERROR_VALUE, "dof= %d", dof);
  p->dofnode[dof - 1] = node;
  p->doftype[dof - 1] = doftype;
}

void vis_RedMatGetDof(vis_RedMat* p, int dof, int* node, int* doftype)
{
  // Reported under the setter's name, as callers know it.
  const char* fn = "vis_RedMatSetDof";
  if (p->ndofs == 0) return report(p, fn, SYS_ERROR_OPERATION, kRedMatNotDefined);
  if (dof < 1 || dof > p->ndofs) return reportInt(p, fn, SYS_ERROR_VALUE, "dof= %d", dof);
  *node = p->dofnode[dof - 1];
  *doftype = p->doftype[dof - 1];
}

// The first accepted call switches the matrix to sparse storage, even if no other row is given a
// size.
void vis_RedMatSetDataSize(vis_RedMat* p, int i, int size)
{
  const char* fn = "vis_RedMatSetDataSize";
  if (i < 1 || i > p->ndofs) return reportInt(p, fn, SYS_ERROR_VALUE, "i= %d", i);
  if (p->type == 7) {
    if (size < 0 || size > i) {
      char msg[64];
      vsy_CFormatString(msg, sizeof msg, "i= %d, size= %d", i, size);
      return report(p, fn, SYS_ERROR_OPERATION, msg);
    }
  } else if (p->type == 8) {
    if (size < 0) return reportInt(p, fn, SYS_ERROR_OPERATION, "size= %d", size);
  } else {
    return report(p, fn, SYS_ERROR_OPERATION, "Only supported for MATRIX");
  }
  if (size > p->ndofs) return reportInt(p, fn, SYS_ERROR_VALUE, "size= %d", size);
  // After the build rowoff holds offsets, or the values are dense; a size written now would break
  // either layout.
  if (p->built) return report(p, fn, SYS_ERROR_OPERATION, "SetData already called");
  if (!p->rowoff) {
    const size_t n = size_t(p->ndofs);
    auto* rowoff = static_cast<int64_t*>(vsy_Malloc((n + 1) * sizeof(int64_t)));
    int* rowfill = static_cast<int*>(redMat_Zeros(n * sizeof(int)));
    if (!rowoff || !rowfill) {
      vsy_Free(rowoff);
      vsy_Free(rowfill);
      return reportInt(p, fn, SYS_ERROR_MEMORY, "i= %d", i);
    }
    rowoff[0] = 0;
    // Rows that are never given a size keep these defaults. A type 8 matrix with 3 dofs starts
    // with 3 for each row.
    for (int r = 1; r <= p->ndofs; ++r) rowoff[r] = p->type == 7 ? r : p->ndofs;
    p->rowoff = rowoff;
    p->rowfill = rowfill;
  }
  // Stored at index i rather than i - 1, so that the running sum can turn sizes into end offsets
  // in place.
  p->rowoff[i] = size;
}

void vis_RedMatGetDataSize(vis_RedMat* p, int i, int* size)
{
  if (!redMat_RowCheck(p, "vis_RedMatGetDataSize", i)) return;
  if (redMat_Sparse(p))
    *size = int(p->built ? p->rowoff[i] - p->rowoff[i - 1] : p->rowoff[i]);
  else
    *size = p->type == 7 ? i : p->ndofs;
}

// Writes one column for each slot of the row, so cols needs room for the full row size and not
// just for the entries stored so far.
void vis_RedMatDataCols(vis_RedMat* p, int i, int* n, int* cols)
{
  const char* fn = "vis_RedMatDataCols";
  if (!redMat_RowCheck(p, fn, i)) return;
  if (redMat_Sparse(p)) {
    if (!p->built) return report(p, fn, SYS_ERROR_OPERATION, "SetData not called");
    const int64_t lo = p->rowoff[i - 1], cap = p->rowoff[i] - lo;
    *n = int(cap);
    // Unfilled slots give 0, which no stored column can be. A row of size 3 holding columns 2 and
    // 5 gives 2, 5, 0.
    for (int64_t k = 0; k < cap; ++k) cols[k] = k < p->rowfill[i - 1] ? p->cols[lo + k] : 0;
    return;
  }
  *n = p->type == 7 ? i : p->ndofs;
  for (int k = 0; k < *n; ++k) cols[k] = k + 1;
}

void vis_RedMatPrint(vis_RedMat* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n RedMat Object:\n");
  vsy_CFormatPrint(f, " prec     = %d\n", p->prec);
  vsy_CFormatPrint(f, " ndofs    = %d\n", p->ndofs);
  vsy_CFormatPrint(f, " type     = %d\n", p->type);
  // Sparse matrices stop after the members, without their entries.
  if (p->nvalues == 0 || redMat_Sparse(p)) return;
  // Goes through the public read, so an entry prints as a caller would receive it; in mode 3 the
  // single number is the imaginary part.
  auto line = [&](int i, int j) {
    double v[2] = {0, 0};
    vis_RedMatDatadv(p, i, j, v);
    if (p->nparts == 2)
      vsy_CFormatPrint(f, " i= %8d, j= %8d, v= %11.4e %11.4e(i)\n", i, j, v[0], v[1]);
    else
      vsy_CFormatPrint(f, " i= %8d, j= %8d, v= %11.4e\n", i, j, v[0]);
  };
  const int n = p->ndofs;
  if (p->type == 6) {
    for (int j = 1; j <= n; ++j) line(j, j);
  } else if (p->type == 1) {
    for (int j = 1; j <= n; ++j) line(1, j);
  } else if (p->type == 7) {
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= j; ++i) line(i, j);
  } else {
    // Type 8 prints row by row, although it is stored column by column.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) line(i, j);
  }
}

}  // extern "C"
