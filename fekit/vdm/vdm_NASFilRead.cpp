// The two reading passes over a NASTRAN input deck and the completion of the
// model they read. The first pass takes the geometry (grid points, elements,
// coordinate systems); between the passes the node ids are tabulated and the
// coordinate systems resolved; the second pass takes the case control and
// every bulk card that needs the geometry. Cards without a handler are
// logged as unrecognised in the second pass.
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_DeckTail.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilio.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Shape_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vis/vis_CoordSys.h"
#include "vsy/vsy_HashTable.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kNasReadFn = "vdm_NASFil_ReadBULKDATA";
constexpr int kNasReadDeckType = 18;
constexpr int kNasReadSpecial = 12;  // "Element Special Type"
constexpr int kNasReadSpcFlags = 7;  // "Node SPC Flags"
// A free-field repeat beyond this many copies is refused: each copy is a
// card, and a mistyped count would read for hours.
constexpr int kNasReadMaxRepeat = VDM_NASFILIO_MAXREPEAT;

// Where an element card keeps its property (or material) id and its nodes.
struct NasReadLayout {
  const char* card;
  const char* row;  // the element table row it registers under
  int pid;          // field of the property id, -1 none
  int mid;          // field of the material id, -1 none
  int first;        // field of the first node
  int step;         // fields from one node to the next
  int count;        // node fields
  int variant;      // node-order table of the list, 0 none
};

// clang-format off
constexpr NasReadLayout kNasReadLayouts[] = {
    {"CQUAD4", "CQUAD4", 1, -1, 2, 1, 4, 0},   {"CQUADR", "CQUADR", 1, -1, 2, 1, 4, 0},
    {"CQUAD8", "CQUAD8", 1, -1, 2, 1, 8, 0},   {"CQUAD", "CQUAD", 1, -1, 2, 1, 9, 0},
    {"CQUADX", "CQUADX", 1, -1, 2, 1, 9, 0},   {"CTRIA3", "CTRIA3", 1, -1, 2, 1, 3, 0},
    {"CTRIAR", "CTRIAR", 1, -1, 2, 1, 3, 0},   {"CTRIA6", "CTRIA6", 1, -1, 2, 1, 6, 0},
    {"CQUADX4", "CQUADX4", 1, -1, 2, 1, 4, 0}, {"CQUADX8", "CQUADX8", 1, -1, 2, 1, 8, 0},
    {"CTRAX3", "CTRAX3", 1, -1, 2, 1, 3, 0},   {"CTRAX6", "CTRAX6", 1, -1, 2, 1, 6, 0},
    {"CTRIAX", "CTRIAX", 1, -1, 2, 1, 6, 0},   {"CTRIAX6", "CTRIAX6", -1, 1, 2, 1, 6, 2},
    {"CPLSTN3", "CPLSTN3", 1, -1, 2, 1, 3, 0}, {"CPLSTN4", "CPLSTN4", 1, -1, 2, 1, 4, 0},
    {"CPLSTN6", "CPLSTN6", 1, -1, 2, 1, 6, 0}, {"CPLSTN8", "CPLSTN8", 1, -1, 2, 1, 8, 0},
    {"CPLSTS3", "CPLSTS3", 1, -1, 2, 1, 3, 0}, {"CPLSTS4", "CPLSTS4", 1, -1, 2, 1, 4, 0},
    {"CPLSTS6", "CPLSTS6", 1, -1, 2, 1, 6, 0}, {"CPLSTS8", "CPLSTS8", 1, -1, 2, 1, 8, 0},
    {"CELAS1", "CELAS1", 1, -1, 2, 2, 2, 0},   {"CELAS2", "CELAS2", -1, -1, 2, 2, 2, 0},
    {"CELAS3", "CELAS3", 1, -1, 2, 1, 2, 0},   {"CELAS4", "CELAS4", -1, -1, 2, 1, 2, 0},
    {"CMASS1", "CMASS1", 1, -1, 2, 2, 2, 0},   {"CMASS2", "CMASS2", -1, -1, 2, 2, 2, 0},
    {"CMASS3", "CMASS3", 1, -1, 2, 1, 2, 0},   {"CMASS4", "CMASS4", -1, -1, 2, 1, 2, 0},
    {"CDAMP1", "CDAMP1", 1, -1, 2, 2, 2, 0},   {"CDAMP2", "CDAMP2", -1, -1, 2, 2, 2, 0},
    {"CDAMP3", "CDAMP3", 1, -1, 2, 1, 2, 0},   {"CDAMP4", "CDAMP4", -1, -1, 2, 1, 2, 0},
    {"CDAMP5", "CDAMP5", 1, -1, 2, 1, 2, 0},   {"CBAR", "CBAR", 1, -1, 2, 1, 2, 0},
    {"CBUSH1D", "CBUSH1D", 1, -1, 2, 1, 2, 0}, {"CBUSH", "CBUSH", 1, -1, 2, 1, 2, 0},
    {"CSHEAR", "CSHEAR", 1, -1, 2, 1, 4, 0},   {"CROD", "CROD", 1, -1, 2, 1, 2, 0},
    {"CONROD", "CONROD", -1, -1, 1, 1, 2, 0},   {"CONM1", "CONM1", -1, -1, 1, 1, 1, 0},
    {"CONM2", "CONM2", -1, -1, 1, 1, 1, 0},    {"CTUBE", "CTUBE", 1, -1, 2, 1, 2, 0},
    {"CVISC", "CVISC", 1, -1, 2, 1, 2, 0},     {"CBEAM", "CBEAM", 1, -1, 2, 1, 2, 0},
    {"CBEND", "CBEND", 1, -1, 2, 1, 2, 0},     {"CGAP", "CGAP", 1, -1, 2, 1, 2, 0},
    {"CPENTA", "CPENTA", 1, -1, 2, 1, 15, 1},  {"CPENTCZ", "CPENTA", 1, -1, 2, 1, 15, 1},
    {"CTETRA", "CTETRA", 1, -1, 2, 1, 10, 1},  {"CHEXA", "CHEXA", 1, -1, 2, 1, 20, 1},
    {"CHEXCZ", "CHEXA", 1, -1, 2, 1, 20, 1},   {"CPYRAM", "CPYRAM", 1, -1, 2, 1, 13, 1},
    // (the pyramid card other solvers' decks write, with the same fields)
    {"CPYRA", "CPYRAM", 1, -1, 2, 1, 13, 1},
    {"PLOTEL", "PLOTEL", -1, -1, 1, 1, 2, 0},  {"PLOTEL3", "PLOTEL3", -1, -1, 1, 1, 3, 0},
    {"PLOTEL4", "PLOTEL4", -1, -1, 1, 1, 4, 0}, {"PLOTEL6", "PLOTEL6", -1, -1, 1, 1, 6, 0},
    {"PLOTEL8", "PLOTEL8", -1, -1, 1, 1, 8, 0},
};
// clang-format on

// The cards the first pass handles; the second passes them over silently.
constexpr const char* kNasReadFirstOnly[] = {
    "GRDSET", "GRID",    "SPOINT", "BAROR",  "BEAMOR", "CORD1R", "CORD1C", "CORD1S", "CORD2R",
    "CORD2C", "CORD2S",  "VUGSPE", "RBE1",   "RBE2",   "RBE3",   "RBAR",   "RROD",   "RJOINT",
    "RTRPLT", "RSPLINE", "BCPARA", "BCBODY", "BCPROP", "CHBDYG", "CHBDYP", "CONV",   "CFAST"};

// What the first pass does with a card.
enum class NasReadFirst {
  None,
  GRDSET,
  SPOINT,
  BAROR,
  BEAMOR,
  CORD,
  VUGSPE,
  CGAP,
  CHBDYE,
  CWELD,
  CFAST,
  CHBDYG,
  CHBDYP,
  CONV,
  BCPARA,
  BCBODY,
  BCPROP,
  Rigid,
  Element
};

struct NasReadHandler;

// Both passes' answer for a card name: every card of a deck is looked up
// once per pass, in one table built once, however many names it knows.
struct NasReadCard {
  NasReadFirst first = NasReadFirst::None;
  int code = 0;                           // rigid elements: the element code
  const NasReadLayout* layout = nullptr;  // element cards
  bool firstOnly = false;                 // the second pass passes it over silently
  const NasReadHandler* second = nullptr;
};

const NasReadCard* NasReadCardOf(const char* name);

// (the first two letters compared inline: every card of a deck is asked whether it starts
// a section or an included file, and almost none does, though many share a first letter
// with one of the words)
bool NasReadStarts(const char* line, const char* word)
{
  return line[0] == word[0] && line[1] == word[1] &&
         std::strncmp(line, word, std::strlen(word)) == 0;
}

// A run of cards that the second pass passes over silently (geometry and
// comments), seen by the first pass: the second goes from the run's first line
// straight on to the card after it instead of reading the run again. Only
// clean cards make a run, and it ends before a fresh line, so the second pass
// reads from there what it would have read. Runs shorter than
// kNasReadShortRun cards are read again: they save little, and so the runs
// kept stay a small fraction of the deck's cards.
struct NasReadRun {
  vdm_NASFilioPlace start;   // the first line of the run's first card
  vdm_NASFilioPlace resume;  // where the read stood before the line after it
  int cards = 0;
};
constexpr int kNasReadShortRun = 32;

// Element cards of one row, shape and orders that the first pass registers
// together (the run forms of the mesh store them a block at a time): linear
// elements, after the mid-edge nodes a card left blank were dropped, whose
// details go after them (vdm_NASFil_ElemDetailsLater). They are registered
// before anything else of the deck is read into the model, and before every
// progress report, so that nothing sees the model without them.
struct NasReadElemRun {
  int row = -1, kind = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  std::vector<int> eids, mids, pids, nodes;
  std::vector<vdm_NASFilElemDetail> details;
};
// GRID cards that the first pass defines together (the mesh takes their
// coordinates a block at a time): each of an id above every id defined or
// held before it, so that no earlier definition can win over it. top is that
// id and counts the nodes defined and held when it was noted (another count
// means nodes came another way: no card is held until a GRID notes it again).
struct NasReadNodeRun {
  std::vector<int> ids, cps, cds, pss, seids;
  std::vector<double> xyz;
  int top = INT_MIN, topcount = 0;
};

