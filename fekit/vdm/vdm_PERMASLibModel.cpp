// The model pass of the PERMAS library: the keyword dispatch, the handlers of the
// component, situation, parameter, element, coordinate and set blocks, INCLUDE, and the
// sets made of ids, ranges and rules.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>
#include <map>
#include <set>
#include <cmath>

#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_PERMASLib_p.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_RotVec.h"
#include "vsy/vsy_PropSet.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Path.h"

// A RANGE rule's bounds, applied when ids become indices so that only ids the model has
// become members (a range of two billion ids allocates nothing).
struct PermasRange {
  // Compared by address in PmSetsToIndices to find the set's ranges; the set itself belongs to the
  // library's set tables, not to this record.
  vis_IdTran* set;
  int nodes;
  // Both bounds belong to the range. When last is below first, no id passes the test and the range
  // adds nothing.
  int first, last;
};

// A block the model pass notes for reading after it, with the parameters its reading needs
// (the keyword line is not read again).
struct PermasNoted {
  char keyword[VDM_PERMASLIBIO_TOKEN];
  char file[1024];
  int64_t position;
  int line;
  int rsys;                      /* $ROTB RSYS; $NTRSYS 1 for RULE RANGE */
  // An ELSYS block keeps its first parameter here instead, the kind that PmElsys compares with
  // PREF, REFSYS, REFSYSX and POINTS.
  char name[VDM_PERMASLIB_NAME]; /* $NTRSYS NAME */
};

// A per-node system table of $NTRSYS with its values, numbered by its place.
struct PermasNodeSystems {
  // Position n holds the system number of node index n. The table is ended by the destructor of
  // vdm_PERMASModelExtra, so callers of vdm_PERMASLib_NodeSystems only borrow it.
  vis_IdTran* table;
  // Has one entry more than there are nodes, so that a node index can be used directly; entry 0
  // stays 0. PmNtrsys compares whole vectors to find a table it already holds.
  std::vector<int> values;
};

// Gathers what the model pass must keep beyond the mesh and sets: situations, ranges and block
// places that can be applied only once ids are known, and the numbering of materials, properties
// and node systems. A library that shares its parent's model reads the parent's record through the
// query functions below.
struct vdm_PERMASModelExtra {
  std::vector<vdm_PERMASSituation> situations;
  std::vector<PermasRange> ranges;
  std::vector<PermasNoted> noted;
  // Stays 0 in a deck without $RSYS, so the $ROTB systems then start at 1. With 7 as the highest
  // number, two $ROTB lines get systems 8 and 9.
  int highest = 0;                     /* the highest $RSYS number */
  // Entry k is marked on its nodes as -(k+1) until the final number is known. An entry is set to
  // null when its system passes to the csys table, so that the destructor does not end it as well.
  std::vector<vis_CoordSys*> rotb;     /* systems of $ROTB lines, numbered after the blocks */
  // The number itself is stored as the pointer value, so there is nothing to free behind an entry.
  // Numbers start at 1, which leaves a null pointer to mean "not numbered yet".
  vsy_Dictionary* materials = nullptr; /* material name to number */
  vsy_Dictionary* propkeys = nullptr;  /* "group material" to property number */
  int nummaterial = 0, numprop = 0;
  std::vector<PermasNodeSystems> ntrsys;
  std::map<std::string, vsy_PropSet*> geodat;           /* $GEODAT groups by name */
  bool beampref = false;                                /* a beam group names PREF */
  // Kept in reading order, which the backward search for the last use of a name needs. Several
  // names may carry the same number when their tables are equal.
  std::vector<std::pair<std::string, int>> ntrsysnames; /* name to table number */
  ~vdm_PERMASModelExtra()
  {
    for (PermasNodeSystems& t : ntrsys) vis_IdTranEnd(t.table);
    for (auto& g : geodat) vsy_PropSetEnd(g.second);
    for (vis_CoordSys* cs : rotb) vis_CoordSysEnd(cs);
    vsy_DictionaryEnd(materials);
    vsy_DictionaryEnd(propkeys);
  }
};

namespace {

const char* const kPmOpenFn = "vdm_PERMASLibOpen";

// Returns false in every case, so a handler can report and leave in one statement; functions that
// return a pointer or a count use the comma operator to replace the false.
constexpr auto PmFail = vdm_PERMASLib_Fail;

// Tokens count from 1: on a keyword line token 1 is the first parameter, on a data line the first
// field.
const char* PmTok(vdm_PERMASLib* p, int n)
{
  return vdm_PERMASLibioTokenPtr(p->io, n);
}

// The comparison tells cases apart. The upper-case keywords in this code therefore rely on the
// reader having upper-cased unquoted tokens.
bool PmIs(const char* a, const char* b)
{
  return std::strcmp(a, b) == 0;
}

bool PmIsSeparator(const char* t)
{
  return PmIs(t, ",") || PmIs(t, ":") || PmIs(t, "=");
}

bool PmToInt(const char* t, int* value)
{
  return vdm_PERMASLib_ToInt(t, value);
}

bool PmToDouble(const char* t, double* value)
{
  return vdm_PERMASLib_ToDouble(t, value);
}

// Token n of the line just read is not the number its place holds: refused; false.
bool PmBad(vdm_PERMASLib* p, const char* where, int n, bool integer)
{
  return vdm_PERMASLib_FailToken(p, kPmOpenFn, where, n, integer);
}

// Digits alone, signed or not: a token that can only be meant as a number, never a name.
bool PmDigits(const char* t)
{
  // A sign alone fails, because nothing is left after it. "+12" and "-7" pass, "12A" does not, and
  // "99999999999" passes although no int holds it, which is the case the callers look for.
  if (*t == '+' || *t == '-') ++t;
  return *t && std::strspn(t, "0123456789") == std::strlen(t);
}

// Cuts text that does not fit and ends it with a null in any case. The fixed "%s" keeps a percent
// sign in a deck name from being read as a format.
void PmCopy(char* to, size_t size, const char* from)
{
  std::snprintf(to, size, "%s", from);
}

// The next data line's token count through INCLUDE lines met inside a block (the included
// lines continue the block); 0 at the next keyword, -1 at the end of the input, -2 after a
// report.
int PmNextData(vdm_PERMASLib* p)
{
  // Goes round again after an INCLUDE, because the next data line then comes from the included
  // file. Several INCLUDE lines in a row are followed one by one.
  for (;;) {
    int n = 0;
    vdm_PERMASLibioNextData(p->io, &n);
    // A negative count stands for both the end of the input and a line that could not be split;
    // the reader's error state tells them apart.
    if (n < 0) {
      if (vdm_PERMASLibioError(p->io))
        return PmFail(p, SYS_ERROR_FORMAT, "Line with too many tokens"), -2;
      return -1;
    }
    if (n > 0) return n;
    // The keyword is only looked at here. If it is not INCLUDE it stays pending, and
    // vdm_PERMASLib_ModelPass takes it as the start of the next block.
    const char* pending = vdm_PERMASLibioPending(p->io);
    if (!pending || !PmIs(pending, "INCLUDE")) return 0;
    char keyword[VDM_PERMASLIBIO_TOKEN];
    int nparams = 0;
    // Takes the pending INCLUDE off the reader and makes its parameters the current tokens, which
    // vdm_PERMASLib_Include reads.
    vdm_PERMASLibioNextKeyword(p->io, keyword, &nparams);
    if (!vdm_PERMASLib_Include(p, nparams)) return -2;
  }
}

// Passes over the rest of a block; false after a report.
bool PmDrain(vdm_PERMASLib* p)
{
  // The end of the input counts as a normal end of the block: the next keyword request meets it
  // again and finishes the pass.
  int n;
  while ((n = PmNextData(p)) > 0) {}
  return n != -2;
}

// The set of that name, made and numbered when first named.
vis_IdTran* PmFindSet(vdm_PERMASLib* p, vdm_PERMASSets* sets, const char* name)
{
  void* found = nullptr;
  vsy_DictionaryLookup(sets->byname, name, &found);
  if (found) return static_cast<vis_IdTran*>(found);
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) return PmFail(p, SYS_ERROR_MEMORY, "Allocation"), nullptr;
  vis_IdTranSetName(set, name);
  // Numbers follow the order of first mention, from 1. The label carries the number: positive
  // while the set stands as it is, negative while a rule still has to be worked out by
  // vdm_PERMASLib_ResolveSets.
  const int number = sets->count + 1;
  vis_IdTranSetLabel(set, number);
  if (!vsy_hashtable::Enter(sets->bynumber, number, set)) {
    vis_IdTranEnd(set);
    return PmFail(p, SYS_ERROR_MEMORY, "Allocation"), nullptr;
  }
  // Raised only after the set is in bynumber, so that 1..count covers numbers that were really
  // entered.
  sets->count = number;
  // The set is already held by bynumber, so a failed insert here must not end it.
  vsy_DictionaryInsert(sets->byname, name, set);
  if (vsy_DictionaryError(sets->byname)) return PmFail(p, SYS_ERROR_MEMORY, "Allocation"), nullptr;
  return set;
}

vis_IdTran* PmSetOfNumber(vdm_PERMASSets* sets, int number)
{
  void* found = nullptr;
  vsy_HashTableLookup(sets->bynumber, number, &found);
  return static_cast<vis_IdTran*>(found);
}

// A negative result means the set's rule is still pending; callers that want the set's number take
// the absolute value.
int PmLabel(vis_IdTran* set)
{
  int label = 0;
  vis_IdTranGetLabel(set, &label);
  return label;
}

// A name's place in this list is its index in the text array of a situation record, so changing
// the order changes which field a reader of the record gets.
const char* const kPmSituationNames[5] = {"CONSTRAINTS", "SYSTEM", "LOADING", "MODIFICATION",
                                          "RESULTS"};

int PmSituationField(const char* name)
{
  for (int i = 0; i < 5; ++i)
    if (PmIs(name, kPmSituationNames[i])) return i;
  return -1;
}

