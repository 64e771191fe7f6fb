#pragma once
/* vsy_HDF5File: access to NASTRAN HDF5 result files. No HDF5 library is built
 * into this system, so every operation is empty: Begin gives NULL, End frees
 * its argument, Error returns and clears the code, and every other operation
 * does nothing and leaves its outputs untouched. The NASTRAN library refuses
 * HDF5 files before it would reach these. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_HDF5File vsy_HDF5File;

vsy_HDF5File* vsy_HDF5FileBegin(void);
void vsy_HDF5FileEnd(vsy_HDF5File* h);
int vsy_HDF5FileError(vsy_HDF5File* h);
void vsy_HDF5FileOpen(vsy_HDF5File* h, const char* path, int* version);
void vsy_HDF5FileOpenGroup(vsy_HDF5File* h, const char* path, int* found);
void vsy_HDF5FileCloseGroup(vsy_HDF5File* h);
void vsy_HDF5FileInitIter(vsy_HDF5File* h, void** iter);
void vsy_HDF5FileNextIter(vsy_HDF5File* h, void* iter, int* kind, char* name);
void vsy_HDF5FileEndIter(vsy_HDF5File* h, void* iter);
void vsy_HDF5FileTableInq(vsy_HDF5File* h, const char* name, int* nmembers, int64_t* nrows);
void vsy_HDF5FileMemberName(vsy_HDF5File* h, const char* name, int member, char* membername);
void vsy_HDF5FileOpenTable(vsy_HDF5File* h, const char* name, int flag);
void vsy_HDF5FileNextRow(vsy_HDF5File* h, int64_t* row);
void vsy_HDF5FileGetInteger(vsy_HDF5File* h, int member, int* values);
void vsy_HDF5FileGetDouble(vsy_HDF5File* h, int member, double* values);
void vsy_HDF5FileGetString(vsy_HDF5File* h, int member, char* text);
void vsy_HDF5FileReadInt64(vsy_HDF5File* h, const char* path, int nnames, const char* const* names,
                           int64_t first, int64_t count, int64_t** array, int* stride);
void vsy_HDF5FileReadDouble(vsy_HDF5File* h, const char* path, int nnames, const char* const* names,
                            int64_t first, int64_t count, double** array, int* stride);

#ifdef __cplusplus
}
#endif
