#pragma once
/* The results side of the output-database bridge: what one field output of a
 * frame holds (its positions, the entities it covers, its section points and
 * whether its element local systems differ from the kit's own), the kit
 * quantity and name text of an output without a row in the name table, the
 * entity groups a frame has made for an output, and the catalogue of result
 * datasets collected during an open and handed to the library at its end.
 *
 * Nothing here reports an error of its own: blocks that name nothing, blocks
 * whose length is not a whole number of values per element, and section or
 * integration-point numbers beyond the section-code range are passed over.
 * The interface's errors pass to the caller's guard. */

#include "vdm/vdm_ABALib.h"
#include "vdm/vdmodbPlace_p.h"  // the local-system rotation the classification uses

#include <vector>

typedef struct vdm_Dataset vdm_Dataset;
typedef struct vdm_ABALocator vdm_ABALocator;
typedef struct vsy_List vsy_List;
typedef struct vis_Group vis_Group;
typedef struct vis_IdTran vis_IdTran;

namespace odbapi {
class FieldOutput;
}

/* What vdm_odbClassifyOutput finds in one field output. The groups and names
 * are the caller's: they come in as vdm_odbFrameGroups found them (NULL when
 * none) and are made here, and stored in framedict, on first need. */
struct vdm_odbOutputClass {
  int kind;        /* 1 node, 4 element, 2 element node, 8 whole element, 5 face; 0 none */
  int ipmarker;    /* 3 when the output has integration-point blocks */
  int spsign;      /* section points of solid-like blocks: 0, 1 (none or 0), -1 (positive) */
  int shellrec[4]; /* [2]: 1 when shell elements of the output have section points */
  std::vector<int> beampoints; /* distinct section-point numbers of beam blocks, as met */
  int complexflag;
  int tensor;
  int localcsys; /* 0 none, 1 present and equal to the elements' own, 2 different */
  int ncomp;
  int posrange[2]; /* position indices for the local-system check */
  int hasnodal;
  int allnodes; /* set when a nodal block covers every node; never cleared here */
  vis_Group* nodegroup;
  char nodename[256];
  vis_Group* elemgroup;
  char elemname[256];
  /* A face output's faces (element, kit face number) and edges (element, edge
   * number), one entry per value in block order, numbered from 1; NULL when
   * the output has none. Cleared here without being ended: the caller ends
   * them once the output's datasets are defined. */
  vis_IdTran* faceids;
  vis_IdTran* edgeids;
};

/* Classifies a field output. differ: the caller's record that the local
 * systems differ (read, and set when the check finds them differing);
 * excludeip also keeps integration-point subsets out of that check. */
void vdm_odbClassifyOutput(vdm_ABALib* p, const odbapi::FieldOutput& field, vdm_odbOutputClass* c,
                           int* differ, int excludeip);

/* Compares the output's local systems, at the positions of indices
 * range[0]..range[1] of (element centre, integration point, element node),
 * with the kit's default element systems; sets *differ when a component of
 * the rotation vectors differs by more than 0.002. kind is the position kind
 * the output was classified as (4 element, else per element node). */
void vdm_odbCheckLocalSystems(vdm_ABALib* p, const odbapi::FieldOutput& field, const int range[2],
                              int kind, int* differ, int excludeip);

/* The kit's face number of the database's face 1..6 of an element of a kit
 * shape (2 triangle .. 7 hexahedron); 0 for a face the shape does not have
 * and for points, lines and pyramids. */
int vdm_odbShapeFace(int shape, int face);

/* The kit quantity of an output name without a row in the name table: -1
 * (the output is skipped) for a name holding "Extrap. ", 47 with the whole
 * name as root for a name beginning "SDV", else 28 with the name's first 13
 * characters, blanks, full stops and colons turned into underscores, as root
 * (root holds 256 bytes; an SDV root is cut to 200 characters, which leaves
 * every dataset name room for its entity and ids). */
void vdm_odbResultName(const char* name, char* root, int* type);

