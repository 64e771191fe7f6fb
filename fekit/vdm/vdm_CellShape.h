#pragma once
/* Cell shapes of face-described cells. The reader gives every face to the
 * cells on its sides (vdm_CellAddFace), classifies all cells once the faces
 * are in (vdm_CellClassify) and asks each cell's result (vdm_CellInq).
 *
 * The caller owns two zeroed arrays for ncell cells: node slots, 20 ints per
 * cell (the nodes of its first five faces), and records, 8 bytes per cell
 * (face node counts in bytes 0..5, the state in byte 6, the distinct node
 * count in byte 7; for states 8 and 9 bytes 0..3 hold a 32-bit value). Cell
 * numbers are 1-based. After classification the state is the shape code 2
 * to 7 with value 0, 8 for a polygon with its edge count plus 1, or 9 for a
 * general polyhedron with the length of its face stream (the sum over its
 * faces of node count + 1). Nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vdm_CellAddFace(int* slots, unsigned char* records, int cell, int m, const int* nodes);
void vdm_CellClassify(int* slots, unsigned char* records, int ncell);
void vdm_CellInq(const unsigned char* records, int cell, int* state, int* value);

#ifdef __cplusplus
}
#endif
