#pragma once
/* Companion datasets that results share: index datasets (the entities a
 * history or a compact result covers), step and abscissa tables of
 * histories. Each definer keeps a dictionary from companion name to the
 * content already written, gives back the name of an equal content, and
 * otherwise numbers a new companion with a running counter (incremented).
 * With a library the new companion's header is added to its directory;
 * without one only the name and the bookkeeping are made. The dictionary
 * holds copies the caller ends (vis_IdTranEnd, vsy_IntVecEnd,
 * vsy_DblVecEnd). Names are written into caller buffers of 256 bytes.
 * Nothing here reports errors of its own. */

#include "vdm/vdm_Library.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_IntVec vsy_IntVec;
typedef struct vsy_DblVec vsy_DblVec;
typedef struct vis_IdTran vis_IdTran;
typedef struct vsy_CVect vsy_CVect;
typedef struct vis_Group vis_Group;

/* enttype 1 node, 2 element edge, 3 element face, 4 element, 14 mode, 15
 * panel: "INDX.NODE.T:%d", "INDX.ELEM.EDGE.T:%d", "INDX.ELEM.FACE.T:%d",
 * "INDX.ELEM.T:%d", "INDX.MODE.T:%d", "INDX.PANEL.T:%d"; other types make no
 * name (""). Only entries of the same entity kind are compared. */
void vdm_LibraryDefIndex(vdm_Library* library, vsy_Dictionary* dictionary, int enttype,
                         int* counter, vis_IdTran* idtran, char* name);
/* "HIST.STEP.T:%d". */
void vdm_LibraryDefHistStep(vdm_Library* library, vsy_Dictionary* dictionary, int* counter,
                            vsy_IntVec* steps, char* name);
/* type 1 time, 2 frequency, 3 load factor, 4 eigenvalue, 7 complex
 * eigenvalue (pairs), 8 arc length; other types do nothing. */
void vdm_LibraryDefHistory(vdm_Library* library, vsy_Dictionary* dictionary, int type, int* counter,
                           vsy_DblVec* values, char* name);

/* "ELEM.SECT.E:%d", or "ELEM.SECT.E:%d:%d" with m non-zero: k entities of
 * packed section codes (idtran). A copy of group, when both are given, is
 * kept in groupdictionary under the same name. */
void vdm_LibraryDefElemSect(vdm_Library* library, vsy_Dictionary* dictionary, int k, int m,
                            int* counter, vis_IdTran* idtran, char* name,
                            vsy_Dictionary* groupdictionary, vis_Group* group);
/* "ELEM.LAYS.T:%d": each element's list of layers; made 1 when a name was
 * given (new or reused), 0 for empty layers. */
void vdm_LibraryDefElemLays(vdm_Library* library, vsy_Dictionary* dictionary, int* counter,
                            vsy_CVect* layers, char* name, int* made);
/* "ENT.DOF.T:%d" or "ENT.DOF.T:%d:%d": k pairs of entity and dof. */
void vdm_LibraryDefEntDof(vdm_Library* library, vsy_Dictionary* dictionary, int k, int m,
                          int* counter, vis_IdTran* idtran, char* name);
/* "COMP.N:%d" (nodal), "COMP.EN:%d" (elemnode) or "COMP.E:%d", with
 * "Link.Index" indexname. */
void vdm_LibraryDefComp(vdm_Library* library, vsy_Dictionary* dictionary, int nodal, int elemnode,
                        int64_t lrec, int nrow, int ncol, const char* indexname, int* counter,
                        vsy_IntVec* content, char* name);

/* Every "INDX.*.T:*" and "SET.*.T:*" dataset as an id table of its columns
 * (entity types from the kind words of the name; a name without one is
 * skipped), stored under its name; count receives the number stored. */
void vdm_DataFunGatherIndex(vdm_DataFun* df, vdm_Library* library, vsy_Dictionary* dictionary,
                            int* count);
/* Every "HIST.STEP.T:*" dataset as an int vector. */
void vdm_DataFunGatherSteps(vdm_DataFun* df, vdm_Library* library, vsy_Dictionary* dictionary,
                            int* count);
/* Every "HIST.TIME.T:*" (type 1), "HIST.FREQUENCY.T:*" (2),
 * "HIST.LOADFACTOR.T:*" (3) or "HIST.EIGENVALUE.T:*" (4, 5) dataset as a
 * double vector of its columns. */
void vdm_DataFunGatherHistory(vdm_DataFun* df, vdm_Library* library, vsy_Dictionary* dictionary,
                              int type, int* count);

/* The contents of a companion from its definer's dictionaries (index
 * tables, step lists, value lists, in that order; any may be NULL) into
 * data by the dataset's kind: 1 when the dictionaries hold it, else 0. */
int vdm_LibraryReadCompanion(vsy_Dictionary* const dictionaries[3], vdm_Dataset* ds, int kind,
                             void* data);
/* Ends the copies the three dictionaries hold, empties them and sets the
 * counters to 0. */
void vdm_LibraryClearCompanions(vsy_Dictionary* const dictionaries[3], int counters[3]);

/* The dictionary's id table named by "Link.Index" and its entry count; NULL
 * and the dataset's column count without that attribute. */
void vdm_DatasetGetLinkIndex(vdm_Dataset* dataset, vsy_Dictionary* dictionary, int* count,
                             vis_IdTran** idtran);

/* The id table (and, with groupdictionary, the group) named by the
 * dataset's "Link.Section"; layout 0, 2 or 3 for element, element-node and
 * integration-point datasets. Without that attribute, or a name the
 * dictionaries do not hold, idtran and group are NULL. */
void vdm_DatasetGetLinkSection(vdm_Dataset* dataset, vsy_Dictionary* dictionary, int* layout,
                               vis_IdTran** idtran, vsy_Dictionary* groupdictionary,
                               vis_Group** group);

/* Section points of layered elements. A layout names the points of one
 * layer: 2 (7, 8), 3 (7, 1, 8), 5 (7, 1), 6 (1, 8), 11 (7, 9, 1, 10, 8), any
 * other code c the single point c. Add appends to entity's list in codes one
 * packed code (point in the top 8 bits, layer in the low 24) per point of
 * the layout. Pack turns the lists of entities 1..n into one packed value
 * each in idtran (layout in the top 8 bits, number of points in the low
 * 24; 0 for an empty list); a list whose layers do not repeat the points of
 * its first layer gives its plain count and sets irregular to 1. */
void vdm_SectionPointsAdd(vsy_CVect* codes, int entity, int layout, int layer);
void vdm_SectionPointsPack(vsy_CVect* codes, int n, vis_IdTran* idtran, int* irregular);

#ifdef __cplusplus
}
#endif
