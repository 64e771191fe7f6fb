#include "vsy/vsy_PropSet.h"

#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <cstring>

namespace {

// One allocation per value: this header, then len bytes of data.
struct ValueRecord {
  int type;
  int count;
  int len;
};

unsigned char* dataOf(ValueRecord* r)
{
  return reinterpret_cast<unsigned char*>(r + 1);
}

int elementSize(int type)
{
  switch (type) {
    case 1:
    case 2:
      return 4;
    case 4:
    case 8:
    case 10:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

struct vsy_PropSet {
  int ierr;
  vsy_Dictionary* dict;
};

namespace {

using vsy_record::report;

ValueRecord* find(vsy_PropSet* p, const char* name)
{
  void* r = nullptr;
  vsy_DictionaryLookup(p->dict, name, &r);
  return static_cast<ValueRecord*>(r);
}

void refuse(vsy_PropSet* p, const char* fn, const char* name)
{
  char msg[128];
  std::snprintf(msg, sizeof msg, "name= %s", name);
  report(p, fn, SYS_ERROR_VALUE, msg);
}

// Stores a new record (NULL when it could not be allocated) under name; the
// record is freed when the dictionary could not take it.
void keep(vsy_PropSet* p, const char* name, ValueRecord* r)
{
  if (r) {
    vsy_DictionaryInsert(p->dict, name, r);
    if (find(p, name)) return;
    vsy_Free(r);
  }
  report(p, "vsy_PropSet_Insert", SYS_ERROR_MEMORY, "");
}

void insert(vsy_PropSet* p, const char* name, int type, int count, const void* data)
{
  vsy_PropSetDelete(p, name);
  int64_t len;
  if (type == 5) {
    len = static_cast<int64_t>(std::strlen(static_cast<const char*>(data))) + 1;
    count = 1;
  } else {
    len = count > 0 ? static_cast<int64_t>(elementSize(type)) * count : 0;
  }
  ValueRecord* r = nullptr;
  if (len <= 0x7fffffff - static_cast<int64_t>(sizeof(ValueRecord)))
    r = static_cast<ValueRecord*>(vsy_Malloc(sizeof(ValueRecord) + static_cast<size_t>(len)));
  if (r) {
    r->type = type;
    r->count = count;
    r->len = static_cast<int>(len);
    if (len > 0) std::memcpy(dataOf(r), data, static_cast<size_t>(len));
  }
  keep(p, name, r);
}

// Copies the stored bytes of a name when they are of the getter's type and fit
// in maxbytes; otherwise reports under fn and copies nothing. The type matters
// as much as the size: the bytes of a stored double must never come back as an
// object pointer.
void get(vsy_PropSet* p, const char* fn, const char* name, int type, int elemsize, int64_t maxbytes,
         void* out)
{
  ValueRecord* r = find(p, name);
  if (!r) return;
  if (r->type != type || r->len > maxbytes || r->len % elemsize != 0) {
    refuse(p, fn, name);
    return;
  }
  if (r->len > 0) std::memcpy(out, dataOf(r), static_cast<size_t>(r->len));
}

// A single value: exactly one element of the getter's size.
void getOne(vsy_PropSet* p, const char* fn, const char* name, int type, int elemsize, void* out)
{
  ValueRecord* r = find(p, name);
  if (r && r->len != elemsize) {
    refuse(p, fn, name);
    return;
  }
  get(p, fn, name, type, elemsize, elemsize, out);
}

int64_t capacity(int maxcount, int elemsize)
{
  return maxcount > 0 ? static_cast<int64_t>(maxcount) * elemsize : 0;
}

}  // namespace

extern "C" {

vsy_PropSet* vsy_PropSetBegin(void)
{
  auto* p = static_cast<vsy_PropSet*>(vsy_Malloc(sizeof(vsy_PropSet)));
  vsy_Dictionary* dict = p ? vsy_DictionaryBegin() : nullptr;
  if (!dict) {
    vsy_Free(p);
    vsy_ErrorReport("PropSet", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->dict = dict;
  return p;
}

void vsy_PropSetEnd(vsy_PropSet* p)
{
  if (!p) return;
  vsy_PropSetClear(p);
  vsy_DictionaryEnd(p->dict);
  vsy_Free(p);
}

int vsy_PropSetError(vsy_PropSet* p)
{
  int e = p->ierr;
  if (e == 0) e = vsy_DictionaryError(p->dict);
  p->ierr = 0;
  return e;
}

void vsy_PropSetDef(vsy_PropSet* p, int n)
{
  vsy_PropSetClear(p);
  vsy_DictionaryDef(p->dict, n);
}

void vsy_PropSetCount(vsy_PropSet* p, int* count)
{
  vsy_DictionaryCount(p->dict, count);
}

void vsy_PropSetHighWater(vsy_PropSet* p, int* highwater)
{
  vsy_DictionaryHighWater(p->dict, highwater);
}

void vsy_PropSetInteger(vsy_PropSet* p, const char* name, int value)
{
  insert(p, name, 1, 1, &value);
}
void vsy_PropSetFloat(vsy_PropSet* p, const char* name, float value)
{
  insert(p, name, 2, 1, &value);
}
void vsy_PropSetDouble(vsy_PropSet* p, const char* name, double value)
{
  insert(p, name, 4, 1, &value);
}
void vsy_PropSetLong(vsy_PropSet* p, const char* name, int64_t value)
{
  insert(p, name, 10, 1, &value);
}
void vsy_PropSetObject(vsy_PropSet* p, const char* name, void* object)
{
  insert(p, name, 8, 1, &object);
}

void vsy_PropSetIntegerv(vsy_PropSet* p, const char* name, int count, const int* values)
{
  insert(p, name, 1, count, values);
}
void vsy_PropSetFloatv(vsy_PropSet* p, const char* name, int count, const float* values)
{
  insert(p, name, 2, count, values);
}
void vsy_PropSetDoublev(vsy_PropSet* p, const char* name, int count, const double* values)
{
  insert(p, name, 4, count, values);
}
void vsy_PropSetLongv(vsy_PropSet* p, const char* name, int count, const int64_t* values)
{
  insert(p, name, 10, count, values);
}
void vsy_PropSetObjectv(vsy_PropSet* p, const char* name, int count, void* const* objects)
{
  insert(p, name, 8, count, objects);
}
void vsy_PropSetString(vsy_PropSet* p, const char* name, const char* text)
{
  insert(p, name, 5, 1, text ? text : "");
}

void vsy_PropSetGetInteger(vsy_PropSet* p, const char* name, int* value)
{
  getOne(p, "vsy_PropSetGetInteger", name, 1, 4, value);
}
void vsy_PropSetGetFloat(vsy_PropSet* p, const char* name, float* value)
{
  getOne(p, "vsy_PropSetGetFloat", name, 2, 4, value);
}
void vsy_PropSetGetDouble(vsy_PropSet* p, const char* name, double* value)
{
  getOne(p, "vsy_PropSetGetDouble", name, 4, 8, value);
}
void vsy_PropSetGetLong(vsy_PropSet* p, const char* name, int64_t* value)
{
  getOne(p, "vsy_PropSetGetLong", name, 10, 8, value);
}
void vsy_PropSetGetObject(vsy_PropSet* p, const char* name, void** object)
{
  getOne(p, "vsy_PropSetGetObject", name, 8, 8, object);
}

void vsy_PropSetGetIntegerv(vsy_PropSet* p, const char* name, int maxcount, int* values)
{
  get(p, "vsy_PropSetGetIntegerv", name, 1, 4, capacity(maxcount, 4), values);
}
void vsy_PropSetGetFloatv(vsy_PropSet* p, const char* name, int maxcount, float* values)
{
  get(p, "vsy_PropSetGetFloatv", name, 2, 4, capacity(maxcount, 4), values);
}
void vsy_PropSetGetDoublev(vsy_PropSet* p, const char* name, int maxcount, double* values)
{
  get(p, "vsy_PropSetGetDoublev", name, 4, 8, capacity(maxcount, 8), values);
}
void vsy_PropSetGetLongv(vsy_PropSet* p, const char* name, int maxcount, int64_t* values)
{
  get(p, "vsy_PropSetGetLongv", name, 10, 8, capacity(maxcount, 8), values);
}
void vsy_PropSetGetObjectv(vsy_PropSet* p, const char* name, int maxcount, void** objects)
{
  get(p, "vsy_PropSetGetObjectv", name, 8, 8, capacity(maxcount, 8), objects);
}

void vsy_PropSetGetString(vsy_PropSet* p, const char* name, int maxlen, char* text)
{
  ValueRecord* r = find(p, name);
  if (!r) return;
  // Only a stored text carries its terminator; anything else is refused.
  if (r->type != 5) {
    refuse(p, "vsy_PropSetGetString", name);
    return;
  }
  get(p, "vsy_PropSetGetString", name, 5, 1, maxlen > 0 ? maxlen : 0, text);
}

void vsy_PropSetInq(vsy_PropSet* p, const char* name, int* type, int* count, int* len)
{
  ValueRecord* r = find(p, name);
  *type = r ? r->type : 0;
  *count = r ? r->count : 0;
  *len = r ? r->len : 0;
}

void vsy_PropSetDelete(vsy_PropSet* p, const char* name)
{
  ValueRecord* r = find(p, name);
  if (!r) return;
  vsy_DictionaryRemove(p->dict, name);
  vsy_Free(r);
}

void vsy_PropSetClear(vsy_PropSet* p)
{
  vsy_DictionaryForEach(p->dict, vsy_Free);
  vsy_DictionaryClear(p->dict);
}

void vsy_PropSetInitIter(vsy_PropSet* p)
{
  vsy_DictionaryInitIter(p->dict);
}

void vsy_PropSetNextIter(vsy_PropSet* p, const char** name)
{
  void* r;
  vsy_DictionaryNextIter(p->dict, name, &r);
}

void vsy_PropSetCopy(vsy_PropSet* p, vsy_PropSet* source)
{
  if (p == source) return;
  vsy_DictionaryInitIter(source->dict);
  for (;;) {
    const char* name;
    void* v;
    vsy_DictionaryNextIter(source->dict, &name, &v);
    if (!name) break;
    auto* r = static_cast<ValueRecord*>(v);
    // Re-stored with the source's own header so counts and unusual types
    // survive the copy.
    vsy_PropSetDelete(p, name);
    auto* c =
        static_cast<ValueRecord*>(vsy_Malloc(sizeof(ValueRecord) + static_cast<size_t>(r->len)));
    if (c) std::memcpy(c, r, sizeof(ValueRecord) + static_cast<size_t>(r->len));
    keep(p, name, c);
  }
}

}  // extern "C"
