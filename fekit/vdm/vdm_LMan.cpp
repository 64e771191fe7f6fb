/*
 * Finds datasets and attributes by name, copies attribute values into and out of a vis_RProp
 * request, reads and writes integer datasets, and keeps the settings of the vdm_LMan record. A
 * vdm_DataFun must be attached with vdm_LManSetObject before datasets are read, since ReadInts and
 * ReadIntCols read through the one held in the record. The searches return an index, or -1 when
 * nothing matches, and the helpers built on them turn -1 into an empty text, a false or a skipped
 * value. Readers check a dataset's type and size before they allocate for it.
 */
#include "vdm/vdm_LMan.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan_p.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstring>

namespace {

void LmEndIdTran(void* p)
{
  vis_IdTranEnd(static_cast<vis_IdTran*>(p));
}
void LmEndIntVec(void* p)
{
  vsy_IntVecEnd(static_cast<vsy_IntVec*>(p));
}
void LmEndDblVec(void* p)
{
  vsy_DblVecEnd(static_cast<vsy_DblVec*>(p));
}

// Ends the entries first, through the callback that matches their type, because ending the
// dictionary afterwards would lose the pointers to them. The pointer is taken by reference and set
// to null, so a second call does nothing.
void LmEndDictionary(vsy_Dictionary*& dict, void (*end)(void*))
{
  if (!dict) return;
  vsy_DictionaryForEach(dict, end);
  vsy_DictionaryEnd(dict);
  dict = nullptr;
}

// Bounds each scan over value type numbers (0 to 30) and sizes the list of types in WriteValues.
constexpr int kLmNumValueTypes = 31;

int LmValueType(vis_RProp* request, const char* name)
{
  for (int t = 0; t < kLmNumValueTypes; ++t) {
    // Cleared in each pass, so that a type for which no name is written cannot match with the name
    // of the type before it.
    char vname[64] = "";
    vis_RPropValueName(request, t, vname);
    if (std::strcmp(vname, name) == 0) return t;
  }
  return -1;
}

}  // namespace

namespace vdm_lman {

// A null library and a null or empty name count as not found. The search is asked for one match at
// most, so with several the caller gets a single index.
int FindDataset(vdm_Library* lib, const char* name)
{
  int idx = -1, num = 0;
  if (lib && name && name[0]) vdm_LibrarySearchDataset(lib, name, 1, &idx, &num);
  return num > 0 ? idx : -1;
}

int FindAttribute(vdm_Dataset* ds, const char* name)
{
  int idx = -1, num = 0;
  vdm_DatasetSearchAttribute(ds, name, 1, &idx, &num);
  return num > 0 ? idx : -1;
}

// Gives an empty text both when the attribute is missing and when it is not a text (type 3), so
// callers cannot tell the two apart.
std::string AttributeText(vdm_Dataset* ds, const char* name)
{
  const int i = FindAttribute(ds, name);
  if (i < 0) return std::string();
  vdm_Attribute* a = nullptr;
  vdm_DatasetGetAttribute(ds, i, &a);
  char attname[256];
  int length = 0, type = 0;
  vdm_AttributeInq(a, attname, &length, &type);
  if (type != 3) return std::string();
  char text[264] = "";
  vdm_AttributeValue(a, text);
  return std::string(text, strnlen(text, 256));
}

// Goes through the request's value types, not the dataset's attributes: an attribute whose name
// the request does not know is ignored, and a value without an attribute keeps what the request
// held.
void CopyValues(vdm_Dataset* ds, vis_RProp* request)
{
  for (int t = 0; t < kLmNumValueTypes; ++t) {
    char vname[64] = "";
    vis_RPropValueName(request, t, vname);
    const int i = FindAttribute(ds, vname);
    if (i < 0) continue;
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(ds, i, &a);
    char attname[256];
    int length = 0, atype = 0, vlength = 0, vtype = 0;
    vdm_AttributeInq(a, attname, &length, &atype);
    vis_RPropValueParams(request, t, &vlength, &vtype);
    alignas(8) unsigned char value[264] = {};
    vdm_AttributeValue(a, value);
    // Numbers are converted to both forms here, so that the request's own type, not the stored
    // one, decides which array is used. A stored float 3.7 reaches an integer value as 3 and a
    // double value as about 3.7.
    double d[64] = {};
    int iv[64] = {};
    for (int k = 0; k < length && k < 64; ++k) {
      if (atype == 1) {
        std::memcpy(&iv[k], value + 4 * k, 4);
        d[k] = iv[k];
      } else if (atype == 2) {
        float f;
        std::memcpy(&f, value + 4 * k, 4);
        d[k] = f;
        // Converting a float outside the int range is undefined in C++, so values beyond 2e9 in
        // magnitude become 0, as does NaN, which fails both comparisons.
        iv[k] = f > -2e9f && f < 2e9f ? int(f) : 0;
      } else if (atype == 4) {
        std::memcpy(&d[k], value + 8 * k, 8);
        iv[k] = d[k] > -2e9 && d[k] < 2e9 ? int(d[k]) : 0;
      }
    }
    // Texts and numbers are never converted into each other; when only one side is a text, the
    // value is left as it was.
    if (vtype == 1 && atype != 3) vis_RPropSetValueiv(request, t, iv);
    if (vtype == 2 && atype != 3) vis_RPropSetValuedv(request, t, d);
    if (vtype == 3 && atype == 3) {
      // Ends the text after at most 80 characters.
      value[80] = 0;
      vis_RPropSetValuec(request, t, reinterpret_cast<const char*>(value));
    }
  }
}

// Real values go out as 4-byte floats (attribute type 2), so digits beyond single precision are
// lost on the way to the file.
void WriteValues(vdm_DataFun* df, int idst, vis_RProp* request)
{
  int nt = 0, types[kLmNumValueTypes] = {};
  vis_RPropValueTypes(request, &nt, types);
  for (int k = 0; k < nt; ++k) {
    const int t = types[k];
    char vname[64] = "";
    int length = 0, vtype = 0;
    vis_RPropValueName(request, t, vname);
    vis_RPropValueParams(request, t, &length, &vtype);
    if (vtype == 1) {
      int v[64] = {};
      vis_RPropValueInteger(request, t, v);
      vdm_DataFunSetAttribute(df, idst, vname, length, 1, v);
    } else if (vtype == 2) {
      float v[64] = {};
      vis_RPropValueFloat(request, t, v);
      vdm_DataFunSetAttribute(df, idst, vname, length, 2, v);
    } else if (vtype == 3) {
      char text[96] = "";
      vis_RPropValueString(request, t, text);
      vdm_DataFunSetAttribute(df, idst, vname, 0, 3, text);
    }
  }
}

void WriteStandard(vdm_DataFun* df, int idst, vis_RProp* request, int rtype, bool withmode,
                   const char* dtname)
{
  // The request's own values come first; Contents and DataType are then derived only when the
  // request does not set them, so an explicit value is not overwritten.
  WriteValues(df, idst, request);
  if (!HasValue(request, "Contents")) {
    int mode = 0, nqua = 0, iqua[4] = {-1, -1, -1, -1};
    char cqua[256] = "";
    if (withmode) vis_RPropGetMode(request, &mode);
    vis_RPropGetQual(request, &nqua, iqua, cqua);
    vdm_DataFunSetContents(df, idst, rtype, nqua, iqua, cqua, mode);
  }
  if (!HasValue(request, "DataType")) vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, dtname);
}

