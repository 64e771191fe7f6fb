#pragma once
// The readers of the OUTPUT2 model blocks share one way of taking a record:
// a logical record of a geometry, property or case block is read whole, its
// words kept as integers and as reals of the file's word size, so that
// every list walk is an index walk that stops at the record's end.
#include <stdint.h>

#include "vdm/vdm_NASFilMesh.h"

#include <vector>

typedef struct vdm_NASLib vdm_NASLib;

struct vdm_NASLibRecord {
  // The header's record type, precision (1 single, 2 double, 0 the
  // three-65535 header) and explicit entry length (0 none).
  int type = 0, precision = 1, length = 0;
  // The words after the header: integers (words beyond the kit's 32-bit
  // ids read as INT_MIN, which no id or count is) and reals.
  std::vector<int> w;
  std::vector<double> r;
  // 8-byte files: the half of each word that holds its four characters.
  std::vector<unsigned> t;
  // The data block ended with this record.
  bool last = false;

  int Size() const { return int(w.size()); }
  // Word k, or fallback past the record's end.
  int I(int k, int fallback = -1) const { return k >= 0 && k < Size() ? w[size_t(k)] : fallback; }
  double R(int k) const { return k >= 0 && k < Size() ? r[size_t(k)] : 0.0; }
  // A real of the record's precision at word k: a double from the word
  // pair k, k + 1 in a double-precision record of a 4-byte file.
  double Real(const vdm_NASLib* lib, int k) const;
  // The eight characters of words k and k + 1 (blanks past the end).
  void Text8(const vdm_NASLib* lib, int k, char text[9]) const;
};

// Reads the next logical record of the block: 1 with its header and words;
// 0 when the block ended without one; -1 on a read error. withheader 0
// reads a record that has no three-word header (case control, parameters).
int vdm_NASLibReadRecord(vdm_NASLib* lib, vdm_NASLibRecord* rec, int withheader);
// Passes over the rest of the block. false on a read error.
bool vdm_NASLibSkipRest(vdm_NASLib* lib);

// The element index of a user id (0 when none) and of a node user id.
int vdm_NASLibNodeIndex(vdm_NASLib* lib, int id);
// The associations that the solids of one record share (their row's kind
// and, over stretches, their property) stored as runs once the stretch is
// made: a record of a million solids otherwise makes eight calls an element.
// Only elements whose making reads and writes nothing else of the element
// are gathered; a look at one of them flushes first.
struct vdm_NASLibKindRun {
  vis_Connect* connect = nullptr;
  int row = -1, first = 0, count = 0;
  int pid = 0, pidfirst = 0, pidcount = 0;

  void Add(vis_Connect* c, int r, int index, int p)
  {
    if (count && (c != connect || r != row || index != first + count)) Flush();
    if (!count) connect = c, row = r, first = index;
    ++count;
    if (pidcount && (p != pid || index != pidfirst + pidcount)) FlushProp();
    if (!pidcount) pid = p, pidfirst = index;
    ++pidcount;
  }
  void FlushProp()
  {
    vdm_NASFil_SetElemProp(connect, pidfirst, pidcount, pid);
    pidcount = 0;
  }
  void Flush()
  {
    if (pidcount) FlushProp();
    if (count) vdm_NASFil_SetElemKind(connect, first, count, row);
    count = 0;
  }
  bool Holds(int index) const { return count && index >= first && index < first + count; }
};

// Makes element of table row with the node user ids of nodes, as the
// connectivity reader does (a repeated id of the same shape is kept once).
// false when the connectivity refused it (errmsg set). With run, the kind
// and property join the run, which the caller flushes before any of them is
// read.
bool vdm_NASLibDefElem(vdm_NASLib* lib, int row, int eid, int mid, int pid, int shape, int maxi,
                       int maxj, int maxk, int* nodes, vdm_NASLibKindRun* run = nullptr);
// DefElem of count elements of one row, shape and orders, the k-th of id
// eids[k], material mids[k], property pids[k] and the node user ids at
// nodes + k * n (n the shape's node count), into the run: as count DefElem
// calls make them, for ids the element table does not hold yet and that
// differ from one another (the caller's check). false as DefElem.
bool vdm_NASLibDefElemRun(vdm_NASLib* lib, int row, int count, const int* eids, const int* mids,
                          const int* pids, int shape, int maxi, int maxj, int maxk, int* nodes,
                          vdm_NASLibKindRun* run);

// The node user ids of the rigid element of record type code at word p of
// the record, and the word after it; false when the record ended inside it,
// its words make no such element (why, when given, then says what is wrong)
// or the type is none of the rigid ones.
bool vdm_NASLibRigidNodes(const vdm_NASLibRecord& rec, int code, int p, std::vector<int>* nodes,
                          int* next, const char** why = nullptr);

