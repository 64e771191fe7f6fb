#pragma once
/* vdm_Dataset: the header of one array of a file library's directory - its
 * name (with the parts the dataset-name parser finds in it, kept at every
 * SetName), record length (64-bit), rows, columns, storage type, kind code,
 * an ordered list of owned attributes, user integers and two pointers the
 * reader library keeps for itself. The values never live here.
 *
 * Storage types (bytes per value): 0 none (header only; may be empty),
 * 1 int32 (4), 2 float (4), 3 four characters (4), 4 double (8), 5 byte (1),
 * 6 complex float (8), 7 complex double (16), 14 three bytes (3).
 * Kind codes: 0..185 result roots; 1004.. model, property and case
 * datasets; 2101, 3101 index tables; 5101.. companion tables; 6000..
 * analytic surfaces; negative codes private to one reader.
 *
 * Failures store their code (vdm_DatasetError reads and clears it) and are
 * reported under the function's name; nothing else changes:
 *   Construct     NULL record: 4 "Creation Failure" under "Dataset"
 *   Def           storage type not 0..7, 14: 2 "type= %d"; empty or NULL
 *                 name: 1 "Blank dataset name"
 *   GetAttribute  no attribute at the index: 1 "" (NULL given)
 *   QualStrings   i outside 0..component count-1: 1 "ith= %d"
 *   SetInt/GetInt negative index: 1 "nint= %d"
 *   StreamLoad    a record whose name does not fit 255 characters with its
 *                 terminator: 12 "namelen= %d"; then as Def
 * Text outputs are caller buffers of 256 bytes. The two pointers are never
 * released by End: the reader clears them first. vdm_DatasetEnd(NULL) does
 * nothing. */

#include "vdm/vdm_Attribute.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_Dataset vdm_Dataset;

#define VDM_DATASET_STREAM_MAX 284 /* the longest header record, in bytes */

/* NULL after reporting "Creation Failure" when memory runs out. */
vdm_Dataset* vdm_DatasetBegin(void);
void vdm_DatasetEnd(vdm_Dataset* p);
void vdm_DatasetConstruct(vdm_Dataset* p);
void vdm_DatasetDestruct(vdm_Dataset* p);
int vdm_DatasetError(vdm_Dataset* p);

/* Name, sizes and storage type; kind, attributes, user integers and pointers
 * stay. */
void vdm_DatasetDef(vdm_Dataset* p, const char* name, int64_t lrec, int nrow, int ncol, int type);
void vdm_DatasetInq(vdm_Dataset* p, char* name, int64_t* lrec, int* nrow, int* ncol, int* type);
/* lrec: its low 32 bits. */
void vdm_DatasetInq32(vdm_Dataset* p, char* name, int* lrec, int* nrow, int* ncol, int* type);
void vdm_DatasetSetSize(vdm_Dataset* p, int64_t lrec, int nrow, int ncol);
void vdm_DatasetGetNumRow(vdm_Dataset* p, int* nrow);
void vdm_DatasetGetNumCol(vdm_Dataset* p, int* ncol);
void vdm_DatasetSetLRec(vdm_Dataset* p, int64_t lrec);
void vdm_DatasetGetLRec(vdm_Dataset* p, int64_t* lrec);
void vdm_DatasetGetLRec32(vdm_Dataset* p, int* lrec);
/* Stores the value whatever it is. */
void vdm_DatasetSetType(vdm_Dataset* p, int type);
void vdm_DatasetGetType(vdm_Dataset* p, int* type);
void vdm_DatasetSetKind(vdm_Dataset* p, int kind);
void vdm_DatasetGetKind(vdm_Dataset* p, int* kind);

/* Appends; the dataset owns the attribute. Returns the new count (the count
 * unchanged, with 4 stored, when the list cannot grow: the attribute stays
 * the caller's). */
int vdm_DatasetAddAttribute(vdm_Dataset* p, vdm_Attribute* attribute);
void vdm_DatasetGetNumAttributes(vdm_Dataset* p, int* num);
void vdm_DatasetGetAttribute(vdm_Dataset* p, int index, vdm_Attribute** attribute);
/* Indices of the attributes whose names match (a pattern with "*", "?", "("
 * or ")" is a wildcard pattern, otherwise names compare exactly), at most
 * maxnum (at least 1); the search stops at maxnum hits. */
void vdm_DatasetSearchAttribute(vdm_Dataset* p, const char* pattern, int maxnum, int* idx,
                                int* num);

/* A NULL name leaves the dataset without a name and the name parts as they
 * were. */
