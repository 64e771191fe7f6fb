#pragma once
// The XDB road of the NASTRAN result library: what an open keeps of the
// database between its passes and for the dataset reads that follow, and
// the readers of its tables. The page-file access itself is vdm_NASxdbio;
// the model is built with the helpers the OUTPUT2 and deck readers use.
#include <stdint.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct vdm_NASLib vdm_NASLib;
typedef struct vdm_NASxdbio vdm_NASxdbio;
struct vdm_NASLibKindRun;

// A subcase's numbers and titles (SUBCASE, SUBCTITL).
struct vdm_NASxdbSubcase {
  int id = 0, a = 0, b = 0, c[5] = {};
  char title[129] = {}, subtitle[129] = {}, label[129] = {};
};

// A rigid-element node pool record (RBEPOOL) and a composite layup record
// (PCOMPEXT); 0 ends either chain.
struct vdm_NASxdbPool {
  int next = 0;
  double value = 0.0;
  int words[12] = {};
};
struct vdm_NASxdbLayup {
  int next = 0;
  int mid[5] = {};
  float thick[5] = {}, angle[5] = {};
};

// One row of the result table: which dataset an entity feeds and where its
// values lie. Word positions count from 1 behind the row's key columns, 0
// for none; [layer][point][value], 8 values a point, 8 points a layer.
struct vdm_NASxdbResultRow {
  char name[9];      // entity name, 8 characters blank padded
  const char* card;  // element card of element rows, null for node rows
  int form;          // 0 real, 5 real and imaginary, 6 magnitude and phase
  int entclass;      // 1 node, 4 element results
  int elemnode;      // values at the element's nodes
  int layers;        // sections per element (0 or 1: none)
  int secttype;      // section type of the packed section code
  int nval;          // values per point
  int transform;     // solid element type whose result system applies (< 0 strains)
  int centre;        // element-node row repeating its one point at every node
  int root;          // result quantity
  int nqual;
  int qual[4];
  int kind;    // row layout: 0 plain, 9 structural nodes, 10 fluid nodes, 11 bar axial added
  int negate;  // force rows whose bending moments change sign
  int first[256];
  int second[256];
};

// Element index by element id and XDB element type: the number id x 100 +
// type, split back into its quotient and remainder (so that a type of -1
// meets the id below it with 99, as the one number does). The quotients
// of one remainder sit in an array over their range when that is compact,
// the ids of a solver run mostly are, and in a hash otherwise; a later
// element of the same key replaces an earlier one.
struct vdm_NASxdbElemKeys {
  struct Part {
    int64_t low = 0;
    std::vector<int> dense;
    std::unordered_map<int64_t, int> sparse;
  };
  std::vector<Part> parts;

  // Element index k + 1 has id ids[k] and type types[k], for n elements.
  void Build(const int* ids, const int* types, size_t n);
  int Find(int id, int type) const
  {
    if (parts.empty()) return 0;
    // A type below 100 is its key's remainder, the id the quotient: no division
    // for the lookups a result read makes once a row.
    int64_t q = id, r = type;
    if (type < 0 || type >= 100) {
      const int64_t key = int64_t(id) * 100 + type;
      q = key / 100, r = key % 100;
      if (r < 0) r += 100, --q;
    }
    const Part& p = parts[size_t(r)];
    const int64_t d = q - p.low;
    if (!p.dense.empty()) return d >= 0 && d < int64_t(p.dense.size()) ? p.dense[size_t(d)] : 0;
    const auto found = p.sparse.find(q);
    return found == p.sparse.end() ? 0 : found->second;
  }
};

struct vdm_NASxdbState {
  vdm_NASxdbio* io = nullptr;
  // The words of the row the table readers are at (vdm_NASxdbRowsNext), in
  // machine order: the column reads take them from here.
  const unsigned char* row = nullptr;
  int64_t rowwords = 0;
  int rowws = 4;
  // The run the elements being made gather their kind and property into,
  // while a table reader that reads neither of them back has one.
  vdm_NASLibKindRun* run = nullptr;
  char entity[9] = {};
  int setid = 0, caseid = 0, approach = 0;
  // The solution as the approach codes tell it.
  int soltype = 1, eigenkind = 0, solheat = 0, complexeig = 0;
  // The planar kind of the two-dimensional elements (-1 none met).
  int planar = -1;
  int numrods = 0, hasshelloffset = 0;
  std::map<int, vdm_NASxdbSubcase> subcases;
  std::map<int, vdm_NASxdbPool> rbepool;
  std::map<int, vdm_NASxdbLayup> pcompext;
  std::map<int, float> eigenvalues, frequencies;
  std::vector<float> times;
  // Element index by id x 100 + XDB element type (made once the elements
  // are read), and per element index (from 1) its XDB element type.
  vdm_NASxdbElemKeys elemkeys;
  std::vector<int> elemkind;
  // The solver's internal numbers: EQEXINE codes by element type and id;
  // per node index its internal number (EQEXING).
  // Kept until the elements are numbered, then turned into elemseq.
  std::map<int, std::unordered_map<int, int>> eqexine;
  // Element index by EQEXINE code.
  std::unordered_map<int, int> elemseq;
  // Result datasets by key, their library index.
  std::map<std::string, int> datasets;
  // The plies of every element a ply dataset gathers so far, by case,
  // state, layout and quantity: the entities of several element types
  // share one section table.
  std::map<std::string, std::map<int, std::vector<int>>> plylists;
  // Per case id the grid point numbers of the grid point force tables
  // (GPFP) and the node index each stands for.
  std::map<int, std::unordered_map<int, int>> gridpoints;
};

