// Material properties: the constants of one material as typed values, with
// material type, id, name, three packed streams and listing.
#include "vis/vis_MProp.h"

#include "vis/vis_MProp_p.h"

#include "vis/vis_TypedValues_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstring>

namespace vis_mprop_file {

using vsy_record::report;
using vsy_record::reportInt;
using namespace vis_values;

// Length of the row table, the upper limit in TypeOk and the number of words in stream 0, so
// changing it changes the size of saved index streams.
constexpr int kNumTypes = 39;

// A row's position is its value type number, and stream 0 is ordered by it, so a row inserted in
// the middle would shift every later type. After the name come the data type and the length. A
// symmetric matrix keeps one triangle: type 11 has 6*7/2 = 21 values and type 26 has 3*4/2 = 6.
constexpr TypeRow kRows[kNumTypes] = {
    {"Density", 4, 1, -1},
    {"Young's Modulus", 4, 1, -1},
    {"Poisson's Ratio", 4, 1, -1},
    {"Shear Modulus", 4, 1, -1},
    {"Thermal Expansion Coefficient", 4, 1, -1},
    {"Structural Damping Coefficient", 4, 1, -1},
    {"Reference Temperature", 4, 1, -1},
    {"Young's Modulus (x,y,z)", 4, 3, -1},
    {"Poisson's Ratio (xy,yz,xz)", 4, 3, -1},
    {"Shear Modulus (xy,yz,zx)", 4, 3, -1},
    {"Thermal Expansion Coefficient (x,y,z)", 4, 3, -1},
    {"D Matrix (6x6 lower triangle symmetric)", 4, 21, -1},
    {"A Vector (6)", 4, 6, -1},
    {"X Tension Allowable", 4, 1, -1},
    {"X Compression Allowable", 4, 1, -1},
    {"Y Tension Allowable", 4, 1, -1},
    {"Y Compression Allowable", 4, 1, -1},
    {"Shear Allowable", 4, 1, -1},
    {"Stress or Strain Allowable Flag", 1, 1, -1},
    {"Thermal Conductivity", 4, 1, -1},
    {"Specific Heat", 4, 1, -1},
    {"Film Coefficient", 4, 1, -1},
    {"Heat Generation Capability", 4, 1, -1},
    {"Reference Enthalpy", 4, 1, -1},
    {"Emissivity", 4, 1, -1},
    {"Thermal Conductivity (x,y,z)", 4, 3, -1},
    {"K Matrix (3x3 lower triangle symmetric)", 4, 6, -1},
    {"Bulk Modulus", 4, 1, -1},
    {"Speed of Sound", 4, 1, -1},
    {"Hyperelastic Cij", 4, 27, -1},
    {"Hyperelastic Di", 4, 6, -1},
    {"Hyperelastic Order", 1, 1, -1},
    {"Tsai-Wu Interaction Term", 4, 1, -1},
    {"Viscosity", 4, 1, -1},
    {"X Tension Strain Allowable", 4, 1, -1},
    {"X Compression Strain Allowable", 4, 1, -1},
    {"Y Tension Strain Allowable", 4, 1, -1},
    {"Y Compression Strain Allowable", 4, 1, -1},
    {"Shear Strain Allowable", 4, 1, -1},
};

constexpr Schema kSchema = {kRows, kNumTypes, 4, kCount, SelfSized(kRows, kNumTypes)};

// Pairs the record's error field with the public function's name, so that the table helpers, which
// never see the record, can store a code and report under that name.
Sink To(vis_MProp* p, const char* fn)
{
  return Sink{&p->ierr, fn};
}

// Has to pass before type indexes kRows or the table: 0 and 38 pass, -1 and 39 are refused.
// Getters that stop here leave their outputs unwritten.
bool TypeOk(vis_MProp* p, int type, const char* fn)
{
  if (type >= 0 && type < kNumTypes) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

bool StreamOk(vis_MProp* p, int stream, const char* fn)
{
  if (stream >= 0 && stream <= 2) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "stream= %d", stream);
  return false;
}

bool MTypeOk(vis_MProp* p, int mtype, const char* fn)
{
  if (mtype >= 0 && mtype <= 5) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "proptype= %d", mtype);
  return false;
}

