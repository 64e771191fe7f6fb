#pragma once
/* vis_D3DFwt: the LS-DYNA keyword-deck writer (file type 25) and the shape
 * rule it shares with the kit's d3plot library, so that an element read back
 * has the shape and node order the writer gives it.
 *
 * vis_D3DFwtWriteModel writes a model as a keyword deck (text mode): title,
 * coordinate systems, nodes, solid, shell, beam and mass elements (plane and
 * axisymmetric elements of the plane z = 0 as shells of their section form,
 * rods and lines as trusses, quadratic elements other than ten-node
 * tetrahedra by their corners, with a notice), a part and section per
 * element property and form, an elastic material per isotropic material,
 * the constraints of the first solution property's restraint case and the
 * face pressures of its first load case with one load curve. Every part,
 * section and material the deck names it defines: neutral ones, marked as
 * made up and counted in a notice, where the model gives none; elements no
 * card holds are counted in notices. The outcome is read with Error: 6
 * "path= %s" when the file cannot be opened, 5 "GridFun" when the model has
 * no grid function (the file stays empty), 8 "Nothing to write: ..." when
 * the model has elements and none a card holds (nothing is opened).
 * Titles and part names go in as one line without control characters and
 * without a leading '*' or '$', so that no model text becomes a keyword or
 * comment line.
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

struct vis_Model;
typedef struct vis_D3DFwt vis_D3DFwt;

/* NULL when memory runs out (Construct reported "Creation Failure"). */
vis_D3DFwt* vis_D3DFwtBegin(void);
void vis_D3DFwtConstruct(vis_D3DFwt* p);
void vis_D3DFwtDestruct(vis_D3DFwt* p);
void vis_D3DFwtEnd(vis_D3DFwt* p);
int vis_D3DFwtError(vis_D3DFwt* p);
void vis_D3DFwtWriteModel(vis_D3DFwt* p, struct vis_Model* model, const char* path);

void vis_D3DFwtElemShape(int elemclass, int* shape, int* nodes);
void vis_D3DFwtElemNodeData(int shape, int count, int k, const int* src, int* dst);

#ifdef __cplusplus
}
#endif