bool PmEnterComponent(vdm_PERMASLib* p, int n)
{
  const char* block = "ENTER COMPONENT";
  bool named = false;
  for (int i = 1; i <= n; ++i) {
    const char* t = PmTok(p, i);
    // Only the first NAME counts. A later NAME token is passed over, and its "=" and value match
    // none of the branches.
    if (PmIs(t, "NAME") && !named) {
      const char* v = nullptr;
      if (!vdm_PERMASLib_GetParamValue(p, block, "NAME", i, n, &v)) return false;
      named = true;
      // The block may appear again with the same name; a second name would mean a second component
      // and is refused. SITUATION lines are later checked against the name stored here.
      if (p->component[0] && !PmIs(p->component, v))
        return PmFail(p, SYS_ERROR_FILE, "COMPONENTs %s and %s detected", p->component, v);
      PmCopy(p->component, sizeof p->component, v);
      if (p->gprop) vis_GPropSetValuec(p->gprop, 3, p->component);
      // Steps over the "=" and the value; the loop's own increment then moves to the following
      // token. With NAME at 3, i becomes 5 and the loop goes on at 6.
      i += 2;
    } else if (PmIs(t, "TYPE")) {
      const char* v = nullptr;
      if (!vdm_PERMASLib_GetParamValue(p, block, "TYPE", i, n, &v)) return false;
      if (!PmIs(v, "DISCRETE") && !PmIs(v, "AXISYM"))
        return PmFail(p, SYS_ERROR_FILE, "Invalid ENTER COMPONENT TYPE= %s", v);
      i += 2;
    } else if (PmIs(t, "DOFTYPE")) {
      if (i + 2 > n) return PmFail(p, SYS_ERROR_FILE, "Invalid ENTER COMPONENT DOFTYPE");
      if (!PmIs(PmTok(p, i + 1), "="))
        return PmFail(p, SYS_ERROR_FILE, "ENTER COMPONENT DOFTYPE not followed by =");
      // The list of freedom words has no end mark, so it runs until a token that is neither a
      // comma nor one of the known words.
      int k = i + 2;
      for (; k <= n; ++k) {
        const char* w = PmTok(p, k);
        if (PmIs(w, ",")) continue;
        if (!PmIs(w, "DISP") && !PmIs(w, "TEMP") && !PmIs(w, "PRES") && !PmIs(w, "POTE") &&
            !PmIs(w, "MATH"))
          break;
      }
      // Goes back one place so that the loop reads the token that ended the list as a parameter.
      // In "DOFTYPE = DISP , TEMP TYPE = ..." the list stops at token 6, i becomes 5, and TYPE is
      // read next. At the end of the line i becomes n and the loop ends.
      i = k - 1;
    }
  }
  return PmDrain(p);
}

bool PmSituation(vdm_PERMASLib* p, int n)
{
  bool named = false;
  for (int i = 1; i <= n; ++i)
    if (PmIs(PmTok(p, i), "NAME")) {
      const char* v = nullptr;
      if (!vdm_PERMASLib_GetParamValue(p, "SITUATION", "NAME", i, n, &v)) return false;
      named = true;
      break;
    }
  // NAME must be there and well formed, but its value does not go into the records, which are
  // filled from the data lines alone.
  if (!named) return PmFail(p, SYS_ERROR_FILE, "SITUATION NAME not found");
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    // Cleared for each line, so a field that the line does not name stays an empty text.
    vdm_PERMASSituation record{};
    int k = 1;
    // A line may start with the component's name. A first token that is no field name must equal
    // the name from $ENTER COMPONENT, so that block has to come earlier in the deck.
    if (PmSituationField(PmTok(p, 1)) < 0) {
      if (!PmIs(PmTok(p, 1), p->component))
        return PmFail(p, SYS_ERROR_FILE, "SITUATION: Invalid COMPONENT name= %s", PmTok(p, 1));
      k = 2;
    }
    // Reads triples NAME = value with optional commas between them. For "COMP SYSTEM = A , LOADING
    // = B" k goes 2, 5, 6 and ends at 9, past the eighth token. A field named twice keeps its last
    // value.
    while (k <= nt) {
      if (PmIs(PmTok(p, k), ",")) {
        ++k;
        continue;
      }
      if (k + 2 > nt) return PmFail(p, SYS_ERROR_FILE, "Invalid $SITUATION");
      if (!PmIs(PmTok(p, k + 1), "="))
        return PmFail(p, SYS_ERROR_FILE, "$SITUATION: missing = from dataline");
      const int field = PmSituationField(PmTok(p, k));
      if (field < 0)
        return PmFail(p, SYS_ERROR_FILE, "Invalid $SITUATION data line parameter= %s", PmTok(p, k));
      PmCopy(record.text[field], sizeof record.text[field], PmTok(p, k + 2));
      k += 3;
    }
    // One record per data line. vdm_PERMASLib_Situation numbers them from 1 in this order.
    p->extra->situations.push_back(record);
  }
  return nt != -2;
}

bool PmParameter(vdm_PERMASLib* p)
{
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    // Looks for the line "ANALYSIS = type"; the type is token 3. Only the first such line of a
    // block is used, and the rest of the block is passed over.
    if (!PmIs(PmTok(p, 1), "ANALYSIS")) continue;
    void* row = nullptr;
    vsy_DictionaryLookup(p->analysistypes, PmTok(p, 3), &row);
    // A type the table does not know leaves kind, physics and nonlinear as they were, without a
    // report.
    if (row) {
      const auto* a = static_cast<const vdm_PERMASAnalysisType*>(row);
      p->kind = a->kind;
      p->physics = a->physics;
      p->nonlinear = a->nonlinear;
    }
    return PmDrain(p);
  }
  return nt != -2;
}

// The 8-character type name, blank-padded, as two little-endian 32-bit words.
void PmTypeWords(const char* name, int words[2])
{
  unsigned char c[8];
  // All eight places of name are looked at, even those after the terminator, so the caller must
  // pass an array of at least eight chars. The flag turns whatever follows the terminator into
  // blanks.
  for (int i = 0, end = 0; i < 8; ++i) {
    if (!name[i]) end = 1;
    c[i] = end ? ' ' : static_cast<unsigned char>(name[i]);
  }
  for (int w = 0; w < 2; ++w) {
    // Built by shifts, so the words are the same on machines of either byte order. "HEXE8" gives
    // 0x45584548 and 0x20202038.
    const uint32_t v = uint32_t(c[4 * w]) | uint32_t(c[4 * w + 1]) << 8 |
                       uint32_t(c[4 * w + 2]) << 16 | uint32_t(c[4 * w + 3]) << 24;
    std::memcpy(&words[w], &v, sizeof v);
  }
}

// A parameter NAME = value read where at least two tokens follow; false after reporting
// "<block> <NAME> not followed by =".
bool PmBlockParam(vdm_PERMASLib* p, const char* block, int i, int n, const char* name,
                  const char** value)
{
  // A token that is not the wanted name counts as success and leaves *value untouched. Callers
  // therefore set the pointer to null first and test it afterwards. A name with fewer than two
  // tokens after it is ignored, not refused.
  if (i + 2 > n || !PmIs(PmTok(p, i), name)) return true;
  if (!PmIs(PmTok(p, i + 1), "="))
    return PmFail(p, SYS_ERROR_FILE, "%s %s not followed by =", block, name);
  *value = PmTok(p, i + 2);
  return true;
}

// Adds one element per data line to the mesh. Connections and set members are stored as the deck's
// ids, because the nodes may come later in the deck; vdm_PERMASLib_MembersToIndices turns them
// into indices.
bool PmElement(vdm_PERMASLib* p, int n)
{
  char type[VDM_PERMASLIBIO_TOKEN] = "";
  char eset[VDM_PERMASLIBIO_TOKEN] = "";
  for (int i = 1; i <= n; ++i) {
    const char* v = nullptr;
    if (!PmBlockParam(p, "ELEMENT", i, n, "TYPE", &v)) return false;
    if (v) PmCopy(type, sizeof type, v);
    const char* s = nullptr;
    if (!PmBlockParam(p, "ELEMENT", i, n, "ESET", &s)) return false;
    if (s) PmCopy(eset, sizeof eset, s);
  }
  if (!type[0]) return PmFail(p, SYS_ERROR_FILE, "ELEMENT TYPE not found");
  // The dictionary serves as a set of names: its own address is just a value that is not null.
  vsy_DictionaryInsert(p->typespresent, type, p->typespresent);
  void* found = nullptr;
  vsy_DictionaryLookup(p->elemtypes, type, &found);
  // Null for a type the table does not know. Such elements are kept with shape 0, feature 0 and as
  // many nodes as their line gives.
  const auto* row = static_cast<const vdm_PERMASElemType*>(found);
  vis_IdTran* set = nullptr;
  // The set is made even when the block has no data lines, so a later use of its name finds an
  // empty set.
  if (eset[0] && !(set = PmFindSet(p, &p->elemsets, eset))) return false;
  int words[2];
  PmTypeWords(type, words);
  vis_Connect* c = p->frame.connect;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    int id = 0;
    if (!PmToInt(PmTok(p, 1), &id)) return PmBad(p, "ELEMENT", 1, true);
    // Token 1 is the element id, the others are its nodes.
    const int given = nt - 1;
    int shape = 0, maxi = given, maxj = 0, maxk = 0;
    if (row) {
      shape = row->shape;
      maxi = row->maxi;
      maxj = row->maxj;
      maxk = row->maxk;
    } else if (given > VDM_PERMASLIB_MAXNODES) {
      return PmFail(p, SYS_ERROR_FORMAT, "ELEMENT: Too many nodes, element= %d", id);
    }
    int ids[VDM_PERMASLIB_MAXNODES] = {};
    // Keeps the reading within the array. Nodes that a line does not give stay 0 in ids.
    const int m = std::min(given, VDM_PERMASLIB_MAXNODES);
    for (int k = 0; k < m; ++k)
      if (!PmToInt(PmTok(p, k + 2), &ids[k])) return PmBad(p, "ELEMENT", k + 2, true);
    int kit[VDM_PERMASLIB_MAXNODES] = {};
    // Brings the nodes from the deck's order into the mesh's order. Without a table row, with
    // order 0, or when the conversion refuses the combination, the deck's order is kept.
    if (!row || row->order == 0 ||
        vdm_ConnOrderConvert(p->frame.connorder, m, shape, row->order, ids, kit) != 0)
      std::memcpy(kit, ids, sizeof ids);
    // Indices follow the order of the lines, from 1, whatever the ids are. A deck whose first
    // element has id 5001 gives it index 1.
    const int index = p->frame.numelem + 1;
    p->frame.numelem = index;
    vis_IdTranSetId(p->elemids, index, id);
    vis_ConnectSetTopology(c, index, shape, maxi, maxj, maxk);
    vis_ConnectSetElemNode(c, index, kit);
    vis_ConnectSetElemAssoc(c, 10, index, id);
    // PmElprop reads this slot back to define a property, and passes over a line whose first
    // element has feature 0.
    vis_ConnectSetElemAssoc(c, 0, index, row ? row->feature : 0);
    vis_ConnectSetElemAssoc(c, 12, index, row ? row->subtype : 0);
    vis_ConnectSetElemAssoc(c, 31, index, words[0]);
    vis_ConnectSetElemAssoc(c, 32, index, words[1]);
    // PmElsys reads this slot to choose between the two-point and the three-point form of an
    // element system.
    if (row && row->axisym) vis_ConnectSetElemAssoc(c, 25, index, row->axisym);
    if (set) vis_IdTranAddId(set, id);
    if (vis_ConnectError(c) || vis_IdTranError(p->elemids))
      return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  return nt != -2;
}

