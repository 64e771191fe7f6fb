#pragma once
/* The record of the ANSYS command-file writer and the section writers that
 * WriteModel calls; internal to the writer's files. */
#include <cstdio>

#include "vis_ANSFwt.h"
#include "vis_FwtContract.h"
#include "vis_FwtKinds.h"

struct vsy_IntHash;

struct vis_GridFun;
struct vis_Connect;
struct vis_IdTran;
struct vsy_HashTable;
struct vsy_List;
struct vis_TCurve;
struct vis_EProp;
struct vsy_IntDict;

struct vis_ANSFwt {
  vis_fwt::Status status;
  int commands;  // processor-commands flag
  vis_GridFun* gridfun;
  vis_Connect* connect;
  int numnodes, numelems;
  int nodeflag, elemflag;  // id fallback: 1 writes indices
  // The numbers of the elements, only those of repeating ids numbered anew (made by each
  // WriteModel, freed by Destruct).
  vis_fwt::ElemNumbers* elemnums;
  int maxnodeid;          // highest output node id, raised by orientation nodes
  vis_IdTran* elemtypes;  // per element: catalogue number of its ANSYS type, 0 none
  // What the element pass selects, for the passes that define them (one write long):
  // section number -> property kind (2 shell, 4 beam); material number -> 1.
  vsy_IntHash* sections;
  vsy_IntHash* materials;
  // Borrowed model tables (each may be NULL).
  vsy_HashTable* csys;
  vsy_HashTable* mprops;
  vsy_HashTable* eprops;
  vsy_HashTable* elemdats;
  vsy_HashTable* lcases;
  vsy_HashTable* rcases;
  vsy_HashTable* mcases;
  vsy_HashTable* icases;
  vsy_HashTable* tcurves;
  vsy_HashTable* nodesets;
  vsy_HashTable* elemsets;
  vsy_List* sprops;
};

extern "C" {

/* Compact real (16 characters at most, upper-case exponent, trailing zeros
   trimmed): mode 0 "%s", 1 ",%s", 2 ",%s" or a bare "," for zero; a line end
   when end is non-zero. */
void vis_ANSFwtWriteValue(FILE* f, int mode, double x, int end);
void vis_ANSFwtWriteValues(FILE* f, int mode, int n, const double* values, int end);

void vis_ANSFwtWriteNodes(vis_ANSFwt* p, FILE* f);
void vis_ANSFwtWriteElems(vis_ANSFwt* p, FILE* f, int physics);
/* The real set of key: 0 with its number when the key is known; else the
   next number above counter, stored under key, "R,%d" written without line
   end, and 1: the caller then writes the set's values. */
int vis_ANSFwtRealSet(vsy_IntDict* dict, FILE* f, const char* key, int* counter, int* set);

void vis_ANSFwtWriteSections(vis_ANSFwt* p, FILE* f);
void vis_ANSFwtWriteMaterials(vis_ANSFwt* p, FILE* f, int physics);
void vis_ANSFwtWriteMPTemp(FILE* f, vis_TCurve* curve);
void vis_ANSFwtWriteMPData(FILE* f, const char* label, int mid, vis_TCurve* curve);
void vis_ANSFwtWriteSets(vis_ANSFwt* p, FILE* f, int kind);

void vis_ANSFwtWriteLoads(vis_ANSFwt* p, FILE* f, int physics, int lid);
void vis_ANSFwtWriteInitial(vis_ANSFwt* p, FILE* f, int icid);
void vis_ANSFwtWriteRestraints(vis_ANSFwt* p, FILE* f, int soltype, int physics, int rid);
void vis_ANSFwtWriteMPC(vis_ANSFwt* p, FILE* f, int mid);

}  // extern "C"

namespace vis_ansfwt {

/* The table entry under key, NULL without table or entry. */
using vis_fwt::Lookup;
/* Output ids of node indices / of one element (id fallback). */
int NodeId(const vis_ANSFwt* p, int index);
int ElemId(const vis_ANSFwt* p, int index);
/* The catalogue number of the ANSYS type element index e was written with by the element
   pass; 0 for an element it left out (or wrote as a constraint), or before the pass. */
int ElemType(const vis_ANSFwt* p, int e);
/* Whether the node pass writes node index i of connectivity c: grid points, not scalar
   points (kind 2) nor nodes of no kind. */
bool NodeWritten(vis_Connect* c, int i);
/* Degree-of-freedom name of tag 1..7 ("UX" ... "ROTZ", "TEMP"), " " else. */
const char* DofName(int tag);
/* A property's integer (its first entry) when set, else the fallback; a NULL
   property gives the fallback. */
int PropInt(vis_EProp* prop, int type, int fallback);
/* n doubles of a property value, zeros where it has none; true when set.
   Values longer than n are read whole and cut. */
bool PropDoubles(vis_EProp* prop, int type, int n, double* out);

}  // namespace vis_ansfwt
