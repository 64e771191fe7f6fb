#pragma once
/* The element result tables of OUTPUT2 files: the result kinds an element
 * table can declare, the classification of a table from its data block name
 * and first identification record, and the scan that declares a table's
 * datasets.
 *
 * vdm_NASElemResultTable: 87 kinds, numbered 0 to 86; each names the kit
 * root quantity (-1 in row 0) and up to two components (-1 when absent)
 * from which a dataset name is built. Kinds 66 and 67 (both PRES) and 82
 * and 83 (both ROT_ANG) share a name: the number, not the name, tells the
 * reader how to decode them.
 *
 * Table classes (negative; 0 declares nothing): -2 element energies, -3
 * stresses and strains, -4 element forces, -6 heat fluxes and temperature
 * gradients, -8 ply stresses and strains, -19 ply failure indices and
 * strength ratios, -20 .. -23 table codes 65, 66, 60, 61, -25 .. -27 the
 * random summary tables of single stresses and forces, -28 nonlinear
 * stresses, -29 ELRSCALV, -32 solid composite failure, -36 OERPEL1, -37
 * error estimates, -39 ply random summaries, -46 ply damage and crack
 * density, -50 table code 81 of NX files. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASLib vdm_NASLib;
typedef struct vsy_CVect vsy_CVect;

#define VDM_NASELEM_NUMKINDS 89
#define VDM_NASELEM_MAXROWS 32

typedef struct vdm_NASElemKind {
  int root;
  int ncomp;
  int comps[3];
} vdm_NASElemKind;

extern const vdm_NASElemKind vdm_NASElemResultTable[VDM_NASELEM_NUMKINDS];

/* One result to declare: the kind (a row of the table above), the
 * extraction code that tells the reader which values of an element entry
 * form it, and the values per entity (1 scalar, 3 principal values or a
 * vector, 6 a symmetric tensor, 8 shell resultants or strains and
 * curvatures). */
typedef struct vdm_NASResultRow {
  int kind;
  int extract;
  int nval;
} vdm_NASResultRow;

/* What the classifier makes of a table besides its rows. complexformat 0
 * real, 1 real and imaginary, 2 magnitude and phase; thermal 0 structural,
 * 1 heat transfer, 2 and 3 cyclic parts; curvature 1 for shell strains with
 * curvatures; stresskind 1 elastic .. 5 initial (NX files); gridflag the NX
 * grid-point tables; maxflag word 11 of the error estimates; randomkind 0
 * none, 1 PSD, 2 ATO, 3 RMS, 4 NOZ, 5 CRM; vonmiseskind 1 or 2 for the von
 * Mises tables; sort 1 or 2. */
typedef struct vdm_NASElemTableDesc {
  int approach;
  int complexformat;
  int thermal;
  int curvature;
  int stresskind;
  int gridflag;
  int maxflag;
  int randomkind;
  int vonmiseskind;
  int nxvonmises;
  int sort;
  int tableclass;
  int numrows;
} vdm_NASElemTableDesc;

/* 1 when a data block name (8 characters, blank padded or ended) is one
 * of names, a list separated by single blanks. */
int vdm_NASLibNameIn(const char* name8, const char* names);
/* Whether a row of kind kind and nval values takes the entries of element type type: a
 * bush's (type 102) six values go to the bush rows (kinds 87 and 88) alone, never to the
 * six-value stress or strain tensors (kinds 1 and 5) of the other elements. */
int vdm_NASLibElemRowTakesType(int kind, int nval, int type);
/* 1 for the shell element types of the tables (33, 74, 64, 82, 75, 70, 144,
 * 237, and with nx set 227, 228 and 341 to 346). */
int vdm_NASLibShellType(int type, int nx);

/* Classifies an element table: name the blank-padded 8-character block
 * name, ident its 146 identification words, family 1 stresses, strains and
 * most element tables, 2 element forces, 3 energies. Rows go to rows[0..]
 * (at most VDM_NASELEM_MAXROWS), their count to desc->numrows. Sets the
 * library's energy-numbering flag (RSOEE1) and, for HOEF1, its heat-force
 * flag. Reads nothing from the file. */
void vdm_NASLibClassifyElemTable(vdm_NASLib* lib, const char* name, const int* ident, int family,
                                 vdm_NASElemTableDesc* desc, vdm_NASResultRow* rows);

