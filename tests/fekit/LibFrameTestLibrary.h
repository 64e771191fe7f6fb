/*
 * Puts a vdm_DataFun operation table over one vdm_LibFrame, mostly by forwarding each slot to the
 * frame with the object cast back from void*. A test registers a library under a path with
 * FrameFile, creates an object with FrameTestLibBegin, binds it with FrameTestLibDataFun and then
 * opens that path through the table. Opening and reading both look the path up in one shared map,
 * so the registered library has to stay alive as long as data is read from it.
 */
#pragma once
// A file library of the tests' own on the library frame: its "files" are
// tests' libraries (KitTestLibrary.h) registered under a path, whose
// dataset headers Open copies into the table of contents (with the
// id-offset rule, one progress point per dataset) and whose values
// ReadDataset hands out. Opened as type 91 or 92; with a mesh requested
// Open builds one of 4 nodes and 1 element. Registered for appending under
// the spare type codes 91 and 92.
#include "KitTestLibrary.h"
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_LibAppend.h"
#include "vdm/vdm_LibFrame.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Mem.h"

#include <map>
#include <string>
#include <vector>

namespace kittest {

// Allocated as raw memory by FrameTestLibBegin, so no constructor runs: members must stay plain
// data and be set there by hand. The frame is given the address of library, so the object must not
// be moved or copied once constructed.
struct FrameTestLib {
  vdm_Library* library;
  vdm_LibFrame frame;
  // Starts false; a caller that wants the mesh sets it on the object before Open, which is where
  // it is read.
  bool buildmesh;
};

// Being a static in an inline function, the map is one and the same for all sources of the test
// program. It holds plain pointers and ends nothing, so an entry whose library has been ended must
// be removed or replaced before its path is used again.
inline std::map<std::string, KitTestLibrary*>& FrameTestFiles()
{
  static std::map<std::string, KitTestLibrary*> files;
  return files;
}

inline vdm_LibFrame* FrameOf(void* obj)
{
  return &static_cast<FrameTestLib*>(obj)->frame;
}

inline void FrameLibOpen(void* obj, int idomain, const char* path, int type)
{
  static const int types[] = {91, 92};
  vdm_LibFrame* f = FrameOf(obj);
  if (!vdm_LibFrameOpenBegin(f, "FrameLibOpen", idomain, path, type, types, 2)) return;
  // A null path is looked up as the empty name, because a std::string must not be built from null.
  auto it = FrameTestFiles().find(path ? path : "");
  if (it == FrameTestFiles().end())
    return vdm_LibFrameFailText(f, "FrameLibOpen", SYS_ERROR_FILE, "filename= %s", path);
  const KitTestLibrary* file = it->second;
  f->open = type;
  f->numnode = file->numnode;
  f->numelem = file->numelem;
  if (static_cast<FrameTestLib*>(obj)->buildmesh) {
    vis_Connect* mesh = vis_ConnectBegin();
    vis_ConnectDef(mesh, 4, 1);
    vdm_LibFrameSetMesh(f, mesh);
  }
  // Progress can stop the opening: a nonzero answer returns here with type, counts and mesh set
  // but no dataset added, and in the loop below with the datasets added so far kept.
  f->phase = 2;
  if (vdm_LibFrameProgress(f)) return;
  f->phase = 3;
  int n = 0;
  vdm_LibraryGetNumDatasets(file->dir, &n);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* src = nullptr;
    vdm_LibraryGetDataset(file->dir, i, &src);
    // The table gets a copy because the id-offset rule is applied to it; the registered file stays
    // as it was for the next Open.
    vdm_Dataset* ds = vdm_DatasetBegin();
    if (!ds) continue;
    vdm_DatasetCopy(ds, src);
    vdm_LibFrameApplyIdOffset(f, ds);
    // Fetched after the offset, so the progress text shows the adjusted name, and before the add,
    // since ds may be ended by the time the text is set.
    char name[256];
    vdm_DatasetGetName(ds, name);
    // Takes away any earlier error code, so that the check after the add speaks for this add
    // alone. If it failed, ds still belongs to this function and is ended; otherwise the library
    // has it.
    vdm_LibraryError(*f->library);
    vdm_LibraryAddDataset(*f->library, ds);
    if (vdm_LibraryError(*f->library)) vdm_DatasetEnd(ds);
    vdm_LibFrameSetText(f, name);
    if (vdm_LibFrameProgress(f)) return;
  }
}