// The open of a library whose file type is 33: 0, or the code the frame
// holds (reported under "vdm_NASLibOpen").
int vdm_NASLib_OpenXDB(vdm_NASLib* lib);
// Everything the XDB road keeps; nothing when it keeps nothing.
void vdm_NASLib_XDBFree(vdm_NASLib* lib);

// The table readers of the open. Each works on the current entity and
// returns 0, or non-zero to end the open (the frame holds the report).
int vdm_NASLib_XDBNodes(vdm_NASLib* lib, int idcolumn);
// Adds the id of a node or element (enttype SYS_NODE or SYS_ELEM) to the
// set of the current entity's set id, when it has one: 0 or the code.
int vdm_NASLib_XDBSetMember(vdm_NASLib* lib, int enttype, int id);
int vdm_NASLib_XDBCoordSys(vdm_NASLib* lib);
int vdm_NASLib_XDBEqexine(vdm_NASLib* lib);
int vdm_NASLib_XDBEqexing(vdm_NASLib* lib);
int vdm_NASLib_XDBSubcases(vdm_NASLib* lib, int titles);
int vdm_NASLib_XDBEigen(vdm_NASLib* lib, int complex);
int vdm_NASLib_XDBFrequencies(vdm_NASLib* lib);
int vdm_NASLib_XDBTimes(vdm_NASLib* lib);
int vdm_NASLib_XDBPool(vdm_NASLib* lib);
int vdm_NASLib_XDBLayup(vdm_NASLib* lib);
int vdm_NASLib_XDBComposite(vdm_NASLib* lib);
int vdm_NASLib_XDBRestraints(vdm_NASLib* lib);
int vdm_NASLib_XDBTemperatures(vdm_NASLib* lib);
int vdm_NASLib_XDBLoads(vdm_NASLib* lib, int moment);
// The element entities (pass 1) and the rigid elements (pass 2); -1 for an
// entity name no element reader takes.
int vdm_NASLib_XDBElements(vdm_NASLib* lib);
int vdm_NASLib_XDBRigid(vdm_NASLib* lib);
// The heat boundary surfaces (CHBDYE, CHBDYG, CHBDYP; pass 2): a side of an
// element, an area of listed grids, a point or a line. A boundary that
// cannot be placed ends the open with "Invalid CHBDY.= %d".
int vdm_NASLib_XDBHeatBoundary(vdm_NASLib* lib);
// Properties and materials; -1 for an entity name none of them takes.
int vdm_NASLib_XDBProperty(vdm_NASLib* lib);

// The result table; the rows of an entity name in table order.
const std::vector<vdm_NASxdbResultRow>& vdm_NASLib_XDBResultTable();
// Declares the datasets the current entity feeds for one row and records
// the entity in them: 0, or the code of a damaged file or a lack of memory
// (reported).
int vdm_NASLib_XDBIndexResult(vdm_NASLib* lib, int caseid, int row);
// The grid point map of a case (GPFP) and the datasets of the grid point
// force entity (GPFV; GPFVRI and GPFVMP of number form 5 and 6): 0, or the
// code of a damaged file (reported).
int vdm_NASLib_XDBGridPointMap(vdm_NASLib* lib, int caseid);
int vdm_NASLib_XDBGridPointForces(vdm_NASLib* lib, int caseid, int form);
/* The entities a result dataset's columns are: 1 nodes, 4 elements (their
 * values per element or per element node), 0 when it has no entity. */
int vdm_NASLib_XDBEntityType(vdm_NASLib* lib, int idst);
// The values of a result dataset (its locator's kind -1) into data, which
// holds lrec floats. With prepared 0 the buffer comes as the caller left it:
// every float the read does not write is given the bytes `fill` (0 or 0xff),
// so that the whole buffer is passed over once instead of cleared first.
void vdm_NASLib_XDBReadResult(vdm_NASLib* lib, int idst, int64_t lrec, float* data, int prepared,
                              int fill);

