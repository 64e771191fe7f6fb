#pragma once
/* vis_PatLwt: a model as a Patran neutral file (file type 20) and one result
 * state as a Patran node or element result file.
 *
 * vis_PatLwtWriteModel writes, in text mode, the title and summary packets,
 * the nodes and elements of the model's connectivity, its coordinate
 * frames, the distributed loads, nodal forces, temperatures, displacement
 * constraints, initial temperatures, multipoint constraints, heat sources,
 * heat fluxes and convection of its cases, its node and element sets as
 * named components, and the end packet. Node and element ids are the user
 * ids, or the indices when a user id repeats (nodes and elements apart).
 *
 * vis_PatLwtWriteState writes a state of values per node as a nodal result
 * file, any other state as an element result file (values per element node
 * averaged over the element); it needs no model, and the state's grid
 * function only for element results. Note the argument order: the state
 * comes before its result request.
 *
 * The outcome is read with Error: 6 "path= %s" when the file cannot be
 * opened, 5 "GridFun" when the model (or, for element results, the state)
 * has no grid function; the file is then left empty. Set names go in as one
 * line without control characters. */

#ifdef __cplusplus
extern "C" {
#endif

struct vis_Model;
struct vis_State;
struct vis_RProp;
typedef struct vis_PatLwt vis_PatLwt;

/* NULL when memory runs out (Construct reported "Creation Failure"). */
vis_PatLwt* vis_PatLwtBegin(void);
void vis_PatLwtConstruct(vis_PatLwt* p);
void vis_PatLwtDestruct(vis_PatLwt* p);
void vis_PatLwtEnd(vis_PatLwt* p);
int vis_PatLwtError(vis_PatLwt* p);
void vis_PatLwtWriteModel(vis_PatLwt* p, struct vis_Model* model, const char* path);
void vis_PatLwtWriteState(vis_PatLwt* p, struct vis_State* state, struct vis_RProp* rprop,
                          const char* path);

#ifdef __cplusplus
}
#endif
