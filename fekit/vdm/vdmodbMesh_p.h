#pragma once
/* The output database's mesh in the library: one record per part instance
 * and one more, always the last, for the root assembly; the global numbering
 * of nodes and elements from 1 with the translations between labels, local
 * indices and global numbers; the section-point code tables of the section
 * categories; and the integration-point counts of "IVOL" output.
 *
 * Failures of the conversion, under "vdm_odbOpen" (the database stays open
 * with the model as far as it was built): 8 "Process Connect" (a node label
 * of an element that its instance does not hold; nothing of that element is
 * stored), 8 "No nodes or elements defined", 4 "Allocation". An interruption
 * at "Nodes" or "Elements" stops without a code. The interface's own errors
 * pass to the caller's guard. */

#include "vdm/vdm_ABALib.h"

#include <string>

typedef struct vdm_Dataset vdm_Dataset;

namespace odbapi {
struct SectionCategory;
}

/* One part instance, or the root assembly. */
struct vdm_odbInstance {
  int numnode, numelem;
  int firstnode, lastnode; /* global node numbers */
  int firstelem, lastelem; /* global element numbers */
  int index;               /* position in the instance array, from 0 */
  vis_IdTran* nodelabels;  /* local node index (from 1) -> label */
  vis_IdTran* elemlabels;  /* local element index -> label */
  vis_IdTran* elemglobal;  /* local element index -> global number (its elemtran entry) */
  int nodesrun;            /* 1 when the node labels count up by one from nodelabel1 */
  int nodelabel1;
  char name[256];  /* the instance name; the root assembly's is the assembly name */
  int displaybody; /* a display body with a first reference node shows it */
  int refnode[3];  /* global numbers of the display body's reference nodes, -1 absent */
};

/* Builds the instance table, the nodes, the display bodies and the elements;
 * false when the open is to stop there (a failure is stored and reported, an
 * interruption is not). What was built before is released first. */
bool vdm_odbConvertModel(vdm_ABALib* p);

/* Frees what vdm_odbConvertModel built (the mesh itself stays in the
 * library's connectivity); a second call frees nothing. */
void vdm_odbMeshRelease(vdm_ABALib* p);

/* The row of the element type table whose name is the longest that begins
 * the type name; the last row, UNKNOWN, when none does. */
int vdm_odbElemTypeRow(const char* name);

/* The section-point code table of a section category, kept in catcodes under
 * the number returned (catdict maps the name to it); 0 and nothing kept for
 * a category without section points. Element 0 of a table is the point
 * count n, elements 1..n the codes (type x 2^24 + number). */
int vdm_odbSectionCodes(vdm_ABALib* p, const odbapi::SectionCategory& category);

/* Raises each element's integration-point count to the highest point number
 * of its "IVOL" values in every frame of every step that holds "IVOL"; 1 when
 * some integration-point block was met, else 0. Labels and instance names
 * that name nothing, and point numbers beyond 2^24 - 1 (the section-code
 * range), are passed over. */
int vdm_odbIntPointCounts(vdm_ABALib* p);

/* The record of an instance name (the root assembly for an empty name), NULL
 * for a name that names nothing or before the model is converted; the global
 * number of a node or element label of a record, 0 when it holds none. */
vdm_odbInstance* vdm_odbInstanceOf(vdm_ABALib* p, const std::string& name);
int vdm_odbGlobalNode(vdm_ABALib* p, vdm_odbInstance* r, int label);
int vdm_odbGlobalElem(vdm_ABALib* p, vdm_odbInstance* r, int label);
/* The global element numbers of n labels of a record into out, as
 * vdm_odbGlobalElem gives each (0 for a label it does not hold, all 0 for no
 * record); a call for many labels. */
void vdm_odbGlobalElems(vdm_ABALib* p, vdm_odbInstance* r, int n, const int* labels, int* out);

/* The instance record of a global node or element number, NULL outside. */
vdm_odbInstance* vdm_odbNodeInstance(vdm_ABALib* p, int node);
vdm_odbInstance* vdm_odbElemInstance(vdm_ABALib* p, int elem);

/* The section layout of an element result dataset over the output's element
 * group secgroup: the record length (section-point slots of every element,
 * times its node count when pernode is set, times the dataset's rows) and,
 * when some element with a code table has a flagged point above 1,
 * "Link.Section" to the "ELEM.SECT.E" dataset of the elements' point codes
 * (found or declared) and, when the points do not follow one pattern,
 * "Link.Layers" to the "ELEM.LAYS.T" dataset of the code lists. A flagged
 * point above its category's count is passed over. hassections is 1 when
 * "Link.Section" was set. 4 "Allocation" under "vdm_odbSectionLayout". */
void vdm_odbSectionLayout(vdm_ABALib* p, vdm_Dataset* ds, int pernode, int* hassections);

/* At the end of a frame: every dataset of frameds whose locator holds an
 * entity group covering fewer nodes or elements than the model gets
 * "Link.Index" to the index dataset of the group's members (one dataset for
 * equal member lists) and the record length of those members; the groups are
 * detached from the locators and frameds is ended. */
void vdm_odbFrameSubsets(vdm_ABALib* p);
