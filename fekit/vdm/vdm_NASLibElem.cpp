// The element result tables of sort 1: the pre-scans that add the rows some
// element types or values bring, then per part of the table one dataset per
// result row, entity layout and complex part; a later part of the same
// subcase and step only adds its position to the datasets of the first. No
// value is kept: the reader walks the parts again.
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASFilLoad.h"
#include "vdm/vdm_NASLibio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

constexpr int kElemIdentWords = 146;
constexpr int kMaxEntryWords = 4096;
constexpr int kNumStepCounters = 186;
// A pre-scan's answer for an entry length outside 1..4096 words: the table
// ends there and declares nothing.
constexpr int kElemBadLength = 3;

// Element types whose stress and strain entries give values per element
// node only.
bool NASElemCornerType(int type, bool nx)
{
  if ((type >= 300 && type <= 303) || (type >= 312 && type <= 323) ||
      (type >= 328 && type <= 331) || (type >= 337 && type <= 340))
    return true;
  return nx && ((type >= 341 && type <= 352) || type == 363);
}

// The acoustic fluid solids, whose entries hold velocities, accelerations
// and pressures.
bool NASElemAcousticType(int type)
{
  return type >= 76 && type <= 79;
}

bool NASElemSolid(int type, bool nx)
{
  return type == 67 || type == 68 || type == 39 || (nx && type == 255);
}

// The result rows of a table and what the special scanners add per row: a
// qualifier text, a value the reader filters entries by, up to two more
// component codes and, for face results, the entity kind (2 edges, 3
// faces), the entity count, the record length and whether values come per
// entity node. A row beyond the bound sets overflow and is dropped.
struct NASRowExtra {
  char qual[33];
  int value;
  int comps[2];
  int ncomp;
  int entkind, entcount, nodeflag;
  int64_t lrec;
};

struct NASRows {
  vdm_NASResultRow row[VDM_NASELEM_MAXROWS];
  NASRowExtra extra[VDM_NASELEM_MAXROWS] = {};
  int n = 0;
  bool overflow = false;
  void Add(int kind, int extract, int nval)
  {
    if (n >= VDM_NASELEM_MAXROWS) {
      overflow = true;
      return;
    }
    extra[n] = NASRowExtra{};
    row[n++] = {kind, extract, nval};
  }
  // The extras of the row added last.
  NASRowExtra& Last() { return extra[n > 0 ? n - 1 : 0]; }
  void Qualify(const char* text, int value)
  {
    if (!n) return;
    std::snprintf(Last().qual, sizeof Last().qual, "%s", text);
    Last().value = value;
  }
  bool Has(int kind) const
  {
    for (int i = 0; i < n; ++i)
      if (row[i].kind == kind) return true;
    return false;
  }
};

// One identification record: its words as integers and reals. ok 0 at the
// end of the block, -1 on a read error; a record of another length counts
// as read (valid false) and its data record follows.
struct NASIdent {
  int words[kElemIdentWords];
  float reals[kElemIdentWords];
  bool valid = false;
};

// The first entries of a table scan that do not fit the words per entry its IDENT record
// gives: where that record lies (the byte of its first length word), the element type, the
// words per entry and the words of the data record read up to the entry cut short (-1: a
// count of words no entry has). Kept per thread, as the walk's buffers are, from the
// start of a table's scan.
struct NASEntryFault {
  int64_t identat = -1, at = -1;
  int type = 0, width = 0;
  int64_t words = -1;
  bool found = false;
  // The words per entry the element type's entries have (0: not known), or the element
  // an entry names whose shape is not the element type's (0: none), with its card.
  int expected = 0;
  int elemid = 0;
  char card[9] = {};
  // The entry (from 1) that names an element the model does not hold (0: none), where
  // every entry must name one of its elements.
  int64_t unheld = 0;
  // An element type of 0 or below, which no element has.
  bool notype = false;
  // The state of the part whose IDENT record lies there.
  char state[64] = "";
  // A table of plies under the type of elements without plies.
  bool noplies = false;
  // A type of the other kind of table: 1 a nonlinear element's in a table of linear
  // results, 2 one a table of nonlinear results does not give.
  int otherkind = 0;
};
thread_local NASEntryFault tEntryFault;

int NASElemReadIdent(vdm_NASLib* lib, NASIdent* id)
{
  std::memset(id->words, 0, sizeof id->words);
  std::memset(id->reals, 0, sizeof id->reals);
  if (!tEntryFault.found) vdm_NASLibioTell(lib->io, &tEntryFault.identat);
  int count = 0, status = 0, err = 0;
  vdm_NASLibioRead(lib->io, id->words, kElemIdentWords, 1, &count, &status, &err);
  if (err) return -1;
  if (status == 2) return 0;
  vdm_NASLibioGetFloats(lib->io, 0, count < kElemIdentWords ? count : kElemIdentWords, id->reals);
  id->valid = count == kElemIdentWords;
  if (!tEntryFault.found) {
    tEntryFault.state[0] = 0;
    if (id->valid) vdm_NASLibPartState(id->words, tEntryFault.state, sizeof tEntryFault.state);
  }
  return 1;
}

// Passes over the rest of the current logical record. 0 on a read error.
int NASElemSkipRecord(vdm_NASLib* lib, int* status)
{
  int count = 0, err = 0;
  vdm_NASLibioRead(lib->io, nullptr, 0, 1, &count, status, &err);
  return err ? 0 : 1;
}

// The next identification record of the right length (others are passed
// over with their data record): 1, 0 at the end of the block, -1 on a read
// error.
int NASElemNextIdent(vdm_NASLib* lib, NASIdent* id)
{
  for (;;) {
    const int r = NASElemReadIdent(lib, id);
    if (r <= 0) return r;
    if (id->valid) return 1;
    int status = 0;
    if (!NASElemSkipRecord(lib, &status)) return -1;
    if (status == 2) return 0;
  }
}

int NASElemSkipBlock(vdm_NASLib* lib)
{
  for (;;) {
    int status = 0;
    if (!NASElemSkipRecord(lib, &status)) return 0;
    if (status == 2) return 1;
  }
}

// Calls visit(type, ints, reals) for each entry of the data record after an
// identification record: 1 when the record was read, 2 when the block ended
// with it, 0 on a read error, kElemBadLength for an entry length outside
// 1..4096 words (which ends the table).
template <typename Visit>
int NASElemWalk(vdm_NASLib* lib, int type, int width, Visit visit, bool firstonly = false)
{
  auto fault = [&](int64_t words) {
    if (tEntryFault.found) return;
    tEntryFault.found = true;
    tEntryFault.type = type;
    tEntryFault.width = width;
    tEntryFault.words = words;
  };
  if (width < 1 || width > kMaxEntryWords) {
    fault(-1);
    return kElemBadLength;
  }
  static thread_local int ints[kMaxEntryWords];
  static thread_local float reals[kMaxEntryWords];
  int64_t words = 0;
  for (;;) {
    int n = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ints, width, 0, &n, &status, &err);
    if (err) return 0;
    if (n == width) {
      vdm_NASLibioGetFloats(lib->io, 0, width, reals);
      visit(type, ints, reals);
    }
    words += n;
    // A data record that ends inside an entry holds no whole number of them: the words
    // per entry are not its own (a damaged IDENT record), and its values would be read
    // out of step.
    if (n > 0 && n < width && (status == 1 || status == 2)) {
      fault(words);
      return kElemBadLength;
    }
    if (status == 2) return 2;
    if (status != 0) return 1;
    if (n < width || firstonly) {
      if (!NASElemSkipRecord(lib, &status)) return 0;
      return status == 2 ? 2 : 1;
    }
  }
}

// A table passed over for entries that do not fit its words per entry is named with where
// its IDENT record lies, in a warning: its results are not shown.
void NASWarnEntryFault(const char* name8)
{
  int n = int(strnlen(name8, 8));
  while (n > 0 && name8[n - 1] == ' ') --n;
  const NASEntryFault& f = tEntryFault;
  // Energy tables name no element type.
  char oftype[40] = "";
  if (f.type) std::snprintf(oftype, sizeof oftype, " of element type %d", f.type);
  // The table, where the part's IDENT record lies and the part's state.
  char head[160];
  std::snprintf(head, sizeof head, "Table %.*s: the IDENT record at byte %lld (%s)", n, name8,
                static_cast<long long>(f.identat), f.state[0] ? f.state : "no state read");
  char text[400];
  if (!f.found)
    std::snprintf(text, sizeof text,
                  "%s gives entries of a length its element type does not have: the table is "
                  "passed over",
                  head);
  else if (f.notype)
    std::snprintf(text, sizeof text,
                  "%s gives element type %d, which no element has: the table is passed over", head,
                  f.type);
  else if (f.otherkind == 1)
    std::snprintf(text, sizeof text,
                  "%s gives element type %d, a nonlinear element's, in a table of linear "
                  "results: the table is passed over",
                  head, f.type);
  else if (f.otherkind == 2)
    std::snprintf(text, sizeof text,
                  "%s gives element type %d, which a table of nonlinear results does not give: "
                  "the table is passed over",
                  head, f.type);
  else if (f.noplies)
    std::snprintf(text, sizeof text,
                  "%s gives element type %d, whose elements have no plies: the table is passed "
                  "over",
                  head, f.type);
  else if (f.unheld)
    std::snprintf(text, sizeof text,
                  "%s gives %d words per entry, and entry %lld read so names element %d, which "
                  "the model does not hold: the table is passed over",
                  head, f.width, static_cast<long long>(f.unheld), f.elemid);
  else if (f.elemid)
    std::snprintf(text, sizeof text,
                  "%s gives element type %d, and its first entry names element %d, a %s, which "
                  "is not of that type: the table is passed over",
                  head, f.type, f.elemid, f.card);
  else if (f.expected)
    std::snprintf(text, sizeof text,
                  "%s gives %d words per entry of element type %d, whose entries have %d: the "
                  "table is passed over",
                  head, f.width, f.type, f.expected);
  else if (f.words < 0)
    std::snprintf(text, sizeof text,
                  "%s gives %d words per entry%s, which no entry has: the table is passed over",
                  head, f.width, oftype);
  else
    std::snprintf(text, sizeof text,
                  "%s gives %d words per entry%s, and its data record ends inside an entry after "
                  "%lld words: the table is passed over",
                  head, f.width, oftype, static_cast<long long>(f.words));
  vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
}

template <typename Visit>
int NASElemWalkEntries(vdm_NASLib* lib, const NASIdent& id, Visit visit)
{
  return NASElemWalk(lib, id.words[2], id.words[9], visit);
}

// As NASElemWalkEntries, for a part whose entries tell the pre-scan nothing
// beyond their element type: only the first entry is visited, the rest of
// the record passed over unread.
template <typename Visit>
int NASElemWalkFirstEntry(vdm_NASLib* lib, const NASIdent& id, Visit visit)
{
  return NASElemWalk(lib, id.words[2], id.words[9], visit, true);
}

// The shape of the elements whose entries a table of stresses, strains or forces gives
// under an element type: a kit shape, 0 for the springs, dampers and other elements of one
// or two grids (a point or a line), -1 for a type the check does not know.
int NASElemTypeShape(int type)
{
  switch (type) {
    case 39:
    case 85:
      return 4;
    case 67:
    case 93:
      return 7;
    case 68:
    case 91:
      return 6;
    case 4:
    case 33:
    case 64:
    case 82:
    case 90:
    case 95:
    case 96:
    case 144:
    case 232:
      return 3;
    case 70:
    case 74:
    case 75:
    case 88:
    case 97:
    case 98:
    case 233:
      return 2;
    case 1:
    case 2:
    case 3:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 34:
    case 38:
    case 40:
    case 69:
    case 86:
    case 87:
    case 89:
    case 92:
    case 94:
    case 100:
    case 102:
    case 224:
      return 0;
    default:
      return -1;
  }
}

// Whether entries of the element type give a composite shell's plies.
bool NASElemPlyType(int type)
{
  switch (type) {
    case 95:
    case 96:
    case 97:
    case 98:
    case 232:
    case 233:
      return true;
    default:
      return false;
  }
}

// The element types whose entries a table of stresses, strains or forces gives for
// elements of a card (shells, solids, bars, beams, rods, shear panels, gaps, springs,
// dampers, bushes, each with its linear, nonlinear and composite types; the heat boundary
// surfaces).
struct NASCardTypes {
  const char* card;
  int types[4];
};
const NASCardTypes kNASCardTypes[] = {
    {"CQUAD4", {33, 144, 95, 90}},
    {"CTRIA3", {74, 97, 88, 0}},
    {"CQUAD8", {64, 96, 0, 0}},
    {"CTRIA6", {75, 98, 0, 0}},
    {"CQUADR", {82, 232, 0, 0}},
    {"CTRIAR", {70, 233, 0, 0}},
    {"CHEXA", {67, 93, 0, 0}},
    {"CPENTA", {68, 91, 0, 0}},
    {"CTETRA", {39, 85, 0, 0}},
    {"CBAR", {34, 100, 0, 0}},
    // (the kit's own writer gives a beam's end stresses and strains as a bar's)
    {"CBEAM", {2, 94, 34, 0}},
    {"CBEND", {69, 0, 0, 0}},
    {"CROD", {1, 89, 0, 0}},
    {"CONROD", {10, 92, 0, 0}},
    {"CTUBE", {3, 87, 0, 0}},
    {"CSHEAR", {4, 0, 0, 0}},
    {"CGAP", {38, 86, 0, 0}},
    {"CBUSH", {102, 226, 0, 0}},
    {"CBUSH1D", {40, 0, 0, 0}},
    {"CELAS1", {11, 224, 0, 0}},
    {"CELAS2", {12, 0, 0, 0}},
    {"CELAS3", {13, 225, 0, 0}},
    {"CELAS4", {14, 0, 0, 0}},
    {"CDAMP1", {20, 0, 0, 0}},
    {"CDAMP2", {21, 0, 0, 0}},
    {"CDAMP3", {22, 0, 0, 0}},
    {"CDAMP4", {23, 0, 0, 0}},
    {"CVISC", {24, 0, 0, 0}},
    // the heat boundary surfaces, whose heat flux entries any of the three types gives
    {"CHBDYE", {107, 108, 109, 0}},
    {"CHBDYG", {107, 108, 109, 0}},
    {"CHBDYP", {107, 108, 109, 0}},
};

