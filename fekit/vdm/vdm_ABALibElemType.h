#pragma once
/* The Abaqus element type table: 215 type names with the kit's description
 * of each - shape and orders as vis_ShapeNumNode takes them, element class,
 * subtype, plane code, node-order variant for vdm_ConnOrderConvert,
 * element-system code and analysis class. The last row, 214, is UNKNOWN. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ABAElemType {
  const char* name;
  int shape, maxi, maxj, maxk;
  int elemclass, subtype, plane, variant, system, analysis;
} vdm_ABAElemType;

#define VDM_ABA_NUMELEMTYPE 215

extern const vdm_ABAElemType vdm_ABALibElemTypes[VDM_ABA_NUMELEMTYPE];

/* The first row, in row order, whose name begins the given type name (8
 * characters as read, or fewer and terminated); row 214 when none does. */
int vdm_ABALibElemTypeFind(const char* name);

/* The type name of a kit element description, blank-padded to 8 characters
 * and terminated after the eighth (name holds 9), and the row's node-order
 * variant; "UNKNOWN " and -1 when no row matches. */
void vdm_ABALibElemTypeName(int shape, int maxi, int maxj, int maxk, int analysis, int elemclass,
                            int plane, char* name, int* variant);

#ifdef __cplusplus
}
#endif
