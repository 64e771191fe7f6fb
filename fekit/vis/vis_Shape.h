#pragma once
/* vis_Shape: element shapes, node counts, local node numbering, natural
 * coordinates and node-list conversions. Plain stateless functions: no state, no
 * allocation, safe on any thread. Results go through the output pointers.
 *
 * An element is (shape, maxi, maxj, maxk). Shapes: -1 none, 0 point, 1 line,
 * 2 triangle, 3 quadrilateral, 4 tetrahedron, 5 pyramid, 6 wedge, 7 hexahedron,
 * 8 polygon, 9 polyhedron. maxi is the number of nodes along an edge (0 means 2);
 * the low 16 bits of maxj are 0 for the serendipity family, else the Lagrange
 * order of the second direction; bit 16 + e of maxj says that edge e carries no
 * interior nodes; maxk is the third order of solids (layers of extruded
 * serendipity wedges and hexahedra, the apex of serendipity tetrahedra and
 * pyramids). Positions, edge and face numbers are 0-based.
 *
 * Nothing is reported. Orders outside the tables are refused so that no table is
 * read beyond its end: for shapes 1 to 7 maxi must be 0, 2, 3 or 4, the Lagrange
 * order of maxj and maxk at most 4 (and a Lagrange maxi at least 2). A refused
 * element counts 0 nodes, and the numbering and coordinate functions then write
 * counts of 0 and no positions or points. Shape codes outside -1 ... 9 leave the
 * outputs unwritten; edge and face numbers outside the shape give n = 0. */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Counts ---- */

/* Node count of the element, edge flags included. */
void vis_ShapeNumNode(int shape, int maxi, int maxj, int maxk, int* n);
/* Set bits among bits 16 ... 16 + edges - 1 of maxj (0 for shapes 8, 9). */
void vis_ShapeNumEdgeFlag(int shape, int maxj, int* n);
/* Table values for shapes -1 ... 7; count itself for shapes 8 and 9. */
void vis_ShapeNumCorner(int shape, int count, int* n);
void vis_ShapeNumEdge(int shape, int count, int* n);
void vis_ShapeNumFace(int shape, int count, int* n);
/* full = node count without flags; map[p] (full entries) = 1-based position of
 * full position p in the flagged list, 0 for a removed node. */
void vis_ShapeNodeMap(int shape, int maxi, int maxj, int maxk, int* full, int* map);

/* ---- Local numbering ---- */

/* Caller-owned position arrays must hold the element's node count. */
void vis_ShapeCornerNodes(int shape, int maxi, int maxj, int maxk, int* pos);
void vis_ShapeEdgeNodes(int shape, int maxi, int maxj, int maxk, int edge, int* n, int* pos);
void vis_ShapeFaceNodes(int shape, int maxi, int maxj, int maxk, int face, int* n, int* pos);
void vis_ShapeFaceCorners(int shape, int maxi, int maxj, int maxk, int face, int* n, int* pos);
void vis_ShapeEdgeCorners(int shape, int maxi, int maxj, int maxk, int edge, int* pos);
void vis_ShapeFaceTopology(int shape, int maxi, int maxj, int maxk, int face, int* fshape,
                           int* fmaxi, int* fmaxj);
void vis_ShapeEdgeOrder(int shape, int maxi, int maxj, int maxk, int edge, int* order);
void vis_ShapeEdgeFaces(int shape, int edge, int* n, int* faces);
void vis_ShapeFaceEdges(int shape, int face, int* n, int* edges);
/* Straight lines of three (four) nodes of an order-3 (order-4) element; lists
 * receives n triples (quadruples). */
void vis_ShapeLines3(int shape, int maxi, int maxj, int maxk, int* n, int* lists);
void vis_ShapeLines4(int shape, int maxi, int maxj, int maxk, int* n, int* lists);
/* Reverses n entries in place (n = 0 is taken as 2). */
void vis_ShapeReverse(int n, int* list);
/* Reverses the orientation of a face node list in place. */
void vis_ShapeFlipFace(int shape, int maxi, int maxj, int* list);
/* Positions of run `run` of `runs` consecutive runs starting at starts[]. */
int vis_ShapeRunNodes(int total, int runs, int run, const int* starts, int* n, int* pos);