/* The complex format (0 real, 1 real and imaginary, 2 magnitude and phase)
 * of a table's sort code (word 1 / 1000) and format code (word 8). */
int vdm_NASLibElemComplexFormat(int sortcode, int format);

/* The section codes of n elements of a ply table (entity k of codes the
 * element index elems[k - 1]) from their layer lists, filed as an
 * "ELEM.SECT.E:%d" dataset and, when some list is irregular, an
 * "ELEM.LAYS.T:%d" one (an equal table filed before is shared): their
 * names (laysname empty when none), the section table's number and the
 * total of section nodes. 0 when memory runs out. */
int vdm_NASLibDefPlySections(vdm_NASLib* lib, vsy_CVect* codes, int n, const int* elems,
                             char sectname[64], char laysname[64], int* number,
                             int64_t* totalsectnodes);

/* A grid point force balance table (OGPFB1 and its relatives) described
 * from its identification record ident (146 words) and the data record
 * that follows it, where the reader stands: the element forces (heat
 * fluxes of heat-transfer runs) on their grids, and the constraint,
 * multipoint constraint, applied load and total rows the record lists.
 * Only this part decides; desc and rows as the classifier gives them, class
 * -5 (0 when the record lists nothing). Returns 0 on a read error (the
 * description then holds what was read before it). */
int vdm_NASLibScanForceBalance(vdm_NASLib* lib, const int* ident, vdm_NASElemTableDesc* desc,
                               vdm_NASResultRow* rows);

/* Attaches count string attributes "Scalar1", "Scalar2", ... holding
 * names[0..count-1]. */
typedef struct vdm_Dataset vdm_Dataset;
void vdm_NASLibSetScalarNames(vdm_Dataset* dataset, int count, const char* const* names);

/* The element result table of sort 1 at its first identification record,
 * read to the end of its block: the pre-scans that add rows, then per part
 * (identification and data record) one element-level and/or one
 * element-node dataset per result row and complex part, parts of the same
 * subcase and step merged into the datasets of the first. scankind and
 * family are those of the block table. error 1 on a read error or when
 * memory runs out; code 12 for a table beyond the row or step bounds. */
void vdm_NASLibScanElemTable(vdm_NASLib* lib, const char* name, int scankind, int family,
                             int* error);
/* The values of an element stress or strain dataset, linear or nonlinear,
 * into data (lrec floats): every element type the layout rules know, in
 * every form. */
typedef struct vdm_NASDataLoc vdm_NASDataLoc;
void vdm_NASLibReadElemTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);
/* The values of an element energy dataset, or of a heat flux or temperature
 * gradient dataset of line, shell and boundary elements, into data. */
void vdm_NASLibReadElemScalars(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);

/* The values of a ply stress or strain dataset (one block per ply of each
 * element, in the order the file lists the plies) into data: layered
 * shells. A ply beyond the element's sections is dropped with a format
 * error. */
void vdm_NASLibReadPlyTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);
/* The failure index of point point (1 .. the corners) of one entry of
 * table code 65 (src its width words as reals) into out[0]: word 1 of
 * rods, shear panels, springs, membrane shells, bushes and the NX
 * membrane shells; words 2 and 22 of a beam's ends, 2 and 4 of a bar's or
 * bend's; word 2 point + 2 of every other type. Returns 0 for a point the
 * type lacks or a word beyond the entry. */
int vdm_NASLib_GetFailIndex(int type, float* out, int point, const float* src, int width);
/* The values of one ply entry w (width words as reals) of table class cls
 * and element type type into out. Layered shells (types 95 to 98, 232,
 * 233): count 1 the scalar (the von Mises word when vonmises is set), count
 * 6 the tensor xx, yy, zz, xy, yz, zx (extract 1 the membrane stresses with
 * the transverse shears when flag01 is set, any other extract only the
 * transverse shears), one set every node shares; cplx 3 and 4 read the
 * imaginary parts or phases. NX layered elements (355 to 358, count 6): six
 * values for each of the element's corners, at out[6 q]. Returns the
 * number of value sets written, 0 when the type or the entry's width give
 * nothing. */
int vdm_NASLib_GetPlyTensor(int cls, int type, const float* w, int width, int cplx, int vonmises,
                            int extract, int count, int flag01, int corners, float* out);

/* The values of the special element tables into data: bolts, progressive
 * damage, error estimates, normalised densities, inactive times and gasket
 * results per element; rotor angles per element or per element node (in
 * degrees, brought into the principal range); cohesive damage and material
 * states per element node, entries of another damage model or material
 * passed over. */