// Adds one node per data line. Coordinates go in as written, in the system named by RSYS; they
// become global in vdm_PERMASLib_ReadNotedBlocks, because the $RSYS block may follow later.
bool PmCoor(vdm_PERMASLib* p, int n)
{
  int rsys = 0;
  char nset[VDM_PERMASLIBIO_TOKEN] = "";
  for (int i = 1; i <= n; ++i) {
    const char* v = nullptr;
    if (!PmBlockParam(p, "COOR", i, n, "RSYS", &v)) return false;
    if (v && !PmToInt(v, &rsys)) return PmBad(p, "COOR RSYS", i + 2, true);
    const char* s = nullptr;
    if (!PmBlockParam(p, "COOR", i, n, "NSET", &s)) return false;
    if (s) PmCopy(nset, sizeof nset, s);
  }
  vis_IdTran* set = nullptr;
  if (nset[0] && !(set = PmFindSet(p, &p->nodesets, nset))) return false;
  vis_Connect* c = p->frame.connect;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    int id = 0;
    if (!PmToInt(PmTok(p, 1), &id)) return PmBad(p, "COOR", 1, true);
    // Coordinates left out at the end of a line stay 0, so "12 1.5" places node 12 at (1.5, 0, 0).
    double xyz[3] = {0, 0, 0};
    for (int k = 0; k < 3 && k + 2 <= nt; ++k)
      if (!PmToDouble(PmTok(p, k + 2), &xyz[k])) return PmBad(p, "COOR", k + 2, false);
    const int index = p->frame.numnode + 1;
    p->frame.numnode = index;
    vis_IdTranSetId(p->nodeids, index, id);
    vis_ConnectSetCoordsdv(c, index, xyz);
    vis_ConnectSetNodeAssoc(c, 10, index, id);
    // Slot 9 names the system the coordinates are given in; it is set only for a system other than
    // 0, which stands for none. The displacement system of a node is a separate slot, 4.
    if (rsys) vis_ConnectSetNodeAssoc(c, 9, index, rsys);
    if (set) vis_IdTranAddId(set, id);
    if (vis_ConnectError(c) || vis_IdTranError(p->nodeids))
      return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  return nt != -2;
}

enum PmRule { kPmItem, kPmAll, kPmRange, kPmBoolean };

// $NSET and $ESET: the messages read "NSET" for both blocks.
bool PmSetBlock(vdm_PERMASLib* p, int n, const char* block, vdm_PERMASSets* sets, bool nodes)
{
  char name[VDM_PERMASLIBIO_TOKEN] = "";
  // ITEM holds when no RULE is given; an unknown rule word leaves the rule as it was.
  PmRule rule = kPmItem;
  for (int i = 1; i <= n; ++i) {
    const char* t = PmTok(p, i);
    if (PmIs(t, "NAME")) {
      if (i + 2 > n || !PmIs(PmTok(p, i + 1), "="))
        return PmFail(p, SYS_ERROR_FILE, "%s NAME not followed by =", block);
      PmCopy(name, sizeof name, PmTok(p, i + 2));
      i += 2;
    } else if (PmIs(t, "RULE")) {
      if (i + 2 > n || !PmIs(PmTok(p, i + 1), "="))
        return PmFail(p, SYS_ERROR_FILE, "NSET RULE not followed by =");
      const char* v = PmTok(p, i + 2);
      rule = PmIs(v, "ITEM")      ? kPmItem
             : PmIs(v, "ALL")     ? kPmAll
             : PmIs(v, "RANGE")   ? kPmRange
             : PmIs(v, "BOOLEAN") ? kPmBoolean
                                  : rule;
      i += 2;
    }
  }
  if (!name[0]) return PmFail(p, SYS_ERROR_FILE, "NSET with no NAME");
  // The set may already exist, named earlier by an element, a node or another set's BOOLEAN line.
  // This block then adds to it.
  vis_IdTran* set = PmFindSet(p, sets, name);
  if (!set) return false;
  // The label is negative when an earlier block gave this set a rule that is still pending.
  const int number = std::abs(PmLabel(set));
  bool ranged = false;
  int first = 0, last = 0;
  std::string op;
  int a = 0, b = 0;
  bool boolean = false;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    if (rule == kPmItem) {
      for (int k = 1; k <= nt; ++k) {
        const char* t = PmTok(p, k);
        if (PmIsSeparator(t)) continue;
        int id = 0;
        if (!PmToInt(t, &id)) return PmBad(p, block, k, true);
        vis_IdTranAddId(set, id);
      }
      if (vis_IdTranError(set)) return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
    } else if (rule == kPmRange) {
      // Lines with fewer than two tokens are skipped. Of several range lines in one block the last
      // one counts, since first and last are overwritten; ranges from separate blocks are kept
      // side by side.
      if (nt < 2) continue;
      for (int k = 1; k <= 2; ++k)
        if (!PmToInt(PmTok(p, k), k == 1 ? &first : &last)) return PmBad(p, block, k, true);
      ranged = true;
    } else if (rule == kPmBoolean) {
      if (nt < 3) continue;
      op.clear();
      // Joins the tokens between the two set names, so that "A AND NOT B" and "A ANDNOT B" both
      // give "ANDNOT".
      for (int k = 2; k < nt; ++k) op += PmTok(p, k);
      char an[VDM_PERMASLIBIO_TOKEN], bn[VDM_PERMASLIBIO_TOKEN];
      PmCopy(an, sizeof an, PmTok(p, 1));
      PmCopy(bn, sizeof bn, PmTok(p, nt));
      // An operand not met before is made here and may be filled by a later block. If no block
      // defines it, it takes part as an empty set.
      vis_IdTran* sa = PmFindSet(p, sets, an);
      vis_IdTran* sb = sa ? PmFindSet(p, sets, bn) : nullptr;
      if (!sb) return false;
      a = std::abs(PmLabel(sa));
      b = std::abs(PmLabel(sb));
      boolean = true;
    }
  }
  if (nt == -2) return false;
  // The bounds are kept aside because the ids of the model are not complete yet; PmSetsToIndices
  // applies them.
  if (rule == kPmRange && ranged) p->extra->ranges.push_back({set, nodes ? 1 : 0, first, last});
  if (rule == kPmBoolean && boolean) {
    // The operands and the operation share two numbers: the sizes are the set numbers, the signs
    // choose the operation. Sets 2 and 5 give -2,-5 for AND, 2,-5 for OR, 2,5 for XOR and -2,5 for
    // ANDNOT. Set numbers start at 1, so a sign is never lost and 0,0 is left free for RULE = ALL.
    int type = 0, spec = 0;
    if (op == "AND")
      type = -a, spec = -b;
    else if (op == "OR")
      type = a, spec = -b;
    else if (op == "XOR")
      type = a, spec = b;
    else if (op == "ANDNOT")
      type = -a, spec = b;
    else
      return PmFail(p, SYS_ERROR_FILE, "NSET with invalid BOOLEAN value");
    vis_IdTranSetType(set, type);
    vis_IdTranSetSpec(set, spec);
    // The negative label marks the set as pending. Type and spec must hold the rule by the time
    // vdm_PERMASLib_ResolveSets looks at it.
    vis_IdTranSetLabel(set, -number);
  }
  if (rule == kPmAll) {
    // Type and spec both 0, together with the negative label, mean the whole model.
    vis_IdTranSetType(set, 0);
    vis_IdTranSetSpec(set, 0);
    vis_IdTranSetLabel(set, -number);
  }
  return true;
}

// A system of three node ids, or (from pointsfrom tokens on) of three points and, with
// exactly 14 tokens, the number of the system they are given in.
bool PmSystemLine(vdm_PERMASLib* p, vis_CoordSys* cs, int nt, int pointsfrom, int iop,
                  const char* block)
{
  // The length of the line decides its form. Node ids stand at tokens 2, 4 and 6, with separators
  // between them.
  if (nt < pointsfrom) {
    int ids[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
      if (!PmToInt(PmTok(p, 2 + 2 * k), &ids[k])) return PmBad(p, block, 2 + 2 * k, true);
    vis_CoordSysSetNodes(cs, iop, ids[0], ids[1], ids[2]);
    return true;
  }
  // The points stand at tokens 2 to 4, 6 to 8 and 10 to 12; tokens 5 and 9 are separators. The
  // reference system, when given, is token 14 and otherwise 0.
  double pt[3][3];
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c)
      if (!PmToDouble(PmTok(p, 2 + 4 * k + c), &pt[k][c]))
        return PmBad(p, block, 2 + 4 * k + c, false);
  int ref = 0;
  if (nt == 14 && !PmToInt(PmTok(p, 14), &ref)) return PmBad(p, block, 14, true);
  vis_CoordSysSetPointsdv(cs, iop, pt[0], pt[1], pt[2], ref);
  return true;
}

// The caller owns the new system until PmStoreSystem takes it or it is put into the rotb list.
vis_CoordSys* PmNewSystem(vdm_PERMASLib* p, int type)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  if (!cs) return PmFail(p, SYS_ERROR_MEMORY, "Allocation"), nullptr;
  vis_CoordSysDef(cs, type);
  vis_CoordSysSetObject(cs, 1020, p->csys);
  return cs;
}