// The row of a card (blank padded or ended) among those above, or null.
const NASCardTypes* NASElemCardTypes(const char* card)
{
  int n = int(strnlen(card, 8));
  while (n > 0 && card[n - 1] == ' ') --n;
  for (const NASCardTypes& c : kNASCardTypes)
    if (int(std::strlen(c.card)) == n && std::strncmp(card, c.card, size_t(n)) == 0) return &c;
  return nullptr;
}

bool NASElemCardHasType(const NASCardTypes& c, int type)
{
  return type > 0 && std::find(std::begin(c.types), std::end(c.types), type) != std::end(c.types);
}

// Whether an element type that is none of a card's own is one off a type of the card, or
// the type of another card above: a word of the table's head one off its value, or the
// other card's code, which would read the entries in another type's layout (a rod's forces
// for a damper's). Types further off, of no card above, are other solvers' own and are left
// to the reader.
bool NASElemTypeOffCard(int type, const char* card)
{
  const NASCardTypes* own = NASElemCardTypes(card);
  if (!own || NASElemCardHasType(*own, type)) return false;
  for (int t : own->types)
    if (t > 0 && (type == t - 1 || type == t + 1)) return true;
  for (const NASCardTypes& c : kNASCardTypes)
    if (NASElemCardHasType(c, type)) return true;
  return false;
}

// The element types a table of nonlinear stresses and strains gives, by the rows they
// bring: gaps, bushes and nonlinear springs (their forces), the hyperelastic solids and
// the nonlinear solids, shells, rods and beams.
bool NASNonlinearGap(int t)
{
  return t == 86;
}
bool NASNonlinearForce(int t)
{
  return t == 224 || t == 225 || t == 226 || t == 40;
}
bool NASNonlinearSolid(int t, bool nx)
{
  return (t >= 201 && t <= 223 && t != 203) ||
         (nx &&
          (t == 257 || t == 258 || (t >= 261 && t <= 264) || t == 266 || (t >= 291 && t <= 298)));
}
bool NASNonlinearShell(int t, bool nx)
{
  return (t >= 85 && t <= 94 && t != 86) || t == 98 || t == 172 || t == 173 ||
         (nx && (t == 240 || t == 241 || (t >= 246 && t <= 249) || t == 254 || t == 256 ||
                 t == 281 || (t >= 283 && t <= 285) || (t >= 287 && t <= 290)));
}
bool NASNonlinearType(int t, bool nx)
{
  return NASNonlinearGap(t) || NASNonlinearForce(t) || NASNonlinearSolid(t, nx) ||
         NASNonlinearShell(t, nx);
}

// The codes of the nonlinear elements, which a table of linear stresses or strains does not
// give: the nonlinear solids, shells, rods, beams, gaps, springs and bushes, the
// hyperelastic solids; of them a table of linear forces (force set) is checked for the
// solids, shells, rods and beams only, the gaps, springs and bushes left to the reader.
bool NASNonlinearOnlyType(int t, bool force)
{
  if (force && (t == 86 || (t >= 224 && t <= 226))) return false;
  return (t >= 85 && t <= 94) || t == 172 || t == 173 || (t >= 201 && t <= 226 && t != 203);
}

// No solver's element type code reaches this: a type word at or above it names no element.
constexpr int kElemTypeBound = 500;

// Whether w words per entry fit the real entries of an element type in a table of
// stresses or strains (force false) or forces of sort 1: true for a type whose length is
// not fixed here.
bool NASElemRealWidthFits(int type, bool force, int w, int* expected)
{
  int e = 0;
  // A composite shell's plies, in a table of stresses or strains.
  if (NASElemPlyType(type)) e = force ? 0 : 11;
  switch (type) {
    case 1:
    case 3:
    case 10:
      e = force ? 3 : 5;
      break;
    case 2:
      e = force ? 100 : 111;
      break;
    case 4:
      e = force ? 17 : 4;
      break;
    case 11:
    case 12:
    case 13:
      e = 2;
      break;
    case 14:
    case 20:
    case 21:
    case 22:
    case 23:
      e = force ? 2 : 0;
      break;
    case 24:
      e = force ? 3 : 0;
      break;
    case 33:
    case 74:
      e = force ? 9 : 17;
      break;
    case 34:
      e = force ? 9 : 16;
      break;
    case 64:
    case 144:
      e = force ? 47 : 87;
      break;
    case 75:
      e = force ? 38 : 70;
      break;
    case 102:
      e = 7;
      break;
    default:
      break;
  }
  *expected = e;
  return e == 0 || w == e;
}

// The heat boundary surfaces' entries in a table of heat fluxes: 8 words.
constexpr int kHeatSurfaceWords = 8;

// Every part of a table of stresses, strains or forces (nonlinear ones and heat fluxes
// too), before anything is declared: its words per entry are checked against its data
// record, which must hold a whole number of entries, against the length the element type's
// real entries have (not for heat fluxes, whose entries have lengths of their own), and its
// first entry's element against the element type, where the model holds it (typed: tables
// of plies give their entries in layouts of their own, checked against their data records;
// their type must be a composite shell's, or one the check does not know). A heat flux
// entry names its element among the boundary surfaces or among the other elements, by its
// type, as the reader looks it up. A typed part's type must also be of the table's kind
// (kind 0 a table of linear results, which gives no nonlinear element's type; 1 one of
// nonlinear results, which gives only the types it has rows for; -1 not judged). 1 when
// every part fits, kElemBadLength (tEntryFault says why) when one does not, 0 on a read
// error. The reader is left wherever the walk stops.
int NASElemCheckParts(vdm_NASLib* lib, bool typed, bool force, bool thermal, int kind)
{
  static thread_local int ints[kMaxEntryWords];
  struct Tracking {
    vdm_NASLibio* io;
    ~Tracking() { vdm_NASLibioTrackRecords(io, 0); }
  } tracking{lib->io};
  // The element indices of the ids of boundary surfaces and of other elements, made at the
  // first heat flux part.
  std::unordered_map<int, int> surfaces, others;
  bool heatids = false;
  const auto heatindex = [&](const std::unordered_map<int, int>& ids, int eid) {
    const auto at = ids.find(eid);
    return at == ids.end() ? 0 : at->second;
  };
  NASIdent id;
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) return 1;
    const int type = id.words[2], width = id.words[9];
    NASEntryFault& f = tEntryFault;
    f.type = type;
    f.width = width;
    if (width < 1 || width > kMaxEntryWords) {
      f.found = true;
      return kElemBadLength;
    }
    vdm_NASLibioTrackRecords(lib->io, 1);
    int n = 0, status = 0, err = 0;
    vdm_NASLibioRead(lib->io, ints, width, 1, &n, &status, &err);
    if (err) return 0;
    int64_t count = 0, words = 0;
    const int64_t* firstwords = nullptr;
    const int64_t* positions = nullptr;
    const bool noted =
        vdm_NASLibioTrackedRecords(lib->io, &count, &firstwords, &positions, &words) != 0;
    vdm_NASLibioTrackRecords(lib->io, 0);
    if (noted && words % width != 0) {
      f.words = words;
      f.found = true;
      return kElemBadLength;
    }
    // (a first entry cut short tells nothing of the type)
    if (n != width) {
      if (status == 2) return 1;
      continue;
    }
    if (!typed) {
      // Tables of plies give their entries in layouts of their own, but under a type: that
      // of a composite shell, whose entries all have one layout, or of no element the
      // check knows (other solvers' own).
      if (type <= 0 || type >= kElemTypeBound) {
        f.found = f.notype = true;
        return kElemBadLength;
      }
      if (!NASElemPlyType(type) && NASElemTypeShape(type) != -1) {
        f.found = f.noplies = true;
        return kElemBadLength;
      }
    } else if (!thermal && id.words[1] / 1000 == 0 &&
               !NASElemRealWidthFits(type, force, width, &f.expected)) {
      // Real entries of sort 1.
      f.found = true;
      return kElemBadLength;
    } else {
      f.expected = 0;
      // The first entry's element, of this library's model: an element type of no
      // element, or of elements of another shape, is not the entries' own; nor is a type
      // the check does not know one off a type of the element's card.
      int found = 1;
      const int want = type <= 0 || type >= kElemTypeBound ? -2 : NASElemTypeShape(type);
      if (vdm_NASLibSuperOwner(lib, id.words, &found) == lib && found) {
        const int eid = ints[0] / 10;
        int index = 0;
        if (!thermal) {
          vis_IdTranIndex(lib->elemidtran2, eid, &index);
        } else {
          if (!heatids) vdm_NASLibHeatElemIds(lib, &surfaces, &others);
          heatids = true;
          const bool boundary = type >= 107 && type <= 109;
          index = heatindex(boundary ? surfaces : others, eid);
          // a type of no element: whichever element the id names
          if (!index && want == -2) index = heatindex(boundary ? others : surfaces, eid);
        }
        int shape = -1, maxi = 0, maxj = 0, maxk = 0, row = -1;
        const auto element = [&](int e) {
          shape = -1;
          row = -1;
          if (e > 0 && e <= lib->frame.numelem) {
            vis_ConnectTopology(lib->frame.connect, e, &shape, &maxi, &maxj, &maxk);
            vis_ConnectElemAssoc(lib->frame.connect, 8, 1, &e, &row);
          }
        };
        element(index);
        const vdm_NASElemRow* card = vdm_NASElemTableRow(row);
        // (the points and lines share their shape: their cards tell their types apart)
        bool fits = want == -1  ? !(card && NASElemTypeOffCard(type, card->card))
                    : want == 0 ? (shape == 0 || shape == 1) &&
                                      !(card && NASElemTypeOffCard(type, card->card))
                                : shape == want && !(card && NASElemTypeOffCard(type, card->card));
        // A heat flux part of a type the check does not know, of the boundary surfaces'
        // entry length, whose first entry names a surface: a type one off theirs is theirs
        // damaged (the surfaces may share their ids with other elements).
        if (thermal && fits && want == -1 && width == kHeatSurfaceWords) {
          const int surface = heatindex(surfaces, eid);
          if (surface && surface != index) {
            element(surface);
            card = vdm_NASElemTableRow(row);
            fits = !(card && NASElemTypeOffCard(type, card->card));
          }
        }
        if (shape >= 0 && !fits) {
          std::snprintf(f.card, sizeof f.card, "%.8s", card ? card->card : "element");
          for (int k = 7; k >= 0 && (f.card[k] == ' ' || f.card[k] == 0); --k) f.card[k] = 0;
          f.elemid = ints[0] / 10;
          f.found = true;
          return kElemBadLength;
        }
      }
      // A type of the other kind of table: its entries have another layout (a linear
      // tetrahedron's 109 words are no nonlinear one's 82), or none this table gives.
      const bool nx = lib->flavour == 7;
      f.otherkind = kind == 0 && NASNonlinearOnlyType(type, force) ? 1
                    : kind == 1 && !NASNonlinearType(type, nx)     ? 2
                                                                   : 0;
      if (f.otherkind) {
        f.found = true;
        return kElemBadLength;
      }
    }
    if (status == 2) return 1;
  }
}

// Whether the model holds an element of the kind an energy part names: its card, or its card
// without the leading C (BAR for CBAR). cards holds the model's cards once made.
bool NASElemModelHasKind(vdm_NASLib* lib, const char* kind, std::set<std::string>* cards)
{
  if (cards->empty()) {
    for (int e = 1; e <= lib->frame.numelem; ++e) {
      int row = -1;
      vis_ConnectElemAssoc(lib->frame.connect, 8, 1, &e, &row);
      const vdm_NASElemRow* card = vdm_NASElemTableRow(row);
      if (!card || !card->card) continue;
      std::string text(card->card, strnlen(card->card, 8));
      while (!text.empty() && text.back() == ' ') text.pop_back();
      cards->insert(text);
    }
    cards->insert("");
  }
  return !kind[0] || cards->count(kind) || cards->count(std::string("C") + kind);
}