// src is untyped, so form must match what it really points to; the compiler cannot check this.
// scalar marks src as the address of one value instead of an array.
void Put(vis_MProp* p, int type, Form form, const void* src, bool scalar, const char* fn)
{
  if (TypeOk(p, type, fn)) Store(p->values, type, form, src, scalar, To(p, fn));
}

void Get(vis_MProp* p, int type, Form form, void* dst, const char* fn)
{
  if (TypeOk(p, type, fn)) Read(p->values, type, form, dst, To(p, fn));
}

// The index stream is the 39 slot numbers only: no user values follow.
int64_t OwnStreamNum(const vis_MProp* p, int stream)
{
  return stream == 0 ? kNumTypes : StreamNum(p->values, nullptr, stream);
}

// Has to write exactly the count OwnStreamNum gives, since callers size the buffer by it. For
// stream 0 words is an array of 39 ints, with the slot of type t at w[t].
void OwnStreamSave(const vis_MProp* p, int stream, void* words)
{
  if (stream == 0) {
    int* w = static_cast<int*>(words);
    for (int t = 0; t < kNumTypes; ++t) w[t] = p->values.index[t];
  } else
    StreamSave(p->values, nullptr, stream, words);
}

// Every non-zero index entry defines its type, whatever the layout; the
// value streams carry flags and ids unless legacy is set.
void OwnStreamLoad(vis_MProp* p, int stream, int num, const void* words, bool legacy,
                   const char* fn)
{
  StreamLoad(p->values, nullptr, stream, num, words, stream == 0 || legacy, To(p, fn));
}

namespace vis_mprop_file {

// Sets the record up; false, with nothing left to release, when memory runs out.
bool SetUp(vis_MProp* p)
{
  // Zeroing gives material type 0, id 0, no pending error and the legacy flag off. A name already
  // held would be lost without being freed, so the record must be raw memory or already
  // destructed.
  std::memset(p, 0, sizeof *p);
  p->name = nullptr;
  return Init(p->values, &kSchema);
}

}  // namespace vis_mprop_file