// The table owns the system from here on; a system of the same number read before is ended.
bool PmStoreSystem(vdm_PERMASLib* p, int number, vis_CoordSys* cs)
{
  // Looked up before the new system takes the number, since the table no longer gives the old one
  // afterwards.
  void* old = nullptr;
  vsy_HashTableLookup(p->csys, number, &old);
  vis_CoordSysSetId(cs, number);
  // On failure the system is ended here, so the caller must not touch it again whatever the
  // result.
  if (!vsy_hashtable::Enter(p->csys, number, cs)) {
    vis_CoordSysEnd(cs);
    return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  if (old && old != cs) vis_CoordSysEnd(static_cast<vis_CoordSys*>(old));
  return true;
}

bool PmRsys(vdm_PERMASLib* p, int n)
{
  // CART unless the keyword line says otherwise. A parameter that is not one of the three words is
  // refused.
  int type = 1;
  for (int i = 1; i <= n; ++i) {
    const char* t = PmTok(p, i);
    if (PmIs(t, "CART"))
      type = 1;
    else if (PmIs(t, "CYL"))
      type = 2;
    else if (PmIs(t, "SPHER"))
      type = 4;
    else
      return PmFail(p, SYS_ERROR_FILE, "RSYS: Unknown system= %s", t);
  }
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    int number = 0;
    if (!PmToInt(PmTok(p, 1), &number)) return PmBad(p, "RSYS", 1, true);
    // Zero and negative numbers are taken: 0 in a node's slot means no system, and negative values
    // mark $ROTB systems that wait for their number.
    if (number <= 0)
      return PmFail(p, SYS_ERROR_FORMAT, "RSYS: Invalid system number= %s", PmTok(p, 1));
    vis_CoordSys* cs = PmNewSystem(p, type);
    if (!cs) return false;
    if (!PmSystemLine(p, cs, nt, 12, type == 1 ? 0 : 1, "RSYS")) {
      vis_CoordSysEnd(cs);
      return false;
    }
    if (!PmStoreSystem(p, number, cs)) return false;
    p->extra->highest = std::max(p->extra->highest, number);
  }
  return nt != -2;
}

// Appends the member indices of a set that lie within 1..count.
void PmSetMembers(vis_IdTran* set, int count, std::vector<int>* indices)
{
  // Right only after the sets were turned into indices; before that the members are deck ids and
  // the test against count would mean nothing.
  int m = 0;
  vis_IdTranInq(set, &m);
  for (int k = 1; k <= m; ++k) {
    int index = 0;
    vis_IdTranGetId(set, k, &index);
    if (index > 0 && index <= count) indices->push_back(index);
  }
}

// The node indices token 1 of a data line names: a node id of the model, or the members of
// a node set; an id the model lacks names nothing.
bool PmNamedNodes(vdm_PERMASLib* p, const char* block, std::vector<int>* indices)
{
  indices->clear();
  const char* t = PmTok(p, 1);
  int id = 0;
  if (PmToInt(t, &id)) {
    int index = 0;
    vis_IdTranIndex(p->nodeids, id, &index);
    if (index > 0 && index <= p->frame.numnode) indices->push_back(index);
    return true;
  }
  // A number too large for an int, such as 99999999999, is refused as a bad id here rather than
  // searched for as a set name.
  if (PmDigits(t)) return PmBad(p, block, 1, true);
  void* found = nullptr;
  vsy_DictionaryLookup(p->nodesets.byname, t, &found);
  if (!found) return PmFail(p, SYS_ERROR_FILE, "%s: Unknown node set= %s", block, t);
  PmSetMembers(static_cast<vis_IdTran*>(found), p->frame.numnode, indices);
  return true;
}

// One $ROTB block: nodes get the displacement system RSYS, or, without it, the new system of
// their line, marked by its place in the list until every block was read.
bool PmRotb(vdm_PERMASLib* p, int rsys)
{
  vis_Connect* c = p->frame.connect;
  std::vector<int> nodes;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    if (!PmNamedNodes(p, "ROTB", &nodes)) return false;
    int id = 0;
    // Tells whether the line names one node by id or a whole set; the two are treated differently
    // when RSYS is given.
    const bool single = PmToInt(PmTok(p, 1), &id);
    int value = rsys;
    // A line makes its system even when it reaches no node, so the numbering follows the lines of
    // the deck and not the nodes found.
    if (rsys == 0) {
      vis_CoordSys* cs = PmNewSystem(p, 1);
      if (!cs) return false;
      if (!PmSystemLine(p, cs, nt, 8, 0, "ROTB")) {
        vis_CoordSysEnd(cs);
        return false;
      }
      try {
        p->extra->rotb.push_back(cs);
      } catch (const std::bad_alloc&) {
        vis_CoordSysEnd(cs);
        return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
      }
      // The mark is minus the place in the list. The second system is -2, and with 7 as the
      // highest $RSYS number it becomes 7 - (-2) = 9.
      value = -int(p->extra->rotb.size());
    }
    for (int index : nodes) {
      // With RSYS, a line for a single node does not replace a system the node already has, while
      // a line for a set does. Without RSYS the new system is set in both cases.
      if (rsys != 0 && single) {
        int held = 0;
        vis_ConnectNodeAssoc(c, 4, 1, &index, &held);
        if (held) continue;
      }
      vis_ConnectSetNodeAssoc(c, 4, index, value);
    }
    if (vis_ConnectError(c)) return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  return nt != -2;
}

// The node indices whose ids lie in first..last: the ids are walked when the range is no
// wider than the model, the nodes otherwise (a range of two billion ids costs one pass).
void PmNodesInRange(vdm_PERMASLib* p, int first, int last, std::vector<int>* indices)
{
  if (last < first) return;
  // Counted in 64 bits, because the width of -1..2147483647 does not fit an int.
  const int64_t width = int64_t(last) - first + 1;
  if (width <= p->frame.numnode) {
    for (int64_t id = first; id <= last; ++id) {
      int index = 0;
      vis_IdTranIndex(p->nodeids, int(id), &index);
      if (index > 0 && index <= p->frame.numnode) indices->push_back(index);
    }
    return;
  }
  // Members come out in index order here but in id order above; the callers use them without
  // relying on either.
  for (int n = 1; n <= p->frame.numnode; ++n) {
    int id = 0;
    vis_IdTranGetId(p->nodeids, n, &id);
    if (id >= first && id <= last) indices->push_back(n);
  }
}

// One $NTRSYS block: a system number per node (a node no line names keeps its $ROTB
// system), kept under its name unless it only repeats the $ROTB systems or an earlier table.
bool PmNtrsys(vdm_PERMASLib* p, const PermasNoted& b)
{
  vis_Connect* c = p->frame.connect;
  const int numnode = p->frame.numnode;
  std::vector<int> own(size_t(numnode) + 1, 0);
  // Starts from the systems $ROTB left on the nodes. The negative marks must have been replaced by
  // then, otherwise they would enter the table as system numbers.
  for (int n = 1; n <= numnode; ++n) vis_ConnectNodeAssoc(c, 4, 1, &n, &own[size_t(n)]);
  std::vector<int> table(own);
  std::vector<int> nodes;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    const char* last = PmTok(p, nt);
    // The last token gives the system: a number, or ROTB to return the nodes to their $ROTB
    // system.
    const bool rotb = PmIs(last, "ROTB");
    int sys = 0;
    if (!rotb && !PmToInt(last, &sys)) return PmBad(p, "NTRSYS", nt, true);
    int end = nt;
    // The names end at the first ":", or just before the last token when there is none.
    for (int i = 1; i < nt; ++i)
      if (PmIs(PmTok(p, i), ":")) {
        end = i;
        break;
      }
    nodes.clear();
    for (int i = 1; i < end; ++i) {
      const char* t = PmTok(p, i);
      int first = 0;
      // Under RULE = RANGE the numbers are taken in pairs, and one left over stands for itself. "1
      // 10 20 : 3" gives system 3 to the ids 1 to 10 and to 20.
      if (b.rsys == 1) {
        int to = 0;
        if (!PmToInt(t, &first)) return PmBad(p, "NTRSYS", i, true);
        if (i + 1 < end && PmToInt(PmTok(p, i + 1), &to))
          ++i;
        else
          to = first;
        PmNodesInRange(p, first, to, &nodes);
      } else if (PmToInt(t, &first)) {
        PmNodesInRange(p, first, first, &nodes);
      } else if (PmDigits(t)) {
        return PmBad(p, "NTRSYS", i, true);
      } else {
        void* found = nullptr;
        vsy_DictionaryLookup(p->nodesets.byname, t, &found);
        if (!found) return PmFail(p, SYS_ERROR_FILE, "NTRSYS: Unknown node set= %s", t);
        PmSetMembers(static_cast<vis_IdTran*>(found), numnode, &nodes);
      }
    }
    // Lines act in the order of the deck, so a node named twice keeps the system of the later
    // line.
    for (int index : nodes) table[size_t(index)] = rotb ? own[size_t(index)] : sys;
  }
  if (nt == -2) return false;
  // A table that changes nothing is not recorded, so this block adds no entry for its name.
  if (table == own) return true;
  vdm_PERMASModelExtra* x = p->extra;
  for (size_t k = 0; k < x->ntrsys.size(); ++k)
    if (x->ntrsys[k].values == table) {
      // An equal table is shared: the new name gets the existing number, which is the place in the
      // list plus one.
      x->ntrsysnames.push_back({b.name, int(k) + 1});
      return true;
    }
  vis_IdTran* t = vis_IdTranBegin();
  if (!t) return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  vis_IdTranDef(t, numnode);
  for (int n = 1; n <= numnode; ++n) vis_IdTranSetId(t, n, table[size_t(n)]);
  vis_IdTranSetName(t, b.name);
  if (vis_IdTranError(t)) {
    vis_IdTranEnd(t);
    return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  x->ntrsys.push_back({t, std::move(table)});
  // Taken after the table was added, so the size is the new table's number.
  x->ntrsysnames.push_back({b.name, int(x->ntrsys.size())});
  return true;
}

int PmNumber(vsy_Dictionary* numbers, const char* key, int* count, bool* added)
{
  void* found = nullptr;
  vsy_DictionaryLookup(numbers, key, &found);
  *added = !found;
  if (found) return int(reinterpret_cast<intptr_t>(found));
  // Counting before use makes the first number 1; a stored 0 could not be told from a key that is
  // absent. A failed insert shows in the dictionary's error state, which PmElprop checks.
  const int number = ++*count;
  vsy_DictionaryInsert(numbers, key, reinterpret_cast<void*>(intptr_t(number)));
  return number;
}

bool PmBeamReference(vdm_PERMASLib* p, const std::string& group, const std::vector<int>& elems);