void vdm_NASLibReadElemMiscTable(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);

/* The pressures of an OPRESS dataset on the faces or edges of its id set,
 * one value per face (edge) node, each entry's first value at its grid;
 * or the tractions, three per face. */
void vdm_NASLibReadFacePressures(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);

/* The failure index or strength ratio of one ply entry (ints raw, reals
 * w, width words) of a layered shell (types 95 to 98, 232, 233, NX 355 to
 * 358) at word extract into out[0]: 0 where the word holds the integer -1.
 * Returns 0 for other types or a word beyond the entry. */
int vdm_NASLib_GetPlyValues(int type, const int* raw, const float* w, int width, int extract,
                            float* out);

/* The values of an element force dataset (eight per point) into data. */
void vdm_NASLibReadElemForces(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);

#define VDM_NASELEM_MAXPOINTS 64

/* One entry w (width words as reals) of a force table of NASTRAN element
 * type, as eight values per point at out[8 p .. 8 p + 7] for points points
 * (shells: membrane forces, bending moments, transverse shears; line
 * elements: axial force, the bending moments of planes 2 and 1, torque, the
 * shears of planes 1 and 2, the warping torque). Bars, beams and bends need
 * both ends (points 2). cplx 0 real, 1 real parts, 2 magnitudes, 3
 * imaginary parts, 4 phases. Returns 0 when the type, the point count or
 * the entry's width give nothing to write. */
int vdm_NASLib_GetElemForces(vdm_NASLib* lib, int index, int type, float* out, const float* w,
                             int width, int points, int cplx);
/* The velocity (extract 4), acceleration (extract 1) or pressure (extract
 * 7, count 1) of one entry of an acoustic fluid element (types 76 to 79;
 * raw and w its width words as integers and reals) into out: the values
 * from word extract + 2 (cplx 0 to 2) or extract + 9 (imaginary parts,
 * phases); a pressure is 0 where word 9 holds the integer -1. Returns 0 for
 * other types or counts, or words beyond the entry. */
int vdm_NASLib_GetAcousticValues(vdm_NASLib* lib, int type, float* out, const int* raw,
                                 const float* w, int width, int count, int extract, int cplx);
/* The four characters of word i of the entry just read, in the order the
 * file holds them (8-byte words keep them in their first four bytes). */
void vdm_NASLib_EntryChars(const vdm_NASLib* lib, int i, char out[4]);
typedef struct vis_Connect vis_Connect;
/* The place (from 0) of node index node in the node list of element index,
 * -1 when it is not one of its nodes; n gets the element's node count. */
int vdm_NASLib_NodePlace(vis_Connect* connect, int index, int node, int* n);

/* The grid point force balance of one table into data: element forces
 * (rows 10 and 31) at the grid's place in each element's node list, the
 * constraint, multipoint, load and total rows (40 to 43) per node. Lines
 * of unknown grids or elements, and grids that are not nodes of their
 * element, are passed over. */
void vdm_NASLibReadForceBalance(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);

/* An element table sorted by element (scan kinds 2 and 9: stresses,
 * strains, forces, heat fluxes) or the grid point force balance sorted by
 * point (scan kind 17) at its first identification record, read to the end
 * of its block. Consecutive parts of one subcase become, per result row,
 * one history dataset "HIST.<root>...EL" (or ".E") over the elements the
 * parts name (a balance element counted once), with its element index,
 * step list and step values; their classes are the table's class minus 7
 * (-10 stresses and strains, -11 forces, -12 force balance, -13 heat
 * fluxes). A table whose first part is sorted by step goes to the sort-1
 * scan. A later part with more steps than the group's first ends the table
 * with a format error, the group undeclared. error 1 on a read error or
 * when memory runs out. */
void vdm_NASLibScanElemTable2(vdm_NASLib* lib, const char* name, int scankind, int family,
                              int* error);
/* The values of a history of class -10, -11 or -13 into data (lrec
 * floats): element by element in the order of the parts, step by step,
 * each step the element's nodes (or the element) times the values. */
void vdm_NASLibReadElemHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);

/* The values of a ply history (class -15): per element of the history its
 * steps, each step the element's sections, each visit's plies at their
 * place; a ply beyond the element's sections is dropped with an error. */
