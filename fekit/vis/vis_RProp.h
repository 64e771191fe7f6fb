#ifndef VIS_RPROP_H
#define VIS_RPROP_H
/* vis_RProp: a result request. It names one result of a solver file: the
   entity it lives on (parent type 1 node, 2 element edge, 3 element face,
   4 element, 10 degree of freedom, 13 particle, 14 mode, 15 panel, 0 no
   entity; child type 0 none, 1 node of the parent, 12 integration point),
   the result type (a dataset root 0..185, -1 unset), up to four component
   qualifiers and a free qualifier text, the history flag, the complex code
   and three ids, together with the dataset name that carries all of them.
   Beside these it holds 31 typed values (0 "LoadFactor" ... 30 "Label1";
   data type 1 integer, 2 real kept as double, 3 character of 81 bytes).

   The dataset name: vis_RPropSetDatasetName stores a name and parses it
   into the fields; once a field of the name changes afterwards,
   vis_RPropGetDatasetName builds the name from the fields on every call
   (the stored name, shown by the listing, stays the one last given).

   Failures store their code (vis_RPropError reads and clears it) and
   report under the function's name; the failing call changes nothing.
   Reads of an unset value leave the caller's buffer alone. vis_RPropEnd
   (NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_RProp vis_RProp;

#define VIS_RPROP_MAXQUA 4

/* NULL after reporting "Creation Failure" (code 4) under "RProp". */
vis_RProp* vis_RPropBegin(void);
void vis_RPropEnd(vis_RProp* p);
int vis_RPropError(vis_RProp* p);

/* Parent and child type (code 2 "parenttype= %d, childtype= %d" for others);
   starts the values afresh and empties the dataset name. */
void vis_RPropDef(vis_RProp* p, int parenttype, int childtype);
void vis_RPropGetDef(vis_RProp* p, int* parenttype, int* childtype);
/* Result type 0..185 (code 2 "type= %d"). */
void vis_RPropSetType(vis_RProp* p, int type);
void vis_RPropGetType(vis_RProp* p, int* type);
void vis_RPropSetIds(vis_RProp* p, int id1, int id2, int id3);
void vis_RPropGetIds(vis_RProp* p, int* id1, int* id2, int* id3);
void vis_RPropSetHist(vis_RProp* p, int hist);
void vis_RPropGetHist(vis_RProp* p, int* hist);
void vis_RPropSetCplx(vis_RProp* p, int cplx);
void vis_RPropGetCplx(vis_RProp* p, int* cplx);
/* nqua 0..4 component rows (-1 none); cqua at most 255 characters, NULL
   keeps the old one. Others: code 1 "nqua= %d" or "cqua too long". */
void vis_RPropSetQual(vis_RProp* p, int nqua, const int* iqua, const char* cqua);
/* cqua needs 256 bytes. */
void vis_RPropGetQual(vis_RProp* p, int* nqua, int* iqua, char* cqua);
void vis_RPropSetMode(vis_RProp* p, int mode);
void vis_RPropGetMode(vis_RProp* p, int* mode);
void vis_RPropSetAnalysis(vis_RProp* p, int analysis);
void vis_RPropGetAnalysis(vis_RProp* p, int* analysis);
void vis_RPropSetSolution(vis_RProp* p, int solution);
void vis_RPropGetSolution(vis_RProp* p, int* solution);
/* At most 255 characters and at most four components (code 1 "Dataset name
   too long" or "nqua= %d"). */
void vis_RPropSetDatasetName(vis_RProp* p, const char* name);
/* name needs 256 bytes. */
void vis_RPropGetDatasetName(vis_RProp* p, char* name);
void vis_RPropSetDatasetIndex(vis_RProp* p, int index);
void vis_RPropGetDatasetIndex(vis_RProp* p, int* index);
/* At most 80 characters are kept. */
void vis_RPropSetName(vis_RProp* p, const char* name);
void vis_RPropGetName(vis_RProp* p, char* name);
void vis_RPropCopy(vis_RProp* p, vis_RProp* from);
void vis_RPropPrint(vis_RProp* p);

/* Typed values 0..30 (code 2 "type= %d"); a setter or getter of another
   data type fails with code 8 "Improper data type, type= %d". */
void vis_RPropSetValuei(vis_RProp* p, int type, int value);
void vis_RPropSetValueiv(vis_RProp* p, int type, const int* values);
void vis_RPropSetValuef(vis_RProp* p, int type, float value);
void vis_RPropSetValuefv(vis_RProp* p, int type, const float* values);
void vis_RPropSetValued(vis_RProp* p, int type, double value);
void vis_RPropSetValuedv(vis_RProp* p, int type, const double* values);
void vis_RPropSetValuec(vis_RProp* p, int type, const char* text);
void vis_RPropUnsetValue(vis_RProp* p, int type);
void vis_RPropValueFlag(vis_RProp* p, int type, int* flag);
void vis_RPropValueParams(vis_RProp* p, int type, int* length, int* datatype);
void vis_RPropValueName(vis_RProp* p, int type, char* name);
void vis_RPropValueInteger(vis_RProp* p, int type, int* values);
void vis_RPropValueFloat(vis_RProp* p, int type, float* values);
void vis_RPropValueDouble(vis_RProp* p, int type, double* values);
void vis_RPropValueString(vis_RProp* p, int type, char* text);
/* The set value types in ascending order (types holds 31). */
void vis_RPropValueTypes(vis_RProp* p, int* num, int* types);

#ifdef __cplusplus
}
#endif

#endif