// The element indices token 1 of a data line names: an element id of the model (single), or
// the members of an element set; an unknown set name is reported with the message given.
bool PmNamedElems(vdm_PERMASLib* p, const char* where, const char* unknown, std::vector<int>* elems,
                  bool* single)
{
  const char* t = PmTok(p, 1);
  elems->clear();
  int id = 0;
  *single = PmToInt(t, &id);
  // An element id that the model does not have leaves the list empty and is still a success, while
  // an unknown set name is refused.
  if (*single) {
    int index = 0;
    vis_IdTranIndex(p->elemids, id, &index);
    if (index > 0 && index <= p->frame.numelem) elems->push_back(index);
    return true;
  }
  if (PmDigits(t)) return PmBad(p, where, 1, true);
  void* found = nullptr;
  vsy_DictionaryLookup(p->elemsets.byname, t, &found);
  // The text in unknown is a format and must hold exactly one %s for the set name.
  if (!found) return PmFail(p, SYS_ERROR_FILE, unknown, t);
  PmSetMembers(static_cast<vis_IdTran*>(found), p->frame.numelem, elems);
  return true;
}

// A property line naming a set the deck never defines can reach no element, while the
// mesh and every other line are good: the line is passed over with a warning (reported
// with code 0; the frame keeps no error) naming the set.
bool PmPassOverUnknownSet(vdm_PERMASLib* p)
{
  const char* t = PmTok(p, 1);
  int id = 0;
  void* found = nullptr;
  // Numbers are left to PmNamedElems, which looks up the id or refuses it. This test has to run
  // before that function, because it would refuse the unknown name.
  if (PmToInt(t, &id) || PmDigits(t)) return false;
  vsy_DictionaryLookup(p->elemsets.byname, t, &found);
  if (found) return false;
  char message[600];
  std::snprintf(message, sizeof message, "ELPROP: Unknown element set= %s, line passed over", t);
  vsy_ErrorReport(kPmOpenFn, SYS_ERROR_NONE, message);
  return true;
}

// One $ELPROP block: each line gives an element, or an element set, the property of its
// GEODAT group and MATERIAL.
bool PmElprop(vdm_PERMASLib* p)
{
  vdm_PERMASModelExtra* x = p->extra;
  // Made at the first $ELPROP block and kept for later ones, so equal materials and group pairs
  // share their numbers across blocks.
  if (!x->materials) x->materials = vsy_DictionaryBegin();
  if (!x->propkeys) x->propkeys = vsy_DictionaryBegin();
  if (!x->materials || !x->propkeys) return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  vis_Connect* c = p->frame.connect;
  std::vector<int> elems;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    bool single = false;
    if (PmPassOverUnknownSet(p)) continue;
    if (!PmNamedElems(p, "ELPROP", "ELPROP: Unknown element set= %s", &elems, &single))
      return false;
    // Default names keep the key in two parts. Lines that give no GEODAT and the same MATERIAL
    // thus share one property.
    std::string group = "__QOZNOGEODAT__", material = "__QOZNOMAT__";
    bool hasgroup = false, hasmaterial = false;
    for (int i = 2; i + 2 <= nt; ++i) {
      if (!PmIs(PmTok(p, i + 1), "=")) continue;
      if (PmIs(PmTok(p, i), "GEODAT")) {
        group = PmTok(p, i + 2);
        hasgroup = true;
      } else if (PmIs(PmTok(p, i), "MATERIAL")) {
        material = PmTok(p, i + 2);
        hasmaterial = true;
      }
    }
    if (elems.empty()) continue;
    // Stays 0 when the line names no material.
    int matnum = 0;
    bool added = false;
    if (hasmaterial) matnum = PmNumber(x->materials, material.c_str(), &x->nummaterial, &added);
    const std::string key = group + " " + material;
    void* found = nullptr;
    vsy_DictionaryLookup(x->propkeys, key.c_str(), &found);
    int prop = int(reinterpret_cast<intptr_t>(found));
    if (!found) {
      // The first element's feature defines the property; an element without one gives
      // none, and the number stays free for a later line.
      int feature = 0;
      vis_ConnectElemAssoc(c, 0, 1, &elems[0], &feature);
      if (feature == 0) continue;
      vis_EProp* ep = vis_EPropBegin();
      if (!ep) return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
      // The number is drawn only now, after the feature test, so a line that defines no property
      // uses up none.
      prop = PmNumber(x->propkeys, key.c_str(), &x->numprop, &added);
      vis_EPropDef(ep, feature);
      vis_EPropSetValuei(ep, 0, matnum);
      if (hasgroup) {
        vis_EPropSetName(ep, group.c_str());
        vis_EPropSetId(ep, prop);
      }
      // From here the table holds the property; only a failed entry leaves it to be ended here.
      if (!vsy_hashtable::Enter(p->eprop, prop, ep)) {
        vis_EPropEnd(ep);
        return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
      }
    }
    for (int index : elems) {
      // A line for a set fills both slots; a line for a single element fills only slot 3 and
      // leaves slot 2 with what a set line gave it.
      if (!single) vis_ConnectSetElemAssoc(c, 2, index, prop);
      vis_ConnectSetElemAssoc(c, 3, index, prop);
    }
    // Works because $GEODAT is read during the model pass and $ELPROP after it, so a group may
    // stand later in the deck than the line that uses it.
    if (hasgroup && !PmBeamReference(p, group, elems)) return false;
    if (vis_ConnectError(c) || vsy_DictionaryError(x->materials) ||
        vsy_DictionaryError(x->propkeys))
      return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  }
  return nt != -2;
}

// $GEODAT: one property set per group name with its type, CONT names and data values.
bool PmGeodat(vdm_PERMASLib* p, int n)
{
  vdm_PERMASModelExtra* x = p->extra;
  const std::string type = n >= 1 ? PmTok(p, 1) : "";
  std::vector<std::string> conts;
  bool incont = false;
  for (int i = 2; i <= n; ++i) {
    const char* t = PmTok(p, i);
    if (PmIsSeparator(t)) continue;
    // NODES ends the list of CONT names here, and also ends the values on a data line below.
    if (PmIs(t, "NODES")) break;
    if (incont)
      conts.push_back(t);
    else if (PmIs(t, "CONT"))
      incont = true;
  }
  const bool beam = type == "BEAM";
  if (beam && std::find(conts.begin(), conts.end(), "PREF") != conts.end()) x->beampref = true;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    vsy_PropSet* set = vsy_PropSetBegin();
    if (!set) return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
    vsy_PropSetString(set, "type", type.c_str());
    vsy_PropSetInteger(set, "ncont", int(conts.size()));
    char name[64];
    for (size_t k = 0; k < conts.size(); ++k) {
      std::snprintf(name, sizeof name, "cont%d", int(k) + 1);
      vsy_PropSetString(set, name, conts[k].c_str());
    }
    // Values are stored under "group position"; a ":" starts the next group and sets the position
    // back to 0. "SEC1 0.5 0.2 : 1 0 0" gives "1 0" = 0.5, "1 1" = 0.2 and "2 0" to "2 2" = 1, 0,
    // 0. Group k belongs to the k-th CONT name, which is how PmBeamReference finds PREF.
    int group = 1, position = 0;
    for (int i = 2; i <= nt; ++i) {
      const char* t = PmTok(p, i);
      if (PmIs(t, "NODES")) break;
      if (PmIs(t, ":")) {
        ++group;
        position = 0;
        continue;
      }
      std::snprintf(name, sizeof name, "%d %d", group, position++);
      double v = 0;
      if (PmToDouble(t, &v))
        vsy_PropSetDouble(set, name, v);
      else
        vsy_PropSetString(set, name, t);
    }
    if (vsy_PropSetError(set)) {
      vsy_PropSetEnd(set);
      return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
    }
    // The last line with a group's name wins: the set held before is ended and replaced. The map
    // owns the sets until the model record is deleted.
    auto& held = x->geodat[PmTok(p, 1)];
    vsy_PropSetEnd(held);
    held = set;
  }
  return nt != -2;
}

// The element-data table of element systems (key 28), made when first needed.
vis_ElemDat* PmElemData(vdm_PERMASLib* p)
{
  void* found = nullptr;
  vsy_HashTableLookup(p->elemdats, 28, &found);
  if (found) return static_cast<vis_ElemDat*>(found);
  vis_ElemDat* ed = vis_ElemDatBegin();
  if (!ed) return PmFail(p, SYS_ERROR_MEMORY, "Allocation"), nullptr;
  vis_ElemDatPre(ed, 4);
  vis_ElemDatDef(ed, p->frame.numelem, SYS_ELEM, 0, 1);
  vis_ElemDatSetObject(ed, VIS_GRIDFUN, p->gridfun);
  // Once entered, the table is found again by its key, so later element systems go into the same
  // one. If the entry fails it is ended here.
  if (vis_ElemDatError(ed) || !vsy_hashtable::Enter(p->elemdats, 28, ed)) {
    vis_ElemDatEnd(ed);
    return PmFail(p, SYS_ERROR_MEMORY, "Allocation"), nullptr;
  }
  return ed;
}

void PmNodeCoords(vdm_PERMASLib* p, int index, double xyz[3])
{
  xyz[0] = xyz[1] = xyz[2] = 0;
  // An index of 0, as for an id the model does not have, or one beyond the nodes gives the origin
  // instead of a report.
  if (index > 0 && index <= p->frame.numnode) vis_ConnectCoordsdv(p->frame.connect, 1, &index, xyz);
}

void PmFirstNodeCoords(vdm_PERMASLib* p, int elem, double xyz[3])
{
  int num = 0, nodes[VDM_PERMASLIB_MAXNODES] = {};
  vis_ConnectElemNum(p->frame.connect, SYS_NODE, elem, &num);
  // Guards the fixed array that vis_ConnectElemNode fills. An element without nodes, or with more
  // than the array holds, is placed at the origin.
  if (num < 1 || num > VDM_PERMASLIB_MAXNODES) {
    xyz[0] = xyz[1] = xyz[2] = 0;
    return;
  }
  vis_ConnectElemNode(p->frame.connect, elem, &num, nodes);
  PmNodeCoords(p, nodes[0], xyz);
}

// An element's system: a reference vector (code -4) or a rotation vector (code -18).
bool PmSetElemSystem(vdm_PERMASLib* p, int elem, int code, const double v[3])
{
  vis_ElemDat* ed = PmElemData(p);
  if (!ed) return false;
  // The code in slot 4 tells how the three values in the element table are meant, so the two must
  // be set together. $ELSYS is read after $ELPROP, so its code replaces one set for a beam
  // reference.
  vis_ConnectSetElemAssoc(p->frame.connect, 4, elem, code);
  vis_ElemDatSetDatadv(ed, elem, 0, v);
  if (vis_ElemDatError(ed) || vis_ConnectError(p->frame.connect))
    return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  return true;
}