inline void FrameLibReadDataset(void* obj, int idst, void* data)
{
  vdm_LibFrame* f = FrameOf(obj);
  if (!vdm_LibFrameReadDataset(f, "FrameLibReadDataset", idst, data)) return;
  // Clearing comes first because the copy below covers only the values held: of three ints with
  // one given, one is copied and the other two stay as cleared.
  vdm_LibFrameClearData(f, idst, data);
  char path[1024];
  int type = 0;
  // The path comes from the frame's current library and not from the object. If it is no longer
  // registered, the data stays as cleared and nothing is reported here.
  vdm_LibraryInq(*f->current->library, path, &type);
  auto it = FrameTestFiles().find(path);
  const KitTestLibrary* file = it == FrameTestFiles().end() ? nullptr : it->second;
  // values is indexed by idst directly, which relies on the table of contents keeping the file's
  // dataset order.
  if (file && size_t(idst) < file->values.size() && !file->values[size_t(idst)].empty())
    std::memcpy(data, file->values[size_t(idst)].data(), file->values[size_t(idst)].size());
}

inline void FrameLibClose(void* obj)
{
  vdm_LibFrame* f = FrameOf(obj);
  if (vdm_LibFrameIsOpen(f, "FrameLibClose")) vdm_LibFrameRelease(f);
}

inline void FrameLibSetMode(void* obj, int mode, int value)
{
  vdm_LibFrameSetMode(FrameOf(obj), "FrameLibSetMode", mode, value);
}
inline void FrameLibSetFlags(void* obj, int flags)
{
  vdm_LibFrameSetFlags(FrameOf(obj), unsigned(flags));
}
inline void FrameLibSetStatus(void* obj, int status)
{
  vdm_LibFrameSetStatus(FrameOf(obj), "FrameLibSetStatus", status, 1u << 1, SYS_ERROR_VALUE);
}
inline void FrameLibAppend(void* obj, const char* path, int type)
{
  vdm_LibFrame* f = FrameOf(obj);
  vdm_LibFrameAppend(f, "FrameLibAppend", path, type, f->connect, 1);
}
inline int FrameLibError(void* obj)
{
  return vdm_LibFrameError(FrameOf(obj));
}
inline void FrameLibSetIdOffset(void* obj, int rule, int o1, int o2, int o3)
{
  vdm_LibFrameSetIdOffset(FrameOf(obj), rule, o1, o2, o3);
}
inline void FrameLibSetConnect(void* obj, vis_Connect* mesh)
{
  vdm_LibFrameSetConnect(FrameOf(obj), "FrameLibSetConnect", mesh, nullptr);
}
inline void FrameLibGetConnect(void* obj, vis_Connect** mesh)
{
  vdm_LibFrameGetConnect(FrameOf(obj), mesh);
}
inline void FrameLibGetLibrary(void* obj, vdm_Library** library)
{
  vdm_LibFrameGetLibrary(FrameOf(obj), library);
}
inline void FrameLibGetNumEntities(void* obj, int enttype, int* count)
{
  vdm_LibFrameGetNumEntities(FrameOf(obj), "FrameLibGetNumEntities", enttype, count);
}
inline void FrameLibGetInteger(void* obj, int type, int* value)
{
  vdm_LibFrameGetInteger(FrameOf(obj), "FrameLibGetInteger", type, value);
}
inline void FrameLibGetString(void* obj, int type, char* text)
{
  vdm_LibFrameGetString(FrameOf(obj), "FrameLibGetString", type, text);
}
inline void FrameLibLibDataset(void* obj, int oper, int idst)
{
  vdm_LibFrameLibDataset(FrameOf(obj), "FrameLibLibDataset", oper, idst);
}
inline void FrameLibReadDatasetCols(void* obj, int idst, int nids, const int* ids, void* data,
                                    int64_t* positions)
{
  vdm_LibFrame* f = FrameOf(obj);
  // A nonzero answer leaves the reading to the full read below, which fills data with the whole
  // dataset and uses neither ids nor positions.
  if (vdm_LibFrameReadDatasetCols(f, "FrameLibReadDatasetCols", idst, nids, ids, data, positions,
                                  1))
    FrameLibReadDataset(obj, idst, data);
}
inline void FrameLibGetNumDatasets(void* obj, int* count)
{
  vdm_LibFrameGetNumDatasets(FrameOf(obj), count);
}
inline void FrameLibInqDataset(void* obj, int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
                               int* type)
{
  vdm_LibFrameInqDataset(FrameOf(obj), idst, name, lrec, nrow, ncol, type);
}

inline void* FrameTestLibBegin()
{
  auto* p = static_cast<FrameTestLib*>(vsy_Malloc(sizeof(FrameTestLib)));
  // A failed allocation takes the same exit: null addresses are passed on, and the code relies on
  // a zero answer for them, since p is dereferenced afterwards.
  if (!vdm_LibFrameConstruct(p ? &p->frame : nullptr, p, p ? &p->library : nullptr, 0,
                             "FrameLib")) {
    vsy_Free(p);
    return nullptr;
  }
  p->buildmesh = false;
  return p;
}

