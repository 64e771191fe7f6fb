#ifndef VIS_MODEL_H
#define VIS_MODEL_H
/* vis_Model: everything a finite-element file says about one model besides
   its results: the mesh (object type 2080), the grid function over it
   (2070), units (2640), the global property (2674), hash tables by id of
   coordinate systems (2100), element properties (2300), material
   properties (2310), load (2320), restraint (2330), initial-condition
   (2340) and multipoint-constraint (2550) cases, element data by data type
   (2540), time curves (2560), contact pairs (2600), analytic surfaces
   (2660), node (2113), element (2114) and element entity (2116) sets, and
   the list of solution properties (2280).

   The model refers to what it holds and owns only the grid function it
   makes for an attached mesh, refilled whenever a mesh is attached, until
   the caller attaches a grid function of its own.

   Failures store their code (vis_ModelError reads and clears it) and report
   under the function's name; the failing call writes nothing.
   vis_ModelEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Model vis_Model;
struct vsy_HashTable;
struct vsy_List;

/* NULL after reporting "Creation Failure" (code 4) under "Model". */
vis_Model* vis_ModelBegin(void);
/* Frees the record and the model's own grid function; nothing attached. */
void vis_ModelEnd(vis_Model* p);
/* Set-up and release of a record the caller holds (its layout is in
   vis_Model_p.h): Construct reports "Creation Failure" under "Model" for a
   NULL record or when memory runs out, leaving a record that Destruct
   accepts; Destruct releases what the record owns, not the record. */
void vis_ModelConstruct(vis_Model* p);
void vis_ModelDestruct(vis_Model* p);
int vis_ModelError(vis_Model* p);

/* 2080, 2070, 2640, 2674; others code 3 "objecttype= %d". */
void vis_ModelSetObject(vis_Model* p, int objecttype, void* object);
void vis_ModelGetObject(vis_Model* p, int objecttype, void** object);
/* The 14 hash-table codes; others code 3 "type= %d". */
void vis_ModelSetHashTable(vis_Model* p, int type, struct vsy_HashTable* table);
void vis_ModelGetHashTable(vis_Model* p, int type, struct vsy_HashTable** table);
/* 2280 only; others code 3 "type= %d". */
void vis_ModelSetList(vis_Model* p, int type, struct vsy_List* list);
void vis_ModelGetList(vis_Model* p, int type, struct vsy_List** list);
/* An integer kept for the library manager; the model does not read it. */
void vis_ModelSetIntParam(vis_Model* p, int value);
void vis_ModelGetIntParam(vis_Model* p, int* value);
/* Type 1: the Jacobian switch of the model check (others: code 2
   "type= %d"). */
void vis_ModelSetParami(vis_Model* p, int type, int value);

/* The shell thickness at each node of element: the element data of type 2
   when their first value is not 0, else the thickness (value type 7) of a
   shell element property (class 2) evaluated at the nodes, else zeros.
   Code 5 "Connect object" without a mesh. */
void vis_ModelElemThickness(vis_Model* p, int element, double* thickness);

/* Writes a solver input file by library type 13, 14, 18, 20, 21, 22 or 25;
   other types fail with code 2 "type= %d". A writer's failure stores its
   code and reports "path= %s" once more under this entry; a writer that
   cannot be created leaves code 4. */
void vis_ModelWrite(vis_Model* p, int type, const char* path);

/* Checks that the mesh has nodes and elements, that element node lists
   point at nodes, with the Jacobian switch that linear solids have a
   positive volume, and that every id a node, element, element or material
   property refers to names an object the model holds. flag 1 when a lookup
   or the element's property class failed; the messages (at most 5, of at
   most 255 characters) and failing ids are read back with
   vis_ModelGetString and vis_ModelGetInteger. Broken connectivity (code 8)
   and non-positive volumes (code 1) are reported and leave flag 0. */
void vis_ModelCheck(vis_Model* p, int* flag);
/* Checks the restraint, load, initial-condition and multipoint-constraint
   case ids and the load-case time curves of a solution property. */
struct vis_SProp;
void vis_ModelCheckSProp(vis_Model* p, struct vis_SProp* sprop, int* flag);
/* type -1 the message count, 1 the failing node, 4 the failing element, a
   table code the id that failed in that table (others: code 2 "type= %d"). */
void vis_ModelGetInteger(vis_Model* p, int type, int* value);
/* Message number 0..4 of the last check, "" when it wrote fewer; text holds
   256 characters. Others: code 2 "type= %d". */
void vis_ModelGetString(vis_Model* p, int number, char* text);

/* Ends every object the model refers to, every table and list and the
   grid function (the caller's too), and empties the model; a mesh attached
   afterwards gets the model's own grid function again. */
void vis_ModelDelete(vis_Model* p);
/* Lists the model and every object it holds to the kit print stream. */
void vis_ModelPrint(vis_Model* p);

#ifdef __cplusplus
}
#endif

#endif
