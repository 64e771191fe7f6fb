#pragma once
/* The dataset read of an open output database, behind the bridge's guarded
 * entry: what the preparation of a read finds and hands to the reader of a
 * dataset kind, the steps every field-output reader shares (the undefined
 * fill, the frame, the output rows, the passes over instances, the global
 * numbers of a block's labels and the start word of an entity's values), and
 * the column selection with its instance sets and the per-entity offsets of a
 * whole read.
 *
 * A reader of a field-output kind is called once per read with the prepared
 * state; it takes the frame, walks the output rows and their passes, maps each
 * block's labels once, and asks for the start word of every entity it places.
 * Nothing here allocates per value. Every start word handed out leaves room for
 * the words asked for within the dataset's record length: an entity that would
 * not fit, or has no values in the dataset, gets -1 and is passed over.
 *
 * Failures: 4 "Allocation" under "vdm_ABALibReadDataset" when the offsets of a
 * whole read or the column tables cannot be had (the buffer is then left as
 * it was). Errors of the database interface are thrown to the guard. */

#include "vdm/vdm_ABALib.h"

#include <cstdint>
#include <functional>
#include <vector>

typedef struct vdm_ABALocator vdm_ABALocator;

namespace odbapi {
class BulkBlock;
class FieldOutput;
class Frame;
class SetView;
}  // namespace odbapi

/* The column selection of one entity type (nodes, elements): the column table
 * (the requested numbers of the last selection in column order, 0 for a
 * number that does not stand), per instance slot the set made for it and
 * whether it has requested entities, and whether the selection can be read
 * through those sets at all (whole 0) or needs the whole field output. */
struct vdm_odbSelection {
  vis_IdTran* columns;
  std::vector<const odbapi::SetView*> sets;
  std::vector<int> flags;
  int whole;
};

/* The read's state in the library record: the two selections, the counter
 * that names the sets ("qoz-%d", per open database) and the per-entity
 * offsets of the last whole read of a node or element dataset (word of the
 * entity's first value, -1 for none), ended by vdm_odbReadRelease. */
struct vdm_odbSelect {
  vdm_odbSelection nodes, elems;
  int setcounter;
  std::vector<int64_t> offsets;
  /* The offsets hold entity e's start as (e - 1) * spacing, for every
   * entity: the spacing; -1 for any other layout. A read of the same layout
   * finds them made. */
  int64_t spacing = -1;
};

/* One read as the preparation leaves it. */
struct vdm_odbRead {
  vdm_ABALib* p;
  vdm_Dataset* ds;
  vdm_ABALocator* loc; /* the catalogue entry; NULL for the model's own datasets */
  char name[256];
  char root[256]; /* the name without its ids */
  int64_t lrec;
  int nrow, ncol, type;
  int64_t capacity; /* words of the buffer: lrec, doubled for complex storage */
  int words;        /* W: words per value set (rows, doubled for complex storage) */
  int dbl;          /* the buffer holds doubles */
  int id1, id2, id3;
  int enttype, subtype;
  int quantity;      /* the dataset's own kind code (the result quantity of a result) */
  int kind;          /* the kind read: the entry's position code, else the dataset's own */
  int cplx;          /* complex code: 0 none, 1 real .. 5 real and imaginary, 6 */
  vis_IdTran* index; /* the "Link.Index" entity list, NULL without */
  int step, frame, section, stride;
  int range[2];
  /* "Link.Section" (section selector -4): layout 0, 2 or 3, the per-element
   * section-point table and group; NULL without. */
  int layout;
  vis_IdTran* sections;
  vis_Group* secgroup;
  /* A column read: the columns asked for, their offsets (ncols + 1 words) and
   * the running length; ncols 0 for a whole read. */
  int ncols;
  const int* cols;
  int64_t* offsets;
  int64_t length;
  vdm_odbSelection* selection; /* of the dataset's entity type; NULL for others */
  /* A whole read of a node or element dataset: the per-entity offsets (of the
   * library record's state), nstarts entries; NULL for other reads, and for
   * a whole read whose entities all take spacing words in their own order:
   * entity e (1..nstarts) then starts at (e - 1) * spacing. */
  const int64_t* starts;
  int64_t nstarts;
  int64_t spacing;
  int undef; /* the undefined-value mode is set */
  void* data;
  /* The words of the buffer from its start that hold their initial fill (or
   * what a reader wrote over it): the capacity once the buffer is filled. A
   * whole read of a nodal dataset laid out node after node leaves the fill to
   * its reader, which writes each node's value set whole as it comes to it;
   * every other read finds the buffer filled. */
  int64_t filled;
};

/* The preparation of a read of dataset idst (arguments as vdm_odbReadGuarded):
 * the header, the complex code, the entry's fields with its entity list and
 * section layout, the per-entity offsets of a whole read or the column
 * selection of a column read (offsets[0] -2 first, then -1 for every column;
 * displacements of a database with display bodies and face and edge datasets
 * are read whole, offsets[0] staying -2), and the buffer zeroed. false when
 * the read ends here: no such dataset, no database, a column read none of
 * whose columns exists (the buffer untouched), a failure (reported). */
