#pragma once
/* vis_NASFwt: the NASTRAN numbering of element faces and edges beside the
 * kit's own. The NASTRAN model writer uses it for heat-transfer surfaces and
 * face loads; the NASTRAN readers use it to turn a NASTRAN side number back
 * into a kit face or edge and to read that face's nodes in NASTRAN order.
 *
 * Shapes are the kit's (1 line, 2 triangle, 3 quadrilateral, 4 tetrahedron,
 * 5 pyramid, 6 wedge, 7 hexahedron); face and edge numbers are 1-based, node
 * positions 0-based in the element's node list. Stateless; nothing is
 * reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* For the solid shapes 4..7: the NASTRAN side number of each kit face 1..6
 * (0 no such face), then per shape and kit face the 1-based position in the
 * kit's face node list of the node NASTRAN puts k-th (corners first). */
extern const int vis_NASFwtSideTable[4][6];
extern const int vis_NASFwtFaceNodeTable[4][6][8];

/* The kit edge (entity type 2) or face (3) of NASTRAN side `side` of an
 * element of kit element type `feature` (1 solid or 2D continuum): lines
 * edge 1; triangles and quadrilaterals of feature 1 edge `side`, of any other
 * feature face 1 for side 1 and edge side - 1 above; solids the face whose
 * side number matches. A side no face carries leaves *number as the caller
 * set it; the type is face then. */
void vis_NASFwtSideEnt(int feature, int shape, int side, int* number, int* enttype);

/* The nodes of edge or face `number` (entity type 2 edge, otherwise face) of
 * an element of (shape, maxi, maxj) in NASTRAN order: their count, their
 * positions (the array holds the entity's node count, at most 8 for solid
 * faces), the entity's shape and order, and for solid faces with absent
 * mid-edge nodes the flags (bit 16 + k) of the NASTRAN edges k without one.
 * An entity the shape does not have gives count 0. */
void vis_NASFwtEntNodes(int shape, int maxi, int maxj, int enttype, int number, int* count,
                        int* pos, int* eshape, int* eorder, int* mask);

#ifdef __cplusplus
}
#endif