inline void FrameTestLibEnd(void* obj)
{
  if (!obj) return;
  // The frame lies inside the object, so it is destructed before the memory goes.
  vdm_LibFrameDestruct(FrameOf(obj));
  vsy_Free(obj);
}

inline void FrameTestLibDataFun(void* obj, vdm_DataFun* df)
{
  vdm_DataFunSetObj(df, obj);
  vdm_DataFunSetFnSetMode(df, FrameLibSetMode);
  vdm_DataFunSetFnSetFlags(df, FrameLibSetFlags);
  vdm_DataFunSetFnOpen(df, FrameLibOpen);
  vdm_DataFunSetFnClose(df, FrameLibClose);
  vdm_DataFunSetFnGetNumEntities(df, FrameLibGetNumEntities);
  vdm_DataFunSetFnGetLibrary(df, FrameLibGetLibrary);
  vdm_DataFunSetFnReadDataset(df, FrameLibReadDataset);
  vdm_DataFunSetFnSetStatus(df, FrameLibSetStatus);
  vdm_DataFunSetFnAppend(df, FrameLibAppend);
  vdm_DataFunSetFnError(df, FrameLibError);
  vdm_DataFunSetFnSetIdOffset(df, FrameLibSetIdOffset);
  vdm_DataFunSetFnSetConnect(df, FrameLibSetConnect);
  vdm_DataFunSetFnGetConnect(df, FrameLibGetConnect);
  vdm_DataFunSetFnLibDataset(df, FrameLibLibDataset);
  // Set by slot number. The inner static_cast makes the compiler check the signature, which
  // reinterpret_cast alone would not do.
  vdm_DataFunSet(df, 24,
                 reinterpret_cast<vdm_DataFunSlot>(
                     static_cast<vdm_DataFunGetNumDatasetsFn>(FrameLibGetNumDatasets)));
  vdm_DataFunSet(
      df, 26,
      reinterpret_cast<vdm_DataFunSlot>(static_cast<vdm_DataFunInqDatasetFn>(FrameLibInqDataset)));
  vdm_DataFunSetFnGetInteger(df, FrameLibGetInteger);
  vdm_DataFunSetFnGetString(df, FrameLibGetString);
  vdm_DataFunSetFnReadDatasetCols(df, FrameLibReadDatasetCols);
}

inline void FrameTestLibSetConnect(void* obj, vis_Connect* mesh)
{
  FrameLibSetConnect(obj, mesh);
}

// A tests' "file" of n result datasets "D.N:<first + i>" with a DataType
// attribute, three ints each (values i*10 + 1 .. 3) of which only `given`
// are held, registered under path.
inline KitTestLibrary* FrameFile(const std::string& path, int n, int first = 1, int given = 3)
{
  KitTestLibrary* file = KitTestLibraryBegin();
  vdm_LibraryDef(file->dir, path.c_str(), 91);
  file->numnode = 4;
  file->numelem = 1;
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = vdm_DatasetBegin();
    // With first = 5, the dataset at i = 1 is named "D.N:6".
    vdm_DatasetDef(ds, ("D.N:" + std::to_string(first + i)).c_str(), 3, 1, 3, 1);
    vdm_Attribute* att = vdm_AttributeBegin();
    vdm_AttributeDef(att, "DataType", 7, 3);
    vdm_AttributeSetValuec(att, "Scalar");
    vdm_DatasetAddAttribute(ds, att);
    std::vector<int> values;
    // For i = 1 and given = 2 this holds 11 and 12; the third int of the dataset has no value.
    for (int k = 0; k < given; ++k) values.push_back(i * 10 + k + 1);
    KitLibAdd(file, ds, values);
  }
  // Registering a path again replaces the entry without ending the earlier library; ending the
  // returned one is left to the caller.
  FrameTestFiles()[path] = file;
  return file;
}

// Types 91 and 92 become appendable; removed again at the end of the scope.
class FrameTestAppendTypes {
 public:
  FrameTestAppendTypes()
  {
    const vdm_LibAppendType type = {FrameTestLibBegin,
                                    FrameTestLibEnd,
                                    FrameTestLibDataFun,
                                    FrameTestLibSetConnect,
                                    0,
                                    nullptr};
    vdm_LibAppendRegister(91, &type);
    vdm_LibAppendRegister(92, &type);
  }
  ~FrameTestAppendTypes()
  {
    vdm_LibAppendRegister(91, nullptr);
    vdm_LibAppendRegister(92, nullptr);
  }
  // A copy's destructor would remove both types while the original is still in scope.
  FrameTestAppendTypes(const FrameTestAppendTypes&) = delete;
  FrameTestAppendTypes& operator=(const FrameTestAppendTypes&) = delete;
};

}  // namespace kittest