// A beam group whose CONT names hold PREF gives each element of the line the vector from
// its reference point to the element's first node.
bool PmBeamReference(vdm_PERMASLib* p, const std::string& group, const std::vector<int>& elems)
{
  auto it = p->extra->geodat.find(group);
  // A group that no $GEODAT line defines is no error here; the element just gets no reference
  // vector.
  if (it == p->extra->geodat.end()) return true;
  vsy_PropSet* set = it->second;
  char text[VDM_PERMASLIB_NAME] = "";
  vsy_PropSetGetString(set, "type", sizeof text, text);
  if (!PmIs(text, "BEAM")) return true;
  int ncont = 0;
  vsy_PropSetGetInteger(set, "ncont", &ncont);
  for (int k = 1; k <= ncont; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "cont%d", k);
    text[0] = '\0';
    vsy_PropSetGetString(set, name, sizeof text, text);
    if (!PmIs(text, "PREF")) continue;
    double ref[3] = {0, 0, 0};
    // The reference point is read from group k, the place of PREF among the CONT names. With PREF
    // second, the keys are "2 0", "2 1" and "2 2".
    for (int c = 0; c < 3; ++c) {
      std::snprintf(name, sizeof name, "%d %d", k, c);
      vsy_PropSetGetDouble(set, name, &ref[c]);
    }
    vsy_PropSetError(set);
    for (int e : elems) {
      double first[3];
      PmFirstNodeCoords(p, e, first);
      const double v[3] = {first[0] - ref[0], first[1] - ref[1], first[2] - ref[2]};
      if (!PmSetElemSystem(p, e, -4, v)) return false;
    }
    return true;
  }
  return true;
}

bool PmUnit(double v[3])
{
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector is left unchanged, which avoids a division by zero.
  if (len == 0) return false;
  for (int c = 0; c < 3; ++c) v[c] /= len;
  return true;
}

void PmCross(const double a[3], const double b[3], double out[3])
{
  // The parts of out are written while a and b are still being read, so out must be a different
  // array from both.
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Points of an $ELSYS line: node ids at the given tokens, or coordinates (count per point)
// from the given first tokens, moved to global from the system of token systok when the
// line has exactly that many tokens.
bool PmElsysPoints(vdm_PERMASLib* p, int nt, bool bynode, int npoints, const int* toks, int count,
                   int systok, double pts[][3])
{
  for (int k = 0; k < npoints; ++k) {
    // With count 2 the third coordinate keeps this 0, which places the points in the x-y plane.
    pts[k][0] = pts[k][1] = pts[k][2] = 0;
    if (bynode) {
      int id = 0, index = 0;
      if (!PmToInt(PmTok(p, toks[k]), &id)) return PmBad(p, "ELSYS", toks[k], true);
      vis_IdTranIndex(p->nodeids, id, &index);
      PmNodeCoords(p, index, pts[k]);
      continue;
    }
    for (int c = 0; c < count; ++c)
      if (!PmToDouble(PmTok(p, toks[k] + c), &pts[k][c]))
        return PmBad(p, "ELSYS", toks[k] + c, false);
  }
  // Node coordinates need no move: $ELSYS is read after the mesh was brought into the global
  // system.
  if (bynode || nt != systok) return true;
  int sys = 0;
  void* found = nullptr;
  if (!PmToInt(PmTok(p, systok), &sys)) return PmBad(p, "ELSYS", systok, true);
  vsy_HashTableLookup(p->csys, sys, &found);
  if (!found) return PmFail(p, SYS_ERROR_FILE, "Invalid ELSYS data= %s", PmTok(p, systok));
  for (int k = 0; k < npoints; ++k) {
    // Converted into a separate array and then copied back, so the point is not overwritten while
    // it is being converted.
    double global[3];
    vis_CoordSysPointToGlobaldv(static_cast<vis_CoordSys*>(found), pts[k], global);
    std::memcpy(pts[k], global, sizeof global);
  }
  return true;
}

// One $ELSYS block: element reference points or element systems.
bool PmElsys(vdm_PERMASLib* p, const std::string& kind)
{
  const bool pref = kind == "PREF";
  const bool axes = kind == "REFSYS" || kind == "REFSYSX" || kind == "POINTS";
  std::vector<int> elems;
  int nt;
  while ((nt = PmNextData(p)) > 0) {
    bool single = false;
    if (!PmNamedElems(p, "ELSYS", "Invalid ELSYS data= %s", &elems, &single)) return false;
    // Lines of other kinds are still checked for a valid element or set name, but set nothing.
    if (!pref && !axes) continue;
    for (int e : elems) {
      if (pref) {
        double pt[1][3], first[3];
        const int toks[1] = {2};
        // With fewer than four tokens, token 2 is a node id; otherwise tokens 2 to 4 are
        // coordinates, and token 6 names their system when the line has exactly six.
        if (!PmElsysPoints(p, nt, nt < 4, 1, toks, 3, 6, pt)) return false;
        PmFirstNodeCoords(p, e, first);
        const double v[3] = {pt[0][0] - first[0], pt[0][1] - first[1], pt[0][2] - first[2]};
        if (!PmSetElemSystem(p, e, -4, v)) return false;
        continue;
      }
      int axisym = 0;
      // Asked for each element, since a set may mix both sorts and the same tokens are then read
      // in two ways.
      vis_ConnectElemAssoc(p->frame.connect, 25, 1, &e, &axisym);
      double m[9];
      if (axisym) {
        double pts[2][3];
        const bool bynode = PmIs(PmTok(p, 3), ":");
        // By node the ids stand at tokens 2 and 4 around the ":". By coordinates the pairs are
        // tokens 2, 3 and 5, 6, with a system at token 8.
        const int toks[2] = {2, bynode ? 4 : 5};
        if (!PmElsysPoints(p, nt, bynode, 2, toks, 2, 8, pts)) return false;
        double e1[3] = {pts[1][0] - pts[0][0], pts[1][1] - pts[0][1], pts[1][2] - pts[0][2]};
        PmUnit(e1);
        // The second axis is the first turned by 90 degrees in the x-y plane, the third is z. A
        // first axis (0, 1, 0) gives (-1, 0, 0) as the second.
        const double rows[9] = {e1[0], e1[1], e1[2], -e1[1], e1[0], 0, 0, 0, 1};
        std::memcpy(m, rows, sizeof m);
      } else {
        double pts[3][3];
        // Below twelve tokens the three points are node ids at 2, 4 and 6; otherwise coordinates
        // start at 2, 6 and 10, with a system at token 14.
        const int toks[3] = {2, nt < 12 ? 4 : 6, nt < 12 ? 6 : 10};
        if (!PmElsysPoints(p, nt, nt < 12, 3, toks, 3, 14, pts)) return false;
        double e1[3], ac[3], e2[3], e3[3];
        for (int c = 0; c < 3; ++c) {
          e1[c] = pts[1][c] - pts[0][c];
          ac[c] = pts[2][c] - pts[0][c];
        }
        // The first axis runs from the first point to the second, the third is normal to the plane
        // of the points, and the second completes the set. Points (0,0,0), (2,0,0) and (1,3,0)
        // give (1,0,0), (0,1,0) and (0,0,1).
        PmUnit(e1);
        PmCross(e1, ac, e3);
        PmUnit(e3);
        PmCross(e3, e1, e2);
        PmUnit(e2);
        for (int c = 0; c < 3; ++c) {
          m[c] = e1[c];
          m[3 + c] = e2[c];
          m[6 + c] = e3[c];
        }
      }
      double rv[3];
      vis_RotMatToRotVec(m, rv);
      if (!PmSetElemSystem(p, e, -18, rv)) return false;
    }
  }
  return nt != -2;
}

// Reads the noted blocks of one keyword from their places, in the order they were met.
template <typename Read>
bool PmReadNoted(vdm_PERMASLib* p, const char* keyword, Read read)
{
  for (const PermasNoted& noted : p->extra->noted) {
    if (!PmIs(noted.keyword, keyword)) continue;
    char current[1024];
    int64_t position = 0;
    int line = 0;
    vdm_PERMASLibioWhere(p->io, current, &position, &line);
    // A block in the file being read needs only a seek. For another file, that file is opened on
    // top and closed again afterwards.
    const bool pushed = !PmIs(current, noted.file);
    if (pushed) {
      int status = 0;
      vdm_PERMASLibioPushFile(p->io, noted.file, &status);
      if (status) return PmFail(p, SYS_ERROR_FILE, "Unable to open file= %s", noted.file);
    }
    // The place was noted after the keyword line, so reading starts at the block's first data
    // line. This is why the keyword's parameters had to be kept in the record.
    vdm_PERMASLibioSeek(p->io, noted.line, noted.position);
    PmCopy(p->block, sizeof p->block, keyword);
    const bool ok = read(noted);
    // Done before the result is tested, so that a failed block also leaves the reader in the file
    // it came from.
    if (pushed) vdm_PERMASLibioPopFile(p->io);
    if (!ok) return false;
  }
  return true;
}

// The $ELSYS blocks, each once (a file included twice holds the same block twice).
bool PmReadElsys(vdm_PERMASLib* p)
{
  std::set<std::string> seen;
  return PmReadNoted(p, "ELSYS", [p, &seen](const PermasNoted& b) {
    const std::string key = std::string(b.file) + " " + b.name + " " + std::to_string(b.line) +
                            " " + std::to_string(b.position);
    if (!seen.insert(key).second) return true;
    return PmElsys(p, b.name);
  });
}

}  // namespace

