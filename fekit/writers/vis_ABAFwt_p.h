#pragma once
/* The record of the input-deck writer and the section writers that
 * WriteModel calls in deck order. Internal to vis_ABAFwt*.cpp. */
#include <cstdio>

#include "vis_ABAFwt.h"
#include "vis_FwtContract.h"
#include "vis_FwtKinds.h"

struct vis_Connect;
struct vis_GridFun;
struct vis_Model;
struct vsy_HashTable;
struct vsy_IntDict;
struct vsy_IntHash;
struct vsy_List;

struct vis_ABAFwt {
  vis_fwt::Status status;
  vis_Model* model;
  vis_GridFun* gridfun;
  vis_Connect* connect;  // NULL: no node or element section
  int numnp, numel;
  int nodeflag, elemflag;  // 1: write indices in place of repeated user ids
  // The numbers of the elements, only those of repeating ids numbered anew (made by each
  // WriteModel, freed by Destruct).
  vis_fwt::ElemNumbers* elemnums;
  // Model tables, borrowed and fetched afresh by each WriteModel (NULL when absent).
  vsy_HashTable* coordsys;  // 2100
  vsy_HashTable* mprops;    // 2310
  vsy_HashTable* eprops;    // 2300
  vsy_HashTable* elemdat;   // 2540
  vsy_HashTable* icases;    // 2340
  vsy_HashTable* lcases;    // 2320
  vsy_HashTable* rcases;    // 2330
  vsy_HashTable* mcases;    // 2550
  vsy_HashTable* tcurves;   // 2560
  vsy_HashTable* contacts;  // 2600
  vsy_HashTable* nodesets;  // 2113
  vsy_HashTable* elemsets;  // 2114
  vsy_HashTable* facesets;  // 2116
  vsy_List* sprops;         // 2280
  int maxnodeid, maxelemid;
  int beamclass;                  // 0, 1 or 2: element-system data the beams carry
  int distcoupling, kincoupling;  // coupling elements seen by the element section
  int loadflags[7];
  int allelemflag;
  vsy_IntHash* thickprops;   // shell property ids with nodal thicknesses
  vsy_IntHash* materials;    // material ids named by sections
  vsy_IntHash* leftout;      // element indices the element section did not write as elements
  vsy_IntHash* pidwritten;   // property ids of the elements it wrote
  vsy_IntHash* trussprops;   // property ids whose line elements are all rods: trusses
  char allnodes[256];        // NSET of *NODE
  int allnodeskey;           // key in 2113 of the set that named it, 0 none
  vsy_IntDict* elsets;       // ELSET names defined by element headers
  vsy_HashTable* propnames;  // property id -> 256-byte name, owned
};

/* Whether the element section wrote element index e as an element of the deck (after
   vis_ABAFwtWriteElems); and whether it wrote an element of property pid. */
bool vis_ABAFwtElemWritten(vis_ABAFwt* p, int e);
bool vis_ABAFwtPropWritten(vis_ABAFwt* p, int pid);

/* Section writers, in deck order. */
void vis_ABAFwtWriteNodes(vis_ABAFwt* p, FILE* f, int analysis);
void vis_ABAFwtWriteElems(vis_ABAFwt* p, FILE* f, int analysis);
void vis_ABAFwtPropSetNames(vis_ABAFwt* p, int numel);
/* The ELSET of a property: its name from an element set, else "PID%d". The
   name is entered into the ELSET-name dictionary. */
void vis_ABAFwtElsetName(vis_ABAFwt* p, int pid, char name[256]);
void vis_ABAFwtWriteSets(vis_ABAFwt* p, FILE* f, int kind);
void vis_ABAFwtWriteFaceSets(vis_ABAFwt* p, FILE* f);
void vis_ABAFwtWriteCouplings(vis_ABAFwt* p, FILE* f, int analysis);
/* The name of a face set or node set whose nodes are the n indices; empty
   when there is none. */
void vis_ABAFwtCouplingSurface(vis_ABAFwt* p, int n, const int* nodes, char name[256]);

/* Sections and orientations of the element properties, with the spring,
   mass, gap, normal and nodal-thickness blocks. */
