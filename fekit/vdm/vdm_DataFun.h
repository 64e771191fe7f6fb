#pragma once
/* vdm_DataFun: the operation table of a file library. A library binds itself
 * by storing its instance (SetObj) and filling the slots it serves; callers
 * drive it through the table without knowing the library type. Every slot
 * function receives the bound instance first:
 *    1 SetMode(int mode, int value)       2 SetFlags(int flags)
 *    3 Open(int domain, const char* path, int libtype)
 *    4 Close()
 *    5 DefDataset(const char* name, int64_t lrec, int nrow, int ncol,
 *                 int type, int* idst)
 *    6 GetNumEntities(int enttype, int* num)
 *    7 GetLibrary(vdm_Library**)          8 WriteDataset(int idst, const void*)
 *    9 ReadDataset(int idst, void* data) 10 Update()
 *   11 SetStatus(int status)             12 (unused)
 *   13 Append(const char* path, int libtype)
 *   14 Error() -> int                    15 WriteModel(vis_Model*)
 *   16 WriteState(vis_RProp*, vis_State*)
 *   17 SetIdOffset(int mode, int offset1, int offset2, int offset3)
 *   18 SetConnect(vis_Connect*)          19 GetConnect(vis_Connect**)
 *   20 LibDataset(int oper, int idst)
 *   21 DefAttribute(int idst, const char* name, int len, int type, int* iatt)
 *   22 SetAttVal(int idst, int iatt, const void* value)
 *   23 GetAttVal(int idst, int iatt, void* value)
 *   24 GetNumDatasets(int* num)          25 GetNumAttributes(int idst, int* num)
 *   26 InqDataset(int idst, char* name, int64_t* lrec, int* nrow, int* ncol,
 *                 int* type)
 *   27 InqAttribute(int idst, int iatt, char* name, int* len, int* type)
 *   28 GetInteger(int type, int* values) 29 GetString(int type, char* text)
 *   30 QueryInt(const void* what, int which, int* result)
 *   31 BeginGroup(const char* title)     32 EndGroup()
 *   33 ReadDatasetCols(int idst, int ncols, const int* cols, void* data,
 *                      int64_t* offsets)
 * A slot holds a function of exactly its signature (the typed setters make
 * sure of it). A forwarder through an empty slot does nothing; callers test
 * optional slots with vdm_DataFunGet first.
 *
 * The table's own failures are stored (vdm_DataFunError) and reported:
 *   Construct  NULL record: 4 "Creation Failure" under "DataFun"
 *   Set, Get   slot outside 1..33: 2 "type= %d"; nothing changes
 * The table owns nothing: End neither closes nor frees the bound library.
 * vdm_DataFunEnd(NULL) does nothing. */

#include "vdm/vdm_Library.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vis_Model vis_Model;
typedef struct vis_RProp vis_RProp;
typedef struct vis_State vis_State;
typedef struct vis_Connect vis_Connect;

/* An untyped slot entry for Set and Get. */
typedef void (*vdm_DataFunSlot)(void);

typedef void (*vdm_DataFunSetModeFn)(void* obj, int mode, int value);
typedef void (*vdm_DataFunSetFlagsFn)(void* obj, int flags);
typedef void (*vdm_DataFunOpenFn)(void* obj, int domain, const char* path, int libtype);
typedef void (*vdm_DataFunCloseFn)(void* obj);
typedef void (*vdm_DataFunDefDatasetFn)(void* obj, const char* name, int64_t lrec, int nrow,
                                        int ncol, int type, int* idst);
typedef void (*vdm_DataFunGetNumEntitiesFn)(void* obj, int enttype, int* num);
typedef void (*vdm_DataFunGetLibraryFn)(void* obj, vdm_Library** library);
typedef void (*vdm_DataFunWriteDatasetFn)(void* obj, int idst, const void* data);
typedef void (*vdm_DataFunReadDatasetFn)(void* obj, int idst, void* data);
typedef void (*vdm_DataFunUpdateFn)(void* obj);
typedef void (*vdm_DataFunSetStatusFn)(void* obj, int status);
typedef void (*vdm_DataFunAppendFn)(void* obj, const char* path, int libtype);
typedef int (*vdm_DataFunErrorFn)(void* obj);
typedef void (*vdm_DataFunWriteModelFn)(void* obj, vis_Model* model);
typedef void (*vdm_DataFunWriteStateFn)(void* obj, vis_RProp* request, vis_State* state);
typedef void (*vdm_DataFunSetIdOffsetFn)(void* obj, int mode, int offset1, int offset2,
                                         int offset3);