// The node order of an element card's list as the kit's (the node-order
// table of the deck's file type), looked up once for a run of cards of one
// shape and list length.
struct NasReadOrder {
  bool known = false, apply = false;
  int n = 0, shape = 0, variant = 0;
  int map[32] = {};
};

// What the held form of an element card is for one row and orders, found
// once: the node count of the card's orders; for a solid or shell of
// quadratic orders whether a list without any mid-edge node becomes the
// linear element of its corners (and their count), as the mesh definition
// compacts it; whether the orders as they stand are linear (and their node
// count).
struct NasReadShapeMemo {
  bool known = false;
  int row = -1, maxi = 0, maxj = 0;
  bool compact = false, bare = false, plain = false;
  int full = 0, corners = 0, plainn = 0;
};

// Cards held before they are registered: enough for the run forms' gain, and
// the buffers stay small.
constexpr size_t kNasReadElemRunCards = 1024;
constexpr size_t kNasReadNodeRunCards = 1024;

struct NasReadPass {
  vdm_NASFil* p;
  int section = 0;
  int bulkonly = 0;
  int turn = 0;
  int depth = 1;
  int carddepth = 1;  // the depth at which the current card started
  int nodestart = -1, elemstart = -1;
  char line[VDM_NASFILIO_LINE] = {};
  char name[VDM_NASFILIO_NAME] = {};
  // the answer for the last card name looked up: decks give their cards in
  // runs of one name (a name of up to 8 characters kept as one word)
  char lastname[VDM_NASFILIO_NAME] = {};
  uint64_t lastword = 0;
  bool lastshort = false;
  const NasReadCard* lastcard = nullptr;
  // the answer for the card just read (its name from ReadCard), and whether it is a GRID
  const NasReadCard* card = nullptr;
  bool grid = false;
  int pass = 1;
  // the runs the first pass found, in the order of the deck, and the next
  // one the second pass will meet
  std::vector<NasReadRun> runs;
  size_t nextrun = 0;
  // the run being found: its first card, the cards so far, and the longest
  // part of it that ends before a fresh line
  NasReadRun run, runend;
  int runcards = 0;
  bool runsfull = false;
  NasReadElemRun elems;
  NasReadOrder order;
  // element-like cards of no kind the reader knows, passed over: the first (its name, line
  // and file) and how many
  std::string unknownname;
  int unknowns = 0;
  // cards of points of no kind the reader knows (generated, boundary and axisymmetric grid
  // points): the first and how many, said when the deck is left without a model
  std::string unknowngridname;
  int unknowngrids = 0;
  // the aerodynamic model's cards seen in any section (a piece of a deck may hold them
  // alone, without the bulk data's start): the first few names
  std::string aeronames;
  int aeronamecount = 0;
  NasReadNodeRun nodes;
  NasReadShapeMemo shapes;
  // whether a deck out of order may be read again with its lines joined to their cards,
  // and whether it is to be
  bool mayjoin = true, again = false;
  // the part superelement sections (BEGIN SUPER = n), read as parts of the one model: the
  // first section met (its line as written, line and file) and how many
  char beginline[VDM_NASFILIO_LINE] = {};
  std::string supername;
  int supers = 0;
};

bool NasReadSameFile(const vdm_NASFilioPlace& a, const vdm_NASFilioPlace& b)
{
  return a.dev == b.dev && a.ino == b.ino;
}

void NasReadCloseRun(NasReadPass& s)
{
  if (s.runend.cards >= kNasReadShortRun && !s.runsfull) {
    try {
      s.runs.push_back(s.runend);
    } catch (const std::bad_alloc&) {
      // the second pass reads the rest of the deck again
      s.runsfull = true;
    }
  }
  s.runcards = 0;
  s.runend.cards = 0;
}

// The first pass's note of the card just read, whose first line was at start:
// silent when the second pass would pass it over silently and it is clean.
void NasReadNoteCard(NasReadPass& s, const vdm_NASFilioPlace& start, bool silent)
{
  vdm_NASFilio* r = s.p->reader;
  if (!silent || (s.runcards > 0 && !NasReadSameFile(start, s.run.start))) NasReadCloseRun(s);
  if (!silent) return;
  if (s.runcards == 0) s.run.start = start;
  s.runcards += 1;
  vdm_NASFilioPlace next, resume;
  const int kind = vdm_NASFilioLinePlace(r, &next);
  vdm_NASFilioReadPlace(r, &resume);
  if (kind != VDM_NASFILIO_LINE_FRESH || vdm_NASFilioAtEnd(r) ||
      !NasReadSameFile(resume, s.run.start))
    return;
  s.runend.start = s.run.start;
  s.runend.resume = resume;
  s.runend.cards = s.runcards;
}

// A name of up to 8 characters as one word, its bytes before the terminator (zero after
// them); false for a longer name. name has 9 bytes readable.
bool NasReadNameWord(const char* name, uint64_t* word)
{
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");
  static_assert(VDM_NASFILIO_NAME > 8, "a name buffer holds a word and a terminator");
  uint64_t w;
  std::memcpy(&w, name, 8);
  // exact for the first zero byte, which is all that counts here
  const uint64_t zeros = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
  if (!zeros) {
    *word = w;
    return name[8] == '\0';
  }
  const int n = __builtin_ctzll(zeros) / 8;
  *word = n ? w & (~0ull >> (64 - 8 * n)) : 0;
  return true;
}

constexpr uint64_t kNasReadGridWord = 'G' | 'R' << 8 | 'I' << 16 | uint64_t('D') << 24;

bool NasReadIsGrid(const char* name)
{
  uint64_t word = 0;
  return NasReadNameWord(name, &word) && word == kNasReadGridWord;
}

const NasReadCard* NasReadCardOfPass(NasReadPass& s)
{
  uint64_t word = 0;
  const bool fits = NasReadNameWord(s.name, &word);
  if (fits) {
    if (s.lastshort && word == s.lastword) return s.lastcard;
  } else if (s.lastname[0] && std::strcmp(s.name, s.lastname) == 0) {
    return s.lastcard;
  }
  s.lastcard = NasReadCardOf(s.name);
  s.lastshort = fits;
  s.lastword = word;
  static_assert(sizeof s.lastname == sizeof s.name, "a card name fits the memo");
  std::memcpy(s.lastname, s.name, sizeof s.name);
  s.lastname[sizeof s.lastname - 1] = '\0';
  return s.lastcard;
}

vdm_NASFilio* NasReadReader(NasReadPass& s)
{
  return s.p->reader;
}

int NasReadInt(NasReadPass& s, int field)
{
  return vdm_NASFilioFieldInt(NasReadReader(s), field);
}

int NasReadId(NasReadPass& s, int field)
{
  return vdm_NASFil_FieldId(s.p, s.name, field);
}

bool NasReadBlank(NasReadPass& s, int field)
{
  return vdm_NASFilioFieldBlank(NasReadReader(s), field) != 0;
}

int NasReadNodeIndex(vdm_NASFil* p, int uid)
{
  int index = 0;
  if (p->frame.numnode > 0) vis_ConnectNodeIndex(p->connect, uid, &index);
  return index;
}

void NasReadAddNode(vdm_NASFil* p, int kind, int uid, int cp, const double xyz[3], int cd, int ps,
                    int seid)
{
  const int index = p->frame.numnode + 1;
  vdm_NASFil_DefNode(p->connect, index, kind, uid, cp, xyz, cd, ps, seid);
  p->frame.numnode = index;
}

void NasReadGRDSET(NasReadPass& s)
{
  vdm_NASFil* p = s.p;
  p->grdset = 1;
  p->grdcp = NasReadInt(s, 1);
  p->grdcd = NasReadInt(s, 5);
  p->grdps = NasReadInt(s, 6);
}

// The held GRID cards defined as vdm_NASFil_DefNode would have defined them
// card by card.
void NasReadFlushNodes(NasReadPass& s)
{
  NasReadNodeRun& n = s.nodes;
  const int count = int(n.ids.size());
  if (count == 0) return;
  vdm_NASFil* p = s.p;
  vis_Connect* connect = p->connect;
  const int first = p->frame.numnode + 1;
  vis_connect::SetCoordsRun(connect, first, count, n.xyz.data());
  for (int k = 0; k < count; ++k) {
    const size_t at = size_t(k);
    vdm_NASFil_SetNodeIds(connect, first + k, n.ids[at], n.cps[at], n.cds[at], n.pss[at],
                          n.seids[at]);
  }
  p->frame.numnode = first + count - 1;
  n.ids.clear();
  n.cps.clear();
  n.cds.clear();
  n.pss.clear();
  n.seids.clear();
  n.xyz.clear();
}

void NasReadFlushElems(NasReadPass& s);

// The held cards of both kinds registered.
void NasReadFlushHeld(NasReadPass& s)
{
  NasReadFlushNodes(s);
  NasReadFlushElems(s);
}

// A GRID card held for a run: false for one defined on its own.
bool NasReadHoldNode(NasReadPass& s, int id, int cp, const double xyz[3], int cd, int ps, int seid)
{
  NasReadNodeRun& n = s.nodes;
  const int64_t defined = int64_t(s.p->frame.numnode) + int64_t(n.ids.size());
  if (n.topcount != defined || id <= n.top) return false;
  try {
    if (n.ids.empty()) {
      n.ids.reserve(kNasReadNodeRunCards);
      n.cps.reserve(kNasReadNodeRunCards);
      n.cds.reserve(kNasReadNodeRunCards);
      n.pss.reserve(kNasReadNodeRunCards);
      n.seids.reserve(kNasReadNodeRunCards);
      n.xyz.reserve(3 * kNasReadNodeRunCards);
    }
    n.ids.push_back(id);
    n.cps.push_back(cp);
    n.cds.push_back(cd);
    n.pss.push_back(ps);
    n.seids.push_back(seid);
    n.xyz.insert(n.xyz.end(), xyz, xyz + 3);
  } catch (const std::bad_alloc&) {
    vdm_LibFrameFail(&s.p->frame, kNasReadFn, SYS_ERROR_MEMORY, "");
    return true;
  }
  n.top = id;
  n.topcount += 1;
  if (n.ids.size() >= kNasReadNodeRunCards) NasReadFlushNodes(s);
  return true;
}

