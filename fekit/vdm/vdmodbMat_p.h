#pragma once
/* The bridge's materials, time curves, coordinate systems, sections and
 * beam profiles. Everything made here is entered into the tables of
 * vdm_ABALib.odbf at once, so that an exception of the database library
 * (which passes to the open's guard) or a failed allocation (std::bad_alloc,
 * the same road) leaves nothing unowned; vdm_odbReleaseProps ends it all.
 *
 * Material tables are read row by row: a row shorter than the columns its
 * layout needs is passed over for that behaviour, and a curve is made only
 * from rows that also hold their temperature. Values that the kit keeps in
 * single precision are narrowed without overflow (beyond the float range
 * they become infinite). */

#include "vdm/vdm_ABALib.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cfloat>
#include <cmath>
#include <new>

typedef struct vis_EProp vis_EProp;

namespace odbapi {
struct DatumCsys;
struct ProfileInfo;
}  // namespace odbapi

/* The part of an open that comes before the model: the grid function of the
 * library's connectivity, then the materials, then the sections with their
 * beam profiles (the sections look their materials up by name). The tables
 * of an earlier open are ended first. */
void vdm_odbProps(vdm_ABALib* p);
/* Ends the objects and tables above and clears them; a second call finds
 * nothing. */
void vdm_odbReleaseProps(vdm_ABALib* p);

/* Every material of the database, in its order, as material ids 1, 2, ...
 * (mprops, mpropdict, nummprop), with a time curve for each value given at
 * several temperatures. */
void vdm_odbMaterials(vdm_ABALib* p);
/* A piecewise linear curve of npts points (abscissae t, nval values a point,
 * point after point) under the next curve id, which *id receives. */
void vdm_odbTCurve(vdm_ABALib* p, int nval, int npts, const double* t, const double* values,
                   int* id);
/* The coordinate system of a datum system turned by angle degrees about its
 * own axis number axis (0 x, 1 y, 2 z; another number turns nothing), under
 * the next coordinate system id (csysid). Datum types 1, 2 and 3 define the
 * kit system of that type; another type leaves it undefined. */
void vdm_odbDatumCoordSys(vdm_ABALib* p, const odbapi::DatumCsys& datum, int axis, float angle);

/* Every section of the database, in its order, as element properties 1, 2,
 * ... (eprops, epropdict, numeprop) naming the parts of the same ids. The
 * stored name is the section's name from its ninth character: a name of
 * eight characters or fewer stores an empty name. */
void vdm_odbSections(vdm_ABALib* p);
/* The shape code and dimensions of a beam profile on a beam property. A
 * profile of a class the kit has no shape for writes nothing. */
void vdm_odbBeamProfile(vdm_ABALib* p, vis_EProp* prop, const odbapi::ProfileInfo& profile);

namespace vdm_odbprops {

// A double in single precision without overflow: beyond the float range it becomes
// infinite.
inline float Narrow(double v)
{
  if (std::fabs(v) > double(FLT_MAX)) return v > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(v);
}

inline vsy_HashTable* Table(vsy_HashTable*& t)
{
  if (!t) t = vsy_HashTableBegin();
  if (!t) throw std::bad_alloc();
  return t;
}

inline vsy_Dictionary* Dict(vsy_Dictionary*& d)
{
  if (!d) d = vsy_DictionaryBegin();
  if (!d) throw std::bad_alloc();
  return d;
}

// A new object under the next number of a table that owns it from then on.
template <typename T>
T* Enter(vsy_HashTable*& table, int* count, T* (*begin)(), void (*end)(T*))
{
  T* obj = begin();
  if (!obj) throw std::bad_alloc();
  if (!vsy_hashtable::Enter(Table(table), *count + 1, obj)) {
    end(obj);
    throw std::bad_alloc();
  }
  ++*count;
  return obj;
}

// Names an object of a table in a dictionary (a name given twice names the later one).
inline void Name(vsy_Dictionary*& dict, const char* name, void* obj)
{
  vsy_DictionaryInsert(Dict(dict), name, obj);
  if (vsy_DictionaryError(dict)) throw std::bad_alloc();
}

}  // namespace vdm_odbprops