/* A row of the tables of output names: the kit quantity, the component count
 * of its datasets, the strain-type code, the first component the output
 * fills, the position value and the merge kind of its catalogue entries, and
 * the name text and qualifier codes of its dataset names. */
struct vdm_odbNameRow {
  const char* name;
  int type, ncmp, strain, first, pos;
  const char* text;
  int nqual;
  int qual[2];
  int merge;
};

/* The table of output names, in matching order. */
const vdm_odbNameRow* vdm_odbNameTable(int* count);
/* The first row whose name begins the output name and is followed there by
 * the end or a blank, -1 for none; a trailing "_OUTPUT" of a name longer than
 * 7 characters is left out of the match and sets *filtered. */
int vdm_odbNameRowOf(const char* name, int* filtered);
/* The rows of face outputs and whole-element outputs, matched by the whole
 * name; NULL for none. */
const vdm_odbNameRow* vdm_odbFaceRow(const char* name);
const vdm_odbNameRow* vdm_odbWholeElemRow(const char* name);
/* The name text of a row (256 bytes), "Filtered" appended after a comma (or
 * alone) for a filtered output. */
void vdm_odbRowText(const vdm_odbNameRow& row, int filtered, char* text);

/* The node and element dataset names (256 bytes each) of an output of the
 * frame with ids id1, id2, and the groups framedict holds under them (NULL
 * for none); empty names for an output that is skipped. */
void vdm_odbFrameGroups(vdm_ABALib* p, const char* name, int id1, int id2, vis_Group** nodegroup,
                        char* nodename, vis_Group** elemgroup, char* elemname);
/* Adds the current output (foname, curcomp, curpos, curmerge) as a further
 * component to the catalogued dataset it shares a name with: kind 1 node,
 * else element (selector 1 element node, -1 integration point, else the
 * element), imag 1 the imaginary part. A dataset of fewer rows than nrow
 * grows to nrow rows, its record length in proportion. *merged is 1 when such
 * a dataset was found. */
void vdm_odbMergeDataset(vdm_ABALib* p, int kind, int selector, int type, int ncomp,
                         const int* comps, const char* text, int imag, int id1, int id2, int id3,
                         int nrow, int* merged);

/* The entity groups of framedict: all of them ended and the dictionary
 * emptied (the end of a frame), and the dictionary itself ended. */
void vdm_odbFrameGroupsClear(vdm_ABALib* p);

/* The catalogue of result datasets of an open. */
void vdm_odbAddDataset(vdm_ABALib* p, vdm_ABALocator* loc, vdm_Dataset* ds);
void vdm_odbFindDataset(vsy_List* list, const char* name, int ignored, int* index, int* found);
void vdm_odbCountDatasets(vdm_ABALib* p);
void vdm_odbFrameAttributes(int iglv, float steptime, float frametime, float eigenvalue,
                            float framefreq, vdm_Dataset* ds);
void vdm_odbSetDataType(vdm_ABALib* p, int type, int apitype, vdm_Dataset* ds);
/* Finishes a field-output dataset just defined: entered into frameds while a
 * frame is scanned, catalogued with its locator, given the frame's values,
 * the current output's component (and, for the imaginary part, imag 1, the
 * complex kind as the locator's mode), its titles and strain type; an element
 * dataset of an output whose local systems differ links to a rotation-angle
 * companion ("Link.RotAng"), catalogued with a locator of its own unless a
 * dataset of its name is catalogued already. section 1: the values vary over
 * section points, and so do the companion's. */
void vdm_odbCompleteDataset(vdm_ABALib* p, int imag, vdm_ABALocator* loc, vdm_Dataset* ds,
                            int section);
/* Hands every catalogued dataset to the library in definition order, a name
 * the library already holds made unique with ":" and the library's count. */
void vdm_odbFlushDatasets(vdm_ABALib* p);

/* Ends what the results side holds (the catalogue and its datasets not yet
 * handed over, the frame's groups); a second call ends nothing. */
void vdm_odbReleaseResults(vdm_ABALib* p);
