// Solution properties: one analysis of a solver file as typed values and
// user values, with class, id, name, packed streams and listing.
#include "vis/vis_SProp.h"

#include "vis/vis_TypedValues_p.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstring>

// Holds one analysis description as a table of typed values described by a fixed schema, plus a
// separate store of user values, and saves, loads, copies and prints both. The public functions
// are thin: they check a class, stream or type number where needed, bundle the object into an
// Owner and its error slot into a Sink, and pass the work to the shared value routines. An object
// starts with vis_SPropBegin and ends with vis_SPropEnd; vis_SPropDef empties its values for a new
// class. Copying goes through the same four streams that callers can save and load.
struct vis_SProp {
  int ierr;
  int sclass;
  vis_values::Table values;
  // Owned by this object; vis_SPropDef replaces it with a new store, so a pointer to it must not
  // be kept across that call.
  vis_UProp* user;
  int sid;
  char* name;
  // Set through vis_SPropSetParami and read only by vis_SPropStreamLoad, which passes it on as a
  // yes or no. vis_SPropCopy ignores it.
  int legacy;
};

namespace vis_sprop_file {

using vsy_record::report;
using vsy_record::reportInt;
using namespace vis_values;

constexpr int kNumTypes = 79;

// The position of a row is its type number, so rows cannot be reordered or inserted without
// changing the meaning of the numbers callers pass. The last column is the type number of the row
// that holds the count for a row of variable length, which has 0 in the third column; it is -1 for
// a fixed length. Load case Id, type 3, points to type 2, Number of load cases.
constexpr TypeRow kRows[kNumTypes] = {
    {"Analysis type", 1, 1, -1},
    {"Number of eigenvalues", 1, 1, -1},
    {"Number of load cases", 1, 1, -1},
    {"Load case Id", 1, 0, 2},
    {"Load case factor", 4, 0, 2},
    {"Time initial", 4, 1, -1},
    {"Time step", 4, 1, -1},
    {"Time termination", 4, 1, -1},
    {"Restraint case Id", 1, 1, -1},
    {"Restraint case factor", 4, 1, -1},
    {"Initial condition case Id", 1, 1, -1},
    {"Eigenvalue lower bound", 4, 1, -1},
    {"Eigenvalue upper bound", 4, 1, -1},
    {"Eigenvalue shift", 4, 1, -1},
    {"Thermal strain flag", 1, 1, -1},
    {"Large strain flag", 1, 1, -1},
    {"Nonlinear analysis flag", 1, 1, -1},
    {"Diagonal mass flag", 1, 1, -1},
    {"Multipoint constraint case Id", 1, 1, -1},
    {"Title", 3, 81, -1},
    {"Subtitle", 3, 81, -1},
    {"Label", 3, 81, -1},
    {"Case Id", 1, 1, -1},
    {"Load case time curve Id", 1, 0, 2},
    {"Inertia relief flag", 1, 1, -1},
    {"Load case temp ref", 1, 1, -1},
    {"Result frequency", 1, 1, -1},
    {"History freqency", 1, 1, -1},
    {"Number of coupled analyses", 1, 1, -1},
    {"Coupled analysis", 1, 0, 28},
    {"Number of results filed", 1, 1, -1},
    {"Results filed", 1, 0, 30},
    {"Number of results printed", 1, 1, -1},
    {"Results printed", 1, 0, 32},
    {"Eigenvalue interval type", 1, 1, -1},
    {"Prestress flag", 1, 1, -1},
    {"Perturbation flag", 1, 1, -1},
    {"Mass factor", 4, 1, -1},
    {"Eigenvalue solver", 1, 1, -1},
    {"Eigenvalue normalization", 1, 1, -1},
    {"Eigenvalue block or subspace size", 1, 1, -1},
    {"Eigenvalue steps or iterations", 1, 1, -1},
    {"Time step minimum", 4, 1, -1},
    {"Time step maximum", 4, 1, -1},
    {"Force convergence tolerance", 4, 1, -1},
    {"Displacement convergence tolerance", 4, 1, -1},
    {"Matrix reformation iteration frequency", 1, 1, -1},
    {"Matrix reformation step frequency", 1, 1, -1},
    {"Iteration maximum", 1, 1, -1},
    {"Sublabel", 3, 81, -1},
    {"First qualifier for filed results", 1, 0, 30},
    {"Second qualifier for filed results", 1, 0, 30},
    {"String qualifier for filed results", 3, 81, -1},
    {"First qualifier for printed results", 1, 0, 32},
    {"Second qualifier for printed results", 1, 0, 32},
    {"String qualifier for printed results", 3, 81, -1},
    {"Time step fixed", 1, 1, -1},
    {"Rayleigh damping alpha", 4, 1, -1},
    {"Rayleigh damping beta", 4, 1, -1},
    {"Number of user values", 1, 1, -1},
    {"Load case mode flag", 1, 1, -1},
    {"Element set delete", 1, 1, -1},
    {"Sensor node", 1, 0, 2},
    {"Sensor DOF", 1, 0, 2},
    {"Number of histories filed", 1, 1, -1},
    {"Histories filed", 1, 0, 64},
    {"History entity sets", 1, 0, 64},
    {"Modal damping frequency curve Id", 1, 1, -1},
    {"Modal damping type", 1, 1, -1},
    {"Frequency interval type", 1, 1, -1},
    {"Number of frequency intervals", 1, 1, -1},
    {"Frequency lower bound", 4, 0, 70},
    {"Frequency upper bound", 4, 0, 70},
    {"Frequency number of points", 1, 0, 70},
    {"Frequency bias", 4, 0, 70},
    {"Frequency response modal flag", 1, 1, -1},
    {"Load case unit flag", 1, 1, -1},
    {"Result node set", 1, 1, -1},
    {"Result element set", 1, 1, -1},
};

// The tables keep the address of this schema, which works because it has static storage and
// outlives them.
constexpr Schema kSchema = {kRows, kNumTypes, 4, kCount, SelfSized(kRows, kNumTypes)};

Owner Of(vis_SProp* p)
{
  // 59 is the type number of the row "Number of user values", which ties the user store to the
  // table. The pointers are borrowed for one call, so the Owner is built anew each time.
  return Owner{&p->values, p->user, 59};
}

Sink To(vis_SProp* p, const char* fn)
{
  // Lets the shared routines record a failure in this object's own error slot under the name of
  // the public function that was called.
  return Sink{&p->ierr, fn};
}

bool OwnTypeOk(vis_SProp* p, int type, const char* fn)
{
  // Needed only by the two Id functions, which go straight to the table. The other value functions
  // hand the type on unchecked, together with the user store, to the Owner routines.
  if (type >= 0 && type < kNumTypes) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

bool StreamOk(vis_SProp* p, int stream, const char* fn)
{
  if (stream >= 0 && stream <= 3) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "stream= %d", stream);
  return false;
}

bool ClassOk(vis_SProp* p, int sclass, const char* fn)
{
  if (sclass >= 0 && sclass <= 10) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "class= %d", sclass);
  return false;
}

