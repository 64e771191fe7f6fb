// Global properties of a model: typed model-wide values and user values,
// their packed streams and listing.
#include "vis/vis_GProp.h"

#include "vis/vis_TypedValues_p.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <cstring>

struct vis_GProp {
  int ierr;
  int stype;
  vis_values::Table values;
  vis_UProp* user;
};

namespace vis_gprop_file {

using vsy_record::reportInt;
using namespace vis_values;

constexpr int kNumTypes = 22;

constexpr TypeRow kRows[kNumTypes] = {{"2D Analysis Plane", 1, 1, -1},
                                      {"2D Analysis Type", 1, 1, -1},
                                      {"Source", 1, 1, -1},
                                      {"Title", 3, 81, -1},
                                      {"SubTitle", 3, 81, -1},
                                      {"Originating Code", 3, 81, -1},
                                      {"Originating Code Version", 3, 81, -1},
                                      {"Originating Time", 3, 81, -1},
                                      {"Originating Date", 3, 81, -1},
                                      {"Number of user values", 1, 1, -1},
                                      {"Number of Cyclic Sectors", 1, 1, -1},
                                      {"Origin of Cyclic Coordinate System", 4, 3, -1},
                                      {"Axis of Cyclic Coordinate System", 4, 3, -1},
                                      {"Stefan Boltzmann constant", 4, 1, -1},
                                      {"Absolute Zero Temperature", 4, 1, -1},
                                      {"2D Analysis Axisymmetry Axis", 1, 1, -1},
                                      {"Number of symmetry types", 1, 1, -1},
                                      {"Symmetry Id", 1, 1, 16},
                                      {"Symmetry Coordinate System Id", 1, 1, 16},
                                      {"Symmetry Number of sectors", 1, 1, 16},
                                      {"Symmetry Origin of Coordinate System", 4, 3, 16},
                                      {"Symmetry Axis of Coordinate System", 4, 3, 16}};

constexpr Schema kSchema = {kRows, kNumTypes, 4, kProduct, SelfSized(kRows, kNumTypes)};

Owner Of(vis_GProp* p)
{
  return Owner{&p->values, p->user, 9};
}

Sink To(vis_GProp* p, const char* fn)
{
  return Sink{&p->ierr, fn};
}

bool OwnTypeOk(vis_GProp* p, int type, const char* fn)
{
  if (type >= 0 && type < kNumTypes) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

bool StreamOk(vis_GProp* p, int stream, const char* fn)
{
  if (stream >= 0 && stream <= 3) return true;
  reportInt(p, fn, SYS_ERROR_ENUM, "stream= %d", stream);
  return false;
}

extern "C" {

vis_GProp* vis_GPropBegin(void)
{
  auto* p = static_cast<vis_GProp*>(vsy_Malloc(sizeof(vis_GProp)));
  if (p) {
    std::memset(p, 0, sizeof *p);
    p->user = vis_UPropBegin();
    if (!p->user || !Init(p->values, &kSchema)) {
      vis_UPropEnd(p->user);
      vsy_Free(p);
      p = nullptr;
    }
  }
  if (!p) vsy_ErrorReport("GProp", SYS_ERROR_MEMORY, "Creation Failure");
  return p;
}

void vis_GPropDestruct(vis_GProp* p)
{
  Free(p->values);
  vis_UPropEnd(p->user);
  p->user = nullptr;
}

void vis_GPropEnd(vis_GProp* p)
{
  if (!p) return;
  vis_GPropDestruct(p);
  vsy_Free(p);
}

int vis_GPropError(vis_GProp* p)
{
  return vsy_record::takeError(p);
}

void vis_GPropSetValuei(vis_GProp* p, int type, int value)
{
  OwnerStore(Of(p), type, kInt, &value, true, To(p, "vis_GPropSetValuei"));
}

void vis_GPropSetValueiv(vis_GProp* p, int type, const int* values)
{
  OwnerStore(Of(p), type, kInt, values, false, To(p, "vis_GPropSetValueiv"));
}

void vis_GPropSetValuef(vis_GProp* p, int type, float value)
{
  OwnerStore(Of(p), type, kFloat, &value, true, To(p, "vis_GPropSetValuef"));
}

void vis_GPropSetValuefv(vis_GProp* p, int type, const float* values)
{
  OwnerStore(Of(p), type, kFloat, values, false, To(p, "vis_GPropSetValuefv"));
}

void vis_GPropSetValued(vis_GProp* p, int type, double value)
{
  OwnerStore(Of(p), type, kDouble, &value, true, To(p, "vis_GPropSetValued"));
}

void vis_GPropSetValuedv(vis_GProp* p, int type, const double* values)
{
  OwnerStore(Of(p), type, kDouble, values, false, To(p, "vis_GPropSetValuedv"));
}

void vis_GPropSetValuec(vis_GProp* p, int type, const char* text)
{
  OwnerStore(Of(p), type, kChar, text, false, To(p, "vis_GPropSetValuec"));
}

void vis_GPropSetValueId(vis_GProp* p, int type, int id)
{
  if (OwnTypeOk(p, type, "vis_GPropSetValueId"))
    StoreId(p->values, type, id, To(p, "vis_GPropSetValueId"));
}

void vis_GPropUnSetValue(vis_GProp* p, int type)
{
  OwnerUnset(Of(p), type, To(p, "vis_GPropUnSetValue"));
}

void vis_GPropAddUserValue(vis_GProp* p, int ndims, const char* name, const int* dims, int datatype,
                           const void* data)
{
  OwnerAddUser(Of(p), ndims, name, dims, datatype, data, To(p, "vis_GPropAddUserValue"));
}

void vis_GPropValueFlag(vis_GProp* p, int type, int* flag)
{
  OwnerFlag(Of(p), type, flag, To(p, "vis_GPropValueFlag"));
}

void vis_GPropValueId(vis_GProp* p, int type, int* id)
{
  if (OwnTypeOk(p, type, "vis_GPropValueId"))
    ReadId(p->values, type, id, To(p, "vis_GPropValueId"));
}

void vis_GPropValueParams(vis_GProp* p, int type, int* length, int* datatype)
{
  OwnerParams(Of(p), type, length, datatype, To(p, "vis_GPropValueParams"));
}

void vis_GPropValueName(vis_GProp* p, int type, char* name)
{
  OwnerName(Of(p), type, name, To(p, "vis_GPropValueName"));
}

void vis_GPropValueInteger(vis_GProp* p, int type, int* values)
{
  OwnerRead(Of(p), type, kInt, values, To(p, "vis_GPropValueInteger"));
}

void vis_GPropValueFloat(vis_GProp* p, int type, float* values)
{
  OwnerRead(Of(p), type, kFloat, values, To(p, "vis_GPropValueFloat"));
}

void vis_GPropValueDouble(vis_GProp* p, int type, double* values)
{
  OwnerRead(Of(p), type, kDouble, values, To(p, "vis_GPropValueDouble"));
}

void vis_GPropValueString(vis_GProp* p, int type, char* text)
{
  OwnerRead(Of(p), type, kChar, text, To(p, "vis_GPropValueString"));
}

void vis_GPropValueNum(vis_GProp* p, int* num)
{
  OwnerNum(Of(p), num);
}

void vis_GPropValueTypes(vis_GProp* p, int* num, int* types)
{
  OwnerTypes(Of(p), num, types);
}

void vis_GPropStreamNum(vis_GProp* p, int stream, int* num)
{
  if (!StreamOk(p, stream, "vis_GPropStreamNum")) return;
  const int64_t n = StreamNum(p->values, p->user, stream);
  if (n > INT_MAX)
    return reportInt(p, "vis_GPropStreamNum", SYS_ERROR_OVERFLOW, "stream= %d", stream);
  *num = static_cast<int>(n);
}

void vis_GPropStreamSave(vis_GProp* p, int stream, void* words)
{
  if (StreamOk(p, stream, "vis_GPropStreamSave")) StreamSave(p->values, p->user, stream, words);
}

void vis_GPropStreamLoad(vis_GProp* p, int stream, int num, const void* words)
{
  StreamLoad(p->values, p->user, stream, num, words, false, To(p, "vis_GPropStreamLoad"));
}

void vis_GPropPrint(vis_GProp* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n GProp Object:\n");
  vsy_CFormatPrint(f, " stype    = %d\n", p->stype);
  vsy_CFormatPrint(f, " nvecs    = %d\n", p->values.nvecs);
  vsy_CFormatPrint(f, " mvecs    = %d\n", p->values.mvecs);
  PrintValues(f, p->values, false);
  vis_UPropPrint(p->user);
}

}  // extern "C"
}  // namespace vis_gprop_file
