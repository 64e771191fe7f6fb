#pragma once
/* vis_D3DFwt: the shape rule of the LS-DYNA keyword writer, which the kit's
 * d3plot library shares so that an element read back has the shape and node
 * order the writer gives it. Only the two services are here; the keyword
 * deck writer itself is not part of this build yet.
 *
 * vis_D3DFwtElemShape turns the degenerate connectivity of an LS-DYNA
 * element (class 0 solid and 1 thick shell: 8 node numbers; class 2 shell:
 * 4 corners and 3 midside entries, 0 when absent) into a kit shape code and
 * rewrites the list in place: solids and thick shells with nodes 5 to 8
 * equal to node 4 are tetrahedra (4), with 5 = 6 and 7 = 8 wedges (6) on
 * nodes 4, 3, 7, 1, 2, 5, else hexahedra (7); a shell with nodes 3 and 4
 * equal is a triangle (2), its midside nodes moved up behind the corners,
 * else a quadrilateral (3). Any other class leaves shape and list as they
 * are.
 *
 * vis_D3DFwtElemNodeData copies k 32-bit values per node for count nodes;
 * for a wedge (shape 6) the six blocks follow the wedge's node order. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_D3DFwtElemShape(int elemclass, int* shape, int* nodes);
void vis_D3DFwtElemNodeData(int shape, int count, int k, const int* src, int* dst);

#ifdef __cplusplus
}
#endif