extern "C" {

vis_SProp* vis_SPropBegin(void)
{
  auto* p = static_cast<vis_SProp*>(vsy_Malloc(sizeof(vis_SProp)));
  if (p) {
    // Zeroing gives class 0, id 0, no name, no error and the current stream layout before the two
    // stores are set up.
    std::memset(p, 0, sizeof *p);
    p->name = nullptr;
    p->user = vis_UPropBegin();
    if (!p->user || !Init(p->values, &kSchema)) {
      vis_UPropEnd(p->user);
      vsy_Free(p);
      p = nullptr;
    }
  }
  // With no object there is no error slot to fill, so this failure is reported globally and the
  // caller gets null.
  if (!p) vsy_ErrorReport("SProp", SYS_ERROR_MEMORY, "Creation Failure");
  return p;
}

// Releases what the object holds but not the object itself, which vis_SPropEnd frees afterwards.
void vis_SPropDestruct(vis_SProp* p)
{
  vsy_Free(p->name);
  p->name = nullptr;
  Free(p->values);
  vis_UPropEnd(p->user);
  p->user = nullptr;
}

void vis_SPropEnd(vis_SProp* p)
{
  if (!p) return;
  vis_SPropDestruct(p);
  vsy_Free(p);
}

int vis_SPropError(vis_SProp* p)
{
  return vsy_record::takeError(p);
}

void vis_SPropDef(vis_SProp* p, int sclass)
{
  if (!ClassOk(p, sclass, "vis_SPropDef")) return;
  // The new user store is obtained before anything is cleared, so running out of memory leaves the
  // old class and values as they were. The id, the name and the legacy flag survive a successful
  // call.
  vis_UProp* fresh = vis_UPropBegin();
  if (!fresh) return report(p, "vis_SPropDef", SYS_ERROR_MEMORY, "Malloc user values");
  Clear(p->values);
  vis_UPropEnd(p->user);
  p->user = fresh;
  p->sclass = sclass;
}

void vis_SPropReDef(vis_SProp* p, int sclass)
{
  // Unlike vis_SPropDef, this changes the class and keeps the values.
  if (ClassOk(p, sclass, "vis_SPropReDef")) p->sclass = sclass;
}

void vis_SPropInq(vis_SProp* p, int* sclass)
{
  *sclass = p->sclass;
}

void vis_SPropSetParami(vis_SProp* p, int ptype, int value)
{
  if (ptype != 1) return reportInt(p, "vis_SPropSetParami", SYS_ERROR_ENUM, "type= %d", ptype);
  p->legacy = value;
}

void vis_SPropSetId(vis_SProp* p, int sid)
{
  p->sid = sid;
}

void vis_SPropGetId(vis_SProp* p, int* sid)
{
  *sid = p->sid;
}

void vis_SPropSetName(vis_SProp* p, const char* name)
{
  vis_values::SetName(&p->name, name, To(p, "vis_SPropSetName"));
}

void vis_SPropGetName(vis_SProp* p, char* name)
{
  // The caller's buffer must have room for the name and its terminator; an object without a name
  // gives an empty string.
  std::strcpy(name, p->name ? p->name : "");
}

void vis_SPropSetValuei(vis_SProp* p, int type, int value)
{
  // The true tells OwnerStore that the pointer leads to one value; the array and text forms pass
  // false.
  OwnerStore(Of(p), type, kInt, &value, true, To(p, "vis_SPropSetValuei"));
}

void vis_SPropSetValueiv(vis_SProp* p, int type, const int* values)
{
  OwnerStore(Of(p), type, kInt, values, false, To(p, "vis_SPropSetValueiv"));
}

void vis_SPropSetValuef(vis_SProp* p, int type, float value)
{
  OwnerStore(Of(p), type, kFloat, &value, true, To(p, "vis_SPropSetValuef"));
}

void vis_SPropSetValuefv(vis_SProp* p, int type, const float* values)
{
  OwnerStore(Of(p), type, kFloat, values, false, To(p, "vis_SPropSetValuefv"));
}

void vis_SPropSetValued(vis_SProp* p, int type, double value)
{
  OwnerStore(Of(p), type, kDouble, &value, true, To(p, "vis_SPropSetValued"));
}

void vis_SPropSetValuedv(vis_SProp* p, int type, const double* values)
{
  OwnerStore(Of(p), type, kDouble, values, false, To(p, "vis_SPropSetValuedv"));
}

void vis_SPropSetValuec(vis_SProp* p, int type, const char* text)
{
  OwnerStore(Of(p), type, kChar, text, false, To(p, "vis_SPropSetValuec"));
}

void vis_SPropSetValueId(vis_SProp* p, int type, int id)
{
  if (OwnTypeOk(p, type, "vis_SPropSetValueId"))
    StoreId(p->values, type, id, To(p, "vis_SPropSetValueId"));
}

void vis_SPropUnSetValue(vis_SProp* p, int type)
{
  OwnerUnset(Of(p), type, To(p, "vis_SPropUnSetValue"));
}

void vis_SPropAddUserValue(vis_SProp* p, int ndims, const char* name, const int* dims, int datatype,
                           const void* data)
{
  OwnerAddUser(Of(p), ndims, name, dims, datatype, data, To(p, "vis_SPropAddUserValue"));
}

void vis_SPropValueFlag(vis_SProp* p, int type, int* flag)
{
  OwnerFlag(Of(p), type, flag, To(p, "vis_SPropValueFlag"));
}

void vis_SPropValueId(vis_SProp* p, int type, int* id)
{
  if (OwnTypeOk(p, type, "vis_SPropValueId"))
    ReadId(p->values, type, id, To(p, "vis_SPropValueId"));
}

void vis_SPropValueParams(vis_SProp* p, int type, int* length, int* datatype)
{
  OwnerParams(Of(p), type, length, datatype, To(p, "vis_SPropValueParams"));
}

void vis_SPropValueName(vis_SProp* p, int type, char* name)
{
  OwnerName(Of(p), type, name, To(p, "vis_SPropValueName"));
}

void vis_SPropValueInteger(vis_SProp* p, int type, int* values)
{
  // The kind constant is all that tells OwnerRead the element type behind the pointer, so in each
  // of these readers it has to match the type of the caller's array.
  OwnerRead(Of(p), type, kInt, values, To(p, "vis_SPropValueInteger"));
}

void vis_SPropValueFloat(vis_SProp* p, int type, float* values)
{
  OwnerRead(Of(p), type, kFloat, values, To(p, "vis_SPropValueFloat"));
}

void vis_SPropValueDouble(vis_SProp* p, int type, double* values)
{
  OwnerRead(Of(p), type, kDouble, values, To(p, "vis_SPropValueDouble"));
}

void vis_SPropValueString(vis_SProp* p, int type, char* text)
{
  OwnerRead(Of(p), type, kChar, text, To(p, "vis_SPropValueString"));
}

void vis_SPropValueNum(vis_SProp* p, int* num)
{
  OwnerNum(Of(p), num);
}

void vis_SPropValueTypes(vis_SProp* p, int* num, int* types)
{
  OwnerTypes(Of(p), num, types);
}

void vis_SPropStreamNum(vis_SProp* p, int stream, int* num)
{
  if (!StreamOk(p, stream, "vis_SPropStreamNum")) return;
  // Counted in 64 bits and then checked, since callers receive an int. When the count does not
  // fit, or the stream number is bad, num is left unwritten.
  const int64_t n = StreamNum(p->values, p->user, stream);
  if (n > INT_MAX)
    return reportInt(p, "vis_SPropStreamNum", SYS_ERROR_OVERFLOW, "stream= %d", stream);
  *num = static_cast<int>(n);
}

void vis_SPropStreamSave(vis_SProp* p, int stream, void* words)
{
  // The caller provides the buffer, sized by vis_SPropStreamNum: elements of stream 2 are doubles,
  // those of the other streams have the size of an int.
  if (StreamOk(p, stream, "vis_SPropStreamSave")) StreamSave(p->values, p->user, stream, words);
}

void vis_SPropStreamLoad(vis_SProp* p, int stream, int num, const void* words)
{
  StreamLoad(p->values, p->user, stream, num, words, p->legacy != 0, To(p, "vis_SPropStreamLoad"));
}

// The streams are sized from the source, however many values it holds, and
// read back in the current layout whatever the destination's legacy flag.
void vis_SPropCopy(vis_SProp* p, vis_SProp* from)
{
  // Without this test, vis_SPropDef would empty the source before it is read.
  if (p == from) return;
  vis_SPropDef(p, from->sclass);
  for (int stream = 0; stream < 4; ++stream) {
    const int64_t n = StreamNum(from->values, from->user, stream);
    // A return from inside the loop leaves the destination with the new class and the streams
    // loaded so far, but with its old id and name.
    if (n > INT_MAX) return reportInt(p, "vis_SPropCopy", SYS_ERROR_OVERFLOW, "stream= %d", stream);
    const size_t width = stream == 2 ? sizeof(double) : sizeof(int);
    // An empty stream still asks for one element, because an allocation of zero bytes may give
    // null and would look like a failure. With 8-byte doubles, n = 10 on stream 2 asks for 80
    // bytes.
    void* buf = vsy_Malloc(width * size_t(n > 0 ? n : 1));
    if (!buf) return report(p, "vis_SPropCopy", SYS_ERROR_MEMORY, "Malloc stream");
    StreamSave(from->values, from->user, stream, buf);
    StreamLoad(p->values, p->user, stream, static_cast<int>(n), buf, false, To(p, "vis_SPropCopy"));
    vsy_Free(buf);
  }
  p->sid = from->sid;
  // A source without a name leaves the destination's earlier name in place, since vis_SPropDef
  // does not clear it.
  if (from->name) vis_SPropSetName(p, from->name);
}

void vis_SPropPrint(vis_SProp* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n SProp Object:\n");
  vsy_CFormatPrint(f, " stype    = %d\n", p->sclass);
  vsy_CFormatPrint(f, " nvecs    = %d\n", p->values.nvecs);
  vsy_CFormatPrint(f, " mvecs    = %d\n", p->values.mvecs);
  vsy_CFormatPrint(f, " sid      = %d\n", p->sid);
  vsy_CFormatPrint(f, " name     = %s\n", p->name ? p->name : "NULL");
  // The table comes first and the user store follows through its own printer, both after the
  // header fields.
  PrintValues(f, p->values, false);
  vis_UPropPrint(p->user);
}

}  // extern "C"
}  // namespace vis_sprop_file