// Every part of an energy table, before anything is declared: its entries name each an
// element and give its energy, percent and density, so their words per entry hold when the
// data record is a whole number of entries each naming an element of the model (or the
// table's totals, whose first word is 1000000000). A part none of whose entries names an
// element of the model is of a kind the model does not build (general elements, direct
// matrix input): it is passed over whole, and named in a notice with the ids or names its
// entries give. 1 when every part fits, kElemBadLength (tEntryFault says why) when one does
// not, 0 on a read error. Parts of another superelement are checked against their data
// records alone.
int NASElemCheckEnergy(vdm_NASLib* lib, const char* name8)
{
  NASIdent id;
  std::set<std::string> cards;
  // The parts passed over: the kind each names, and its entries' ids or names.
  std::string unbuilt;
  const auto notice = [&]() {
    if (unbuilt.empty()) return;
    char text[480];
    std::snprintf(text, sizeof text,
                  "Table %.*s: %s: no such elements are drawn, their energies are not shown",
                  vdm_NASLibNameLength(name8), name8, unbuilt.c_str());
    vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
  };
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) {
      notice();
      return 1;
    }
    NASEntryFault& f = tEntryFault;
    int found = 1;
    const bool own = vdm_NASLibSuperOwner(lib, id.words, &found) == lib && found;
    int64_t entry = 0, held = 0, unheld = 0;
    NASEntryFault first = f;
    std::vector<std::string> names;
    const int ok = NASElemWalk(lib, id.words[2], id.words[9], [&](int, const int* w, const float*) {
      ++entry;
      if (!own || w[0] == 1000000000) return;
      int index = 0;
      vis_IdTranIndex(lib->elemidtran2, w[0] / 10, &index);
      if (index > 0 && index <= lib->frame.numelem) {
        ++held;
      } else if (!first.found) {
        first.found = true;
        first.width = id.words[9];
        first.unheld = entry;
        first.elemid = w[0] / 10;
      }
      // What an entry of an element of no drawn kind names: its id, or the matrix name
      // that fills its first two words (blank in a matrix part's total).
      if (index > 0 && index <= lib->frame.numelem) return;
      char chars[9] = "";
      vdm_NASLibWordChars(lib, w[0], chars);
      vdm_NASLibWordChars(lib, w[1], chars + 4);
      bool text = true;
      for (int k = 0; k < 8; ++k) text = text && chars[k] >= ' ' && chars[k] <= '~';
      for (int k = 7; k >= 0 && chars[k] == ' '; --k) chars[k] = 0;
      if (text && !chars[0]) return;
      if (unheld++ < 8) names.push_back(text ? std::string(chars) : std::to_string(w[0] / 10));
    });
    if (!ok) return 0;
    char kind[9] = "";
    vdm_NASLibWordChars(lib, id.words[5], kind);
    vdm_NASLibWordChars(lib, id.words[6], kind + 4);
    for (int k = 7; k >= 0 && (kind[k] == ' ' || kind[k] == 0); --k) kind[k] = 0;
    for (char& c : kind)
      if (c && (c < ' ' || c > '~')) c = '?';
    // Entries of ids the model does not hold in a part of a kind it draws: the words per
    // entry are not the part's own, and the first such entry says so.
    const bool stray = first.found && (held > 0 || NASElemModelHasKind(lib, kind, &cards));
    if (stray) f = first;
    if (stray || ok == kElemBadLength) {
      f.found = true;
      f.type = 0;
      return kElemBadLength;
    }
    if (first.found) {
      std::string part = kind[0] ? kind : "elements";
      for (size_t k = 0; k < names.size(); ++k) part += (k ? ", " : " ") + names[k];
      if (unheld > int64_t(names.size())) part += ", ...";
      if (unbuilt.size() < 300) unbuilt += (unbuilt.empty() ? "" : "; ") + part;
    }
    if (ok == 2) {
      notice();
      return 1;
    }
  }
}

// The stress pre-scan: torsion, axial, safety margin, von Mises and
// principal rows by the element types and values present.
int NASPreScanStress(vdm_NASLib* lib, const char* name, const vdm_NASElemTableDesc& desc,
                     NASRows* rows)
{
  if (std::strncmp(name, "OERR", 4) == 0) return 1;
  const bool nx = lib->flavour == 7;
  const bool maxtable = vdm_NASLibNameIn(name, "OES1MX");
  const bool vmrandom = vdm_NASLibNameIn(name, "OESXRMS1 OESXNO1");
  if (desc.tableclass == -21 || desc.tableclass == -27) return 1;
  const bool real = desc.complexformat == 0;
  const bool plain = real && desc.randomkind == 0;
  bool torsion = false, axial = false, margin = false, principal = false, shellcorner = false,
       cornervm = false, vonmises = false, pressure = false;
  int acoustic = 0, others = 0;
  bool bushes = false, nonbushes = false;
  lib->elemlevel = 0;
  lib->type363 = 0;
  NASIdent id;
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) break;
    if (vmrandom && id.words[17] != 0) vonmises = true;
    (id.words[2] == 102 ? bushes : nonbushes) = true;
    // Rods, bars and acoustic fluid elements are judged by their values,
    // every other type by its type alone.
    const int parttype = id.words[2];
    const bool byvalue = parttype == 10 || parttype == 1 || parttype == 3 || parttype == 34 ||
                         parttype == 100 || parttype == 40 || NASElemAcousticType(parttype);
    auto visit = [&](int type, const int* w, const float* v) {
      if (!NASElemCornerType(type, nx)) lib->elemlevel = 1;
      if (NASElemAcousticType(type)) {
        ++acoustic;
        if (id.words[9] > 9 && w[9] != -1) pressure = true;
      } else {
        ++others;
      }
      if (type == 10 || type == 1 || type == 3) {
        ++lib->numrod;
        axial = true;
        if (v[3] != 0.0f) torsion = true;
      } else if (type == 363 && nx) {
        torsion = axial = true;
        lib->type363 = 1;
      } else if (type == 34) {
        axial = true;
        if (plain && w[8] != 1) margin = true;
      } else if (type == 100) {
        axial = true;
        if (plain && w[9] != 1) margin = true;
      } else if (type == 40) {
        if (plain && (w[9] != 1 || w[10] != 1)) margin = true;
      } else if (type == 2 || type == 69) {
      } else if (NASElemSolid(type, nx)) {
        if (real && maxtable) principal = true;
      } else if (vdm_NASLibShellType(type, 0)) {
        if (real && maxtable) principal = true;
        if (type == 144) shellcorner = true;
      } else if (nx && ((type >= 341 && type <= 346) || (type >= 300 && type <= 303))) {
        cornervm = true;
      }
    };
    const int ok =
        byvalue ? NASElemWalkEntries(lib, id, visit) : NASElemWalkFirstEntry(lib, id, visit);
    if (!ok || ok == kElemBadLength) return ok;
    if (ok == 2) break;
  }
  if (vdm_NASLibNameIn(name, "RSFAIL1")) return 1;
  // Bushes beside other elements: the bushes' six values and the others' tensors each
  // take a row of their own, whichever part came first.
  if (bushes && nonbushes) {
    const int pairs[2][2] = {{1, 87}, {5, 88}};
    for (const auto& pair : pairs)
      for (int k = 0; k < 2; ++k) {
        const int have = pair[k], want = pair[1 - k];
        for (int i = 0; i < rows->n; ++i)
          if (rows->row[i].kind == have && rows->row[i].nval == 6 && !rows->Has(want)) {
            rows->Add(want, rows->row[i].extract, 6);
            break;
          }
      }
  }
  if (torsion) rows->Add(3, 1, 1);
  if (axial) rows->Add(46, 5, 1);
  if (margin) {
    rows->Add(32, 2, 1);
    rows->Add(33, 3, 1);
  }
  if (cornervm || principal) rows->Add(2, 4, 1);
  if (principal) rows->Add(4, 2, 3);
  if (lib->flag20 && shellcorner) rows->Add(80, 7, 1);
  if (vonmises) rows->Add(2, 11, 1);
  // The acoustic fluid elements' velocities, accelerations and pressures; a
  // table of fluid elements alone has no structural results.
  if (acoustic) {
    if (!others) rows->n = 0;
    rows->Add(61, 1, 3);
    rows->Add(60, 4, 3);
    if (pressure) rows->Add(62, 7, 1);
  }
  return 1;
}

// The strain pre-scan over the parts of the first subcase and step: rows of
// the parts merged, then torsion, axial and von Mises rows.
int NASPreScanStrain(vdm_NASLib* lib, const char* name, int family, vdm_NASElemTableDesc* desc,
                     NASRows* rows)
{
  const bool nx = lib->flavour == 7;
  bool torsion = false, axial = false, vonmises = false, first = true;
  int subcase = 0, word4 = 0;
  lib->elemlevel = 0;
  lib->type363 = 0;
  NASIdent id;
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) break;
    if (first) {
      subcase = id.words[3];
      word4 = id.words[4];
      first = false;
    } else if (id.words[3] != subcase || id.words[4] != word4) {
      break;
    }
    vdm_NASElemTableDesc part;
    vdm_NASResultRow partrows[VDM_NASELEM_MAXROWS];
    vdm_NASLibClassifyElemTable(lib, name, id.words, family, &part, partrows);
    desc->curvature = part.curvature;
    desc->stresskind = part.stresskind;
    desc->gridflag = part.gridflag;
    desc->tableclass = part.tableclass;
    for (int i = 0; i < part.numrows; ++i)
      if (!rows->Has(partrows[i].kind))
        rows->Add(partrows[i].kind, partrows[i].extract, partrows[i].nval);
    const int ok = NASElemWalkEntries(lib, id, [&](int type, const int*, const float* v) {
      if (type == 10 || type == 1 || type == 3) {
        axial = true;
        if (v[3] != 0.0f) torsion = true;
      }
      if (type == 363 && nx) {
        torsion = axial = true;
        lib->type363 = 1;
      }
      if (type == 34) axial = true;
      if (!NASElemCornerType(type, nx)) lib->elemlevel = 1;
      if (nx && ((type >= 341 && type <= 346) || (type >= 300 && type <= 303))) vonmises = true;
    });
    if (!ok || ok == kElemBadLength) return ok;
    if (ok == 2) break;
  }
  if (torsion) rows->Add(49, 1, 1);
  if (axial) rows->Add(50, 5, 1);
  if (vonmises) rows->Add(63, 4, 1);
  return 1;
}

// The force pre-scan: only whether some element gives element-level values,
// and whether acoustic fluid elements are among them (*acoustic).
int NASPreScanForces(vdm_NASLib* lib, bool* acoustic)
{
  const bool nx = lib->flavour == 7;
  lib->elemlevel = 0;
  NASIdent id;
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) return 1;
    // Only the element type counts.
    const int ok = NASElemWalkFirstEntry(lib, id, [&](int type, const int*, const float*) {
      if (!NASElemCornerType(type, nx)) lib->elemlevel = 1;
      if (NASElemAcousticType(type)) *acoustic = true;
    });
    if (!ok || ok == kElemBadLength) return ok;
    if (ok == 2) return 1;
  }
}

// The nonlinear pre-scan: the rows of the nonlinear tables from the element
// types of the first subcase and step.
int NASPreScanNonlinear(vdm_NASLib* lib, vdm_NASElemTableDesc* desc, NASRows* rows)
{
  const bool nx = lib->flavour == 7;
  bool gap = false, force = false, solid = false, shell = false, first = true;
  int subcase = 0, word4 = 0;
  NASIdent id;
  for (;;) {
    const int r = NASElemReadIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) break;
    int status = 0;
    if (!NASElemSkipRecord(lib, &status)) return 0;
    if (id.valid) {
      if (first) {
        subcase = id.words[3];
        word4 = id.words[4];
        first = false;
      } else if (id.words[3] != subcase || id.words[4] != word4) {
        break;
      }
      const int t = id.words[2];
      if (NASNonlinearGap(t)) gap = true;
      if (NASNonlinearForce(t)) force = true;
      if (NASNonlinearSolid(t, nx)) solid = true;
      if (NASNonlinearShell(t, nx)) shell = true;
    }
    if (status == 2) break;
  }
  rows->n = 0;
  if (gap) {
    rows->Add(34, 1, 3);
    rows->Add(35, 4, 3);
  }
  if (force) rows->Add(44, 1, 8);
  if (solid || shell) {
    rows->Add(38, 1, 6);
    rows->Add(39, 10, 6);
  }
  if (shell) {
    rows->Add(6, 8, 1);
    rows->Add(7, 9, 1);
  }
  desc->tableclass = rows->n ? -28 : 0;
  return 1;
}

// The heat-force pre-scan: the total heat flux of boundary elements; an
// HOEF1 table followed by OEF1 or OEF1X declares nothing.
int NASPreScanHeatForces(vdm_NASLib* lib, const char* name, int64_t first, NASRows* rows)
{
  bool boundary = false;
  NASIdent id;
  for (;;) {
    const int r = NASElemReadIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) break;
    if (id.valid && id.words[2] >= 107 && id.words[2] <= 109) boundary = true;
    int status = 0;
    if (!NASElemSkipRecord(lib, &status)) return 0;
    if (status == 2) break;
  }
  if (boundary) rows->Add(30, 1, 1);
  if (vdm_NASLibNameIn(name, "HOEF1")) {
    char next[9];
    int trailer[7], recno = 0, header[4], end = 0;
    vdm_NASLibioReadHeader(lib->io, next, trailer, &recno, header, &end);
    if (!end && (vdm_NASLibNameIn(next, "OEF1") || vdm_NASLibNameIn(next, "OEF1X"))) rows->n = 0;
    vdm_NASLibioError(lib->io);
    vdm_NASLibioSeek(lib->io, first);
  }
  return 1;
}

// The grid point force balance: element rows of any name, then the four
// source rows met in the data record of this part.
int NASScanForceBalance(vdm_NASLib* lib, const int* ident, vdm_NASElemTableDesc* desc,
                        NASRows* rows)
{
  std::memset(desc, 0, sizeof *desc);
  desc->approach = ident[0] / 10;
  const int sortcode = ident[1] / 1000;
  desc->randomkind = (sortcode == 4 || sortcode == 5) ? ident[7] : 0;
  desc->sort = (sortcode == 0 || sortcode == 1 || sortcode == 4) ? 1 : 2;
  desc->complexformat = vdm_NASLibElemComplexFormat(sortcode, ident[8]);
  desc->thermal = ident[22];
  if (desc->thermal == 0 && (lib->thermalmat || lib->heatforce)) desc->thermal = 1;
  desc->tableclass = -5;
  bool elem = false, spc = false, mpc = false, load = false, total = false;
  // An entry needs its name words (2 and 3) to tell anything.
  const int width = ident[9];
  int ok = width < 4 ? kElemBadLength : 1;
  if (ok == 1)
    ok = NASElemWalk(lib, ident[2], width, [&](int, const int*, const float*) {
      char text[8];
      vdm_NASLib_EntryChars(lib, 2, text);
      vdm_NASLib_EntryChars(lib, 3, text + 4);
      if (std::memcmp(text, "F-OF-SPC", 8) == 0)
        spc = true;
      else if (std::memcmp(text, "APP-LOAD", 8) == 0)
        load = true;
      else if (std::memcmp(text, "F-OF-MPC", 8) == 0)
        mpc = true;
      else if (std::memcmp(text, "*TOTALS*", 8) == 0)
        total = true;
      else
        elem = true;
    });
  rows->n = 0;
  if (elem) {
    const bool heat = desc->thermal != 0 && desc->thermal != 2 && desc->thermal != 3;
    if (heat)
      rows->Add(31, 1, 1);
    else
      rows->Add(10, 1, 6);
  }
  if (spc) rows->Add(40, 1, 6);
  if (mpc) rows->Add(41, 1, 6);
  if (load) rows->Add(42, 1, 6);
  if (total) rows->Add(43, 1, 6);
  desc->numrows = rows->n;
  return ok;
}

