#pragma once
/* vdm_NASFilDeferred: element data a NASTRAN reader can only finish once
 * the model is complete (shell corner thicknesses and offsets, bar and bush
 * offsets, orientation vectors, material orientations). While reading, the
 * add helpers append records to lists of the library (a vsy_Concat each,
 * made on the first record through the list pointer; the library ends it);
 * once every element and coordinate system exists the apply helpers turn
 * the records into global form; the read helpers then answer the model
 * datasets THICKNESS.EL (1050), FIBERBOT.EL (1053), FIBERTOP.EL (1054),
 * OFFSET.EL (1055), OFFSET.VEC.EL, ERS.VEC.E and EMT.VEC.E from them, as
 * often as asked, changing nothing.
 *
 * Elements are connectivity indices; csTable maps system ids to
 * vis_CoordSys, propTable property ids to vis_EProp. A record whose element
 * or node the connectivity does not hold is skipped. The add helpers return
 * 0 or SYS_ERROR_MEMORY; nothing is reported. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Concat vsy_Concat;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vis_Connect vis_Connect;

/* Shell: corner thicknesses t (4; one not positive takes t[0]) and the
 * offset. The thickness flag is taken and not used. */
int vdm_NASFil_AddShellThickness(vsy_Concat** list, int elem, int flag, const double t[4],
                                 double offset);
/* AddShellThickness of the elements first .. first + count - 1, all of the
 * same flag, thicknesses and offset: a uniform shell's run in one step. */
int vdm_NASFil_AddShellThicknessRun(vsy_Concat** list, int first, int count, int flag,
                                    const double t[4], double offset);
/* Bar or beam end offsets; nothing when all six numbers are 0. */
int vdm_NASFil_AddBeamOffsets(vsy_Concat** list, int elem, const double wa[3], const double wb[3]);
/* Bush: its offset system cid; with cid -1 the position s along the axis,
 * otherwise the offset of end A in system cid. */
int vdm_NASFil_AddBushOffset(vsy_Concat** list, int elem, int cid, double s,
                             const double ocidOffset[3]);
/* Orientation by node g0 or vector x: a system cid > 0, or neither g0 nor
 * x, only sets the element system (association 4) to cid. Otherwise a
 * record, and for g0 the element system -2 and orientation node g0
 * (association 30). */
int vdm_NASFil_AddOrient(vsy_Concat** list, vis_Connect* connect, int elem, int g0,
                         const double x[3], int cid);
/* Material orientation by system mcid (>= 0) or angle theta (mcid -1). A
 * negative elem names the element by its user id -elem, found at Apply. */
int vdm_NASFil_AddMatOrient(vsy_Concat** list, vis_Connect* connect, int elem, int mcid,
                            double theta);
/* AddMatOrient of an element whose kit type (its "Element Type"
 * association) the caller knows: type, or -1 to read it from the mesh. */
int vdm_NASFil_AddMatOrientOfType(vsy_Concat** list, vis_Connect* connect, int elem, int mcid,
                                  double theta, int type);

/* Offsets to global form: beam ends in their node's displacement system;
 * bushes along their axis (system -1) or from end A's offset in system cid,
 * whose triad is taken at the first node. */
void vdm_NASFil_ApplyOffsets(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* csTable);
/* Orientation vectors to global form: the orientation node's position for
 * an element system -2, else the vector in the first node's displacement
 * system. */
void vdm_NASFil_ApplyOrient(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* csTable);
/* Material orientations: shell angles from the element's first edge to the
 * system's x axis about the element normal (0 when either triad is
 * degenerate), the systems of other elements as associations 13 and 14,
 * the angle into angles[index - 1] when angles is given, and the vector. */
void vdm_NASFil_ApplyMatOrient(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* csTable,
                               float* angles);
/* The material orientation vector of an angle in degrees: 2D continuum
 * elements the in-plane direction, shells (angle, 0, 0), others v as it is. */
void vdm_NASFil_MatOrientVector(vis_Connect* connect, int elem, double angle, double v[3]);

/* kind 1050 thicknesses, 1053 bottom and 1054 top fibre distances, 1055
 * offsets, at every node position of the shells (values as long as the
 * connectivity's element-node list); useProperty takes the thickness of the
 * property rather than the element's. Other entries are left alone. */
void vdm_NASFil_ReadShellValues(vsy_Concat* list, vis_Connect* connect, vsy_HashTable* propTable,
                                int useProperty, int kind, double* values);
/* End A and B offsets, three numbers per element node position. */
void vdm_NASFil_ReadOffsetVectors(vsy_Concat* list, vis_Connect* connect, double* values);
/* Orientation or material orientation vectors, three per element. */
void vdm_NASFil_ReadElemVectors(vsy_Concat* list, vis_Connect* connect, float* values);

/* The four lists of a library (any may be NULL). */
typedef struct vdm_NASFilElemLists {
  vsy_Concat* shells;
  vsy_Concat* offsets;
  vsy_Concat* orients;
  vsy_Concat* matorients;
} vdm_NASFilElemLists;
/* The element data dataset of kind from the lists: 1050 and 1053 to 1055
 * (doubles, type 4), 1052 (type 4), and the per-element forms of 1018 and
 * 1061 (floats, type 2, three per element). 1 when data was filled; 0 for
 * another kind or form, data left alone. */
int vdm_NASFil_ReadElemData(const vdm_NASFilElemLists* lists, vis_Connect* connect,
                            vsy_HashTable* propTable, int useProperty, int kind, int64_t lrec,
                            int type, void* data);

#ifdef __cplusplus
}
#endif