void NasReadGRID(NasReadPass& s)
{
  vdm_NASFil* p = s.p;
  const int id = NasReadId(s, 0);
  if (s.p->frame.ierr) return;
  const int cp = (p->grdset && NasReadBlank(s, 1)) ? p->grdcp : NasReadInt(s, 1);
  double xyz[3];
  vdm_NASFilioFieldReal3(p->reader, 2, xyz);
  int last[3];  // CD, PS, SEID
  vdm_NASFilioFieldIntStep(p->reader, 5, 1, 3, last);
  // a blank CD field is the basic system (-1 would keep none)
  const int cd = (p->grdset && NasReadBlank(s, 5)) ? p->grdcd : last[0];
  const int ps = (p->grdset && NasReadBlank(s, 6)) ? p->grdps : last[1];
  const int seid = last[2];
  if (ps && !p->pscase) p->pscase = vis_RCaseBegin();
  if (NasReadHoldNode(s, id, cp, xyz, cd, ps, seid)) return;
  NasReadFlushNodes(s);
  if (NasReadNodeIndex(p, id)) return;  // the first definition wins
  NasReadNodeRun& n = s.nodes;
  const bool noted = n.topcount == p->frame.numnode;
  NasReadAddNode(p, 1, id, cp, xyz, cd, ps, seid);
  if (noted) {
    n.top = id > n.top ? id : n.top;
    n.topcount = p->frame.numnode;
  }
}

void NasReadScalarPoint(vdm_NASFil* p, int id)
{
  if (NasReadNodeIndex(p, id)) return;
  const double origin[3] = {0.0, 0.0, 0.0};
  NasReadAddNode(p, 2, id, 0, origin, -1, 0, 0);
}

void NasReadSPOINT(NasReadPass& s)
{
  vdm_NASFil* p = s.p;
  p->havespoint = 1;
  if (std::strstr(vdm_NASFilioFieldText(p->reader, 1), "THRU")) {
    const int first = NasReadInt(s, 0), last = NasReadInt(s, 2);
    if (!vdm_NASFil_ThruRange(p, "SPOINT", 0, first, last)) return;
    for (int id = first;; ++id) {
      NasReadScalarPoint(p, id);
      if (id == last) break;
    }
    return;
  }
  for (int f = 0; f < 8 && !NasReadBlank(s, f) && !p->frame.ierr; ++f) {
    const int id = NasReadId(s, f);
    if (!p->frame.ierr) NasReadScalarPoint(p, id);
  }
}

// What a layout's card name decides, looked up once for all layouts: the element table
// row it registers under (decks name every row by its card, whatever the dialect of its
// records) and its kind for the property id and the details.
struct NasReadLayoutFacts {
  int row;
  int kind;
  int later;  // vdm_NASFil_ElemDetailsLater of the two
};

const NasReadLayoutFacts& NasReadFactsOf(const NasReadLayout& l)
{
  constexpr size_t kCount = std::size(kNasReadLayouts);
  static const std::array<NasReadLayoutFacts, kCount> facts = [] {
    std::array<NasReadLayoutFacts, kCount> found{};
    for (size_t k = 0; k < kCount; ++k) {
      const NasReadLayout& at = kNasReadLayouts[k];
      found[k].row = vdm_NASElemTableFind(at.row, 0);
      if (found[k].row < 0) found[k].row = vdm_NASElemTableFind(at.row, 7);
      found[k].kind = vdm_NASFil_ElemKind(at.card);
      found[k].later = vdm_NASFil_ElemDetailsLater(found[k].kind, found[k].row);
    }
    return found;
  }();
  return facts[size_t(&l - kNasReadLayouts)];
}

// The held element cards registered as AddElem and ElemDetailsOfKind would
// have registered them card by card.
void NasReadFlushElems(NasReadPass& s)
{
  NasReadElemRun& e = s.elems;
  const int count = int(e.eids.size());
  if (count == 0) return;
  vdm_NASFil* p = s.p;
  const int first =
      vdm_NASFil_AddElemRun(p, e.row, count, e.eids.data(), e.mids.data(), e.pids.data(), e.shape,
                            e.maxi, e.maxj, e.maxk, e.nodes.data());
  if (first) {
    const int type = vdm_NASElemTableRow(e.row)->kittype;
    for (size_t k = 0; k < e.details.size(); ++k)
      vdm_NASFil_ElemDetailsGive(p, e.kind, first + int(k), type, &e.details[k]);
  }
  e.eids.clear();
  e.mids.clear();
  e.pids.clear();
  e.nodes.clear();
  e.details.clear();
}

// An element card held for a run: true when it was (or its failure was
// reported), false for a card registered on its own. Scalar elements, whose
// ends decide their shape, and the id-less boundary surfaces are not held.
bool NasReadHoldElement(NasReadPass& s, const NasReadLayoutFacts& facts, const vdm_NASElemRow* r,
                        int row, int eid, int mid, int pid, int maxi, int maxj, const int* nodes)
{
  const int later = facts.later;
  if (r->kittype == 9 || r->kittype == 13 || r->kittype == 14 || !later) return false;
  const int shape = r->shape, maxk = r->maxk;
  NasReadShapeMemo& m = s.shapes;
  if (!m.known || m.row != row || m.maxi != maxi || m.maxj != maxj) {
    m = NasReadShapeMemo{};
    m.known = true;
    m.row = row, m.maxi = maxi, m.maxj = maxj;
    m.compact = (r->kittype == 1 || r->kittype == 2) && maxi == 3 && (maxj & 0xffff) == 0;
    if (m.compact) {
      vis_ShapeNumNode(shape, maxi, maxj, maxk, &m.full);
      if (m.full > 0 && m.full <= 32) {
        // a list of no node at all through the compaction gives what every list
        // without mid-edge nodes becomes
        int probe[32] = {};
        int n = m.full, pi = maxi, pj = maxj;
        vis_ShapeSerCompact(shape, &n, &pi, &pj, probe);
        int linear = 0;
        if (vis_shape::LinearCornersOnly(shape, pi, pj, maxk))
          vis_ShapeNumNode(shape, pi, pj, maxk, &linear);
        m.bare = pi == 2 && pj == maxj && n > 0 && n <= m.full && linear == n;
        m.corners = n;
      }
    } else {
      m.plain = vis_shape::LinearCornersOnly(shape, maxi, maxj, maxk);
      if (m.plain) vis_ShapeNumNode(shape, maxi, maxj, maxk, &m.plainn);
      m.plain = m.plain && m.plainn > 0 && m.plainn <= 32;
    }
  }
  // the list as held: the card's own, or its compacted copy
  const int* held = nodes;
  int list[32];
  int n = 0;
  if (m.compact) {
    // the list the mesh definition makes of a solid or shell without its
    // mid-edge nodes
    if (m.full <= 0 || m.full > 32) return false;
    // (tested without a branch per node: most decks give every mid-edge field or none)
    int given = 0;
    for (int k = m.corners; k < m.full; ++k) given |= nodes[k] > 0;
    if (m.bare && !given) {
      maxi = 2;
      n = m.corners;
    } else {
      std::memcpy(list, nodes, sizeof list);
      held = list;
      n = m.full;
      vis_ShapeSerCompact(shape, &n, &maxi, &maxj, list);
      if (!vis_shape::LinearCornersOnly(shape, maxi, maxj, maxk)) return false;
      vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
      if (n <= 0 || n > 32) return false;
    }
  } else {
    if (!m.plain) return false;
    n = m.plainn;
  }
  NasReadElemRun& e = s.elems;
  if (!e.eids.empty() && (e.row != row || e.kind != facts.kind || e.shape != shape ||
                          e.maxi != maxi || e.maxj != maxj || e.maxk != maxk)) {
    NasReadFlushElems(s);
    if (s.p->frame.ierr) return true;
  }
  const bool details = later == 2;
  vdm_NASFilElemDetail d{};
  if (details) vdm_NASFil_ElemDetailsTake(s.p, facts.kind, &d);
  try {
    if (e.eids.empty()) {
      e.row = row, e.kind = facts.kind, e.shape = shape;
      e.maxi = maxi, e.maxj = maxj, e.maxk = maxk, e.n = n;
      e.eids.reserve(kNasReadElemRunCards);
      e.mids.reserve(kNasReadElemRunCards);
      e.pids.reserve(kNasReadElemRunCards);
      e.nodes.reserve(kNasReadElemRunCards * size_t(n));
    }
    e.eids.push_back(eid);
    e.mids.push_back(mid);
    e.pids.push_back(pid);
    e.nodes.insert(e.nodes.end(), held, held + n);
    if (details) e.details.push_back(d);
  } catch (const std::bad_alloc&) {
    vdm_LibFrameFail(&s.p->frame, kNasReadFn, SYS_ERROR_MEMORY, "");
    return true;
  }
  if (e.eids.size() >= kNasReadElemRunCards) NasReadFlushElems(s);
  return true;
}

// vdm_ConnOrderPermute of the list with the table looked up once.
void NasReadPermute(NasReadPass& s, int n, int shape, int variant, int* nodes)
{
  NasReadOrder& o = s.order;
  if (!o.known || o.n != n || o.shape != shape || o.variant != variant) {
    o.known = true;
    o.n = n, o.shape = shape, o.variant = variant;
    o.apply = shape != 0 && n >= 1 && n <= int(std::size(o.map)) &&
              vdm_ConnOrderGetMap(s.p->frame.connorder, n, shape, variant, o.map) == 0;
    bool identity = true;
    for (int i = 0; o.apply && i < n; ++i) {
      if (o.map[i] < 0 || o.map[i] >= n) o.apply = false;  // would read beyond the list
      identity = identity && o.map[i] == i;
    }
    if (identity) o.apply = false;
  }
  if (!o.apply) return;
  int scratch[std::size(o.map)];
  for (int i = 0; i < n; ++i) scratch[i] = nodes[o.map[i]];
  std::memcpy(nodes, scratch, sizeof(int) * size_t(n));
}