// The tables whose description is fixed by their name: normalised
// densities, inactive times, rotor angles and bolt results. The bolt table
// names its scalars by its entry length.
void NASMiscTableInfo(const char* name, int scankind, const NASIdent& id,
                      vdm_NASElemTableDesc* desc, NASRows* rows, int* nscalars)
{
  std::memset(desc, 0, sizeof *desc);
  desc->approach = id.words[0] / 10;
  desc->sort = 1;
  rows->n = 0;
  *nscalars = 0;
  switch (scankind) {
    case 15:
      desc->tableclass = -62;
      rows->Add(81, 1, 1);
      break;
    case 18:
      desc->tableclass = -66;
      rows->Add(85, 2, 1);
      break;
    case 16:
      if (vdm_NASLibNameIn(name, "TRMBD")) {
        desc->tableclass = -64;
        rows->Add(83, 1, 3);
      } else {
        desc->tableclass = -63;
        rows->Add(82, 1, 3);
      }
      break;
    case 11: {
      desc->tableclass = -48;
      const int width = id.words[9];
      *nscalars = width == 5 ? 4 : 6;
      if (width >= 2 && width <= kMaxEntryWords) rows->Add(76, 1, width - 1);
      break;
    }
    default:
      break;
  }
  desc->numrows = rows->n;
}

const char* const kBoltScalars4[4] = {"Axial Force", "Shear Force 1", "Bending Moment 1",
                                      "Axial Initial Strain"};
const char* const kBoltScalars6[6] = {"Axial Force",      "Shear Force 1",
                                      "Shear Force 2",    "Bending Moment 1",
                                      "Bending Moment 2", "Axial Initial Strain"};

// Cohesive and progressive damage tables: the damage models of ODAMGCZD,
// the normal and material-system entries of ODAMGCZR and ODAMGCZT. Reads
// the whole table from its first identification record; matsys tells that
// some entry gives its values in a material system.
int NASScanDamage(vdm_NASLib* lib, const char* name, const NASIdent& first,
                  vdm_NASElemTableDesc* desc, NASRows* rows, bool* matsys)
{
  std::memset(desc, 0, sizeof *desc);
  desc->approach = first.words[0] / 10;
  desc->sort = 1;
  rows->n = 0;
  *matsys = false;
  const bool models = vdm_NASLibNameIn(name, "ODAMGCZD");
  const bool rotations = vdm_NASLibNameIn(name, "ODAMGCZR");
  const bool tractions = vdm_NASLibNameIn(name, "ODAMGCZT");
  if (vdm_NASLibNameIn(name, "ODAMGPFE ODAMGPFS")) {
    rows->Add(vdm_NASLibNameIn(name, "ODAMGPFE") ? 74 : 75, 1, 1);
    desc->tableclass = -47;
  }
  if (!models && !rotations && !tractions) {
    desc->numrows = rows->n;
    return 1;
  }
  int counters[3] = {};
  bool normal = false;
  NASIdent id;
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) break;
    const int type = id.words[2];
    // The two cohesive types of the damage-model table have entries of a
    // fixed length; any other type's entries are passed over by their
    // stated length.
    int width = id.words[9];
    if (models && type == 335) width = 3 + 32;
    if (models && type == 336) width = 3 + 24;
    if (models && width < 3) return kElemBadLength;
    const int ok = NASElemWalk(lib, type, width, [&](int t, const int* w, const float*) {
      if (models) {
        if (w[1] >= 1 && w[1] <= 3) counters[w[1] - 1] = w[2];
      } else if (t != 353 && t != 354) {
        normal = true;
      } else if (width >= 2 && w[1] != 0) {
        *matsys = true;
      }
    });
    if (!ok || ok == kElemBadLength) return ok;
    if (ok == 2) break;
  }
  if (models) {
    static const char* const kModelNames[3] = {"POLY", "BITR", "EXPO"};
    for (int m = 0; m < 3; ++m)
      if (counters[m] != 0) {
        rows->Add(68, 1, counters[m]);
        rows->Qualify(kModelNames[m], m + 1);
      }
    desc->tableclass = -44;
  } else {
    const int base = rotations ? 69 : 71;
    if (normal) {
      rows->Add(base, 1, 1);
      rows->Add(base + 1, 2, 3);
    } else {
      rows->Add(base + 1, 1, 3);
    }
    desc->tableclass = -45;
  }
  desc->numrows = rows->n;
  return 1;
}

// Material state variables: one row per material with the number of values
// its entries give. An entry is a head (element id, material id, value
// count v) followed, for each corner of the element, by (2 v + 2) words
// (four times that for the axisymmetric types 2 and 34) and one more.
int NASScanMaterialStates(vdm_NASLib* lib, const char* name, const NASIdent& first,
                          vdm_NASElemTableDesc* desc, NASRows* rows)
{
  std::memset(desc, 0, sizeof *desc);
  desc->approach = first.words[0] / 10;
  desc->sort = 1;
  desc->gridflag = vdm_NASLibNameIn(name, "OUMATG");
  rows->n = 0;
  std::map<int, int> materials;
  NASIdent id;
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) break;
    const int type = id.words[2];
    const int64_t multiplier = (type == 2 || type == 34) ? 4 : 1;
    int status = 0;
    for (;;) {
      int head[3] = {}, n = 0, err = 0;
      vdm_NASLibioRead(lib->io, head, 3, 0, &n, &status, &err);
      if (err) return 0;
      if (n < 3 || status != 0) break;
      // A value count beyond any record, or an element the model lacks,
      // leaves the rest of the entry's length unknown: the part ends there.
      if (head[2] < 0 || head[2] > kMaxEntryWords) break;
      materials[head[1]] = head[2];
      int index = 0, shape = -1, maxi = 0, maxj = 0, maxk = 0, corners = 0;
      vis_IdTranIndex(lib->elemidtran2, head[0], &index);
      if (index < 1 || index > lib->frame.numelem) break;
      vis_ConnectTopology(lib->frame.connect, index, &shape, &maxi, &maxj, &maxk);
      if (shape < 0 || shape > 7) break;
      vis_ShapeNumCorner(shape, 0, &corners);
      const int64_t rest = int64_t(corners) * ((2 * int64_t(head[2]) + 2) * multiplier + 1);
      if (rest > INT32_MAX) break;
      vdm_NASLibioRead(lib->io, nullptr, -int(rest), 0, &n, &status, &err);
      if (err) return 0;
      if (status != 0) break;
    }
    if (status == 0 && !NASElemSkipRecord(lib, &status)) return 0;
    if (status == 2) break;
  }
  for (const auto& m : materials) {
    if (m.second == 0) break;
    char text[33];
    std::snprintf(text, sizeof text, "Material=%d", m.first);
    rows->Add(77, 2, m.second);
    rows->Qualify(text, m.first);
  }
  desc->tableclass = -49;
  desc->numrows = rows->n;
  return 1;
}

// What the ply pre-scan found: the element section codes and, for
// irregular ply lists, the layer lists, filed under their dataset names;
// their totals of sections and of section nodes.
struct NASPlyTables {
  std::string sectname, laysname;
  int sectnumber = 0;
  int64_t totalsections = 0, totalsectnodes = 0;
  int elements = 0;
};

// Files a table of per-element ints under a new "base:%d" name, or finds an
// equal one filed before. 0 when memory runs out.
int NASPlyFile(vdm_NASLib* lib, std::map<std::string, std::vector<int>>* store, const char* base,
               int kindcode, int* counter, std::vector<int>&& values, std::string* name)
{
  for (const auto& [n, v] : *store)
    if (n.rfind(base, 0) == 0 && v == values) {
      *name = n;
      return 1;
    }
  char text[64];
  std::snprintf(text, sizeof text, "%s:%d", base, ++*counter);
  vdm_Dataset* ds = nullptr;
  const int size = int(values.size());
  vdm_LibraryCreateDataset(lib->library, kindcode, text, size, 1, size, 1, &ds);
  if (!ds) return 0;
  vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  *name = text;
  (*store)[*name] = std::move(values);
  return 1;
}

// The section codes of n entities from their layer lists in codes (entity
// k an element index, or elems[k - 1] when given), filed as a section code
// table and, when some list is irregular, a layer list table; the totals
// of sections and section nodes. 0 when memory runs out.
int NASPlySections(vdm_NASLib* lib, vsy_CVect* codes, int n, const int* elems, NASPlyTables* out)
{
  vis_IdTran* packed = vis_IdTranBegin();
  if (!packed) return 0;
  int irregular = 0;
  vis_IdTranDef(packed, n);
  vdm_SectionPointsPack(codes, n, packed, &irregular);
  std::vector<int> sect(size_t(n), 0), lays;
  for (int k = 1; k <= n; ++k) {
    int code = 0, t = 0, number = 0, nodes = 0;
    vis_IdTranGetId(packed, k, &code);
    sect[size_t(k - 1)] = code;
    vsy_UnpackTypeNum(code, &t, &number);
    vis_ConnectElemNodeSize(lib->frame.connect, elems ? elems[k - 1] : k, &nodes);
    out->totalsections += number;
    out->totalsectnodes += int64_t(number) * nodes;
    if (irregular) {
      int count = 0;
      vsy_CVectNum(codes, k, &count);
      const size_t at = lays.size();
      lays.resize(at + size_t(count > 0 ? count : 0));
      if (count > 0) vsy_CVectGet(codes, k, &count, lays.data() + at);
    }
  }
  vis_IdTranEnd(packed);
  if (!NASPlyFile(lib, &lib->plysections, "ELEM.SECT.E", 5105, &lib->plysectcount, std::move(sect),
                  &out->sectname) ||
      (irregular && !NASPlyFile(lib, &lib->plylayers, "ELEM.LAYS.T", 5106, &lib->plylaycount,
                                std::move(lays), &out->laysname)))
    return 0;
  const size_t colon = out->sectname.rfind(':');
  if (colon != std::string::npos) out->sectnumber = std::atoi(out->sectname.c_str() + colon + 1);
  return 1;
}

// The entries of a ply table that name no ply the file gives (vdm_NASLib_PlyEntryFault):
// the first one, named in a warning with the table, its part and its place in it, and how
// many there are.
struct NASPlyFault {
  int64_t identat = -1;        // the part read now: where its IDENT record lies
  const int* ident = nullptr;  // and the record, for its state
  int64_t at = -1;             // the first such entry's part
  long long entry = 0, count = 0;
  int elemid = 0, ply = 0, why = 0;
  char state[64] = "";
  void Note(int id, long long n, int cause, int plyno)
  {
    if (count++ == 0) {
      ply = plyno;
      at = identat;
      if (ident) vdm_NASLibPartState(ident, state, sizeof state);
      entry = n;
      elemid = id;
      why = cause;
    }
  }
  void Warn(const char* name8) const
  {
    if (!count) return;
    int n = int(strnlen(name8, 8));
    while (n > 0 && name8[n - 1] == ' ') --n;
    char cause[96];
    if (why == 1)
      std::snprintf(cause, sizeof cause, "names element %d, which the model does not hold", elemid);
    else if (why == 2)
      std::snprintf(cause, sizeof cause, "names element %d, which is not of the table's type",
                    elemid);
    else if (why == 4)
      std::snprintf(cause, sizeof cause, "gives element %d its ply %d again", elemid, ply);
    else if (why == 5)
      std::snprintf(cause, sizeof cause,
                    "names element %d, whose plies ended before it in the part", elemid);
    else if (why == 6)
      std::snprintf(cause, sizeof cause, "gives element %d ply number %d, which no ply has", elemid,
                    ply);
    else
      std::snprintf(cause, sizeof cause, "names element %d between plies of another element",
                    elemid);
    char more[48] = "";
    if (count > 1) std::snprintf(more, sizeof more, " (%lld such entries)", count);
    char text[360];
    std::snprintf(text, sizeof text,
                  "Table %.*s: entry %lld of the part of %s whose IDENT record is at byte %lld "
                  "%s: the entry is passed over%s",
                  n, name8, entry, state, static_cast<long long>(at), cause, more);
    vsy_ErrorReport("vdm_NASLib_OpenOUTPUT2", SYS_ERROR_NONE, text);
  }
};

