#pragma once
/* vis_STLFwt and vis_OBJFwt: the surface elements of a model's mesh as a facet
 * file. STL (file type 11 ASCII, set by Construct; 12 binary) gets one facet
 * per triangle and two per quadrilateral, split along the shorter diagonal
 * (one for a quadrilateral with two neighbouring corners on one node), with
 * normals worked from the corners; Wavefront OBJ gets every node as a
 * vertex, marked nodes as points, and per surface element its marked edges,
 * its stored normals and its face, whose nodes go around its boundary (a
 * parabolic face's midside nodes between their corners). Both read the model's connectivity
 * (object 2080) and need its grid function (object 2070); they write
 * connectivity indices, no ids. The outcome of WriteModel is read with
 * Error: 6 when the file cannot be opened, 5 when the model has no grid
 * function. The surfaces are the surface elements and the boundary faces of
 * the solids; a mesh with none (or, for STL, none of nonzero area) is refused
 * with code 8 naming why, before any file is opened. */

#ifdef __cplusplus
extern "C" {
#endif

struct vis_Model;
typedef struct vis_STLFwt vis_STLFwt;
typedef struct vis_OBJFwt vis_OBJFwt;

vis_STLFwt* vis_STLFwtBegin(void);
void vis_STLFwtConstruct(vis_STLFwt* p);
void vis_STLFwtDestruct(vis_STLFwt* p);
void vis_STLFwtEnd(vis_STLFwt* p);
int vis_STLFwtError(vis_STLFwt* p);
/* The file type: 11 ASCII, 12 binary. Any other value is refused with code 2
   ("type= %d") and the writer keeps the type it had. */
void vis_STLFwtSetParami(vis_STLFwt* p, int filetype);
void vis_STLFwtWriteModel(vis_STLFwt* p, struct vis_Model* model, const char* path);
/* The facets the writer makes of one surface element: `shape` 2 for a triangle, 3 for a
   quadrilateral (anything else has none), its `nodes` and corner positions `corners`.
   Fills `facets` with corner indices, a facet a row, and returns their number (0, 1 or
   2). Facets of zero area are left out. */
int vis_STLFwtFacets(int shape, const int* nodes, const float (*corners)[3], int facets[2][3]);

vis_OBJFwt* vis_OBJFwtBegin(void);
void vis_OBJFwtConstruct(vis_OBJFwt* p);
void vis_OBJFwtDestruct(vis_OBJFwt* p);
void vis_OBJFwtEnd(vis_OBJFwt* p);
int vis_OBJFwtError(vis_OBJFwt* p);
void vis_OBJFwtWriteModel(vis_OBJFwt* p, struct vis_Model* model, const char* path);

#ifdef __cplusplus
}
#endif
