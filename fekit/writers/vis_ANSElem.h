#pragma once
/* vis_ANSElem: the ANSYS element-type catalogue and the translation between
 * ANSYS element types and kit elements, shared by the ANSYS writer and the
 * kit's ANSYS readers. Plain functions over constant tables: no state, no
 * allocation, safe on any thread.
 *
 * An element type is a catalogue row number 1 ... 300 (the ANSYS routine
 * number). A KEYOPT array holds 13 ints, entry k being KEYOPT(k) (entry 0
 * unused); a NULL array counts as all zero. Kit codes: shapes 0 point ...
 * 7 hexahedron, orders maxi/maxj/maxk as vis_Shape, features 1 solid ...
 * 15 superelement, planar kinds 0 none, 1 plane strain, 2 plane stress,
 * 3 axisymmetric.
 *
 * A degenerate form (1 ... 12) is a kit topology written as an ANSYS element
 * of another shape by repeating nodes; form 0 keeps the element's own list.
 *
 * Numbers come from files, so every lookup checks its range: a type outside
 * 1 ... 300 answers the empty row (name "", a one-node point, feature 0, no
 * flags), a form outside 0 ... 12 is taken as form 0, a face outside the
 * tables gives face 0 (and 0 face nodes), and no function writes more than 32
 * entries into a node list. A topology rule that would give more than 32
 * nodes (types 272 and 273 with a large KEYOPT(2)) answers the one-node point
 * too. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_EProp vis_EProp;

#define VIS_ANSELEM_MAXTYPE 300
#define VIS_ANSELEM_MAXNODE 32
#define VIS_ANSELEM_NUMFORM 12
#define VIS_ANSELEM_KEYOPTS 13

/* ---- Catalogue ---- */

void vis_ANSElemTypeMax(int* n);
/* Exact, case-sensitive; 0 when no row has the name. */
void vis_ANSElemTypeFind(const char* name, int* type);
/* The buffer holds 9 characters. */
void vis_ANSElemTypeName(int type, char* name);
/* code > 0 selects a generic topology (1 2-node line, 2 3-node line,
 * 6 3-node triangle, 7 4-node quadrilateral, 8 6-node triangle,
 * 9 8-node quadrilateral, other codes a point); otherwise the row's native
 * form. Then the KEYOPT rules of the type apply; flag is 1 where the KEYOPT
 * gives the element an extra node after its face nodes (SURF151 and SURF152
 * with KEYOPT(5) = 1, the space node), and for SURF156's line forms, else 0. */
void vis_ANSElemTypeTopology(int type, const int* keyopt, int code, int* shape, int* maxi,
                             int* maxj, int* maxk, int* nodes, int* flag);
void vis_ANSElemTypeFeature(int type, const int* keyopt, int* feature);
void vis_ANSElemTypeSubFeature(int type, const int* keyopt, int* sub);
void vis_ANSElemTypePlanar(int type, const int* keyopt, int* planar);
/* The element coordinate-system code the kit stores (0, -9 or -17). */
void vis_ANSElemTypeSystem(int type, const int* keyopt, int* sys);
void vis_ANSElemTypeDof(int type, int* structural, int* thermal, int* electric, int* magnetic,
                        int* fluid);
/* 1 for types whose element results a reader passes over. */
void vis_ANSElemTypeSkip(int type, int* skip);

/* ---- Degenerate forms ---- */

/* order holds 32 entries; form 0 gives the identity over 32. */
void vis_ANSElemFormOrder(int form, int* n, int* order);
/* Form 0 gives shape -1 and zero orders. */
void vis_ANSElemFormTopology(int form, int* shape, int* maxi, int* maxj, int* maxk);
void vis_ANSElemFormTarget(int form, int* shape, int* nodes);
/* 0 when the shape is the type's own, else the first form of this kit
 * topology, else 0. */
void vis_ANSElemFormFind(int shape, int maxi, int maxj, int maxk, int type, int* form);

/* ---- Reordering: dir 1 kit to ANSYS, dir 0 back ---- */

/* With a form n becomes the form's ANSYS node count; without one the n
 * entries (at most 32) are copied. A kit node at several ANSYS positions takes
 * the first one's value on the way back. */
void vis_ANSElemMapNodes(int dir, int form, int* n, int* ansys, int* kit);
void vis_ANSElemMapFloats(int dir, int form, int* n, int m, float* ansys, float* kit);
void vis_ANSElemMapDoubles(int dir, int form, int* n, int m, double* ansys, double* kit);
/* m floats per node from ANSYS order into kit order, leaving out absent
 * midside positions (j >= first with bit j - first + 16 of mask set) and
 * repeated nodes (the first occurrence wins). */
void vis_ANSElemGatherFloats(int form, int first, int mask, int n, int m, const float* ansys,
                             float* kit);
/* Tidies a node list read from a file (see the implementation notes). */
void vis_ANSElemNodeCheck(int shape, int n, int* nodes, int* maxi, int* count);
/* Packs the present midside nodes of a quadratic element behind its corners
 * and marks the absent ones in bits 16 and up of maxj. */
void vis_ANSElemMidsideMask(int shape, int* count, int* maxi, int* maxj, int* nodes);

/* ---- Faces ---- */

/* dir 0: ANSYS face number to the kit's kind (2 edge, 3 face) and number;
 * dir 1 the reverse. */
/* The kit-to-ANSYS face row of a kit shape for kit face or edge 1 ... 6 (0
 * outside); exceptions non-zero takes a triangle's edges (kind 2) and a
 * tetrahedron's faces (kind 3) by their own rows, as elements without a
 * degenerate form number them. */
void vis_ANSElemKitFaceNumber(int shape, int kind, int exceptions, int kitface, int* ansysface);
void vis_ANSElemFaceMap(int dir, int type, int form, int* ansysface, int* kind, int* kitface);
/* perm holds 32 entries: ANSYS face node i is kit face node perm[i]. */
void vis_ANSElemFaceNodes(int type, int form, int kind, int face, int* n, int* perm);
void vis_ANSElemFaceDoubles(int dir, int type, int form, int kind, int face, int m, double* ansys,
                            double* kit);

/* ---- Element type choice ---- */

/* physics 1 structural, 2 thermal; property may be NULL. name holds 9
 * characters ("" without a type), keyopt 13 entries (cleared first). */
void vis_ANSElemTypeChoose(int physics, int feature, int sub, int planar, int shape, int maxi,
                           vis_EProp* property, char* name, int* type, int* keyopt);

/* The mixed displacement-pressure form (KEYOPT(6) = 1) for an element of a hybrid
 * formulation: set in keyopt for the structural continuum types that have it (182, 183,
 * 185, 186, 187); 0 and keyopt untouched for any other type. */
int vis_ANSElemMixedForm(int type, int* keyopt);

#ifdef __cplusplus
}
#endif
