#pragma once
/* vdm_DataFun: the operation table of a file library. A library binds itself
 * by storing its instance and filling the slots it serves; callers go through
 * the table without knowing the library type. Slots (each receives the bound
 * instance first):
 *    1 SetMode(int type, int value)        2 SetStatus(int flags)
 *    3 Open(int domain, const char* path, int libtype)
 *    4 Close()                             7 GetLibrary(vdm_Library**)
 *    9 ReadDataset(int idst, void* data)  14 Error() -> int
 *   17 SetFunction(int, int, int, int)
 *   33 ReadDatasetCols(int idst, int, void*, void*, void*)
 * A call through an empty slot does nothing. vdm_DataFunEnd(NULL) does
 * nothing; End never touches the bound library. */

#include "vdm/vdm_Library.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;

typedef void (*vdm_DataFunSlot)(void);

/* NULL after reporting 4 "Creation Failure" for "DataFun". */
vdm_DataFun* vdm_DataFunBegin(void);
void vdm_DataFunEnd(vdm_DataFun* df);
/* The bound library's own nonzero code (slot 14), else the table's (cleared). */
int vdm_DataFunError(vdm_DataFun* df);
void vdm_DataFunSetObj(vdm_DataFun* df, void* obj);
void vdm_DataFunGetObj(vdm_DataFun* df, void** obj);
/* Fills slot 1..33 with a function of that slot's signature, cast. */
void vdm_DataFunSetSlot(vdm_DataFun* df, int slot, vdm_DataFunSlot func);

void vdm_DataFunSetMode(vdm_DataFun* df, int type, int value);
void vdm_DataFunSetStatus(vdm_DataFun* df, int flags);
void vdm_DataFunOpen(vdm_DataFun* df, int domain, const char* path, int libtype);
void vdm_DataFunClose(vdm_DataFun* df);
void vdm_DataFunGetLibrary(vdm_DataFun* df, vdm_Library** library);
void vdm_DataFunReadDataset(vdm_DataFun* df, int idst, void* data);
void vdm_DataFunSetFunction(vdm_DataFun* df, int a, int b, int c, int d);
void vdm_DataFunReadDatasetCols(vdm_DataFun* df, int idst, int a, void* b, void* c, void* d);

#ifdef __cplusplus
}
#endif
