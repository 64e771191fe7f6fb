#pragma once
/* vdm_Library: the dataset directory of one opened file library - its path,
 * library type, the dataset headers by index (owned) and an index of their
 * names. Datasets are found by index, by exact name or by pattern:
 *   "*" any run, "?" one character, "(" ... ")" one character of a set
 *   ("^" negates, "a-z" a range), all else literal, whole names, case
 *   sensitive; behind each ":" (first, second, third id field) an id
 *   qualifier may stand: "H" highest id, "L" lowest id, "F"a["T"b["B"c]]
 *   ids a..b in steps of c (missing a or b read 0, a missing or 0 step 1).
 *
 * Library type codes 1..59 have table-of-contents names; Def accepts any
 * positive type.
 *
 * Failures store their code (vdm_LibraryError reads and clears it) and are
 * reported under the function's name; a refused dataset stays the caller's:
 *   Construct   NULL record: 4 "Creation Failure" under "Library"
 *   Def         type <= 0: 2 "type= %d", nothing changes
 *   Set/AddDataset  library not defined: 8 "Library not defined"; storage
 *               type not 0 with record length 0: 8 "Zero length dataset";
 *               the directory cannot grow: 4 ""
 *   GetDataset  no dataset at the index: 1 "" (NULL given)
 *   TOC         no memory for the index list: 4 ""
 * Reader libraries clear the datasets' private and library pointers before
 * the directory is ended; End does not release them. vdm_LibraryEnd(NULL)
 * does nothing. */

#include "vdm/vdm_Dataset.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_Library vdm_Library;

/* NULL after reporting "Creation Failure" when memory runs out. */
vdm_Library* vdm_LibraryBegin(void);
/* Ends the directory with its dataset headers. */
void vdm_LibraryEnd(vdm_Library* p);
void vdm_LibraryConstruct(vdm_Library* p);
void vdm_LibraryDestruct(vdm_Library* p);
int vdm_LibraryError(vdm_Library* p);

/* Path (NULL keeps the old one; cut to 1023 characters) and type; ends every
 * dataset held and empties the directory. */
void vdm_LibraryDef(vdm_Library* p, const char* path, int libtype);
/* path: a caller buffer of 1024 bytes. */
void vdm_LibraryInq(vdm_Library* p, char* path, int* libtype);
/* Stores the dataset at index (>= 0); one that was there is dropped without
 * being ended. The library owns the dataset. */
void vdm_LibrarySetDataset(vdm_Library* p, int index, vdm_Dataset* dataset);
void vdm_LibraryAddDataset(vdm_Library* p, vdm_Dataset* dataset);
/* One more than the highest index that holds a dataset. */
void vdm_LibraryGetNumDatasets(vdm_Library* p, int* num);
void vdm_LibraryGetDataset(vdm_Library* p, int index, vdm_Dataset** dataset);
/* The indices of the datasets matching the pattern, ascending, at most maxnum
 * of them stored in idx; with maxnum 0 or less nothing is stored and num is
 * the number of all matches. */
void vdm_LibrarySearchDataset(vdm_Library* p, const char* pattern, int maxnum, int* idx, int* num);
/* The largest first, second and third ids over the result datasets (those
 * with a "DataType" attribute); 0 when none. */
void vdm_LibraryGetMaxIds(vdm_Library* p, int* id1, int* id2, int* id3);
void vdm_LibraryClearDatasetPtrs(vdm_Library* p, void (*release)(void*));
void vdm_LibraryClearDatasetLibPtrs(vdm_Library* p, void (*release)(void*));
/* NULL when no dataset is at the index. */
void vdm_LibraryGetDatasetPtr(vdm_Library* p, int index, void** ptr);
/* Table of contents of the datasets matching pattern to the kit print
 * stream: mode 0 with indices, 1 with indices and attributes, 2 attributes
 * without indices. */
void vdm_LibraryTOC(vdm_Library* p, const char* pattern, int mode);
void vdm_LibraryPrint(vdm_Library* p);

/* Directory inquiries of a library's own operation table. A dataset index
 * without a dataset is reported by GetDataset (1) and an attribute index
 * without an attribute leaves the outputs unchanged. */
void vdm_LibraryGetNumAttributes(vdm_Library* p, int idst, int* num);
void vdm_LibraryGetAttVal(vdm_Library* p, int idst, int iatt, void* value);
void vdm_LibraryInqAttribute(vdm_Library* p, int idst, int iatt, char* name, int* length,
                             int* type);
void vdm_LibraryInqDataset(vdm_Library* p, int idst, char* name, int64_t* lrec, int* nrow,
                           int* ncol, int* type);

/* The directory work of a writable in-memory library. open is the library's
 * open state (0 before Open); failures are reported under caller and their
 * code given in *code (0 for none); a failing call changes nothing:
 *   not open: 8 "File not open"; no such dataset: 8 "Dataset= %d does not
 *   exist"; no such attribute: 8 "Attribute= %d does not exist"; and the
 *   dataset's or directory's own codes.
 * NewDataset appends a header and gives its index; a dataset of storage type
 * 0 gets an empty directory of the library's path and type as its private
 * record. namecopy (256 bytes) receives the name. */
void vdm_LibraryNewDataset(vdm_Library* p, const char* name, int64_t lrec, int nrow, int ncol,
                           int type, int* idst, char* namecopy, int open, const char* caller,
                           int* code);
void vdm_LibraryNewAttribute(vdm_Library* p, int idst, const char* name, int length, int type,
                             int* iatt, int open, const char* caller, int* code);
void vdm_LibrarySetAttValue(vdm_Library* p, int idst, int iatt, const void* value, int open,
                            const char* caller, int* code);

#ifdef __cplusplus
}
#endif
