/*
 * Turns a finite element model into a Nastran input deck: executive and case control first, then
 * the bulk data. The write entry point opens the file, collects the ids in use and the model's
 * tables into the writer object, and then runs the section writers in order, all of them reading
 * that shared state. Case control and the solver parameter cards walk the same list of solution
 * properties and must derive the same set ids, since one names what the other defines. The element
 * pass has to run before the property pass, which reads what it recorded. A failure noted in the
 * writer's status makes the finished file be abandoned instead of kept.
 */
#include "writers/vis_NASFwt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_EProp.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

using vis_nasfwt::CardPrint;

namespace {

// Size of the flag arrays, which are indexed directly by result code. A code added to the request
// tables below must stay under it, because WriteRequests indexes without a check.
constexpr int kNumResultCodes = 186;

// Positions are 1-based. The pointer starts null, so a position for which the list hands back
// nothing reads as null, and the loops over the list skip it.
vis_SProp* SPropAt(vsy_List* list, int position)
{
  void* object = nullptr;
  vsy_ListGet(list, position, &object);
  return static_cast<vis_SProp*>(object);
}

// This is the list's highest index, used as the inclusive bound of 1-based loops. It says nothing
// about holes, so each entry still needs a null test.
int SPropCount(vsy_List* list)
{
  int count = 0;
  vsy_ListMaxIndex(list, &count);
  return count;
}

// The fallback is placed in the variable before the query, so it survives when the query leaves
// the variable alone. Double works the same way.
int Integer(vis_SProp* sp, int type, int fallback)
{
  int value = fallback;
  vis_SPropValueInteger(sp, type, &value);
  return value;
}

double Double(vis_SProp* sp, int type, double fallback)
{
  double value = fallback;
  vis_SPropValueDouble(sp, type, &value);
  return value;
}

int Flag(vis_SProp* sp, int type)
{
  int flag = 0;
  vis_SPropValueFlag(sp, type, &flag);
  return flag;
}

int Type(vis_SProp* sp)
{
  int type = 0;
  vis_SPropInq(sp, &type);
  return type;
}

// The list of value `type`, as many entries as value `counttype` gives (none
// when it is not positive).
std::vector<int> IntegerList(vis_SProp* sp, int counttype, int type)
{
  const int n = Integer(sp, counttype, 0);
  std::vector<int> values(n > 0 ? static_cast<size_t>(n) : 0, 0);
  if (n > 0) vis_SPropValueInteger(sp, type, values.data());
  return values;
}

// The plot or print flags of the result quantity codes listed in a value.
std::vector<char> RequestFlags(vis_SProp* sp, int counttype, int type)
{
  // Codes outside 0 to 185 are dropped here, and a code listed twice just sets its flag again.
  std::vector<char> flags(kNumResultCodes, 0);
  for (int code : IntegerList(sp, counttype, type))
    if (code >= 0 && code < kNumResultCodes) flags[static_cast<size_t>(code)] = 1;
  return flags;
}

struct Request {
  int code;
  const char* format;  // with "%s" for the medium word, or a fixed line
};

// Lines come out in table order, whatever order the model lists the codes in.
const Request kStructural[] = {
    {1, "DISPLACEMENT(%s) = ALL\n"},
    {35, "STRESS(%s,CORNER) = ALL\n"},
    {30, "STRAIN(%s,FIBER,CORNER) = ALL\n"},
    {94, "FORCE(%s,CORNER) = ALL\n"},
    {98, "ESE(%s) = ALL\n"},
    {2, "OLOAD(%s) = ALL\n"},
    {3, "SPCFORCES(%s) = ALL\n"},
};
// The first two lines have no medium word of their own: if code 15 is asked for print only, the
// word is "PRINT", which is not empty, and the fixed THERMAL(PLOT) line is written.
const Request kHeat[] = {
    {15, "THERMAL(PLOT) = ALL\n"},
    {6, "FLUX(PLOT) = ALL\n"},
    {119, "OLOAD(%s) = ALL\n"},
    {81, "SPCFORCES(%s) = ALL\n"},
};

void WriteRequests(FILE* f, int analtype, const std::vector<char>& plot,
                   const std::vector<char>& print)
{
  auto medium = [&](int code, char* word) {
    vis_NASFwtOutputMedium(plot[code], print[code], word);
  };
  // An analysis type other than 1 or 2 leaves n at 0, so no request line is written.
  const Request* begin = nullptr;
  size_t n = 0;
  if (analtype == 1) begin = kStructural, n = sizeof kStructural / sizeof kStructural[0];
  if (analtype == 2) begin = kHeat, n = sizeof kHeat / sizeof kHeat[0];
  for (size_t i = 0; i < n; ++i) {
    char word[16];
    medium(begin[i].code, word);
    // Strain energy asked under either of its two codes.
    if (begin[i].code == 98 && !word[0]) medium(51, word);
    if (!word[0]) continue;
    // Only formats with a "%s" get the word; the fixed lines go out as plain text with no
    // argument.
    if (std::strstr(begin[i].format, "%s"))
      CardPrint(f, begin[i].format, word);
    else
      std::fputs(begin[i].format, f);
  }
}

// The path without the extension of its file name: from the last dot after
// the last separator.
std::string WithoutExtension(const char* path)
{
  std::string s = path ? path : "";
  const size_t slash = s.find_last_of("/\\");
  const size_t dot = s.find_last_of('.');
  // A dot in a directory name does not count: "out/deck.bdf" becomes "out/deck", while
  // "run.1/deck" stays whole because its last dot comes before the separator.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.resize(dot);
  return s;
}

// Overwrites the writer's solution type with this property's own, which the NLPARM and METHOD
// choice at the end relies on. The SOL line must therefore be written before the first call.
void Subcase(vis_NASFwt* p, FILE* f, vis_SProp* sp, int position)
{
  p->soltype = Type(sp);
  CardPrint(f, "SUBCASE = %d\n", position);
  const std::vector<char> plot = RequestFlags(sp, 30, 31);
  const std::vector<char> print = RequestFlags(sp, 32, 33);
  // The test is on the two list counts, not on the flags, so the OUTPUT heading also appears when
  // none of the listed codes has a line in the table.
  if (Integer(sp, 30, 0) != 0 || Integer(sp, 32, 0) != 0) {
    std::fputs("OUTPUT\n", f);
    WriteRequests(f, p->analtype, plot, print);
  }
  const struct {
    int type;
    const char* format;
  } titles[] = {{19, "TITLE = %s\n"}, {20, "SUBTITLE = %s\n"}, {21, "LABEL = %s\n"}};
  for (const auto& t : titles) {
    char text[260] = "";
    vis_SPropValueString(sp, t.type, text);
    text[sizeof text - 1] = '\0';
    // A title stays on its line whatever it holds.
    const std::string line = vis_fwt::LineText(text, 0, nullptr);
    if (!line.empty()) CardPrint(f, t.format, line.c_str());
  }
  const struct {
    int type;
    const char* format;
  } sets[] = {{8, "SPC = %d\n"}, {18, "MPC = %d\n"}, {10, "IC = %d\n"}};
  // An id of 0 means the set is not given, and its line is left out.
  for (const auto& s : sets) {
    const int id = Integer(sp, s.type, 0);
    if (id != 0) CardPrint(f, s.format, id);
  }
  for (int c : IntegerList(sp, 2, 3)) {
    void* found = nullptr;
    // A load case that holds temperatures is selected with TEMP, any other with LOAD. An id that
    // the table does not hold, or a model with no load case table, also ends up as LOAD.
    if (p->lcase) vsy_HashTableLookup(p->lcase, c, &found);
    int temperatures = 0;
    if (found) vis_LCaseConcNum(static_cast<vis_LCase*>(found), 4, &temperatures);
    CardPrint(f, temperatures > 0 ? "TEMP = %d\n" : "LOAD = %d\n", c);
  }
  // Must match the id computed in vis_NASFwtWriteParams, whose NLPARM and EIGRL cards these lines
  // select. With value 22 unset, the third property gives METHOD = 3 here and EIGRL 3 there.
  const int id = Integer(sp, 22, position);
  const int nonlinear = Integer(sp, 16, 0);
  if (p->soltype == 1 && nonlinear != 0)
    CardPrint(f, "NLPARM = %d\n", id);
  else if (p->soltype == 2 || p->soltype == 3)
    CardPrint(f, "METHOD = %d\n", id);
}

// Value 34 decides which fields are used. Mode 2 asks for a number of roots, with the bounds that
// apply; mode 3 does so only when neither bound is set; mode 1 asks for a range, which needs the
// upper bound and a root count of 0. Other combinations write no card. The choice is made in full
// before printing, so a partial card cannot come out.
void WriteEigrl(FILE* f, vis_SProp* sp, int id, int type)
{
  const int mode = Integer(sp, 34, 0);
  const bool set1 = Flag(sp, 11) != 0, set2 = Flag(sp, 12) != 0;
  const double v1 = set1 ? Double(sp, 11, 0.0) : 0.0;
  const double v2 = set2 ? Double(sp, 12, 0.0) : 0.0;
  const int nd = Integer(sp, 1, 0);
  // With no normalization given, type 2 falls back to MASS and the other type to MAX. A value
  // other than 7 or 8 leaves the field blank.
  const int norm = Integer(sp, 39, type == 2 ? 7 : 8);
  // Fields V1, V2 and ND: a value or empty (-1 writes an empty field).
  enum { kEmpty, kV1, kV2, kND, kOne };
  // The order of the array is the order of the card's columns: V1, V2, ND.
  int fields[3] = {kEmpty, kEmpty, kEmpty};
  bool write = true;
  if (mode == 2) {
    if (set1 && set2 && nd != 0)
      fields[0] = kV1, fields[1] = kV2, fields[2] = kND;
    else if (set1 && !set2)
      // With ND = 0 the same road as its neighbours: V1 where it is set, the
      // missing bound empty, one root asked.
      fields[0] = kV1, fields[2] = nd != 0 ? kND : kOne;
    else if (!set1 && set2 && nd != 0)
      fields[1] = kV2, fields[2] = kND;
    else
      fields[2] = nd != 0 ? kND : kOne;
  } else if (mode == 3 && !set1 && !set2) {
    fields[2] = nd != 0 ? kND : kOne;
  } else if (mode == 1 && set2 && nd == 0) {
    if (set1) fields[0] = kV1;
    fields[1] = kV2;
  } else {
    write = false;
  }
  if (!write) return;
  // Name and id take columns 1 to 16 and the three fields below 17 to 40. The blanks before MASS
  // or MAX then pass three unused fields, so the word lands in the ninth, columns 65 to 72.
  CardPrint(f, "EIGRL   %8d", id);
  for (int field : fields) {
    switch (field) {
      case kV1:
        vis_NASFwtWriteReal8(f, 0, v1, 0);
        break;
      case kV2:
        vis_NASFwtWriteReal8(f, 0, v2, 0);
        break;
      case kND:
        CardPrint(f, "%8d", nd);
        break;
      case kOne:
        CardPrint(f, "%8d", 1);
        break;
      default:
        CardPrint(f, "%8s", "");
    }
  }
  if (norm == 7)
    std::fputs("                           MASS\n", f);
  else if (norm == 8)
    std::fputs("                           MAX\n", f);
  else
    std::fputc('\n', f);
}

// A missing table, or one whose largest key is negative, counts as 0.
int LargestKey(vsy_HashTable* table)
{
  int key = 0;
  if (table) vsy_HashTableMaxKey(table, &key);
  return key > 0 ? key : 0;
}

// Stays null when the model gives no such table, which the callers take as nothing to write.
vsy_HashTable* Table(vis_Model* model, int type)
{
  vsy_HashTable* table = nullptr;
  vis_ModelGetHashTable(model, type, &table);
  return table;
}

}  // namespace

