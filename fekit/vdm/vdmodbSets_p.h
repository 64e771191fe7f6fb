#pragma once
/* The output database's sets, section assignments, orientations, surfaces and
 * analytic surfaces in the library, with the model declaration and the closing
 * declarations of the model's objects.
 *
 * Sets are named by their full name: "%s_%s" with the instance name and the
 * set's name for sets of an instance, the set's own name for sets of the root
 * assembly (surfaces of the root assembly take the assembly name as prefix as
 * well). Two sets of one kind with the same full name are one set. Labels that
 * name no node or element of their instance are passed over. */

#include "vdm/vdm_ABALib.h"

/* The work after the mesh: "Sections" (element sets, beam orientations,
 * section assignments, material orientations, the model declaration),
 * "Element sets", "Node sets", "Coordinate systems", "Surface sets",
 * "Analytic surfaces", then the declarations of the coordinate systems,
 * materials, element properties, curves and analytic surfaces. False when an
 * interruption stopped it (the sets built so far stay in the work
 * dictionaries, unnumbered). */
bool vdm_odbModelSets(vdm_ABALib* p);

/* Ends what vdm_odbModelSets made: the sets (numbered or not) with their user
 * values and texts, the side sets, the element data and the analytic
 * surfaces; a second call finds nothing. */
void vdm_odbSetsRelease(vdm_ABALib* p);

/* The side number and kind of a face code of the database on an element of
 * the kit shape (0 point .. 9 polyhedron) in a model of plane kind planekind:
 * codes 11-16 give sides 1-6, edges (kind 2) in a plane model or on lines,
 * else faces (3); 101-104 give edge sides 1-4; 1001-1003 give side 1, a face
 * on triangles and quadrilaterals and an edge otherwise. Any other code gives
 * side 0 and leaves *kind as it was. */
void vdm_odbFaceNumber(int code, int shape, int planekind, int* side, int* kind);

/* The next entry of a face or edge table: element elem with its face or edge
 * number. */
void vdm_odbSideEntry(vis_IdTran* t, int elem, int number);

/* The kit face number of side number side (from 1) of an element shape: 0 for
 * points, lines, pyramids, polygons, polyhedra and sides the shape lacks. */
int vdm_odbKitFace(int shape, int side);
