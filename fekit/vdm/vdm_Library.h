#pragma once
/* vdm_Library: the directory of a file library - its dataset headers in
 * order. The directory owns the headers added to it. Failures store their
 * code (vdm_LibraryError reads and clears it) and report under the
 * function's name:
 *   GetDataset  1 "index= %d" for an index without a header (NULL given)
 *   AddDataset  4 "" when the directory cannot grow (the header stays the
 *               caller's)
 * vdm_LibraryEnd(NULL) does nothing. */

#include "vdm/vdm_Dataset.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_Library vdm_Library;

vdm_Library* vdm_LibraryBegin(void);
/* Frees the directory with its dataset headers. */
void vdm_LibraryEnd(vdm_Library* p);
int vdm_LibraryError(vdm_Library* p);
void vdm_LibraryGetNumDatasets(vdm_Library* p, int* n);
void vdm_LibraryGetDataset(vdm_Library* p, int index, vdm_Dataset** dataset);
void vdm_LibraryAddDataset(vdm_Library* p, vdm_Dataset* dataset);
/* Calls release on the record attached to each dataset and clears it. */
void vdm_LibraryClearDatasetPtrs(vdm_Library* p, void (*release)(void*));

#ifdef __cplusplus
}
#endif
