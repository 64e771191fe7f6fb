#pragma once
/* Dataset names: the grammar that carries a result dataset's meaning, its
 * builder and parser, and the tables behind them.
 *
 *   name  = [ "HIST." ] root [ "." "[" item { "," item } "]" ] { "." marker }
 *           "." entity [ ":" id1 [ ":" id2 [ ":" id3 ] ] ]
 *   marker = "I" | "SEC." section | qualifier
 *
 * Roots 0..185 (-1: not a root), components 0..184, valued qualifiers 0..11,
 * result data types 0..266 (named up to 74). Entity suffixes and their
 * (type, subtype): T (0,0) N (1,0) EE (2,0) EEN (2,1) EF (3,0) EFN (3,1)
 * E (4,0) EL (4,1) EIP (4,12) D (10,0) PCL (13,0) MOD (14,0) PNL (15,0)
 * CPR (2600,0) L (6002,0). Section codes: BOT -1, TOP -2, MID -3, ALL -4,
 * a number its value, 0 none.
 *
 * Nothing here reports errors. Names and texts are at most 255 characters
 * (output buffers hold 256); longer results are cut. Unknown roots give -1,
 * unknown components become user items, unknown suffixes type 0, unreadable
 * ids (no digits, more than 12 digits, beyond the int range) 0. Table
 * lookups outside their range give "" and -1 (values per entity 0). */

#ifdef __cplusplus
extern "C" {
#endif

#define VDM_DATASET_MAXCOMP 5 /* components a parse keeps; further ones stay user items */

void vdm_DatasetBuildName(int hist, int root, int ncomp, const int* comps, const char* usertext,
                          int complexkind, int enttype, int subtype, int id1, int id2, int id3,
                          char* name);
/* comps holds VDM_DATASET_MAXCOMP entries; texts are buffers of 256. */
void vdm_DatasetParseName(const char* name, char* roottext, int* hist, int* root, int* ncomp,
                          int* comps, char* usertext, int* imag, int* section, char* qualtext,
                          int* enttype, int* subtype, int* id1, int* id2, int* id3);
void vdm_DatasetContentsText(int root, int ncomp, const int* comps, const char* usertext,
                             char* text);

void vdm_DatasetBuildQualString(int number, int ivalue, float rvalue, char* text);
void vdm_DatasetParseQualString(const char* text, int flags[12], int kinds[12], int ivalues[12],
                                float rvalues[12]);
void vdm_DatasetQualName(int number, char* name, int* kind);

void vdm_DatasetRootName(int root, char* text);
void vdm_DatasetRootDescription(int root, char* text);
void vdm_DatasetRootShort(int root, int n, char* text);
/* The root's long name without blanks; a long name (blanks counted) past limit keeps
 * limit / words leading characters of each word, the first limit % words words one
 * more, and what a shorter word leaves of its share goes, one character each, to the
 * words after it. root -1 gives an empty text. */
void vdm_ResultNameAbbrev(int root, int limit, char* text);
void vdm_DatasetRootDataType(int root, int* datatype);
void vdm_DatasetRootNumValues(int root, int* n);
void vdm_DatasetRootIndex(const char* text, int* root);
void vdm_DatasetRootIndexShort(const char* text, int* root);
void vdm_DatasetCompName(int comp, char* text);
void vdm_DatasetCompDescription(int comp, char* text);
void vdm_DatasetCompIndex(const char* text, int* comp);
void vdm_DatasetDataTypeName(int datatype, char* text);
void vdm_DatasetDataTypeIndex(const char* text, int* datatype);
/* Values per entity of a result data type; 0 outside 0..266. */
void vdm_DatasetDataTypeNumValues(int datatype, int* n);
/* Label of position k (1-based) of a data type: "x", "xx", "s3" ... */
void vdm_DatasetCompLabel(int datatype, int k, char* text);

void vdm_DatasetBuildNodeNameShort(int root, int n, const char* text, int id1, int id2, int id3,
                                   char* name);
void vdm_DatasetBuildPclNameShort(int root, int n, const char* text, int id1, int id2, int id3,
                                  char* name);
void vdm_DatasetBuildElemNameShort(int root, int n, int section, int nodal, const char* text,
                                   int id1, int id2, int id3, char* name);
void vdm_DatasetBuildCompString(int ncomp, const int* comps, const char* usertext, int imag,
                                char* text);

#ifdef __cplusplus
}
#endif
