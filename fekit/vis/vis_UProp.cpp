// User values of properties and sets: named typed arrays with their own
// parts in the owners' packed streams.
#include "vis/vis_UProp.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vis_uprop_file {

// Largest element count of one user value's data; products of dimensions
// beyond it are refused rather than allocated. Real and character data is
// declared in the integer stream before its own stream is read, and a
// value whose data never arrives still saves and copies that many zeros:
// the cap keeps a damaged file from asking for gigabytes.
constexpr int64_t kMaxData = int64_t(1) << 22;
// Largest number of user values a stream may ask for: each costs a record
// and at least two entries of the integer stream on every save and copy.
constexpr int kMaxValues = 65536;

struct UValue {
  int ndims;
  int* dims;
  char* name;
  int datatype;
  // Stored data: its element count and the data type it was stored as.
  void* data;
  int64_t ndata;
  int datakind;
};

enum Item { kNumDims = 0, kDims = 1, kName = 2, kDataType = 3, kData = 4 };

}  // namespace vis_uprop_file

struct vis_UProp {
  int ierr;
  int num;
  vis_uprop_file::UValue* values;
};

namespace vis_uprop_file {

using vsy_record::report;
using vsy_record::reportInt;

// Element count of the data: the product of the dimensions (1 without
// any), -1 when a dimension is negative or the product passes the cap.
int64_t DataCount(const UValue& v)
{
  int64_t n = 1;
  for (int k = 0; k < v.ndims && v.dims; ++k) {
    if (v.dims[k] < 0) return -1;
    n *= v.dims[k];
    if (n > kMaxData) return -1;
  }
  return n;
}

size_t Width(int datatype)
{
  return datatype == 1 ? sizeof(int) : datatype == 2 ? sizeof(double) : 1;
}

void FreeData(UValue& v)
{
  vsy_Free(v.data);
  v.data = nullptr;
  v.ndata = 0;
  v.datakind = 0;
}

void FreeValue(UValue& v)
{
  vsy_Free(v.dims);
  vsy_Free(v.name);
  FreeData(v);
  v = UValue{0, nullptr, nullptr, 0, nullptr, 0, 0};
}

// Item and index of a value type; false outside -5000000..-1.
bool Decode(int type, Item* item, int* index)
{
  if (type < -5000000 || type >= 0) return false;
  *index = (type + 5000000) % 1000000;
  if (type >= -1000000)
    *item = kNumDims;
  else if (type >= -2000000)
    *item = kDims;
  else if (type >= -3000000)
    *item = kName;
  else if (type >= -4000000)
    *item = kDataType;
  else
    *item = kData;
  return true;
}

int TypeOf(Item item, int index)
{
  return -1000000 * (int(item) + 1) + index;
}

bool CheckType(vis_UProp* p, int type, const char* fn, Item* item, int* index)
{
  if (!Decode(type, item, index) || *index >= p->num) {
    reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
    return false;
  }
  return true;
}

bool CheckId(vis_UProp* p, int id, const char* fn)
{
  if (id < 1 || id > p->num) {
    reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
    return false;
  }
  return true;
}

// Kind of element of a form: 1 int, 2 float, 3 char, 4 double.
bool Numeric(int kind)
{
  return kind == 1 || kind == 2 || kind == 4;
}

double ReadForm(const void* src, int form, int64_t k)
{
  switch (form) {
    case 1:
      return static_cast<const int*>(src)[k];
    case 2:
      return static_cast<const float*>(src)[k];
    default:
      return static_cast<const double*>(src)[k];
  }
}

int ToInt(double d)
{
  if (!(d > -2147483649.0 && d < 2147483648.0)) return 0;
  return static_cast<int>(d);
}

void WriteForm(void* dst, int form, int64_t k, double v)
{
  switch (form) {
    case 1:
      static_cast<int*>(dst)[k] = ToInt(v);
      break;
    case 2:
      static_cast<float*>(dst)[k] = static_cast<float>(v);
      break;
    default:
      static_cast<double*>(dst)[k] = v;
  }
}

double StoredValue(const UValue& v, int64_t k)
{
  if (!v.data || k >= v.ndata) return 0.0;
  return v.datakind == 1 ? static_cast<const int*>(v.data)[k]
                         : static_cast<const double*>(v.data)[k];
}

// Stores the data of a value: the first nsrc elements from src, the rest
// kept from what was stored (0 when new).
void PutData(vis_UProp* p, UValue& v, int form, const void* src, int64_t nsrc, const char* fn)
{
  const int dt = v.datatype;
  if (dt < 1 || dt > 3 || (dt == 3) != (form == 3))
    return reportInt(p, fn, SYS_ERROR_OPERATION, "Improper data type= %d", dt);
  const int64_t n = DataCount(v);
  if (n < 0) return report(p, fn, SYS_ERROR_OPERATION, "Improper user dimensions");
  const size_t bytes = Width(dt) * size_t(n > 0 ? n : 1);
  void* data = vsy_Malloc(bytes);
  if (!data) return report(p, fn, SYS_ERROR_MEMORY, "Malloc user data");
  std::memset(data, 0, bytes);
  if (nsrc > n) nsrc = n;
  if (dt == 3) {
    if (v.datakind == 3) std::memcpy(data, v.data, size_t(v.ndata < n ? v.ndata : n));
    const char* text = static_cast<const char*>(src);
    auto* out = static_cast<char*>(data);
    int64_t k = 0;
    for (; k < nsrc && text[k]; ++k) out[k] = text[k];
    // A text shorter than the data ends it: the bytes after its NUL are NUL.
    if (nsrc == n) std::memset(out + k, 0, size_t(n - k));
  } else {
    for (int64_t k = 0; k < n; ++k) {
      const double x =
          k < nsrc ? ReadForm(src, form, k) : (v.datakind == dt ? StoredValue(v, k) : 0);
      if (dt == 1)
        static_cast<int*>(data)[k] = ToInt(x);
      else
        static_cast<double*>(data)[k] = x;
    }
  }
  FreeData(v);
  v.data = data;
  v.ndata = n;
  v.datakind = dt;
}

void GetData(vis_UProp* p, const UValue& v, int form, void* dst, const char* fn)
{
  const int dt = v.datatype;
  if (dt < 1 || dt > 3 || (dt == 3) != (form == 3))
    return reportInt(p, fn, SYS_ERROR_OPERATION, "Improper data type= %d", dt);
  const int64_t n = DataCount(v);
  if (n < 0) return report(p, fn, SYS_ERROR_OPERATION, "Improper user dimensions");
  if (dt == 3) {
    auto* out = static_cast<char*>(dst);
    const char* in = v.datakind == 3 ? static_cast<const char*>(v.data) : nullptr;
    int64_t k = 0;
    for (; k < n && in && k < v.ndata && in[k]; ++k) out[k] = in[k];
    for (; k < n; ++k) out[k] = '\0';
    return;
  }
  for (int64_t k = 0; k < n; ++k) WriteForm(dst, form, k, v.datakind == dt ? StoredValue(v, k) : 0);
}

bool Defined(const UValue& v, Item item)
{
  switch (item) {
    case kNumDims:
      return v.ndims != 0;
    case kDims:
      return v.dims && v.ndims > 0 && v.dims[0] != 0;
    case kName:
      return v.name != nullptr;
    case kDataType:
      return v.datatype != 0;
    default:
      return v.data != nullptr;
  }
}

// Length and data type of an item, as the streams and ValueParams use them.
void Params(const UValue& v, Item item, int64_t* length, int* datatype)
{
  switch (item) {
    case kNumDims:
    case kDataType:
      *length = 1, *datatype = 1;
      return;
    case kDims:
      *length = v.ndims, *datatype = 1;
      return;
    case kName:
      *length = v.name ? int64_t(std::strlen(v.name)) + 1 : 1, *datatype = 3;
      return;
    default: {
      const int64_t n = DataCount(v);
      *length = n < 0 ? 0 : n, *datatype = v.datatype;
    }
  }
}

void SetName(vis_UProp* p, UValue& v, const char* text, const char* fn)
{
  const size_t len = std::strlen(text);
  char* name = static_cast<char*>(vsy_Malloc(len + 1));
  if (!name) return report(p, fn, SYS_ERROR_MEMORY, "Malloc user name");
  std::memcpy(name, text, len + 1);
  vsy_Free(v.name);
  v.name = name;
}

void SetNumDims(vis_UProp* p, UValue& v, int nd, const char* fn)
{
  if (nd < 0)
    return reportInt(p, fn, SYS_ERROR_OPERATION, "Improper number user dimensions= %d", nd);
  int* dims = nullptr;
  if (nd > 0) {
    dims = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(nd)));
    if (!dims) return report(p, fn, SYS_ERROR_MEMORY, "Malloc user dimensions");
    std::memset(dims, 0, sizeof(int) * size_t(nd));
  }
  vsy_Free(v.dims);
  v.dims = dims;
  v.ndims = nd;
}