// The ply pre-scan over the parts of the first subcase (and step): each
// element's layers in the order its entries list them, whether results
// come per element or per element node, the interlaminar row. The
// classification may lose its complex form (solid composites, old NX
// layered shells) or become 0 (no plies). 0 on a read error (the kit
// error 12 reported), 1 otherwise, kElemBadLength for an improper entry
// length.
int NASPreScanPlies(vdm_NASLib* lib, const char* name, vdm_NASElemTableDesc* desc, NASRows* rows,
                    bool* layered2, NASPlyTables* out)
{
  const bool nx = lib->flavour == 7;
  const int plyword = vdm_NASLibNameIn(name, "OEFIT OESRT") ? 3 : 1;
  const int cls = desc->tableclass;
  const int numel = lib->frame.numelem;
  *layered2 = false;
  lib->elemlevel = 0;
  bool elemply = false, first = true;
  int key[5] = {}, previouskey[5] = {};
  int64_t layers = 0;
  std::vector<char> seen(size_t(numel) + 1, 0);
  int elements = 0;
  vsy_CVect* codes = vsy_CVectBegin();
  if (!codes) return 0;
  vsy_CVectDef(codes, numel);
  NASIdent id;
  int result = 1;
  // The entries that name no ply of the file's: the first one's part, entry, element and
  // cause, for the warning; each is passed over as the reads pass it over.
  struct Ply {
    int kind = 0, per = 1, ply = 0, type = 0;
  };
  vdm_NASPlyRun<Ply> run;
  NASPlyFault fault;
  // Plies placed in the order they come: the parts of the first state lay them out; those
  // of the others are checked as theirs are, their entries read later in the places the
  // first state's give. Numbered plies: every state's parts lay them out, each element's
  // ply numbers in the order they first come, so that a ply one state lacks (or gives
  // damaged) keeps its place for the others.
  bool layout = true;
  std::unordered_set<long long> laid;
  std::unordered_map<int, int> lastply;
  std::vector<int> list;
  // A part every entry of which names an element not of its type: the type word is not
  // the part's own.
  long long partentries = 0, partother = 0;
  int firstother = 0;
  const auto take = [&](const Ply& p, int eid, long long entry, int why, int owner) {
    if (why) fault.Note(eid, entry, why, p.ply);
    ++partentries;
    if (why == 2 && partother++ == 0) firstother = eid;
    const bool numbered = vdm_NASPlyNumber(cls, p.type, p.ply) > 0;
    // an entry passed over keeps its place among its element's plies
    if ((!layout && !numbered) || owner <= 0) return;
    int index = 0;
    vis_IdTranIndex(lib->elemidtran2, owner, &index);
    if (index < 1 || index > numel) return;
    // the ply numbers of this state's entries of each element, the last one taken
    int& last = lastply[index];
    const int lastbefore = last;
    if (numbered && !why) last = p.ply;
    if (numbered && !laid.insert((static_cast<long long>(index) << 32) | unsigned(p.ply)).second)
      return;
    if (!seen[size_t(index)]) {
      seen[size_t(index)] = 1;
      ++elements;
    }
    layers += p.per;
    // The layer kinds 0 to 3 are the section layouts of the same points:
    // one code of point 0 or 1, two (7, 8), three (7, 1, 8).
    int before = 0;
    vsy_CVectNum(codes, index, &before);
    vdm_SectionPointsAdd(codes, index, p.kind, p.ply);
    if (!numbered || layout || before == 0) return;
    // A ply a later state brings goes after the ply its entries gave before it (first when
    // none), so that the element's plies keep the order of the states that give them all.
    int count = 0;
    vsy_CVectNum(codes, index, &count);
    list.resize(size_t(count));
    vsy_CVectGet(codes, index, &count, list.data());
    int at = 0;
    for (int k = 0; k < before && lastbefore > 0; ++k) {
      int point = 0, layer = 0;
      vsy_UnpackTypeNum(list[size_t(k)], &point, &layer);
      if (layer == lastbefore) at = k + 1;
    }
    if (at == before) return;
    std::rotate(list.begin() + at, list.begin() + before, list.end());
    vsy_CVectSet(codes, index, count, list.data());
  };
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) {
      vsy_ErrorReport("vdm_NASLibPreScanPlies", SYS_ERROR_FORMAT, "Input error");
      result = 0;
      break;
    }
    if (r == 0) break;
    fault.identat = tEntryFault.identat;
    const int* w = id.words;
    const int type = w[2];
    const int partkey[5] = {w[3], w[4], cls == -39 ? w[26] : 0,
                            nx && (w[22] == 2 || w[22] == 3) ? w[25] : 0,
                            nx && (w[22] == 2 || w[22] == 3) ? w[26] : 0};
    if (first) std::memcpy(key, partkey, sizeof key);
    const bool ignored = !first && std::memcmp(key, partkey, sizeof key) != 0;
    if (!first && std::memcmp(previouskey, partkey, sizeof key) != 0) {
      run.NewState();
      lastply.clear();
    }
    std::memcpy(previouskey, partkey, sizeof key);
    first = false;
    layout = !ignored;
    fault.ident = w;
    const int width = w[9];
    int previous = 0;
    const int ok = NASElemWalk(lib, type, width, [&](int t, const int* e, const float*) {
      // Continuation entries (-1) of the tables that name elements plainly belong to the
      // element before.
      const int eid = cls == -8 || cls == -32 || cls == -39 || cls == -46 ? e[0] / 10
                      : e[0] == -1                                        ? previous
                                                                          : e[0];
      int kind = 0, per = 1;
      const auto fromword14 = [&] {
        per = w[14] > 0 ? w[14] : 1;
        kind = w[14] == 1 ? 1 : w[14] == 2 ? 2 : 3;
      };
      const bool nxlayered = nx && (t == 269 || t == 270 || (t >= 304 && t <= 307));
      if (ignored) {
        // only checked, and their numbered plies laid out: the ids and ply numbers of the
        // entries
        if (cls == -8 && nxlayered) fromword14();
        previous = eid;
        Ply ply{kind, per, plyword < width ? e[plyword] : 0, t};
        run.Offer(lib, t, eid, vdm_NASPlyNumber(cls, t, ply.ply), ply, take);
        return;
      }
      if (cls == -8) {
        if (nxlayered) {
          if (w[13] != 0 || t >= 304)
            *layered2 = true;
          else
            lib->elemlevel = 1;
          fromword14();
        } else if (nx && t >= 355 && t <= 358) {
          *layered2 = true;
        } else {
          lib->elemlevel = 1;
          elemply = true;
        }
      } else if (cls == -32) {
        if (w[13] != 0)
          *layered2 = true;
        else
          lib->elemlevel = 1;
        static const int k269[3][3] = {{6, 15, 18}, {10, 28, 34}, {14, 41, 50}};
        static const int k267[3][3] = {{11, 35, 43}, {20, 68, 84}, {29, 101, 125}};
        const int(*table)[3] = nx && (t == 269 || t == 270)   ? k269
                               : nx && (t == 267 || t == 268) ? k267
                                                              : nullptr;
        for (int k = 0; table && k < 3; ++k)
          for (int j = 0; j < 3; ++j)
            if (width == table[k][j]) {
              kind = k + 1;
              per = k + 1;
            }
        desc->complexformat = 0;
      } else if (cls == -39) {
        lib->elemlevel = 1;
        if (nx && (t == 269 || t == 270)) {
          if (w[13] != 0) *layered2 = true;
          fromword14();
        }
      } else if (cls == -46) {
        if (nx && (t == 267 || t == 268 || (t >= 355 && t <= 358))) *layered2 = true;
      } else {
        lib->elemlevel = 1;
      }
      if (nx && lib->version < 10.0f &&
          ((t >= 95 && t <= 98) || t == 232 || t == 233 || (t >= 355 && t <= 358)))
        desc->complexformat = 0;
      previous = eid;
      Ply ply{kind, per, plyword < width ? e[plyword] : 0, t};
      run.Offer(lib, t, eid, vdm_NASPlyNumber(cls, t, ply.ply), ply, take);
    });
    run.End(lib, take);
    if (ok && partentries > 0 && partother == partentries) {
      NASEntryFault& f = tEntryFault;
      int index = 0, row = -1;
      vis_IdTranIndex(lib->elemidtran2, firstother, &index);
      vis_ConnectElemAssoc(lib->frame.connect, 8, 1, &index, &row);
      const vdm_NASElemRow* card = vdm_NASElemTableRow(row);
      std::snprintf(f.card, sizeof f.card, "%.8s", card ? card->card : "element");
      for (int k = 7; k >= 0 && (f.card[k] == ' ' || f.card[k] == 0); --k) f.card[k] = 0;
      f.found = true;
      f.type = type;
      f.width = width;
      f.elemid = firstother;
      result = kElemBadLength;
      break;
    }
    partentries = partother = 0;
    if (!ok) {
      vsy_ErrorReport("vdm_NASLibPreScanPlies", SYS_ERROR_FORMAT, "Input error");
      result = 0;
      break;
    }
    if (ok == kElemBadLength) {
      result = ok;
      break;
    }
    if (ok == 2) break;
  }
  if (result == 1) fault.Warn(name);
  if (result == 1 && (elements == 0 || layers == 0)) desc->tableclass = 0;
  if (result == 1 && desc->tableclass != 0) {
    if (!lib->flag01 && elemply) rows->Add(rows->n && rows->row[0].kind == 36 ? 47 : 48, 4, 6);
    out->elements = elements;
    if (!NASPlySections(lib, codes, numel, nullptr, out)) {
      vsy_ErrorReport("vdm_NASLibPreScanPlies", SYS_ERROR_MEMORY, "Allocation");
      result = 0;
    }
  }
  vsy_CVectEnd(codes);
  return result;
}

// The faces (or edges) an OPRESS table gives values on: per entry the
// element index and the face's number within the element.
struct NASFaceList {
  std::vector<std::pair<int, int>> faces, edges;
  int64_t facenodes = 0, edgenodes = 0;
};

// The pressure table's faces and edges from the parts of its first step:
// a part whose word 5 is 1 lists faces (grids at words 5 and 6 of each
// entry), any other part edges (words 3 and 4). An entry whose element or
// grids the model lacks, or whose grids name no face of it, is passed
// over. 0 on a read error, kElemBadLength for an improper entry length.
int NASScanPressFaces(vdm_NASLib* lib, vdm_NASElemTableDesc* desc, NASRows* rows, NASFaceList* list)
{
  rows->n = 0;
  bool first = true;
  int step = 0;
  NASIdent id;
  for (;;) {
    const int r = NASElemNextIdent(lib, &id);
    if (r < 0) return 0;
    if (r == 0) break;
    if (first) {
      desc->approach = id.words[0] / 10;
      step = id.words[4];
    }
    const bool ignored = !first && id.words[4] != step;
    first = false;
    const bool faces = id.words[5] == 1;
    const int a = faces ? 5 : 3;
    const int width = id.words[9];
    if (width <= a + 1 && !ignored) return kElemBadLength;
    const int ok = NASElemWalk(lib, id.words[2], width, [&](int, const int* e, const float*) {
      if (ignored) return;
      int index = 0, na = 0, nb = 0;
      vis_IdTranIndex(lib->elemidtran2, e[0] / 10, &index);
      vis_IdTranIndex(lib->nodeidtran, e[a], &na);
      vis_IdTranIndex(lib->nodeidtran, e[a + 1], &nb);
      if (index < 1 || index > lib->frame.numelem || na < 1) return;
      int shape = 0, maxi = 0, maxj = 0, maxk = 0, nodes = 0, count = 0, no = 0;
      vis_ConnectTopology(lib->frame.connect, index, &shape, &maxi, &maxj, &maxk);
      vis_ConnectElemNodeSize(lib->frame.connect, index, &nodes);
      if (nodes < 1 || nodes > VDM_NASELEM_MAXPOINTS) return;
      int conn[VDM_NASELEM_MAXPOINTS];
      vis_ConnectElemNode(lib->frame.connect, index, &nodes, conn);
      if (faces)
        vis_ShapeNumFace(shape, nodes, &count);
      else
        vis_ShapeNumEdge(shape, nodes, &count);
      if (count == 1)
        no = 1;
      else
        vdm_NASFil_FaceFromNodes(na, nb, faces ? 3 : 2, shape, maxi, maxj, maxk, conn, &no);
      if (no < 1 || no > count) return;
      int fshape = 0, fi = 0, fj = 0, fnodes = 0;
      vis_ConnectElemTopo(lib->frame.connect, faces ? 3 : 2, index, no, &fshape, &fi, &fj);
      vis_ShapeNumNode(fshape, fi, fj, 0, &fnodes);
      (faces ? list->faces : list->edges).push_back({index, no});
      (faces ? list->facenodes : list->edgenodes) += fnodes;
    });
    if (!ok || ok == kElemBadLength) return ok;
    if (ok == 2) break;
  }
  if (!list->edges.empty()) {
    rows->Add(67, 1, 1);
    rows->Last().entkind = 2;
    rows->Last().entcount = int(list->edges.size());
    rows->Last().lrec = list->edgenodes;
    rows->Last().nodeflag = 1;
  }
  if (!list->faces.empty()) {
    const int n = int(list->faces.size());
    rows->Add(66, 1, 1);
    rows->Last().entkind = 3;
    rows->Last().entcount = n;
    rows->Last().lrec = list->facenodes;
    rows->Last().nodeflag = 1;
    if (lib->version >= 13.0f) {
      rows->Add(86, 7, 3);
      rows->Last().entkind = 3;
      rows->Last().entcount = n;
      rows->Last().lrec = 3 * int64_t(n);
    }
  }
  desc->numrows = rows->n;
  return 1;
}

// One part of the coupling table: the face of each entry's element that
// holds all three of its grids (one past the element's last face when
// none does), the row of the coupling code and the extra components it
// names. Reads the part's data record. 0 on a read error.
int NASScanCouplingFaces(vdm_NASLib* lib, const NASIdent& id, NASRows* rows, NASFaceList* list)
{
  rows->n = 0;
  list->faces.clear();
  const int width = id.words[9];
  if (width < 5) return 1;
  int64_t entries = 0;
  const int ok = NASElemWalk(lib, id.words[2], width, [&](int, const int* e, const float*) {
    ++entries;
    int index = 0;
    vis_IdTranIndex(lib->elemidtran2, e[0], &index);
    if (index < 1 || index > lib->frame.numelem) return;
    int grids[3] = {};
    for (int k = 0; k < 3; ++k) vis_IdTranIndex(lib->nodeidtran, e[k + 1], &grids[k]);
    int nfaces = 0, no = 0;
    vis_ConnectElemNum(lib->frame.connect, 3, index, &nfaces);
    for (int f = 1; f <= nfaces && !no; ++f) {
      int n = 0, nodes[VDM_NASELEM_MAXPOINTS];
      vis_ConnectElemCon(lib->frame.connect, 3, index, f, &n, nodes);
      int held = 0;
      for (int g : grids)
        for (int k = 0; k < n && k < VDM_NASELEM_MAXPOINTS; ++k)
          if (g > 0 && nodes[k] == g) {
            ++held;
            break;
          }
      if (held > 2) no = f;
    }
    list->faces.push_back({index, no ? no : nfaces + 1});
  });
  if (!ok || ok == kElemBadLength) return ok;
  // A part without entries declares nothing.
  if (list->faces.empty()) return 1;
  const int code = id.words[2];
  static const int kCoupling[4][2] = {{152, 88}, {153, 88}, {152, 154}, {153, 154}};
  rows->Add(79, 1, 1);
  NASRowExtra& extra = rows->Last();
  extra.entkind = 3;
  extra.entcount = int(list->faces.size());
  extra.lrec = entries;
  extra.value = code;
  if (code >= 0 && code <= 3) {
    extra.comps[0] = kCoupling[code][0];
    extra.comps[1] = kCoupling[code][1];
    extra.ncomp = 2;
  }
  return 1;
}

