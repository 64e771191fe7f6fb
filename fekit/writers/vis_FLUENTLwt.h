#pragma once
/* vis_FLUENTLwt: a model as the mesh part of a Fluent case file (text form).
 *
 * Init turns the model into a zone model once: a private copy of the mesh
 * that holds only the linear cells (feature kind 1, or 12 taken as 1) and
 * the boundary elements (feature kind 14), with unused nodes left out,
 * coincident corners of linear quadrilaterals and hexahedra merged,
 * degenerate elements collapsed, inverted cells turned and every part
 * uniquely named; then cell zones (one per part holding cells, numbered in
 * ascending part id), every face of the cells once, and face zones formed by
 * what lies on either side of each face. WriteModel writes the case file
 * from the zone model; the accessors read it (the Fluent file library
 * writes its data files through them); Term frees it. Write runs Init,
 * WriteModel and Term on one object.
 *
 * Errors, read with Error: Init 5 "GridFun" (no grid function), 8
 * "Excessive adjacency, element= %d" or "Improper solid interface,
 * element= %d" (the face scan stops: no face zones, and WriteModel then
 * writes no file); WriteModel 8 "No nodes or cells defined" (also when Init
 * was not run), 6 "path= %s". Construct on NULL reports "Creation Failure"
 * (code 4) under "FLUENTLwt".
 *
 * Accessors take 1-based zone numbers and check them: a zone outside the
 * model leaves the outputs unwritten. Output arrays are the caller's, sized
 * as stated. */

#ifdef __cplusplus
extern "C" {
#endif

struct vis_Model;
typedef struct vis_FLUENTLwt vis_FLUENTLwt;

vis_FLUENTLwt* vis_FLUENTLwtBegin(void);
void vis_FLUENTLwtConstruct(vis_FLUENTLwt* p);
/* Clears the error code and frees a zone model still held. */
void vis_FLUENTLwtDestruct(vis_FLUENTLwt* p);
void vis_FLUENTLwtEnd(vis_FLUENTLwt* p);
int vis_FLUENTLwtError(vis_FLUENTLwt* p);

/* Builds the zone model (an earlier one is freed first). */
void vis_FLUENTLwtInit(vis_FLUENTLwt* p, struct vis_Model* model);
/* Frees the zone model; safe to call twice. */
void vis_FLUENTLwtTerm(vis_FLUENTLwt* p);
/* Writes the zone model; the model is not read again. */
void vis_FLUENTLwtWriteModel(vis_FLUENTLwt* p, struct vis_Model* model, const char* path);
/* Init, WriteModel, Term; an error of Init stays in the object. */
void vis_FLUENTLwtWrite(vis_FLUENTLwt* p, struct vis_Model* model, const char* path);

/* 2 or 3. */
void vis_FLUENTLwtDimension(vis_FLUENTLwt* p, int* dim);
void vis_FLUENTLwtNumEntities(vis_FLUENTLwt* p, int* cells, int* faces, int* nodes);
void vis_FLUENTLwtNumCellZone(vis_FLUENTLwt* p, int* num);
/* First and last cell number; zone type 1 (fluid) or 17 (solid); the cell
   type code all its cells share, 0 when mixed (1 triangle, 2 tetrahedron,
   3 quadrilateral, 4 hexahedron, 5 pyramid, 6 wedge, 7 polyhedron, 0
   polygon). */
void vis_FLUENTLwtCellZoneParam(vis_FLUENTLwt* p, int zone, int* first, int* last, int* zonetype,
                                int* elemtype);
/* Cell type code of each cell (last - first + 1 values). */
void vis_FLUENTLwtCellZoneType(vis_FLUENTLwt* p, int zone, int* types);
/* Index of each cell in the writer's internal mesh, which equals the model
   element index only when Init kept every model element. */
void vis_FLUENTLwtCellZoneElem(vis_FLUENTLwt* p, int zone, int* elems);
/* Index of each cell in the model Init read: what results of the model's
   elements are looked up by. */
void vis_FLUENTLwtCellZoneModelElem(vis_FLUENTLwt* p, int zone, int* elems);
/* name holds 256 bytes: the Fluent type word, a blank, the name proper. */
void vis_FLUENTLwtCellZoneName(vis_FLUENTLwt* p, int zone, char* name);
void vis_FLUENTLwtCellZoneId(vis_FLUENTLwt* p, int zone, int* id);
void vis_FLUENTLwtNumFaceZone(vis_FLUENTLwt* p, int* num);
/* First and last face number; boundary type code; face type (2 line, 3
   triangle, 4 quadrilateral, 5 polygon), 0 when mixed. */
void vis_FLUENTLwtFaceZoneParam(vis_FLUENTLwt* p, int zone, int* first, int* last, int* bctype,
                                int* facetype);
/* Node count of each face. */
void vis_FLUENTLwtFaceZoneType(vis_FLUENTLwt* p, int zone, int* counts);
/* Per face: its nodes appended to nodes (sum of the node counts), its first
   and second cell number (0: no cell). */
void vis_FLUENTLwtFaceZone(vis_FLUENTLwt* p, int zone, int* nodes, int* cell0, int* cell1);
void vis_FLUENTLwtFaceZoneName(vis_FLUENTLwt* p, int zone, char* name);
/* Part id of the owning cells' zone (interior faces), of the boundary
   elements (boundary parts), 0 for the default exterior. */
void vis_FLUENTLwtFaceZoneId(vis_FLUENTLwt* p, int zone, int* id);
/* Nodes x dimension values: x, y (z) per node; a two-dimensional model
   lying in the x-z plane gives x and z. */
void vis_FLUENTLwtCoordsdv(vis_FLUENTLwt* p, double* xyz);

#ifdef __cplusplus
}
#endif