extern "C" {

vis_MProp* vis_MPropBegin(void)
{
  auto* p = static_cast<vis_MProp*>(vsy_Malloc(sizeof(vis_MProp)));
  // A failed SetUp leaves nothing inside the record to release, so freeing the block is enough.
  // Clearing p then leads both kinds of failure to the single report below.
  if (p && !vis_mprop_file::SetUp(p)) {
    vsy_Free(p);
    p = nullptr;
  }
  if (!p) vsy_ErrorReport("MProp", SYS_ERROR_MEMORY, "Creation Failure");
  return p;
}

// Failure shows only through the report: SetUp has zeroed ierr, and a NULL record has nowhere to
// store a code.
void vis_MPropConstruct(vis_MProp* p)
{
  if (!p || !vis_mprop_file::SetUp(p))
    vsy_ErrorReport("MProp", SYS_ERROR_MEMORY, "Creation Failure");
}

void vis_MPropDestruct(vis_MProp* p)
{
  vsy_Free(p->name);
  // Cleared so that a second Destruct does not free the same name again.
  p->name = nullptr;
  Free(p->values);
}

void vis_MPropEnd(vis_MProp* p)
{
  if (!p) return;
  // Must come before the record is freed, because it reads the name and table pointers from it.
  vis_MPropDestruct(p);
  vsy_Free(p);
}

int vis_MPropError(vis_MProp* p)
{
  return vsy_record::takeError(p);
}

void vis_MPropDef(vis_MProp* p, int mtype)
{
  // Checked before Clear, so a refused material type costs no values.
  if (!MTypeOk(p, mtype, "vis_MPropDef")) return;
  Clear(p->values);
  p->mtype = mtype;
}

void vis_MPropReDef(vis_MProp* p, int mtype)
{
  if (MTypeOk(p, mtype, "vis_MPropReDef")) p->mtype = mtype;
}

void vis_MPropInq(vis_MProp* p, int* mtype)
{
  *mtype = p->mtype;
}

void vis_MPropSetParami(vis_MProp* p, int ptype, int value)
{
  if (ptype != 1) return reportInt(p, "vis_MPropSetParami", SYS_ERROR_ENUM, "type= %d", ptype);
  // Any nonzero value counts as set. Only vis_MPropStreamLoad looks at the flag; saving and
  // copying ignore it.
  p->legacy = value;
}

void vis_MPropSetId(vis_MProp* p, int mid)
{
  p->mid = mid;
}

void vis_MPropGetId(vis_MProp* p, int* mid)
{
  *mid = p->mid;
}

void vis_MPropSetName(vis_MProp* p, const char* name)
{
  // Passes the address of the pointer, since the record owns the name and SetName may have to
  // replace it.
  SetName(&p->name, name, To(p, "vis_MPropSetName"));
}

void vis_MPropGetName(vis_MProp* p, char* name)
{
  // Copies without a bound, so the caller's buffer needs 81 bytes: 80 characters and the
  // terminator.
  std::strcpy(name, p->name ? p->name : "");
}

void vis_MPropSetValuei(vis_MProp* p, int type, int value)
{
  Put(p, type, kInt, &value, true, "vis_MPropSetValuei");
}

void vis_MPropSetValuef(vis_MProp* p, int type, float value)
{
  // Real constants are kept as double, so a float keeps its rounding: 0.1f reads back through
  // vis_MPropValueDouble as about 0.100000001490116.
  Put(p, type, kFloat, &value, true, "vis_MPropSetValuef");
}

// No count is passed: the type's row fixes how many values the array must hold, for example 21 for
// type 11 and 3 for type 7.
void vis_MPropSetValuefv(vis_MProp* p, int type, const float* values)
{
  Put(p, type, kFloat, values, false, "vis_MPropSetValuefv");
}

void vis_MPropSetValued(vis_MProp* p, int type, double value)
{
  Put(p, type, kDouble, &value, true, "vis_MPropSetValued");
}

void vis_MPropSetValuedv(vis_MProp* p, int type, const double* values)
{
  Put(p, type, kDouble, values, false, "vis_MPropSetValuedv");
}

void vis_MPropSetValueId(vis_MProp* p, int type, int id)
{
  if (TypeOk(p, type, "vis_MPropSetValueId"))
    StoreId(p->values, type, id, To(p, "vis_MPropSetValueId"));
}

void vis_MPropUnSetValue(vis_MProp* p, int type)
{
  if (TypeOk(p, type, "vis_MPropUnSetValue")) Unset(p->values, type, To(p, "vis_MPropUnSetValue"));
}

void vis_MPropGetParams(vis_MProp* p, int type, int* length, int* datatype)
{
  if (TypeOk(p, type, "vis_MPropGetParams")) Params(p->values, type, length, datatype);
}

void vis_MPropValueFlag(vis_MProp* p, int type, int* flag)
{
  if (TypeOk(p, type, "vis_MPropValueFlag")) *flag = StateOf(p->values, type);
}

void vis_MPropValueId(vis_MProp* p, int type, int* id)
{
  if (TypeOk(p, type, "vis_MPropValueId")) ReadId(p->values, type, id, To(p, "vis_MPropValueId"));
}

void vis_MPropValueName(vis_MProp* p, int type, char* name)
{
  // Also unbounded: the longest names, those of types 11 and 26, have 39 characters, so name needs
  // at least 40 bytes.
  if (TypeOk(p, type, "vis_MPropValueName")) std::strcpy(name, kRows[type].name);
}

void vis_MPropValueInteger(vis_MProp* p, int type, int* values)
{
  Get(p, type, kInt, values, "vis_MPropValueInteger");
}

void vis_MPropValueFloat(vis_MProp* p, int type, float* values)
{
  Get(p, type, kFloat, values, "vis_MPropValueFloat");
}

void vis_MPropValueDouble(vis_MProp* p, int type, double* values)
{
  Get(p, type, kDouble, values, "vis_MPropValueDouble");
}

void vis_MPropNumValues(vis_MProp* p, int* num)
{
  *num = NumSet(p->values);
}

// types needs room for the count vis_MPropNumValues gives, which can reach 39.
void vis_MPropValueTypes(vis_MProp* p, int* num, int* types)
{
  TypesSet(p->values, num, types);
}

void vis_MPropStreamNum(vis_MProp* p, int stream, int* num)
{
  // A stream the property does not have holds nothing; a caller sizing buffers by
  // measuring gets an empty one instead of an unwritten count.
  if (stream < 0 || stream > 2) {
    *num = 0;
    return;
  }
  // Counted in 64 bits so that a total above INT_MAX is reported as an overflow instead of
  // wrapping; num is then left unwritten.
  const int64_t n = OwnStreamNum(p, stream);
  if (n > INT_MAX)
    return reportInt(p, "vis_MPropStreamNum", SYS_ERROR_OVERFLOW, "stream= %d", stream);
  *num = static_cast<int>(n);
}

void vis_MPropStreamSave(vis_MProp* p, int stream, void* words)
{
  if (StreamOk(p, stream, "vis_MPropStreamSave")) OwnStreamSave(p, stream, words);
}

void vis_MPropStreamLoad(vis_MProp* p, int stream, int num, const void* words)
{
  if (StreamOk(p, stream, "vis_MPropStreamLoad"))
    OwnStreamLoad(p, stream, num, words, p->legacy != 0, "vis_MPropStreamLoad");
}

// Read back in the current layout whatever the destination's legacy flag.
void vis_MPropCopy(vis_MProp* p, vis_MProp* from)
{
  // Copying onto itself has to stop here, because vis_MPropDef would clear the values before they
  // were read.
  if (p == from) return;
  vis_MPropDef(p, from->mtype);
  // The callbacks see both records as void pointers, so the casts rely on PassStreams getting from
  // as source and p as destination.
  const StreamPass pass = {[](const void* src, int stream) {
                             return OwnStreamNum(static_cast<const vis_MProp*>(src), stream);
                           },
                           [](const void* src, int stream, void* words) {
                             OwnStreamSave(static_cast<const vis_MProp*>(src), stream, words);
                           },
                           [](void* dst, int stream, int num, const void* words) {
                             OwnStreamLoad(static_cast<vis_MProp*>(dst), stream, num, words, false,
                                           "vis_MPropCopy");
                           }};
  // When a stream fails to pass, the id and name of p stay as they were.
  if (!PassStreams(from, p, 3, pass, To(p, "vis_MPropCopy"))) return;
  p->mid = from->mid;
  // An unnamed source passes "", so p does not keep its former name.
  vis_MPropSetName(p, from->name ? from->name : "");
}

void vis_MPropPrint(vis_MProp* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n MProp Object:\n");
  vsy_CFormatPrint(f, " mtype    = %d\n", p->mtype);
  vsy_CFormatPrint(f, " nvecs    = %d\n", p->values.nvecs);
  vsy_CFormatPrint(f, " mvecs    = %d\n", p->values.mvecs);
  vsy_CFormatPrint(f, " mid      = %d\n", p->mid);
  // Prints a word for an unset name, since a null pointer is not a valid %s argument.
  vsy_CFormatPrint(f, " name     = %s\n", p->name ? p->name : "NULL");
  PrintValues(f, p->values, false);
}

}  // extern "C"
}  // namespace vis_mprop_file
