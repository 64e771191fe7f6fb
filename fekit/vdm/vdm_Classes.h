/*
 * Defines the full layout of five kit records and wraps the C functions that work on them in
 * inline members, so a member call and the plain C call reach the same state. Apart from the
 * allocation operators, each member is one forwarding call that adds no check of its own; results
 * come back through pointer arguments, or as an int from AddAttribute and Error. Datasets hold
 * attributes, a library holds datasets, and the manager keeps a pointer to a data function. Since
 * kit sources and C++ callers share these layouts, a changed field means rebuilding everything
 * that includes them.
 */
#pragma once
/* The kit records as C++ classes: each record is the class itself with
 * member functions added (no further data, no virtual functions), so a
 * pointer to an object is the record pointer the kit functions take and
 * objects made with new or with the Begin functions mix freely. A member
 * calls the kit function of its name with the object first. The
 * constructor runs Construct, the destructor Destruct; new and delete go
 * through the kit's allocation hooks (standard allocation by default). An
 * object made with new is ended with delete, one made with Begin with End;
 * a dataset or attribute handed to a library or dataset is ended by it,
 * whichever way it was made.
 *
 * For the kit's own sources and for C++ callers that want the classes;
 * everyone else includes the plain headers. */

#ifndef __cplusplus
#error "vdm_Classes.h is for C++"
#endif

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <cstddef>
#include <new>  // for the placement forms

// Incomplete types are enough here, since the records below hold only pointers to lists and
// dictionaries.
typedef struct vsy_List vsy_List;
typedef struct vsy_Dictionary vsy_Dictionary;

