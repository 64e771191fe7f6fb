#pragma once
/* vdm_Dataset: the header of one dataset of a library directory - name, sizes,
 * data type - and a private record a reader library may attach to it. (The
 * library manager extends this with attributes.) vdm_DatasetEnd(NULL) does
 * nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_Dataset vdm_Dataset;

/* A new empty header; NULL when memory runs out. */
vdm_Dataset* vdm_DatasetBegin(void);
void vdm_DatasetEnd(vdm_Dataset* p);
/* Name (cut to 255 characters), rows, columns and data type. */
void vdm_DatasetDef(vdm_Dataset* p, const char* name, int nrow, int ncol, int type);
void vdm_DatasetInq(vdm_Dataset* p, char* name, int* nrow, int* ncol, int* type);
/* Copies name, sizes and type (not the attached record); onto itself nothing. */
void vdm_DatasetCopy(vdm_Dataset* p, vdm_Dataset* src);
void vdm_DatasetSetPtr(vdm_Dataset* p, void* record);
void vdm_DatasetGetPtr(vdm_Dataset* p, void** record);

#ifdef __cplusplus
}
#endif