void NasReadElement(NasReadPass& s, const NasReadLayout& l)
{
  vdm_NASFil* p = s.p;
  const NasReadLayoutFacts& facts = NasReadFactsOf(l);
  const int row = facts.row;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  if (!r) return;
  // the card's node fields, then zeros up to the longest list (what reads the list past
  // the card's fields reads no node)
  int nodes[32];
  static_assert(std::size(nodes) >= 20, "the longest card list fits");
  vdm_NASFilioFieldIntStep(p->reader, l.first, l.step, l.count, nodes);
  std::memset(nodes + l.count, 0, sizeof(int) * (std::size(nodes) - size_t(l.count)));
  // a saturated value is an id beyond the 32-bit range, or the largest one: INT_MAX and
  // INT_MIN are the two values that the shift by INT_MAX + 2 wraps to 0 and 1 (one test of
  // the whole list, zeros included, of a fixed length the compiler can test a vector at a
  // time, as almost every card has none)
  unsigned saturated = 0;
  for (const int node : nodes) saturated |= unsigned(node) + 0x80000001u <= 1u ? 1u : 0u;
  for (int k = 0; saturated && k < l.count; ++k)
    if (nodes[k] == INT_MAX || nodes[k] == INT_MIN) nodes[k] = NasReadId(s, l.first + k * l.step);
  const int eid = NasReadId(s, 0);
  if (p->frame.ierr) return;
  const int pid = l.pid >= 0 ? vdm_NASFil_ElemPidOfKind(p, facts.kind, eid) : 0;
  const int mid = l.mid >= 0 ? NasReadInt(s, l.mid) : 0;
  int maxi = r->maxi, maxj = r->maxj, variant = l.variant;
  if (l.count == 9) {
    // CQUAD, CQUADX: the orders from the number of nodes given
    int given = 0;
    for (int k = 0; k < 9; ++k) given += nodes[k] != 0;
    maxi = given >= 8 ? 3 : 2;
    maxj = given == 9 ? 3 : 0;
    variant = given == 9 ? 2 : 0;
  }
  if (variant) NasReadPermute(s, l.count, r->shape, variant, nodes);
  if (NasReadHoldElement(s, facts, r, row, eid, mid, pid, maxi, maxj, nodes)) return;
  NasReadFlushHeld(s);
  if (p->frame.ierr) return;
  const int index = vdm_NASFil_AddElem(p, row, eid, mid, pid, r->shape, maxi, maxj, r->maxk, nodes);
  if (!index) return;
  if (r->kittype == 9 || r->kittype == 13) p->numscalar += 1;
  if (r->twod) {
    p->dimension = 2;
    p->twodtype = r->twod;
  }
  vdm_NASFil_ElemDetailsOfKind(p, facts.kind, l.card, index);
}

// The card line of a system, for a refusal of it once the systems resolve.
void NasReadCordLine(NasReadPass& s, int cid)
{
  vdm_NASFil* p = s.p;
  int line = 0;
  vdm_NASFilioGetParami(p->reader, 2, &line);
  const int n = ++p->numcord;
  vis_IdTranSetId(p->cordids, n, cid);
  vis_IdTranSetId(p->cordlines, n, line);
}

// CORD1R, CORD1C, CORD1S: one system by three grid points, a second one in
// fields 4 to 7; CORD2R, CORD2C, CORD2S: by three points in system RID.
void NasReadCORD(NasReadPass& s)
{
  vdm_NASFil* p = s.p;
  const char kind = s.name[5];
  const int type = kind == 'C' ? 2 : kind == 'S' ? 4 : 1;
  int code = 0;
  if (s.name[4] == '1') {
    for (int at = 0; at <= 4 && !code; at += 4) {
      const int cid = NasReadInt(s, at);
      const int g1 = NasReadInt(s, at + 1), g2 = NasReadInt(s, at + 2), g3 = NasReadInt(s, at + 3);
      // a second system is defined only with all three of its grids
      if (cid <= 0 || (at == 4 && (!g1 || !g2 || !g3))) continue;
      code = vdm_NASFil_DefCoordSysNodes(p->csys, cid, type, g1, g2, g3);
      if (!code) NasReadCordLine(s, cid);
    }
  } else {
    double a[3], b[3], c[3];
    vdm_NASFilioFieldReal3(p->reader, 2, a);
    vdm_NASFilioFieldReal3(p->reader, 5, b);
    vdm_NASFilioFieldReal3(p->reader, 8, c);
    code = vdm_NASFil_DefCoordSysPoints(p->csys, NasReadInt(s, 0), type, a, b, c, NasReadInt(s, 1));
    if (!code) NasReadCordLine(s, NasReadInt(s, 0));
  }
  if (code) vdm_LibFrameFail(&p->frame, kNasReadFn, code, "Coordinate system");
}

void NasReadRigid(vdm_NASFil* p, int code)
{
  if (code == 46) return vdm_NASFil_ssRTRPLT(p);
  if (code == 43) return vdm_NASFil_ssRSPLINE(p);
  return code <= 42 ? vdm_NASFil_ssRBE(p, code) : vdm_NASFil_ssRBAR(p, code);
}

void NasReadFirstCard(NasReadPass& s)
{
  // the grids first: most of a deck's cards
  if (s.grid) return NasReadGRID(s);
  const NasReadCard* c = s.card;
  if (!c) return;
  vdm_NASFil* p = s.p;
  switch (c->first) {
    case NasReadFirst::None:
      return;
    case NasReadFirst::GRDSET:
      return NasReadGRDSET(s);
    case NasReadFirst::SPOINT:
      return NasReadSPOINT(s);
    case NasReadFirst::BAROR:
      return vdm_NASFil_ssBAROR(p);
    case NasReadFirst::BEAMOR:
      return vdm_NASFil_ssBEAMOR(p);
    case NasReadFirst::CORD:
      return NasReadCORD(s);
    case NasReadFirst::VUGSPE:
      return vdm_NASFil_ssVUGSPE(p);
    case NasReadFirst::CGAP:
      if (p->nsurfmasters > 0) return vdm_NASFil_ssCGAPNODSRF(p);
      return NasReadElement(s, *c->layout);
    case NasReadFirst::CHBDYE:
      return vdm_NASFil_ssCHBDYE(p, 1);
    case NasReadFirst::CWELD:
      return vdm_NASFil_ssCWELD(p, 1);
    case NasReadFirst::CFAST:
      return vdm_NASFil_ssCFAST(p);
    case NasReadFirst::CHBDYG:
      return vdm_NASFil_ssCHBDYG(p);
    case NasReadFirst::CHBDYP:
      return vdm_NASFil_ssCHBDYP(p);
    case NasReadFirst::CONV:
      return vdm_NASFil_ssCONV(p);
    case NasReadFirst::BCPARA:
      return vdm_NASFil_ssBCPARA(p);
    case NasReadFirst::BCBODY:
      return vdm_NASFil_ssBCBODY(p);
    case NasReadFirst::BCPROP:
      return vdm_NASFil_ssBCPROP(p);
    case NasReadFirst::Rigid:
      return NasReadRigid(p, c->code);
    case NasReadFirst::Element:
      return NasReadElement(s, *c->layout);
  }
}

// A node or element set of the entities an included file added.
void NasReadIncludeSet(vdm_NASFil* p, int start, int count, vsy_HashTable* table, int* number)
{
  vis_IdTran* set = vis_IdTranBegin();
  if (!set) return vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_MEMORY, "");
  vis_IdTranDef(set, count - start);
  for (int i = start + 1; i <= count; ++i) vis_IdTranSetId(set, i - start, i);
  char name[81];
  vsy_CFormatString(name, sizeof name, "%s", p->incname);
  vis_IdTranSetName(set, name);
  vis_IdTranSetInternal(set, 1);
  vis_IdTranSetIndexed(set, 1);
  *number += 1;
  vsy_HashTableInsert(table, *number, set);
}

// The sets of an included file are made once a card starts at another
// depth, so the file's last card belongs to them; at the end of the deck
// (final) whatever is pending.
void NasReadIncludeBookkeeping(NasReadPass& s, bool final)
{
  vdm_NASFil* p = s.p;
  if (!final && s.carddepth == s.depth) return;
  NasReadFlushHeld(s);
  s.depth = s.carddepth;
  if (s.nodestart >= 0 && p->frame.numnode > s.nodestart) {
    NasReadIncludeSet(p, s.nodestart, p->frame.numnode, p->nodesets, &p->numnodeset);
    s.nodestart = -1;
  }
  if (s.elemstart >= 0 && p->frame.numelem > s.elemstart) {
    NasReadIncludeSet(p, s.elemstart, p->frame.numelem, p->elemsets, &p->numelemset);
    s.elemstart = -1;
  }
}

// The progress text of turn number `turn`; true when the monitor asked to stop.
bool NasReadReport(NasReadPass& s, int pass, int turn)
{
  if (pass == 1) NasReadFlushHeld(s);
  char text[VDM_LIBFRAME_TEXT];
  vsy_CFormatString(text, sizeof text, "pass %d line number %d", pass, turn);
  vdm_LibFrameSetText(&s.p->frame, text);
  if (!vdm_NASFil_Monitor(s.p)) return false;
  s.p->aborted = 1;
  return true;
}

// Progress every 1000 turns; true when the monitor asked to stop.
bool NasReadProgress(NasReadPass& s, int pass)
{
  if (s.turn++ % 1000 != 0) return false;
  return NasReadReport(s, pass, s.turn);
}