// Applies the noted blocks in an order that matters: $ROTB marks get their final numbers before
// $NTRSYS copies them, systems are resolved before coordinates are made global, and $ELSYS comes
// last because it measures from global coordinates. The sets must already hold indices, since
// their members are used as such.
bool vdm_PERMASLib_ReadNotedBlocks(vdm_PERMASLib* p)
{
  vdm_PERMASModelExtra* x = p->extra;
  if (!PmReadNoted(p, "ELPROP", [p](const PermasNoted&) { return PmElprop(p); })) return false;
  if (!PmReadNoted(p, "ROTB", [p](const PermasNoted& b) { return PmRotb(p, b.rsys); }))
    return false;
  // The systems of $ROTB lines follow the highest $RSYS number, in the order of their lines.
  const int highest = x->highest;
  for (size_t k = 0; k < x->rotb.size(); ++k) {
    vis_CoordSys* cs = x->rotb[k];
    // Cleared before the call because PmStoreSystem ends the system itself when it fails; the
    // destructor would otherwise end it a second time.
    x->rotb[k] = nullptr;
    if (!PmStoreSystem(p, highest + int(k) + 1, cs)) return false;
  }
  x->rotb.clear();
  vis_Connect* c = p->frame.connect;
  for (int n = 1; n <= p->frame.numnode; ++n) {
    int value = 0;
    vis_ConnectNodeAssoc(c, 4, 1, &n, &value);
    // Only the marks are negative. A node with a number from RSYS, or with none, is left alone.
    if (value < 0) vis_ConnectSetNodeAssoc(c, 4, n, highest - value);
  }
  if (!PmReadNoted(p, "NTRSYS", [p](const PermasNoted& b) { return PmNtrsys(p, b); })) return false;
  // A node whose coordinates name a system the deck lacks cannot be placed.
  for (int n = 1; n <= p->frame.numnode; ++n) {
    int sys = 0;
    vis_ConnectNodeAssoc(c, 9, 1, &n, &sys);
    void* found = nullptr;
    if (sys) vsy_HashTableLookup(p->csys, sys, &found);
    if (sys && !found) return PmFail(p, SYS_ERROR_OPERATION, "Resolve coordinate systems");
  }
  int count = 0;
  vsy_HashTableCount(p->csys, &count);
  // Without systems there is nothing to resolve and the coordinates are global already.
  if (count == 0) return PmReadElsys(p);
  int status = 0;
  vis_CoordSysHashTableResolve(p->csys, p->nodeids, p->gridfun, &status);
  if (status) return PmFail(p, SYS_ERROR_OPERATION, "Resolve coordinate systems");
  vdm_ConnectLocalToGlobal(c, p->csys);
  return PmReadElsys(p);
}

namespace {

// A block read after the model pass: its place noted, its lines passed over.
bool PmNote(vdm_PERMASLib* p, const char* keyword, int nparams)
{
  // Starts with rsys 0, which PmRotb takes as "no RSYS given" and which makes it build a system
  // from each line.
  PermasNoted noted{};
  PmCopy(noted.keyword, sizeof noted.keyword, keyword);
  if (PmIs(keyword, "ROTB")) {
    for (int i = 1; i <= nparams; ++i) {
      const char* v = nullptr;
      if (!PmBlockParam(p, "ROTB", i, nparams, "RSYS", &v)) return false;
      if (v && !PmToInt(v, &noted.rsys)) return PmBad(p, "ROTB RSYS", i + 2, true);
    }
  }
  if (PmIs(keyword, "NTRSYS")) {
    for (int i = 1; i <= nparams; ++i) {
      const char* v = nullptr;
      if (!PmBlockParam(p, "NTRSYS", i, nparams, "NAME", &v)) return false;
      if (v) PmCopy(noted.name, sizeof noted.name, v);
      const char* r = nullptr;
      if (!PmBlockParam(p, "NTRSYS", i, nparams, "RULE", &r)) return false;
      if (r) noted.rsys = PmIs(r, "RANGE") ? 1 : 0;
    }
  }
  if (PmIs(keyword, "ELSYS") && nparams >= 1) PmCopy(noted.name, sizeof noted.name, PmTok(p, 1));
  // Must come before the block is passed over, because the reader stands at the first data line
  // only now.
  vdm_PERMASLibioWhere(p->io, noted.file, &noted.position, &noted.line);
  p->extra->noted.push_back(noted);
  return PmDrain(p);
}

// The members of every set become indices of reference; ids the model lacks are dropped,
// and a range adds the indices whose ids lie within its bounds.
void PmSetsToIndices(vdm_PERMASLib* p, vdm_PERMASSets* sets, vis_IdTran* reference, int nodes)
{
  std::vector<int> kept;
  for (int number = 1; number <= sets->count; ++number) {
    vis_IdTran* set = PmSetOfNumber(sets, number);
    if (!set) continue;
    // Has to happen before the ranges are added below, as those are indices already and must not
    // be translated again.
    vis_IdTranIdsToIndices(set, reference);
    int m = 0;
    vis_IdTranInq(set, &m);
    kept.clear();
    for (int k = 1; k <= m; ++k) {
      int index = 0;
      vis_IdTranGetId(set, k, &index);
      if (index > 0) kept.push_back(index);
    }
    for (const PermasRange& r : p->extra->ranges) {
      // Node and element sets are told apart by the flag as well as by address.
      if (r.set != set || r.nodes != nodes) continue;
      int count = 0;
      vis_IdTranInq(reference, &count);
      // The ids of the model are tested, not the numbers of the range: 1..2000000000 on a model of
      // 500 nodes takes 500 tests.
      for (int index = 1; index <= count; ++index) {
        int id = 0;
        vis_IdTranGetId(reference, index, &id);
        if (id >= r.first && id <= r.last) kept.push_back(index);
      }
    }
    // The set is rebuilt only if an id was dropped or a range belongs to it; otherwise the
    // translated members stand as they are.
    if (int(kept.size()) == m && !std::any_of(p->extra->ranges.begin(), p->extra->ranges.end(),
                                              [set](const PermasRange& r) { return r.set == set; }))
      continue;
    vis_IdTranDef(set, 0);
    for (int index : kept) vis_IdTranAddId(set, index);
  }
}

}  // namespace

bool vdm_PERMASLib_MakeExtra(vdm_PERMASLib* p)
{
  // Returns null instead of throwing, and the failure goes back to the caller without a report
  // from here.
  p->extra = new (std::nothrow) vdm_PERMASModelExtra;
  return p->extra != nullptr;
}

void vdm_PERMASLib_EndExtra(vdm_PERMASLib* p)
{
  delete p->extra;
  p->extra = nullptr;
}

vis_IdTran* vdm_PERMASLib_NodeSystems(vdm_PERMASLib* p, const char* name, int* number)
{
  const vdm_PERMASLib* owner = p->parent ? p->parent : p;
  *number = 0;
  if (!owner->extra) return nullptr;
  // A name given again stands for its last table.
  const auto& names = owner->extra->ntrsysnames;
  // The search runs from the end. When it finds nothing, the result is null with number 0.
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    if (const auto& named = *it; named.first == name) {
      *number = named.second;
      return owner->extra->ntrsys[size_t(named.second) - 1].table;
    }
  return nullptr;
}

int vdm_PERMASLib_NumSituations(vdm_PERMASLib* p)
{
  const vdm_PERMASLib* owner = p->parent ? p->parent : p;
  return owner->extra ? int(owner->extra->situations.size()) : 0;
}

const vdm_PERMASSituation* vdm_PERMASLib_Situation(vdm_PERMASLib* p, int number)
{
  const vdm_PERMASLib* owner = p->parent ? p->parent : p;
  // Also covers a library without a model record: the count is then 0, so every number is refused
  // before the record is used.
  if (number < 1 || number > vdm_PERMASLib_NumSituations(p)) return nullptr;
  return &owner->extra->situations[size_t(number - 1)];
}

bool vdm_PERMASLib_Fail(vdm_PERMASLib* p, int code, const char* format, ...)
{
  // Longer messages are cut to 599 characters.
  char message[600];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  vdm_LibFrameFail(&p->frame, kPmOpenFn, code, message);
  return false;
}

bool vdm_PERMASLib_FailToken(vdm_PERMASLib* p, const char* fn, const char* where, int n,
                             bool integer)
{
  const char* path = "";
  int line = 0, place = 0;
  vdm_PERMASLibioTokenWhere(p->io, n, &path, &line, &place);
  const char* text = vdm_PERMASLibioRawTokenPtr(p->io, n);
  const char* cause = "Not a number";
  // A field counts as missing only when both the raw and the processed token are empty.
  if (!*text && !*vdm_PERMASLibioTokenPtr(p->io, n)) {
    cause = "Field missing";
  } else if (integer && PmDigits(text)) {
    // Digits alone that no int holds: an id or a count beyond 32 bits, not a misspelling.
    cause = "Id out of range";
  }
  vdm_LibFrameFailField(&p->frame, fn, SYS_ERROR_FORMAT, cause, where, text, line, place, path);
  return false;
}

// Whole-token conversions in the C locale; a leading '+' is accepted.
bool vdm_PERMASLib_ToInt(const char* t, int* value)
{
  // std::from_chars takes no plus sign, so it is removed first.
  if (*t == '+') ++t;
  // Ids are most of a deck's tokens: a whole token of up to nine digits (no overflow) is
  // read at once. The unsigned sum may wrap on a longer run of digits, which is then left
  // to the checked conversion.
  const bool minus = *t == '-';
  const char* digits = minus ? t + 1 : t;
  const char* s = digits;
  unsigned v = 0;
  // A character below '0' wraps to a large unsigned value, so one comparison finds the end of the
  // digits on both sides.
  for (unsigned d; (d = unsigned(static_cast<unsigned char>(*s)) - '0') < 10u; ++s) v = 10 * v + d;
  const ptrdiff_t k = s - digits;
  // Nine digits reach 999999999 at most, which an int holds with either sign. A run of ten or
  // more, even with leading zeros, goes to the checked conversion.
  if (k > 0 && k <= 9 && *s == '\0') {
    *value = minus ? -int(v) : int(v);
    return true;
  }
  const char* end = t + std::strlen(t);
  // On a token like "12A" the conversion stores 12 and the function still returns false, so the
  // value must not be used after a failure.
  auto r = std::from_chars(t, end, *value);
  return r.ec == std::errc() && r.ptr == end && end != t;
}