void vdm_NASLibReadPlyHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec, float* data);
/* The element forces of a balance history (class -12) into data: one
 * block per element, reserved where the element is first met, its steps
 * one element block apart, each grid's values at its place in the
 * element's node list. */
void vdm_NASLibReadForceBalanceHistory(vdm_NASLib* lib, vdm_NASDataLoc* loc, int64_t lrec,
                                       float* data);

/* The value of the opposite sign in complex form cplx: a magnitude stays, a
 * phase turns by 180 degrees (modulo 360), anything else is negated. */
float vdm_NASLib_NegateValue(int cplx, float value);

/* The count values one stress or strain dataset wants from one entry of
 * element type type (width words: raw as integers, src as reals) at point
 * point (0 the centre, 1 .. the corners; 1 and 2 the ends of line
 * elements) and section section (the fibre or layer of shells, the
 * recovery point of bars and beams, the ply of layered shells) into out:
 * count 1 the single component of extraction code extract, 3 principal
 * values, 8 the strain and curvature set, any other count a tensor xx, yy,
 * zz, xy, yz, zx. points is the NX point count (word 16 of the
 * identification record, else 13; 21 puts the shear of axisymmetric
 * elements into xy), randomkind not 0 for random tables, vonmises1 and
 * vonmises2 the von Mises words of random and complex tables, strain set
 * for engineering shears, curvature the shell strain-curvature flag, layer
 * the NX layer flag, cplx 0 real, 1 real parts, 2 magnitudes, 3 imaginary
 * parts, 4 phases. Tensors of solids, axisymmetric and some NX elements
 * are turned into basic axes (element index, when lib is given). Returns 0
 * when the type, point or section give nothing, or a word lies beyond the
 * entry. */
int vdm_NASLib_GetStressValues(vdm_NASLib* lib, int index, int width, int type, int points,
                               int section, int randomkind, int vonmises1, int vonmises2,
                               int strain, int curvature, int layer, int extract, int count,
                               float* out, const int* raw, const float* src, int point, int cplx);
/* The magnitude (cplx 2) or phase (cplx 4, degrees) of the sum of two
 * values given as magnitude and phase: for cplx 2 src[a] at phase src[a +
 * x] and src[b] at src[b + y]; for cplx 4 src[a - x] at phase src[a] and
 * src[b - y] at src[b]. */
float vdm_NASLib_AddPolar(int cplx, int a, int x, int b, int y, const float* src);

/* Why an entry of a ply table of element type type that names element id is none of the
 * plies the file gives, before the entry before it named element before and the entry
 * after it names element after (0: none, at the part's ends): 1 an element the model does
 * not hold, 2 an element of another shape than the type's (a point or line element, or a
 * shell of the other shape: a triangle under a quadrilateral's type), 3 one entry of
 * another element between two of one element's plies; 0 an entry to read. */
int vdm_NASLib_PlyEntryFault(vdm_NASLib* lib, int type, int before, int id, int after);

#ifdef __cplusplus
}

#include <unordered_map>
#include <unordered_set>
#include <utility>

/* The element indices of the model's elements by id, the heat boundary surfaces' into
 * surfaces and every other element's into others, as the heat flux entries name them (the
 * later element of a kind takes an id its kind repeats). */
void vdm_NASLibHeatElemIds(vdm_NASLib* lib, std::unordered_map<int, int>* surfaces,
                           std::unordered_map<int, int>* others);

/* The ply number the checks of a ply table's entries compare (vdm_NASPlyRun), from its
 * ply word: the ply stresses and strains (class -8) of a composite shell (element types 95
 * to 98, 232, 233) number each element's plies, and their entries are placed by that
 * number; -1 for a ply word there that names no ply (0 or below, or beyond the 24 bits a
 * section code holds); 0 for the other tables and types, whose entries are placed in the
 * order they come. */
inline int vdm_NASPlyNumber(int cls, int type, int ply)
{
  if (cls != -8 || !((type >= 95 && type <= 98) || type == 232 || type == 233)) return 0;
  return ply >= 1 && ply <= 0xffffff ? ply : -1;
}