// The second pass at the first card of the next run the first pass found:
// the run is passed over, its cards counted as turns with the progress each
// thousandth of them would have reported. True when the monitor asked to stop.
bool NasReadSkipRun(NasReadPass& s)
{
  if (s.section != 2 || s.nextrun >= s.runs.size()) return false;
  vdm_NASFilio* r = s.p->reader;
  if (vdm_NASFilioAtEnd(r)) return false;
  vdm_NASFilioPlace here;
  if (vdm_NASFilioLinePlace(r, &here) == VDM_NASFILIO_LINE_USED) return false;
  const NasReadRun& run = s.runs[s.nextrun];
  if (!NasReadSameFile(here, run.start) || here.offset != run.start.offset) return false;
  s.nextrun += 1;
  if (!vdm_NASFilioSkipTo(r, &run.resume)) return false;
  const int from = s.turn;
  s.turn += run.cards;
  for (int at = (from + 999) / 1000 * 1000; at < s.turn; at += 1000)
    if (NasReadReport(s, 2, at + 1)) return true;
  return false;
}

// True for a card of the bulk data whose fields this pass does not read: the
// first pass reads the grids and the cards with a first-pass handler, the
// second pass passes over the cards only the first pass reads.
// *card is the answer for the card's name (none for an INCLUDE statement).
bool NasReadFieldsUnread(NasReadPass& s, const NasReadCard** card)
{
  vdm_NASFilio* r = NasReadReader(s);
  *card = nullptr;
  if (vdm_NASFilioIsInclude(r)) return false;
  // the name ReadCard makes the card's command
  vdm_NASFilioGetName(r, s.name);
  const NasReadCard* c = *card = NasReadCardOfPass(s);
  if (s.pass == 2) return c && c->firstOnly;
  if (NasReadIsGrid(s.name)) return false;
  return !c || c->first == NasReadFirst::None;
}

// The BEGIN line of the bulk data, with or without the words after it.
bool NasReadBegin(const char* line)
{
  return NasReadStarts(line, "BEGIN") && (line[5] == '\0' || line[5] == ' ' || line[5] == '\t');
}

enum class NasReadTurn { Next, End };

// Reads one control line or one card; End at the end of input.
NasReadTurn NasReadNext(NasReadPass& s, bool* handle)
{
  vdm_NASFilio* r = NasReadReader(s);
  *handle = false;
  if (s.section < 2) {
    vdm_NASFilioReadCommand(r);
    if (vdm_NASFilioAtEnd(r)) return NasReadTurn::End;
    vdm_NASFilioGetLine(r, s.line);
    vdm_NASFilioGetCommand(r, s.name);
    *handle = s.line[0] && !vdm_NASFilioIsComment(r);
    return NasReadTurn::Next;
  }
  if (vdm_NASFilioAtEnd(r)) return NasReadTurn::End;
  vdm_NASFilioClearFields(r);
  vdm_NASFilioPlace start{};
  const bool clean = s.pass == 1 && vdm_NASFilioLinePlace(r, &start) != VDM_NASFILIO_LINE_USED;
  if (vdm_NASFilioIsComment(r)) {
    vdm_NASFilioReadCard(r);
    if (s.pass == 1) NasReadNoteCard(s, start, clean && vdm_NASFilioCardClean(r));
    return NasReadTurn::Next;
  }
  // (a card's line is asked only whether it starts a statement)
  vdm_NASFilioGetLineStart(r, s.line);
  // a BEGIN line's words reach past the start the statement tests look at
  if (NasReadBegin(s.line)) vdm_NASFilioGetLine(r, s.beginline);
  vdm_NASFilioGetDepth(r, &s.carddepth);
  const NasReadCard* named = nullptr;
  const bool unread = NasReadFieldsUnread(s, &named);
  // what the second pass passes over: a card of the first pass alone that
  // no statement test of the passes takes for a statement
  bool silent = false;
  if (s.pass == 1 && clean && !vdm_NASFilioIsInclude(r) && !NasReadStarts(s.line, "INCLUDE") &&
      !NasReadStarts(s.line, "CEND") && !NasReadStarts(s.line, "BEGIN")) {
    silent = named && named->firstOnly;
  }
  if (unread)
    vdm_NASFilioSkipCard(r);
  else
    vdm_NASFilioReadCard(r);
  vdm_NASFilioGetCommand(r, s.name);
  s.card = NasReadCardOfPass(s);
  s.grid = NasReadIsGrid(s.name);
  if (s.pass == 1) NasReadNoteCard(s, start, silent && vdm_NASFilioCardClean(r));
  *handle = true;
  return NasReadTurn::Next;
}

// A repeat count that would make more cards than any deck holds.
bool NasReadRepeatRefused(NasReadPass& s)
{
  int pending = 0;
  vdm_NASFilioGetParami(NasReadReader(s), 5, &pending);
  if (pending <= kNasReadMaxRepeat) return false;
  vdm_LibFrameFailInt(&s.p->frame, kNasReadFn, SYS_ERROR_FORMAT, "Repeat count above %d",
                      kNasReadMaxRepeat);
  return true;
}

void NasReadInclude(NasReadPass& s)
{
  vdm_NASFil_ssINCLUDE(s.p, s.section);
  // a statement in the control sections reads nothing ahead: the included
  // file's first line is the next control line
  if (s.section != 2) return;
  vdm_NASFilioClearFields(NasReadReader(s));
  vdm_NASFilioReadLine(NasReadReader(s));
}

// The place of the line the reader stands on (the first of the card just read), for a
// refusal or a warning: ", line= N, filename= F".
std::string NasReadAt(NasReadPass& s, int line, const char* path)
{
  return ", line= " + std::to_string(line) + ", filename= " + (path[0] ? path : s.p->filename);
}

// A BEGIN line that opens a part superelement section: the word SUPER after BEGIN (BEGIN
// SUPER = n, BEGIN SUPER n, BEGIN BULK SUPER = n), in either case.
bool NasReadSuperBegin(const char* line)
{
  for (const char* c = line + 5; *c; ++c)
    if (std::toupper(static_cast<unsigned char>(c[0])) == 'S' && std::strlen(c) >= 5) {
      char word[6] = {};
      for (int k = 0; k < 5; ++k) word[k] = char(std::toupper(static_cast<unsigned char>(c[k])));
      if (std::strcmp(word, "SUPER") == 0) return true;
    }
  return false;
}

