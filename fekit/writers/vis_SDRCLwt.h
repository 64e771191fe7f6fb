#pragma once
/* vis_SDRCLwt: a kit model as a universal file of numbered datasets, and
 * result states appended to such a file.
 *
 * WriteModel opens the file for writing (text mode) and writes the header
 * (151), the units (164, when the model has units), nodes and elements
 * (2411, 2412, when it has a connectivity), coordinate systems (18), groups
 * from the node and element sets (2452), load sets (790, 792), restraint
 * sets (791) and constraint sets (751). Nodes and elements are numbered by
 * their user ids, or by their indices when the model repeats an id of that
 * kind. The first solution step of the model (list 2280) gives the solution
 * type, analysis type and nonlinear flag that a later WriteState on the same
 * writer takes as its defaults (1, 1 and 0 after Construct).
 *
 * WriteState appends one dataset 2414 for a state described by a result
 * request; its label counts the datasets this writer object has written.
 *
 * Every real value is written by PutReal25 (22 characters right-aligned in
 * 25 columns) or PutReal13 (12 characters in 13), with a line feed after it
 * when eol is 1.
 *
 * The outcome of a write is read with Error (and cleared): 6 "path= %s" when
 * the file cannot be opened; 5 "GridFun" when the model (or, for results at
 * element nodes, the state) has no grid function; WriteState also 8
 * "improper entity= %d" and 8 "Improper State complex mode". A refused write
 * leaves an empty model file, or an appended file as it was. Construct on
 * NULL reports "Creation Failure" under "SDRCLwt". */

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

struct vis_Model;
struct vis_State;
struct vis_RProp;
typedef struct vis_SDRCLwt vis_SDRCLwt;

vis_SDRCLwt* vis_SDRCLwtBegin(void);
void vis_SDRCLwtConstruct(vis_SDRCLwt* p);
void vis_SDRCLwtDestruct(vis_SDRCLwt* p);
void vis_SDRCLwtEnd(vis_SDRCLwt* p);
int vis_SDRCLwtError(vis_SDRCLwt* p);

void vis_SDRCLwtWriteModel(vis_SDRCLwt* p, struct vis_Model* model, const char* path);
void vis_SDRCLwtWriteState(vis_SDRCLwt* p, struct vis_State* state, struct vis_RProp* rprop,
                           const char* path);

void vis_SDRCLwtPutReal25(FILE* file, double value, int eol);
void vis_SDRCLwtPutReal13(FILE* file, double value, int eol);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
namespace vis_sdrclwt {
/* What the kit's callers do with a fresh writer: Begin, one write, Error, End.
   The writer's code comes back (4 when the writer could not be made); the
   writer has reported it already. */
int WriteModelOnce(struct vis_Model* model, const char* path);
int WriteStateOnce(struct vis_State* state, struct vis_RProp* rprop, const char* path);
}  // namespace vis_sdrclwt
#endif