bool vdm_PERMASLib_ToDouble(const char* t, double* value)
{
  if (*t == '+') ++t;
  const char* end = t + std::strlen(t);
  // The whole token must be used up: "1.5E3" gives 1500, while "1.5D3" stops at the D and is
  // refused.
  auto r = std::from_chars(t, end, *value, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == end && end != t;
}

bool vdm_PERMASLib_GetParamValue(vdm_PERMASLib* p, const char* block, const char* name, int pos,
                                 int nparams, const char** value)
{
  // The tokens at pos, pos+1 and pos+2 must be the name, "=" and the value. Unlike PmBlockParam, a
  // name too close to the end of the line is refused here.
  if (pos + 2 > nparams)
    return PmFail(p, SYS_ERROR_FORMAT, "Invalid syntax for %s %s", block, name);
  if (!PmIs(PmTok(p, pos + 1), "="))
    return PmFail(p, SYS_ERROR_FORMAT, "%s %s not followed by =", block, name);
  *value = PmTok(p, pos + 2);
  return true;
}

bool vdm_PERMASLib_Include(vdm_PERMASLib* p, int nparams)
{
  if (nparams < 3) return PmFail(p, SYS_ERROR_FILE, "INCLUDE: Missing file name");
  if (!PmIs(PmTok(p, 1), "FILE"))
    return PmFail(p, SYS_ERROR_FORMAT, "INCLUDE: Missing FILE parameter");
  if (!PmIs(PmTok(p, 2), "=")) return PmFail(p, SYS_ERROR_FORMAT, "INCLUDE: Invalid syntax");
  // The name as written first: on a file system that tells cases apart an unquoted name
  // upper-cased by the token rules would miss a file the deck's own folder holds.
  char name[VDM_PERMASLIBIO_TOKEN];
  PmCopy(name, sizeof name, vdm_PERMASLibioRawTokenPtr(p->io, 3));
  char upper[VDM_PERMASLIBIO_TOKEN];
  PmCopy(upper, sizeof upper, PmTok(p, 3));
  int status = 0;
  for (const char* tried : {name, upper}) {
    // A relative name is found from the main file's folder; an absolute one stays as given.
    char path[1024 + VDM_PERMASLIBIO_TOKEN + 2];
    int relative = 1;
    vsy_PathIsRelative(tried, &relative);
    if (p->directory[0] && relative) {
      char dir[1024];
      PmCopy(dir, sizeof dir, p->directory);
      const size_t len = std::strlen(dir);
      // Drops one trailing separator before the parts are joined. A folder of one character, such
      // as "/", is kept whole.
      if (len > 1 && (dir[len - 1] == '/' || dir[len - 1] == '\\')) dir[len - 1] = '\0';
      vsy_PathJoin(dir, tried, path);
    } else {
      PmCopy(path, sizeof path, tried);
    }
    vdm_PERMASLibioInclude(p->io, path, &status);
    // The upper-cased name is tried only when the name as written could not be opened and the two
    // differ. Recursion, depth and memory failures end the search at once.
    if (status != SYS_ERROR_FILE || PmIs(name, upper)) break;
  }
  switch (status) {
    case 0:
      return true;
    case VDM_PERMASLIBIO_INCLUDE_RECURSIVE:
      return PmFail(p, SYS_ERROR_FILE, "Recursive INCLUDE file= %s", name);
    case VDM_PERMASLIBIO_INCLUDE_DEPTH:
      return PmFail(p, SYS_ERROR_FILE, "INCLUDE nesting too deep file= %s", name);
    case SYS_ERROR_MEMORY:
      return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
    default:
      return PmFail(p, SYS_ERROR_FILE, "Unable to open file= %s", name);
  }
}

// Runs the deck from keyword to keyword and hands each block to its handler. A handler reads its
// data lines and stops before the next keyword, which is what lets the loop simply ask for it.
// False means a reported failure or an interruption.
bool vdm_PERMASLib_ModelPass(vdm_PERMASLib* p)
{
  for (;;) {
    char keyword[VDM_PERMASLIBIO_TOKEN];
    int n = 0;
    vdm_PERMASLibioNextKeyword(p->io, keyword, &n);
    if (n < 0) {
      if (vdm_PERMASLibioError(p->io))
        return PmFail(p, SYS_ERROR_FORMAT, "Line with too many tokens");
      return true;
    }
    PmCopy(p->block, sizeof p->block, keyword);
    // DATA blocks are only counted here; their lines are then passed over like those of a block
    // without a handler.
    if (PmIs(keyword, "DATA")) ++p->datablocks;
    vdm_LibFrameSetText(&p->frame, keyword);
    // The progress function is asked once per keyword. A stop returns false without a report, and
    // the interrupted flag tells it from a failure.
    if (vdm_LibFrameProgress(&p->frame)) {
      p->interrupted = 1;
      return false;
    }
    bool ok = true;
    if (PmIs(keyword, "ENTERCOMPONENT"))
      ok = PmEnterComponent(p, n);
    else if (PmIs(keyword, "SITUATION"))
      ok = PmSituation(p, n);
    else if (PmIs(keyword, "ELEMENT"))
      ok = PmElement(p, n);
    else if (PmIs(keyword, "COOR"))
      ok = PmCoor(p, n);
    else if (PmIs(keyword, "NSET"))
      ok = PmSetBlock(p, n, "NSET", &p->nodesets, true);
    else if (PmIs(keyword, "ESET"))
      ok = PmSetBlock(p, n, "ESET", &p->elemsets, false);
    else if (PmIs(keyword, "PARAMETER"))
      ok = PmParameter(p);
    else if (PmIs(keyword, "INCLUDE"))
      ok = vdm_PERMASLib_Include(p, n);
    else if (PmIs(keyword, "RSYS"))
      ok = PmRsys(p, n);
    else if (PmIs(keyword, "GEODAT"))
      ok = PmGeodat(p, n);
    else if (PmIs(keyword, "ROTB") || PmIs(keyword, "NTRSYS") || PmIs(keyword, "ELPROP") ||
             PmIs(keyword, "ELSYS"))
      ok = PmNote(p, keyword, n);
    else
      ok = PmDrain(p);
    if (!ok) return false;
  }
}

// Belongs after the whole model pass, when the id tables are complete. Connections come first; an
// element naming a node that does not exist ends the step before the sets are changed.
bool vdm_PERMASLib_MembersToIndices(vdm_PERMASLib* p)
{
  int badelem = 0, badnode = 0;
  vis_ConnectNodeIdsToIndices(p->frame.connect, p->nodeids, &badelem, &badnode);
  if (badelem) {
    p->frame.ierr = vdm_ReportUndefinedConnection(p->elemids, badelem, badnode, kPmOpenFn);
    return false;
  }
  PmSetsToIndices(p, &p->elemsets, p->elemids, 0);
  PmSetsToIndices(p, &p->nodesets, p->nodeids, 1);
  return true;
}

// Works out the sets given by rule, pass after pass, until a pass settles none. If set 1 is 2 OR 3
// and set 2 is ALL, the first pass settles set 2, the second set 1, and the third finds nothing to
// do. The members must already be indices, with count the number of nodes or elements.
bool vdm_PERMASLib_ResolveSets(vdm_PERMASLib* p, vdm_PERMASSets* sets, int count)
{
  vsy_IntHash* members = vsy_IntHashBegin();
  if (!members) return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
  std::vector<int> picked;
  bool unresolved = false;
  for (;;) {
    bool progress = false;
    unresolved = false;
    for (int number = 1; number <= sets->count; ++number) {
      vis_IdTran* set = PmSetOfNumber(sets, number);
      // A label that is not negative means the set is settled, so it can serve as an operand and
      // needs no work.
      if (!set || PmLabel(set) >= 0) continue;
      int type = 0, spec = 0;
      vis_IdTranGetType(set, &type);
      vis_IdTranGetSpec(set, &spec);
      picked.clear();
      if (type == 0 && spec == 0) {
        for (int i = 1; i <= count; ++i) picked.push_back(i);
      } else {
        vis_IdTran* a = PmSetOfNumber(sets, std::abs(type));
        vis_IdTran* b = PmSetOfNumber(sets, std::abs(spec));
        // An operand that is still pending postpones this set to the next pass. Sets that depend
        // on each other in a circle wait forever, make no progress and are refused at the end.
        if (!a || !b || PmLabel(a) < 0 || PmLabel(b) < 0) {
          unresolved = true;
          continue;
        }
        vsy_IntHashClear(members);
        int na = 0, nb = 0;
        vis_IdTranInq(a, &na);
        vis_IdTranInq(b, &nb);
        for (int k = 1; k <= na; ++k) {
          int index = 0;
          vis_IdTranGetId(a, k, &index);
          // Bit 1 marks a member of the first operand, bit 2 one of the second. An index then
          // holds 1, 2 or 3.
          if (index > 0) vsy_IntHashInsert(members, index, 1);
        }
        for (int k = 1; k <= nb; ++k) {
          int index = 0, old = 0;
          vis_IdTranGetId(b, k, &index);
          if (index <= 0) continue;
          vsy_IntHashLookup(members, index, &old);
          // Keeps the first operand's mark and adds the second's, so an index in both becomes 3.
          // An index listed twice in b does not change further.
          vsy_IntHashInsert(members, index, (old & 1) | 2);
        }
        if (vsy_IntHashError(members)) {
          vsy_IntHashEnd(members);
          return PmFail(p, SYS_ERROR_MEMORY, "Allocation");
        }
        // Reads the signs that PmSetBlock wrote: both negative is AND, only spec negative is OR,
        // none negative is XOR, and only type negative is ANDNOT.
        const bool andop = type < 0 && spec<0, orop = type> 0 && spec < 0;
        const bool xorop = type > 0 && spec > 0;
        vsy_IntHashInitIter(members);
        int key = 0, value = 0;
        // The stored marks run from 1 to 3, so a value of 0 shows that the walk is over.
        for (vsy_IntHashNextIter(members, &key, &value); value != 0;
             vsy_IntHashNextIter(members, &key, &value)) {
          // For a = {1, 2, 3} and b = {3, 4}, AND picks 3, OR picks 1, 2, 3, 4, XOR picks 1, 2, 4,
          // and ANDNOT picks 1, 2.
          const bool take = andop ? value == 3 : orop ? true : xorop ? value != 3 : value == 1;
          if (take) picked.push_back(key);
        }
        // The hash gives its keys in no useful order; sorting makes the members the same from run
        // to run.
        std::sort(picked.begin(), picked.end());
      }
      for (int index : picked) vis_IdTranAddId(set, index);
      // The positive label settles the set at once, so a set with a higher number can already use
      // it in the same pass.
      vis_IdTranSetLabel(set, number);
      vis_IdTranSetType(set, 0);
      vis_IdTranSetSpec(set, 0);
      progress = true;
    }
    if (!progress) break;
  }
  vsy_IntHashEnd(members);
  // Holds the state of the last pass, so a set that had to wait in an earlier pass but was settled
  // later is not reported.
  if (unresolved) return PmFail(p, SYS_ERROR_FILE, "Unable to resolve set dependencies");
  return true;
}
