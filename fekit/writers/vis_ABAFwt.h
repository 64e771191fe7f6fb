#pragma once
/* vis_ABAFwt: a model (vis_Model) as an Abaqus input deck. WriteModel opens
 * the file in text mode and writes the heading, the nodes with their node
 * sets and transforms, the elements (with generated rotary inertia elements,
 * end releases and, for heat-transfer decks, a shell section for boundary
 * elements), the node, element and element-face sets, the couplings of the
 * coupling elements, and one step per solution property of list 2280 with
 * its procedure and output requests.
 *
 * Node and element ids are the model's user ids, or indices for a kind whose
 * ids repeat. Model texts (title, step texts, set and property names) are
 * cleaned before they reach the deck: a title or step text can never become
 * a keyword line, a name never carries characters outside letters, digits,
 * '_' and '-'.
 *
 * The outcome of WriteModel is read with Error: 6 "path= %s" when the file
 * cannot be opened, 5 "GridFun" when the model has no grid function (the
 * file stays empty), both under "vis_ABAFwtWriteModel". Begin returns NULL
 * after "Creation Failure" (code 4) under "ABAFwt"; End(NULL) does nothing.
 * One caller at a time. */

#ifdef __cplusplus
extern "C" {
#endif

struct vis_Model;
typedef struct vis_ABAFwt vis_ABAFwt;

vis_ABAFwt* vis_ABAFwtBegin(void);
void vis_ABAFwtConstruct(vis_ABAFwt* p);
void vis_ABAFwtDestruct(vis_ABAFwt* p);
void vis_ABAFwtEnd(vis_ABAFwt* p);
/* The stored code, cleared by the call. */
int vis_ABAFwtError(vis_ABAFwt* p);
void vis_ABAFwtWriteModel(vis_ABAFwt* p, struct vis_Model* model, const char* path);

#ifdef __cplusplus
}
#endif