namespace vdm_classes {

// The kit allocator; a failure throws like the standard operator new.
inline void* Allocate(size_t size)
{
  // A size of zero becomes one byte, so that a null result can only mean failure and not an
  // allocator's answer to an empty request.
  void* p = vsy_Malloc(size ? size : 1);
  // With the exception a new expression never goes on to run a constructor on a null pointer, and
  // callers need no null test after new.
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace vdm_classes

// A named value kept as raw bytes beside its type and length. The typed setters and getters are
// the way in and out, as the value pointer itself says nothing about the element type.
struct vdm_Attribute {
  // The first field in each of the five records. A virtual function added to a class would usually
  // put a hidden pointer in front of it and shift the offsets of all fields.
  int ierr;
  char* name;
  int length;
  int type;
  int nbytes;
  // Like name, this may point into the record's own block, so joined has to be consulted before
  // either of them is freed or replaced.
  unsigned char* value;
  // Bit 1: name and value live in the record's block (not a block of their own); bit 2: the
  // record lives in the block of the dataset that holds it (not a block of its own).
  int joined;
  vdm_Attribute() { vdm_AttributeConstruct(this); }
  // The language runs this before operator delete, so the fields are still readable while the kit
  // function ends what they refer to.
  ~vdm_Attribute() { vdm_AttributeDestruct(this); }
  // A member-by-member copy would share the name and value pointers, and the destructor would then
  // run over the same blocks twice. Copy is the way to duplicate an attribute.
  vdm_Attribute(const vdm_Attribute&) = delete;
  vdm_Attribute& operator=(const vdm_Attribute&) = delete;
  // Through the kit's allocation hooks, so that an owner ending the object
  // with vdm_AttributeEnd frees what new allocated.
  static void* operator new(size_t size) { return vdm_classes::Allocate(size); }
  // Declared because the class's own operator new hides the global placement form; without it,
  // constructing in a given block would not compile. The caller supplies a non-null, suitably
  // aligned block of at least the object's size, and ends the object by calling the destructor,
  // not with delete.
  static void* operator new(size_t, void* at) { return at; }
  // Frees the pointer without a look at joined, so delete suits only an attribute that has a block
  // of its own, not one placed inside a dataset's block.
  static void operator delete(void* ptr) { vsy_Free(ptr); }
  // The language calls this form only when a constructor throws during placement new. It does
  // nothing, because the block still belongs to the caller.
  static void operator delete(void*, void*) {}

  void Def(const char* name, int length, int type) { vdm_AttributeDef(this, name, length, type); }
  void Inq(char* name, int* length, int* type) { vdm_AttributeInq(this, name, length, type); }
  void SetValue(const void* source) { vdm_AttributeSetValue(this, source); }
  void SetValueiv(const int* values) { vdm_AttributeSetValueiv(this, values); }
  void SetValuefv(const float* values) { vdm_AttributeSetValuefv(this, values); }
  void SetValuedv(const double* values) { vdm_AttributeSetValuedv(this, values); }
  void SetValuec(const char* text) { vdm_AttributeSetValuec(this, text); }
  // No buffer size is passed, so the destination must have room for the whole value; Inq can be
  // asked for length and type beforehand.
  void GetValue(void* destination) { vdm_AttributeValue(this, destination); }
  void Integer(int* values) { vdm_AttributeInteger(this, values); }
  void Float(float* values) { vdm_AttributeFloat(this, values); }
  void Double(double* values) { vdm_AttributeDouble(this, values); }
  void String(char* text) { vdm_AttributeString(this, text); }
  // Comes before StreamSave, which is given only a block and no size: the caller asks here,
  // allocates that much and then saves.
  void StreamNum(int* size) { vdm_AttributeStreamNum(this, size); }
  void StreamSave(void* block) { vdm_AttributeStreamSave(this, block); }
  void StreamLoad(const void* block) { vdm_AttributeStreamLoad(this, block); }
  void Copy(vdm_Attribute* from) { vdm_AttributeCopy(this, from); }
  void Print() { vdm_AttributePrint(this); }
  int Error() { return vdm_AttributeError(this); }
};

// Describes one dataset by name, record length, rows, columns and type, and holds its attributes.
// The numbers themselves travel through the buffers given to ReadDataset and WriteDataset of
// vdm_DataFun.
struct vdm_Dataset {
  int ierr;
  char* name;
  // Kept in 64 bits, as a large model can pass the 32-bit limit of 2147483647; a length of
  // 3000000000 is held here without loss.
  int64_t lrec;
  int nrow, ncol;
  int type;
  int kind;
  int numatt;
  // The attributes: in attfew while they fit, else in a block of attcap of the heap.
  vdm_Attribute** atts;
  int attcap;
  // While atts points at this array it points into the record itself, so a record moved with
  // memcpy would still refer to its old place. Eight attributes fit; a ninth needs the heap block.
  vdm_Attribute* attfew[8];
  // The block the definers' attributes are made in while they fit, poolused of its poolcap
  // bytes taken; nameinpool: the name's block lies behind them in it (a renamed copy's).
  // poolinline: the block was made in one allocation with the header, and goes with it.
  char* pool;
  // Stays between 0 and poolcap. With 96 of 128 bytes taken, an attribute needing 32 still fits,
  // while one needing 40 has to get memory elsewhere.
  int poolused, poolcap;
  // When set, name shares the pool's lifetime and must not be freed on its own.
  int nameinpool;
  // When set, pool is no separate allocation, so freeing it apart from the header would hand the
  // allocator an address inside a block.
  int poolinline;
  // From here to id3 the fields are the parts that GetNameInfo gives out together, while the
  // smaller getters each give a few of them.
  char* roottext;
  int hist;
  int root;
  int ncomp;
  // At most VDM_DATASET_MAXCOMP entries, the first ncomp in use. GetComponents takes no capacity,
  // so a caller's array should have this full length.
  int comps[VDM_DATASET_MAXCOMP];
  char* usertext;
  int imag;
  int section;
  char* qualtext;
  int enttype, subtype;
  // Ids carried by the name, such as the case id 3 in "REST.COMP.N:3".
  int id1, id2, id3;
  int nint;
  int* ints;
  // Independent of libptr, each with its own set, get and clear members, so two users can attach
  // something without disturbing each other.
  void* ptr;
  void* libptr;
  vdm_Dataset() { vdm_DatasetConstruct(this); }
  ~vdm_Dataset() { vdm_DatasetDestruct(this); }
  vdm_Dataset(const vdm_Dataset&) = delete;
  vdm_Dataset& operator=(const vdm_Dataset&) = delete;
  // Through the kit's allocation hooks, so that an owner ending the object
  // with vdm_DatasetEnd frees what new allocated.
  static void* operator new(size_t size) { return vdm_classes::Allocate(size); }
  // Only single objects use these forms. No array form is declared, so new vdm_Dataset[3] would
  // take its block from the global operator new[] and not from the kit's hooks.
  static void* operator new(size_t, void* at) { return at; }
  // Chosen only where this class definition is visible. A source that includes just the plain
  // headers sees an incomplete type and has to end its datasets with vdm_DatasetEnd.
  static void operator delete(void* ptr) { vsy_Free(ptr); }
  static void operator delete(void*, void*) {}

  void Def(const char* name, int64_t lrec, int nrow, int ncol, int type)
  {
    vdm_DatasetDef(this, name, lrec, nrow, ncol, type);
  }
  void Inq(char* name, int64_t* lrec, int* nrow, int* ncol, int* type)
  {
    vdm_DatasetInq(this, name, lrec, nrow, ncol, type);
  }
  // The record length comes back in an int here, so use Inq wherever it may exceed 2147483647.
  void Inq32(char* name, int* lrec, int* nrow, int* ncol, int* type)
  {
    vdm_DatasetInq32(this, name, lrec, nrow, ncol, type);
  }
  void GetNumRow(int* nrow) { vdm_DatasetGetNumRow(this, nrow); }
  void GetNumCol(int* ncol) { vdm_DatasetGetNumCol(this, ncol); }
  void SetLRec(int64_t lrec) { vdm_DatasetSetLRec(this, lrec); }
  void GetLRec(int64_t* lrec) { vdm_DatasetGetLRec(this, lrec); }
  void GetLRec32(int* lrec) { vdm_DatasetGetLRec32(this, lrec); }
  void SetType(int type) { vdm_DatasetSetType(this, type); }
  void GetType(int* type) { vdm_DatasetGetType(this, type); }
  void SetKind(int kind) { vdm_DatasetSetKind(this, kind); }
  void GetKind(int* kind) { vdm_DatasetGetKind(this, kind); }
  // The attribute must come from new or Begin. One on the stack would be ended by the dataset and
  // again when its scope closes. The int result belongs to the kit function and is passed on
  // unchanged.
  int AddAttribute(vdm_Attribute* attribute) { return vdm_DatasetAddAttribute(this, attribute); }
  void GetNumAttributes(int* num) { vdm_DatasetGetNumAttributes(this, num); }
  void GetAttribute(int index, vdm_Attribute** attribute)
  {
    vdm_DatasetGetAttribute(this, index, attribute);
  }
  void SetSize(int64_t lrec, int nrow, int ncol) { vdm_DatasetSetSize(this, lrec, nrow, ncol); }
  void SetName(const char* name) { vdm_DatasetSetName(this, name); }
  void GetName(char* name) { vdm_DatasetGetName(this, name); }
  // maxnum states the room in idx, so it must not be larger than the array really is.
  void SearchAttribute(const char* pattern, int maxnum, int* idx, int* num)
  {
    vdm_DatasetSearchAttribute(this, pattern, maxnum, idx, num);
  }
  void SplitName(char* base, int* id1, int* id2, int* id3)
  {
    vdm_DatasetSplitName(this, base, id1, id2, id3);
  }
  void GetNameIds(int* id1, int* id2, int* id3) { vdm_DatasetGetNameIds(this, id1, id2, id3); }
  void GetEntType(int* enttype, int* subtype) { vdm_DatasetGetEntType(this, enttype, subtype); }
  void GetRoot(int* root) { vdm_DatasetGetRoot(this, root); }
  void GetSection(int* section) { vdm_DatasetGetSection(this, section); }
  void GetHist(int* hist) { vdm_DatasetGetHist(this, hist); }
  void GetImag(int* imag) { vdm_DatasetGetImag(this, imag); }
  void GetComponents(int* ncomp, int* comps, char* usertext)
  {
    vdm_DatasetGetComponents(this, ncomp, comps, usertext);
  }
  // Four parallel arrays are filled with no capacity passed, so each needs room for as many
  // qualifiers as a name can carry.
  void GetQualValues(int* num, int* quals, int* kinds, int* ivalues, float* rvalues)
  {
    vdm_DatasetGetQualValues(this, num, quals, kinds, ivalues, rvalues);
  }
  void QualStrings(int i, char* shortname, char* label)
  {
    vdm_DatasetQualStrings(this, i, shortname, label);
  }
  void GetQualifiers(char* qualtext) { vdm_DatasetGetQualifiers(this, qualtext); }
  void GetNameInfo(char* roottext, int* root, int* hist, int* ncomp, int* comps, char* usertext,
                   int* imag, char* qualtext, int* section, int* enttype, int* subtype, int* id1,
                   int* id2, int* id3)
  {
    vdm_DatasetGetNameInfo(this, roottext, root, hist, ncomp, comps, usertext, imag, qualtext,
                           section, enttype, subtype, id1, id2, id3);
  }
  void GetDataType(char* text, int* datatype) { vdm_DatasetGetDataType(this, text, datatype); }
  void GetContents(char* text) { vdm_DatasetGetContents(this, text); }
  void GetModel(char* text) { vdm_DatasetGetModel(this, text); }
  void GetDescription(char* text) { vdm_DatasetGetDescription(this, text); }
  void GetComplex(int* complexkind) { vdm_DatasetGetComplex(this, complexkind); }
  void SetInt(int n, int value) { vdm_DatasetSetInt(this, n, value); }
  void GetInt(int n, int* value) { vdm_DatasetGetInt(this, n, value); }
  void SetPtr(void* ptr) { vdm_DatasetSetPtr(this, ptr); }
  void GetPtr(void** ptr) { vdm_DatasetGetPtr(this, ptr); }
  // The field is a plain void pointer, so the record cannot know how to free what it refers to;
  // the caller passes a function that fits what SetPtr stored.
  void ClearPtr(void (*release)(void*)) { vdm_DatasetClearPtr(this, release); }
  void SetLibPtr(void* ptr) { vdm_DatasetSetLibPtr(this, ptr); }
  void GetLibPtr(void** ptr) { vdm_DatasetGetLibPtr(this, ptr); }
  void ClearLibPtr(void (*release)(void*)) { vdm_DatasetClearLibPtr(this, release); }
  void StreamNum(int* size) { vdm_DatasetStreamNum(this, size); }
  void StreamSave(void* block) { vdm_DatasetStreamSave(this, block); }
  void StreamLoad(const void* block) { vdm_DatasetStreamLoad(this, block); }
  void Copy(vdm_Dataset* src) { vdm_DatasetCopy(this, src); }
  void Print() { vdm_DatasetPrint(this); }
  int Error() { return vdm_DatasetError(this); }
};

// A directory of datasets under one path and library type. Datasets are reached by index, and
// SearchDataset turns a name pattern into such indices.
struct vdm_Library {
  int ierr;
  // Room for 1023 characters and the closing zero. Inq takes no buffer size, so a caller's path
  // buffer should be 1024 bytes as well.
  char path[1024];
  int libtype;
  int numdataset;
  vsy_List* sets;
  // Held as void so that the index type stays out of this header; code outside the directory must
  // not read or replace it.
  void* names;  // the name index, private to the directory
  vdm_Library() { vdm_LibraryConstruct(this); }
  // Not virtual, so a class derived from this one must not be deleted through a vdm_Library
  // pointer.
  ~vdm_Library() { vdm_LibraryDestruct(this); }
  vdm_Library(const vdm_Library&) = delete;
  vdm_Library& operator=(const vdm_Library&) = delete;
  // Through the kit's allocation hooks, so that an owner ending the object
  // with vdm_LibraryEnd frees what new allocated.
  static void* operator new(size_t size) { return vdm_classes::Allocate(size); }
  static void* operator new(size_t, void* at) { return at; }
  static void operator delete(void* ptr) { vsy_Free(ptr); }
  static void operator delete(void*, void*) {}

  void Def(const char* path, int libtype) { vdm_LibraryDef(this, path, libtype); }
  void Inq(char* path, int* libtype) { vdm_LibraryInq(this, path, libtype); }
  void Print() { vdm_LibraryPrint(this); }
  void TOC(const char* pattern, int mode) { vdm_LibraryTOC(this, pattern, mode); }
  void SetDataset(int index, vdm_Dataset* dataset) { vdm_LibrarySetDataset(this, index, dataset); }
  // From here on the library ends the dataset, so the caller may still use the pointer but must
  // not delete it or add it to a second library.
  void AddDataset(vdm_Dataset* dataset) { vdm_LibraryAddDataset(this, dataset); }
  void GetNumDatasets(int* num) { vdm_LibraryGetNumDatasets(this, num); }
  void GetDataset(int index, vdm_Dataset** dataset) { vdm_LibraryGetDataset(this, index, dataset); }
  void SearchDataset(const char* pattern, int maxnum, int* idx, int* num)
  {
    vdm_LibrarySearchDataset(this, pattern, maxnum, idx, num);
  }
  void GetMaxIds(int* id1, int* id2, int* id3) { vdm_LibraryGetMaxIds(this, id1, id2, id3); }
  // One release function serves the whole library, so the pointers attached to its datasets must
  // all be of a kind that this function can free.
  void ClearDatasetPtrs(void (*release)(void*)) { vdm_LibraryClearDatasetPtrs(this, release); }
  void ClearDatasetLibPtrs(void (*release)(void*))
  {
    vdm_LibraryClearDatasetLibPtrs(this, release);
  }
  void GetDatasetPtr(int index, void** ptr) { vdm_LibraryGetDatasetPtr(this, index, ptr); }
  int Error() { return vdm_LibraryError(this); }
};

// A table of functions around one untyped object, which lets the same calls serve different kinds
// of data source. The usual path is Open, then DefDataset or InqDataset, then reads and writes by
// dataset number, then Close.
struct vdm_DataFun {
  int ierr;
  // The type is lost here, so whoever calls GetObj must know what SetObj was given.
  void* obj;
  // Room for 34 functions, at indices 0 to 33. All are kept under one common pointer type, so the
  // real signature has to be restored before a call.
  vdm_DataFunSlot slots[34];
  vdm_DataFun() { vdm_DataFunConstruct(this); }
  ~vdm_DataFun() { vdm_DataFunDestruct(this); }
  vdm_DataFun(const vdm_DataFun&) = delete;
  vdm_DataFun& operator=(const vdm_DataFun&) = delete;
  // Through the kit's allocation hooks, so that an owner ending the object
  // with vdm_DataFunEnd frees what new allocated.
  static void* operator new(size_t size) { return vdm_classes::Allocate(size); }
  static void* operator new(size_t, void* at) { return at; }
  static void operator delete(void* ptr) { vsy_Free(ptr); }
  static void operator delete(void*, void*) {}

  void Init() { vdm_DataFunInit(this); }
  // Takes the common slot type, so the compiler cannot tell whether a function suits the given
  // type number; the typed SetFn members below have their signatures checked.
  void Set(int type, vdm_DataFunSlot func) { vdm_DataFunSet(this, type, func); }
  void Get(int type, vdm_DataFunSlot* func) { vdm_DataFunGet(this, type, func); }
  void SetObj(void* obj) { vdm_DataFunSetObj(this, obj); }
  void GetObj(void** obj) { vdm_DataFunGetObj(this, obj); }
  void Copy(vdm_DataFun* from) { vdm_DataFunCopy(this, from); }
  void SetMode(int mode, int value) { vdm_DataFunSetMode(this, mode, value); }
  void SetFlags(int flags) { vdm_DataFunSetFlags(this, flags); }
  void SetStatus(int status) { vdm_DataFunSetStatus(this, status); }
  void Open(int domain, const char* path, int libtype)
  {
    vdm_DataFunOpen(this, domain, path, libtype);
  }
  void Close() { vdm_DataFunClose(this); }
  void GetNumEntities(int enttype, int* num) { vdm_DataFunGetNumEntities(this, enttype, num); }
  void GetLibrary(vdm_Library** library) { vdm_DataFunGetLibrary(this, library); }
  // The number returned through idst is what the read, write and attribute members take, so it has
  // to be obtained before them.
  void DefDataset(const char* name, int64_t lrec, int nrow, int ncol, int type, int* idst)
  {
    vdm_DataFunDefDataset(this, name, lrec, nrow, ncol, type, idst);
  }
  // The buffer comes without a size, so it must match the record length and type of the dataset,
  // which InqDataset gives.
  void ReadDataset(int idst, void* data) { vdm_DataFunReadDataset(this, idst, data); }
  void WriteDataset(int idst, const void* data) { vdm_DataFunWriteDataset(this, idst, data); }
  void Update() { vdm_DataFunUpdate(this); }
  void Append(const char* path, int libtype) { vdm_DataFunAppend(this, path, libtype); }
  void WriteModel(vis_Model* model) { vdm_DataFunWriteModel(this, model); }
  // The request comes first here but last in the state members of vdm_LMan. The two pointer types
  // differ, so C++ rejects a swapped call.
  void WriteState(vis_RProp* request, vis_State* state)
  {
    vdm_DataFunWriteState(this, request, state);
  }
  void SetIdOffset(int mode, int offset1, int offset2, int offset3)
  {
    vdm_DataFunSetIdOffset(this, mode, offset1, offset2, offset3);
  }
  void SetConnect(vis_Connect* connect) { vdm_DataFunSetConnect(this, connect); }
  void GetConnect(vis_Connect** connect) { vdm_DataFunGetConnect(this, connect); }
  void LibDataset(int oper, int idst) { vdm_DataFunLibDataset(this, oper, idst); }
  // Works like DefDataset one level down: iatt receives the number that SetAttVal and GetAttVal
  // expect along with the same idst.
  void DefAttribute(int idst, const char* name, int len, int type, int* iatt)
  {
    vdm_DataFunDefAttribute(this, idst, name, len, type, iatt);
  }
  void SetAttVal(int idst, int iatt, const void* value)
  {
    vdm_DataFunSetAttVal(this, idst, iatt, value);
  }
  void GetAttVal(int idst, int iatt, void* value) { vdm_DataFunGetAttVal(this, idst, iatt, value); }
  void GetNumDatasets(int* num) { vdm_DataFunGetNumDatasets(this, num); }
  void GetNumAttributes(int idst, int* num) { vdm_DataFunGetNumAttributes(this, idst, num); }
  void InqDataset(int idst, char* name, int64_t* lrec, int* nrow, int* ncol, int* type)
  {
    vdm_DataFunInqDataset(this, idst, name, lrec, nrow, ncol, type);
  }
  void InqAttribute(int idst, int iatt, char* name, int* len, int* type)
  {
    vdm_DataFunInqAttribute(this, idst, iatt, name, len, type);
  }
  void GetInteger(int type, int* values) { vdm_DataFunGetInteger(this, type, values); }
  void GetString(int type, char* text) { vdm_DataFunGetString(this, type, text); }
  void QueryInt(const void* what, int which, int* result)
  {
    vdm_DataFunQueryInt(this, what, which, result);
  }
  // Each call needs its EndGroup. That one takes no title, so nested groups close from the inside
  // out: a "Case 3" group ends before the model group around it.
  void BeginGroup(const char* title) { vdm_DataFunBeginGroup(this, title); }
  void EndGroup() { vdm_DataFunEndGroup(this); }
  // cols must hold ncols entries, so ncols 3 needs three column numbers. The offsets are 64-bit,
  // like the record length.
  void ReadDatasetCols(int idst, int ncols, const int* cols, void* data, int64_t* offsets)
  {
    vdm_DataFunReadDatasetCols(this, idst, ncols, cols, data, offsets);
  }
  // Each of these setters accepts one exact function type, so a function with the wrong parameters
  // fails to compile instead of being called through a mismatched pointer.
  void SetFnSetMode(vdm_DataFunSetModeFn f) { vdm_DataFunSetFnSetMode(this, f); }
  void SetFnSetFlags(vdm_DataFunSetFlagsFn f) { vdm_DataFunSetFnSetFlags(this, f); }
  void SetFnOpen(vdm_DataFunOpenFn f) { vdm_DataFunSetFnOpen(this, f); }
  void SetFnClose(vdm_DataFunCloseFn f) { vdm_DataFunSetFnClose(this, f); }
  void SetFnDefDataset(vdm_DataFunDefDatasetFn f) { vdm_DataFunSetFnDefDataset(this, f); }
  void SetFnGetNumEntities(vdm_DataFunGetNumEntitiesFn f)
  {
    vdm_DataFunSetFnGetNumEntities(this, f);
  }
  void SetFnGetLibrary(vdm_DataFunGetLibraryFn f) { vdm_DataFunSetFnGetLibrary(this, f); }
  void SetFnWriteDataset(vdm_DataFunWriteDatasetFn f) { vdm_DataFunSetFnWriteDataset(this, f); }
  void SetFnReadDataset(vdm_DataFunReadDatasetFn f) { vdm_DataFunSetFnReadDataset(this, f); }
  void SetFnUpdate(vdm_DataFunUpdateFn f) { vdm_DataFunSetFnUpdate(this, f); }
  void SetFnSetStatus(vdm_DataFunSetStatusFn f) { vdm_DataFunSetFnSetStatus(this, f); }
  void SetFnUnused(vdm_DataFunSlot f) { vdm_DataFunSetFnUnused(this, f); }
  void SetFnAppend(vdm_DataFunAppendFn f) { vdm_DataFunSetFnAppend(this, f); }
  void SetFnError(vdm_DataFunErrorFn f) { vdm_DataFunSetFnError(this, f); }
  void SetFnWriteModel(vdm_DataFunWriteModelFn f) { vdm_DataFunSetFnWriteModel(this, f); }
  void SetFnWriteState(vdm_DataFunWriteStateFn f) { vdm_DataFunSetFnWriteState(this, f); }
  void SetFnSetIdOffset(vdm_DataFunSetIdOffsetFn f) { vdm_DataFunSetFnSetIdOffset(this, f); }
  void SetFnSetConnect(vdm_DataFunSetConnectFn f) { vdm_DataFunSetFnSetConnect(this, f); }
  void SetFnGetConnect(vdm_DataFunGetConnectFn f) { vdm_DataFunSetFnGetConnect(this, f); }
  void SetFnLibDataset(vdm_DataFunLibDatasetFn f) { vdm_DataFunSetFnLibDataset(this, f); }
  void SetFnDefAttribute(vdm_DataFunDefAttributeFn f) { vdm_DataFunSetFnDefAttribute(this, f); }
  void SetFnGetInteger(vdm_DataFunGetIntegerFn f) { vdm_DataFunSetFnGetInteger(this, f); }
  void SetFnGetString(vdm_DataFunGetStringFn f) { vdm_DataFunSetFnGetString(this, f); }
  void SetFnQueryInt(vdm_DataFunQueryIntFn f) { vdm_DataFunSetFnQueryInt(this, f); }
  void SetFnBeginGroup(vdm_DataFunBeginGroupFn f) { vdm_DataFunSetFnBeginGroup(this, f); }
  void SetFnEndGroup(vdm_DataFunEndGroupFn f) { vdm_DataFunSetFnEndGroup(this, f); }
  void SetFnReadDatasetCols(vdm_DataFunReadDatasetColsFn f)
  {
    vdm_DataFunSetFnReadDatasetCols(this, f);
  }
  int Error() { return vdm_DataFunError(this); }
};

// Holds the settings and lookup tables for moving whole states, histories and reduced matrices
// through a data function, and for listing, exporting and importing datasets by pattern.
struct vdm_LMan {
  int ierr;
  // A pointer and not a member object, so the data function has a lifetime of its own and must
  // outlast its use here.
  vdm_DataFun* datafun;
  // The settings from here to resultgroups are all plain ints, which fits the single int value
  // that SetParami takes.
  int tocattrib;
  int nodatareport;
  int listnonzero;
  int connectpre;
  int savemodelpre;
  int listidlow;
  int listidhigh;
  int quadreorder;
  int undefdata;
  int libconnect;
  int loadpre;
  int savepre;
  int loadlcase;
  int loadrcase;
  int loadelemdat;
  int loadsets;
  int casegroups;
  int resultgroups;
  // Three counts follow, each beside its own dictionary; a change to one of the pair has to keep
  // the other in step.
  int nindex;
  vsy_Dictionary* indexdict;
  int nabscissa;
  vsy_Dictionary* abscissadict;
  int nstep;
  vsy_Dictionary* stepdict;
  vdm_LMan() { vdm_LManConstruct(this); }
  ~vdm_LMan() { vdm_LManDestruct(this); }
  vdm_LMan(const vdm_LMan&) = delete;
  vdm_LMan& operator=(const vdm_LMan&) = delete;
  // Through the kit's allocation hooks, so that an owner ending the object
  // with vdm_LManEnd frees what new allocated.
  static void* operator new(size_t size) { return vdm_classes::Allocate(size); }
  static void* operator new(size_t, void* at) { return at; }
  static void operator delete(void* ptr) { vsy_Free(ptr); }
  static void operator delete(void*, void*) {}

  // The object arrives as a void pointer, so objecttype must describe it truly; the compiler
  // cannot notice a mismatch. GetObject needs the same care when its result is cast back.
  void SetObject(int objecttype, void* object) { vdm_LManSetObject(this, objecttype, object); }
  void GetObject(int objecttype, void** object) { vdm_LManGetObject(this, objecttype, object); }
  void SetParami(int type, int value) { vdm_LManSetParami(this, type, value); }
  void Export(const char* pattern, const char* path) { vdm_LManExport(this, pattern, path); }
  void Import(const char* path) { vdm_LManImport(this, path); }
  void TOC(const char* pattern) { vdm_LManTOC(this, pattern); }
  void List(const char* pattern) { vdm_LManList(this, pattern); }
  void LoadState(vis_State* state, vis_RProp* request) { vdm_LManLoadState(this, state, request); }
  // Takes an id translation as a third object ahead of the state and request, which keep the order
  // they have in LoadState.
  void LoadIdTranState(vis_IdTran* idtran, vis_State* state, vis_RProp* request)
  {
    vdm_LManLoadIdTranState(this, idtran, state, request);
  }
  void SaveState(vis_State* state, vis_RProp* request) { vdm_LManSaveState(this, state, request); }
  void LoadHistory(vis_History* history, vis_RProp* request)
  {
    vdm_LManLoadHistory(this, history, request);
  }
  void SaveHistory(vis_History* history, vis_RProp* request)
  {
    vdm_LManSaveHistory(this, history, request);
  }
  void LoadRedMat(vis_RedMat* redmat, vis_RProp* request)
  {
    vdm_LManLoadRedMat(this, redmat, request);
  }
  void SaveRedMat(vis_RedMat* redmat, vis_RProp* request)
  {
    vdm_LManSaveRedMat(this, redmat, request);
  }
  int Error() { return vdm_LManError(this); }
};
