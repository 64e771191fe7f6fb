#pragma once
/* vdm_ABALocator: the catalogue entry of one dataset of the Abaqus result
 * library - where and how its values are fetched. Nine values (the second a
 * 64-bit file position), a mode, an ordered component list (a name of up to
 * 255 characters and three integers each), a pair of range indices, an entity
 * group and six contact flags. The record interprets none of its values.
 *
 * Adding a component whose name begins with one of the contact output groups
 * "COPEN", "CPRESS", "CSHEAR1", "CSHEAR2", "CSLIP1", "CSLIP2" first adds an
 * entry with the bare group name, once per record and group.
 *
 * The group is not owned: vdm_ABALocatorEnd leaves it alone. */

#include <stdint.h>

#include "vis/vis_Group.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ABALocator vdm_ABALocator;

/* An empty record with room for 6 components; NULL when memory runs out. */
vdm_ABALocator* vdm_ABALocatorBegin(void);
void vdm_ABALocatorEnd(vdm_ABALocator* p);
void vdm_ABALocatorDef(vdm_ABALocator* p, int v1, int64_t v2, int v3, int v4, int v5, int v6,
                       int v7, int v8, int v9);
void vdm_ABALocatorInq(vdm_ABALocator* p, int* v1, int64_t* v2, int* v3, int* v4, int* v5, int* v6,
                       int* v7, int* v8, int* v9);
void vdm_ABALocatorSetMode(vdm_ABALocator* p, int mode);
void vdm_ABALocatorGetMode(vdm_ABALocator* p, int* mode);
void vdm_ABALocatorAddComp(vdm_ABALocator* p, const char* name, int a, int b, int c);
void vdm_ABALocatorGetNumComp(vdm_ABALocator* p, int* num);
/* Entry index 1..count into name (at least 256 bytes); an index outside that
 * range gives an empty name and zeros. */
void vdm_ABALocatorGetComp(vdm_ABALocator* p, int index, char* name, int* a, int* b, int* c);
void vdm_ABALocatorSetRange(vdm_ABALocator* p, const int range[2]);
void vdm_ABALocatorGetRange(vdm_ABALocator* p, int range[2]);
void vdm_ABALocatorSetGroup(vdm_ABALocator* p, vis_Group* group);
void vdm_ABALocatorGetGroup(vdm_ABALocator* p, vis_Group** group);
/* Fills the fresh record p from src with value 3 replaced by v3; the
 * components go through the contact rule again, a group is copied. */
void vdm_ABALocatorCopy(vdm_ABALocator* p, int v3, vdm_ABALocator* src);

#ifdef __cplusplus
}
#endif
