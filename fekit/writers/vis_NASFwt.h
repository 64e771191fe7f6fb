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

#include <stdio.h>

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

/* ---- The bulk-data model writer ----
 *
 * vis_NASFwtWriteModel writes a model as an input deck in binary mode (every
 * line ends with a single line feed): executive and case control from the
 * model's solution properties (list 2280), then between "BEGIN BULK" and
 * "ENDDATA" the parameters, grid points, elements, coordinate systems,
 * properties and materials, loads, initial conditions, restraints and
 * multipoint constraints. A model without connectivity gets no "BEGIN BULK"
 * and "ENDDATA" but keeps everything else. Ids are the user ids, or the
 * indices when two nodes (elements) share an id. The outcome is read with
 * Error: 6 "path= %s" when the file cannot be opened or the disk does not
 * take it, 5 "GridFun" when the model has no grid function (the file stays
 * empty). Model texts (titles, names in comments, card names taken from
 * properties) are kept on their line: control characters become blanks,
 * card names keep only name characters and are cut to their 8 columns.
 * Begin gives NULL after reporting "Creation Failure" (4) under "NASFwt";
 * End(NULL) does nothing. One caller at a time per writer. */

struct vis_Model;
struct vis_RProp;
struct vis_State;
struct vsy_List;
struct vsy_HashTable;
struct vis_LCase;
typedef struct vis_NASFwt vis_NASFwt;

vis_NASFwt* vis_NASFwtBegin(void);
void vis_NASFwtConstruct(vis_NASFwt* p);
void vis_NASFwtDestruct(vis_NASFwt* p);
void vis_NASFwtEnd(vis_NASFwt* p);
int vis_NASFwtError(vis_NASFwt* p);
void vis_NASFwtWriteModel(vis_NASFwt* p, struct vis_Model* model, const char* path);
/* Adds a nodal result state to an existing deck, in front of its closing
   "ENDDATA" (which is written again; a deck without one in its last ten
   bytes gets the cards and an "ENDDATA" at its end): a scalar state as
   TEMP* cards, a three-component state as FORCE* cards, under the set id
   one above the highest temperature set the writer holds. Error: 6 "path=
   %s" when the deck cannot be opened (none is made) or written, 5 "GridFun"
   when the state has no grid function (the deck stays as it was). */
void vis_NASFwtWriteState(vis_NASFwt* p, struct vis_RProp* rprop, struct vis_State* state,
                          const char* path);

/* The passes of WriteModel, each on the file WriteModel opened. */
void vis_NASFwtWriteCaseControl(vis_NASFwt* p, struct vsy_List* sprops);
void vis_NASFwtWriteParams(vis_NASFwt* p, struct vsy_List* sprops);
void vis_NASFwtWriteGrids(vis_NASFwt* p, FILE* file);
void vis_NASFwtWriteElems(vis_NASFwt* p, FILE* file);
void vis_NASFwtWriteCoordSys(vis_NASFwt* p, FILE* file);
/* One card per element property (bar and beam, spring and bush forms by the
   element card last written for the property), then the material cards,
   the orthotropic and anisotropic ones by the kind of the last property
   that used the material. */
void vis_NASFwtWritePropMat(vis_NASFwt* p, FILE* file);
/* Initial temperatures (TEMP) and displacements and velocities (TIC), single
   point constraints (SPC1 for fixed, SPC for prescribed components) and
   linear multipoint constraints (MPC*) of the cases of a table, each case
   under its own key as set id. Nodes that do not exist are left out of the
   first two; components are the deck's 1 to 6 (the temperature as 1). */
/* The load cards of every load case, the case's key as set id: forces and
   moments, temperatures with a default, gravity and rotation, face pressures
   and tractions, heat flows, heat generation, and surface heat fluxes and
   convection with the surface elements, scalar points, properties and
   materials they need (new ids above the model's largest). */
void vis_NASFwtWriteLoads(vis_NASFwt* p, FILE* file);
/* The TEMPD default of a load case's node temperatures: count 0 and
   temperature 0 when there is none. */
void vis_NASFwtTempDefault(vis_NASFwt* p, struct vis_LCase* lcase, int* count, double* temperature);
void vis_NASFwtWriteInitCond(vis_NASFwt* p, FILE* file, struct vsy_HashTable* table);
void vis_NASFwtWriteSPC(vis_NASFwt* p, FILE* file, struct vsy_HashTable* table);
void vis_NASFwtWriteMPC(vis_NASFwt* p, FILE* file, struct vsy_HashTable* table);

/* "PLOT", "PRINT", "PLOT,PRINT" or "" for the two flags; text holds 11
   bytes. */
void vis_NASFwtOutputMedium(int plot, int print, char* text);

/* Field writers: k empty fields (8 or 16 blanks) in front of the value, a
   line feed after it when lineend is 1. Integers are "%8d"/"%16d", texts
   "%8s"/"%16s"; reals the shorter of the fixed and the exponent form cut at
   the width, upper case, without trailing zeros, written left of a final
   blank when they leave room for it. The Reals writers put n >= 1 values
   after the k empty fields, the line end after the last. Int16 and String16
   take a flag for one empty field. */
void vis_NASFwtWriteInt8(FILE* file, int k, int value, int lineend);
void vis_NASFwtWriteString8(FILE* file, int k, const char* text, int lineend);
void vis_NASFwtWriteReal8(FILE* file, int k, double value, int lineend);
void vis_NASFwtWriteReals8(FILE* file, int k, int n, const double* values, int lineend);
void vis_NASFwtWriteInt16(FILE* file, int blank, int value, int lineend);
void vis_NASFwtWriteString16(FILE* file, int blank, const char* text, int lineend);
void vis_NASFwtWriteReal16(FILE* file, int k, double value, int lineend);
void vis_NASFwtWriteReals16(FILE* file, int k, int n, const double* values, int lineend);

/* The text of a real in a small field, "0." for zero; text holds 9 bytes.
   Returns text. */
char* vis_NASFwtFormatReal8(double value, char* text);

/* Expands in place the stored node list of an element whose second order
   flags edges without mid-side nodes (bits 16 and up) into the full list of
   its shape, with 0 where a node is absent. nodes holds the full count. */
void vis_NASFwtExpandElemNodes(vis_NASFwt* p, int shape, int maxi, int maxj, int maxk, int* nodes);

/* The orientation vector of a bar, beam or gap in the displacement system
   `disp` of its first node: the second axis of coordinate system `csys`
   when that is positive, the element vector for code -4, else the second
   axis of the element's own system of that code from its two node
   positions (x1, x2) and the element vector. err 5 when a system it needs
   is not in the model's table (or there is no table), else 0. */
void vis_NASFwtOrientVector(vis_NASFwt* p, int csys, int disp, const double x1[3],
                            const double x2[3], const double vector[3], double out[3], int* err);
/* The components of vector v in coordinate system `id` at point x: system 0
   gives v; an id the model's table does not hold gives err 5. */
void vis_NASFwtToSystem(vis_NASFwt* p, int id, const double x[3], const double v[3], double out[3],
                        int* err);
/* The same two with the model's table of coordinate systems (NULL: none), for
   the writers of other files of this solver. */
void vis_NASFwtOrientVectorIn(struct vsy_HashTable* coordsys, int csys, int disp,
                              const double x1[3], const double x2[3], const double vector[3],
                              double out[3], int* err);
void vis_NASFwtToSystemIn(struct vsy_HashTable* coordsys, int id, const double x[3],
                          const double v[3], double out[3], int* err);

#ifdef __cplusplus
}
#endif