namespace vis_nasfwt {

// The writer owns its copy. The old one is freed before the new one is read, so path must not
// point into p->path. A null path is kept as an empty string.
void KeepPath(vis_NASFwt* p, const char* path)
{
  vsy_Free(p->path);
  const size_t length = path ? std::strlen(path) : 0;
  p->path = static_cast<char*>(vsy_Malloc(length + 1));
  if (p->path) {
    if (length) std::memcpy(p->path, path, length);
    p->path[length] = '\0';
  }
}

int NodeId(vis_NASFwt* p, int index)
{
  // Index 0 stands for no node and maps to id 0 without asking the grid. For other indices
  // p->gridfun and p->nodeflag must already be set.
  if (index == 0) return 0;
  int id = 0;
  vis_GridFunNodeIds(p->gridfun, p->nodeflag, 1, &index, &id);
  return id;
}

}  // namespace vis_nasfwt

// A failed allocation is reported by the construct call, and the caller gets null.
vis_NASFwt* vis_NASFwtBegin(void)
{
  vis_NASFwt* p = static_cast<vis_NASFwt*>(vsy_Malloc(sizeof(vis_NASFwt)));
  vis_NASFwtConstruct(p);
  return p;
}

void vis_NASFwtConstruct(vis_NASFwt* p)
{
  if (!p) return vsy_ErrorReport("NASFwt", SYS_ERROR_MEMORY, "Creation Failure");
  // Zeroing makes the owned pointers null, which the deletes in vis_NASFwtWriteModel and
  // vis_NASFwtDestruct depend on the first time they run.
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  p->status.ierr = 0;
  p->analtype = 1;
}

