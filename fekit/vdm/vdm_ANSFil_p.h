#pragma once
/* Field access and shared steps of the ANSYS input handlers. */
#include "vdm/vdm_ANSCard.h"
#include "vdm/vdm_ANSFil.h"
#include "vsy/vsy_DblVec.h"

#include <stdint.h>

inline int vdm_ANSFilFieldInt(vdm_ANSFil* lib, int i)
{
  int v = 0;
  vdm_ANSCardInteger(lib->cards, i, &v);
  return v;
}

inline double vdm_ANSFilFieldReal(vdm_ANSFil* lib, int i)
{
  double v = 0;
  vdm_ANSCardReal(lib->cards, i, &v);
  return v;
}

inline int vdm_ANSFilFieldType(vdm_ANSFil* lib, int i)
{
  int t = 0;
  vdm_ANSCardFieldType(lib->cards, i, &t);
  return t;
}

inline int vdm_ANSFilNumFields(vdm_ANSFil* lib)
{
  int n = 0;
  vdm_ANSCardNumFields(lib->cards, &n);
  return n;
}

/* Entry i of a value vector indexed from 1 (0 outside it), and its highest
 * index (below 1 when empty). */
inline double vdm_ANSFilVecAt(vsy_DblVec* v, int i)
{
  double x = 0;
  if (i >= 1) vsy_DblVecGet(v, i, &x);
  return x;
}

inline int vdm_ANSFilVecLast(vsy_DblVec* v)
{
  int n = 0;
  vsy_DblVecMaxIndex(v, &n);
  return n;
}

/* Where the card reader stands, to read a line again as a command. */
struct vdm_ANSFilMark {
  int64_t pos = 0;
  int line = 0;
};

inline vdm_ANSFilMark vdm_ANSFilTellMark(vdm_ANSFil* lib)
{
  vdm_ANSFilMark m;
  vdm_ANSCardTell(lib->cards, &m.pos);
  vdm_ANSCardLineNumber(lib->cards, 1, &m.line);
  return m;
}

inline void vdm_ANSFilSeekMark(vdm_ANSFil* lib, const vdm_ANSFilMark& m)
{
  vdm_ANSCardSeek(lib->cards, m.pos);
  vdm_ANSCardSetLineNumber(lib->cards, m.line);
}

/* Reads a block's format line into the fixed layout and fixed read mode;
 * false (after a -6 bad line, free mode again) when the next line is not
 * one. */
bool vdm_ANSFilFormatLine(vdm_ANSFil* lib);
/* Bytes of the open file after the reader's position (0 when unknown). */
int64_t vdm_ANSFilBytesLeft(vdm_ANSFil* lib);
/* The layer values of a layered shell property: wall type 2, n layers, their
 * thicknesses, materials, angles and (when given) integration point counts,
 * and the total thickness. */
void vdm_ANSFilSetLayers(vis_EProp* prop, int n, const double* thick, const int* mats,
                         const double* angles, const int* points);
/* Sizes group for count entities of its type, keeping its members; false
 * (reported) when memory ran out. */
bool vdm_ANSFilFitGroup(vdm_ANSFil* lib, vis_Group* group, int count, int enttype);
/* The nodes a command names by field 1 (text f1, number first) with its last
 * node and step (0 for first and 1): every selected node when first < 1
 * (all nodes for ALL while none is selected), else the numbers first to
 * last by step. A new group the caller ends; NULL (reported) when memory
 * ran out. */
vis_Group* vdm_ANSFilCommandNodes(vdm_ANSFil* lib, const char* f1, int first, int last, int step);
/* The same for the entities of selection (enttype 1 nodes, 4 elements, n of
 * them, numbered by ids). */
vis_Group* vdm_ANSFilCommandEntities(vdm_ANSFil* lib, vis_Group* selection, vis_IdTran* ids, int n,
                                     int enttype, const char* f1, int first, int last, int step);
/* The id of the element property of a combination key (material, real set,
 * section, type), made on its first meeting from preferred when that id is
 * free, else the lowest free one; created 1 then. 0 when memory ran out. */
int vdm_ANSFilPropertyId(vdm_ANSFil* lib, const int* key, int preferred, int* created);
/* Reports a failed allocation under the reading function. */
void vdm_ANSFilNoMemory(vdm_ANSFil* lib);
/* Where the deck ends, when its last line has no line end and is a command or a data line:
   "The file ends at line N (byte M) inside the command MPDATA: " for a refusal that the
   cut may cause past the line it is found on (a material built from its cut lines); empty
   otherwise. */
void vdm_ANSFilCutPrefix(vdm_ANSFil* lib, char* out, int size);