void ItemName(Item item, int index, char* name)
{
  static const char* const kNames[] = {"User %d number of dimensions", "User %d dimensions",
                                       "User %d name", "User %d data type", "User %d data"};
  std::snprintf(name, 40, kNames[item], index + 1);
}

// Stream parts. The stores of loading go through the item setter under the
// loader's name, after the whole part was checked.
constexpr const char* kLoad = "vis_UPropStreamLoad";

bool FormatError(vis_UProp* p)
{
  report(p, kLoad, SYS_ERROR_FORMAT, "User values stream");
  return false;
}

// Checks (store false) or stores (store true) the integer part.
bool LoadInts(vis_UProp* p, int num, int pos, const int* w, bool store)
{
  for (int i = 0; i < p->num && pos < num; ++i) {
    const int nd = w[pos];
    if (nd < 0 || nd > num - pos - 2) return FormatError(p);
    int64_t n = 1;
    for (int k = 0; k < nd; ++k) {
      const int d = w[pos + 1 + k];
      if (d < 0) return FormatError(p);
      n *= d;
      if (n > kMaxData) return FormatError(p);
    }
    const int dt = w[pos + 1 + nd];
    const int64_t after = int64_t(pos) + 2 + nd + (dt == 1 ? n : 0);
    if (after > num) return FormatError(p);
    if (store) {
      vis_UPropSetItem(p, TypeOf(kNumDims, i), 1, &w[pos], kLoad);
      if (nd > 0) vis_UPropSetItem(p, TypeOf(kDims, i), 1, &w[pos + 1], kLoad);
      vis_UPropSetItem(p, TypeOf(kDataType, i), 1, &w[pos + 1 + nd], kLoad);
      if (dt == 1) vis_UPropSetItem(p, TypeOf(kData, i), 1, &w[pos + 2 + nd], kLoad);
    }
    pos = static_cast<int>(after);
  }
  return true;
}