/* ---- Natural coordinates (no suffix double, f float; points are triples) ---- */

void vis_ShapeRangeNat(int shape, int* dim, double* extents);
void vis_ShapeRangeNatf(int shape, int* dim, float* extents);
void vis_ShapeCenterNat(int shape, double* center);
void vis_ShapeCenterNatf(int shape, float* center);
void vis_ShapeCornerNatf(int shape, float* corners);
/* The caller's array holds vis_ShapeNumNode points. */
void vis_ShapeNodeNat(int shape, int maxi, int maxj, int maxk, double* points);
void vis_ShapeNodeNatf(int shape, int maxi, int maxj, int maxk, float* points);
/* Placeholder coordinates of polygon and polyhedron lists; return count. */
int vis_PolygonNodeNat(int count, double* points);
int vis_PolygonNodeNatf(int count, float* points);
int vis_PolyhedronNodeNat(int count, const int* ids, double* points);
int vis_PolyhedronNodeNatf(int count, const int* ids, float* points);
/* Moves the point into the domain within lo/hi; moved 0 when inside, -1 when moved. */
void vis_ShapeClampNat(int shape, double* point, const double* lo, const double* hi, int* moved);
void vis_ShapeClampNatf(int shape, float* point, const float* lo, const float* hi, int* moved);
/* One value per side (line ends, edges of surfaces, faces of solids): 0 on the
 * side, positive inside. */
void vis_ShapeSideDistf(int shape, const float* point, float* values);

/* ---- Node-list and nodal-value conversions ---- */

/* Serendipity lists with absent (<= 0) mid-edge nodes to flagged lists, and back. */
void vis_ShapeSerCompact(int shape, int* n, int* maxi, int* maxj, int* nodes);
void vis_ShapeSerExpand(int shape, int* n, int* maxi, int* maxj, int* nodes);
/* Pyramid (5 or 13 nodes) as a degenerate hexahedron (8 or 20 nodes); nodes must
 * hold the hexahedron. */
void vis_ShapePyrToHex(int* shape, int maxi, int* n, int* nodes);
/* Replaces the element by its first boundary entity (at most 1024 values). */
void vis_ShapeReduce(int* shape, int* maxi, int* maxj, int* maxk, int* n, int* values);
/* Values (c per node) of a flagged element to its full node list; compact and
 * full may be the same array. */
void vis_ShapeFillFlagged(int shape, int maxi, int maxj, int maxk, int c, const float* compact,
                          float* full);
/* Serendipity values (c per node, order maxi 2, 3 or 4 given explicitly, edge
 * flags of maxj honoured) to the Lagrange node set of the same order: shape 2 a
 * triangle, any other a quadrilateral; for solids 4, 5, 6 and any other code the
 * hexahedron, maxk nonzero selecting layered wedges and hexahedra. Other orders
 * and flagged elements whose values exceed the local room write nothing. */
void vis_ShapeSerToLagSurf(int shape, int maxi, int maxj, int c, const float* src, float* dst);
void vis_ShapeSerToLag(int shape, int maxi, int maxj, int maxk, int c, const float* src,
                       float* dst);
/* 2 -> 2 + (code > 4 ? 4 : 0); 3: 2 -> 3, 3 -> 6; other shapes write nothing. */
void vis_ShapeKindRemap(int shape, int code, int* out);

/* ---- Cells from faces ---- */

/* Adds what one face (kind 1 edge, 2 triangle, 3 quadrilateral, 8 closed polygon)
 * tells about a cell whose node list of N entries the caller cleared. A face that
 * does not fit (a polyhedron list already full, nf out of range) is refused. */
void vis_ShapeAddFace(int shape, int kind, int nf, const int* face, int N, int* list);
/* Face-loop list of an element's corner faces; out must hold 30 entries. */
void vis_ShapeFaceLoops(int shape, int unused, const int* nodes, int* m, int* out);

#ifdef __cplusplus
}
#endif