bool NASElemKindIn(int kind, std::initializer_list<int> kinds)
{
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

void NASElemSource(const char* name, char source[9])
{
  std::memcpy(source, name, 8);
  source[8] = 0;
  for (int i = 7; i >= 0 && source[i] == ' '; --i) source[i] = 0;
}

// The random-response summary of a part (tables named LCR..., RMS...,
// PK...): none when given is false.
struct NASSummary {
  bool given = false;
  int label = 0, nselected = 0, selected[16] = {}, statcomp = -1, w26 = 0;
};

// The per-table state of the declaring loop.
struct NASElemScan {
  vdm_NASLib* lib;
  const char* name;
  vdm_NASElemTableDesc desc;
  NASRows rows;
  int idword = 4, valuetype = 0, valueword = 0;
  int64_t lngelemnode = 0;
  int counters[kNumStepCounters] = {};
  int lastsubcase = -1;
  bool started = false;
  bool sections = false;
  int64_t totalsections = 0, totalsectnodes = 0;
  std::map<std::string, std::pair<int, int>> keys;
  int scankind = 0;
  // The bolt table's scalar names; a damage table giving values in
  // material systems.
  int nscalars = 0;
  const char* const* scalars = nullptr;
  bool matsys = false;
  // A ply table: its results come per ply section.
  bool layered = false, layered2 = false;
  NASPlyTables plies;
  // A pressure table: its faces and edges, the names of their id sets and
  // the step of its first part.
  NASFaceList facelist;
  std::string faceindex, edgeindex;
  int facestep = 0;
  // The qualifier text of the part being declared.
  char partqual[96] = {};
  // A response-analysis table's components; the random summary of the
  // part being declared: its component mask, the components it selects and
  // its statistic's component.
  int racomps[2] = {}, nracomps = 0;
  NASSummary summary;
  // The node and dof of the part being declared (response analyses of
  // constraint and attachment modes).
  int nodedof[2] = {};
};

constexpr const char* kElemSectName = "ELEM.SECT.E";

// The id sets of the faces and edges the scan found ("Link.Index" of the
// datasets on them). 0 when memory runs out.
int NASFaceIdSets(NASElemScan& s)
{
  vdm_NASLib* lib = s.lib;
  for (vsy_Dictionary*& d : lib->companions)
    if (!d) d = vsy_DictionaryBegin();
  for (int kind : {2, 3}) {
    const auto& list = kind == 3 ? s.facelist.faces : s.facelist.edges;
    (kind == 3 ? s.faceindex : s.edgeindex).clear();
    if (list.empty()) continue;
    vis_IdTran* ids = vis_IdTranBegin();
    if (!ids || !lib->companions[0]) {
      vis_IdTranEnd(ids);
      vsy_ErrorReport("vdm_NASLibScanElemTable", SYS_ERROR_MEMORY, "Allocation");
      return 0;
    }
    vis_IdTranSetEntType(ids, 4, kind);
    for (size_t k = 0; k < list.size(); ++k) {
      vis_IdTranAddId(ids, list[k].first);
      vis_IdTranSetEnt(ids, int(k + 1), list[k].second);
    }
    char name[256];
    vdm_LibraryDefIndex(lib->library, lib->companions[0], kind, &lib->companioncount[0], ids, name);
    vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
    vis_IdTranEnd(ids);
    (kind == 3 ? s.faceindex : s.edgeindex) = name;
  }
  return 1;
}

// The pressure table's faces and edges and their id sets. 0 on a read
// error or when memory runs out.
int NASPreScanPressure(NASElemScan& s)
{
  const int ok = NASScanPressFaces(s.lib, &s.desc, &s.rows, &s.facelist);
  return ok == 1 ? NASFaceIdSets(s) : ok;
}

// The per-element section codes of the model and the scan's totals of
// sections and of section nodes. 0 when memory runs out.
int NASElemSectionTable(NASElemScan& s)
{
  if (s.totalsections != 0) return 1;
  return vdm_NASLibElemSections(s.lib, &s.totalsections, &s.totalsectnodes);
}

bool NASElemEnergyNumbering(const NASElemScan& s)
{
  return s.desc.tableclass == -2 && !s.lib->energyown;
}

// What tells apart parts of one subcase and time besides them: words 16
// and 26 of the random summaries, whose components change from part to
// part; the harmonic and its kind of cyclic parts (analysis kinds 2 and 3);
// the bolt preload sequence of files that state one.
struct NASPartTag {
  int w16 = 0, w26 = 0;
  int harmonic = 0, harmkind = 0;
  int bolt = 0;
};

NASPartTag NASElemPartTag(const NASElemScan& s, const NASIdent& id)
{
  NASPartTag t;
  if (NASElemKindIn(s.desc.tableclass, {-25, -39, -26, -27})) {
    t.w16 = id.words[16];
    t.w26 = id.words[26];
  }
  if (id.words[22] == 2 || id.words[22] == 3) {
    t.harmonic = id.words[25];
    t.harmkind = id.words[26];
  }
  if (s.lib->flavour == 7 && s.lib->version >= 13.0f) t.bolt = id.words[27];
  return t;
}

std::string NASElemKey(int which, const NASElemScan& s, const NASIdent& id, unsigned int timebits)
{
  const NASPartTag t = NASElemPartTag(s, id);
  char text[128];
  std::snprintf(text, sizeof text, "%d %d %d %d %x %d %d %d", which, t.w16, t.w26, id.words[3],
                timebits, t.harmonic, t.harmkind, t.bolt);
  return text;
}

// The qualifier text and components every row of a part takes: the harmonic
// of cyclic parts (with its cosine or sine, symmetric or antisymmetric
// component), the design cycle of an optimisation and the bolt sequence,
// joined by commas as the grid tables join them.
void NASElemPartQual(const NASElemScan& s, const NASIdent& id, char* qual, size_t size, int* ncomp,
                     int* comps)
{
  vdm_NASLib* lib = s.lib;
  qual[0] = 0;
  // The rotor speed leads the qualifiers.
  if (lib->rotorflag) std::snprintf(qual, size, "%s", lib->rotorqual);
  if (id.words[22] == 2 || id.words[22] == 3)
    vdm_NASLibAddHarmonicQual(lib, id.words[22], id.words[25], id.words[26], ncomp, comps, qual,
                              size);
  auto append = [&](const char* fmt, int value) {
    const size_t used = std::strlen(qual);
    if (used < size) std::snprintf(qual + used, size - used, fmt, used ? "," : "", value);
  };
  if (lib->hasdesigncycle) append("%sDesignCycle=%d", lib->designcycle);
  const NASPartTag t = NASElemPartTag(s, id);
  if (t.bolt) append("%sBoltSequence=%d", t.bolt);
}

// A summary of one selected component, or one whose word 26 is 7, holds
// no step.
bool NASElemNoStep(const NASElemScan& s)
{
  return s.summary.given &&
         (s.summary.w26 == 7 || (s.summary.w26 != 0 && s.summary.nselected == 1));
}

unsigned int NASElemKeyTime(const NASElemScan& s, const NASIdent& id)
{
  const int w = NASElemEnergyNumbering(s) ? 2 : 4;
  unsigned int bits = unsigned(id.words[w]);
  if (!bits) std::memcpy(&bits, &id.reals[w], sizeof bits);
  return bits;
}

// Declares one dataset (and its imaginary or phase partner) of a row.
// layout 0 element level, 1 element node, 2 nodal (force balance sources). 0 when memory runs out.
int NASElemDeclare(NASElemScan& s, const NASIdent& id, int64_t pos, int r, int layout,
                   bool sectioned, const int* comps, int ncomp, int id1, int id2, const char* title,
                   const char* subtitle, const char* label)
{
  vdm_NASLib* lib = s.lib;
  const vdm_NASResultRow& row = s.rows.row[r];
  const NASRowExtra& extra = s.rows.extra[r];
  const vdm_NASElemKind& kind = vdm_NASElemResultTable[row.kind];
  const int k = row.kind;
  const int vm = s.desc.vonmiseskind;
  // A complex table's parts each give their own form: one subcase's in
  // real and imaginary parts, another's in magnitudes and phases.
  int partform = s.desc.complexformat;
  if (partform) {
    const int own = vdm_NASLibElemComplexFormat(id.words[1] / 1000, id.words[8]);
    if (own) partform = own;
  }
  int cplx = partform;
  // Source rows of a force balance: with flag100000 a complex row is one
  // dataset of value pairs.
  const bool paired = layout == 2 && cplx && lib->flag100000;
  if (layout == 0) {
    if (k == 62 || k == 80 || ((k == 64 || k == 2 || k == 65 || k == 63) && vm == 2)) cplx = 0;
  } else if (layout == 1) {
    if (k == 32 || k == 33 || k == 80 || ((k == 64 || k == 65 || k == 63) && vm == 2) ||
        (k == 2 && vm != 1))
      cplx = 0;
  }
  // Values in element or material systems link to them; scalar lists and
  // rotor angles have no axes. Forces on grids and their heat fluxes are
  // in the grids' output systems instead.
  const bool gridvalues = k == 10 || k == 31 || s.desc.tableclass == -21;
  int cidlink = 0;
  if ((lib->elemsys || s.matsys) && row.nval >= 2 && !s.nscalars && s.scankind != 16 &&
      s.summary.nselected == 0)
    cidlink = s.matsys ? 2 : 1;
  if (layout == 1 && gridvalues) cidlink = 0;
  if (layout == 2)
    cidlink = lib->nodesys && (row.nval == 3 || row.nval == 6) && !s.summary.nselected ? 1 : 0;
  if (layout == 3) cidlink = 0;
  // A bush's values stay in its own system.
  const bool bush = k == 87 || k == 88;
  if (bush) cidlink = 0;
  const bool gridcid =
      layout == 1 && gridvalues && lib->nodesys && row.nval > 1 && !s.summary.nselected;
  // The part's qualifiers, then the row's own (ELRSCALV's name replaces
  // them all).
  char qualtext[sizeof s.partqual + sizeof extra.qual + 1];
  if (s.desc.tableclass == -29 || !s.partqual[0])
    std::snprintf(qualtext, sizeof qualtext, "%s", extra.qual);
  else
    std::snprintf(qualtext, sizeof qualtext, "%s%s%s", s.partqual, extra.qual[0] ? "," : "",
                  extra.qual);
  const char* usertext = qualtext[0] ? qualtext : nullptr;
  const int straintype = !bush && ((kind.root == vdm_NASElemResultTable[5].root && row.nval == 6) ||
                                   kind.root == vdm_NASElemResultTable[9].root)
                             ? 2
                             : 0;
  char source[9];
  NASElemSource(s.name, source);
  int firstnumber = 0;
  for (int part = 0; part < (cplx && !paired ? 2 : 1); ++part) {
    const int partcplx = paired ? cplx + 4 : cplx ? cplx + 2 * part : 0;
    vdm_Dataset* ds = nullptr;
    if (layout == 3)
      vdm_DatasetDefResultBasic(kind.root, ncomp, comps, usertext, extra.entkind, extra.nodeflag, 0,
                                partcplx, 0, 0, extra.lrec, row.nval, extra.entcount, id1, id2,
                                part ? firstnumber : 0, &ds);
    else if (layout == 2)
      vdm_DatasetDefNodeResult(0, kind.root, ncomp, comps, usertext, 0, partcplx, 0, cidlink,
                               row.nval, lib->frame.numnode, id1, id2, part ? firstnumber : 0, &ds);
    else if (layout == 0)
      vdm_DatasetDefElemResult(0, kind.root, ncomp, comps, usertext, 0, partcplx, 0, cidlink,
                               sectioned ? -4 : 0, row.nval, lib->frame.numelem, id1, id2,
                               part ? firstnumber : 0, &ds);
    else
      vdm_DatasetDefElemNodeResult(0, kind.root, ncomp, comps, usertext, 0, partcplx, 0, cidlink, 0,
                                   int64_t(row.nval) * s.lngelemnode, row.nval, lib->frame.numelem,
                                   id1, id2, part ? firstnumber : 0, &ds);
    vdm_NASDataLoc* loc = nullptr;
    int number = 0;
    if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibScanElemTable", &loc, &number)) return 0;
    if (!part) firstnumber = number;
    if (sectioned && s.layered) {
      vdm_DatasetSetLRec(
          ds, int64_t(row.nval) * (layout == 0 ? s.plies.totalsections : s.plies.totalsectnodes));
      vdm_DatasetAddAttString(ds, "Link.Section", s.plies.sectname.c_str());
      if (!s.plies.laysname.empty())
        vdm_DatasetAddAttString(ds, "Link.Layers", s.plies.laysname.c_str());
    } else if (sectioned) {
      vdm_DatasetSetLRec(ds,
                         int64_t(row.nval) * (layout == 0 ? s.totalsections : s.totalsectnodes));
      vdm_DatasetAddAttString(ds, "Link.Section", kElemSectName);
    }
    vdm_NASDataLocSet(loc, uint64_t(pos), s.desc.tableclass, sectioned ? -4 : 0, s.desc.curvature,
                      row.extract, row.nval, part || paired ? partcplx : partform);
    vdm_NASDataLocSetOpt1(loc, s.desc.randomkind);
    vdm_NASDataLocSetOpt2(loc, vm);
    vdm_NASDataLocSetOpt3(loc, layout == 0 ? 1 : 0);
    vdm_NASDataLocSetOpt4(loc, extra.value);
    if (s.layered) {
      vdm_NASDataLocSetOpt5(loc, s.plies.sectnumber);
      // the layer lists, where the reads find the place of each numbered ply
      const size_t colon = s.plies.laysname.rfind(':');
      if (colon != std::string::npos)
        vdm_NASDataLocSetOpt7(loc, std::atoi(s.plies.laysname.c_str() + colon + 1));
    }
    vdm_NASDataLocSetTypeIndex(loc, row.kind);
    vdm_DatasetSetPtr(ds, loc);
    if (gridcid) vdm_DatasetAddAttString(ds, "Link.Cid", "DOF.CID.N");
    if (layout == 3) {
      const std::string& index = extra.entkind == 2 ? s.edgeindex : s.faceindex;
      vdm_DatasetAddAttString(ds, "Link.Index", index.c_str());
      const size_t colon = index.rfind(':');
      vdm_NASDataLocSetOpt5(loc,
                            colon == std::string::npos ? 0 : std::atoi(index.c_str() + colon + 1));
    }
    if (!part) vdm_NASLibSetScalarNames(ds, s.nscalars, s.scalars);
    if (!part && s.summary.given)
      vdm_NASLibSetDcomAtts(ds, s.summary.label, s.summary.nselected, s.summary.selected);
    if (s.valuetype == 6 && !NASElemNoStep(s))
      vdm_DatasetAddAttInteger(ds, "NodeDof", 2, s.nodedof);
    else if (s.valuetype && !NASElemNoStep(s))
      vdm_NASLibSetStepAtts(s.valuetype, id.words, id.reals, s.valueword, ds);
    if (!NASElemNoStep(s)) vdm_NASLibSetBucklingAtt(s.desc.approach, id.words, ds);
    vdm_DatasetSetTitles(ds, title, subtitle, label, nullptr);
    // Three translational and three rotational values, not a tensor's components.
    if (bush) vdm_DatasetSetDataTypeCode(ds, 9);
    vdm_DatasetSetStrainType(ds, straintype);
    vdm_DatasetSetDataSource(ds, source);
    vdm_LibraryAddDataset(lib->library, ds);
    vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  }
  return 1;
}

// Declares the datasets of a new part; first and last take the range of
// dataset indices declared. 0 when memory runs out.
// The approach of one part for as long as it is declared: a table whose parts change
// approach within a subcase (a buckling run's modes after its static step, nonlinear load
// steps beside buckling modes) numbers and names each part by its own, not by the first
// part's. Energy tables keep the approach they took from the tables before them.
class NASPartApproach {
 public:
  NASPartApproach(NASElemScan& s, const NASIdent& id)
      : m_s(s),
        m_approach(s.desc.approach),
        m_idword(s.idword),
        m_valuetype(s.valuetype),
        m_valueword(s.valueword)
  {
    const int own = id.words[0] / 10;
    if (s.desc.tableclass == -2 || own < 0 || own > 15 || own == s.desc.approach) return;
    // Only the step-giving approaches that share a subcase change.
    auto stepping = [](int a) { return a == 1 || a == 2 || a == 8 || a == 10; };
    if (!stepping(own) || !stepping(s.desc.approach)) return;
    s.desc.approach = own;
    vdm_NASLibApproach(own, &s.idword, &s.valuetype, &s.valueword);
    if (s.lib->rakind == 7) s.valuetype = 5;
    if (s.lib->rakind == 5 || s.lib->rakind == 6) s.valuetype = 6;
  }
  ~NASPartApproach()
  {
    m_s.desc.approach = m_approach;
    m_s.idword = m_idword;
    m_s.valuetype = m_valuetype;
    m_s.valueword = m_valueword;
  }
  NASPartApproach(const NASPartApproach&) = delete;
  NASPartApproach& operator=(const NASPartApproach&) = delete;

 private:
  NASElemScan& m_s;
  int m_approach, m_idword, m_valuetype, m_valueword;
};

int NASElemDeclarePart(NASElemScan& s, const NASIdent& id, int64_t pos, int* first, int* last)
{
  vdm_NASLib* lib = s.lib;
  const NASPartApproach own(s, id);
  const int approach = s.desc.approach;
  const int cls = s.desc.tableclass;
  const bool energy = NASElemEnergyNumbering(s);
  int subcase = id.words[3];
  if (energy && (approach == 7 || approach == 8)) subcase = lib->lastsubcase;
  if (!s.started || subcase != s.lastsubcase) {
    std::memset(s.counters, 0, sizeof s.counters);
    if (subcase != lib->timecase) {
      lib->timecase = subcase;
      lib->timesteps.clear();
    }
  }
  s.started = true;
  s.lastsubcase = subcase;
  const int kind0 = s.rows.n ? s.rows.row[0].kind : 0;
  if (kind0 >= 0 && kind0 < kNumStepCounters) ++s.counters[kind0];
  int step = 0;
  if (approach == 1)
    step = 1;
  else if (approach == 5 || approach == 6 || approach == 10 || approach == 12 || approach == 15 ||
           (energy && (approach == 7 || approach == 8)))
    step = s.counters[kind0];
  else
    step = id.words[s.idword] ? id.words[s.idword] : id.words[4];
  s.valueword =
      (s.valuetype == 4 || s.valuetype == 7) && (cls == -2 && !lib->energyown) ? 13 : s.valueword;
  if ((approach == 6 || approach == 10) && cls != -2) {
    unsigned int bits = 0;
    std::memcpy(&bits, &id.reals[s.valueword], sizeof bits);
    step = vdm_NASLibTimeStepId(lib, bits);
  }
  step = vdm_NASLibSeparateStep(lib, approach, subcase, step);
  // The random summary of this part; a summary selecting components drops
  // the rotor speed.
  s.summary = NASSummary{};
  s.summary.given =
      vdm_NASLibRandomSummary(s.name, id.words, &s.summary.label, &s.summary.nselected,
                              s.summary.selected, &s.summary.statcomp) != 0;
  if (s.summary.given) s.summary.w26 = id.words[26];
  if (s.summary.given && (s.summary.label & 0xffff) != 0)
    lib->rotorflag = 0;
  else
    vdm_NASLibSetRotorQual(lib, 24, id.words, id.reals);
  if (NASElemNoStep(s)) step = 0;
  // The constrained dof a response-analysis part stands for.
  s.nodedof[0] = s.nodedof[1] = 0;
  if (s.valuetype == 6)
    vdm_NASLibNodeDofByIndex(lib, lib->rakind, step, &s.nodedof[0], &s.nodedof[1]);
  int id1 = subcase, id2 = step;
  vdm_IdOffsetUpdate(lib->frame.idrule, lib->frame.idoffset, lib->frame.idfirst, &id1, &id2);
  char title[129], subtitle[129], label[129];
  vdm_NASLibGetTitles(lib, id.words, title, subtitle, label);
  // Per-table values of one step: no step ids.
  if (cls == -60 || cls == -62 || cls == -63) id1 = id2 = 0;
  *first = lib->numdataset;
  for (int r = 0; r < s.rows.n; ++r) {
    const vdm_NASResultRow& row = s.rows.row[r];
    if (row.kind <= 0 || row.kind >= VDM_NASELEM_NUMKINDS) continue;
    const vdm_NASElemKind& kind = vdm_NASElemResultTable[row.kind];
    int comps[24], ncomp = 0;
    for (int c = 0; c < kind.ncomp && c < 2; ++c)
      if (kind.comps[c] >= 0) comps[ncomp++] = kind.comps[c];
    if (s.summary.given && s.summary.statcomp >= 0) comps[ncomp++] = s.summary.statcomp;
    for (int c = 0; c < s.nracomps; ++c) comps[ncomp++] = s.racomps[c];
    static const int kRandomComps[6] = {-1, 53, 105, 54, 104, 106};
    if (s.desc.randomkind >= 1 && s.desc.randomkind <= 5)
      comps[ncomp++] = kRandomComps[s.desc.randomkind];
    NASElemPartQual(s, id, s.partqual, sizeof s.partqual, &ncomp, comps);
    for (int c = 0; c < s.rows.extra[r].ncomp && c < 2; ++c)
      comps[ncomp++] = s.rows.extra[r].comps[c];
    int rid1 = id1, rid2 = id2;
    static const int kStressKinds[6] = {-1, 37, 36, 34, 35, 64};
    if (s.desc.stresskind >= 1 && s.desc.stresskind <= 5) {
      comps[ncomp++] = kStressKinds[s.desc.stresskind];
      if (s.desc.stresskind == 5) rid1 = rid2 = 0;
    }
    if (s.desc.gridflag) comps[ncomp++] = 131;
    if (s.desc.maxflag) comps[ncomp++] = 26;
    if (std::strncmp(s.name, "OEF1MX", 6) == 0 || std::strncmp(s.name, "OES1MX", 6) == 0) {
      if (id.words[3] == 1) comps[ncomp++] = 26;
      if (id.words[3] == 2) comps[ncomp++] = 54;
    }
    const int k = row.kind;
    if (cls == -29) {
      // A scalar named by the subtitle from its ninth character on, blanks
      // made underscores.
      NASRowExtra& extra = s.rows.extra[r];
      const std::string text = std::strlen(subtitle) > 8 ? subtitle + 8 : "";
      std::snprintf(extra.qual, sizeof extra.qual, "%s", text.c_str());
      for (char* c = extra.qual; *c; ++c)
        if (*c == ' ') *c = '_';
      if (!NASElemDeclare(s, id, pos, r, 0, false, comps, ncomp, rid1, rid2, title, subtitle,
                          label))
        return 0;
      continue;
    }
    if (cls == -43 || cls == -60) {
      if (!NASElemDeclare(s, id, pos, r, 3, false, comps, ncomp, rid1, rid2, title, subtitle,
                          label))
        return 0;
      continue;
    }
    if (k >= 40 && k <= 43) {
      if (!NASElemDeclare(s, id, pos, r, 2, false, comps, ncomp, rid1, rid2, title, subtitle,
                          label))
        return 0;
      continue;
    }
    // In a model of shells, bars or beams these results come per section
    // (the fibres of shells, the recovery points of bars and beams).
    const bool sectioned =
        s.layered || (s.sections && NASElemKindIn(k, {1, 2, 63, 4, 80, 77, 5, 6, 7, 38, 39}));
    if (sectioned && !s.layered && !NASElemSectionTable(s)) return 0;
    const bool plyclass = NASElemKindIn(cls, {-8, -19, -32, -39});
    const bool elemlevel =
        cls == -2 || cls == -6 || cls == -23 || cls == -36 || cls == -37 || cls == -48 ||
        cls == -47 || (NASElemKindIn(k, {49, 50, 3, 46}) && !lib->type363) ||
        (NASElemKindIn(k, {8, 9, 1, 2, 63, 5, 87, 88}) && lib->elemlevel) ||
        NASElemKindIn(k, {44, 4, 80, 6, 7, 38, 39, 34, 35, 61, 60, 62, 81, 85}) ||
        (k == 82 && !lib->notransform) || (s.layered && lib->elemlevel && plyclass);
    const bool elemnode =
        NASElemKindIn(k, {1, 2, 63, 4, 80, 5, 6, 7, 38, 39, 9, 10, 31, 32, 33, 83, 87, 88}) ||
        (NASElemKindIn(k, {49, 50, 3, 46}) && lib->type363) ||
        (cls == -4 && !NASElemKindIn(k, {60, 61, 62})) ||
        NASElemKindIn(cls, {-50, -49, -21, -22, -20, -26, -27, -45, -44, -46}) ||
        (s.layered && s.layered2 && plyclass);
    if (elemlevel && !NASElemDeclare(s, id, pos, r, 0, sectioned, comps, ncomp, rid1, rid2, title,
                                     subtitle, label))
      return 0;
    if (k == 82) lib->notransform = 1;
    if (elemnode && !NASElemDeclare(s, id, pos, r, 1, sectioned, comps, ncomp, rid1, rid2, title,
                                    subtitle, label))
      return 0;
    if (elemnode && k == 83) {
      const std::array<int, 3> key{rid1, rid2, NASElemPartTag(s, id).bolt};
      if (std::find(lib->rotangkeys.begin(), lib->rotangkeys.end(), key) == lib->rotangkeys.end())
        lib->rotangkeys.push_back(key);
    }
  }
  *last = lib->numdataset - 1;
  return 1;
}

}  // namespace