bool LoadDoubles(vis_UProp* p, int num, int pos, const double* w, bool store)
{
  for (int i = 0; i < p->num && pos < num; ++i) {
    if (p->values[i].datatype != 2) continue;
    const int64_t n = DataCount(p->values[i]);
    if (n < 0 || int64_t(pos) + n > num) return FormatError(p);
    if (store) vis_UPropSetItem(p, TypeOf(kData, i), 4, &w[pos], kLoad);
    pos += static_cast<int>(n);
  }
  return true;
}

bool LoadChars(vis_UProp* p, int num, int pos, const char* w, bool store)
{
  for (int i = 0; i < p->num && pos < num; ++i) {
    const void* end = std::memchr(w + pos, '\0', size_t(num - pos));
    if (!end) return FormatError(p);
    const int len = static_cast<int>(static_cast<const char*>(end) - (w + pos)) + 1;
    if (store) vis_UPropSetItem(p, TypeOf(kName, i), 3, &w[pos], kLoad);
    pos += len;
    if (p->values[i].datatype == 3) {
      const int64_t n = DataCount(p->values[i]);
      if (n < 0 || int64_t(pos) + n > num) return FormatError(p);
      // The data need not end with a NUL: pass a terminated copy.
      if (store) {
        char* text = static_cast<char*>(vsy_Malloc(size_t(n) + 1));
        if (!text) {
          report(p, kLoad, SYS_ERROR_MEMORY, "Malloc user data");
          return false;
        }
        std::memcpy(text, w + pos, size_t(n));
        text[n] = '\0';
        vis_UPropSetItem(p, TypeOf(kData, i), 3, text, kLoad);
        vsy_Free(text);
      }
      pos += static_cast<int>(n);
    }
  }
  return true;
}

