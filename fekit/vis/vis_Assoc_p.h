#pragma once
// Kit-internal: the record of vis_Assoc, for the callers that store one value
// per entity millions of times (mesh readers through vis_Connect) and would
// otherwise pay the full set of checks of a first or growing store each time.
#include "vis/vis_Assoc.h"

#include <cstdint>

namespace vis_assoc {
enum AssocForm : int { kConst = 1, k4Bit = 2, kChar = 3, kShort = 4, kInt = 5, kSerial = 6 };
}  // namespace vis_assoc

struct vis_Assoc {
  int ierr;
  int nument;
  int maxent;
  int form;
  int asconst;
  unsigned char* a4;
  unsigned char* ac;  // signed bytes
  short* as;
  int* ai;
  int asfsta;
  int asfnum;
  int* asmsta;
  int headcap;  // capacity of asmsta (entries 0..headcap)
  int asmmax;
  int* asmval;  // records {next, value}
};

namespace vis_assoc {

// The smallest array form that holds v.
inline int kindOf(int v)
{
  if (v >= 0 && v <= 15) return k4Bit;
  if (v >= -127 && v <= 127) return kChar;
  if (v >= -32767 && v <= 32767) return kShort;
  return kInt;
}

// The primary value of entity i (0 outside the list).
inline int value(const vis_Assoc* p, int i)
{
  if (i <= 0 || i > p->nument) return 0;
  switch (p->form) {
    case kConst:
      return p->asconst;
    case kSerial:
      return i;
    case k4Bit:
      return (p->a4[i >> 1] >> ((i & 1) * 4)) & 0xf;
    case kChar:
      return static_cast<signed char>(p->ac[i]);
    case kShort:
      return p->as[i];
    default:
      return p->ai[i];
  }
}

// value() of the entities ix[0..n-1], the form decided once.
inline void values(const vis_Assoc* p, int n, const int* ix, int* out)
{
  const auto each = [&](auto get) {
    for (int k = 0; k < n; ++k) {
      const int i = ix[k];
      out[k] = i <= 0 || i > p->nument ? 0 : get(i);
    }
  };
  switch (p->form) {
    case kConst:
      return each([p](int) { return p->asconst; });
    case kSerial:
      return each([](int i) { return i; });
    case k4Bit:
      return each([p](int i) { return (p->a4[i >> 1] >> ((i & 1) * 4)) & 0xf; });
    case kChar:
      return each([p](int i) { return int(static_cast<signed char>(p->ac[i])); });
    case kShort:
      return each([p](int i) { return int(p->as[i]); });
    default:
      return each([p](int i) { return p->ai[i]; });
  }
}

// values() of the entities first .. first + n - 1, without an index list:
// the entities of the list in one tight pass of their form, 0 around them.
inline void valuesRun(const vis_Assoc* p, int first, int n, int* out)
{
  if (n <= 0) return;
  const int64_t last = int64_t(first) + n - 1;
  const int lo = first < 1 ? 1 : first;
  const int hi = last > p->nument ? p->nument : int(last);
  if (hi < lo) {
    for (int k = 0; k < n; ++k) out[k] = 0;
    return;
  }
  for (int k = 0; k < lo - first; ++k) out[k] = 0;
  int* const at = out + (lo - first);
  const int m = hi - lo + 1;
  switch (p->form) {
    case kConst:
      for (int k = 0; k < m; ++k) at[k] = p->asconst;
      break;
    case kSerial:
      for (int k = 0; k < m; ++k) at[k] = lo + k;
      break;
    case k4Bit:
      for (int k = 0; k < m; ++k) {
        const int i = lo + k;
        at[k] = (p->a4[i >> 1] >> ((i & 1) * 4)) & 0xf;
      }
      break;
    case kChar:
      for (int k = 0; k < m; ++k) at[k] = static_cast<signed char>(p->ac[lo + k]);
      break;
    case kShort:
      for (int k = 0; k < m; ++k) at[k] = p->as[lo + k];
      break;
    default:
      for (int k = 0; k < m; ++k) at[k] = p->ai[lo + k];
  }
  for (int64_t k = int64_t(hi) - first + 1; k < n; ++k) out[k] = 0;
}

// Writes v at i in an array form (i within the capacity); no-op otherwise.
inline void put(vis_Assoc* p, int i, int v)
{
  switch (p->form) {
    case k4Bit: {
      int shift = (i & 1) * 4;
      p->a4[i >> 1] =
          static_cast<unsigned char>((p->a4[i >> 1] & ~(0xf << shift)) | ((v & 0xf) << shift));
      break;
    }
    case kChar:
      p->ac[i] = static_cast<unsigned char>(static_cast<signed char>(v));
      break;
    case kShort:
      p->as[i] = static_cast<short>(v);
      break;
    case kInt:
      p->ai[i] = v;
      break;
    default:
      break;
  }
}

// vis_AssocSet for a value the list holds without changing its form or
// growing: the constant again, the serial index again, or an array value
// that fits within the capacity. False, with nothing changed, for every
// other store (which vis_AssocSet then makes with its checks).
inline bool SetInPlace(vis_Assoc* p, int index, int aid)
{
  if (index <= 0) return false;
  switch (p->form) {
    case kConst:
      if (aid != p->asconst || index > p->nument + 1 || p->nument <= 1) return false;
      break;
    case kSerial:
      if (aid != index || index > p->nument + 1) return false;
      break;
    default:
      if (index > p->maxent || kindOf(aid) > p->form) return false;
      put(p, index, aid);
  }
  if (index > p->nument) p->nument = index;
  return true;
}

// SetInPlace of one value for the entities first..last, as far as the list
// holds them without a change of form or growth: the number stored from
// first on (0 when first itself needs vis_AssocSet).
inline int SetRunInPlace(vis_Assoc* p, int first, int last, int aid)
{
  if (first <= 0 || last < first) return 0;
  int end = last;
  switch (p->form) {
    case kConst:
      if (aid != p->asconst || first > p->nument + 1 || p->nument <= 1) return 0;
      break;
    case kSerial:
      return SetInPlace(p, first, aid) ? 1 : 0;
    default:
      if (kindOf(aid) > p->form || first > p->maxent) return 0;
      if (end > p->maxent) end = p->maxent;
      if (p->form == kInt) {
        for (int i = first; i <= end; ++i) p->ai[i] = aid;
      } else if (p->form == kChar) {
        for (int i = first; i <= end; ++i)
          p->ac[i] = static_cast<unsigned char>(static_cast<signed char>(aid));
      } else if (p->form == kShort) {
        for (int i = first; i <= end; ++i) p->as[i] = static_cast<short>(aid);
      } else {
        for (int i = first; i <= end; ++i) put(p, i, aid);
      }
  }
  if (end > p->nument) p->nument = end;
  return end - first + 1;
}

// vis_AssocSet of aid for every entity first..last: runs in place where the
// list allows, single stores where it must change form or grow. False when
// the list reported a failure.
inline bool StoreRun(vis_Assoc* p, int first, int last, int aid)
{
  for (int i = first; i <= last;) {
    const int k = SetRunInPlace(p, i, last, aid);
    if (k > 0) {
      i += k;
      continue;
    }
    vis_AssocSet(p, i, aid);
    if (vis_AssocError(p)) return false;
    ++i;
  }
  return true;
}

}  // namespace vis_assoc