/* The entries of one part of a ply table, each held back until the next is known, so that
 * an entry naming another element between two of one element's plies is told from the
 * first ply of the next element: take(payload, id, entry, why, owner) gets each entry once
 * the one after it is offered (End for the part's last), entry counted from 1 in the part,
 * why as vdm_NASLib_PlyEntryFault gives it, or 4 an (element, ply) pair given before in
 * the state (by this part or another part of it), 5 an element whose plies ended before in
 * the part (4 and 5 for numbered plies only), 6 a ply word that names no ply. A table may give its plies element by element
 * or ply by ply (ply 1 of every element, then ply 2 ...): an entry of numbered plies is one
 * of another element between two of one element's plies only where its ply number lies
 * strictly between theirs, and one of an element whose plies ended only after a run of
 * two or more entries of one element. owner is the
 * element whose ply the entry stands in place of: its id for an entry to read; for one
 * passed over, the element around it (3 and below: the element whose plies lie on both
 * sides of it; between the plies of two elements, the one whose ply numbers it continues:
 * the ply after the last of the element before, or the ply before the first of the element
 * after), or 0 when neither is known (6). The prescan and the reads of a table pass
 * the same entries over and keep the same place for each, so the plies they keep are the
 * same. The pairs a state gave are kept across its parts until NewState. */
template <class Payload>
class vdm_NASPlyRun {
 public:
  // The payload is swapped in: the caller's object gets the one held before, whose
  // storage a caller that fills the same object again reuses.
  template <class Take>
  void Offer(vdm_NASLib* lib, int type, int id, int ply, Payload& payload, Take take)
  {
    if (m_held) Decide(lib, id, ply, take);
    m_type = type;
    m_id = id;
    m_ply = ply;
    std::swap(m_payload, payload);
    m_held = true;
    ++m_entry;
  }
  template <class Take>
  void End(vdm_NASLib* lib, Take take)
  {
    if (m_held) Decide(lib, 0, 0, take);
    m_held = false;
    m_before = 0;
    m_beforeply = 0;
    m_run = 0;
    m_runlength = 0;
    m_entry = 0;
    m_ended.clear();
  }
  // The next part belongs to another state: its pairs are its own.
  void NewState() { m_plies.clear(); }

 private:
  template <class Take>
  void Decide(vdm_NASLib* lib, int after, int afterply, Take take)
  {
    int why = m_ply < 0 ? 6 : vdm_NASLib_PlyEntryFault(lib, m_type, m_before, m_id, after);
    // Numbered plies of another element between two of one element's: in a table written
    // ply by ply every entry lies between two of some element's plies, with a ply number
    // of one of them.
    if (why == 3 && m_ply > 0 &&
        !((m_beforeply < m_ply && m_ply < afterply) || (afterply < m_ply && m_ply < m_beforeply)))
      why = 0;
    // An element whose plies ended before in the part, after the run of another element's
    // plies: a table written ply by ply gives one entry of each element in turn, so only
    // where the entries come element by element does one come again.
    const bool again = !why && m_ply > 0 && m_id != m_run && m_runlength > 1 && m_ended.count(m_id);
    const unsigned long long pair =
        (static_cast<unsigned long long>(unsigned(m_id)) << 32) | unsigned(m_ply);
    if (!why && m_ply > 0 && m_plies.count(pair))
      why = 4;
    else if (again)
      why = 5;
    else if (!why && m_ply > 0)
      m_plies.insert(pair);
    int owner = m_id;
    if (why == 6) {
      owner = 0;
    } else if (why && why < 4 && m_before > 0 && m_before == after) {
      owner = m_before;
    } else if (why) {
      // Between two elements' plies (or at a part's end) the ply number tells whose ply
      // the entry is: without it the entry keeps no place.
      owner = 0;
      if (m_ply > 0 && m_before > 0 && m_before == m_run && m_ply == m_beforeply + 1)
        owner = m_before;
      else if (m_ply > 0 && after > 0 && afterply == m_ply + 1)
        owner = after;
    }
    if (!why && m_id != m_run) {
      if (m_run) m_ended.insert(m_run);
      m_run = m_id;
      m_runlength = 1;
    } else if (!why) {
      ++m_runlength;
    }
    take(m_payload, m_id, m_entry, why, owner);
    // an entry passed over in its owner's place continues that owner's ply numbers
    m_before = why && owner > 0 ? owner : m_id;
    m_beforeply = m_ply;
  }
  bool m_held = false;
  int m_type = 0, m_id = 0, m_ply = 0, m_before = 0, m_beforeply = 0, m_run = 0;
  // the entries of the run of m_run's plies
  long long m_runlength = 0;
  long long m_entry = 0;
  std::unordered_set<int> m_ended;
  std::unordered_set<unsigned long long> m_plies;
  Payload m_payload{};
};
#endif
