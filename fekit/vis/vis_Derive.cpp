// Derived quantities of stored result values.
#include "vis/vis_Derive.h"
#include "vis/vis_Derive_p.h"

#include <cstddef>

namespace {

// The values of one entity (n values per entity) in the stored element type.
template <typename S>
inline const S* derive_Entity(const void* data, int n, int e)
{
  // Both factors are widened before multiplying, so a large entity index does not overflow int.
  // With n = 6, entity 2 starts at element 12.
  return static_cast<const S*>(data) + static_cast<size_t>(n) * static_cast<size_t>(e);
}

// Calls f with the entity's values as floats (precision 2) or doubles.
template <typename F>
inline void derive_Typed(int precision, const void* data, int n, int e, F f)
{
  // The generic callable is instantiated for both pointer types, so the kernels read the stored
  // type directly and a float array is never converted as a whole.
  if (precision == 2)
    f(derive_Entity<float>(data, n, e));
  else
    f(derive_Entity<double>(data, n, e));
}

}  // namespace

extern "C" {

void vis_DeriveVector(int precision, const void* data, int code, int entity, double* out)
{
  derive_Typed(precision, data, 3, entity, [&](auto v) { vis_derive::vector3(v, code, out); });
}

void vis_DeriveSymTensor(int precision, const void* data, int code, int engstr, int entity,
                         double* out)
{
  // engstr does not affect codes 331 to 336, which return the stored component with its shear
  // unhalved.
  derive_Typed(precision, data, 6, entity,
               [&](auto v) { vis_derive::symTensor(v, code, engstr, out); });
}

void vis_DeriveGenTensor(int precision, const void* data, int code, int entity, double* out)
{
  derive_Typed(precision, data, 9, entity, [&](auto v) { vis_derive::genTensor(v, code, out); });
}

void vis_DeriveVectorPair(int precision, const void* data, int code, int entity, double* out)
{
  // Entity 1 starts at value 6, so code 418 gives the magnitude of values 9 to 11.
  derive_Typed(precision, data, 6, entity, [&](auto v) { vis_derive::vectorPair(v, code, out); });
}

void vis_DeriveElemResult(int precision, const void* data, int code, int entity, double* out)
{
  // The three code ranges overlap in storage: 381, 391 and 400 all read the entity's first value.
  derive_Typed(precision, data, 8, entity, [&](auto v) { vis_derive::elemResult(v, code, out); });
}

void vis_DeriveGeneral(int precision, int count, const void* data, int code, int entity,
                       double* out)
{
  // a count outside 1 ... 256 is refused before it sizes the entity
  if (count < 1 || count > 256) return;
  derive_Typed(precision, data, count, entity,
               [&](auto v) { vis_derive::general(v, count, code, out); });
}

}  // extern "C"

namespace vis_derive {

int components(int datatype)
{
  // Must agree with the entity sizes passed to derive_Typed above. General types carry their count
  // in the number: 17 has 7 components, and 11 to 266 cover counts 1 to 256.
  switch (datatype) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
      return 6;
    case 3:
      return 9;
    case 5:
      return 8;
    case 9:
      return 6;
    default:
      return datatype >= 11 && datatype <= 266 ? datatype - 10 : 0;
  }
}

void point(int prec, int datatype, int ncomp, int derive, int engstrain, const void* data,
           double* out)
{
  // data already addresses the wanted point, hence entity 0 throughout. A code foreign to a listed
  // type leaves out as the caller had it.
  switch (datatype) {
    case 1:
      vis_DeriveVector(prec, data, derive, 0, out);
      return;
    case 2:
      vis_DeriveSymTensor(prec, data, derive, engstrain, 0, out);
      return;
    case 3:
      vis_DeriveGenTensor(prec, data, derive, 0, out);
      return;
    case 5:
      vis_DeriveElemResult(prec, data, derive, 0, out);
      return;
    case 9:
      vis_DeriveVectorPair(prec, data, derive, 0, out);
      return;
    default:
      if (datatype >= 11) {
        // The count comes from ncomp, not from datatype, so the caller must keep the two
        // consistent.
        vis_DeriveGeneral(prec, ncomp, data, derive, 0, out);
        return;
      }
      // All nine values are cleared because the caller may read as many as the largest result
      // holds.
      for (int i = 0; i < 9; ++i) out[i] = 0;
  }
}

}  // namespace vis_derive