// Releases only what the writer owns; the grid, connectivity and tables belong to the model.
// Pointers are set to null after release, so the object can be destructed again or written with
// anew.
void vis_NASFwtDestruct(vis_NASFwt* p)
{
  p->status.ierr = 0;
  if (p->cardtable) vsy_IntHashEnd(p->cardtable);
  p->cardtable = nullptr;
  vsy_Free(p->path);
  p->path = nullptr;
  delete p->supply;
  p->supply = nullptr;
  delete p->elemnums;
  p->elemnums = nullptr;
}

void vis_NASFwtEnd(vis_NASFwt* p)
{
  if (!p) return;
  vis_NASFwtDestruct(p);
  vsy_Free(p);
}

int vis_NASFwtError(vis_NASFwt* p)
{
  return vsy_record::takeError(&p->status);
}

// The buffer needs at least 11 bytes, for "PLOT,PRINT" and its terminator. An empty word means the
// result was not requested, and callers test for that.
void vis_NASFwtOutputMedium(int plot, int print, char* text)
{
  const char* word = plot && print ? "PLOT,PRINT" : plot ? "PLOT" : print ? "PRINT" : "";
  std::strcpy(text, word);
}

void vis_NASFwtWriteCaseControl(vis_NASFwt* p, vsy_List* sprops)
{
  FILE* f = p->file;
  // For "out/deck.bdf" the stem is "out/deck", so the results go to "out/deck.op2" beside the
  // deck.
  const std::string stem = WithoutExtension(p->path);
  CardPrint(f, "ASSIGN,OUTPUT2='%s',UNIT=12\n", (stem + ".op2").c_str());
  CardPrint(f, "ID,NASTRAN,%s\n", stem.c_str());
  const int count = sprops ? SPropCount(sprops) : 0;
  int nonlinear = 0;
  // The first property alone sets the analysis type and whether the run is nonlinear, as a deck
  // has one SOL line for all its subcases. Without it the solution type stays as it was, 0 when
  // called from vis_NASFwtWriteModel, and no SOL line is written.
  if (vis_SProp* first = count >= 1 ? SPropAt(sprops, 1) : nullptr) {
    p->soltype = Type(first);
    p->analtype = Integer(first, 0, 1);
    nonlinear = Integer(first, 16, 0);
    vis_SProp* second = count >= 2 ? SPropAt(sprops, 2) : nullptr;
    // A static step followed by a buckling step is one buckling run, the first subcase supplying
    // the preload, so SOL 105 is chosen over SOL 101.
    if (p->soltype == 1 && second && Type(second) == 3) p->soltype = 3;
  }
  switch (p->soltype) {
    case 1:
      if (p->analtype == 1)
        std::fputs(nonlinear ? "SOL 106\n" : "SOL 101\n", f);
      else if (p->analtype == 2)
        std::fputs("SOL 153\n", f);
      break;
    case 2:
    case 5:
      std::fputs("SOL 103\n", f);
      break;
    case 3:
      std::fputs("SOL 105\n", f);
      break;
    case 4:
      std::fputs("SOL 159\n", f);
      break;
    default:
      break;
  }
  std::fputs("TIME 10000\n", f);
  std::fputs("CEND\n", f);
  if (p->analtype == 2) std::fputs("ANALYSIS = HEAT\n", f);
  std::fputs("ECHO = NONE\n", f);
  // Subcases are numbered by list position, so a skipped entry leaves a gap and does not renumber
  // those after it.
  for (int position = 1; position <= count; ++position)
    if (vis_SProp* sp = SPropAt(sprops, position)) Subcase(p, f, sp, position);
}