bool HasValue(vis_RProp* request, const char* name)
{
  const int t = LmValueType(request, name);
  int flag = 0;
  if (t >= 0) vis_RPropValueFlag(request, t, &flag);
  return flag != 0;
}

std::string ValueText(vis_RProp* request, const char* name)
{
  if (!HasValue(request, name)) return std::string();
  char text[96] = "";
  // HasValue has already shown that the name exists, so the type number cannot be -1 here.
  vis_RPropValueString(request, LmValueType(request, name), text);
  return text;
}

bool LibraryHas(vdm_Library* lib, const std::string& name)
{
  return FindDataset(lib, name.c_str()) >= 0;
}

void WriteInts(vdm_DataFun* df, const std::string& name, const std::vector<int>& values)
{
  int idst = -1;
  vdm_DataFunDefDataset(df, name.c_str(), int64_t(values.size()), 1, int(values.size()), 1, &idst);
  // An empty vector still defines the dataset but writes no data.
  if (idst >= 0 && !values.empty()) vdm_DataFunWriteDataset(df, idst, values.data());
}

namespace {

// The integer link dataset of that name, checked to hold rows by columns
// four-byte integers; -1 after reporting.
int LmLinkDataset(vdm_LMan* p, const char* fn, vdm_Library* lib, const std::string& name,
                  int64_t* lrec, int* nrow, int* ncol)
{
  const int idst = FindDataset(lib, name.c_str());
  if (idst < 0) {
    const std::string msg = "Dataset not found= " + name;
    vsy_record::report(p, fn, SYS_ERROR_VALUE, msg.c_str());
    return -1;
  }
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib, idst, &ds);
  char dsname[256];
  int type = 0;
  vdm_DatasetInq(ds, dsname, lrec, nrow, ncol, &type);
  // The product is formed in 64 bits: 100000 rows by 100000 columns would overflow an int and
  // could slip past the comparison with the record length.
  if (type != 1 || *lrec < 0 || *nrow < 0 || *ncol < 0 || int64_t(*nrow) * *ncol > *lrec ||
      *lrec > (int64_t(1) << 31)) {
    vsy_record::report(p, fn, SYS_ERROR_FORMAT, "Link dataset size");
    return -1;
  }
  return idst;
}

}  // namespace

// The index is looked up in lib but read through p->datafun, so lib has to be the library of that
// data function. values gets the full record length, which may exceed nrow * ncol.
bool ReadInts(vdm_LMan* p, const char* fn, vdm_Library* lib, const std::string& name,
              std::vector<int>& values, int* nrow, int* ncol)
{
  int64_t lrec = 0;
  const int idst = LmLinkDataset(p, fn, lib, name, &lrec, nrow, ncol);
  if (idst < 0) return false;
  values.assign(size_t(lrec), 0);
  vdm_DataFunReadDataset(p->datafun, idst, values.data());
  return vdm_DataFunError(p->datafun) == 0;
}