void vdm_DatasetSetName(vdm_Dataset* p, const char* name);
void vdm_DatasetGetName(vdm_Dataset* p, char* name);
/* From the stored name: the text before the first ":" behind its last "."
 * and up to three ids behind it (0 when absent). */
void vdm_DatasetSplitName(vdm_Dataset* p, char* base, int* id1, int* id2, int* id3);
void vdm_DatasetGetNameIds(vdm_Dataset* p, int* id1, int* id2, int* id3);
void vdm_DatasetGetEntType(vdm_Dataset* p, int* enttype, int* subtype);
/* The root only for a result dataset (one with a "DataType" attribute), else -1. */
void vdm_DatasetGetRoot(vdm_Dataset* p, int* root);
/* The name's section; -4 (all) for a name without one whose dataset has a
 * "Link.Section" attribute. */
void vdm_DatasetGetSection(vdm_Dataset* p, int* section);
void vdm_DatasetGetHist(vdm_Dataset* p, int* hist);
void vdm_DatasetGetImag(vdm_Dataset* p, int* imag);
/* comps holds 5 entries. */
void vdm_DatasetGetComponents(vdm_Dataset* p, int* ncomp, int* comps, char* usertext);
/* The valued qualifiers of the user text in qualifier order: their numbers,
 * value kinds (1 integer, 2 real) and values (ivalues for kind 1, rvalues
 * for 2; 0 when the value text is no number); arrays of 12. */
void vdm_DatasetGetQualValues(vdm_Dataset* p, int* num, int* quals, int* kinds, int* ivalues,
                              float* rvalues);
void vdm_DatasetQualStrings(vdm_Dataset* p, int i, char* shortname, char* label);
void vdm_DatasetGetQualifiers(vdm_Dataset* p, char* qualtext);
void vdm_DatasetGetNameInfo(vdm_Dataset* p, char* roottext, int* root, int* hist, int* ncomp,
                            int* comps, char* usertext, int* imag, char* qualtext, int* section,
                            int* enttype, int* subtype, int* id1, int* id2, int* id3);
/* The name of the matching imaginary-part dataset. */
void vdm_DatasetImagName(vdm_Dataset* p, char* name);

/* "DataType": its text and data type code ("" and -1 when missing, -1 for a
 * text of no data type). */
void vdm_DatasetGetDataType(vdm_Dataset* p, char* text, int* datatype);
void vdm_DatasetGetContents(vdm_Dataset* p, char* text);
void vdm_DatasetGetModel(vdm_Dataset* p, char* text);
void vdm_DatasetGetDescription(vdm_Dataset* p, char* text);
/* "Complex": 0 missing or empty, 1 Real, 2 Magnitude, 3 Imaginary, 4 Phase,
 * 5 RealImaginary (also any other text), 6 MagnitudePhase. */
void vdm_DatasetGetComplex(vdm_Dataset* p, int* complexkind);

/* User integers, 0 where never set. */
void vdm_DatasetSetInt(vdm_Dataset* p, int n, int value);
void vdm_DatasetGetInt(vdm_Dataset* p, int n, int* value);

void vdm_DatasetSetPtr(vdm_Dataset* p, void* ptr);
void vdm_DatasetGetPtr(vdm_Dataset* p, void** ptr);
/* Calls release with the pointer when both are set, then forgets it. */
void vdm_DatasetClearPtr(vdm_Dataset* p, void (*release)(void*));
void vdm_DatasetSetLibPtr(vdm_Dataset* p, void* ptr);
void vdm_DatasetGetLibPtr(vdm_Dataset* p, void** ptr);
void vdm_DatasetClearLibPtr(vdm_Dataset* p, void (*release)(void*));

/* The header record: int32 tag 444, int32 n = name length + 1, the name with
 * its zero, int64 record length, int32 rows, columns, storage type; machine
 * byte order, no padding. */
void vdm_DatasetStreamNum(vdm_Dataset* p, int* size);
void vdm_DatasetStreamSave(vdm_Dataset* p, void* block);
/* Reads at most VDM_DATASET_STREAM_MAX bytes of block. */
void vdm_DatasetStreamLoad(vdm_Dataset* p, const void* block);

/* Definition and kind of src, and copies of its attributes appended behind
 * p's own; user integers and pointers are not copied. Onto itself nothing. */
void vdm_DatasetCopy(vdm_Dataset* p, vdm_Dataset* src);
/* To the kit print stream. */
void vdm_DatasetPrint(vdm_Dataset* p);

#ifdef __cplusplus
}
#endif