typedef void (*vdm_DataFunSetConnectFn)(void* obj, vis_Connect* connect);
typedef void (*vdm_DataFunGetConnectFn)(void* obj, vis_Connect** connect);
typedef void (*vdm_DataFunLibDatasetFn)(void* obj, int oper, int idst);
typedef void (*vdm_DataFunDefAttributeFn)(void* obj, int idst, const char* name, int len, int type,
                                          int* iatt);
typedef void (*vdm_DataFunSetAttValFn)(void* obj, int idst, int iatt, const void* value);
typedef void (*vdm_DataFunGetAttValFn)(void* obj, int idst, int iatt, void* value);
typedef void (*vdm_DataFunGetNumDatasetsFn)(void* obj, int* num);
typedef void (*vdm_DataFunGetNumAttributesFn)(void* obj, int idst, int* num);
typedef void (*vdm_DataFunInqDatasetFn)(void* obj, int idst, char* name, int64_t* lrec, int* nrow,
                                        int* ncol, int* type);
typedef void (*vdm_DataFunInqAttributeFn)(void* obj, int idst, int iatt, char* name, int* len,
                                          int* type);
typedef void (*vdm_DataFunGetIntegerFn)(void* obj, int type, int* values);
typedef void (*vdm_DataFunGetStringFn)(void* obj, int type, char* text);
typedef void (*vdm_DataFunQueryIntFn)(void* obj, const void* what, int which, int* result);
typedef void (*vdm_DataFunBeginGroupFn)(void* obj, const char* title);
typedef void (*vdm_DataFunEndGroupFn)(void* obj);
typedef void (*vdm_DataFunReadDatasetColsFn)(void* obj, int idst, int ncols, const int* cols,
                                             void* data, int64_t* offsets);

/* NULL after reporting "Creation Failure" when memory runs out. */
vdm_DataFun* vdm_DataFunBegin(void);
void vdm_DataFunEnd(vdm_DataFun* df);
void vdm_DataFunConstruct(vdm_DataFun* df);
void vdm_DataFunDestruct(vdm_DataFun* df);
/* The bound library's nonzero code (slot 14) first, leaving the table's own
 * code; else the table's own code, cleared. */
int vdm_DataFunError(vdm_DataFun* df);
/* Empties all slots; instance and error stay. */
void vdm_DataFunInit(vdm_DataFun* df);
void vdm_DataFunSetObj(vdm_DataFun* df, void* obj);
void vdm_DataFunGetObj(vdm_DataFun* df, void** obj);
/* Slot type 1..33 gets func (NULL empties it), cast from the slot's type. */
void vdm_DataFunSet(vdm_DataFun* df, int type, vdm_DataFunSlot func);
void vdm_DataFunGet(vdm_DataFun* df, int type, vdm_DataFunSlot* func);
/* Instance and slots of from (not its error); onto itself nothing. */
void vdm_DataFunCopy(vdm_DataFun* df, vdm_DataFun* from);

/* One typed setter per slot, without checks. */
void vdm_DataFunSetFnSetMode(vdm_DataFun* df, vdm_DataFunSetModeFn f);
void vdm_DataFunSetFnSetFlags(vdm_DataFun* df, vdm_DataFunSetFlagsFn f);
void vdm_DataFunSetFnOpen(vdm_DataFun* df, vdm_DataFunOpenFn f);
void vdm_DataFunSetFnClose(vdm_DataFun* df, vdm_DataFunCloseFn f);
void vdm_DataFunSetFnDefDataset(vdm_DataFun* df, vdm_DataFunDefDatasetFn f);
void vdm_DataFunSetFnGetNumEntities(vdm_DataFun* df, vdm_DataFunGetNumEntitiesFn f);
void vdm_DataFunSetFnGetLibrary(vdm_DataFun* df, vdm_DataFunGetLibraryFn f);
void vdm_DataFunSetFnWriteDataset(vdm_DataFun* df, vdm_DataFunWriteDatasetFn f);
void vdm_DataFunSetFnReadDataset(vdm_DataFun* df, vdm_DataFunReadDatasetFn f);
void vdm_DataFunSetFnUpdate(vdm_DataFun* df, vdm_DataFunUpdateFn f);
void vdm_DataFunSetFnSetStatus(vdm_DataFun* df, vdm_DataFunSetStatusFn f);
void vdm_DataFunSetFnUnused(vdm_DataFun* df, vdm_DataFunSlot f);
void vdm_DataFunSetFnAppend(vdm_DataFun* df, vdm_DataFunAppendFn f);
void vdm_DataFunSetFnError(vdm_DataFun* df, vdm_DataFunErrorFn f);
void vdm_DataFunSetFnWriteModel(vdm_DataFun* df, vdm_DataFunWriteModelFn f);
void vdm_DataFunSetFnWriteState(vdm_DataFun* df, vdm_DataFunWriteStateFn f);
void vdm_DataFunSetFnSetIdOffset(vdm_DataFun* df, vdm_DataFunSetIdOffsetFn f);
void vdm_DataFunSetFnSetConnect(vdm_DataFun* df, vdm_DataFunSetConnectFn f);
void vdm_DataFunSetFnGetConnect(vdm_DataFun* df, vdm_DataFunGetConnectFn f);
void vdm_DataFunSetFnLibDataset(vdm_DataFun* df, vdm_DataFunLibDatasetFn f);
void vdm_DataFunSetFnDefAttribute(vdm_DataFun* df, vdm_DataFunDefAttributeFn f);
void vdm_DataFunSetFnGetInteger(vdm_DataFun* df, vdm_DataFunGetIntegerFn f);
void vdm_DataFunSetFnGetString(vdm_DataFun* df, vdm_DataFunGetStringFn f);
void vdm_DataFunSetFnQueryInt(vdm_DataFun* df, vdm_DataFunQueryIntFn f);
void vdm_DataFunSetFnBeginGroup(vdm_DataFun* df, vdm_DataFunBeginGroupFn f);
void vdm_DataFunSetFnEndGroup(vdm_DataFun* df, vdm_DataFunEndGroupFn f);
void vdm_DataFunSetFnReadDatasetCols(vdm_DataFun* df, vdm_DataFunReadDatasetColsFn f);