bool ReadIntCols(vdm_LMan* p, const char* fn, vdm_Library* lib, const std::string& name, int nids,
                 const int* ids, std::vector<int>& values, std::vector<int64_t>& offsets)
{
  int64_t lrec = 0;
  int nrow = 0, ncol = 0;
  const int idst = LmLinkDataset(p, fn, lib, name, &lrec, &nrow, &ncol);
  if (idst < 0) return false;
  values.assign(size_t(lrec), 0);
  // One entry more than there are ids, preset to -1, so an entry the read does not fill stays
  // recognisable.
  offsets.assign(size_t(nids) + 1, -1);
  vdm_DataFunReadDatasetCols(p->datafun, idst, nids, ids, values.data(), offsets.data());
  return vdm_DataFunError(p->datafun) == 0;
}

}  // namespace vdm_lman

extern "C" {

vdm_LMan* vdm_LManBegin(void)
{
  // The record lives in vsy_Malloc memory and is built in place, so vdm_LManEnd has to call the
  // destructor by hand and release it with vsy_Free; delete would not match.
  void* mem = vsy_Malloc(sizeof(vdm_LMan));
  if (!mem) {
    // With a null pointer this only reports the creation failure.
    vdm_LManConstruct(nullptr);
    return nullptr;
  }
  auto* p = new (mem) vdm_LMan;
  return p;
}

void vdm_LManEnd(vdm_LMan* p)
{
  if (!p) return;
  p->~vdm_LMan();
  vsy_Free(p);
}

void vdm_LManConstruct(vdm_LMan* p)
{
  if (!p) return vsy_ErrorReport("LMan", SYS_ERROR_MEMORY, "Creation Failure");
  // Zeroing must come before the defaults below. It also leaves the dictionaries null, which lets
  // vdm_LManDestruct run on a record that was never used.
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  p->undefdata = 1;
  p->loadlcase = 1;
  p->loadrcase = 1;
  p->loadelemdat = 1;
  p->loadsets = 1;
  p->casegroups = 1;
  p->resultgroups = 1;
}

// The attached data function is not ended here; it stays with the caller.
void vdm_LManDestruct(vdm_LMan* p)
{
  p->ierr = 0;
  LmEndDictionary(p->indexdict, LmEndIdTran);
  LmEndDictionary(p->stepdict, LmEndIntVec);
  LmEndDictionary(p->abscissadict, LmEndDblVec);
}

int vdm_LManError(vdm_LMan* p)
{
  return vsy_record::takeError(p);
}

void vdm_LManSetObject(vdm_LMan* p, int objecttype, void* object)
{
  if (objecttype != 6003)
    return vsy_record::reportInt(p, "vdm_LManSetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                                 objecttype);
  p->datafun = static_cast<vdm_DataFun*>(object);
}

void vdm_LManGetObject(vdm_LMan* p, int objecttype, void** object)
{
  if (objecttype != 6003)
    return vsy_record::reportInt(p, "vdm_LManGetObject", SYS_ERROR_OBJECTTYPE, "objecttype= %d",
                                 objecttype);
  *object = p->datafun;
}

void vdm_LManSetParami(vdm_LMan* p, int type, int value)
{
  // The position in the table is the parameter type. Null entries (4 and 10) are numbers without a
  // setting and are refused like those out of range.
  int* const slots[20] = {&p->listnonzero,  &p->listidlow,    &p->listidhigh,  &p->tocattrib,
                          nullptr,          &p->savemodelpre, &p->quadreorder, &p->undefdata,
                          &p->libconnect,   &p->loadpre,      nullptr,         &p->loadlcase,
                          &p->loadrcase,    &p->loadelemdat,  &p->loadsets,    &p->casegroups,
                          &p->resultgroups, &p->savepre,      &p->connectpre,  &p->nodatareport};
  if (type < 0 || type >= 20 || !slots[type])
    return vsy_record::reportInt(p, "vdm_LManSetParami", SYS_ERROR_ENUM, "type= %d", type);
  // Types 9 and 17 take only 0, 2 or 4: type 9 with value 3 reports "iparam= 3" and loadpre keeps
  // its old value.
  if ((type == 9 || type == 17) && value != 0 && value != 2 && value != 4)
    return vsy_record::reportInt(p, "vdm_LManSetParami", SYS_ERROR_ENUM, "iparam= %d", value);
  *slots[type] = value;
}

void vdm_LManTOC(vdm_LMan* p, const char* pattern)
{
  // Preset to null, so that nothing is listed when the data function supplies no library.
  vdm_Library* library = nullptr;
  vdm_DataFunGetLibrary(p->datafun, &library);
  if (library) vdm_LibraryTOC(library, pattern, p->tocattrib);
}

}  // extern "C"
