#pragma once
/* vdm_ConnOrder: converts element node lists (and per-node values) between a
 * solver file's node order and the kit's. One converter per file library; the
 * library type given to vdm_ConnOrderSetLibType selects the group of read-only
 * tables, one per element shape 0-7 and variant 0-6; entry i of a table is the
 * position in the file's list of the kit's node i. A new converter converts every
 * shape and variant as identity. Types of a second group replace only the tables
 * that group defines.
 *
 * Element records come from files, so every ordering function validates its
 * arguments before touching an array and returns a status: SYS_ERROR_NONE (0)
 * after converting; SYS_ERROR_ENUM for a shape outside 0-7 or a variant outside
 * 0-6; SYS_ERROR_VALUE for a count below 0, above 64 or above the table's length,
 * a negative ncomp, a table entry that does not fit an in-place list, or a partial
 * element of more than 20 nodes. On a status other than 0 nothing is written. The
 * converter reports nothing itself: the reader reports the status.
 *
 * Begin returns NULL when memory runs out (nothing is reported); End(NULL) does
 * nothing; Error returns 0 (no operation sets an error code). */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ConnOrder vdm_ConnOrder;

vdm_ConnOrder* vdm_ConnOrderBegin(void);
void vdm_ConnOrderEnd(vdm_ConnOrder* co);
int vdm_ConnOrderError(vdm_ConnOrder* co);
void vdm_ConnOrderSetLibType(vdm_ConnOrder* co, int libtype);

/* The first n entries of the table of (shape, variant). */
int vdm_ConnOrderGetMap(vdm_ConnOrder* co, int n, int shape, int variant, int* map);
/* File to kit order: dst[i] = src[table[i]] (shape 0: a plain copy). src must
 * hold the file's whole record. */
int vdm_ConnOrderConvert(vdm_ConnOrder* co, int n, int shape, int variant, const int* src,
                         int* dst);
/* Kit to file order: dst[table[i]] = src[i] (shape 0: a plain copy). */
int vdm_ConnOrderConvertBack(vdm_ConnOrder* co, int n, int shape, int variant, const int* src,
                             int* dst);
/* File to kit order in place; identity tables and shape 0 leave the values. */
int vdm_ConnOrderPermute(vdm_ConnOrder* co, int n, int shape, int variant, int* values);
/* Blocks of ncomp values per node, file to kit order (shape 0 keeps the order). */
int vdm_ConnOrderConvertData(vdm_ConnOrder* co, int n, int shape, int variant, int ncomp,
                             const float* src, float* dst);
int vdm_ConnOrderConvertDatadv(vdm_ConnOrder* co, int n, int shape, int variant, int ncomp,
                               const double* src, double* dst);
/* Blocks of ncomp doubles, kit to file order. */
int vdm_ConnOrderConvertBackDatadv(vdm_ConnOrder* co, int n, int shape, int variant, int ncomp,
                                   const double* src, double* dst);
/* Blocks of a quadratic element whose file record leaves out the mid-edge nodes
 * of the edges flagged in the high bits of maxj (bit 16 + e: edge e has none); src
 * holds the present blocks in file order, dst receives them in kit order. n is not
 * used. */
int vdm_ConnOrderConvertPartial(vdm_ConnOrder* co, int n, int shape, int maxj, int variant,
                                int ncomp, const float* src, float* dst);

#ifdef __cplusplus
}
#endif
