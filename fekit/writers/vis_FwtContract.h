#pragma once
/* What every model writer shares: the opening of a write (the output file,
 * the model's grid function and connectivity, the node and element counts),
 * the report of a failure with the code kept for the writer's Error, and the
 * test of the surface elements that the facet writers take. Internal to the
 * writers. */
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"

struct vis_Model;
struct vis_GridFun;
struct vis_Connect;
struct vis_EProp;
struct vsy_IntHash;

namespace vis_fwt {

struct Opening {
  FILE* file = nullptr;
  vis_GridFun* gridfun = nullptr;
  vis_Connect* connect = nullptr;  // NULL: the model has no connectivity
  int numnodes = 0;
  int numelems = 0;
};

/* The error slot of a writer: the code its Error reads and clears. */
struct Status {
  int ierr = 0;
};

struct ElemNumbers;

/* What every writer that writes ids holds during one write: its error slot,
   the output file, the model's grid function and connectivity (borrowed),
   the node and element counts and the two id-fallback flags (1: indices
   are written for that kind, a user id repeating). */
struct Writer {
  Status status;
  FILE* file;
  vis_GridFun* gridfun;
  vis_Connect* connect;
  int numnodes, numelems;
  int nodeflag, elemflag;
  // The numbers of the elements, only those of repeating ids numbered anew (Start makes
  // them, the writer's Destruct frees them; vis_FwtKinds.h).
  ElemNumbers* elemnums;
};

/* Opens the output file at path with mode; NULL after reporting code 6 with
   "path= %s: <cause>" under entry. The first step of every write, also of the
   writes of result states. A mode that writes a new file ("w", "wb") writes it
   beside path, to take path's place at Close only when whole (see
   vsy_Replace_p.h): a write that fails leaves what stood at path as it was.
   A mode that adds to a file ("a+", "rb+") writes the file in place. Either
   way a write past the file-size limit fails ("File too large") until Close
   or Abandon, rather than ending the process. */
FILE* OpenOutput(const char* path, const char* mode, const char* entry, Status* status);

/* Reports code 6 with "path= " and the path under entry, followed by ": " and
   cause when one is given: a file that could not be opened, moved in or
   finished. */
void ReportPath(const char* path, const char* entry, Status* status, const char* cause = nullptr);

/* The last step of every write: flushes and closes file. A stream error, or
   a flush, sync, close or rename that fails (a full disk, the file-size
   limit), is reported as code 6 with "path= %s: <cause>" under entry, so that
   a file the disk did not take is never reported as written; false then. A
   new file written beside path is removed and path keeps what it held; a file
   written in place is discarded (Discard with keep and tail). The file is
   closed in every case. */
bool Close(FILE* file, const char* path, const char* entry, Status* status, long keep = -1,
           const char* tail = nullptr);

/* Gives up a write opened by OpenOutput, Open or Start without a report: the
   file is closed, a new file written beside its target removed (the target
   keeps what it held), one written in place left as it is. */
void Abandon(FILE* file);

/* After a failed write, what it wrote is not left under the file's name:
   with keep < 0 (a file the write made or emptied) the file goes; with
   keep >= 0 (a file written onto) it is cut back to its first keep bytes and
   tail, when given, is appended (what the write wrote over). Only a regular
   file is touched, also one a symbolic link names: a device or a pipe
   written to stays as it is. */
void Discard(const char* path, long keep = -1, const char* tail = nullptr);
/* The same with a tail of size bytes, which may hold any byte. */
void Discard(const char* path, long keep, const void* tail, size_t size);

/* The size of the file open on file, for the keep of an append; -1 when it
   cannot be told. */
long SizeOf(FILE* file);

/* Opens path with mode, fetches the grid function (required) and the
   connectivity, and counts nodes and elements. False after a failure, which
   is reported under entry: code 6 with "path= %s" when the file cannot be
   opened, code 5 with "GridFun" when the model has none (the write is then
   given up: what stood at path stays). */
bool Open(vis_Model* model, const char* path, const char* mode, const char* entry, Status* status,
          Opening* o);

/* Open for a writer that writes ids: the opening above into w, then the
   duplicate-id check of the grid function into w's flags. */
bool Start(vis_Model* model, const char* path, const char* mode, const char* entry, Writer* w);

/* The life cycle every writer shares: Begin allocates the object with the
   kit allocator and runs construct on it (which reports a NULL object);
   End runs destruct and frees it. */
template <typename W>
W* BeginWriter(void (*construct)(W*))
{
  W* p = static_cast<W*>(vsy_Malloc(sizeof(W)));
  construct(p);
  return p;
}

template <typename W>
void EndWriter(W* p, void (*destruct)(W*))
{
  if (!p) return;
  destruct(p);
  vsy_Free(p);
}

/* One association value of one node or element of a connectivity (0 when it
   was never set). */
int NodeAssoc(vis_Connect* connect, int type, int index);
int ElemAssoc(vis_Connect* connect, int type, int index);

/* The object a model table holds under key; NULL for a NULL table or a key
   it does not hold. */
void* Lookup(vsy_HashTable* table, int key);
/* The number of entries of a model table; 0 for a NULL table. */
int Count(vsy_HashTable* table);
/* The keys of an integer table, ascending; none for a NULL table. */
std::vector<int> SortedKeys(vsy_IntHash* table);

/* Calls visit(key, object) for every entry of a model table, in the table's
   iteration order; nothing for a NULL table. */
template <typename T, typename Visit>
void EachEntry(vsy_HashTable* table, Visit visit)
{
  if (!table) return;
  vsy_HashTableInitIter(table);
  int key = 0;
  void* obj = nullptr;
  for (vsy_HashTableNextIter(table, &key, &obj); obj; vsy_HashTableNextIter(table, &key, &obj))
    visit(key, static_cast<T*>(obj));
}

/* A linear element's orders in the one form the writers' tables use: order 0 is
   order 2, and a second or third order of 2 is 0 (the same, a linear element having no
   other nodes); the flags of absent midside nodes in maxj's high bits stay. Points and
   elements of a higher order keep theirs (maxj, maxk of 3 there tell Lagrange nodes). */
inline void PlainOrders(int shape, int* maxi, int* maxj, int* maxk)
{
  if (shape < 1) return;
  if (*maxi == 0) *maxi = 2;
  if (*maxi != 2) return;
  if ((*maxj & 0xffff) == 2) *maxj &= ~0xffff;
  if (*maxk == 2) *maxk = 0;
}

/* An element of absent midside nodes (shape 1..7, its n nodes in nodes) as its corners
   alone, the linear element of its shape: nodes, n and the orders become those of the
   corners; false (nothing changed) when a corner is missing too. */
bool CornersOnly(int shape, int* maxi, int* maxj, int* maxk, int* n, int* nodes);

/* Element index of the connectivity as a facet source: true for a triangle,
   quadrilateral or polygon of at most parabolic edges, no interior nodes and
   a nonzero feature kind; its shape, maxi and node list are given back
   (nodes holds at least the connectivity's largest node count), and in maxj,
   where given, the flags of its absent midside nodes (the high bits). */
bool SurfaceElement(vis_Connect* connect, int index, int* shape, int* maxi, int* nnodes, int* nodes,
                    int* maxj = nullptr);

/* A face the facet writers write: a surface element (elem its index, as
   SurfaceElement gives it), or a face of the solids' boundary (elem the solid's
   index, solid true), in the solid's own face order, which points out of it. */
struct Surface {
  int elem = 0;
  bool solid = false;
  int shape = 0, maxi = 0, n = 0;
  // The flags of the face's absent midside nodes (high bits, one an edge): its node list
  // holds the nodes present only, corners first.
  int maxj = 0;
  int nodes[9] = {};
};

/* Every surface element of the connectivity's first numelems elements, in element
   order, then the faces of its solids (continuum tetrahedra to hexahedra of at
   most parabolic edges) that no other solid shares nor a
   surface element covers, of at least three corners: the surfaces of any mesh,
   shells and solids alike. */
std::vector<Surface> Surfaces(vis_Connect* connect, int numelems);

/* printf-style text for the files the writers make, in the C locale, with
   every exponent of an e, E, g or G conversion given three digits
   (1.000000e+000, 2.10000000E+005), the width then applied to the whole
   number. The decks other programs read were always written that way, and
   column-bound formats rely on the widths it gives. The format is always a
   literal of the writer. Print returns the number of characters written
   (negative on a stream error); Format appends to out. */
int Print(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Format(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatList(std::string* out, const char* format, va_list args);

/* Model text (titles, names) for a line of another program's input file:
   control characters (line breaks among them) become blanks, the text is cut
   to width characters (width <= 0: no cut) and any of the characters in
   lead (NULL: none) are taken off its front, so that the text cannot become
   a keyword, command or comment line of the file it goes into. */
std::string LineText(const char* text, int width, const char* lead);

/* Model text used as a name parameter of a keyword line: every character
   outside letters, digits, '_', '.' and '-' becomes '_'; cut to width
   (width <= 0: no cut). */
std::string NameText(const char* text, int width);

/* One writer's whole life for one model write: Begin, WriteModel, Error,
   End. False when the writer could not be made (its Construct has reported
   that); else code is the writer's. */
template <typename W>
bool WriteWith(W* (*begin)(), void (*write)(W*, vis_Model*, const char*), int (*error)(W*),
               void (*end)(W*), vis_Model* model, const char* path, int* code)
{
  W* writer = begin();
  if (!writer) return false;
  write(writer, model, path);
  *code = error(writer);
  end(writer);
  return true;
}

/* A count of what a write did for one reason, with the id of the first. */
struct Tally {
  int count = 0;
  int first = 0;
  void Add(int id)
  {
    if (count++ == 0) first = id;
  }
};

/* The elements a writer leaves out for one reason, the file having no place
   for them: counted during the pass and reported once at its end, with code 0
   (the write goes on and succeeds), under the writer's entry, as "%d
   element(s) left out, <reason>: first id= %d". */
struct LeftOut : Tally {
  const char* reason;
  explicit LeftOut(const char* why) : reason(why) {}
  void Report(const char* entry) const;
};

/* The elements a writer writes by their corners alone, the file having no card for
   their midside nodes: counted during the pass and reported once at its end, with
   code 0, under the writer's entry, as "%d element(s) written by their corners, <reason>:
   first id= %d". */
struct ByCorners : Tally {
  const char* reason;
  explicit ByCorners(const char* why) : reason(why) {}
  void Report(const char* entry) const;
};

/* The elements a deck writes by their corners as the linear elements of their shapes, the
   model giving them without some of their midside nodes: counted during the pass and
   reported once at its end, with code 0, under the writer's entry, as "%d element(s) with
   absent midside nodes written by their corners as linear elements: first id= %d". */
struct AbsentMidsides : Tally {
  void Report(const char* entry) const;
};

/* What a write left out or changed for one reason that no other notice names: counted
   during the pass and reported once at its end, with code 0, under the writer's entry,
   as "%d <what>: first id= %d". */
struct Said : Tally {
  const char* what;
  explicit Said(const char* text) : what(text) {}
  void Report(const char* entry) const;
};

/* Whether a line property gives its end B another section than end A: its standard
   section's dimensions (value 82, 20 an end) or its area, bending inertias or torsion
   constant (14, 15, 16, 18, one an end) differ between the ends, end B's not all 0. */
bool Tapered(vis_EProp* prop);

/* The beam properties a writer writes uniform as end A, its file having no tapered
   section: counted during the pass and reported once at its end, with code 0, as "%d beam
   taper(s) left out, the section written uniform as end A's (property ids): first id= %d". */
struct TaperLost : Said {
  TaperLost()
      : Said("beam taper(s) left out, the section written uniform as end A's (property ids)")
  {}
};

/* Whether element index of the connectivity was read as one of a hybrid formulation
   (its pressure interpolated apart from its displacements): a continuum element (feature
   kind 1) whose type name, as the readers keep it in associations 31 and 32, is a hybrid
   one of the Abaqus deck, the letters after its node count holding an H ("CPE4H",
   "C3D8RH", "C3D10MH", "CAX6H"), or whose technology (association 11) is 8, the mixed
   displacement-pressure form of a format that names it apart from the type; or a beam
   (feature kind 4) of a hybrid beam type ("B31H", "B32H", "PIPE31H"). */
bool Hybrid(vis_Connect* connect, int index);

/* The elements of a hybrid formulation (Hybrid) a writer writes in the plain displacement
   one, its file having no hybrid form: counted during the pass and reported once at its
   end, with code 0, as "%d element(s) of a hybrid formulation written in the displacement
   formulation, the file having no hybrid form: first id= %d". */
struct HybridLost : Said {
  HybridLost()
      : Said(
            "element(s) of a hybrid formulation written in the displacement formulation, the "
            "file having no hybrid form")
  {}
};

/* The formulations beside the hybrid one element index of the connectivity was read with,
   as bits: 1 reduced integration, 2 incompatible modes. A continuum element (feature kind 1)
   whose type name (associations 31 and 32) is one of the Abaqus deck's continuum families,
   the letters after its node count holding an R ("CPS4R", "C3D8RH", "C3D20R") or an I
   ("CPS4I", "C3D8I"), or whose technology (association 11) is 2, reduced integration; 0 for
   any other element (a shell's or beam's letters name formulations of their own kinds). */
int Formulation(vis_Connect* connect, int index);

/* The elements of reduced integration or incompatible modes (Formulation) a writer writes in
   its file's standard formulation of their kind, its file having no such form or the writer
   no key option for it: counted per formulation during the pass and reported once at its
   end, with code 0, as "%d element(s) written in the file's standard formulation of their
   kind, their reduced integration left out: first id= %d" and the same of "their
   incompatible modes". */
struct FormulationLost {
  Said reduced{
      "element(s) written in the file's standard formulation of their kind, their reduced "
      "integration left out"};
  Said incompatible{
      "element(s) written in the file's standard formulation of their kind, their "
      "incompatible modes left out"};
  void Add(vis_Connect* connect, int index, int id)
  {
    const int form = Formulation(connect, index);
    if (form & 1) reduced.Add(id);
    if (form & 2) incompatible.Add(id);
  }
  void Report(const char* entry) const
  {
    reduced.Report(entry);
    incompatible.Report(entry);
  }
};

/* The cards a writer adds with neutral values so that the file names nothing
   it does not define (a property for elements the model gives none, a
   material a property names that the model does not hold): counted and
   reported once, with code 0, under the writer's entry, as "%d <cards>
   made up with neutral values, <reason>: first id= %d". */
struct Neutral : Tally {
  const char* cards;
  const char* reason;
  Neutral(const char* what, const char* why) : cards(what), reason(why) {}
  void Report(const char* entry) const;
};

/* The reason of the notice of the moduli a writer makes up: an elastic card of modulus 0 is
   refused by the solver, so a material that gives none keeps its other values beside a
   modulus of 1.0. */
constexpr const char* kMadeUpModulusReason =
    "1.0 for materials that give no modulus an elastic card holds (thermal, tabulated, user or "
    "hyperelastic materials)";

/* The notice of a writer whose format holds the mesh and no material or property: the
   model's materials (table 2310) and element properties (2300), each counted with the
   smallest id, reported with code 0 under entry as "%d material(s) not written, <why>: first
   id= %d" and "%d element property(ies) not written, <why>: first id= %d"; nothing for a
   model that holds none. */
void ReportNoMaterials(vis_Model* model, const char* entry, const char* why);

/* The element sets a writer leaves out because the file holds none of their
   elements (a set naming no element would be refused by whoever reads the
   file): counted and reported once, with code 0, under the writer's entry, as
   "%d set(s) left out, naming no <what> the file holds: first name= %s". */
struct LeftOutSets {
  int count = 0;
  std::string first;
  const char* what = "element";  // what the file holds none of: "element" or "node"
  void Add(const std::string& name)
  {
    if (count++ == 0) first = name;
  }
  void Report(const char* entry) const;
};

}  // namespace vis_fwt