// The BEGIN line as the deck writes it, its blanks run together.
std::string NasReadBeginWords(const char* line)
{
  std::string words;
  for (const char* c = line; *c; ++c) {
    const bool blank = *c == ' ' || *c == '\t';
    if (blank && (words.empty() || words.back() == ' ')) continue;
    words += blank ? ' ' : *c;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// CEND starts the case control, BEGIN the bulk data (its first line read
// ahead); true when the line was one of them. A BEGIN among the bulk data's cards was read as
// a card, which read the line after it ahead already. A part superelement section's cards
// (BEGIN SUPER = n) join the model: their grids and elements are shown beside the main
// bulk data's, as the solver's results give them, and the deck says so.
bool NasReadSectionLine(NasReadPass& s)
{
  if (NasReadStarts(s.line, "CEND")) {
    s.section = 1;
    return true;
  }
  if (!NasReadBegin(s.line)) return false;
  const bool inbulk = s.section == 2;
  const char* words = inbulk ? s.beginline : s.line;
  s.section = 2;
  if (NasReadSuperBegin(words) && s.pass == 1 && s.supers++ == 0) {
    char path[VDM_NASFIL_PATH];
    vdm_NASFilioCardPath(s.p->reader, path);
    const int line = inbulk ? vdm_NASFilioFieldLine(s.p->reader, 0) : 0;
    s.supername = NasReadBeginWords(words) + (line > 0 ? NasReadAt(s, line, path) : std::string());
  }
  if (inbulk) return true;
  vdm_NASFilioClearFields(NasReadReader(s));
  vdm_NASFilioReadLine(NasReadReader(s));
  return true;
}

// A card the first pass reads as an element (its statement tests aside).
bool NasReadElementCard(NasReadPass& s)
{
  return s.card && s.card->first == NasReadFirst::Element;
}

// A line that holds a NUL byte: the deck is damaged there, whatever the line is (the
// byte would end the line's text where the line goes on). The first pass reads every line.
bool NasReadNulRefused(vdm_NASFil* p)
{
  char path[VDM_NASFIL_PATH];
  const int line = vdm_NASFilioNulLine(p->reader, path);
  if (!line) return false;
  const std::string message = "Zero byte in a line of text, line= " + std::to_string(line) +
                              ", filename= " + (path[0] ? path : p->filename);
  vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_FORMAT, message.c_str());
  return true;
}

// A card of no kind the reader knows is passed over, but a name with a blank between its
// characters ("CTETRA 9") is no card's name: it is a card whose name field the line's
// damage ran into, and passing it over would drop the card unsaid.
bool NasReadNameRefused(NasReadPass& s)
{
  const char* name = s.name;
  if (!((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return false;
  const char* blank = std::strchr(name, ' ');
  if (!blank || blank[std::strspn(blank, " ")] == '\0') return false;
  vdm_NASFil* p = s.p;
  char path[VDM_NASFIL_PATH];
  vdm_NASFilioCardPath(p->reader, path);
  const std::string message = std::string("Not a card name, ") + name +
                              ", line= " + std::to_string(vdm_NASFilioFieldLine(p->reader, 0)) +
                              ", filename= " + (path[0] ? path : p->filename);
  vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_FORMAT, message.c_str());
  return true;
}

// The connection cards that make no element: their names begin as an element card's do.
constexpr const char* kNasReadNoElementCards[] = {
    "CSUPEXT", "CSUPER", "CSET",   "CSET1",   "CORD3G", "CORD3R", "CYAX",   "CYJOIN",
    "CYSUP",   "CAERO1", "CAERO2", "CAERO3",  "CAERO4", "CAERO5", "CBARAO", "CLOAD",
    "CMETHOD", "CONCT",  "CONCT1", "CONTRLT", "CREEP",  "CSSCHD", "CEND"};

// Whether a card of no kind the reader knows would have made an element: a name that is an
// element card's with digits after it ("CHEXA999", "CTRIA399": the longest name of an
// element card its name begins with), a card whose name field ran into its id, or another
// connection card that no row of the reader holds ("CBOGUS"; a converter's own names, such
// as "CTETRA_" and "CHEXA_" for its quadratic solids, whose node lists are its own too).
bool NasReadDropsElement(const std::string& name)
{
  for (size_t stem = name.size() - 1; stem >= 4 && stem < name.size(); --stem) {
    if (name.find_first_not_of("0123456789", stem) != std::string::npos) break;
    const NasReadCard* known = NasReadCardOf(name.substr(0, stem).c_str());
    std::string row = name.substr(0, stem);
    row.resize(8, ' ');
    if ((known && known->layout) || vdm_NASElemTableFind(row.c_str(), 0) >= 0) return true;
  }
  if (name.size() < 2 || name[0] != 'C' || name[1] < 'A' || name[1] > 'Z' ||
      name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
    return false;
  for (const char* other : kNasReadNoElementCards)
    if (name == other) return false;
  return true;
}

// A card of no kind the reader knows that would have made an element is passed over, but
// the open says so (once, naming the first, with its own first line, and how many).
void NasReadNoteUnknown(NasReadPass& s)
{
  const std::string name = s.name;
  for (const char* points : {"GRIDB", "GRIDF", "GRIDG", "GRIDS", "RINGAX", "RINGFL", "POINTAX"})
    if (name == points && s.unknowngrids++ == 0) {
      char path[VDM_NASFIL_PATH];
      vdm_NASFilioCardPath(s.p->reader, path);
      s.unknowngridname = name +
                          ", line= " + std::to_string(vdm_NASFilioFieldLine(s.p->reader, 0)) +
                          ", filename= " + (path[0] ? path : s.p->filename);
    }
  if (!NasReadDropsElement(name)) return;
  if (s.unknowns++ == 0) {
    char path[VDM_NASFIL_PATH];
    vdm_NASFilioCardPath(s.p->reader, path);
    s.unknownname = name + ", line= " + std::to_string(vdm_NASFilioFieldLine(s.p->reader, 0)) +
                    ", filename= " + (path[0] ? path : s.p->filename);
  }
}

// A continuation line that no card takes (it begins the bulk data or an included file, or
// follows a statement): passing it over would drop what it holds.
bool NasReadOrphanRefused(NasReadPass& s)
{
  const char* name = s.name;
  while (*name == ' ') ++name;
  if (*name && *name != '+' && *name != '*') return false;
  vdm_NASFil* p = s.p;
  char path[VDM_NASFIL_PATH];
  vdm_NASFilioCardPath(p->reader, path);
  const std::string message = std::string("Continuation line that no card takes") +
                              (*name ? std::string(", ") + s.name : std::string()) +
                              NasReadAt(s, vdm_NASFilioFieldLine(p->reader, 0), path);
  vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_FORMAT, message.c_str());
  return true;
}

// A continuation line that went on the card before it by position under the marker of
// another card, which no line after it continued, where the deck read again with such lines
// joined to their cards still has one (before its card): the line would add to a card it
// does not belong to.
bool NasReadStrayRefused(NasReadPass& s)
{
  char marker[VDM_NASFILIO_FIELD], path[VDM_NASFIL_PATH];
  int card = 0;
  const int line = vdm_NASFilioStrayContinuation(s.p->reader, marker, &card, path);
  if (!line) return false;
  const std::string message = std::string("Continuation line out of its card's place, marker ") +
                              marker + " of the card at line " + std::to_string(card) +
                              NasReadAt(s, line, path);
  vdm_LibFrameFail(&s.p->frame, kNasReadFn, SYS_ERROR_FORMAT, message.c_str());
  return true;
}

// Pass 1: the geometry.
// Notes a line that starts a card of the aerodynamic model (panels, splines, their
// properties and lists, flutter and trim data), for a refusal of a deck without grids.
// Only a deck that has given no grid and no element yet can still end that way: a deck
// that has pays nothing here for its card lines, nor does a line whose first letter
// begins no such card.
void NasReadNoteAero(NasReadPass& s)
{
  const vdm_NASFil* p = s.p;
  if (p->frame.numnode > 0 || p->frame.numelem > 0 || !s.nodes.ids.empty() || s.aeronamecount >= 5)
    return;
  switch (s.line[0]) {
    case 'A':
    case 'a':
    case 'C':
    case 'c':
    case 'F':
    case 'f':
    case 'M':
    case 'm':
    case 'P':
    case 'p':
    case 'S':
    case 's':
      break;
    default:
      return;
  }
  std::string name;
  for (const char* c = s.line; *c && name.size() < 8; ++c) {
    const char u = char(std::toupper(static_cast<unsigned char>(*c)));
    if ((u < 'A' || u > 'Z') && (u < '0' || u > '9')) break;
    name += u;
  }
  bool aero = false;
  for (const char* stem : {"CAERO", "PAERO", "SPLINE", "AE", "FLFACT", "FLUTTER", "MKAERO"})
    aero = aero || (name.size() > 2 && name.rfind(stem, 0) == 0);
  if (!aero || s.aeronamecount >= 5 ||
      (", " + s.aeronames + ",").find(", " + name + ",") != std::string::npos)
    return;
  s.aeronames += (s.aeronamecount++ ? ", " : "") + name;
}

bool NasReadFirstPass(NasReadPass& s)
{
  vdm_NASFil* p = s.p;
  vdm_NASFilio* r = p->reader;
  vdm_NASFilioGetDepth(r, &s.depth);
  for (;;) {
    if (NasReadProgress(s, 1)) return false;
    bool handle = false;
    const NasReadTurn turn = NasReadNext(s, &handle);
    if (NasReadNulRefused(p)) return false;
    if (turn == NasReadTurn::End) {
      NasReadIncludeBookkeeping(s, true);
      NasReadCloseRun(s);
      // a deck out of order is read again, each card taking its lines from where they
      // stand; what is still out of order then is refused
      if (s.mayjoin && vdm_NASFilioJoinStrays(r)) {
        s.again = true;
        return false;
      }
      if (NasReadStrayRefused(s)) return false;
      return p->frame.ierr == 0;
    }
    if (s.section == 2 && handle) NasReadIncludeBookkeeping(s, false);
    if (NasReadRepeatRefused(s)) return false;
    if (!handle) continue;
    NasReadNoteAero(s);
    // what is not an element card sees every element read before it, and what is no GRID
    // card every grid (element cards name grids by their ids alone)
    const bool element = s.section == 2 && NasReadElementCard(s);
    if (!element) NasReadFlushElems(s);
    if (!element && !(s.section == 2 && s.grid)) NasReadFlushNodes(s);
    if (p->frame.ierr) return false;
    if (NasReadStarts(s.line, "INCLUDE")) {
      NasReadInclude(s);
      vdm_NASFilioGetDepth(r, &s.depth);
      // only the bulk data's included files make sets of what they add
      if (s.section == 2) {
        s.nodestart = p->frame.numnode;
        s.elemstart = p->frame.numelem;
      }
    } else if (NasReadSectionLine(s)) {
      // the section changed
    } else if (s.section < 2 && !s.bulkonly && NasReadStarts(s.line, "GRID")) {
      // a deck of bulk cards alone: read it again from its start as cards,
      // once (a CEND among the cards must not start the deck over and over)
      s.bulkonly = 1;
      s.section = 2;
      s.runs.clear();
      s.runcards = 0;
      s.runend.cards = 0;
      vdm_NASFilioRewind(r);
      vdm_NASFilioClearFields(r);
      vdm_NASFilioReadLine(r);
      s.turn = 0;
      s.nodestart = s.elemstart = -1;
      vdm_NASFilioGetDepth(r, &s.depth);
    } else if (s.section == 2) {
      if (!s.card && !s.grid && (NasReadOrphanRefused(s) || NasReadNameRefused(s))) return false;
      if (!s.card && !s.grid) NasReadNoteUnknown(s);
      NasReadFirstCard(s);
      if (vdm_NASFil_FieldRefused(p)) return false;
    }
    if (p->frame.ierr) return false;
  }
}

// The cards of the second pass: properties, materials, tables, parameters,
// constraints, loads, and the combination cards kept until the deck is read.
struct NasReadHandler {
  const char* card;
  void (*plain)(vdm_NASFil*);
  void (*coded)(vdm_NASFil*, int);
  int code;
};

// clang-format off
constexpr NasReadHandler kNasReadHandlers[] = {
    {"PSOLID", nullptr, vdm_NASFil_ssPSOLID, 0},  {"PSOLCZ", nullptr, vdm_NASFil_ssPSOLID, 1},
    {"PLSOLID", vdm_NASFil_ssPLSOLID, nullptr, 0}, {"PLPLANE", vdm_NASFil_ssPLPLANE, nullptr, 0},
    {"PPLANE", vdm_NASFil_ssPPLANE, nullptr, 0},   {"PSHELL", vdm_NASFil_ssPSHELL, nullptr, 0},
    {"PSHEAR", vdm_NASFil_ssPSHEAR, nullptr, 0},   {"PCOMP", vdm_NASFil_ssPCOMP, nullptr, 0},
    {"PCOMPG", nullptr, vdm_NASFil_ssPCOMPG, 1},  {"PCOMPG1", nullptr, vdm_NASFil_ssPCOMPG, 2},
    {"PCOMPS", vdm_NASFil_ssPCOMPS, nullptr, 0},   {"PBAR", vdm_NASFil_ssPBAR, nullptr, 0},
    {"PBARL", vdm_NASFil_ssPBARL, nullptr, 0},     {"PBEAM", vdm_NASFil_ssPBEAM, nullptr, 0},
    {"PBEAML", vdm_NASFil_ssPBEAML, nullptr, 0},   {"PTUBE", vdm_NASFil_ssPTUBE, nullptr, 0},
    {"PROD", vdm_NASFil_ssPROD, nullptr, 0},       {"PGAP", vdm_NASFil_ssPGAP, nullptr, 0},
    {"PWELD", vdm_NASFil_ssPWELD, nullptr, 0},     {"PFAST", vdm_NASFil_ssPFAST, nullptr, 0},
    {"PBUSH", vdm_NASFil_ssPBUSH, nullptr, 0},     {"PVISC", vdm_NASFil_ssPVISC, nullptr, 0},
    {"PELAS", vdm_NASFil_ssPELAS, nullptr, 0},     {"PDAMP", vdm_NASFil_ssPDAMP, nullptr, 0},
    {"PMASS", vdm_NASFil_ssPMASS, nullptr, 0},
    {"MAT1", nullptr, vdm_NASFil_ssMAT, 1},       {"MAT2", nullptr, vdm_NASFil_ssMAT, 2},
    {"MAT3", nullptr, vdm_NASFil_ssMAT, 3},       {"MAT4", nullptr, vdm_NASFil_ssMAT, 4},
    {"MAT5", nullptr, vdm_NASFil_ssMAT, 5},       {"MAT8", nullptr, vdm_NASFil_ssMAT, 8},
    {"MAT9", nullptr, vdm_NASFil_ssMAT, 9},       {"MAT10", nullptr, vdm_NASFil_ssMAT, 10},
    {"MAT11", nullptr, vdm_NASFil_ssMAT, 11},     {"MATT1", nullptr, vdm_NASFil_ssMATT, 1},
    {"MATT2", nullptr, vdm_NASFil_ssMATT, 2},     {"MATT3", nullptr, vdm_NASFil_ssMATT, 3},
    {"MATT4", nullptr, vdm_NASFil_ssMATT, 4},     {"MATT5", nullptr, vdm_NASFil_ssMATT, 5},
    {"MATT9", nullptr, vdm_NASFil_ssMATT, 9},     {"MATHP", vdm_NASFil_ssMATHP, nullptr, 0},
    {"RADM", vdm_NASFil_ssRADM, nullptr, 0},       {"MATCID", vdm_NASFil_ssMATCID, nullptr, 0},
    {"TABLEM1", nullptr, vdm_NASFil_ssTABLE, 1},  {"TABLEM2", nullptr, vdm_NASFil_ssTABLE, 2},
    {"TABLEM3", nullptr, vdm_NASFil_ssTABLE, 3},  {"TABLES1", nullptr, vdm_NASFil_ssTABLE, 4},
    {"EIGRL", vdm_NASFil_ssEIGRL, nullptr, 0},     {"NLPARM", vdm_NASFil_ssNLPARM, nullptr, 0},
    {"PARAM", vdm_NASFil_ssPARAM, nullptr, 0},
    {"SET1", vdm_NASFil_ssSET1, nullptr, 0},       {"SPC", nullptr, vdm_NASFil_ssSPC, 1},
    {"SPC1", nullptr, vdm_NASFil_ssSPC, 2},       {"SPCD", vdm_NASFil_ssSPCD, nullptr, 0},
    {"SUPORT", vdm_NASFil_ssSUPORT, nullptr, 0},   {"MPC", vdm_NASFil_ssMPC, nullptr, 0},
    {"TIC", vdm_NASFil_ssTIC, nullptr, 0},
    {"FORCE", nullptr, vdm_NASFil_ssFORCE, 0},    {"FORCE1", nullptr, vdm_NASFil_ssFORCE, 1},
    {"FORCE2", nullptr, vdm_NASFil_ssFORCE, 2},   {"MOMENT", nullptr, vdm_NASFil_ssFORCE, 3},
    {"MOMENT1", nullptr, vdm_NASFil_ssFORCE, 4},  {"MOMENT2", nullptr, vdm_NASFil_ssFORCE, 5},
    {"GRAV", nullptr, vdm_NASFil_ssFORCE, 6},     {"RFORCE", nullptr, vdm_NASFil_ssFORCE, 7},
    {"SLOAD", vdm_NASFil_ssSLOAD, nullptr, 0},     {"PLOAD", nullptr, vdm_NASFil_ssPLOAD, 8},
    {"PLOAD1", nullptr, vdm_NASFil_ssPLOAD, 9},   {"PLOAD2", nullptr, vdm_NASFil_ssPLOAD, 10},
    {"PLOAD4", nullptr, vdm_NASFil_ssPLOAD, 11},  {"PLOADX1", nullptr, vdm_NASFil_ssPLOAD, 12},
    {"TEMPD", nullptr, vdm_NASFil_ssTEMP, 13},    {"TEMP", nullptr, vdm_NASFil_ssTEMP, 14},
    {"QBDY1", nullptr, vdm_NASFil_ssQBDY, 15},    {"QBDY2", nullptr, vdm_NASFil_ssQBDY, 16},
    {"QBDY3", nullptr, vdm_NASFil_ssQBDY, 17},    {"QVOL", vdm_NASFil_ssQVOL, nullptr, 0},
    {"CYSYM", vdm_NASFil_ssCYSYM, nullptr, 0},
    {"CHBDYE", nullptr, vdm_NASFil_ssCHBDYE, 2},  {"RADBC", vdm_NASFil_ssRADBC, nullptr, 0},
    {"CWELD", nullptr, vdm_NASFil_ssCWELD, 2},
    {"PCONV", vdm_NASFil_ssPCONV, nullptr, 0},     {"PHBDY", vdm_NASFil_ssPHBDY, nullptr, 0},
    {"SPCADD", nullptr, vdm_NASFil_CaptureCard, 1}, {"MPCADD", nullptr, vdm_NASFil_CaptureCard, 2},
    {"LOAD", nullptr, vdm_NASFil_CaptureCard, 3},
    {"VHMNAME", vdm_NASFil_ssVHMNAME, nullptr, 0},
};
// clang-format on

const NasReadCard* NasReadCardOf(const char* name)
{
  static const std::unordered_map<std::string_view, NasReadCard> byName = [] {
    std::unordered_map<std::string_view, NasReadCard> m;
    for (const NasReadLayout& l : kNasReadLayouts) {
      NasReadCard& c = m[l.card];
      c.first = NasReadFirst::Element;
      c.layout = &l;
    }
    for (const char* name : kNasReadFirstOnly) m[name].firstOnly = true;
    for (const NasReadLayout& l : kNasReadLayouts) m[l.card].firstOnly = true;
    static const struct {
      const char* card;
      NasReadFirst first;
      int code;
    } firsts[] = {{"GRDSET", NasReadFirst::GRDSET, 0}, {"SPOINT", NasReadFirst::SPOINT, 0},
                  {"BAROR", NasReadFirst::BAROR, 0},   {"BEAMOR", NasReadFirst::BEAMOR, 0},
                  {"CORD1R", NasReadFirst::CORD, 0},   {"CORD1C", NasReadFirst::CORD, 0},
                  {"CORD1S", NasReadFirst::CORD, 0},   {"CORD2R", NasReadFirst::CORD, 0},
                  {"CORD2C", NasReadFirst::CORD, 0},   {"CORD2S", NasReadFirst::CORD, 0},
                  {"VUGSPE", NasReadFirst::VUGSPE, 0}, {"CGAP", NasReadFirst::CGAP, 0},
                  {"CHBDYE", NasReadFirst::CHBDYE, 0}, {"CWELD", NasReadFirst::CWELD, 0},
                  {"CFAST", NasReadFirst::CFAST, 0},   {"CHBDYG", NasReadFirst::CHBDYG, 0},
                  {"CHBDYP", NasReadFirst::CHBDYP, 0}, {"CONV", NasReadFirst::CONV, 0},
                  {"BCPARA", NasReadFirst::BCPARA, 0}, {"BCBODY", NasReadFirst::BCBODY, 0},
                  {"BCPROP", NasReadFirst::BCPROP, 0}, {"RBE1", NasReadFirst::Rigid, 40},
                  {"RBE2", NasReadFirst::Rigid, 41},   {"RBE3", NasReadFirst::Rigid, 42},
                  {"RBAR", NasReadFirst::Rigid, 45},   {"RROD", NasReadFirst::Rigid, 44},
                  {"RJOINT", NasReadFirst::Rigid, 82}, {"RTRPLT", NasReadFirst::Rigid, 46},
                  {"RSPLINE", NasReadFirst::Rigid, 43}};
    for (const auto& f : firsts) {
      NasReadCard& c = m[f.card];
      c.first = f.first;
      c.code = f.code;
    }
    for (const NasReadHandler& h : kNasReadHandlers) m[h.card].second = &h;
    return m;
  }();
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : &it->second;
}

// The cards the second pass reads; false for one it has no handler for.
bool NasReadSecondCard(NasReadPass& s)
{
  const NasReadCard* c = s.card;
  if (!c) return false;
  if (c->firstOnly) return true;
  if (!c->second) return false;
  const NasReadHandler& h = *c->second;
  if (h.plain)
    h.plain(s.p);
  else
    h.coded(s.p, h.code);
  return true;
}

// Pass 2: case control and the cards that need the geometry.
bool NasReadSecondPass(NasReadPass& s)
{
  vdm_NASFil* p = s.p;
  s.turn = 0;
  s.pass = 2;
  s.nextrun = 0;
  for (;;) {
    if (NasReadSkipRun(s)) return false;
    if (NasReadProgress(s, 2)) return false;
    bool handle = false;
    if (NasReadNext(s, &handle) == NasReadTurn::End) return true;
    if (NasReadRepeatRefused(s)) return false;
    if (!handle) continue;
    if (NasReadStarts(s.line, "INCLUDE"))
      NasReadInclude(s);
    else if (NasReadSectionLine(s))
      ;  // the section changed
    else if (s.section < 2)
      vdm_NASFil_CaseControl(p, s.name);
    else if (!NasReadSecondCard(s))
      vdm_NASFil_Unrecognized(p, -5);
    else if (vdm_NASFil_FieldRefused(p))
      return false;
    if (p->frame.ierr) return false;
  }
}

// Spring, damper and mass elements on points no card defined: those points
// become scalar points at the origin.
void NasReadScalarNodes(vdm_NASFil* p)
{
  for (int e = 1; e <= p->frame.numelem; ++e) {
    int type = 0, special = 0;
    vis_ConnectElemAssoc(p->connect, VIS_FEATYPE, 1, &e, &type);
    vis_ConnectElemAssoc(p->connect, kNasReadSpecial, 1, &e, &special);
    if (!((type == 13 && special == 0) || (type == 9 && (special == 0 || special == 4)))) continue;
    int num = 0, nodes[32] = {};
    vis_ConnectElemNodeSize(p->connect, e, &num);
    if (num < 1 || num > 32) continue;
    vis_ConnectElemNode(p->connect, e, &num, nodes);
    for (int k = 0; k < num; ++k)
      if (nodes[k] > 0) NasReadScalarPoint(p, nodes[k]);
  }
}

// "Resolve coordinate systems", naming the first system that does not resolve (defined
// on a system or grid that is missing or does not resolve itself) and its card's line.
std::string NasReadUnresolved(vdm_NASFil* p)
{
  std::string message = "Resolve coordinate systems";
  int key = 0;
  void* data = nullptr;
  vsy_HashTableInitIter(p->csys);
  for (vsy_HashTableNextIter(p->csys, &key, &data); data;
       vsy_HashTableNextIter(p->csys, &key, &data)) {
    int flag = 0;
    const int cid = key;
    // a resolved system answers at once; the others say why again
    vis_CoordSysResolve(static_cast<vis_CoordSys*>(data), &flag);
    if (flag) continue;
    int line = 0;
    for (int n = p->numcord; n >= 1 && !line; --n) {
      int id = 0;
      vis_IdTranGetId(p->cordids, n, &id);
      if (id == cid) vis_IdTranGetId(p->cordlines, n, &line);
    }
    message += ": system " + std::to_string(cid);
    if (line) message += " at line " + std::to_string(line);
    message += " names a system or grid that is missing or does not resolve";
    break;
  }
  return message;
}

bool NasReadBetweenPasses(NasReadPass& s)
{
  vdm_NASFil* p = s.p;
  // boundary surfaces and welds on other elements come in the second pass
  if (p->frame.numnode == 0 || (p->frame.numelem == 0 && p->numchbdy == 0 && p->numweld == 0)) {
    // a deck cut between cards holds no ENDDATA: where it ends is the likelier cause
    std::string message = "No nodes or elements defined";
    // a piece of a deck with the aerodynamic model alone: its structure is elsewhere
    if (p->frame.numnode == 0 && p->frame.numelem == 0 && !s.aeronames.empty())
      message += ": the file holds aerodynamic cards (" + s.aeronames +
                 ") and no grid, a piece of a deck whose structure stands in another file";
    vdm_DeckTail tail;
    std::string ends;
    const bool cut = vdm_DeckTailRead(p->filename, &tail) && !vdm_DeckTailNastranEnded(tail);
    // a whole deck of grids is not empty: what it holds and what of it is not read
    if (!cut && p->frame.numnode > 0)
      message = std::to_string(p->frame.numnode) + " grid(s) and no element this program draws";
    if (!cut && s.unknowngrids)
      message += "; grid point cards of a kind the reader does not read: " + s.unknowngridname +
                 " (" + std::to_string(s.unknowngrids) + " such cards)";
    if (!cut && s.unknowns)
      message += "; element cards of a kind the reader does not read: " + s.unknownname + " (" +
                 std::to_string(s.unknowns) + " such cards)";
    if (cut)
      message += "; the file ends at line " + std::to_string(vdm_DeckTailLastLine(tail)) +
                 " without ENDDATA";
    // a whole deck whose mesh lies in an included file: that file may be the one cut
    else if (p->incpath[0]) {
      const char* slash = std::strrchr(p->incpath, '/');
      const std::string what = std::string("included file ") + (slash ? slash + 1 : p->incpath);
      ends = vdm_DeckTailEnds(p->incpath, what.c_str());
    } else
      ends = vdm_DeckTailEnds(p->filename);
    if (!ends.empty()) message += "; " + ends;
    vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_OPERATION, message.c_str());
    return false;
  }
  if (p->numscalar) NasReadScalarNodes(p);
  vis_IdTranDef(p->nodeids, p->frame.numnode);
  vis_ConnectNodeIdTran(p->connect, 54, nullptr, p->nodeids);
  int status = 0;
  vis_CoordSysHashTableResolve(p->csys, p->nodeids, p->gridfun, &status);
  if (status) {
    vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_OPERATION, NasReadUnresolved(p).c_str());
    return false;
  }
  vdm_ConnectLocalToGlobal(p->connect, p->csys);
  return true;
}

// The refusal of a field of the current card: what is wrong, the card's name and the
// field's text, the line that holds the field, the field's place among the card's data
// fields (counted from 1) and the file.
void NasReadRefuseField(vdm_NASFil* p, const char* what, const char* card, const char* text,
                        int field, const char* path)
{
  const int line = vdm_NASFilioFieldLine(p->reader, field);
  vdm_LibFrameFailField(&p->frame, kNasReadFn, SYS_ERROR_VALUE, what, card, text, line, field + 1,
                        path);
}

bool NasReadReset(vdm_NASFil* p)
{
  // a fresh mesh each Open: the last one may belong to the caller that took
  // it (mode 2), and an emptied mesh would still answer its old user ids
  int used = 0, elems = 0;
  vis_ConnectNumber(p->connect, SYS_NODE, &used);
  vis_ConnectNumber(p->connect, SYS_ELEM, &elems);
  if (used || elems) {
    if (!p->frame.mode2) vis_ConnectEnd(p->connect);
    p->connect = vis_ConnectBegin();
    if (!p->connect) {
      vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_MEMORY, "");
      return false;
    }
  }
  vis_ConnectPre(p->connect, p->dblcoords ? 4 : 2);
  vis_ConnectDef(p->connect, 0, 0);
  if (vis_ConnectError(p->connect)) {
    vdm_LibFrameFail(&p->frame, kNasReadFn, SYS_ERROR_MEMORY, "");
    return false;
  }
  vis_ConnectGridFun(p->connect, p->gridfun);
  vis_IdTranDef(p->elemids, 0);
  vis_IdTranDef(p->nodeids, 0);
  vdm_NASFil_ClearModel(p);
  vdm_ConnOrderSetLibType(p->frame.connorder, kNasReadDeckType);
  return true;
}

}  // namespace