/* Forwarders: the slot's operation on the bound instance. */
void vdm_DataFunSetMode(vdm_DataFun* df, int mode, int value);
void vdm_DataFunSetFlags(vdm_DataFun* df, int flags);
void vdm_DataFunOpen(vdm_DataFun* df, int domain, const char* path, int libtype);
void vdm_DataFunClose(vdm_DataFun* df);
void vdm_DataFunDefDataset(vdm_DataFun* df, const char* name, int64_t lrec, int nrow, int ncol,
                           int type, int* idst);
void vdm_DataFunGetNumEntities(vdm_DataFun* df, int enttype, int* num);
/* library NULL when slot 7 is empty. */
void vdm_DataFunGetLibrary(vdm_DataFun* df, vdm_Library** library);
void vdm_DataFunWriteDataset(vdm_DataFun* df, int idst, const void* data);
void vdm_DataFunReadDataset(vdm_DataFun* df, int idst, void* data);
void vdm_DataFunUpdate(vdm_DataFun* df);
void vdm_DataFunSetStatus(vdm_DataFun* df, int status);
void vdm_DataFunAppend(vdm_DataFun* df, const char* path, int libtype);
void vdm_DataFunWriteModel(vdm_DataFun* df, vis_Model* model);
void vdm_DataFunWriteState(vdm_DataFun* df, vis_RProp* request, vis_State* state);
void vdm_DataFunSetIdOffset(vdm_DataFun* df, int mode, int offset1, int offset2, int offset3);
void vdm_DataFunSetConnect(vdm_DataFun* df, vis_Connect* connect);
void vdm_DataFunGetConnect(vdm_DataFun* df, vis_Connect** connect);
void vdm_DataFunLibDataset(vdm_DataFun* df, int oper, int idst);
void vdm_DataFunDefAttribute(vdm_DataFun* df, int idst, const char* name, int len, int type,
                             int* iatt);
void vdm_DataFunSetAttVal(vdm_DataFun* df, int idst, int iatt, const void* value);
void vdm_DataFunGetAttVal(vdm_DataFun* df, int idst, int iatt, void* value);
void vdm_DataFunGetNumDatasets(vdm_DataFun* df, int* num);
void vdm_DataFunGetNumAttributes(vdm_DataFun* df, int idst, int* num);
void vdm_DataFunInqDataset(vdm_DataFun* df, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type);
void vdm_DataFunInqAttribute(vdm_DataFun* df, int idst, int iatt, char* name, int* len, int* type);
void vdm_DataFunGetInteger(vdm_DataFun* df, int type, int* values);
void vdm_DataFunGetString(vdm_DataFun* df, int type, char* text);
void vdm_DataFunQueryInt(vdm_DataFun* df, const void* what, int which, int* result);
void vdm_DataFunBeginGroup(vdm_DataFun* df, const char* title);
void vdm_DataFunEndGroup(vdm_DataFun* df);
void vdm_DataFunReadDatasetCols(vdm_DataFun* df, int idst, int ncols, const int* cols, void* data,
                                int64_t* offsets);

/* Adds an attribute to dataset idst through slots 21 and 22: a string (type
 * 3) takes strlen(value) + 1 characters and ignores count. */
void vdm_DataFunSetAttribute(vdm_DataFun* df, int idst, const char* name, int count, int type,
                             const void* value);

#ifdef __cplusplus
}
#endif