// Row access of the current entity for the table readers. Begin opens its
// rows (key count into keys): 0, or 1 with "Invalid XDB file= %s" reported.
// Next: 1 a row is current, 0 no more rows, -1 a damaged page (reported).
// Columns count from 1; a column past the row's end reads 0.
// A reader that moves to a row by other means (vdm_NASxdbioNextKey) takes
// it in with RowsTake before reading its columns.
int vdm_NASxdbRowsBegin(vdm_NASLib* lib, int* keys);
int vdm_NASxdbRowsNext(vdm_NASLib* lib);
void vdm_NASxdbRowsTake(vdm_NASLib* lib);
int vdm_NASxdbRowLength(vdm_NASLib* lib);

// Column reads of the current row: an integer is the word's low 32 bits, a
// real the word as the file's single (narrow) or double (wide) value. They
// run for every column of every row, so they stay inline.
inline const unsigned char* vdm_NASxdbColumn(const vdm_NASxdbState* st, int column)
{
  return column >= 1 && column <= st->rowwords ? st->row + int64_t(column - 1) * st->rowws
                                               : nullptr;
}
inline int vdm_NASxdbStateInt(const vdm_NASxdbState* st, int column)
{
  const unsigned char* w = vdm_NASxdbColumn(st, column);
  if (!w) return 0;
  if (st->rowws == 4) {
    int32_t v;
    std::memcpy(&v, w, 4);
    return v;
  }
  int64_t v;
  std::memcpy(&v, w, 8);
  return int32_t(uint32_t(uint64_t(v) & 0xffffffffu));
}
inline double vdm_NASxdbStateReal(const vdm_NASxdbState* st, int column)
{
  const unsigned char* w = vdm_NASxdbColumn(st, column);
  if (!w) return 0.0;
  if (st->rowws == 4) {
    float f;
    std::memcpy(&f, w, 4);
    return double(f);
  }
  double d;
  std::memcpy(&d, w, 8);
  return d;
}
// A real as a float, as vdm_NASxdbioGetFloats gives it: a wide value beyond
// the float range saturates.
inline float vdm_NASxdbStateFloat(const vdm_NASxdbState* st, int column)
{
  const unsigned char* w = st->rowws == 4 ? vdm_NASxdbColumn(st, column) : nullptr;
  float f = 0.0f;
  if (w) std::memcpy(&f, w, 4);
  if (st->rowws == 4) return f;
  const double d = vdm_NASxdbStateReal(st, column);
  return d > 3.4e38 ? 3.4e38f : d < -3.4e38 ? -3.4e38f : float(d);
}
// Columns count from 1; a column past the row's end reads 0. (Templates,
// so that the library's type need only be complete where they are used.)
template <typename Lib>
inline int vdm_NASxdbInt(Lib* lib, int column)
{
  return vdm_NASxdbStateInt(lib->xdb, column);
}
template <typename Lib>
inline double vdm_NASxdbReal(Lib* lib, int column)
{
  return vdm_NASxdbStateReal(lib->xdb, column);
}
// A real column is blank when the same column read as an integer is -1.
template <typename Lib>
inline bool vdm_NASxdbBlank(Lib* lib, int column)
{
  return vdm_NASxdbStateInt(lib->xdb, column) == -1;
}
// The node association that marks the nodes of fluid elements with 1.
constexpr int kXdbFluidNode = 39;
// The open's reports go under this name.
constexpr const char* kNASxdbOpenName = "vdm_NASLibOpen";
// Reports "Invalid XDB file= %s" (or where a cut file ends): the file code.
int vdm_NASxdbInvalid(vdm_NASLib* lib);
/* The same refusal under fn: where the file ends and the table then read when a read asked
 * for a page the file does not hold, else "Invalid XDB file= <path>". */
int vdm_NASxdbInvalidIn(vdm_NASLib* lib, const char* fn);
// Reports a lack of memory: its code.
int vdm_NASxdbMemory(vdm_NASLib* lib);

// Calls each() for every row of the current entity: 0, the first non-zero
// result of each, or 1 when the rows could not be read.
template <typename Each>
int vdm_NASxdbEachRow(vdm_NASLib* lib, Each each)
{
  int keys = 0;
  if (vdm_NASxdbRowsBegin(lib, &keys)) return 1;
  int r = 0;
  while ((r = vdm_NASxdbRowsNext(lib)) == 1)
    if (const int code = each()) return code;
  return r < 0 ? 1 : 0;
}