// Ids beyond the 32-bit range that the kit's id tables hold would all fold
// into one saturated id, so such a deck is refused.
extern "C" int vdm_NASFil_FieldId(vdm_NASFil* p, const char* card, int field)
{
  const int id = vdm_NASFilioFieldInt(p->reader, field);
  if (id != INT_MAX && id != INT_MIN) return id;
  const char* text = vdm_NASFilioFieldText(p->reader, field);
  errno = 0;
  const long long wide = std::strtoll(text, nullptr, 10);
  if (errno != ERANGE && wide >= INT_MIN && wide <= INT_MAX) return id;
  char unused[VDM_NASFILIO_FIELD], path[VDM_NASFIL_PATH];
  vdm_NASFilioBadField(p->reader, unused, path);
  NasReadRefuseField(p, "Id out of range", card, text, field, path[0] ? path : p->filename);
  return 0;
}

extern "C" int vdm_NASFil_FieldRefused(vdm_NASFil* p)
{
  if (p->frame.ierr) return 1;
  char text[VDM_NASFILIO_FIELD], path[VDM_NASFIL_PATH];
  const int field = vdm_NASFilioBadField(p->reader, text, path);
  if (!field) return 0;
  // (the name of the card read; the reader stands on the next one's line)
  char card[VDM_NASFILIO_COMMAND];
  vdm_NASFilioGetCommand(p->reader, card);
  NasReadRefuseField(p, "Not a number", card, text, field - 1, path[0] ? path : p->filename);
  return 1;
}

