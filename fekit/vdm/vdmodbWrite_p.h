#pragma once
/* The output-database writer: a kit model written into a new database as one
 * part "Part-1-1" with one instance (vdm_odbWriteModel), and result states
 * written as field output of that database (vdm_odbWriteState).
 *
 * What the model writer leaves for the state writer is kept in one record,
 * vdm_odbWriter (vdm_odbFields.writer), made by the model writer and ended by
 * vdm_odbWriterRelease with the bridge's other tables. */

#include "vdm/vdm_ABALib.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace odbapi {
class Database;
class FieldOutput;
class Frame;
class Step;
struct SectionCategory;
}  // namespace odbapi

typedef struct vis_EProp vis_EProp;
typedef struct vis_RProp vis_RProp;
typedef struct vis_State vis_State;
typedef struct vsy_HashTable vsy_HashTable;

/* A set the writer made or found: the kit indices it covers, in order, the
 * entity it belongs to (0 the instance, 1 the root assembly) and its name. */
struct vdm_odbWrittenSet {
  std::vector<int> indices;
  int slot = 0;
  std::string name;
};

struct vdm_odbWriter {
  int numnode = 0, numelem = 0;
  int dim = 3;       /* the model's dimension */
  int planekind = 0; /* plane kind of element 1 of a 2-D model (3 axisymmetric) */
  /* Per element index (from 1) its group, 0 for an element not written; the
   * groups' section categories (group k at k - 1), with their points. */
  std::vector<int> elemcat;
  std::vector<std::string> catnames;
  std::vector<std::vector<std::string>> catpoints; /* point p's description at p - 1 */
  /* The node order group k's connectivity was written in, at k - 1: the shape
   * and node-order code (-1 the kit's own order). Element-node values follow it. */
  std::vector<std::pair<int, int>> catorder;
  /* Element labels of the written model, by index (0 unused). */
  std::vector<int> elemlabels, nodelabels;
  std::vector<vdm_odbWrittenSet> nodesets, elemsets;
  int setmax = 0; /* the n of the last "qozNodeSet<n>" or "qozElemSet<n>" made */
  /* Element indices by group, then index: built by the first element state. */
  std::vector<int> order;
  /* What the state writer made, found again by step name, (step name, frame
   * number) and (frame, field output name): the database hands out its
   * results for reading only. */
  std::map<std::string, odbapi::Step*> steps;
  std::map<std::pair<std::string, int>, odbapi::Frame*> frames;
  std::map<std::pair<const odbapi::Frame*, std::string>, odbapi::FieldOutput*> fields;
};

/* The name of the part and of its instance. */
extern const char* const vdm_odbPartName;

/* The section points and section of one group's category (33.131): fills
 * category.sectionPoints and defines the section through db. feature: 1 solid,
 * 2 shell, 4 beam; the others get neither. eprops may be NULL. */
void vdm_odbWriteSection(vdm_ABALib* p, odbapi::Database& db, odbapi::SectionCategory& category,
                         int pid, vsy_HashTable* eprops, int feature);

/* The material name of a material id: the bridge's material table's name, or
 * fallback when the id is 0 or not in the table. */
std::string vdm_odbMaterialName(vdm_ABALib* p, int mid, const std::string& fallback);

/* A name or label followed by a number ("eset-3", "S11"), whatever their
 * lengths: never cut, never overrun. */
std::string vdm_odbNumbered(const std::string& text, int number);

/* Raises the path use of a database the writer created (vdmodb.cpp), so that
 * its last user's release closes it. */
void vdm_odbHoldPath(vdm_ABALib* p, const char* path);

/* Ends the writer's record; a second call ends nothing. */
void vdm_odbWriterRelease(vdm_ABALib* p);

/* Writes one result state (33.132); the outcome is the stored error code. */
void vdm_odbWriteState(vdm_ABALib* p, vis_RProp* rprop, vis_State* state);