void vis_ABAFwtWriteProps(vis_ABAFwt* p, FILE* f, int analysis);
/* The thickness of shell element e (index) on property eprop at each of its nodes, in its
   node order: the element's own values where the model gives them, else its section's
   (a laminate's plies together). own is set when any of them differs from the section's,
   so that the element needs nodal thicknesses. */
std::vector<double> vis_ABAFwtCornerThickness(vis_ABAFwt* p, int e, struct vis_EProp* eprop,
                                              bool* own);
/* The materials as temperature tables, then the initial temperatures of
   their reference temperatures. */
void vis_ABAFwtWriteMats(vis_ABAFwt* p, FILE* f, int analysis);
/* Merges the n material values into one table over temperature in target;
   returns how many of them are not set. */
int vis_ABAFwtMergeMatValues(vis_ABAFwt* p, struct vis_MProp* m, int n, const int* types,
                             struct vis_TCurve* target);
/* *SURFACE BEHAVIOR and *FRICTION of a gap or contact interaction. */
void vis_ABAFwtWriteSurfBehavior(FILE* f, struct vis_EProp* e);
/* An empty field: ", " (lead), then "\n" (end 1) or ",\n" (end 2). */
void vis_ABAFwtWriteEmpty(FILE* f, int lead, int end);

/* Contact pairs with their surfaces, co-simulation and interactions. */
void vis_ABAFwtWriteContact(vis_ABAFwt* p, FILE* f, int analysis);
/* The equations and connections of multi-point constraint case mcid. */
void vis_ABAFwtWriteMPC(vis_ABAFwt* p, FILE* f, int mcid);
/* Initial temperatures and velocities of case icid (0: the only case). */
void vis_ABAFwtWriteInitial(vis_ABAFwt* p, FILE* f, int icid);
/* *BOUNDARY (mode 0) or *RETAINED NODAL DOFS (mode 5) of restraint case
   rcid. */
void vis_ABAFwtWriteBoundary(vis_ABAFwt* p, FILE* f, int mode, int rcid);
/* The loads of a step's n load cases. */
void vis_ABAFwtWriteLoads(vis_ABAFwt* p, FILE* f, int analysis, int n, const int* ids);
/* The all-elements set EALL, once per deck. */
void vis_ABAFwtWriteEall(vis_ABAFwt* p, FILE* f);
/* True when a load case of the model turns the model (angular velocity or
   acceleration): EALL is then model data. */
bool vis_ABAFwtRotationalLoads(vis_ABAFwt* p);

/* x in the compact form of width 16 as ", %s" (lead) or "%s", then "\n"
   (end 1), ",\n" (end 2) or nothing. */
void vis_ABAFwtWriteValue(FILE* f, int lead, double x, int end);
/* n >= 2 values joined by ", ", the last with end. */
void vis_ABAFwtWriteValues(FILE* f, int lead, int n, const double* values, int end);
/* ", %s=%s" with the compact real. */
void vis_ABAFwtWriteParam(FILE* f, const char* name, double x);

/* Helpers the section files share. */
#include <set>  // the orientation registry
#include <string>
#include <vector>

/* The orientation name of coordinate system id under prefix ("MCID" for
   sections, "CID" for springs and rotary inertias): the prefix alone for
   0, prefix_FIRSTEDGE for -9, else prefix and id. */
std::string vis_ABAFwtOrientName(int id, const char* prefix);
/* The *ORIENTATION block of system id under name, at most once per name of
   the registry; true when it was written now. Nothing for id 0, a system
   the model lacks or one of a type without an orientation form (4 to 6). */
bool vis_ABAFwtWriteOrient(vis_ABAFwt* p, FILE* f, int id, const std::string& name,
                           std::set<std::string>* registry);
struct vis_EProp;
namespace abafwt {
/* The object under key, NULL for an absent table or key. */
using vis_fwt::Lookup;
/* The name a set or property is written under: letters, digits, '_' and '-'
   only ('.' becomes '_'), at most 255 characters. */
std::string DeckName(const char* name);
/* The values of an element property's value type, sized from the
   property (empty when the type is not set). */
std::vector<double> EPropDoubles(vis_EProp* eprop, int type);
std::vector<int> EPropInts(vis_EProp* eprop, int type);
/* Abaqus face label of kit face (or planar edge) f of a continuum element
   of shape; 0 where Abaqus has none. */
int FaceLabel(int shape, int f);
}  // namespace abafwt