// An RBE3 entry: its element, reference grid and components, its weight groups
// (each a weight, a component code and its grids) and the (grid, components)
// pairs of its UM section.
struct vdm_NASLibRBE3 {
  struct Group {
    double weight = 0.0;
    int components = 0;
    std::vector<int> grids;
  };
  int eid = 0, refgrid = 0, refcomponents = 0;
  std::vector<Group> groups;
  std::vector<int> um;
};
// The RBE3 entry at word p of a record: eid, reference grid and components
// (refword 1; the connectivity block's form holds a word more before the
// reference grid, refword 2), then the weight groups, each its weight (a
// real), its components and its grids ended by -1, then optionally -2 and the
// UM pairs, and -3. next is the word after the -3. false, with why, when the
// record ends inside the entry or a word is none the entry can hold there.
bool vdm_NASLibReadRBE3(const vdm_NASLibRecord& rec, int p, int refword, vdm_NASLibRBE3* out,
                        int* next, const char** why);
// The length of a blank-padded block name without its blanks.
int vdm_NASLibNameLength(const char* name8);
// Warns that the rigid element record of type code in the current block could
// not be read from its entry-th entry (1-based, of element eid) on, for why:
// that entry and the record's later ones are passed over.
void vdm_NASLibWarnRigid(const vdm_NASLib* lib, int code, int entry, int eid, const char* why);

// The property dictionary and its value dictionary, made on first use.
// false when memory ran out.
bool vdm_NASLibPropTables(vdm_NASLib* lib);

// The model tables of the blocks beyond the mesh: ended (and the blocks'
// state cleared) with the model; at the gate the properties are resolved
// against the elements (0 or the resolution's code), then every table is
// declared (units, materials, properties, solution properties, restraint,
// multipoint constraint and load cases in ascending id).
void vdm_NASLibFreeModelData(vdm_NASLib* lib);
int vdm_NASLibCompleteModelData(vdm_NASLib* lib);
void vdm_NASLibDeclareModelData(vdm_NASLib* lib);

// The model step of every file kind: the model adopted from the caller, or
// nodes and elements made, their node lists turned to indices, the systems
// resolved (checksystems: one that cannot be is a failure) and the model
// tables completed. 1, or 0 with the failure reported under fn; a model of no nodes or
// elements is refused with `place` (null: none) after the cause, where the file says why.
int vdm_NASLibModelGate(vdm_NASLib* lib, const char* fn, int checksystems,
                        const char* place = nullptr);
// Declares the model datasets once, then a progress point before the
// results: 0 on an interrupt.
int vdm_NASLibEnterResults(vdm_NASLib* lib);
// A new node after the last, of kind 1 (grid) or 2 (scalar point), with
// its id in the node table.
void vdm_NASLibAddNode(vdm_NASLib* lib, int kind, int id, int cp, const double xyz[3], int cd,
                       int ps);
// AddNode of count grids (kind 1, location system 0) after the last, the k-th
// of id ids[k] at xyz[3k .. 3k + 2] with cds[k] and pss[k]: what count AddNode
// calls make, for ids the node table does not hold yet.
void vdm_NASLibAddNodeRun(vdm_NASLib* lib, int count, const int* ids, const double* xyz,
                          const int* cds, const int* pss);
// The model's section codes per element (shells two fibres, bars and beams
// four points, else one) and their dataset "ELEM.SECT.E", made once; the
// totals of sections and of section nodes. 0 when memory runs out.
int vdm_NASLibElemSections(vdm_NASLib* lib, int64_t* totalsections, int64_t* totalsectnodes);
// One material entry of record type `type` (77 MAT1, 78 MAT2, 122 MAT3,
// 234 MAT4, 235 MAT5, 288 MAT8, 300 MAT9, 371 MAT11) from its words as
// reals, word 0 being the material id's place, into the material table: 0
// or the builder's code; 0 for another type.
typedef struct vsy_HashTable vsy_HashTable;
int vdm_NASLibMaterialEntry(vsy_HashTable* mats, int type, int mid, const double* words);
// The restraint and load cases of a set id, made on first use (a load
// case takes the library's grid function); NULL when memory ran out.
typedef struct vis_RCase vis_RCase;
typedef struct vis_LCase vis_LCase;
vis_RCase* vdm_NASLibRCase(vdm_NASLib* lib, int id);
vis_LCase* vdm_NASLibLCase(vdm_NASLib* lib, int id);
// A load vector v given in system cid made global (the sum of the system's
// axes weighted by the components); false after a report under fn when the
// model has no system cid: that load alone is left out.
bool vdm_NASLibLoadToGlobal(vdm_NASLib* lib, const char* fn, int moment, int grid, int cid,
                            double v[3]);
// After an open that read no model: the model and the open file's state
// released, the library closed and its path cleared.
void vdm_NASLibLeaveClosed(vdm_NASLib* lib);