void vis_NASFwtWriteParams(vis_NASFwt* p, vsy_List* sprops)
{
  FILE* f = p->file;
  const int count = sprops ? SPropCount(sprops) : 0;
  for (int position = 1; position <= count; ++position) {
    vis_SProp* sp = SPropAt(sprops, position);
    if (!sp) continue;
    const int id = Integer(sp, 22, position);
    const int type = Type(sp);
    // These parameters hold for the whole deck, so they are written once, with the first property,
    // and not when its type is 0.
    if (position == 1 && type != 0) {
      std::fputs("PARAM,POST,-1\n", f);
      std::fputs("PARAM,PATVER,3.0\n", f);
      std::fputs("PARAM,K6ROT,100.0\n", f);
      std::fputs("PARAM,MAXRATIO,1.E+8\n", f);
      std::fputs("PARAM,GRDPNT,0\n", f);
      std::fputs("PARAM,AUTOSPC,YES\n", f);
    }
    if (Integer(sp, 24, 0) != 0) std::fputs("PARAM,INREL,-2\n", f);
    if (type == 1 && Integer(sp, 16, 0) != 0) {
      const double step = Double(sp, 6, 0.0), end = Double(sp, 7, 0.0);
      // Taking a little off the step keeps the cast below from losing an increment to rounding.
      // For an end of 0.3 and a step of 0.1 the plain quotient is 2.9999999999999996, which
      // truncates to 2; with the shortened step it is about 3.00003 and gives 3.
      const double ratio = end / (step - 0.000001);
      // A quotient out of range of an int (a step equal to 0.000001, or one that is not
      // finite) leaves the count field empty: the solver's own default, where a written 0
      // would be a count.
      std::string increments(8, ' ');
      // The range test also fails for a quotient that is not a number, and it keeps the cast to
      // int defined.
      if (ratio > -2147483648.0 && ratio < 2147483648.0) {
        increments.clear();
        vis_fwt::Format(&increments, "%8d", int(ratio));
      }
      // The first three fields end at column 24, and 40 blanks carry the line to column 64, so YES
      // falls in the ninth field, the one for intermediate output.
      if (Integer(sp, 26, 0) != 0)
        CardPrint(f, "NLPARM  %8d%s%40c%8s\n", id, increments.c_str(), ' ', "YES");
      else
        CardPrint(f, "NLPARM  %8d%s\n", id, increments.c_str());
    } else if (type == 2 || type == 3) {
      WriteEigrl(f, sp, id, type);
    }
  }
}