namespace {

// Both passes and the completion; mayjoin: a deck found out of order may be read again.
void NasReadBulk(vdm_NASFil* p, bool mayjoin)
{
  if (!NasReadReset(p)) return;
  NasReadPass s;
  s.p = p;
  s.mayjoin = mayjoin;
  if (!NasReadFirstPass(s)) {
    if (!s.again) return;
    // once more from the start, the continuation lines out of their place joined to their
    // cards
    vdm_NASFilioRewind(p->reader);
    vdm_NASFilioClearFields(p->reader);
    return NasReadBulk(p, false);
  }
  if (!NasReadBetweenPasses(s)) return;
  vdm_NASFilioRewind(p->reader);
  vdm_NASFilioClearFields(p->reader);
  s.section = s.bulkonly ? 2 : 0;
  if (s.bulkonly) vdm_NASFilioReadLine(p->reader);
  if (!NasReadSecondPass(s)) return;
  // the node lists from grid ids to node indices
  int elem = 0, node = 0;
  vis_ConnectNodeIdsToIndices(p->connect, p->nodeids, &elem, &node);
  if (elem) {
    p->frame.ierr = vdm_ReportUndefinedConnection(p->elemids, elem, node, kNasReadFn);
    return;
  }
  int column = 0;
  char path[VDM_NASFIL_PATH];
  if (const int line = vdm_NASFilioLongLine(p->reader, &column, path))
    vsy_ErrorReport(
        "vdm_NASFilOpen", SYS_ERROR_NONE,
        ("Text beyond column " + std::to_string(column) + " passed over" + NasReadAt(s, line, path))
            .c_str());
  char cont[VDM_NASFILIO_FIELD], entries[VDM_NASFILIO_LINE];
  if (const int line = vdm_NASFilioOverLine(p->reader, cont, entries, path))
    vsy_ErrorReport("vdm_NASFilOpen", SYS_ERROR_NONE,
                    ("Free-field entries after the continuation field \"" + std::string(cont) +
                     "\" passed over, " + entries + NasReadAt(s, line, path))
                        .c_str());
  if (s.supers)
    vsy_ErrorReport("vdm_NASFilOpen", SYS_ERROR_NONE,
                    ("Part superelement sections read as parts of the one model, " + s.supername +
                     " (" + std::to_string(s.supers) + " such section(s))")
                        .c_str());
  if (s.unknowns)
    vsy_ErrorReport("vdm_NASFilOpen", SYS_ERROR_NONE,
                    ("Card of no kind the reader knows passed over, " + s.unknownname + " (" +
                     std::to_string(s.unknowns) + " such cards)")
                        .c_str());
  vdm_NASFil_CompleteModel(p);
}

}  // namespace

extern "C" void vdm_NASFil_ReadBULKDATA(vdm_NASFil* p)
{
  NasReadBulk(p, true);
}
