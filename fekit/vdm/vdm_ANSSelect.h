#pragma once
/* vdm_ANSSelect: the node and element selection commands NSEL and ESEL of
 * ANSYS input, shared by the input-deck library and the result library's
 * companion-file reader so that both build the same selections (and so the
 * same components from CM).
 *
 * A selection is a vis_Group over the entity indices 1..total. Types:
 * "ALL" selects every entity, "NONE" none, "INVE" the complement over every
 * entity, "STAT" changes nothing; S replaces the selection by the items, R
 * keeps the selected entities among the items (reselect), A adds and U
 * removes them. Items: the entity kind's own ("NODE", "ELEM"; an empty item
 * means it) by number range first..last step, or by a component (entity
 * indices, taken as they stand) when first is 0; for elements "MAT" and
 * "TYPE" by the element association 1 or 8 in that range. Numbers the id
 * table does not know are passed over. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Connect vis_Connect;
typedef struct vis_Group vis_Group;
typedef struct vis_IdTran vis_IdTran;

/* Result codes of vdm_ANSSelectApply. */
#define VDM_ANSSELECT_DONE 0
#define VDM_ANSSELECT_NOENTITIES 1 /* total is 0 */
#define VDM_ANSSELECT_BADTYPE 2    /* not a selection type */
#define VDM_ANSSELECT_BADITEM 3    /* an item other than the kind's, MAT or TYPE */
#define VDM_ANSSELECT_NOCOMP 4     /* the component is not known */
#define VDM_ANSSELECT_MEMORY 5

/* The fields of one NSEL or ESEL command: type and item in upper case,
 * first (VMIN), last (VMAX, 0 means first), step (VINC, 0 means 1) and the
 * component name (field 4 as text, used when first is 0). */
typedef struct vdm_ANSSelectCmd {
  const char* type;
  const char* item;
  long long first, last, step;
  const char* comp;
} vdm_ANSSelectCmd;

/* The component of that name of nodes (nodes 1) or elements; NULL when the
 * caller has none. */
typedef vis_IdTran* (*vdm_ANSSelectFindFn)(void* data, int nodes, const char* name);

/* Sets the entities of ids (index -> number, count entries) numbered
 * first, first + step, ... <= last in group. */
void vdm_ANSSelectRange(vis_Group* group, vis_IdTran* ids, int count, long long first,
                        long long last, long long step);

/* One command on group (defined over total entities of enttype 1 nodes or
 * 4 elements); connect gives the element associations for MAT and TYPE. */
int vdm_ANSSelectApply(const vdm_ANSSelectCmd* cmd, vis_Group* group, vis_IdTran* ids, int total,
                       int enttype, vis_Connect* connect, vdm_ANSSelectFindFn find, void* data);

#ifdef __cplusplus
}
#endif