void vis_NASFwtWriteModel(vis_NASFwt* p, vis_Model* model, const char* path)
{
  vis_nasfwt::KeepPath(p, path);
  if (!path)
    return vsy_record::report(&p->status, "vis_NASFwtWriteModel", SYS_ERROR_FILE, "path= ");
  if (!model) {
    // No model is a model without grid function: the file is made, empty.
    vis_Model* none = vis_ModelBegin();
    // Goes only one level deep, because the inner call gets a model that is not null.
    if (none) vis_NASFwtWriteModel(p, none, path);
    vis_ModelEnd(none);
    return;
  }
  vis_fwt::Opening o;
  // Read back too: the lines holding ids of more than eight digits are written over in the
  // large form when the deck is whole.
  if (!vis_fwt::Open(model, path, "w+b", "vis_NASFwtWriteModel", &p->status, &o)) return;
  // Made on the open file before the first card is written; Finish has to run on it before the
  // file is closed.
  vis_nasfwt::WideFields wide(o.file);
  p->file = o.file;
  p->gridfun = o.gridfun;
  p->connect = o.connect;
  p->numnode = o.numnodes;
  p->numelem = o.numelems;
  // The two flags are needed by NodeId and by the element number table, so this comes before both.
  vis_GridFunIdDups(p->gridfun, &p->nodeflag, &p->elemflag);
  delete p->elemnums;
  p->elemnums = new vis_fwt::ElemNumbers();
  p->elemnums->Build(p->gridfun, p->elemflag);
  p->elemnums->Report("vis_NASFwtWriteModel");

  p->maxelemid = 0;
  // The property ids the elements give count as used, held by a table or not: a new id
  // goes above them all.
  int maxelempid = 0;
  for (int e = 1; e <= p->numelem; ++e) {
    int pid = 0;
    const int id = p->elemnums->Of(e);
    if (id > p->maxelemid) p->maxelemid = id;
    // pid is reset for each element, so one with no property counts as 0 and cannot raise the
    // maximum.
    vis_GridFunElemAssoc(p->gridfun, 2, 1, &e, &pid);
    if (pid > maxelempid) maxelempid = pid;
  }
  p->maxnodeid = 0;
  for (int n = 1; n <= p->numnode; ++n) {
    const int id = vis_nasfwt::NodeId(p, n);
    if (id > p->maxnodeid) p->maxnodeid = id;
  }
  p->coordsys = Table(model, 2100);
  p->mprop = Table(model, 2310);
  p->eprop = Table(model, 2300);
  p->elemdat = Table(model, 2540);
  // Must be in place before case control, where Subcase looks up load cases to choose between TEMP
  // and LOAD.
  p->lcase = Table(model, 2320);
  p->maxtempset = 0;
  // If the table's largest key is 10 but an element names property 25, the maximum is 25, and a
  // new id cannot collide with it.
  p->maxpropid = std::max(LargestKey(p->eprop), maxelempid);
  p->maxmatid = LargestKey(p->mprop);
  delete p->supply;
  // Holds the made-up cards, the ids in use and the material renumbering for this write only.
  p->supply = new vis_nasfwt::Supply();
  // The ids in use, of which a made-up card takes the smallest free one.
  if (p->eprop)
    vis_nasfwt::EachInTable<vis_EProp>(p->eprop, [&](int key, vis_EProp* prop) {
      p->supply->usedPids.insert(key);
      p->supply->usedMids.insert(vis_nasfwt::GivenMaterial(prop));
      // Value 99 lists the ply materials of a laminate, which are in use even if no element or
      // table key mentions them.
      for (int mid : vis_nasfwt::PropInts(prop, 99)) p->supply->usedMids.insert(mid);
    });
  if (p->mprop)
    vis_nasfwt::EachInTable<vis_MProp>(
        p->mprop, [&](int key, vis_MProp*) { p->supply->usedMids.insert(key); });
  for (int e = 1; e <= p->numelem; ++e) {
    int pid = 0, mid = 0;
    vis_GridFunElemAssoc(p->gridfun, 2, 1, &e, &pid);
    // Ids that elements name are reserved even when no table defines them.
    vis_GridFunElemAssoc(p->gridfun, 1, 1, &e, &mid);
    p->supply->usedPids.insert(pid);
    p->supply->usedMids.insert(mid);
  }
  // A material id the small fields of the property cards cannot hold is written under the
  // smallest free id, said.
  vis_fwt::Said renumbered(
      "material id(s) of more than eight digits written under the smallest free ids, the "
      "property cards' fields holding eight");
  // Collects the ids from 100000000 up. They are copied out first because Free is given the set
  // itself and may change it during the loop.
  std::vector<int> large(p->supply->usedMids.upper_bound(99999999), p->supply->usedMids.end());
  for (int mid : large) {
    const int id = vis_nasfwt::Supply::Free(&p->supply->usedMids);
    // The two maps are inverses: one gives the id to write, the other finds the model's material
    // again from a written id. If 3 is the smallest free id, 123456789 is written as 3 and 3 leads
    // back to 123456789.
    p->supply->deckMid[mid] = id;
    p->supply->modelMid[id] = mid;
    renumbered.Add(mid);
  }
  renumbered.Report("vis_NASFwtWriteModel");

  // Reset so that a writer used again does not carry over the previous deck's solution type.
  p->soltype = 0;
  p->analtype = 1;
  vsy_List* sprops = nullptr;
  vis_ModelGetList(model, 2280, &sprops);
  if (sprops) vis_NASFwtWriteCaseControl(p, sprops);
  FILE* f = p->file;
  if (p->connect) {
    std::fputs("BEGIN BULK\n", f);
    if (sprops) vis_NASFwtWriteParams(p, sprops);
    vis_NASFwtWriteGrids(p, f);
    // Has to come before the property cards: they choose their form, such as PBAR or PBEAM, by the
    // element card recorded for each property, and the list of made-up properties is filled by
    // then.
    vis_NASFwtWriteElems(p, f);
  }
  if (p->coordsys) vis_NASFwtWriteCoordSys(p, f);
  // Made-up property cards alone are reason enough to run this pass, even if the model has neither
  // table.
  if (p->eprop || p->mprop || !p->supply->cards.empty()) vis_NASFwtWritePropMat(p, f);
  if (p->lcase) vis_NASFwtWriteLoads(p, f);
  if (vsy_HashTable* ic = Table(model, 2340)) vis_NASFwtWriteInitCond(p, f, ic);
  if (vsy_HashTable* rc = Table(model, 2330)) vis_NASFwtWriteSPC(p, f, rc);
  if (vsy_HashTable* mc = Table(model, 2550)) vis_NASFwtWriteMPC(p, f, mc);
  if (p->connect) std::fputs("ENDDATA\n", f);
  // A deck that could not be given a card it names (no memory) does not take the file's
  // place.
  if (p->status.ierr != 0) {
    // Tested first, so the wide lines are not rewritten in a file that is being given up.
    vis_fwt::Abandon(f);
  } else if (!wide.Finish()) {
    vis_fwt::Abandon(f);
    vis_fwt::ReportPath(path, "vis_NASFwtWriteModel", &p->status,
                        "the lines of ids of more than eight digits could not be written over");
  } else {
    vis_fwt::Close(f, path, "vis_NASFwtWriteModel", &p->status);
  }
  // The file is closed or abandoned by now, and the helpers describe this model's ids only, so the
  // next write builds its own.
  p->file = nullptr;
  delete p->supply;
  p->supply = nullptr;
  delete p->elemnums;
  p->elemnums = nullptr;
}
