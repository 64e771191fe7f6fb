#pragma once
/* vdm_TecplotColMap: which variable of a Tecplot file feeds which component
 * of a result dataset, with the dataset's data type, kind (3000 node result,
 * 2000 element result) and step. Attached to the dataset by the Tecplot
 * library and freed with the dataset pointers when it closes. Components
 * are 1 to 9; others are ignored. Nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

#define VDM_TECPLOT_MAXCOMP 9

typedef struct vdm_TecplotColMap vdm_TecplotColMap;

/* A zeroed record; NULL when memory runs out. */
vdm_TecplotColMap* vdm_TecplotColMapBegin(void);
void vdm_TecplotColMapEnd(vdm_TecplotColMap* map);
/* No component set; the data type and kind. */
void vdm_TecplotColMapDef(vdm_TecplotColMap* map, int type, int kind);
/* The variable (1-based) of the 1-based component; the component count
 * rises to it. */
void vdm_TecplotColMapSetColumn(vdm_TecplotColMap* map, int component, int variable);
void vdm_TecplotColMapSetStep(vdm_TecplotColMap* map, int step);
void vdm_TecplotColMapGetStep(vdm_TecplotColMap* map, int* step);
/* variables holds VDM_TECPLOT_MAXCOMP entries (0 where none is set). */
void vdm_TecplotColMapInq(vdm_TecplotColMap* map, int* variables, int* ncomp, int* type, int* kind);

#ifdef __cplusplus
}
#endif