bool vdm_odbReadPrepare(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data,
                        int64_t* offsets, vdm_odbRead* r);

/* Zeroes the words the read has not written yet (filled up to the capacity):
 * the buffer then holds its whole fill. */
void vdm_odbReadFillRest(vdm_odbRead* r);

/* Field-output steps. */

/* The undefined fill of a field-output dataset: the record length as
 * undefined words when the mode is set and the whole dataset is read (face
 * and edge datasets are always read whole). */
void vdm_odbFieldUndefFill(const vdm_odbRead& r);
/* The frame of the entry: the step at the entry's 1-based position (below 1
 * the first), its frame at the entry's index; NULL when either runs past the
 * database's. */
const odbapi::Frame* vdm_odbReadFrame(const vdm_odbRead& r);

/* One row of the entry's output list: the field output's name, the first
 * component it fills (1-based), its combine mode and its section-resultant
 * kind (1 "SF", "SE"; 2 "SM", "SK"; face, edge and whole-element datasets know
 * only "SF" and "SM"; else 0). */
struct vdm_odbOutputRow {
  char name[256];
  int first, combine, resultant;
};
int vdm_odbOutputRowCount(const vdm_odbRead& r);
/* j from 1 to the count; false outside. */
bool vdm_odbOutputRowAt(const vdm_odbRead& r, int j, vdm_odbOutputRow* row);
int vdm_odbResultantKind(const char* name, int kind);

/* The passes of one output row: fn once with the whole field output (a whole
 * read, a dataset of neither nodes nor elements, a selection the sets cannot
 * express), or once per instance with a column set with that set's subset. */
void vdm_odbForEachPass(const vdm_odbRead& r, const odbapi::FieldOutput& field,
                        const std::function<void(const odbapi::FieldOutput&)>& fn);

/* The global node (nodes set) or element number of each label of a block's
 * label array into out (reused from block to block): 0 for a label its
 * instance does not hold, all 0 for a block whose instance names nothing. An
 * empty instance name is the root assembly. */
void vdm_odbBlockGlobals(vdm_ABALib* p, const odbapi::BulkBlock& block, int nodes,
                         std::vector<int>* out);

/* The words of an entity's values: W, times its section-point slots with a
 * section table, times its nodes (element-node datasets) or integration
 * points (integration-point datasets). */
int64_t vdm_odbEntityWords(const vdm_odbRead& r, int entity);
/* The start word of an entity's values for words words: a whole read takes
 * the per-entity offset (doubled for interleaved complex values); a column
 * read takes the column's start, or, at the entity's first value, the
 * running length, which grows by words, and the new start's words set to
 * zero. -1 for an entity that is not requested, has no values or would not
 * fit in the record. */
int64_t vdm_odbEntityStart(vdm_odbRead* r, int entity, int64_t words);
/* The start word of a whole read's entity as above (entity from 1), for the
 * readers' loops over a block's values. */
inline int64_t vdm_odbWholeStart(const vdm_odbRead& r, int entity, int64_t words)
{
  if (entity < 1 || words < 0 || entity > r.nstarts) return -1;
  int64_t start = r.starts ? r.starts[entity - 1] : (entity - 1) * r.spacing;
  if (start < 0) return -1;
  if (r.cplx == 5) start *= 2;
  return start + words <= r.capacity ? start : -1;
}
/* The undefined words among words words from start become zero. */
void vdm_odbUndefToZero(const vdm_odbRead& r, int64_t start, int64_t words);

/* Selection sets and offsets. */

/* Turns the n requested entity numbers of entity type 1 (nodes) or 4
 * (elements) into one set per instance ("qoz-%d" on the root assembly) in
 * sets and flags (one entry per instance slot), valid numbers being those of
 * the id table valid or, without one, 1..numnp or 1..numel; 0 when no number
 * stands (nothing changes), else 1. The selection of the previous call is
 * kept when the list is the same. *whole is set when the sets cannot express
 * the selection: an entity of the root assembly, or a set the database would
 * not make. */
int vdm_odbSelectSets(vdm_ABALib* p, int enttype, int n, const int* ids, vis_IdTran* valid,
                      const odbapi::SetView** sets, int* flags, int* whole);
/* The start of each entity's values in a whole read, into offsets[entity - 1]
 * (count entries; entities outside are passed over): the entities of the id
 * table in its order, or all elements (entity type 4) or nodes, each taking
 * words times 1, its node count (subtype 1) or its integration points
 * (subtype 12). */
void vdm_odbEntityOffsets(vis_IdTran* ids, int enttype, int subtype, vis_Connect* connect,
                          int words, int64_t* offsets, int64_t count);
/* The read's state of the library record, made on first use; NULL after
 * reporting when it cannot be had. */
vdm_odbSelect* vdm_odbReadSelect(vdm_ABALib* p);
/* Ends the read's state; a second call ends nothing. */
void vdm_odbReadRelease(vdm_ABALib* p);