extern "C" {

int vdm_NASLib_PlyEntryFault(vdm_NASLib* lib, int type, int before, int id, int after)
{
  int index = 0;
  if (id > 0) vis_IdTranIndex(lib->elemidtran2, id, &index);
  if (index < 1 || index > lib->frame.numelem) return 1;
  // plies of a shell or solid type given for a point or line element (a bar, a rod, a
  // spring), which has none in any layout, or a composite shell type's for a shell of the
  // other shape (a triangle's plies under a quadrilateral's type) or of another card, or a
  // type one off its card's; the solids are left to the reader
  const int want = NASElemTypeShape(type);
  if (want > 0 || want == -1) {
    int shape = -1, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(lib->frame.connect, index, &shape, &maxi, &maxj, &maxk);
    if (want > 0 && (shape == 0 || shape == 1)) return 2;
    // (a type the check does not know: one off a type of the shell's card)
    if ((want == 2 || want == 3 || want == -1) && (shape == 2 || shape == 3)) {
      if (want > 0 && shape != want) return 2;
      // a shell of another card (a CQUAD8's type for a CQUAD4), the answer kept for the
      // entries of one type and element kind that follow
      int row = -1;
      vis_ConnectElemAssoc(lib->frame.connect, 8, 1, &index, &row);
      static thread_local int lasttype = 0, lastrow = -2;
      static thread_local bool lastoff = false;
      if (type != lasttype || row != lastrow) {
        const vdm_NASElemRow* card = vdm_NASElemTableRow(row);
        lastoff = card && NASElemTypeOffCard(type, card->card);
        lasttype = type;
        lastrow = row;
      }
      if (lastoff) return 2;
    }
  }
  // an element's plies come in one run: one entry of another element between two of its
  // own is none of the plies
  if (before > 0 && id != before && after == before) return 3;
  return 0;
}

void vdm_NASLibScanElemTable(vdm_NASLib* lib, const char* name, int scankind, int family,
                             int* error)
{
  *error = 0;
  // Scan kinds whose pre-scans or special scanners have not joined are
  // passed over whole.
  static const int kScanned[] = {1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 18};
  if (std::find(std::begin(kScanned), std::end(kScanned), scankind) == std::end(kScanned)) {
    if (!NASElemSkipBlock(lib)) *error = 1;
    return;
  }
  NASElemScan s;
  s.lib = lib;
  s.name = name;
  s.scankind = scankind;
  lib->rotorflag = 0;
  vdm_NASLibResponseKind(name, &lib->rakind, &s.nracomps, s.racomps);
  vis_ConnectLngElemNode(lib->frame.connect, &s.lngelemnode);
  // Shells and beams of the model (feature types 2 and 4).
  for (int e = 1; e <= lib->frame.numelem && !s.sections; ++e) {
    int feature = 0;
    vis_ConnectElemAssoc(lib->frame.connect, VIS_FEATYPE, 1, &e, &feature);
    s.sections = feature == 2 || feature == 4;
  }
  int64_t firstpos = 0;
  vdm_NASLibioTell(lib->io, &firstpos);
  tEntryFault = NASEntryFault();
  NASIdent id;
  int r = NASElemReadIdent(lib, &id);
  if (r < 0) {
    *error = 1;
    return;
  }
  if (r == 0) return;
  // A child's table that names another superelement is that one's to scan;
  // one naming no superelement of the file is passed over whole.
  if (id.valid) {
    int found = 1;
    vdm_NASLib* owner = vdm_NASLibSuperOwner(lib, id.words, &found);
    if (!found) {
      if (!NASElemSkipBlock(lib)) *error = 1;
      return;
    }
    if (owner != lib) {
      vdm_NASLibioSeek(lib->io, firstpos);
      vdm_NASLibScanElemTable(owner, name, scankind, family, error);
      return;
    }
  }
  int ok = 1;
  if (scankind == 8) {
    // The first part's data record tells which rows the table holds.
    ok = id.valid ? NASScanForceBalance(lib, id.words, &s.desc, &s.rows) : 1;
  } else if (scankind == 11 || scankind == 15 || scankind == 16 || scankind == 18) {
    NASMiscTableInfo(name, scankind, id, &s.desc, &s.rows, &s.nscalars);
    if (s.nscalars) s.scalars = s.nscalars == 4 ? kBoltScalars4 : kBoltScalars6;
  } else if (scankind == 14) {
    // The coupling table's rows come per part.
    std::memset(&s.desc, 0, sizeof s.desc);
    s.desc.approach = id.words[0] / 10;
    s.desc.sort = 1;
    s.desc.tableclass = -60;
    s.rows.Add(79, 1, 1);
  } else if (scankind == 10) {
    std::memset(&s.desc, 0, sizeof s.desc);
    s.desc.approach = id.words[0] / 10;
    s.desc.sort = 1;
    s.desc.tableclass = -43;
    s.facestep = id.words[4];
  } else if (scankind == 12 || scankind == 13) {
    vdm_NASLibioSeek(lib->io, firstpos);
    ok = scankind == 12 ? NASScanDamage(lib, name, id, &s.desc, &s.rows, &s.matsys)
                        : NASScanMaterialStates(lib, name, id, &s.desc, &s.rows);
  } else {
    vdm_NASLibClassifyElemTable(lib, name, id.words, family, &s.desc, s.rows.row);
    s.rows.n = s.desc.numrows;
  }
  if (!ok) {
    *error = 1;
    return;
  }
  vdm_NASLibioError(lib->io);
  vdm_NASLibioSeek(lib->io, firstpos);
  // The parts of stresses, strains and forces are checked against their element types and
  // data records before any is declared.
  if (ok == 1 && lib->frame.numelem > 0 && s.desc.tableclass != 0 &&
      (scankind == 1 || scankind == 3 || scankind == 4 || scankind == 5 || scankind == 6 ||
       scankind == 7)) {
    ok = scankind == 1 && s.desc.tableclass == -2 ? NASElemCheckEnergy(lib, name)
         : scankind == 1
             ? 1
             : NASElemCheckParts(lib, scankind != 5, scankind == 7, s.desc.thermal == 1,
                                 s.desc.thermal == 1 || vdm_NASLibNameIn(name, "OEFNLXX") ? -1
                                 : scankind == 6                                          ? 1
                                                                                          : 0);
    if (!ok) {
      *error = 1;
      return;
    }
    vdm_NASLibioError(lib->io);
    vdm_NASLibioSeek(lib->io, firstpos);
  }
  // A table that declares nothing is not pre-scanned: its entries are passed
  // over unread.
  if (lib->frame.numelem <= 0 || s.desc.tableclass == 0 || ok == kElemBadLength) {
    if (ok == kElemBadLength) NASWarnEntryFault(name);
    if (!NASElemSkipBlock(lib)) *error = 1;
    return;
  }
  lib->elemlevel = 0;
  if (scankind == 4)
    ok = NASPreScanStrain(lib, name, family, &s.desc, &s.rows);
  else if (scankind == 6)
    ok = NASPreScanNonlinear(lib, &s.desc, &s.rows);
  else if (scankind == 3)
    ok = NASPreScanStress(lib, name, s.desc, &s.rows);
  else if (scankind == 7 && s.desc.thermal == 1)
    ok = NASPreScanHeatForces(lib, name, firstpos, &s.rows);
  else if (scankind == 7) {
    // A force table of acoustic fluid elements takes the rows of a stress
    // table: the fluid's values and whatever structural results it holds.
    bool acoustic = false;
    ok = NASPreScanForces(lib, &acoustic);
    if (ok == 1 && acoustic) {
      vdm_NASLibioError(lib->io);
      vdm_NASLibioSeek(lib->io, firstpos);
      ok = NASPreScanStress(lib, name, s.desc, &s.rows);
    }
  } else if (scankind == 10)
    ok = NASPreScanPressure(s);
  else if (scankind == 5) {
    s.layered = true;
    ok = NASPreScanPlies(lib, name, &s.desc, &s.rows, &s.layered2, &s.plies);
  }
  if (!ok) {
    *error = 1;
    return;
  }
  vdm_NASLibioError(lib->io);
  vdm_NASLibioSeek(lib->io, firstpos);
  // More rows than a table may hold: the table ends, its datasets
  // undeclared.
  if (s.rows.overflow) {
    vsy_ErrorReport("vdm_NASLibScanElemTable", SYS_ERROR_FORMAT, "Too many result rows");
    if (!NASElemSkipBlock(lib)) *error = 1;
    return;
  }
  if (lib->frame.numelem <= 0 || s.desc.tableclass == 0 || s.rows.n == 0 || ok == kElemBadLength) {
    if (ok == kElemBadLength) NASWarnEntryFault(name);
    if (!NASElemSkipBlock(lib)) *error = 1;
    return;
  }
  const int cls = s.desc.tableclass;
  if (cls != -2 || lib->energyown)
    lib->lastapproach = s.desc.approach;
  else if (lib->lastapproach)
    s.desc.approach = lib->lastapproach;
  if (s.desc.approach < 0 || s.desc.approach > 15) s.desc.approach = 0;
  vdm_NASLibApproach(s.desc.approach, &s.idword, &s.valuetype, &s.valueword);
  // Response analyses name their steps by their own kind: the attachment
  // modes by a load case, the constraint and attachment modes by the
  // constrained node and dof.
  if (lib->rakind == 7) s.valuetype = 5;
  if (lib->rakind == 5 || lib->rakind == 6) s.valuetype = 6;
  bool first = true;
  for (;;) {
    int64_t pos = 0;
    vdm_NASLibioTell(lib->io, &pos);
    r = NASElemReadIdent(lib, &id);
    if (r < 0) {
      *error = 1;
      return;
    }
    if (r == 0) return;
    int status = 0;
    if (id.valid && vdm_NASLibApproachKnown(name, pos, id.words[0])) {
      // Every record's subcase and approach bring the analysis parameters
      // and the subcase's solution property up to date, as the grid tables'
      // do: a file of element results alone still tells its solution.
      vdm_NASLibSetSolProp(lib, id.words[3], id.words[0] / 10,
                           s.desc.thermal == 1 ? 1 : id.words[22]);
      const int type = id.words[2];
      // Pressures of later steps are not read: the faces are those of the
      // first.
      const bool skipped = !first && ((type == 145 || type == 146 || type == 147 || type == 189 ||
                                       type == 190 || type == 191) ||
                                      (cls == -43 && id.words[4] != s.facestep));
      if (!skipped) {
        const unsigned int timebits = NASElemKeyTime(s, id);
        const std::string k1 = NASElemKey(1, s, id, timebits);
        // Balance and coupling parts each stand for themselves.
        auto found = cls == -5 || cls == -60 ? s.keys.end() : s.keys.find(k1);
        if (found != s.keys.end()) {
          for (int i = found->second.first; i <= found->second.second; ++i) {
            vdm_Dataset* ds = nullptr;
            vdm_LibraryGetDataset(lib->library, i, &ds);
            void* user = nullptr;
            if (ds) vdm_DatasetGetPtr(ds, &user);
            if (user) vdm_NASDataLocAddPos(static_cast<vdm_NASDataLoc*>(user), uint64_t(pos));
          }
        } else {
          int a = 0, b = -1;
          // A coupling part's faces come from its own entries: read, then
          // the part again from its identification record.
          if (cls == -60) {
            const int scanned = NASScanCouplingFaces(lib, id, &s.rows, &s.facelist);
            vdm_NASLibioError(lib->io);
            vdm_NASLibioSeek(lib->io, pos);
            if (!scanned || !NASFaceIdSets(s) || NASElemReadIdent(lib, &id) <= 0) {
              *error = 1;
              return;
            }
          }
          if (!NASElemDeclarePart(s, id, pos, &a, &b)) {
            *error = 1;
            return;
          }
          s.keys[k1] = {a, b};
        }
        first = false;
      }
    }
    if (!NASElemSkipRecord(lib, &status)) {
      *error = 1;
      return;
    }
    if (status == 2) return;
  }
}

int vdm_NASLibDefPlySections(vdm_NASLib* lib, vsy_CVect* codes, int n, const int* elems,
                             char sectname[64], char laysname[64], int* number,
                             int64_t* totalsectnodes)
{
  NASPlyTables t;
  const int ok = NASPlySections(lib, codes, n, elems, &t);
  std::snprintf(sectname, 64, "%s", t.sectname.c_str());
  std::snprintf(laysname, 64, "%s", t.laysname.c_str());
  *number = t.sectnumber;
  *totalsectnodes = t.totalsectnodes;
  return ok;
}

int vdm_NASLibScanForceBalance(vdm_NASLib* lib, const int* ident, vdm_NASElemTableDesc* desc,
                               vdm_NASResultRow* rows)
{
  NASRows list;
  const int ok = NASScanForceBalance(lib, ident, desc, &list);
  std::memcpy(rows, list.row, sizeof(vdm_NASResultRow) * size_t(list.n));
  return ok == 0 ? 0 : 1;
}

void vdm_NASLibSetScalarNames(vdm_Dataset* dataset, int count, const char* const* names)
{
  for (int i = 0; i < count && names; ++i) vdm_DatasetSetScalarName(dataset, i + 1, names[i]);
}

}  // extern "C"

