#pragma once
/* Result dataset headers made in one call: the name from the dataset-name
 * grammar, the storage type, the sizes, the kind code (the result root) and
 * the standard attributes that loading reads back ("Contents", "Category",
 * "DataType", "Link.Cid", "Structure", "Complex", "Link.Complex"), and the
 * attribute adders every dataset writer of the kit uses.
 *
 * Common arguments: hist (0, or the number of history points), root, ncomp
 * and comps (component indices, -1 skipped), usertext (user items of the
 * name, may be NULL), dbl (non-zero: double precision), complexkind (0 real,
 * 1 Real, 2 Magnitude, 3 Imaginary, 4 Phase, 5 RealImaginary, 6
 * MagnitudePhase), imag (Basic forms: the name builder's complex kind, 1..4
 * add ".I"), category (0 none .. 10), cidlink (node results: non-zero asks
 * for "Link.Cid"; element results 0 none, 1 "ERS.CID.E", 2 "EMT.CID.E"),
 * section (0 and -4 add nothing to the name), nrow values per entity, ncol
 * entities, lrec values where given, id1..id3 the name's ids.
 *
 * The Def functions return a new header the caller owns (NULL when memory
 * runs out); only vdm_LibraryCreateDataset adds it to a directory. Nothing
 * here reports errors of its own: the dataset and attribute calls report
 * theirs. */

#include "vdm/vdm_Library.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;

void vdm_DatasetDefNodeResult(int hist, int root, int ncomp, const int* comps, const char* usertext,
                              int dbl, int complexkind, int category, int cidlink, int nrow,
                              int ncol, int id1, int id2, int id3, vdm_Dataset** dataset);
void vdm_DatasetDefNodeResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                   int dbl, int imag, int category, int cidlink, int nrow, int ncol,
                                   int id1, int id2, int id3, vdm_Dataset** dataset);
/* precision < 0 integers, 0 single, > 0 double. */
void vdm_DatasetDefPclResult(int root, int ncomp, const int* comps, const char* usertext,
                             int precision, int nrow, int ncol, int id1, int id2, int id3,
                             vdm_Dataset** dataset);
void vdm_DatasetDefModeResult(int root, int ncomp, const int* comps, const char* usertext,
                              int storage, int nrow, int ncol, int id1, int id2, int id3,
                              vdm_Dataset** dataset);
void vdm_DatasetDefElemResult(int hist, int root, int ncomp, const int* comps, const char* usertext,
                              int dbl, int complexkind, int category, int cidlink, int section,
                              int nrow, int ncol, int id1, int id2, int id3, vdm_Dataset** dataset);
void vdm_DatasetDefElemResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                   int dbl, int imag, int category, int cidlink, int section,
                                   int nrow, int ncol, int id1, int id2, int id3,
                                   vdm_Dataset** dataset);
void vdm_DatasetDefElemNodeResult(int hist, int root, int ncomp, const int* comps,
                                  const char* usertext, int dbl, int complexkind, int category,
                                  int cidlink, int section, int64_t lrec, int nrow, int ncol,
                                  int id1, int id2, int id3, vdm_Dataset** dataset);
/* unused: an argument kept for the callers' sake. */
void vdm_DatasetDefElemNodeResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                       int dbl, int imag, int category, int cidlink, int section,
                                       int64_t lrec, int unused, int nrow, int ncol, int id1,
                                       int id2, int id3, vdm_Dataset** dataset);
void vdm_DatasetDefElemIPResult(int hist, int root, int ncomp, const int* comps,
                                const char* usertext, int dbl, int complexkind, int category,
                                int cidlink, int section, int64_t lrec, int nrow, int ncol, int id1,
                                int id2, int id3, vdm_Dataset** dataset);
void vdm_DatasetDefElemIPResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                                     int dbl, int imag, int category, int cidlink, int section,
                                     int64_t lrec, int nrow, int ncol, int id1, int id2, int id3,
                                     vdm_Dataset** dataset);
void vdm_DatasetDefResult(int hist, int root, int ncomp, const int* comps, const char* usertext,
                          int enttype, int subtype, int dbl, int complexkind, int category,
                          int cidlink, int64_t lrec, int nrow, int ncol, int id1, int id2, int id3,
                          vdm_Dataset** dataset);
void vdm_DatasetDefResultBasic(int root, int ncomp, const int* comps, const char* usertext,
                               int enttype, int subtype, int dbl, int imag, int category,
                               int cidlink, int64_t lrec, int nrow, int ncol, int id1, int id2,
                               int id3, vdm_Dataset** dataset);
/* datatype 6 diagonal (n values), 7 symmetric (the lower triangle), 8
 * unsymmetric (n * n), else n values in 1 row; n columns in every case. */
void vdm_DatasetDefMatrix(int root, int ncomp, const int* comps, int n, int storage, int datatype,
                          int id1, vdm_Dataset** dataset);

/* Creates, defines, sets the kind and adds to the directory. */
void vdm_LibraryCreateDataset(vdm_Library* library, int kind, const char* name, int64_t lrec,
                              int nrow, int ncol, int storage, vdm_Dataset** dataset);

void vdm_DatasetAddAttString(vdm_Dataset* p, const char* name, const char* text);
void vdm_DatasetAddAttFloat(vdm_Dataset* p, const char* name, int n, const float* values);
void vdm_DatasetAddAttInteger(vdm_Dataset* p, const char* name, int n, const int* values);

void vdm_DatasetSetContents(vdm_Dataset* p, int root, int ncomp, const int* comps,
                            const char* usertext, int category);
void vdm_DataFunSetContents(vdm_DataFun* df, int idst, int root, int ncomp, const int* comps,
                            const char* usertext, int category);
/* comptext as vdm_DatasetBuildCompString writes it. */
void vdm_DatasetSetContentsComp(vdm_Dataset* p, const char* comptext, int root, int category);
void vdm_DatasetResultDataType(int root, int nvalues, int* datatype);
void vdm_DatasetSetDataType(vdm_Dataset* p, int root, int nvalues);
/* Redefines an existing "DataType". */
void vdm_DatasetSetDataTypeCode(vdm_Dataset* p, int datatype);
void vdm_DatasetSetScalarName(vdm_Dataset* p, int n, const char* text);
void vdm_DatasetSetTitles(vdm_Dataset* p, const char* title, const char* subtitle,
                          const char* label, const char* sublabel);
void vdm_DatasetSetLabel(vdm_Dataset* p, int n, const char* text);
void vdm_DatasetSetSubtitle(vdm_Dataset* p, int n, const char* text);
void vdm_DatasetSetComplex(vdm_Dataset* p, int complexkind, int link);
/* 0 for a single blank, 5 for a text that names no kind. */
void vdm_DatasetComplexIndex(const char* text, int* complexkind);
void vdm_DatasetSetStrainType(vdm_Dataset* p, int code);
void vdm_DatasetSetDataSource(vdm_Dataset* p, const char* text);

#ifdef __cplusplus
}
#endif
