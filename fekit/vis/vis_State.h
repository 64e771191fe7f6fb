#ifndef VIS_STATE_H
#define VIS_STATE_H
/* vis_State: result values per entity. Only the call interface through which
   a connectivity object asks an attached state for node coordinates exists
   so far; no state can be created yet, so every call answers "no state":
   it writes nothing and reports code 5 (SYS_ERROR_NULLOBJECT) under its own
   name. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_State vis_State;

/* Values of n entities (three coordinates per node for a state attached to
   a connectivity object), single and double precision. */
void vis_StateData(vis_State* p, int n, const int* ids, float* values);
void vis_StateDatadv(vis_State* p, int n, const int* ids, double* values);

#ifdef __cplusplus
}
#endif

#endif