int vdm_NASLibElemSections(vdm_NASLib* lib, int64_t* totalsections, int64_t* totalsectnodes)
{
  const int numel = lib->frame.numelem;
  if (int(lib->sections.size()) != numel) {
    lib->sections.assign(size_t(numel), 1);
    for (int e = 1; e <= numel; ++e) {
      int feature = 0, beamflag = 0;
      vis_ConnectElemAssoc(lib->frame.connect, VIS_FEATYPE, 1, &e, &feature);
      vis_ConnectElemAssoc(lib->frame.connect, 12, 1, &e, &beamflag);
      if (feature == 2)
        vsy_PackTypeNum(2, 2, &lib->sections[size_t(e - 1)]);
      else if (feature == 4 && beamflag != 1)
        vsy_PackTypeNum(0, 4, &lib->sections[size_t(e - 1)]);
    }
    vdm_Dataset* ds = nullptr;
    vdm_LibraryCreateDataset(lib->library, 5105, kElemSectName, numel, 1, numel, 1, &ds);
    if (!ds) return 0;
    vdm_LibraryGetNumDatasets(lib->library, &lib->numdataset);
  }
  *totalsections = 0;
  *totalsectnodes = 0;
  for (int e = 1; e <= numel; ++e) {
    int type = 0, number = 0, nodes = 0;
    vsy_UnpackTypeNum(lib->sections[size_t(e - 1)], &type, &number);
    vis_ConnectElemNodeSize(lib->frame.connect, e, &nodes);
    *totalsections += number;
    *totalsectnodes += int64_t(number) * nodes;
  }
  return 1;
}