int64_t PartLength(const vis_UProp* p, int stream)
{
  if (stream == 0) return 2;
  int64_t total = 0, len = 0;
  int dt = 0;
  for (int i = 0; i < p->num; ++i) {
    const UValue& v = p->values[i];
    if (stream == 1) {
      total += 2 + v.ndims;
      if (v.datatype == 1) Params(v, kData, &len, &dt), total += len;
    } else if (stream == 2) {
      if (v.datatype == 2) Params(v, kData, &len, &dt), total += len;
    } else {
      Params(v, kName, &len, &dt), total += len;
      if (v.datatype == 3) Params(v, kData, &len, &dt), total += len;
    }
  }
  return total;
}

}  // namespace vis_uprop_file

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
namespace vis_uprop_file {
extern "C" {

vis_UProp* vis_UPropBegin(void)
{
  auto* p = static_cast<vis_UProp*>(vsy_Malloc(sizeof(vis_UProp)));
  if (!p) {
    vsy_ErrorReport("UProp", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->num = 0;
  p->values = nullptr;
  return p;
}

void vis_UPropEnd(vis_UProp* p)
{
  if (!p) return;
  for (int i = 0; i < p->num; ++i) FreeValue(p->values[i]);
  vsy_Free(p->values);
  vsy_Free(p);
}

int vis_UPropError(vis_UProp* p)
{
  return vsy_record::takeError(p);
}

void vis_UPropGetNum(vis_UProp* p, int* num)
{
  *num = p->num;
}

void vis_UPropSetNum(vis_UProp* p, int num, const char* caller)
{
  if (num < p->num)
    return reportInt(p, caller, SYS_ERROR_VALUE, "Decreasing user number, num= %d", num);
  if (num == 0 || num == p->num) return;
  auto* values =
      static_cast<UValue*>(vsy_Realloc(p->values, sizeof(UValue) * static_cast<size_t>(num)));
  if (!values) return report(p, caller, SYS_ERROR_MEMORY, "Realloc user values");
  for (int i = p->num; i < num; ++i) values[i] = UValue{0, nullptr, nullptr, 0, nullptr, 0, 0};
  p->values = values;
  p->num = num;
}

void vis_UPropSetItem(vis_UProp* p, int type, int form, const void* source, const char* caller)
{
  Item item;
  int i;
  if (!CheckType(p, type, caller, &item, &i)) return;
  UValue& v = p->values[i];
  switch (item) {
    case kNumDims:
      return SetNumDims(p, v, *static_cast<const int*>(source), caller);
    case kDims:
      if (v.ndims == 0)
        return report(p, caller, SYS_ERROR_OPERATION, "Number user dimensions is zero");
      std::memcpy(v.dims, source, sizeof(int) * size_t(v.ndims));
      return;
    case kName:
      return SetName(p, v, static_cast<const char*>(source), caller);
    case kDataType:
      v.datatype = *static_cast<const int*>(source);
      return;
    default:
      return PutData(p, v, form, source, DataCount(v), caller);
  }
}

void vis_UPropGetItem(vis_UProp* p, int type, int form, void* destination, const char* caller)
{
  Item item;
  int i;
  if (!CheckType(p, type, caller, &item, &i)) return;
  const UValue& v = p->values[i];
  switch (item) {
    case kNumDims:
      *static_cast<int*>(destination) = v.ndims;
      return;
    case kDims:
      if (v.ndims > 0) std::memcpy(destination, v.dims, sizeof(int) * size_t(v.ndims));
      return;
    case kName:
      std::strcpy(static_cast<char*>(destination), v.name ? v.name : "");
      return;
    case kDataType:
      *static_cast<int*>(destination) = v.datatype;
      return;
    default:
      return GetData(p, v, form, destination, caller);
  }
}

void vis_UPropSetType(vis_UProp* p, int id, const char* name, int length, int datatype)
{
  const char* fn = "vis_UPropSetType";
  if (id < 1) return reportInt(p, fn, SYS_ERROR_VALUE, "id= %d", id);
  vis_UPropSetNum(p, id, fn);
  if (id > p->num) return;
  const int i = id - 1, one = 1;
  vis_UPropSetItem(p, TypeOf(kName, i), 3, name ? name : "", fn);
  vis_UPropSetItem(p, TypeOf(kNumDims, i), 1, &one, fn);
  vis_UPropSetItem(p, TypeOf(kDims, i), 1, &length, fn);
  vis_UPropSetItem(p, TypeOf(kDataType, i), 1, &datatype, fn);
}

void vis_UPropGetType(vis_UProp* p, int id, char* name, int* dims, int* datatype)
{
  const char* fn = "vis_UPropGetType";
  if (!CheckId(p, id, fn)) return;
  vis_UPropGetItem(p, TypeOf(kName, id - 1), 3, name, fn);
  vis_UPropGetItem(p, TypeOf(kDims, id - 1), 1, dims, fn);
  vis_UPropGetItem(p, TypeOf(kDataType, id - 1), 1, datatype, fn);
}

}  // extern "C"

// The typed data calls: one element or the whole data, in a form.
void SetScalar(vis_UProp* p, int id, int form, const void* value, const char* fn)
{
  if (!CheckId(p, id, fn)) return;
  PutData(p, p->values[id - 1], form, value, 1, fn);
}

void SetArray(vis_UProp* p, int id, int form, const void* values, const char* fn)
{
  if (!CheckId(p, id, fn)) return;
  vis_UPropSetItem(p, TypeOf(kData, id - 1), form, values, fn);
}

void GetArray(vis_UProp* p, int id, int form, void* values, const char* fn)
{
  if (!CheckId(p, id, fn)) return;
  vis_UPropGetItem(p, TypeOf(kData, id - 1), form, values, fn);
}

extern "C" {

void vis_UPropSetValuei(vis_UProp* p, int id, int value)
{
  SetScalar(p, id, 1, &value, "vis_UPropSetValuei");
}
void vis_UPropSetValuef(vis_UProp* p, int id, float value)
{
  SetScalar(p, id, 2, &value, "vis_UPropSetValuef");
}
void vis_UPropSetValued(vis_UProp* p, int id, double value)
{
  SetScalar(p, id, 4, &value, "vis_UPropSetValued");
}
void vis_UPropSetValueiv(vis_UProp* p, int id, const int* values)
{
  SetArray(p, id, 1, values, "vis_UPropSetValueiv");
}
void vis_UPropSetValuefv(vis_UProp* p, int id, const float* values)
{
  SetArray(p, id, 2, values, "vis_UPropSetValuefv");
}
void vis_UPropSetValuedv(vis_UProp* p, int id, const double* values)
{
  SetArray(p, id, 4, values, "vis_UPropSetValuedv");
}
void vis_UPropSetValuec(vis_UProp* p, int id, const char* text)
{
  SetArray(p, id, 3, text, "vis_UPropSetValuec");
}
void vis_UPropValueInteger(vis_UProp* p, int id, int* values)
{
  GetArray(p, id, 1, values, "vis_UPropValueInteger");
}
void vis_UPropValueFloat(vis_UProp* p, int id, float* values)
{
  GetArray(p, id, 2, values, "vis_UPropValueFloat");
}
void vis_UPropValueDouble(vis_UProp* p, int id, double* values)
{
  GetArray(p, id, 4, values, "vis_UPropValueDouble");
}
void vis_UPropValueString(vis_UProp* p, int id, char* text)
{
  GetArray(p, id, 3, text, "vis_UPropValueString");
}

void vis_UPropValueFlag(vis_UProp* p, int type, int* flag)
{
  *flag = 0;
  Item item;
  int i;
  if (!CheckType(p, type, "vis_UPropValueFlag", &item, &i)) return;
  *flag = Defined(p->values[i], item) ? 1 : 0;
}

void vis_UPropUnSetValue(vis_UProp* p, int type)
{
  Item item;
  int i;
  if (!Decode(type, &item, &i))
    return reportInt(p, "vis_UPropUnSetValue", SYS_ERROR_ENUM, "type= %d", type);
  if (i >= p->num) return;
  UValue& v = p->values[i];
  switch (item) {
    case kNumDims:
    case kDims:
      vsy_Free(v.dims);
      v.dims = nullptr;
      v.ndims = 0;
      return;
    case kName:
      vsy_Free(v.name);
      v.name = nullptr;
      return;
    case kDataType:
      v.datatype = 0;
      return;
    default:
      FreeData(v);
  }
}

void vis_UPropValueParams(vis_UProp* p, int type, int* length, int* datatype)
{
  Item item;
  int i;
  if (!CheckType(p, type, "vis_UPropValueParams", &item, &i)) return;
  int64_t len = 0;
  Params(p->values[i], item, &len, datatype);
  *length = static_cast<int>(len);
}

void vis_UPropValueName(vis_UProp* p, int type, char* name)
{
  Item item;
  int i;
  if (!CheckType(p, type, "vis_UPropValueName", &item, &i)) return;
  ItemName(item, i, name);
}

void vis_UPropNumValues(vis_UProp* p, int* num)
{
  for (int i = 0; i < p->num; ++i)
    for (int item = kNumDims; item <= kData; ++item)
      if (Defined(p->values[i], Item(item))) ++*num;
}

void vis_UPropValueTypes(vis_UProp* p, int* num, int* types)
{
  for (int i = 0; i < p->num; ++i)
    for (int item = kNumDims; item <= kData; ++item)
      if (Defined(p->values[i], Item(item))) types[(*num)++] = TypeOf(Item(item), i);
}

void vis_UPropStreamNum(vis_UProp* p, int stream, int* num)
{
  if (stream < 0 || stream > 3)
    return reportInt(p, "vis_UPropStreamNum", SYS_ERROR_ENUM, "stream= %d", stream);
  const int64_t total = *num + PartLength(p, stream);
  if (total > INT32_MAX)
    return report(p, "vis_UPropStreamNum", SYS_ERROR_OVERFLOW, "User values stream");
  *num = static_cast<int>(total);
}

void vis_UPropStreamSave(vis_UProp* p, int stream, int position, void* words)
{
  if (stream < 0 || stream > 3)
    return reportInt(p, "vis_UPropStreamSave", SYS_ERROR_ENUM, "stream= %d", stream);
  int64_t pos = position;
  if (stream == 0) {
    auto* w = static_cast<int*>(words);
    w[0] = -1;
    w[1] = p->num;
    return;
  }
  for (int i = 0; i < p->num; ++i) {
    const UValue& v = p->values[i];
    const int64_t n = DataCount(v) < 0 ? 0 : DataCount(v);
    if (stream == 1) {
      auto* w = static_cast<int*>(words);
      w[pos++] = v.ndims;
      for (int k = 0; k < v.ndims; ++k) w[pos++] = v.dims[k];
      w[pos++] = v.datatype;
      if (v.datatype == 1)
        for (int64_t k = 0; k < n; ++k) w[pos++] = v.datakind == 1 ? ToInt(StoredValue(v, k)) : 0;
    } else if (stream == 2) {
      auto* w = static_cast<double*>(words);
      if (v.datatype == 2)
        for (int64_t k = 0; k < n; ++k) w[pos++] = v.datakind == 2 ? StoredValue(v, k) : 0.0;
    } else {
      auto* w = static_cast<char*>(words);
      const char* name = v.name ? v.name : "";
      const size_t len = std::strlen(name) + 1;
      std::memcpy(w + pos, name, len);
      pos += int64_t(len);
      if (v.datatype == 3) {
        const char* in = v.datakind == 3 ? static_cast<const char*>(v.data) : nullptr;
        for (int64_t k = 0; k < n; ++k) w[pos++] = in && k < v.ndata ? in[k] : '\0';
      }
    }
  }
}

void vis_UPropStreamLoad(vis_UProp* p, int stream, int num, int position, const void* words)
{
  if (stream < 0 || stream > 3) return reportInt(p, kLoad, SYS_ERROR_ENUM, "stream= %d", stream);
  if (num < 0 || position < 0 || (stream != 0 && position > num)) {
    FormatError(p);
    return;
  }
  if (stream == 0) {
    const int* w = static_cast<const int*>(words);
    for (int k = 0; k < num; ++k) {
      if (w[k] != -1) continue;
      if (k + 1 >= num || w[k + 1] < 0 || w[k + 1] > kMaxValues) {
        FormatError(p);
        return;
      }
      return vis_UPropSetNum(p, w[k + 1], kLoad);
    }
    return;
  }
  // Checked whole first, so a refused part stores nothing.
  if (stream == 1) {
    const int* w = static_cast<const int*>(words);
    if (LoadInts(p, num, position, w, false)) LoadInts(p, num, position, w, true);
  } else if (stream == 2) {
    const double* w = static_cast<const double*>(words);
    if (LoadDoubles(p, num, position, w, false)) LoadDoubles(p, num, position, w, true);
  } else {
    const char* w = static_cast<const char*>(words);
    if (LoadChars(p, num, position, w, false)) LoadChars(p, num, position, w, true);
  }
}

void vis_UPropCopy(vis_UProp* p, vis_UProp* from)
{
  if (p == from) return;
  vis_UPropSetNum(p, from->num, "vis_UPropCopy");
  for (int stream = 1; stream <= 3; ++stream) {
    const int64_t len = PartLength(from, stream);
    if (len > INT32_MAX)
      return report(p, "vis_UPropCopy", SYS_ERROR_OVERFLOW, "User values stream");
    const size_t width = stream == 1 ? sizeof(int) : stream == 2 ? sizeof(double) : 1;
    void* buf = vsy_Malloc(width * size_t(len > 0 ? len : 1));
    if (!buf) return report(p, "vis_UPropCopy", SYS_ERROR_MEMORY, "Malloc stream");
    vis_UPropStreamSave(from, stream, 0, buf);
    vis_UPropStreamLoad(p, stream, static_cast<int>(len), 0, buf);
    vsy_Free(buf);
  }
}

void vis_UPropPrint(vis_UProp* p)
{
  FILE* f = vsy_GetPrintFile();
  char name[40];
  for (int i = 0; i < p->num; ++i) {
    const UValue& v = p->values[i];
    ItemName(kNumDims, i, name);
    std::fprintf(f, " %s: %d\n", name, v.ndims);
    ItemName(kDims, i, name);
    std::fprintf(f, " %s:", name);
    for (int k = 0; k < v.ndims; ++k) std::fprintf(f, " %d", v.dims[k]);
    std::fprintf(f, "\n");
    ItemName(kName, i, name);
    std::fprintf(f, " %s: %s\n", name, v.name ? v.name : "");
    ItemName(kDataType, i, name);
    std::fprintf(f, " %s: %d\n", name, v.datatype);
    ItemName(kData, i, name);
    std::fprintf(f, " %s:", name);
    const int64_t n = DataCount(v) < 0 ? 0 : DataCount(v);
    if (v.data && v.datakind == v.datatype) {
      if (v.datatype == 1)
        for (int64_t k = 0; k < n && k < v.ndata; ++k)
          std::fprintf(f, " %d", ToInt(StoredValue(v, k)));
      else if (v.datatype == 2)
        for (int64_t k = 0; k < n && k < v.ndata; ++k) std::fprintf(f, " %e", StoredValue(v, k));
      else if (v.datatype == 3)
        std::fprintf(f, " %.*s", static_cast<int>(n < v.ndata ? n : v.ndata),
                     static_cast<const char*>(v.data));
    }
    std::fprintf(f, "\n");
  }
}

}  // extern "C"
}  // namespace vis_uprop_file
